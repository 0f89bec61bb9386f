// A named parameter made where a user finds it: a Dipole's Total length bound
// to a new parameter from its row, the parameter edited in its own view, the
// steps undone and redone, and the parameter then optimized.

#include "frame_harness.hpp"

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/parameters/parameter.hpp"
#include "orvex/io/project_file/encoder.hpp"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace orvex::editor {
namespace {

using testing::FrameHarness;

constexpr std::string_view panel = "antenna_properties";

ImVec2 middle(const ui::RecordedItem& item) {
    return ImVec2((item.min.x + item.max.x) * 0.5F, (item.min.y + item.max.y) * 0.5F);
}

std::string project_text(FrameHarness& h) {
    return io::encode_project(h.app().session.live_document.document()).value();
}

double dipole_length(FrameHarness& h) {
    const domain::AntennaDocument& document = h.app().session.live_document.document();
    return document.components.front()->as_any().get<domain::DipoleComponent>()->total_length().meters();
}

// The panel's text field of a row: the second item under its label.
ui::RecordedItem field_of(const FrameHarness& h, std::string_view label) {
    std::vector<ui::RecordedItem> found;
    for (const ui::RecordedItem& item : h.items_in(panel))
        if (item.label == label) found.push_back(item);
    EXPECT_EQ(found.size(), 2U) << label;  // the caption, then its field
    return found.back();
}

// The button with this caption on the same line as the row's field.
ui::RecordedItem button_beside(const FrameHarness& h, std::string_view row, std::string_view caption) {
    const ui::RecordedItem field = field_of(h, row);
    const float line = middle(field).y;
    for (const ui::RecordedItem& item : h.items_in(panel))
        if (item.label == caption && item.min.y <= line && line <= item.max.y) return item;
    ADD_FAILURE() << "no " << caption << " beside " << row;
    return field;
}

// Clicks the field, selects what it holds, types `text` and presses Enter.
void type_over(FrameHarness& h, ImVec2 where, std::string_view text) {
    h.click(where);
    h.frame();
    h.key_with(GLFW_KEY_A, true);
    h.type_text(text);
    h.frame();
    h.key(GLFW_KEY_ENTER);
    h.frame();
}

void click_add_entry(FrameHarness& h, std::initializer_list<std::string_view> path) {
    h.click_item("Add");
    h.frame();
    for (const std::string_view label : path) {
        h.click_item(label);
        h.frame();
    }
}

// Frames until nothing runs (a generous guard, not a speed bound); every
// status text seen on the way.
std::vector<std::string> frames_until_idle(FrameHarness& h) {
    std::vector<std::string> seen;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do {
        h.frame();
        if (seen.empty() || seen.back() != h.app().status_line) seen.push_back(h.app().status_line);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (app::is_analysis_work_running(h.app().analysis) && std::chrono::steady_clock::now() < deadline);
    h.frame();
    return seen;
}

TEST(NamedParameterFlow, BindEditUndoRedoThenOptimize) {
    FrameHarness h;
    h.frame();
    domain::LiveDocument& live = h.app().session.live_document;
    click_add_entry(h, {"Antenna Templates", "Simple", "Half-Wave Dipole"});
    ASSERT_EQ(live.document().components.size(), 1U);
    click_add_entry(h, {"Feed Point"});  // the optimizer scores the SWR there
    ASSERT_EQ(live.document().feed_points.size(), 1U);
    h.click_item_in("antenna_object_tree", live.document().components.front()->name() + " \u00b7 C1");
    h.frame();
    const std::string added = project_text(h);
    const double start_length = dipole_length(h);

    // The Dipole is selected: its Total length row offers the binding.
    h.click_item_in(panel, "Dipole Geometry");
    h.frame();
    h.click(middle(button_beside(h, "Total length", "Bind…")));
    h.frame();
    ASSERT_TRUE(h.item_in(panel, "New named parameter").has_value());
    ASSERT_TRUE(h.app().parameter_name_form.has_value());
    EXPECT_EQ(h.app().parameter_name_form->name, "totalLength");  // proposed from the property

    // A name the rule refuses stays with its reason and changes nothing.
    type_over(h, middle(h.item_in(panel, "parameter name").value()), "2len");
    EXPECT_TRUE(
        h.item_in(panel, "Parameter name must match [A-Za-z_][A-Za-z0-9_]* and be at most 64 bytes").has_value());
    EXPECT_EQ(live.undo_count(), 2U);
    type_over(h, middle(h.item_in(panel, "parameter name").value()), "len");
    EXPECT_EQ(h.app().status_line, "Named parameter len created and bound; Undo is available.");
    EXPECT_FALSE(h.app().parameter_name_form.has_value());
    EXPECT_EQ(live.undo_count(), 3U);
    EXPECT_EQ(live.next_undo_description(), "Bind dipole.totalLength to new parameter len");
    ASSERT_EQ(live.document().parameters.size(), 1U);
    EXPECT_EQ(domain::evaluate_parameter_by_name(live.document().parameters, "len")->value(), start_length);
    EXPECT_EQ(dipole_length(h), start_length);
    // The row now names its parameter and can be unbound.
    EXPECT_TRUE(h.item_in(panel, "Controlled by named parameter len; edit that parameter instead.").has_value());
    EXPECT_TRUE(h.item_in(panel, "Unbind").has_value());

    // The tree lists it; its view takes the new value, the Dipole follows.
    h.click_item_in("antenna_object_tree", "len \u00b7 P1");
    h.frame();
    h.click_item_in(panel, "Parameter");
    h.frame();
    type_over(h, middle(field_of(h, "Value")), "9.5 m");
    EXPECT_EQ(h.app().status_line, "Property committed; Undo is available.");
    EXPECT_EQ(dipole_length(h), 9.5);
    EXPECT_EQ(live.next_undo_description(), "Edit named parameter");

    // Two Undo steps: the value, then the parameter with its binding.
    h.click_item_in("antenna_toolbar", "Undo");
    h.frame();
    EXPECT_EQ(dipole_length(h), start_length);
    h.click_item_in("antenna_toolbar", "Undo");
    h.frame();
    EXPECT_EQ(project_text(h), added);
    EXPECT_EQ(live.undo_count(), 2U);

    // Redo brings the bound parameter back; the optimizer varies it.
    h.click_item_in("antenna_toolbar", "Redo");
    h.frame();
    ASSERT_EQ(live.document().parameters.size(), 1U);
    set_ui_mode(h.app(), UiMode::Engineer);
    h.app().analysis.backend_choice = app::BackendChoice::FakeSolver;
    h.frame();
    h.click_menu("Simulation", "Optimization");
    h.frame();
    ASSERT_EQ(h.app().analysis.selected_tab, app::AnalysisTab::Optimization);
    EXPECT_FALSE(h.item("Create and bind a named parameter before optimization.").has_value());
    h.click_item("Select parameter");
    h.frame();
    h.click_item("len (length)");
    h.frame();
    h.click_item("Start optimization");
    EXPECT_EQ(frames_until_idle(h).back(), "Optimization result published; preview it before Apply.");
    const app::OptimizationResult& result = h.app().analysis.optimization_state.current.value();
    const double best_length = result.retained[result.best.value()].candidate.values.front().value();
    EXPECT_NE(best_length, start_length);

    // The button sits low in the results area: scroll down to it first.
    for (int turn = 0; turn < 20 && h.item("Apply candidate (one Undo step)").value().max.y > 720.0F; ++turn) {
        const ui::RecordedItem title =
            h.item("Bounded named-parameter optimization · objective: minimize SWR at active frequency").value();
        h.scroll(ImVec2(title.min.x + 10.0F, std::max(title.min.y, 560.0F) + 2.0F), -3.0F);
    }
    h.click_item("Apply candidate (one Undo step)");
    EXPECT_EQ(h.app().status_line, "Optimization candidate applied as one undoable semantic edit.");
    EXPECT_EQ(live.undo_count(), 4U);
    EXPECT_EQ(live.next_undo_description(), "Apply optimization candidate");
    EXPECT_EQ(domain::evaluate_parameter_by_name(live.document().parameters, "len")->value(), best_length);
    EXPECT_EQ(dipole_length(h), best_length);

    h.key_with(GLFW_KEY_Z, true);
    h.frame();
    EXPECT_EQ(live.undo_count(), 3U);
    EXPECT_EQ(dipole_length(h), start_length);
}

// The active frequency bound from the Simulation section like any other
// value; the parameter then sets the frequency a calculation runs at.
TEST(NamedParameterFlow, BindTheActiveFrequencyThenCalculateAtItsValue) {
    FrameHarness h;
    h.frame();
    domain::LiveDocument& live = h.app().session.live_document;
    click_add_entry(h, {"Antenna Templates", "Simple", "Half-Wave Dipole"});
    click_add_entry(h, {"Feed Point"});
    ASSERT_EQ(live.document().feed_points.size(), 1U);
    const double start_hz = live.document().simulation.active_frequency.hertz();

    h.click_item_in("antenna_object_tree", "Simulation");
    h.frame();
    h.click_item_in(panel, "Electrical");
    h.frame();
    h.click(middle(button_beside(h, "Active frequency", "Bind…")));
    h.frame();
    ASSERT_TRUE(h.app().parameter_name_form.has_value());
    EXPECT_EQ(h.app().parameter_name_form->name, "activeFrequency");
    h.click_item_in(panel, "Create");
    h.frame();
    EXPECT_EQ(h.app().status_line, "Named parameter activeFrequency created and bound; Undo is available.");
    EXPECT_EQ(live.undo_count(), 3U);
    EXPECT_EQ(live.next_undo_description(), "Bind simulation.activeFrequency to new parameter activeFrequency");
    ASSERT_EQ(live.document().property_bindings.size(), 1U);
    const domain::PropertyBinding& binding = live.document().property_bindings.front();
    EXPECT_TRUE(binding.target.is_document());
    EXPECT_EQ(binding.property_id, "simulation.activeFrequency");
    EXPECT_EQ(domain::evaluate_parameter_by_name(live.document().parameters, "activeFrequency")->value(), start_hz);
    EXPECT_EQ(live.document().simulation.active_frequency.hertz(), start_hz);
    // The row is driven now: no field, its parameter named, Unbind beside it.
    EXPECT_TRUE(h.item_in(panel, "Controlled by named parameter activeFrequency; edit that parameter instead.")
                    .has_value());
    EXPECT_TRUE(h.item_in(panel, "Unbind").has_value());
    EXPECT_EQ(std::ranges::count(h.items_in(panel), std::string_view{"Active frequency"}, &ui::RecordedItem::label),
              1);  // its caption only

    // The parameter moves the frequency, and a calculation runs at it.
    h.click_item_in("antenna_object_tree", "activeFrequency \u00b7 P1");
    h.frame();
    h.click_item_in(panel, "Parameter");
    h.frame();
    type_over(h, middle(field_of(h, "Value")), "7.1 MHz");
    EXPECT_EQ(live.next_undo_description(), "Edit named parameter");
    EXPECT_EQ(live.document().simulation.active_frequency.hertz(), 7.1e6);
    set_ui_mode(h.app(), UiMode::Engineer);
    h.app().analysis.backend_choice = app::BackendChoice::FakeSolver;
    h.frame();
    h.click_menu("Simulation", "Calculate Single");
    EXPECT_EQ(frames_until_idle(h).back(), "single-frequency result published.");
    const auto& records = h.app().analysis.measurement_history.records;
    ASSERT_EQ(records.size(), 1U);
    EXPECT_EQ(records.back().output.context.run_settings.frequency_hz, 7.1e6);
}

// A Quad Loop shows its design frequency in two sections; Bind… beside the
// second opens one name field, under that row.
TEST(NamedParameterFlow, TheNameFieldOpensUnderThePressedRowOnly) {
    FrameHarness h;
    h.frame();
    domain::LiveDocument& live = h.app().session.live_document;
    click_add_entry(h, {"Antenna Templates", "Loop", "Quad Loop"});
    ASSERT_EQ(live.document().components.size(), 1U);
    h.click_item_in("antenna_object_tree", live.document().components.front()->name() + " \u00b7 C1");
    h.frame();
    h.click_item_in(panel, "Quad Loop Geometry");
    h.frame();
    h.click_item_in(panel, "Electrical Size Adjustment");
    h.frame();
    std::vector<ui::RecordedItem> binds;
    for (const ui::RecordedItem& item : h.items_in(panel))
        if (item.label == "Bind…") binds.push_back(item);
    const auto lowest = std::ranges::max_element(binds, {}, [](const ui::RecordedItem& item) { return item.min.y; });
    ASSERT_NE(lowest, binds.end());
    // The lowest Bind… is the Design frequency of Electrical Size Adjustment.
    const float pressed_y = lowest->min.y;
    h.click(middle(*lowest));
    h.frame();
    ASSERT_TRUE(h.app().parameter_name_form.has_value());
    EXPECT_EQ(h.app().parameter_name_form->property_id, "simulation.activeFrequency");
    std::vector<ui::RecordedItem> fields;
    for (const ui::RecordedItem& item : h.items_in(panel))
        if (item.label == "parameter name") fields.push_back(item);
    ASSERT_EQ(fields.size(), 1U);
    EXPECT_GT(fields.front().min.y, pressed_y);
}

// Unbind from the row and Remove from the parameter view, each one step.
TEST(NamedParameterFlow, UnbindThenRemoveTheParameter) {
    FrameHarness h;
    h.frame();
    domain::LiveDocument& live = h.app().session.live_document;
    click_add_entry(h, {"Antenna Templates", "Simple", "Half-Wave Dipole"});
    const domain::ObjectId dipole = live.document().components.front()->id();
    h.click_item_in(panel, "Dipole Geometry");
    h.frame();
    h.click(middle(button_beside(h, "Diameter", "Bind…")));
    h.frame();
    h.click_item_in(panel, "Create");  // the proposed name
    h.frame();
    ASSERT_EQ(live.document().parameters.size(), 1U);
    EXPECT_EQ(live.document().parameters.front().name(), "diameter");

    // While bound, the parameter cannot go; the reason says why.
    h.click_item_in("antenna_object_tree", "diameter \u00b7 P1");
    h.frame();
    h.click_item_in(panel, "Parameter");
    h.frame();
    const std::string reason = "Controls dipole.diameter of C1; unbind it before removing this parameter";
    EXPECT_FALSE(h.item_in(panel, "Remove Parameter")->enabled);
    EXPECT_TRUE(h.item_in(panel, reason).has_value());

    h.app().selection = EditorSelection{EditorSelection::Component{dipole}};
    h.frame();
    h.click_item_in(panel, "Unbind");
    h.frame();
    EXPECT_EQ(h.app().status_line, "Property unbound from its named parameter; Undo is available.");
    EXPECT_TRUE(live.document().property_bindings.empty());
    EXPECT_EQ(live.undo_count(), 3U);

    h.click_item_in("antenna_object_tree", "diameter \u00b7 P1");
    h.frame();
    ASSERT_TRUE(h.item_in(panel, "Remove Parameter")->enabled);
    h.click_item_in(panel, "Remove Parameter");
    h.frame();
    EXPECT_EQ(h.app().status_line, "Named parameter removed; Undo is available.");
    EXPECT_TRUE(live.document().parameters.empty());
    EXPECT_EQ(h.app().selection, (EditorSelection{EditorSelection::Project{}}));
    EXPECT_EQ(live.undo_count(), 4U);
    EXPECT_EQ(live.next_undo_description(), "Remove named parameter diameter");
}

}  // namespace
}  // namespace orvex::editor
