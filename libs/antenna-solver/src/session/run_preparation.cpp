/*
 * Turns an antenna document into a solver run ready for one frequency, or into the first error
 * that stops it. prepare_run_with_findings checks in a fixed order: segmentation policy, run
 * settings, backend limits and ground feature, and requested outputs. Only then does it generate
 * geometry, segment it, build the solver model and have the backend check that model. Any failure
 * returns at once; only the model build and the backend check produce findings, and these are
 * returned beside either the prepared run or the error. prepare_run keeps just the result, and
 * refused_for_segment_reach recognises one kind of build refusal from its error text.
 */
#include "orvex/solver/session/run_preparation.hpp"

#include "orvex/domain/generation/generation.hpp"
#include "orvex/solver/contract/segmentation.hpp"

#include <string>
#include <utility>

namespace orvex::solver {

using domain::DomainErrorCode;
using domain::fail;

namespace {

constexpr const char* MODEL_VALIDATION_FAILED = "Solver Model validation failed";

// The backend's answers that need no geometry: its frequency range, then
// the ground mode's feature, the first feature a model build would ask for.
Status check_backend_before_geometry(const domain::AntennaDocument& document, const SolverBackend& backend,
                                     double frequency_hz) {
    // Start and stop are both frequency_hz, so the backend limits are checked for that single
    // frequency only.
    const CapabilityRequest range = ORVEX_TRY(build_segmentation_capability_request(frequency_hz, frequency_hz, {}));
    ORVEX_CHECK(check_backend_limits(backend.identity().backend_id(), backend.capabilities(), range));
    if (!backend.capabilities().supports(ground_feature(document.simulation.ground.mode)))
        return fail(DomainErrorCode::SolverModelBuildFailed, std::string{BACKEND_CANNOT_BUILD_PROBLEM});
    return {};
}

// A refused build as one error: the problems of its findings, in order.
DomainError model_build_error(const ModelBuildOutcome& outcome) {
    // Joins the findings' problems with "; ", so findings "A" and "B" give "A; B"; with no
    // findings the generic validation text is used instead.
    std::string problems;
    for (const domain::ValidationDiagnostic& finding : outcome.findings) {
        if (!problems.empty())
            problems += "; ";
        problems += finding.problem;
    }
    if (problems.empty())
        problems = MODEL_VALIDATION_FAILED;
    return domain::make_error(DomainErrorCode::SolverModelBuildFailed, std::move(problems));
}

}  // namespace

RunPreparation prepare_run_with_findings(const domain::AntennaDocument& document, const SolverBackend& backend,
                                         double frequency_hz, RunOutputs outputs) {
    // Refusals before the model build carry no findings, since none exist yet.
    const auto refused = [](domain::DomainError error) {
        return RunPreparation{std::unexpected(std::move(error)), {}};
    };
    const auto policy = new_segmentation_policy(frequency_hz, APPLICATION_MAX_SEGMENTS,
                                                APPLICATION_MIN_LENGTH_TO_RADIUS, APPLICATION_POLICY_COUNT);
    if (!policy)
        return refused(policy.error());
    const RunSettings settings{
        .frequency_hz = frequency_hz,
        .reference_impedance_ohms = document.simulation.reference_impedance.ohms(),
        .current_distribution = outputs.current_distribution,
        .radiation_pattern = outputs.radiation_pattern,
        .absolute_gain = outputs.absolute_gain,
        .power_budget = outputs.power_budget,
    };
    if (Status valid = validate_run_settings(settings); !valid)
        return refused(std::move(valid.error()));
    // These backend checks run before generate_geometry, so a backend that cannot take the
    // frequency, ground mode or outputs refuses without any geometry being made.
    if (Status covered = check_backend_before_geometry(document, backend, frequency_hz); !covered)
        return refused(std::move(covered.error()));
    if (Status offered = check_requested_outputs(backend.capabilities(), settings); !offered)
        return refused(std::move(offered.error()));

    const auto geometry = domain::generate_geometry(document);
    if (!geometry)
        return refused(geometry.error());
    const auto plan =
        segment_document_geometry(document, *geometry, backend.identity(), backend.capabilities(), *policy);
    if (!plan)
        return refused(plan.error());
    ModelBuildOutcome outcome =
        build_solver_model(document, *geometry, *plan, backend.identity(), backend.capabilities(), frequency_hz);
    // What the backend itself would refuse of the model ends the start too.
    if (outcome.model) {
        std::vector<domain::ValidationDiagnostic> refused_by_backend = backend.check_model(*outcome.model);
        if (!refused_by_backend.empty()) {
            // Dropping the model sends this case down the refusal path below, with the backend's
            // findings after the build's own.
            outcome.model = nullptr;
            for (domain::ValidationDiagnostic& finding : refused_by_backend)
                outcome.findings.push_back(std::move(finding));
        }
    }
    if (!outcome.model) {
        DomainError error = model_build_error(outcome);
        // The error text joins the problems, and the separate findings still go to the caller.
        return RunPreparation{std::unexpected(std::move(error)), std::move(outcome.findings)};
    }
    return RunPreparation{PreparedRun{.model = std::move(outcome.model), .settings = settings},
                          std::move(outcome.findings)};
}

// Matches by substring, so it finds the reach problem anywhere among the joined problems of a
// refused build.
bool refused_for_segment_reach(const domain::DomainError& error) {
    return error.code == DomainErrorCode::SolverModelBuildFailed &&
           error.detail.find(SEGMENT_REACH_PROBLEM) != std::string::npos;
}

Result<PreparedRun> prepare_run(const domain::AntennaDocument& document, const SolverBackend& backend,
                                double frequency_hz, RunOutputs outputs) {
    // Any findings are dropped here.
    return prepare_run_with_findings(document, backend, frequency_hz, outputs).run;
}

}  // namespace orvex::solver
