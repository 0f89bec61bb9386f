/*
 * Drives the editor frame through FrameHarness and checks what a user sees: status line, window
 * title, the saved/modified indicator, menus, panel sizes, theme colours and close handling. One
 * test moves the last autosave attempt back in time to check when recovery snapshots are written,
 * and another runs the native smoke frame with its own ImGui frames. The second group builds an
 * EditorApp directly to check its starting state, the recovery snapshot count, the order of
 * startup problems, and opening a project at startup, whether it is rejected or opened.
 */
#include "frame_harness.hpp"

#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/editor/frame/central_area.hpp"
#include "orvex/editor/frame/frame.hpp"
#include "orvex/editor/frame/startup.hpp"
#include "orvex/io/recovery/recovery.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>

namespace orvex::editor {
namespace {

using testing::FrameHarness;
using testing::make_test_editor_app;
using testing::make_test_folder;

constexpr std::string_view ready_text = "Ready. Create or open a semantic antenna project.";
constexpr std::string_view untitled_title = "Untitled Antenna \xE2\x80\x94 Orvex Antenna Editor";

io::EditorSettings settings_in(UiLanguage language) {
    return io::make_editor_settings(language, ThemePreference::System, io::EditorScale::Percent100, 5, {}).value();
}

// The renamed copy replaces the live document as an edit, which leaves the project unsaved. The
// title then shows "Yagi for 20 m*".
void make_unsaved(EditorApp& app) {
    domain::AntennaDocument renamed = app.session.live_document.document();
    renamed.name = "Yagi for 20 m";
    ASSERT_TRUE(domain::replace_live_document(app.session.live_document, std::move(renamed), true));
}

// A missing window gives a zero size, so the size checks fail instead of dereferencing null.
ImVec2 window_size(const char* name) {
    const ImGuiWindow* window = ImGui::FindWindowByName(name);
    return window != nullptr ? window->Size : ImVec2(0.0F, 0.0F);
}

TEST(EditorFrame, IdleFramesKeepTheStartUpStatusAndTitle) {
    FrameHarness h;
    h.frames(100);
    EXPECT_EQ(h.app().status_line, ready_text);
    EXPECT_EQ(h.title(), untitled_title);
    ASSERT_TRUE(h.item("Saved").has_value());
    EXPECT_FALSE(h.item("Modified").has_value());
    EXPECT_EQ(h.app().ui_mode, UiMode::Basic);
    // After 100 idle frames, the frame still asks only for the idle repaint interval and has not
    // sent a close.
    EXPECT_EQ(h.last_context().repaint_after(), idle_repaint_interval);
    EXPECT_FALSE(h.last_context().close_sent());
    // The status line shows twice: in the status bar and atop the messages.
    const auto shown = h.items(ready_text);
    ASSERT_EQ(shown.size(), 2U);
    EXPECT_EQ(shown[0].window, "antenna_status");
    EXPECT_EQ(shown[1].window, "antenna_messages");
    EXPECT_TRUE(h.item("Results").has_value());
}

// An untitled clean project keeps the same English title in both languages; only the indicator is
// translated. With unsaved changes, the title carries the document name and a "*".
TEST(EditorFrame, TitleAndIndicatorFollowUnsavedChanges) {
    struct Case {
        UiLanguage language;
        bool unsaved;
        std::string_view title;
        std::string_view indicator;
    };
    const Case cases[] = {
        {UiLanguage::English, false, untitled_title, "Saved"},
        {UiLanguage::English, true, "Yagi for 20 m* \xE2\x80\x94 Orvex Antenna Editor", "Modified"},
        {UiLanguage::Ukrainian, false, untitled_title, "Збережено"},
        {UiLanguage::Ukrainian, true, "Yagi for 20 m* \xE2\x80\x94 Orvex Antenna Editor", "Змінено"},
    };
    for (const Case& c : cases) {
        FrameHarness h(settings_in(c.language));
        if (c.unsaved) make_unsaved(h.app());
        h.frame();
        EXPECT_EQ(h.title(), c.title);
        EXPECT_TRUE(h.item(c.indicator).has_value()) << c.indicator;
    }
}

TEST(EditorFrame, MenuTitlesFollowTheInterfaceLanguage) {
    const std::array<std::string_view, 7> english{"Application", "Edit", "Add", "View", "Simulation", "Tools", "Help"};
    const std::array<std::string_view, 7> ukrainian{"Програма",   "Редагування", "Додати", "Вигляд",
                                                    "Симуляція", "Інструменти", "Довідка"};
    for (const auto& [language, titles] : {std::pair{UiLanguage::English, english}, std::pair{UiLanguage::Ukrainian, ukrainian}}) {
        FrameHarness h(settings_in(language));
        h.frame();
        // Starting at -1 lets the first title at any x >= 0 pass. Each later title must stand
        // strictly to the right of the one before it.
        float left = -1.0F;
        for (std::string_view title : titles) {
            const auto menu = h.item(title);
            ASSERT_TRUE(menu.has_value()) << title;
            EXPECT_EQ(menu->window, "antenna_menu") << title;
            EXPECT_TRUE(menu->enabled);
            EXPECT_GT(menu->min.x, left) << title << " stands after the menu before it";
            left = menu->min.x;
        }
    }
}

TEST(EditorFrame, ClickingAMenuTitleOpensItsMenu) {
    FrameHarness h;
    h.frame();
    h.click_item("Help");
    h.frame();
    // Exactly one popup, the Help menu, is open after the click and one frame.
    EXPECT_EQ(ImGui::GetCurrentContext()->OpenPopupStack.Size, 1);
}

TEST(EditorFrame, MessagesHeadingFollowsTheMode) {
    EXPECT_EQ(messages_heading(UiMode::Basic, UiLanguage::English), "Results");
    EXPECT_EQ(messages_heading(UiMode::Engineer, UiLanguage::English), "Messages / Results");
    EXPECT_EQ(messages_heading(UiMode::Basic, UiLanguage::Ukrainian), "Результати");
    EXPECT_EQ(messages_heading(UiMode::Engineer, UiLanguage::Ukrainian), "Повідомлення / Результати");

    FrameHarness h;
    h.frame();
    set_ui_mode(h.app(), UiMode::Engineer);
    EXPECT_EQ(h.app().status_line, "Engineer mode selected.");
    h.frame();
    EXPECT_TRUE(h.item("Messages / Results").has_value());
    EXPECT_TRUE(h.item("Engineer mode selected.").has_value());
    // Choosing Engineer mode again while it is already selected reports the same status once more.
    set_ui_mode(h.app(), UiMode::Engineer);
    EXPECT_EQ(h.app().status_line, "Engineer mode selected.");
}

TEST(EditorFrame, CloseRequestIsRefusedOnlyWithUnsavedChanges) {
    struct Case {
        bool unsaved;
        bool exit_confirmed;
        bool refused;
    };
    // The rows are: clean, never refused; unsaved, refused and a Close action left pending;
    // unsaved but exit already confirmed, allowed.
    const Case cases[] = {{false, false, false}, {true, false, true}, {true, true, false}};
    for (const Case& c : cases) {
        FrameHarness h;
        if (c.unsaved) make_unsaved(h.app());
        h.app().exit_confirmed = c.exit_confirmed;
        h.frame();
        h.request_close();
        h.frame();
        EXPECT_TRUE(h.last_context().close_requested());
        EXPECT_EQ(h.last_context().close_refused(), c.refused) << c.unsaved << c.exit_confirmed;
        ASSERT_EQ(h.app().pending_action.has_value(), c.refused);
        if (c.refused) {
            EXPECT_TRUE(std::holds_alternative<PendingProjectAction::Close>(h.app().pending_action->value));
        }
    }
}

// Counts the entries in the folder. A folder that does not exist yet stops the loop at once and
// counts 0.
std::size_t files_in(const std::filesystem::path& folder) {
    std::error_code error;
    std::size_t count = 0;
    for (auto it = std::filesystem::directory_iterator(folder, error); !error && it != std::filesystem::directory_iterator(); ++it) ++count;
    return count;
}

TEST(EditorFrame, AutosaveWaitsOneIntervalAfterEachAttempt) {
    // The interval setting here is 1, and the steps below show it as one minute between autosave
    // attempts.
    FrameHarness h(io::make_editor_settings(UiLanguage::English, ThemePreference::System, io::EditorScale::Percent100, 1, {}).value());
    const std::filesystem::path recovery = h.folder() / "recovery";
    // Even five minutes after the last attempt, a clean project is not written.
    h.app().last_recovery_attempt = h.now() - std::chrono::minutes(5);
    h.frame();
    EXPECT_EQ(files_in(recovery), 0U) << "a clean project is never snapshotted";

    make_unsaved(h.app());
    h.app().last_recovery_attempt = h.now() - std::chrono::seconds(59);
    h.frame();
    EXPECT_EQ(files_in(recovery), 0U) << "59 s is not yet a minute";
    // Exactly 60 s is enough, so the interval boundary is inclusive.
    h.app().last_recovery_attempt = h.now() - std::chrono::seconds(60);
    h.frame();
    EXPECT_EQ(files_in(recovery), 1U);
    // A successful attempt moves the attempt time to now, starting the next interval.
    EXPECT_EQ(h.app().last_recovery_attempt, h.now());
    EXPECT_EQ(h.app().status_line, "Ready. Create or open a semantic antenna project.") << "success says nothing";

    // A folder that cannot be written: the warning, and the next try a full interval later.
    std::filesystem::remove_all(recovery);
    { std::ofstream blocker(recovery); }
    h.app().last_recovery_attempt = h.now() - std::chrono::seconds(60);
    h.frame();
    EXPECT_TRUE(h.app().status_line.starts_with("Recovery warning: ")) << h.app().status_line;
    // The warning is cleared by hand. The status stays empty over ten more frames, so no new
    // failing attempt wrote another warning within that time.
    h.app().status_line.clear();
    h.frames(10);
    EXPECT_EQ(h.app().status_line, "");
}

TEST(EditorFrame, AMissingInspectedMaterialFallsBackToCopper) {
    FrameHarness h;
    const domain::ObjectId aluminum = domain::new_builtin_aluminum().id;
    // Aluminium is a built-in material, so it stays inspected. An unknown id, set next, falls back
    // to copper.
    h.app().inspected_material = aluminum;
    h.frame();
    EXPECT_EQ(h.app().inspected_material, aluminum);
    h.app().inspected_material = domain::new_random_object_id();
    h.frame();
    EXPECT_EQ(h.app().inspected_material, domain::new_builtin_copper().id);
}

TEST(EditorFrame, PanelsTakeTheirPlaces) {
    FrameHarness h;
    h.frames(2);
    // The object tree is 250 px wide, the properties panel 290 px wide and the messages panel 300
    // px tall. The indicator's x > 1100 and y > 760 place it at the bottom right, as long as the
    // window is about 1280 x 800.
    EXPECT_EQ(window_size("antenna_object_tree").x, 250.0F);
    EXPECT_EQ(window_size("antenna_properties").x, 290.0F);
    EXPECT_EQ(window_size("antenna_messages").y, 300.0F);
    const auto status = h.item("Saved");
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->window, "antenna_status");
    EXPECT_GT(status->min.x, 1100.0F) << "the indicator stands at the right end";
    EXPECT_GT(status->min.y, 760.0F);
}

TEST(EditorFrame, MessagesPanelCannotBeDraggedBelowItsMinimum) {
    FrameHarness h;
    h.frames(2);
    const ImGuiWindow* messages = ImGui::FindWindowByName("antenna_messages");
    ASSERT_NE(messages, nullptr);
    // The grab point is 1 px below the messages panel's top edge, at its horizontal middle. The
    // pointer is dragged down in 40 px steps until just above 790.
    const ImVec2 top_edge(messages->Pos.x + messages->Size.x * 0.5F, messages->Pos.y + 1.0F);
    h.move_mouse(top_edge);
    h.frame();
    h.press_mouse();
    for (float y = top_edge.y; y < 790.0F; y += 40.0F) {
        h.move_mouse(ImVec2(top_edge.x, y));
        h.frame();
    }
    h.release_mouse();
    h.frames(2);
    // However far it is dragged, the panel stops at its minimum height of 96 px.
    EXPECT_EQ(window_size("antenna_messages").y, 96.0F);
}

TEST(EditorFrame, LongStatusKeepsTheIndicatorAtTheRightEnd) {
    FrameHarness h;
    // 400 characters is far wider than the status bar, so the text would push the indicator past
    // the window's right edge if it were not kept there.
    h.app().status_line = std::string(400, 'x');
    h.frame();
    const auto indicator = h.item("Saved");
    ASSERT_TRUE(indicator.has_value());
    EXPECT_LE(indicator->max.x, 1280.0F);
    EXPECT_GT(indicator->min.x, 1100.0F);
}

TEST(EditorFrame, ThemeFollowsTheSettingAndTheSystem) {
    EXPECT_FALSE(theme_is_dark(ThemePreference::Light, true));
    EXPECT_TRUE(theme_is_dark(ThemePreference::Dark, false));
    EXPECT_TRUE(theme_is_dark(ThemePreference::System, true));
    EXPECT_FALSE(theme_is_dark(ThemePreference::System, false));
    // With no system preference known, System falls back to dark.
    EXPECT_TRUE(theme_is_dark(ThemePreference::System, std::nullopt));

    ImGuiStyle style;
    apply_editor_theme(style, false);
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_Button]), IM_COL32(0xDA, 0xE1, 0xEB, 0xFF));
    apply_editor_theme(style, true);
    EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(style.Colors[ImGuiCol_ButtonHovered]), IM_COL32(0x3E, 0x4F, 0x64, 0xFF));
}

// This test runs its own ImGui frames with a bare FrameContext instead of the harness's frame.
TEST(NativeSmokeFrame, SwitchesToEngineerThenClosesFromTheThirdFrame) {
    FrameHarness h;
    const platform::TempDir folder = make_test_folder();
    NativeSmokeApp smoke{make_test_editor_app(folder.path())};
    const auto run_frame = [&smoke]() {
        ImGui::NewFrame();
        FrameContext context;
        update_native_smoke_frame(smoke, context);
        ImGui::Render();
        return context;
    };
    const FrameContext first = run_frame();
    EXPECT_EQ(smoke.app.ui_mode, UiMode::Engineer);
    EXPECT_EQ(smoke.app.status_line, "Engineer mode selected.");
    // The first frame switches to Engineer mode and asks for an immediate repaint.
    EXPECT_EQ(first.repaint_after(), std::chrono::milliseconds{0});
    EXPECT_FALSE(first.close_sent());
    const FrameContext second = run_frame();
    EXPECT_FALSE(second.close_sent());
    // From the third frame on, every frame sends a close. After 302 frames, frame_counter is 255,
    // so it does not advance on every frame.
    for (int i = 0; i < 300; ++i) EXPECT_TRUE(run_frame().close_sent());
    EXPECT_EQ(smoke.frame_counter, 255);
}

TEST(EditorWindowOptions, AreTheWindowOfTheEditor) {
    const WindowOptions options = editor_window_options();
    EXPECT_EQ(options.title, "Orvex Antenna Editor");
    // Only the length of the application id is checked.
    EXPECT_EQ(options.application_id.size(), 25U);
    EXPECT_EQ(options.inner_width, 1280);
    EXPECT_EQ(options.inner_height, 800);
    EXPECT_EQ(options.min_inner_width, 900);
    EXPECT_EQ(options.min_inner_height, 600);
}

}  // namespace
}  // namespace orvex::editor

namespace orvex::editor {
namespace {

using testing::FrameHarness;
using testing::make_test_editor_app;
using testing::make_test_folder;

TEST(CreateEditorApp, StartsInBasicModeWithTheProjectAndCopper) {
    const platform::TempDir folder = make_test_folder();
    const EditorApp app = make_test_editor_app(folder.path());
    EXPECT_EQ(app.ui_mode, UiMode::Basic);
    EXPECT_EQ(app.selection, EditorSelection{EditorSelection::Project{}});
    // This is the id of the built-in copper material, the one a missing material falls back to.
    EXPECT_EQ(app.inspected_material.to_string(), "00000000-0000-4000-8000-000000000001");
    EXPECT_TRUE(app.viewport.fit_requested);
    EXPECT_EQ(app.viewport.tool, ViewportTool::Select);
    EXPECT_EQ(app.viewport.camera, app::ViewportCamera{});
    EXPECT_EQ(app.viewport.snap_settings, app::SnapSettings{});
    EXPECT_FALSE(app.viewport.measurement.has_value());
    EXPECT_EQ(app.applied_suite_settings, suite::ApplicationSettingsFile{});
    EXPECT_FALSE(app.pending_action.has_value());
    EXPECT_TRUE(app.property_edit_buffers.empty());
    EXPECT_FALSE(app.exit_confirmed || app.settings_window_open);
    EXPECT_EQ(app.status_line, "Ready. Create or open a semantic antenna project.");
}

TEST(CreateEditorApp, CountsRecoverySnapshots) {
    const platform::TempDir folder = make_test_folder();
    const io::RecoveryStore store{folder.path() / "recovery", nullptr};
    const domain::AntennaDocument document = domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS);
    // Three snapshots of a default document make the count that the startup status reports.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(io::write_recovery_snapshot(store, document, std::nullopt, std::nullopt, 15));
    }
    EXPECT_EQ(make_test_editor_app(folder.path()).status_line, "3 recovery snapshot(s) are available.");
}

TEST(CreateEditorApp, NamesTheRecoveryProblemBeforeTheSettingsProblem) {
    // Both the recovery and the settings setups fail here. Only the recovery message is appended
    // to the ready text.
    const EditorApp app = create_editor_app(app::create_project_session(
        nullptr, domain::fail(domain::DomainErrorCode::InvalidArgument, "Recovery root cannot be a filesystem root"),
        domain::fail(domain::DomainErrorCode::InvalidArgument, "Platform configuration directory is unavailable")),
        std::nullopt);
    EXPECT_EQ(app.status_line,
              "Ready. Create or open a semantic antenna project. Recovery root cannot be a filesystem root");
}

TEST(OpenStartupProject, RejectedFileKeepsTheUntitledProject) {
    const platform::TempDir folder = make_test_folder();
    EditorApp app = make_test_editor_app(folder.path());
    show_outcome(app, open_startup_project(app, folder.path() / "missing.wyro"));
    EXPECT_TRUE(app.status_line.starts_with(
        "Startup project was rejected; the current project was preserved: "))
        << app.status_line;
    // Some reason has to follow the fixed prefix.
    EXPECT_GT(app.status_line.size(), std::string_view("Startup project was rejected; the current project was preserved: ").size());
    EXPECT_EQ(live_document(app).document().name, "Untitled Antenna");
}

TEST(OpenStartupProject, OpenedFileIsNamedAndSaved) {
    const platform::TempDir folder = make_test_folder();
    const std::filesystem::path path = folder.path() / "Дельта 20m.wyro";
    {
        EditorApp writer = make_test_editor_app(folder.path());
        // The Cyrillic name checks that non-ASCII paths are saved, opened and named in the status.
        ASSERT_TRUE(app::save_project_as(writer.session, path));
    }
    FrameHarness h;
    // Fit and selection are moved away from their defaults first, so the next checks show that
    // opening resets them.
    h.app().viewport.fit_requested = false;
    h.app().selection = EditorSelection{EditorSelection::Simulation{}};
    show_outcome(h.app(), open_startup_project(h.app(), path));
    EXPECT_EQ(h.app().status_line, "Opened Дельта 20m.wyro.");
    EXPECT_EQ(h.app().selection, EditorSelection{EditorSelection::Project{}});
    EXPECT_TRUE(h.app().viewport.fit_requested);
    h.frame();
    // A freshly opened project shows as saved.
    EXPECT_TRUE(h.item("Saved").has_value());
}

}  // namespace
}  // namespace orvex::editor
