/*
 * Tests prepare_run, which turns a document, a backend, a frequency and the requested outputs into
 * a PreparedRun holding a shared SolverModel and the RunSettings for it. Each test builds a fresh
 * dipole document and a backend whose contract is only an identity plus capabilities; calculate
 * always fails, so every result seen here comes from preparation alone. The first test checks that
 * the model carries the application policy constants and that the settings pass
 * check_run_settings. The others check the order in which refusals surface: frequency, output
 * combination, frequency range, model build, output features, then geometry.
 */
#include "orvex/solver/session/run_preparation.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/solver/backends/fake_solver.hpp"
#include "orvex/solver/contract/results.hpp"
#include "orvex/solver/contract/segmentation.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace orvex::solver {
namespace {

using namespace domain;

// 14.2 MHz, used both as the run frequency and as the expected segmented frequency of the prepared
// model.
constexpr double FREQUENCY = 14'200'000.0;
// Quiet NaN, one of the non-positive or non-number frequencies that preparation must refuse.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

const ObjectId DIPOLE = parse_object_id("00000000-0000-4000-8000-0000000000a4").value();
const ObjectId FEED = parse_object_id("00000000-0000-4000-8000-00000000f0a1").value();

// A 10 m dipole in free space, fed at its centre, 21 segments.
AntennaDocument dipole_document() {
    AntennaDocument document = new_default_document(DEFAULT_DISPLAY_UNITS);
    // Free space matches the FreeSpace feature that every backend here declares; the ordering test
    // swaps in perfect ground to provoke a model build refusal.
    document.simulation.ground = new_free_space_ground_settings();
    document.components = {std::make_shared<const DipoleComponent>(
        new_dipole_component(DIPOLE, "Dipole", new_vector3(0, 0, 10).value(), new_length(10).value(),
                             new_length(0.002).value(), new_builtin_copper().id, DipoleGeometryMode::Straight,
                             new_angle(2.0).value(), Rotation::identity(), new_manual_segmentation(21).value())
            .value())};
    // One enabled feed attached to the dipole's centre; the refused-build test clears this list to
    // get the "no enabled Feed Point" finding.
    document.feed_points = {new_feed_point(FEED, "Feed", true, center_attachment_of(DIPOLE), new_voltage(1).value(),
                                           new_angle(0).value())
                                .value()};
    return document;
}

// A backend with the given contract; no run ever reaches its calculation.
class ContractBackend final : public SolverBackend {
public:
    // Only the frequency range and the feature set vary between tests; every other capability
    // limit is left as nullopt.
    ContractBackend(std::optional<FrequencyRange> range, SolverFeatureSet features)
        : identity_(validate_backend_identity("test.backend", "Test Backend", "1", ResultNature::PhysicalCalculation)
                        .value()),
          capabilities_(new_backend_capabilities(range, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                 std::move(features), std::nullopt)
                            .value()) {}

    const BackendIdentity& identity() const noexcept override { return identity_; }
    const BackendCapabilities& capabilities() const noexcept override { return capabilities_; }
    Result<BackendOutput> calculate(const SolverModel&, const RunSettings&,
                                    const std::optional<CancelFlag>&) const override {
        // Preparation never calls this, so a failing body keeps any accidental calculation visible
        // as an error.
        return fail(DomainErrorCode::SolverExecutionFailed, "not calculated here");
    }

private:
    BackendIdentity identity_;
    BackendCapabilities capabilities_;
};

TEST(RunPreparation, BuildsTheModelWithTheApplicationPolicyAndTheRequestedSettings) {
    const ContractBackend backend{std::nullopt,
                                  {SolverFeature::FreeSpace, SolverFeature::ConductorLoss,
                                   SolverFeature::RadiationPattern, SolverFeature::PowerBudget}};
    const AntennaDocument document = dipole_document();
    const RunOutputs outputs{.radiation_pattern = true, .power_budget = true};

    // Empty optional outputs stay false; only the pattern and the budget are asked for here.
    const Result<PreparedRun> run = prepare_run(document, backend, FREQUENCY, outputs);
    ASSERT_TRUE(run) << run.error().display();
    ASSERT_NE(run->model, nullptr);
    const SolverModel& model = *run->model;
    EXPECT_EQ(model.identity, backend.identity());
    EXPECT_EQ(model.frequency_hz, FREQUENCY);
    EXPECT_EQ(model.segmented_frequency_hz, FREQUENCY);
    EXPECT_EQ(model.document_revision, document.revision);
    // The dipole is set to 21 manual segments, and the test expects 42 entries in the model's
    // segment list.
    EXPECT_EQ(model.segments.size(), 42u);
    EXPECT_EQ(model.max_segments, APPLICATION_MAX_SEGMENTS);
    EXPECT_EQ(model.min_length_to_radius, APPLICATION_MIN_LENGTH_TO_RADIUS);
    EXPECT_EQ(model.policy_count, APPLICATION_POLICY_COUNT);
    // The settings copy the run frequency, take the reference impedance from the document's
    // simulation, and turn on only the two requested outputs.
    EXPECT_EQ(run->settings, (RunSettings{.frequency_hz = FREQUENCY,
                                          .reference_impedance_ohms = document.simulation.reference_impedance.ohms(),
                                          .current_distribution = false,
                                          .radiation_pattern = true,
                                          .absolute_gain = false,
                                          .power_budget = true}));
    // The settings are the model's own: a worker accepts them as they are.
    EXPECT_TRUE(check_run_settings(parse_object_id("00000000-0000-4000-8000-00000000c0a1").value(), model,
                                   run->settings));
}

// Everything starts wrong and is put right one thing at a time: each step
// shows the next check in order. The settings and the backend's contract
// are judged before the document's geometry, which here cannot even be
// generated (two components share one ID).
TEST(RunPreparation, CheapChecksComeFirstInTheOrderAUserFixesThem) {
    AntennaDocument document = dipole_document();
    // Pushing the same shared component again gives two components with one ID, so geometry
    // generation fails; the test shows that this check comes last.
    document.components.push_back(document.components.front());
    document.simulation.ground = new_perfect_ground_settings();
    // Zero frequency is the first thing wrong, and it is reported as invalid segmentation
    // settings, not as a solver setting.
    double frequency = 0.0;
    // Absolute gain without a radiation pattern is the second refusal once the frequency is valid.
    RunOutputs outputs{.absolute_gain = true};
    // A 1 to 10 MHz range excludes 14.2 MHz, so the backend contract refuses the run after the
    // outputs are fixed.
    std::optional<FrequencyRange> range = FrequencyRange{1e6, 10e6};
    SolverFeatureSet features{SolverFeature::FreeSpace};

    // The backend is rebuilt on each call so that edits to range and features made between steps
    // take effect.
    const auto expect_refusal = [&](DomainErrorCode code, std::string_view detail, std::string_view what) {
        const ContractBackend backend{range, features};
        const Result<PreparedRun> run = prepare_run(document, backend, frequency, outputs);
        ASSERT_FALSE(run) << what;
        EXPECT_EQ(run.error(), (DomainError{code, std::string{detail}})) << what;
    };

    expect_refusal(DomainErrorCode::InvalidSegmentationSettings, "Segmentation policy settings are invalid",
                   "frequency");
    frequency = FREQUENCY;
    expect_refusal(DomainErrorCode::InvalidSolverSettings, "Absolute gain output requires a radiation pattern request",
                   "gain without pattern");
    outputs = RunOutputs{.radiation_pattern = true, .absolute_gain = true};
    expect_refusal(DomainErrorCode::UnsupportedSolverCapability,
                   "Solver backend 'test.backend' does not support the requested frequency range", "frequency range");
    // With no range the backend accepts any frequency, and the perfect ground then fails the model
    // build because only FreeSpace is declared.
    range.reset();
    expect_refusal(DomainErrorCode::SolverModelBuildFailed, "Selected backend cannot build this Solver Model",
                   "ground mode");
    document.simulation.ground = new_free_space_ground_settings();
    expect_refusal(DomainErrorCode::UnsupportedSolverCapability,
                   "Calculation requests unsupported backend output feature 'radiation-pattern'", "outputs");
    // These features cover both requested outputs, so only the duplicate component remains wrong.
    features = {SolverFeature::FreeSpace, SolverFeature::ConductorLoss, SolverFeature::RadiationPattern,
                SolverFeature::AbsoluteGain};
    const ContractBackend backend{range, features};
    const Result<PreparedRun> broken = prepare_run(document, backend, frequency, outputs);
    ASSERT_FALSE(broken);
    // The refusal is exactly the error generate_geometry gives for the same document, passed
    // through unchanged.
    EXPECT_EQ(broken.error(), generate_geometry(document).error());

    // Removing the duplicate leaves a valid document, so the same backend and settings now
    // succeed.
    document.components.pop_back();
    EXPECT_TRUE(prepare_run(document, backend, frequency, outputs));
}

TEST(RunPreparation, NeedsAPositiveFrequency) {
    const FakeSolverBackend backend = new_fake_solver_backend({}, FakeSolverFaultMode::Normal).value();
    // Zero, negative and NaN frequencies all yield the same segmentation error, before the fake
    // backend is consulted at all.
    for (const double frequency : {0.0, -1.0, NaN}) {
        const Result<PreparedRun> run = prepare_run(dipole_document(), backend, frequency, {});
        ASSERT_FALSE(run) << frequency;
        EXPECT_EQ(run.error(), (DomainError{DomainErrorCode::InvalidSegmentationSettings,
                                            "Segmentation policy settings are invalid"}))
            << frequency;
    }
}

// A refused build is one error naming the problems of its findings.
TEST(RunPreparation, RefusedModelReportsTheProblemsOfItsFindings) {
    const FakeSolverBackend backend = new_fake_solver_backend({}, FakeSolverFaultMode::Normal).value();
    AntennaDocument document = dipole_document();
    document.feed_points.clear();
    // With no feed point the build is refused as one SolverModelBuildFailed error whose detail is
    // the finding's problem text.
    const Result<PreparedRun> run = prepare_run(document, backend, FREQUENCY, {});
    ASSERT_FALSE(run);
    EXPECT_EQ(run.error(),
              (DomainError{DomainErrorCode::SolverModelBuildFailed, "The model has no enabled Feed Point"}));
}

}  // namespace
}  // namespace orvex::solver
