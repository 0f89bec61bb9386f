#include "frame_harness.hpp"

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/project/document_edits.hpp"
#include "orvex/app/property_edits/object_commits.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/editor/menus/add_menu.hpp"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace orvex::editor {
namespace {

using testing::FrameHarness;

io::EditorSettings settings_in(UiLanguage language) {
    return io::make_editor_settings(language, ThemePreference::System, io::EditorScale::Percent100, 5, {}).value();
}

// Opens Add and walks the submenus down to the entry, clicking as a user does.
void click_add_entry(FrameHarness& h, std::initializer_list<std::string_view> path) {
    h.frame();
    h.click_item(h.item("Add") ? "Add" : "Додати");
    h.frame();
    for (const std::string_view label : path) {
        h.click_item(label);
        h.frame();
    }
}

TEST(AddMenu, TemplateThenUndoRestoresTheDocumentInOneStep) {
    FrameHarness h;
    h.frame();
    const domain::AntennaDocument before = domain::clone_document(h.app().session.live_document.document());

    click_add_entry(h, {"Antenna Templates", "Simple", "Half-Wave Dipole"});
    EXPECT_EQ(h.app().status_line, "Antenna template added as one undoable semantic edit.");
    ASSERT_EQ(h.app().session.live_document.document().components.size(), 1u);
    const domain::ObjectId dipole = h.app().session.live_document.document().components[0]->id();
    EXPECT_EQ(h.app().selection.object_id(), dipole);
    EXPECT_EQ(h.app().session.live_document.undo_count(), 1u);
    // The menu closed behind the click.
    EXPECT_FALSE(h.item("Half-Wave Dipole").has_value());

    const auto undone = domain::undo_edit(h.app().session.live_document);
    ASSERT_TRUE(undone) << undone.error().display();
    EXPECT_EQ(undone->description, "Add antenna template");
    EXPECT_EQ(h.app().session.live_document.undo_count(), 0u);
    EXPECT_EQ(h.app().session.live_document.document().components, before.components);
    EXPECT_EQ(h.app().session.live_document.document().feed_points, before.feed_points);
}

// A half-typed Properties value does not outlive an Add command, whether the
// command succeeds or not.
TEST(AddMenu, EveryAddEmptiesThePropertiesEditBuffers) {
    FrameHarness h;
    h.frame();
    const auto half_typed = [&h] {
        h.app().property_edit_buffers.push_back(app::PropertyEditBuffer{
            .text = "7.1", .last_value = "14.2", .error = {}, .field = {app::PropertyField::SimulationFrequency{}}});
    };
    half_typed();
    click_add_entry(h, {"Antenna Templates", "Simple", "Half-Wave Dipole"});
    EXPECT_TRUE(h.app().property_edit_buffers.empty());

    half_typed();
    click_add_entry(h, {"Antenna Templates", "Beam", "Yagi"});
    EXPECT_TRUE(h.app().property_edit_buffers.empty());

    half_typed();
    click_add_entry(h, {"Feed Point"});
    EXPECT_EQ(h.app().status_line, "Feed Point added; Undo is available.");
    EXPECT_TRUE(h.app().property_edit_buffers.empty());
}

TEST(AddMenu, UkrainianYagiThenFeedPoint) {
    FrameHarness h{settings_in(UiLanguage::Ukrainian)};
    click_add_entry(h, {"Шаблони антен", "Спрямовані", "Ягі"});
    EXPECT_EQ(h.app().status_line, "Yagi added as one undoable semantic edit.");
    ASSERT_EQ(h.app().session.live_document.document().components.size(), 1u);
    EXPECT_EQ(h.app().selection.object_id(), h.app().session.live_document.document().components[0]->id());

    h.frame();
    h.click_item("Додати");
    h.frame();
    ASSERT_TRUE(h.item("Точка живлення").has_value());
    EXPECT_TRUE(h.item("Точка живлення")->enabled);
    h.click_item("Точка живлення");
    h.frame();
    EXPECT_EQ(h.app().status_line, "Точку живлення додано; можна відмінити.");
    ASSERT_EQ(h.app().session.live_document.document().feed_points.size(), 1u);
    EXPECT_EQ(h.app().selection.object_id(), h.app().session.live_document.document().feed_points[0].id);
}

TEST(AddMenu, FeedPointNeedsAComponentAndStraightWireNeedsEngineerMode) {
    FrameHarness h;
    h.frame();
    h.click_item("Add");
    h.frame();
    ASSERT_TRUE(h.item("Feed Point").has_value());
    EXPECT_FALSE(h.item("Feed Point")->enabled);
    const auto reason = feed_attachment_for_selection(h.app());
    ASSERT_FALSE(reason);
    EXPECT_EQ(reason.error().detail, "Select one conductive component to add a Feed Point");

    h.click_item("Antenna Templates");
    h.frame();
    h.click_item("Simple");
    h.frame();
    EXPECT_FALSE(h.item("Straight Wire").has_value());
    EXPECT_TRUE(h.item("Half-Wave Dipole").has_value());

    FrameHarness engineer;
    engineer.app().ui_mode = UiMode::Engineer;
    click_add_entry(engineer, {"Antenna Templates", "Simple", "Straight Wire"});
    EXPECT_EQ(engineer.app().viewport.tool, ViewportTool::AddWire);
    EXPECT_TRUE(engineer.app().session.live_document.document().components.empty());
}

// A new user's day: the wizard's Yagi, then a Half-Wave Dipole from the Add
// menu (it lands on the driven element), then Calculate. The refusal names
// both antennas and where they overlap, in the status line and in every
// message of the check, in the length unit the user reads.
void add_dipole_onto_wizard_yagi(FrameHarness& h) {
    open_new_antenna_wizard(h.app());
    h.frames(2);
    h.click_item("Yagi");
    h.click_item("Next");
    h.frame();
    h.click_item("Next");
    h.frame();
    h.click_item("Create Antenna");
    h.frame();
    ASSERT_EQ(h.app().session.live_document.document().components.size(), 1u);
    click_add_entry(h, {"Antenna Templates", "Simple", "Half-Wave Dipole"});
    ASSERT_EQ(h.app().session.live_document.document().components.size(), 2u);
}

TEST(AddMenu, AntennasOnTopOfEachOtherAreNamedWithWhereTheyOverlap) {
    FrameHarness h;
    add_dipole_onto_wizard_yagi(h);

    // The messages of a refused Calculate with the points written by `at`.
    const auto refusal = [](const auto& at) {
        const std::string pair = "Yagi · C1 and Half-Wave Dipole 1 · C2 at ";
        const std::string overlap = "Error: Conductive paths overlap over a positive length (" + pair;
        const std::string correction = "). Separate the conductors or remove the duplicate path.";
        return std::vector<std::string>{
            "Warning: Disconnected conductor endpoints are suspiciously close (" + pair + at("0.00", "0.00", "10.00") +
                "). Create an explicit Junction if they should connect.",
            overlap + at("-2.51", "0.00", "10.00") + correction,
            overlap + at("2.51", "0.00", "10.00") + correction,
            "Physical antenna calculation was not started: Disconnected conductor endpoints are suspiciously close "
            "(" + pair + at("0.00", "0.00", "10.00") + "); Conductive paths overlap over a positive length; "
            "Conductive paths overlap over a positive length"};
    };
    const auto shown = [&h] {
        std::vector<std::string> messages;
        for (const app::Message& message : h.app().frame_messages) messages.push_back(message.text);
        return messages;
    };

    // The suite's length unit at first: millimetres.
    h.click_menu("Simulation", "Calculate Antenna");
    h.frame();
    EXPECT_FALSE(app::is_analysis_work_running(h.app().analysis));
    const std::vector<std::string> in_millimetres = refusal([](std::string x, std::string y, std::string z) {
        const auto mm = [](std::string m) {
            return m == "0.00" ? m : m == "10.00" ? "10000.00" : m == "2.51" ? "2507.07" : "-2507.07";
        };
        return "(" + mm(x) + ", " + mm(y) + ", " + mm(z) + ") mm";
    });
    EXPECT_EQ(shown(), in_millimetres);
    EXPECT_EQ(h.app().status_line, in_millimetres.back());
    for (const std::string& message : in_millimetres)
        EXPECT_TRUE(h.item_in("antenna_messages", message).has_value()) << message;

    // In metres, and with the decimal comma of the Ukrainian interface.
    h.app().applied_suite_settings.length_unit = suite::SettingsLengthUnit::Meter;
    h.click_menu("Simulation", "Calculate Antenna");
    h.frame();
    EXPECT_EQ(shown(), refusal([](std::string x, std::string y, std::string z) {
                  return "(" + x + ", " + y + ", " + z + ") m";
              }));
    h.app().decimal_separator = ',';
    h.click_menu("Simulation", "Calculate Antenna");
    h.frame();
    EXPECT_EQ(shown(), refusal([](std::string x, std::string y, std::string z) {
                  for (std::string* c : {&x, &y, &z}) c->replace(c->find('.'), 1, ",");
                  return "(" + x + "; " + y + "; " + z + ") m";
              }));
}

// The lines a message of the messages box was drawn in, in order: the items
// of its scrolling box noted inside its own.
std::vector<std::string> drawn_lines(const FrameHarness& h, const std::string& message) {
    std::vector<std::string> lines;
    const std::optional<ui::RecordedItem> whole = h.item_in("antenna_messages", message);
    if (!whole) return lines;
    for (const ui::RecordedItem& item : h.items_in("antenna_messages"))
        if (item.label != message && item.window == whole->window && item.min.y >= whole->min.y - 0.5F &&
            item.max.y <= whole->max.y + 0.5F &&
            item.min.x >= whole->min.x - 0.5F && item.max.x <= whole->max.x + 0.5F)
            lines.push_back(item.label);
    return lines;
}

// The same refusal in a narrow window, with the decimal comma: each message
// wraps in the messages box between words and between coordinates, never
// inside a number or inside a name with its reference.
TEST(AddMenu, ARefusalWrapsNeverInsideANumberOrANameWithItsReference) {
    FrameHarness h;
    add_dipole_onto_wizard_yagi(h);
    h.app().decimal_separator = ',';
    h.click_menu("Simulation", "Calculate Antenna");
    h.frame();
    ASSERT_EQ(h.app().frame_messages.size(), 4u);
    const std::vector<std::string> units{"Yagi · C1", "Half-Wave Dipole 1 · C2", "-2507,07", "2507,07", "0,00",
                                         "10000,00) mm"};
    for (const int width : {820, 860, 900, 940, 980}) {
        ImGui::GetIO().DisplaySize = ImVec2(static_cast<float>(width), 600.0F);
        h.frames(2);
        const ImGuiWindow* box = ImGui::FindWindowByName("antenna_messages");
        ASSERT_NE(box, nullptr);
        const float right = box->Pos.x + box->Size.x - ImGui::GetStyle().WindowPadding.x;
        for (const app::Message& message : h.app().frame_messages) {
            SCOPED_TRACE(std::to_string(width) + " " + message.text);
            const std::vector<std::string> lines = drawn_lines(h, message.text);
            ASSERT_GE(lines.size(), 3u) << "the window is narrow";
            // Each break is one space of the text, dropped; none falls inside a unit.
            std::string joined;
            std::vector<std::size_t> breaks;
            for (const std::string& line : lines) {
                if (!joined.empty()) breaks.push_back(joined.size());
                joined += (joined.empty() ? "" : " ") + line;
            }
            EXPECT_EQ(joined, message.text);
            for (const std::string& unit : units)
                for (std::size_t at = message.text.find(unit); at != std::string::npos;
                     at = message.text.find(unit, at + 1))
                    for (const std::size_t space : breaks) {
                        EXPECT_FALSE(space > at && space < at + unit.size())
                            << "\"" << unit << "\" broken between lines";
                    }
            for (const ui::RecordedItem& item : h.items_in("antenna_messages")) {
                if (std::ranges::find(lines, item.label) != lines.end()) {
                    EXPECT_LE(item.max.x, right + 0.5F) << item.label;
                }
            }
        }
    }
}

// Two templates that meet at one point: the engine would join them, so the
// calculation is refused before it starts, naming both and the point, with
// the check's problem and correction listed in the messages.
TEST(AddMenu, TemplatesThatTouchAreNamedWithTheirPointWhenCalculating) {
    FrameHarness h;
    ASSERT_TRUE(h.app().analysis.packaged_opennec_path.has_value()) << h.app().analysis.packaged_opennec_problem;
    click_add_entry(h, {"Antenna Templates", "Simple", "Half-Wave Dipole"});
    click_add_entry(h, {"Feed Point"});
    click_add_entry(h, {"Antenna Templates", "Simple", "Inverted V"});
    const std::size_t edits = h.app().session.live_document.undo_count();

    h.click_menu("Simulation", "Calculate Antenna");
    h.frame();
    const std::string both = " (Half-Wave Dipole 1 · C1 and Inverted V 1 · C2 at (0.00, 0.00, 10000.00) mm)";
    const std::string close = "Disconnected conductor endpoints are suspiciously close";
    const std::string touching = "Separate conductors touch without an Electrical Junction";
    EXPECT_EQ(h.app().status_line, "Physical antenna calculation was not started: " + close + both + "; " + touching);
    EXPECT_FALSE(app::is_analysis_work_running(h.app().analysis));
    std::vector<std::string> messages;
    for (const app::Message& message : h.app().frame_messages) messages.push_back(message.text);
    EXPECT_EQ(messages, (std::vector<std::string>{
                            "Warning: " + close + both + ". Create an explicit Junction if they should connect.",
                            "Error: " + touching + both + ". Move one of them in Properties so that they no longer touch, "
                                "or join them with an Electrical Junction if they are meant to be one conductor.",
                            h.app().status_line}));
    // The messages area lists them, the refusal last.
    for (const std::string& message : messages)
        EXPECT_TRUE(h.item_in("antenna_messages", message).has_value()) << message;
    EXPECT_EQ(h.app().session.live_document.undo_count(), edits);

    // Moved apart, the two calculate.
    h.app().selection = EditorSelection{EditorSelection::Project{}};
    const domain::AntennaDocument& document = h.app().session.live_document.document();
    const domain::SemanticComponent& inverted_v = *document.components.back();
    ASSERT_TRUE(app::move_component(h.app().session.live_document, inverted_v.id(),
                                    domain::new_vector3(0.0, 20.0, 0.0).value()));
    h.click_menu("Simulation", "Calculate Antenna");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    do {
        h.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (app::is_analysis_work_running(h.app().analysis) && std::chrono::steady_clock::now() < deadline);
    h.frame();
    EXPECT_EQ(h.app().status_line, "single-frequency result published.");
}

// A Yagi given a Gamma match is fed at the network's input, the one point
// such a Yagi offers.
TEST(AddMenu, AFeedPointOnAMatchedYagiGoesToTheMatchingInput) {
    FrameHarness h;
    click_add_entry(h, {"Antenna Templates", "Beam", "Yagi"});
    const domain::ObjectId yagi = h.app().session.live_document.document().components.front()->id();
    ASSERT_TRUE(app::commit_yagi_matching_kind(h.app().session.live_document, yagi, domain::MatchingKind::Gamma));
    click_add_entry(h, {"Feed Point"});
    EXPECT_EQ(h.app().status_line, "Feed Point added; Undo is available.");
    const domain::AntennaDocument& document = h.app().session.live_document.document();
    ASSERT_EQ(document.feed_points.size(), 1u);
    const auto* matched = document.components.front()->as_any().get<domain::YagiComponent>();
    ASSERT_NE(matched, nullptr);
    EXPECT_EQ(document.feed_points.front().target, domain::yagi_feed_attachment(*matched).value());
    EXPECT_EQ(std::get<domain::AttachmentName>(document.feed_points.front().target.location).text(),
              "Matching/Input/" + matched->matching().values->input_id.to_string() + "/Feed");
}

}  // namespace
}  // namespace orvex::editor
