// A short lead drawn to a long wire, as a new user draws it, calculated with
// F5: where segmentation is automatic it computes; where a manual count makes
// a segment reach past its neighbour, the start is refused, naming both.

#include "analysis_scenes.hpp"
#include "frame_harness.hpp"

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/project/document_edits.hpp"
#include "orvex/app/results/rf_projection.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/editor/ui/editor_app.hpp"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace orvex::editor {
namespace {

using testing::FrameHarness;

// Retypes the open row's field and presses Enter.
void type_into(FrameHarness& h, std::string_view label, std::string_view text) {
    h.retype_field(label, text);
    h.key(GLFW_KEY_ENTER);
    h.frame();
}

void set_active_frequency(FrameHarness& h, std::string_view megahertz) {
    h.app().selection = EditorSelection{EditorSelection::Simulation{}};
    h.frame();
    h.click_item("Electrical");
    h.frame();
    type_into(h, "Active frequency", megahertz);
}

// Add > Feed Point with the component selected.
void add_feed_point_on(FrameHarness& h, const domain::ObjectId& component) {
    h.app().selection = EditorSelection{EditorSelection::Component{component}};
    h.frame();
    h.click_item("Add");
    h.frame();
    h.click_item("Feed Point");
    h.frame();
}

app::SnappedPoint free_point(double x, double y, double z) {
    return app::SnappedPoint{std::nullopt, domain::new_point3(x, y, z).value(), 7};
}

// A second wire drawn from a component's named end, as Add Wire snaps it.
app::SnappedPoint snapped_to(const domain::ObjectId& component, std::string_view end, const domain::Point3& at) {
    return app::SnappedPoint{domain::new_named_attachment_reference_from_text(component, end).value(), at, 0};
}

TEST(LongWireFlow, AnAutomaticLeadDrawnToALongWireComputes) {
    FrameHarness h;
    ASSERT_TRUE(h.app().analysis.packaged_opennec_path.has_value()) << h.app().analysis.packaged_opennec_problem;
    set_active_frequency(h, "0.137");
    domain::LiveDocument& live = h.app().session.live_document;

    // Add > Wire twice: a 25 cm lead, then 600 m rising 10 degrees from its end.
    const auto lead = app::add_straight_wire(live, free_point(0, 0, 10), free_point(0.25, 0, 10),
                                             app::ADD_WIRE_DIAMETER_M);
    ASSERT_TRUE(lead) << lead.error().detail;
    const double rise = 10.0 * std::numbers::pi / 180.0;
    const app::SnappedPoint from_lead = snapped_to(lead->wire_id, "End", domain::new_point3(0.25, 0, 10).value());
    const auto wire = app::add_straight_wire(live, from_lead,
                                             free_point(0.25 + 600 * std::cos(rise), 0, 10 + 600 * std::sin(rise)),
                                             app::ADD_WIRE_DIAMETER_M);
    ASSERT_TRUE(wire) << wire.error().detail;
    ASSERT_EQ(live.document().junctions.size(), 1U);

    // Add > Feed Point on the lead, moved to its end, the joint.
    add_feed_point_on(h, lead->wire_id);
    ASSERT_EQ(live.document().feed_points.size(), 1U);
    h.app().selection = EditorSelection{EditorSelection::Component{live.document().feed_points.front().id}};
    h.frame();
    h.click_item_in("antenna_properties", "Placement");
    h.frame();
    type_into(h, "Position", "100");

    h.key(GLFW_KEY_F5);
    EXPECT_EQ(frames_until_idle(h).back(), "single-frequency result published.");
    const app::RfResultView view =
        app::build_shown_result_view(h.app().analysis, live.document().revision);
    ASSERT_EQ(view.samples.size(), 1U);
    // The converged hand deck of this antenna gives 13.76 - j425,860 ohms.
    EXPECT_NEAR(view.samples.front().resistance_ohms, 13.76, 0.03 * 13.76);
    EXPECT_NEAR(view.samples.front().reactance_ohms, -425860.0, 0.03 * 425860.0);
}

TEST(LongWireFlow, AManualWireReachingPastTheDipoleIsRefusedNamingBoth) {
    FrameHarness h;
    set_active_frequency(h, "144");
    h.click_item("Add");
    h.frame();
    h.click_item("Antenna Templates");
    h.frame();
    h.click_item("Simple");
    h.frame();
    h.click_item("Half-Wave Dipole");
    h.frame();
    domain::LiveDocument& live = h.app().session.live_document;
    ASSERT_EQ(live.document().components.size(), 1U);
    const domain::ObjectId dipole = live.document().components.front()->id();
    add_feed_point_on(h, dipole);
    ASSERT_EQ(live.document().feed_points.size(), 1U);
    const domain::Point3 end =
        live.document().components.front()->named_attachment_point(domain::new_attachment_name("RightEnd").value())
            .value();

    // A 300 m wire drawn on from the dipole's end, then set to one segment.
    const app::SnappedPoint from_end = snapped_to(dipole, "RightEnd", end);
    const auto wire =
        app::add_straight_wire(live, from_end, free_point(end.x() + 300, end.y(), end.z()), app::ADD_WIRE_DIAMETER_M);
    ASSERT_TRUE(wire) << wire.error().detail;
    const domain::ComponentPtr drawn = live.document().components.back();
    const domain::ComponentCommon one_segment =
        domain::set_component_segmentation(drawn->common(), domain::new_manual_segmentation(1).value()).value();
    domain::EditCommand manual{domain::EditCommand::ReplaceComponent{drawn->id(), drawn->with_common(one_segment).value()}};
    ASSERT_TRUE(domain::apply_edit(live, domain::new_edit_request(std::move(manual), "Manual segmentation")));

    h.app().applied_suite_settings.length_unit = suite::SettingsLengthUnit::Meter;
    h.key(GLFW_KEY_F5);
    h.frame();
    EXPECT_FALSE(app::is_analysis_work_running(h.app().analysis));
    const std::string refusal =
        "Error: A long segment reaches past the short segment beside it, so the engine would join the wrong ends "
        "(Straight Wire 1 · C2 and Half-Wave Dipole 1 · C1 at (0.49, 0.00, 10.00) m; segments 300.00 and 0.01 m). "
        "Give the long conductor more segments (a higher Manual count, or Automatic) or lengthen the short one.";
    bool shown = false;
    for (const app::Message& message : h.app().frame_messages) shown = shown || message.text == refusal;
    EXPECT_TRUE(shown) << (h.app().frame_messages.empty() ? std::string{} : h.app().frame_messages.back().text);
    // The status line names what to look at too.
    EXPECT_TRUE(h.app().status_line.starts_with("Physical antenna calculation was not started: "))
        << h.app().status_line;
    EXPECT_NE(h.app().status_line.find("so the engine would join the wrong ends (Straight Wire 1 · C2 and Half-Wave "
                                       "Dipole 1 · C1 at (0.49, 0.00, 10.00) m; segments 300.00 and 0.01 m)"),
              std::string::npos)
        << h.app().status_line;
}

}  // namespace
}  // namespace orvex::editor
