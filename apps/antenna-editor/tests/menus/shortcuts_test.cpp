// The global keyboard shortcuts through the editor's real frame.

#include "frame_harness.hpp"
#include "scripted_file_dialogs.hpp"

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/editor/menus/menus.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace orvex::editor {
namespace {

using testing::FrameHarness;

// The exact status a cancel request leaves behind. The F5 test compares the status line against it
// word for word after Escape.
constexpr std::string_view canceling_text = "Cancellation requested; late output cannot replace the current context.";

// Renames through apply_edit rather than by assigning the name, so the change lands on the undo
// history under the label "Edit project name". The Ctrl group test reads that label back in its
// "Undid:" status. A failed ASSERT here only returns from this helper, so the calling test goes
// on.
void rename_project(domain::LiveDocument& live, std::string name) {
    auto metadata = domain::new_document_metadata(std::move(name), live.document().description);
    ASSERT_TRUE(metadata);
    ASSERT_TRUE(domain::apply_edit(
        live, domain::new_edit_request(domain::EditCommand{domain::EditCommand::SetDocumentMetadata{*metadata}},
                                       "Edit project name")));
}

// Builds one straight dipole with a single feed point attached at its "Center", at 14.2 MHz. That
// is enough for a sweep to start. Each constructor result is unwrapped with value(), so a refused
// input throws instead of yielding a half-built document.
domain::AntennaDocument dipole_document() {
    using namespace domain;
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.simulation.active_frequency = new_frequency(14'200'000.0).value();
    // The IDs are fixed so that the feed point's attachment reference can name the dipole by its
    // ID.
    const ObjectId dipole = parse_object_id("00000000-0000-4000-8000-0000000000a4").value();
    const ObjectId feed = parse_object_id("00000000-0000-4000-8000-00000000f0a1").value();
    d.components = {std::make_shared<const DipoleComponent>(
        new_dipole_component(dipole, "Dipole", new_vector3(0, 0, 10).value(), new_length(10.5).value(),
                             new_length(0.002).value(), new_builtin_copper().id, DipoleGeometryMode::Straight,
                             new_angle(2.0).value(), Rotation::identity(), new_manual_segmentation(21).value())
            .value())};
    d.feed_points = {new_feed_point(feed, "Feed", true, new_named_attachment_reference(dipole, "Center").value(),
                                    new_voltage(1).value(), new_angle(0).value())
                         .value()};
    return d;
}

// The shortcuts step alone, so nothing later in the frame hides its effect.
void shortcuts_only(FrameHarness& h, std::initializer_list<int> keys, bool ctrl = false) {
    ImGuiIO& io = ImGui::GetIO();
    // The keys go straight into ImGui's IO state rather than through the harness, so in this frame
    // only handle_keyboard_shortcuts reacts to them.
    for (const int key : keys) io.KeysDown[key] = true;
    // The one Ctrl flag covers every key in the list, so a call presses either all plain keys or
    // all Ctrl chords.
    io.KeyCtrl = ctrl;
    h.frame_with([](EditorApp& app, FrameContext&) { handle_keyboard_shortcuts(app); });
    io.KeyCtrl = false;
    h.frame_with([](EditorApp&, FrameContext&) {});  // the keys come up
}

// Focuses the Name field of the project metadata, then presses Ctrl+Z, Ctrl+N and M. The test
// expects the name, wizard, tool and status line to stay exactly as they were.
TEST(Shortcuts, NothingFiresWhileATextFieldHasTheKeyboard) {
    FrameHarness h;
    h.frame();
    // Engineer mode, so that M would otherwise switch to Measure and the unchanged tool means
    // something.
    set_ui_mode(h.app(), UiMode::Engineer);
    // Renaming first gives Ctrl+Z a real edit to undo, so a name still reading "Mine" shows the
    // shortcut was held back.
    rename_project(h.app().session.live_document, "Mine");
    h.frame();
    h.click_item_in("antenna_properties", "Metadata");
    h.frame();
    // The caption comes first, then its text field.
    const auto names = h.items("Name");
    ASSERT_EQ(names.size(), 2U);
    // Clicks the centre of the second item's rectangle, which is the text field.
    h.click(ImVec2((names[1].min.x + names[1].max.x) / 2, (names[1].min.y + names[1].max.y) / 2));
    h.frame();
    // Precondition: ImGui must report that the field wants text input, or the checks below would
    // prove nothing.
    ASSERT_TRUE(ImGui::GetIO().WantTextInput);
    // Snapshot of the status line, so any status written by a shortcut would show up as a
    // difference.
    const std::string status = h.app().status_line;
    h.key_with(GLFW_KEY_Z, true);
    h.key_with(GLFW_KEY_N, true);
    h.key(GLFW_KEY_M);
    EXPECT_EQ(h.app().session.live_document.document().name, "Mine");
    EXPECT_FALSE(h.app().wizard);
    EXPECT_EQ(h.app().viewport.tool, ViewportTool::Select);
    EXPECT_EQ(h.app().status_line, status);
}

TEST(Shortcuts, TheCtrlGroupRunsInItsOrder) {
    FrameHarness h;
    h.frame();
    auto dialogs = std::make_shared<testing::ScriptedFileDialogs>();
    h.app().file_dialogs = dialogs;
    // One scripted pick answers the save dialog that Ctrl+S opens, because the project has no file
    // yet.
    dialogs->save_picks = {h.folder() / "beam"};
    rename_project(h.app().session.live_document, "Beam");
    // S before Z: the save comes first and the undo leaves the project dirty.
    h.keys_with({GLFW_KEY_Z, GLFW_KEY_S}, true);
    EXPECT_EQ(h.app().status_line, "Undid: Edit project name");
    EXPECT_TRUE(domain::has_unsaved_changes(h.app().session.live_document));
    // The picked name "beam" is saved with the ".wyro" extension added.
    EXPECT_TRUE(std::filesystem::exists(h.folder() / "beam.wyro"));
    // N before O: the wizard is open by the time the chooser shows.
    h.keys_with({GLFW_KEY_O, GLFW_KEY_N}, true);
    EXPECT_TRUE(h.app().wizard);
}

// A second New, here with Shift held, discards the typed frequency text and restores the fresh
// default captured from the first wizard.
TEST(Shortcuts, CtrlNGivesAFreshWizardWithOrWithoutShift) {
    FrameHarness h;
    h.frame();
    h.key_with(GLFW_KEY_N, true);
    ASSERT_TRUE(h.app().wizard);
    const std::string fresh = h.app().wizard->target_frequency_text;
    h.app().wizard->target_frequency_text = "7.1 typed";
    h.key_with(GLFW_KEY_N, true, true);
    ASSERT_TRUE(h.app().wizard);
    EXPECT_EQ(h.app().wizard->target_frequency_text, fresh);
}

TEST(Shortcuts, EscapeResetsTheToolAndLeavesAnIdleStatus) {
    FrameHarness h;
    h.frame();
    set_ui_mode(h.app(), UiMode::Engineer);
    h.app().status_line = "as it was";
    h.key(GLFW_KEY_M);
    EXPECT_EQ(h.app().viewport.tool, ViewportTool::Measure);
    h.key_with(GLFW_KEY_ESCAPE, true);  // Ctrl does not stop Escape
    EXPECT_EQ(h.app().viewport.tool, ViewportTool::Select);
    EXPECT_EQ(h.app().status_line, "as it was");
    // Ctrl+M does not switch to Measure even in Engineer mode, so the tool stays Select.
    h.key_with(GLFW_KEY_M, true);
    EXPECT_EQ(h.app().viewport.tool, ViewportTool::Select);
}

// In Basic mode M leaves the tool on Select. F requests a fit, Ctrl+F does not, and F still fits
// in Engineer mode.
TEST(Shortcuts, MeasureOnlyInEngineerModeAndFitInBoth) {
    FrameHarness h;
    h.frame();
    h.key(GLFW_KEY_M);
    EXPECT_EQ(h.app().viewport.tool, ViewportTool::Select);
    // The flag is cleared before each press, so a true afterwards can only come from that press.
    h.app().viewport.fit_requested = false;
    shortcuts_only(h, {GLFW_KEY_F});
    EXPECT_TRUE(h.app().viewport.fit_requested);
    h.app().viewport.fit_requested = false;
    shortcuts_only(h, {GLFW_KEY_F}, true);
    EXPECT_FALSE(h.app().viewport.fit_requested);
    set_ui_mode(h.app(), UiMode::Engineer);
    shortcuts_only(h, {GLFW_KEY_F});
    EXPECT_TRUE(h.app().viewport.fit_requested);
}

TEST(Shortcuts, F5WaitsWhileWorkRunsAndEscapeCancelsIt) {
    FrameHarness h;
    h.frame();
    ASSERT_TRUE(domain::replace_live_document(h.app().session.live_document, dipole_document(), true));
    set_ui_mode(h.app(), UiMode::Engineer);
    h.app().analysis.backend_choice = app::BackendChoice::FakeSolver;
    // With 10001 points over 10 to 20 MHz, the fake sweep outlasts several frames, so F5 and
    // Escape meet work that is still live.
    h.app().analysis.sweep_points_text = "10001";
    h.app().analysis.sweep_start_text = "10 MHz";
    h.app().analysis.sweep_stop_text = "20 MHz";
    // show_outcome writes the start result to the status line, as the menus would.
    show_outcome(h.app(), app::start_sweep_with_chosen_backend(h.app().analysis, h.app().session.live_document.document(),
                                                               app::command_text_units(h.app())));
    ASSERT_TRUE(app::is_analysis_work_running(h.app().analysis));
    // The shortcuts step alone: the worker poll later in a frame may report
    // progress over the status.
    shortcuts_only(h, {GLFW_KEY_F5});
    // F5 starts no single calculation while the sweep runs, and the sweep worker stays in place.
    EXPECT_FALSE(h.app().analysis.calculation_worker.has_value());
    EXPECT_TRUE(h.app().analysis.sweep_worker.has_value());
    // A tool other than Select shows that Escape both asks for cancellation and resets the tool in
    // the same step.
    h.app().viewport.tool = ViewportTool::AddWire;
    shortcuts_only(h, {GLFW_KEY_ESCAPE});
    EXPECT_EQ(h.app().status_line, canceling_text);
    EXPECT_EQ(h.app().viewport.tool, ViewportTool::Select);
    // Runs frames for up to 30 seconds until the canceled worker stops. The short sleep keeps the
    // loop from spinning, and the last check fails if the deadline ran out first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (app::is_analysis_work_running(h.app().analysis) && std::chrono::steady_clock::now() < deadline) {
        h.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(app::is_analysis_work_running(h.app().analysis));
}

}  // namespace
}  // namespace orvex::editor
