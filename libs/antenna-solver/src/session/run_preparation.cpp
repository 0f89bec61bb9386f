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
    const CapabilityRequest range = ORVEX_TRY(build_segmentation_capability_request(frequency_hz, frequency_hz, {}));
    ORVEX_CHECK(check_backend_limits(backend.identity().backend_id(), backend.capabilities(), range));
    if (!backend.capabilities().supports(ground_feature(document.simulation.ground.mode)))
        return fail(DomainErrorCode::SolverModelBuildFailed, std::string{BACKEND_CANNOT_BUILD_PROBLEM});
    return {};
}

// A refused build as one error: the problems of its findings, in order.
DomainError model_build_error(const ModelBuildOutcome& outcome) {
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

Result<PreparedRun> prepare_run(const domain::AntennaDocument& document, const SolverBackend& backend,
                                double frequency_hz, RunOutputs outputs) {
    const SegmentationPolicy policy = ORVEX_TRY(new_segmentation_policy(
        frequency_hz, APPLICATION_MAX_SEGMENTS, APPLICATION_MIN_LENGTH_TO_RADIUS, APPLICATION_POLICY_COUNT));
    const RunSettings settings{
        .frequency_hz = frequency_hz,
        .reference_impedance_ohms = document.simulation.reference_impedance.ohms(),
        .current_distribution = outputs.current_distribution,
        .radiation_pattern = outputs.radiation_pattern,
        .absolute_gain = outputs.absolute_gain,
        .power_budget = outputs.power_budget,
    };
    ORVEX_CHECK(validate_run_settings(settings));
    ORVEX_CHECK(check_backend_before_geometry(document, backend, frequency_hz));
    ORVEX_CHECK(check_requested_outputs(backend.capabilities(), settings));

    const domain::GeneratedGeometry geometry = ORVEX_TRY(domain::generate_geometry(document));
    const SegmentPlan plan = ORVEX_TRY(
        segment_document_geometry(document, geometry, backend.identity(), backend.capabilities(), policy));
    ModelBuildOutcome outcome =
        build_solver_model(document, geometry, plan, backend.identity(), backend.capabilities(), frequency_hz);
    if (!outcome.model)
        return std::unexpected(model_build_error(outcome));
    return PreparedRun{.model = std::move(outcome.model), .settings = settings};
}

}  // namespace orvex::solver
