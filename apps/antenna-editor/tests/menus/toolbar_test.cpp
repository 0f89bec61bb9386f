// The toolbar through the editor's real frame: which buttons it shows, when
// each can act, and what a click on it does.

#include "command_fixture.hpp"
#include "scripted_file_dialogs.hpp"

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/domain/document/editing.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::editor {
namespace {

using testing::FrameHarness;

// The toolbar window's name. Every lookup is scoped to it, so items with the same labels in menus
// or panels are never matched.
constexpr std::string_view TOOLBAR = "antenna_toolbar";

using testing::CANCELLATION_TEXT;
using testing::click_in;
using testing::frames_until_idle;
using testing::open_fed_dipole;
using testing::settings_in;
using testing::start_long_sweep;

// Labels in recorded order, so comparing against a vector checks both which buttons show and their
// left-to-right order.
std::vector<std::string> toolbar_labels(const FrameHarness& h) {
    std::vector<std::string> labels;
    for (const ui::RecordedItem& item : h.items_in(TOOLBAR))
        labels.push_back(item.label);
    return labels;
}

// A missing button counts as disabled and also records a non-fatal failure that names the label.
bool enabled(const FrameHarness& h, std::string_view label) {
    const auto button = h.item_in(TOOLBAR, label);
    EXPECT_TRUE(button.has_value()) << label;
    return button && button->enabled;
}

// The hover text that resting the pointer on the button brings up.
std::vector<std::string> hover_texts(FrameHarness& h, std::string_view label) {
    // For a missing button this returns no texts, so the caller's comparison fails.
    const auto button = h.item_in(TOOLBAR, label);
    if (!button) return {};
    auto texts = testing::hover_texts_over(h, *button);
    // Moves the pointer to (640, 780), away from the toolbar, so the tooltip does not carry into
    // the next checks.
    h.move_mouse(ImVec2(640.0F, 780.0F));
    return texts;
}

// Goes through Add, Antenna Templates, Simple and Half-Wave Dipole, drawing one frame after each
// click so each level is open before the next. The result is one dipole and one undo step.
void add_dipole(FrameHarness& h) {
    h.click_item("Add");
    h.frame();
    for (const std::string_view label : {"Antenna Templates", "Simple", "Half-Wave Dipole"}) {
        h.click_item(label);
        h.frame();
    }
}

// Basic mode without an engine: nine buttons in fixed order, Calculate Antenna and Cancel
// disabled, and a hover text giving the reason.
TEST(Toolbar, BasicModeWithoutPackagedEngineCannotCalculateAndSaysWhy) {
    FrameHarness h;
    h.app().analysis.packaged_opennec_path.reset();
    h.frame();
    EXPECT_EQ(toolbar_labels(h), (std::vector<std::string>{"New", "Open", "Save", "Undo", "Redo", "Fit",
                                                           "Calculate Antenna", "Cancel", "Basic mode"}));
    EXPECT_FALSE(enabled(h, "Calculate Antenna"));
    EXPECT_FALSE(enabled(h, "Cancel"));
    EXPECT_EQ(hover_texts(h, "Calculate Antenna"),
              std::vector<std::string>{"Packaged OpenNEC is required for a physical Basic calculation."});
    // The mode label stands at the right end of the row.
    EXPECT_GT(h.item_in(TOOLBAR, "Basic mode")->min.x, 1000.0F);
}

TEST(Toolbar, EngineerCalculateStartsWorkAndCancelEnablesInTheSameFrame) {
    FrameHarness h;
    open_fed_dipole(h);
    set_ui_mode(h.app(), UiMode::Engineer);
    // No packaged engine, but the fake solver is chosen, so in Engineer mode Calculate is enabled
    // anyway.
    h.app().analysis.packaged_opennec_path.reset();
    h.app().analysis.backend_choice = app::BackendChoice::FakeSolver;
    h.frame();
    // Engineer mode adds Measure after Fit and shortens the label to "Calculate".
    EXPECT_EQ(toolbar_labels(h), (std::vector<std::string>{"New", "Open", "Save", "Undo", "Redo", "Fit", "Measure",
                                                           "Calculate", "Cancel", "Engineer mode"}));
    EXPECT_TRUE(enabled(h, "Calculate"));
    EXPECT_TRUE(hover_texts(h, "Calculate").empty());

    click_in(h, TOOLBAR, "Calculate");
    EXPECT_EQ(h.app().status_line, "Single-frequency calculation started with Fake Solver (NON-PHYSICAL).");
    // Calculate was drawn before its click acted; Cancel after it.
    EXPECT_TRUE(enabled(h, "Cancel"));
    // Once the single calculation finishes, the two buttons swap back.
    frames_until_idle(h);
    EXPECT_TRUE(enabled(h, "Calculate"));
    EXPECT_FALSE(enabled(h, "Cancel"));
}

// A sweep started in Basic mode: Calculate Antenna is disabled with the busy reason, and Cancel
// asks the worker to stop.
TEST(Toolbar, WhileASweepRunsCalculateWaitsAndCancelAsksTheWorkToStop) {
    FrameHarness h;
    open_fed_dipole(h);
    h.app().analysis.packaged_opennec_path.reset();
    start_long_sweep(h);
    // Busy outranks the missing engine in Basic mode.
    EXPECT_FALSE(enabled(h, "Calculate Antenna"));
    EXPECT_TRUE(enabled(h, "Cancel"));
    EXPECT_EQ(hover_texts(h, "Calculate Antenna"), std::vector<std::string>{"A calculation is already running."});

    click_in(h, TOOLBAR, "Cancel");
    EXPECT_EQ(h.app().status_line, CANCELLATION_TEXT);
    frames_until_idle(h);
    // When the worker stops, its own message replaces the cancel-request text.
    EXPECT_EQ(h.app().status_line, "frequency-sweep was canceled.");
    EXPECT_FALSE(enabled(h, "Cancel"));
}

// Undo and Redo are enabled only while the live document's history has a step in that direction.
TEST(Toolbar, UndoAndRedoFollowTheHistory) {
    FrameHarness h;
    h.frame();
    EXPECT_FALSE(enabled(h, "Undo"));
    EXPECT_FALSE(enabled(h, "Redo"));
    add_dipole(h);
    EXPECT_TRUE(enabled(h, "Undo"));
    EXPECT_FALSE(enabled(h, "Redo"));
    // Undoes through the domain rather than the button, then draws a frame so the toolbar redraws
    // from the new history.
    ASSERT_TRUE(domain::undo_edit(h.app().session.live_document));
    h.frame();
    EXPECT_FALSE(enabled(h, "Undo"));
    EXPECT_TRUE(enabled(h, "Redo"));
}

TEST(Toolbar, ProjectButtonsRunTheProjectCommands) {
    FrameHarness h;
    auto dialogs = std::make_shared<testing::ScriptedFileDialogs>();
    h.app().file_dialogs = dialogs;
    h.frame();
    add_dipole(h);
    const domain::LiveDocument& live = h.app().session.live_document;
    // Precondition: add_dipole left exactly one undo step.
    ASSERT_EQ(live.undo_count(), 1U);

    click_in(h, TOOLBAR, "Undo");
    EXPECT_EQ(live.undo_count(), 0U);
    EXPECT_EQ(live.redo_count(), 1U);
    // Undo removed the added dipole, and Redo below brings it back.
    EXPECT_TRUE(live.document().components.empty());
    click_in(h, TOOLBAR, "Redo");
    EXPECT_EQ(live.undo_count(), 1U);
    EXPECT_EQ(live.document().components.size(), 1U);

    // Save asks for a path once; afterwards it saves where the project lives.
    dialogs->save_picks = {h.folder() / "station"};
    click_in(h, TOOLBAR, "Save");
    EXPECT_EQ(h.app().status_line, "Saved station.wyro.");
    EXPECT_TRUE(std::filesystem::exists(h.folder() / "station.wyro"));
    click_in(h, TOOLBAR, "Save");
    EXPECT_EQ(h.app().status_line, "Saved station.wyro.");
    // proposed_names records each time the save dialog was shown: once across both saves.
    EXPECT_EQ(dialogs->proposed_names.size(), 1U);

    // Open on the clean project replaces it at once.
    dialogs->open_picks = {h.folder() / "station.wyro"};
    click_in(h, TOOLBAR, "Open");
    // The status names the transition, and the reopened file keeps the saved dipole but no
    // history.
    EXPECT_EQ(h.app().status_line, "Project transition completed.");
    EXPECT_EQ(live.undo_count(), 0U);
    EXPECT_EQ(live.document().components.size(), 1U);
    EXPECT_FALSE(enabled(h, "Undo"));
}

// New only opens the wizard. Clicking it again discards the typed frequency and restores the
// defaults, and the project keeps its default name.
TEST(Toolbar, NewStartsTheWizardOverWithItsDefaults) {
    FrameHarness h;
    h.frame();
    EXPECT_FALSE(h.app().wizard.has_value());
    click_in(h, TOOLBAR, "New");
    ASSERT_TRUE(h.app().wizard.has_value());
    const std::string fresh = h.app().wizard->target_frequency_text;
    h.app().wizard->target_frequency_text = "99";
    click_in(h, TOOLBAR, "New");
    ASSERT_TRUE(h.app().wizard.has_value());
    EXPECT_EQ(h.app().wizard->target_frequency_text, fresh);
    EXPECT_EQ(h.app().session.live_document.document().name, domain::DEFAULT_DOCUMENT_NAME);
}

TEST(Toolbar, MeasureIsEngineerOnlyAndStartsAFreshMeasurement) {
    FrameHarness h;
    h.frame();
    EXPECT_FALSE(h.item_in(TOOLBAR, "Measure").has_value());
    set_ui_mode(h.app(), UiMode::Engineer);
    ViewportUiState& viewport = h.app().viewport;
    // A non-default tool plus a pending point and a drag, so the Measure click has state to clear.
    viewport.tool = ViewportTool::AddWire;
    viewport.pending_point = app::SnappedPoint{};
    viewport.drag = app::FeedPointDrag{domain::new_random_object_id()};
    // Draws a frame so the Engineer-mode toolbar, with its Measure button, exists before it is
    // clicked.
    h.frame();
    click_in(h, TOOLBAR, "Measure");
    EXPECT_EQ(viewport.tool, ViewportTool::Measure);
    EXPECT_FALSE(viewport.pending_point.has_value());
    EXPECT_FALSE(viewport.drag.has_value());
}

TEST(Toolbar, FitAsksTheWorkspaceToFrameTheScene) {
    FrameHarness h;
    open_fed_dipole(h);
    // Two frames let the opened scene and its camera settle before the zoom-out.
    h.frames(2);
    h.app().viewport.fit_requested = false;
    // Multiplying the distance by 7 moves the camera well away from a fitted view, so a fit must
    // change it.
    h.app().viewport.camera.distance *= 7.0;
    const app::ViewportCamera before = h.app().viewport.camera;
    click_in(h, TOOLBAR, "Fit");
    // Either still pending or already taken up by the workspace in that frame.
    EXPECT_TRUE(h.app().viewport.fit_requested || h.app().viewport.camera != before);
}

// View > Fit All and the toolbar's Fit are one command: from the same
// zoomed-out camera both frame the scene alike.
TEST(Toolbar, FitFramesTheSceneAsViewFitAllDoes) {
    // The camera before and after the click, and whether the fit request was still pending two
    // frames later.
    struct Fitted {
        app::ViewportCamera before;
        app::ViewportCamera after;
        bool still_requested = true;
    };
    // Each run gets its own harness, so both start from the same freshly opened dipole. The ASSERT
    // on the before cameras confirms that.
    const auto fit = [](bool from_menu) {
        FrameHarness h;
        open_fed_dipole(h);
        h.frames(2);
        app::ViewportCamera& camera = h.app().viewport.camera;
        camera.distance *= 7.0;
        const app::ViewportCamera before = camera;
        if (from_menu) {
            h.click_menu("View", "Fit All");
        } else {
            click_in(h, TOOLBAR, "Fit");
        }
        // Two frames so the workspace takes up the request and clears the flag.
        h.frames(2);
        return Fitted{before, camera, h.app().viewport.fit_requested};
    };
    const Fitted by_menu = fit(true);
    const Fitted by_toolbar = fit(false);
    ASSERT_EQ(by_menu.before, by_toolbar.before);
    EXPECT_NE(by_menu.after, by_menu.before);
    EXPECT_EQ(by_menu.after, by_toolbar.after);
    EXPECT_FALSE(by_menu.still_requested);
    EXPECT_FALSE(by_toolbar.still_requested);
}

TEST(Toolbar, UkrainianLabelsWithTheEnglishCancellationText) {
    FrameHarness h{settings_in(UiLanguage::Ukrainian)};
    open_fed_dipole(h);
    // Undo and Cancel read apart.
    EXPECT_EQ(toolbar_labels(h), (std::vector<std::string>{"Новий", "Відкрити", "Зберегти", "Відмінити", "Повторити",
                                                           "Все", "Розрахувати антену", "Скасувати", "Basic mode"}));
    start_long_sweep(h);
    // Cancel is clicked by its Ukrainian label. The status it leaves is still the English
    // cancellation text.
    h.click_item_in(TOOLBAR, "Скасувати");
    EXPECT_EQ(h.app().status_line, CANCELLATION_TEXT);
    frames_until_idle(h);
}

// A window too narrow for one row: the toolbar wraps onto a second line and
// grows to hold it, so Cancel and the mode stay in sight; the panels below
// move down with it.
TEST(Toolbar, ANarrowWindowWrapsTheRowAndKeepsItsEndInSight) {
    FrameHarness h;
    set_ui_mode(h.app(), UiMode::Engineer);
    h.frame();
    // The height of a one-line toolbar at the default size, kept as the reference for both checks
    // below.
    const float one_line = ImGui::FindWindowByName("antenna_toolbar")->Size.y;
    // Narrows the display to 480 × 600. The two frames let the toolbar and panels lay out again.
    ImGui::GetIO().DisplaySize = ImVec2(480.0F, 600.0F);
    h.frames(2);
    const ImGuiWindow* toolbar = ImGui::FindWindowByName("antenna_toolbar");
    ASSERT_NE(toolbar, nullptr);
    EXPECT_EQ(toolbar_labels(h), (std::vector<std::string>{"New", "Open", "Save", "Undo", "Redo", "Fit", "Measure",
                                                           "Calculate", "Cancel", "Engineer mode"}));
    // The toolbar's inner right and bottom edges, excluding window padding. Each item must end
    // inside them, with a 0.5 px tolerance.
    const float right = toolbar->Pos.x + toolbar->Size.x - ImGui::GetStyle().WindowPadding.x;
    const float bottom = toolbar->Pos.y + toolbar->Size.y - ImGui::GetStyle().WindowPadding.y;
    for (const ui::RecordedItem& item : h.items_in(TOOLBAR)) {
        EXPECT_LE(item.max.x, right + 0.5F) << item.label;
        EXPECT_LE(item.max.y, bottom + 0.5F) << item.label;
    }
    const auto first = h.item_in(TOOLBAR, "New");
    const auto cancel = h.item_in(TOOLBAR, "Cancel");
    const auto mode = h.item_in(TOOLBAR, "Engineer mode");
    ASSERT_TRUE(first && cancel && mode);
    EXPECT_GT(cancel->min.y, first->max.y) << "Cancel starts the second line";
    EXPECT_NEAR(mode->max.x, right, 1.0F) << "the mode stands at the right end";
    // More than 1.5 one-line heights means the window really grew a second row.
    EXPECT_GT(toolbar->Size.y, one_line * 1.5F);
    const ImGuiWindow* tree = ImGui::FindWindowByName("antenna_object_tree");
    ASSERT_NE(tree, nullptr);
    // The object tree starts at or below the toolbar's bottom edge, so the grown toolbar covers
    // none of it.
    EXPECT_GE(tree->Pos.y, toolbar->Pos.y + toolbar->Size.y - 0.5F);

    // Wide again: one line, as before.
    ImGui::GetIO().DisplaySize = ImVec2(1280.0F, 800.0F);
    h.frames(2);
    // An exact match: the wider display brings back the one-line height, not just a near one.
    EXPECT_EQ(ImGui::FindWindowByName("antenna_toolbar")->Size.y, one_line);
    EXPECT_NEAR(h.item_in(TOOLBAR, "Cancel")->min.y, h.item_in(TOOLBAR, "New")->min.y, 0.5F);
}

}  // namespace
}  // namespace orvex::editor
