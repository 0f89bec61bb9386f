// Every antenna of the Add menu, added to a new project and fed by the Feed
// Point command, must calculate: geometry, Solver Model, backend.

#include "orvex/app/project/add_commands.hpp"

#include "orvex/domain/generation/generation.hpp"
#include "orvex/domain/generation/model_validation.hpp"
#include "orvex/solver/backends/fake_solver.hpp"
#include "orvex/solver/backends/opennec.hpp"
#include "orvex/solver/contract/model.hpp"
#include "orvex/solver/contract/results.hpp"
#include "orvex/solver/contract/segmentation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace orvex::app {
namespace {

using namespace domain;

struct AddedAntenna {
    std::string what;
    std::function<Outcome(LiveDocument&)> add;
};

std::vector<AddedAntenna> every_template() {
    std::vector<AddedAntenna> all;
    const std::pair<SimpleTemplateKind, const char*> simple[] = {
        {SimpleTemplateKind::HalfWaveDipole, "Half-Wave Dipole"},
        {SimpleTemplateKind::InvertedV, "Inverted V"},
        {SimpleTemplateKind::QuarterWaveVertical, "Quarter-Wave Vertical"},
        {SimpleTemplateKind::GroundPlaneVertical, "Ground-Plane Vertical"}};
    for (const auto& [kind, name] : simple)
        all.push_back({name, [kind](LiveDocument& live) { return run_simple_template_command(live, kind); }});
    for (std::uint8_t k = 0; k < TEMPLATE_ANTENNA_KIND_COUNT; ++k) {
        const auto kind = static_cast<TemplateAntennaKind>(k);
        all.push_back({std::string{template_antenna_base_name(kind)},
                       [kind](LiveDocument& live) { return run_loop_or_beam_template_command(live, kind); }});
    }
    return all;
}

// The project as the user has it after Add > template, then Add > Feed Point.
AntennaDocument fed_project(const AddedAntenna& antenna) {
    LiveDocument live = new_live_document(new_default_document(DEFAULT_DISPLAY_UNITS));
    const Outcome added = antenna.add(live);
    const std::optional<ObjectId> antenna_id = added.select ? added.select->object_id() : std::nullopt;
    EXPECT_TRUE(antenna_id) << antenna.what << ": " << added.last_text();
    const Outcome fed = run_feed_point_command(live, antenna_id ? &*antenna_id : nullptr, UiLanguage::English);
    EXPECT_EQ(fed.last_text(), "Feed Point added; Undo is available.") << antenna.what;
    return clone_document(live.document());
}

std::shared_ptr<const solver::SolverModel> model_for(const AntennaDocument& document,
                                                     const solver::SolverBackend& backend) {
    const double frequency = document.simulation.active_frequency.hertz();
    auto geometry = generate_geometry(document);
    EXPECT_TRUE(geometry) << geometry.error().display();
    if (!geometry)
        return nullptr;
    const auto policy = solver::new_segmentation_policy(frequency, 100000, 2.0, 20).value();
    auto plan = solver::segment_document_geometry(document, *geometry, backend.identity(), backend.capabilities(), policy);
    EXPECT_TRUE(plan) << plan.error().display();
    if (!plan)
        return nullptr;
    solver::ModelBuildOutcome outcome = solver::build_solver_model(document, *geometry, *plan, backend.identity(),
                                                                   backend.capabilities(), frequency);
    for (const auto& finding : outcome.findings)
        if (finding.severity == DiagnosticSeverity::Error)
            ADD_FAILURE() << finding.problem << ": " << finding.detail.value_or("");
    return outcome.model;
}

solver::RunSettings impedance_at(const AntennaDocument& document) {
    return solver::RunSettings{.frequency_hz = document.simulation.active_frequency.hertz(),
                               .reference_impedance_ohms = document.simulation.reference_impedance.ohms()};
}

TEST(TemplateCalculation, EveryTemplateCalculatesWithTheFakeSolver) {
    const auto fake = solver::new_fake_solver_backend({}, solver::FakeSolverFaultMode::Normal).value();
    for (const AddedAntenna& antenna : every_template()) {
        SCOPED_TRACE(antenna.what);
        const AntennaDocument document = fed_project(antenna);
        const auto model = model_for(document, fake);
        ASSERT_NE(model, nullptr);
        const auto output = fake.calculate(*model, impedance_at(document), std::nullopt);
        ASSERT_TRUE(output) << output.error().display();
        ASSERT_EQ(output->feed_results.size(), 1u);
        EXPECT_EQ(output->feed_results[0].feed_id, document.feed_points.front().id);
    }
}

TEST(TemplateCalculation, HalfWaveDipoleWithTheRealEngine) {
    const auto engine = solver::make_opennec_backend(ORVEX_ONEC_EXECUTABLE);
    ASSERT_TRUE(engine) << engine.error().display();
    const AntennaDocument document = fed_project(every_template().front());
    const auto model = model_for(document, *engine);
    ASSERT_NE(model, nullptr);
    const auto output = engine->calculate(*model, impedance_at(document), solver::CancelFlag{});
    ASSERT_TRUE(output) << output.error().display();
    ASSERT_EQ(output->feed_results.size(), 1u);
    const solver::FeedResult& feed = output->feed_results.front();
    RecordProperty("resistance_ohms", std::to_string(feed.resistance_ohms));
    RecordProperty("reactance_ohms", std::to_string(feed.reactance_ohms));
    // A 0.95-shortened thin half-wave dipole a half wave above the project's
    // ground: resistance near 70 ohms and a modest capacitive reactance.
    EXPECT_GT(feed.resistance_ohms, 45.0) << feed.resistance_ohms;
    EXPECT_LT(feed.resistance_ohms, 100.0) << feed.resistance_ohms;
    EXPECT_LT(feed.reactance_ohms, 0.0) << feed.reactance_ohms;
    EXPECT_GT(feed.reactance_ohms, -120.0) << feed.reactance_ohms;
}

}  // namespace
}  // namespace orvex::app
