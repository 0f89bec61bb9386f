// Pictures of the Settings window in both interface languages, in the real
// window under a virtual display. Runs only when
// ORVEX_SETTINGS_SCREENSHOT_DIR names the folder for the PNGs.

#include "frame_harness.hpp"

#include "orvex/editor/frame/frame.hpp"
#include "orvex/editor/ui/widgets.hpp"
#include "orvex/editor/ui/window_shell.hpp"
#include "orvex/platform/temp_dir.hpp"

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Last: the system headers it needs define names the editor headers use.
#include "screenshot.hpp"

namespace orvex::editor {
namespace {

// The window with its frequency list open, so the entries show too.
void shoot_settings_window(UiLanguage language, const std::string& path) {
    // Each call gets its own temporary folder, so the English and Ukrainian shots start from
    // separate app folders.
    const platform::TempDir folder = platform::create_temp_dir({}, "orvex-screenshot-").value();
    EditorApp app = testing::make_screenshot_app(folder.path(), language, ThemePreference::Light);
    app.settings_window_open = true;
    // The drafts match the applied language and theme, so the window shows no pending change in
    // the picture.
    app.settings_draft_language = language;
    app.settings_draft_theme = ThemePreference::Light;
    app.applied_suite_settings.length_unit = suite::SettingsLengthUnit::Meter;
    ui::ItemRecorder recorder;
    ui::set_item_recorder(&recorder);
    int frame = 0;
    bool shot = false;
    bool list_open = false;
    const auto shell = run_window_shell(testing::screenshot_window(), [&](FrameContext& context) {
        // Clearing each frame means find_item sees only items drawn in the current frame.
        recorder.clear();
        update_editor_frame(app, context);
        // Repaints every 16 ms keep frames coming without input, so the frame counter reaches 40.
        context.request_repaint(std::chrono::milliseconds(16));
        GLFWwindow* window = glfwGetCurrentContext();
        ++frame;
        const auto combo = testing::find_item(recorder, "quensa_frequency_unit");
        if (frame == 10 && combo) {
            // Puts the cursor on the combo's centre; for a combo from (100,200) to (300,220) that
            // is (200,210).
            glfwSetCursorPos(window, (combo->min.x + combo->max.x) / 2, (combo->min.y + combo->max.y) / 2);
            ImGui_ImplGlfw_CursorEnterCallback(window, GLFW_TRUE);
        }
        // Press and release fall on separate frames so ImGui registers a full click on the combo.
        if (frame == 14) ImGui_ImplGlfw_MouseButtonCallback(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        if (frame == 16) ImGui_ImplGlfw_MouseButtonCallback(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
        // The GHz entry only appears once the unit list is open.
        if (frame > 16 && testing::find_item(recorder, language == UiLanguage::English ? "GHz" : "ГГц")) list_open = true;
        // Frame 40 leaves 24 frames after the release for the list to open before the picture is
        // taken.
        if (frame == 40) {
            shot = testing::take_screenshot(path);
            context.send_close();
        }
    });
    ui::set_item_recorder(nullptr);
    ASSERT_TRUE(shell.has_value()) << shell.error();
    EXPECT_TRUE(shot);
    EXPECT_TRUE(list_open);
    // The window is still open, so the click hit the combo and not the close button.
    EXPECT_TRUE(app.settings_window_open);
}

TEST(SettingsScreenshot, EnglishAndUkrainian) {
    const char* dir = std::getenv("ORVEX_SETTINGS_SCREENSHOT_DIR");
    if (dir == nullptr || *dir == '\0') GTEST_SKIP() << "ORVEX_SETTINGS_SCREENSHOT_DIR is not set";
    shoot_settings_window(UiLanguage::English, (std::filesystem::path(dir) / "settings-window-en.png").string());
    shoot_settings_window(UiLanguage::Ukrainian, (std::filesystem::path(dir) / "settings-window-uk.png").string());
}

}  // namespace
}  // namespace orvex::editor
