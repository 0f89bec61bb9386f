// What the wizard builds is what reaches the engine: a wizard Half-Wave Dipole
// must calculate through the real NEC-2 engine to a plausible impedance.

#include "orvex/app/project/new_project_wizard.hpp"

#include "orvex/domain/generation/generation.hpp"
#include "orvex/domain/generation/model_validation.hpp"
#include "orvex/solver/backends/opennec.hpp"
#include "orvex/solver/contract/model.hpp"
#include "orvex/solver/contract/results.hpp"
#include "orvex/solver/contract/segmentation.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace orvex::app {
namespace {

// Both the executable handed to make_opennec_backend and nec2c must exist. Only their presence is
// checked, not whether they run.
bool engine_present() {
    const char* configured = std::getenv("ORVEX_NEC2C_EXECUTABLE");
    // An unset or blank ORVEX_NEC2C_EXECUTABLE falls back to the default path, so a blank variable
    // does not turn into an empty path.
    const std::filesystem::path nec2c = configured != nullptr && *configured != '\0' ? configured : "/usr/bin/nec2c";
    return std::filesystem::exists(ORVEX_ONEC_EXECUTABLE) && std::filesystem::exists(nec2c);
}

TEST(WizardCalculation, HalfWaveDipoleOverRealGroundWithTheRealEngine) {
    // Machines without the engine skip this test rather than failing it.
    if (!engine_present()) GTEST_SKIP() << "nec2c is not installed";
    // No element count is given because a Half-Wave Dipole is a single-element template;
    // validation refuses a count for it.
    const auto settings = validate_wizard_settings(WizardTemplate::HalfWaveDipole, std::nullopt,
                                                   WizardFrequencyChoice{WizardFrequencyChoice::Single{14.2e6}}, 10.0);
    ASSERT_TRUE(settings);
    const auto project = build_wizard_project(*settings);
    ASSERT_TRUE(project) << project.error().display();
    const domain::AntennaDocument& document = project->document;

    // The backend's identity and capabilities feed both segmentation and model building below, so
    // the same engine value must be used from plan to run.
    const auto engine = solver::make_opennec_backend(ORVEX_ONEC_EXECUTABLE);
    ASSERT_TRUE(engine) << engine.error().display();
    // The frequency is read back from the document, so segmentation, model and run all use the
    // value the wizard set.
    const double frequency = document.simulation.active_frequency.hertz();
    const auto geometry = domain::generate_geometry(document);
    ASSERT_TRUE(geometry) << geometry.error().display();
    const auto policy = solver::new_segmentation_policy(frequency, 100000, 2.0, 20).value();
    // Segments the generated geometry under the policy for this engine; a failure here stops the
    // test before any model is built.
    const auto plan = solver::segment_document_geometry(document, *geometry, engine->identity(),
                                                        engine->capabilities(), policy);
    ASSERT_TRUE(plan) << plan.error().display();
    const solver::ModelBuildOutcome outcome = solver::build_solver_model(
        document, *geometry, *plan, engine->identity(), engine->capabilities(), frequency);
    // A null model means the build failed. Exactly one feed is expected because the wizard adds a
    // single Feed Point.
    ASSERT_NE(outcome.model, nullptr);
    EXPECT_EQ(outcome.model->feeds.size(), 1U);

    // A fresh CancelFlag is passed and nothing here sets it, so the run goes to completion or
    // error.
    const auto output = engine->calculate(
        *outcome.model,
        solver::RunSettings{.frequency_hz = frequency,
                            .reference_impedance_ohms = document.simulation.reference_impedance.ohms()},
        solver::CancelFlag{});
    ASSERT_TRUE(output) << output.error().display();
    ASSERT_EQ(output->feed_results.size(), 1U);
    const solver::FeedResult& feed = output->feed_results.front();
    // The engine's result is tied back to the document's Feed Point by its id.
    EXPECT_EQ(feed.feed_id, document.feed_points.front().id);
    // Records the impedance in the test report, so the values are visible even when the bounds
    // below pass.
    RecordProperty("resistance_ohms", std::to_string(feed.resistance_ohms));
    RecordProperty("reactance_ohms", std::to_string(feed.reactance_ohms));
    // A thin dipole cut to 0.45 wavelength (several percent below resonance),
    // about half a wave above lossy ground: resistance near 60 ohms and a
    // clearly capacitive reactance of roughly a hundred ohms.
    EXPECT_GT(feed.resistance_ohms, 45.0) << feed.resistance_ohms;
    EXPECT_LT(feed.resistance_ohms, 80.0) << feed.resistance_ohms;
    EXPECT_LT(feed.reactance_ohms, -60.0) << feed.reactance_ohms;
    EXPECT_GT(feed.reactance_ohms, -180.0) << feed.reactance_ohms;
}

}  // namespace
}  // namespace orvex::app
