// Whole edits through the Properties panel as a user makes them: typed values,
// the panel's buttons, Undo from the menu and a calculation afterwards.

#include "frame_harness.hpp"
#include "property_scenes.hpp"

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/results/result_card_model.hpp"
#include "orvex/app/viewport/viewport_scene.hpp"
#include "orvex/domain/components/conductor_labels.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/generation/generation.hpp"
#include "orvex/editor/ui/editor_app.hpp"
#include "orvex/editor/ui/file_choosers.hpp"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace orvex::editor {
namespace {

using testing::FrameHarness;
namespace scenes = testing::scenes;

// The panel's window name, used to confine item lookups and clicks to the Properties panel.
constexpr std::string_view panel = "antenna_properties";
// The English status text after a successful commit. The Ukrainian test further down compares
// against its own translation.
constexpr std::string_view committed = "Property committed; Undo is available.";

// The centre of a recorded item's rectangle, used as a click point for items that have no exact
// label to click by.
ImVec2 middle(const ui::RecordedItem& item) {
    return ImVec2((item.min.x + item.max.x) * 0.5F, (item.min.y + item.max.y) * 0.5F);
}

// Retypes the only open row's text field and presses Enter.
void type_into(FrameHarness& h, std::string_view label, std::string_view text) {
    h.retype_field(label, text);
    h.key(GLFW_KEY_ENTER);
    // The frame after Enter lets the panel process the commit, so that the status line and
    // document checks that follow see its result.
    h.frame();
}

// Sets the selection directly and draws one frame, so the panel's sections for that component
// exist before they are clicked.
void select_component(FrameHarness& h, const domain::ObjectId& id) {
    h.app().selection = EditorSelection{EditorSelection::Component{id}};
    h.frame();
}

// Assumes the first component is a Yagi. The pointer returned by get is dereferenced without a
// check.
const domain::YagiComponent& yagi_in(const domain::LiveDocument& live) {
    return *live.document().components.front()->as_any().get<domain::YagiComponent>();
}

TEST(PropertiesFlow, AddedDirectorWithANewLengthGoesAwayWithTwoUndos) {
    FrameHarness h;
    domain::LiveDocument& live = h.app().session.live_document;
    ASSERT_TRUE(domain::replace_live_document(live, scenes::gamma_yagi_document(), true));
    // A copy taken before any edit, so the elements and matching can be compared after the two
    // undos.
    const domain::YagiComponent before = yagi_in(live);
    select_component(h, scenes::SCENE_YAGI);

    // Each click is followed by a frame, so the menu that the first click opens is drawn before
    // "Add Director" is looked up in it.
    h.click_item_in(panel, "Add Passive Element");
    h.frame();
    h.click_item_in(panel, "Add Director");
    h.frame();
    const std::vector<domain::YagiElement>& added = yagi_in(live).elements();
    ASSERT_EQ(added.size(), 4U);
    // The added director is the element whose id none of the copied elements have.
    const auto director = std::ranges::find_if(added, [&](const domain::YagiElement& element) {
        return std::ranges::none_of(before.elements(),
                                    [&](const domain::YagiElement& old) { return old.id() == element.id(); });
    });
    ASSERT_NE(director, added.end());
    EXPECT_EQ(director->role(), domain::ElementRole::Director);
    const domain::ObjectId director_id = director->id();

    // Its section is headed "<name> · <reference>".
    const std::string heading_start = director->name() + " · ";
    const auto items = h.items_in(panel);
    const auto heading = std::ranges::find_if(
        items, [&](const ui::RecordedItem& item) { return item.label.starts_with(heading_start); });
    ASSERT_NE(heading, items.end()) << heading_start;
    // Clicking the heading opens the director's section, so that its Total length field is drawn.
    h.click(middle(*heading));
    h.frame();
    type_into(h, "Total length", "9250");  // the field shows millimetres
    EXPECT_EQ(h.app().status_line, committed);
    const auto edited = std::ranges::find_if(
        yagi_in(live).elements(), [&](const domain::YagiElement& element) { return element.id() == director_id; });
    ASSERT_NE(edited, yagi_in(live).elements().end());
    // 9250 mm typed gives 9.25 m stored.
    EXPECT_NEAR(edited->total_length().meters(), 9.25, 1e-12);

    // The toolbar's Undo, twice: the length, then the added director.
    h.click_item_in("antenna_toolbar", "Undo");
    h.frame();
    h.click_item_in("antenna_toolbar", "Undo");
    h.frame();
    // Besides matching the copy, the undo count is zero: the document loaded at the start left no
    // undo step, so exactly two edits were undone.
    EXPECT_EQ(yagi_in(live).elements(), before.elements());
    EXPECT_EQ(yagi_in(live).matching(), before.matching());
    EXPECT_EQ(live.undo_count(), 0U);
}

// Frames until the calculation ends (a generous guard, not a speed bound).
void calculate(FrameHarness& h) {
    // The 60 s deadline only ends the loop. If the work is still running at that point, the status
    // assertion after the loop fails.
    h.click_menu("Simulation", "Calculate Antenna");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do {
        h.frame();
        // The short sleep between frames gives the analysis work time to progress while the loop
        // is polling it.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (app::is_analysis_work_running(h.app().analysis) && std::chrono::steady_clock::now() < deadline);
    // One more frame after the work ends, so the published result reaches the status line.
    h.frame();
    ASSERT_EQ(h.app().status_line, "single-frequency result published.");
}

std::pair<double, double> feed_impedance(FrameHarness& h) {
    // The view is built for the document's current revision, so a result from before an edit is
    // not the one read.
    const app::RfResultView view =
        app::build_shown_result_view(h.app().analysis, h.app().session.live_document.document().revision);
    EXPECT_EQ(view.samples.size(), 1U);
    // After a failed size check, zero values are returned so that the caller's comparisons fail
    // instead of reading an empty list.
    if (view.samples.empty()) return {0.0, 0.0};
    return {view.samples.front().resistance_ohms, view.samples.front().reactance_ohms};
}

TEST(PropertiesFlow, ShorterTypedDipoleCalculatesAnotherImpedance) {
    FrameHarness h;
    // The calculation needs the packaged engine; if it is absent, the reason it gives is printed.
    ASSERT_TRUE(h.app().analysis.packaged_opennec_path.has_value()) << h.app().analysis.packaged_opennec_problem;
    domain::LiveDocument& live = h.app().session.live_document;
    ASSERT_TRUE(domain::replace_live_document(live, scenes::centre_fed_dipole_document(), true));
    h.frame();
    calculate(h);
    // The baseline impedance of the unedited dipole, against which the edited one is compared.
    const auto [resistance_before, reactance_before] = feed_impedance(h);

    select_component(h, scenes::SCENE_DIPOLE);
    h.click_item_in(panel, "Dipole Geometry");
    h.frame();
    type_into(h, "Total length", "9.5");
    EXPECT_EQ(h.app().status_line, committed);
    calculate(h);
    const auto [resistance_after, reactance_after] = feed_impedance(h);
    // A dipole shorter than half a wavelength: less resistance, capacitive.
    EXPECT_LT(resistance_after, resistance_before - 5.0);
    // The reactance must fall by more than 50 Ω and end below zero.
    EXPECT_LT(reactance_after, reactance_before - 50.0);
    EXPECT_LT(reactance_after, 0.0);
}

// Switching the interface language changes words, not what the panel holds:
// the open section stays open and the rejected text stays in its field with
// its reason, until the user corrects it.
TEST(PropertiesFlow, ALanguageSwitchKeepsTheOpenSectionAndTheTypedText) {
    FrameHarness h;
    ASSERT_TRUE(domain::replace_live_document(h.app().session.live_document, scenes::centre_fed_dipole_document(),
                                              true));
    select_component(h, scenes::SCENE_DIPOLE);
    h.click_item_in(panel, "Dipole Geometry");
    h.frame();
    // The trailing "qq" makes the text fail, so the buffer keeps the text together with an error.
    type_into(h, "Total length", "9.5 qq");
    // The buffer is looked up by its text on every call, because a pointer into
    // property_edit_buffers could go stale once frames rebuild the vector.
    const auto typed = [&h]() -> const app::PropertyEditBuffer* {
        for (const app::PropertyEditBuffer& buffer : h.app().property_edit_buffers)
            if (buffer.text == "9.5 qq") return &buffer;
        return nullptr;
    };
    ASSERT_NE(typed(), nullptr);
    ASSERT_TRUE(typed()->error.has_value());
    // The reason is copied now, so it can be compared with the text shown after the switch.
    const std::string reason = *typed()->error;

    h.click_menu("Tools", "Settings…");
    h.frame();
    h.click_item("language");
    h.frame();
    // The language is picked from the open combo popup. Apply is followed by two frames, so that
    // the new language reaches the panel's captions.
    h.click_item_in("##Combo", "Українська");
    h.frame();
    h.click_item("Apply Settings");
    h.frame();
    h.frame();
    ASSERT_EQ(interface_language(h.app()), UiLanguage::Ukrainian);
    // The panel's caption in Ukrainian confirms the switch reached the panel.
    ASSERT_TRUE(h.item_in(panel, "Властивості"));

    EXPECT_EQ(h.items("Total length").size(), 2U);  // still open: the caption and its field
    ASSERT_NE(typed(), nullptr);
    // The stored reason is the same string as before the switch; it was not retranslated.
    EXPECT_EQ(typed()->error, reason);
    EXPECT_TRUE(h.item_in(panel, reason));
    // The failed text committed nothing, so the dipole keeps the scene's 10.56 m.
    EXPECT_NEAR(h.app().session.live_document.document().components.front()->as_any()
                    .get<domain::DipoleComponent>()->total_length().meters(),
                10.56, 1e-12);

    // The field goes on where the user left it: corrected, it commits.
    type_into(h, "Total length", "9.5");
    // The commit succeeds and its status is given in Ukrainian.
    EXPECT_EQ(h.app().status_line, "Властивість застосовано; можна відмінити.");
}

// Generates geometry from the document and finds the Feed Point marker among the viewport markers.
// If no marker is found, the expectation fails and a default point is returned.
domain::Point3 feed_marker(const domain::AntennaDocument& document) {
    const auto geometry = domain::generate_geometry(document).value();
    const app::ViewportScene scene = app::build_viewport_lines(document, geometry, nullptr).value();
    const auto marker = std::ranges::find_if(scene.markers, [](const app::ViewportMarker& m) {
        return m.kind == app::ViewportMarkerKind::FeedPoint;
    });
    EXPECT_NE(marker, scene.markers.end());
    return marker == scene.markers.end() ? domain::Point3{} : marker->position;
}

TEST(PropertiesFlow, FeedPointAtTwentyFivePercentMovesItsMarkerAlongTheLeg) {
    FrameHarness h;
    domain::LiveDocument& live = h.app().session.live_document;
    domain::AntennaDocument document = scenes::centre_fed_dipole_document();
    // Half of the scene's 10.56 m dipole: 5.28 m per leg.
    const double leg = 10.56 / 2.0;
    domain::FeedPoint& feed = document.feed_points.front();
    // The scene's Feed Point is replaced under its own id, moved to the middle (0.5) of the left
    // leg, so a later selection by SCENE_FEED still finds it.
    feed = domain::new_feed_point(feed.id, "Feed", true,
                                  domain::new_normalized_conductor_location(scenes::SCENE_DIPOLE,
                                                                            domain::DIPOLE_LEFT_LEG_LABEL, 0.5)
                                      .value(),
                                  domain::new_voltage(1).value(), domain::new_angle(0).value())
               .value();
    auto replaced = domain::replace_live_document(live, document, true);
    ASSERT_TRUE(replaced) << replaced.error().detail;
    const domain::Point3 at_half = feed_marker(live.document());

    select_component(h, scenes::SCENE_FEED);
    h.click_item_in(panel, "Placement");
    h.frame();
    // The field takes a percent, so typing "25" stores 0.25.
    type_into(h, "Position", "25");
    EXPECT_EQ(h.app().status_line, committed);
    const auto& location =
        std::get<domain::NormalizedConductorLocation>(live.document().feed_points.front().target.location);
    EXPECT_EQ(location.normalized_position, 0.25);

    // A quarter of the leg along the dipole's axis, nowhere else.
    const domain::Point3 at_quarter = feed_marker(live.document());
    // Moving from 0.5 to 0.25 of the leg shifts the marker by 0.25 × 5.28 = 1.32 m, which is leg /
    // 4. Only x changes.
    EXPECT_NEAR(std::abs(at_quarter.x() - at_half.x()), leg / 4.0, 1e-9);
    EXPECT_NEAR(at_quarter.y(), at_half.y(), 1e-12);
    EXPECT_NEAR(at_quarter.z(), at_half.z(), 1e-12);
}

// The Yagi as the New Antenna wizard builds it, fed at its Driven centre.
std::optional<domain::ObjectId> create_wizard_yagi(FrameHarness& h) {
    // The wizard needs two frames to open before its Yagi choice can be clicked. The second Next
    // keeps the default element count.
    open_new_antenna_wizard(h.app());
    h.frames(2);
    h.click_item("Yagi");
    h.click_item("Next");
    h.frame();
    h.click_item("Next");  // three elements
    h.frame();
    h.click_item("Create Antenna");
    h.frame();
    const domain::AntennaDocument& document = h.app().session.live_document.document();
    EXPECT_EQ(document.components.size(), 1U);
    EXPECT_EQ(document.feed_points.size(), 1U);
    // With no component there is no id to return, so nullopt is returned and the caller's ASSERT
    // stops the test.
    if (document.components.empty()) return std::nullopt;
    return document.components.front()->id();
}

// Opens the Type choice combo and then picks the kind from its popup, drawing a frame after each
// step.
void choose_matching(FrameHarness& h, std::string_view kind) {
    h.click_item_in(panel, "Type choice");
    h.frame();
    h.click_item_in("##Combo", kind);
    h.frame();
}

// The wizard's Yagi takes a Gamma and then an Omega match from the panel: its
// Feed Point moves to the network's input in the same edit, both calculate
// through the engine, and Undo brings back the Feed at the Driven centre.
TEST(PropertiesFlow, TheWizardsYagiTakesAGammaAndAnOmegaMatchAndCalculates) {
    FrameHarness h;
    ASSERT_TRUE(h.app().analysis.packaged_opennec_path.has_value()) << h.app().analysis.packaged_opennec_problem;
    const std::optional<domain::ObjectId> yagi_id = create_wizard_yagi(h);
    ASSERT_TRUE(yagi_id);
    // A clone of the wizard's document, taken before the matching edits, used to compare the Feed
    // Point after the undos.
    const domain::AntennaDocument created = domain::clone_document(h.app().session.live_document.document());
    set_ui_mode(h.app(), UiMode::Engineer);
    select_component(h, *yagi_id);
    h.click_item_in(panel, "Matching System");
    h.frame();

    struct Step {
        std::string_view kind;
        domain::MatchingKind matching;
    };
    // Gamma is applied first and Omega replaces it, one commit each.
    for (const Step step : {Step{"Gamma", domain::MatchingKind::Gamma}, Step{"Omega", domain::MatchingKind::Omega}}) {
        SCOPED_TRACE(step.kind);
        choose_matching(h, step.kind);
        EXPECT_EQ(h.app().status_line, committed);
        const domain::AntennaDocument& document = h.app().session.live_document.document();
        const domain::YagiComponent& yagi = yagi_in(h.app().session.live_document);
        EXPECT_EQ(yagi.matching().kind, step.matching);
        ASSERT_EQ(document.feed_points.size(), 1U);
        // The Feed Point's target equals the attachment computed from the Yagi's new matching, so
        // the move happened in the same edit as the matching change.
        EXPECT_EQ(document.feed_points.front().target, domain::yagi_feed_attachment(yagi).value());

        // F5: the packaged engine, as in Basic mode.
        h.key(GLFW_KEY_F5);
        // The same wait as calculate(), but started with the F5 key rather than the menu.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        do {
            h.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } while (app::is_analysis_work_running(h.app().analysis) && std::chrono::steady_clock::now() < deadline);
        h.frame();
        ASSERT_EQ(h.app().status_line, "single-frequency result published.");
        const auto [resistance, reactance] = feed_impedance(h);
        // Loose bounds: they check that the engine produced a finite, plausible impedance, not a
        // specific value.
        EXPECT_GT(resistance, 1.0);
        EXPECT_LT(resistance, 2000.0);
        EXPECT_LT(std::fabs(reactance), 5000.0);
    }

    // One undo step each, the Feed Point going back with the network.
    for (int i = 0; i < 2; ++i) {
        h.click_item_in("antenna_toolbar", "Undo");
        h.frame();
    }
    const domain::AntennaDocument& undone = h.app().session.live_document.document();
    // After two undos, the Feed Point is back as the wizard created it and the matching is back to
    // its default.
    EXPECT_EQ(undone.feed_points, created.feed_points);
    EXPECT_EQ(yagi_in(h.app().session.live_document).matching(), domain::YagiMatchingSystem{});
}

}  // namespace
}  // namespace orvex::editor
