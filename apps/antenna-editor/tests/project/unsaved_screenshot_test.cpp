// A picture of the Application menu opened over the Unsaved changes window,
// in the real window under a virtual display. Runs only when
// ORVEX_UNSAVED_SCREENSHOT_PATH names the PNG to write (ImageMagick's import
// takes it).

#include "frame_harness.hpp"

#include "orvex/domain/document/editing.hpp"
#include "orvex/editor/frame/frame.hpp"
#include "orvex/editor/ui/widgets.hpp"
#include "orvex/editor/ui/window_shell.hpp"
#include "orvex/platform/temp_dir.hpp"

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <string>

// Last: the system headers it needs define names the editor headers use.
#include "screenshot.hpp"

namespace orvex::editor {
namespace {

TEST(UnsavedScreenshot, ApplicationMenuOverTheUnsavedChangesWindow) {
    const char* path = std::getenv("ORVEX_UNSAVED_SCREENSHOT_PATH");
    if (path == nullptr || *path == '\0') GTEST_SKIP() << "ORVEX_UNSAVED_SCREENSHOT_PATH is not set";
    const platform::TempDir folder = platform::create_temp_dir({}, "orvex-screenshot-").value();
    EditorApp app = testing::make_test_editor_app(folder.path(), {});
    domain::AntennaDocument renamed = app.session.live_document.document();
    renamed.name = "Yagi for 20 m";
    ASSERT_TRUE(domain::replace_live_document(app.session.live_document, std::move(renamed), true));
    // As after Ctrl+O on unsaved work.
    app.pending_action = PendingProjectAction{PendingProjectAction::Open{folder.path() / "other.wyro"}};
    app.exit_confirmed = true;
    ui::ItemRecorder recorder;
    ui::set_item_recorder(&recorder);
    int frame = 0;
    bool shot = false;
    bool menu_open = false;
    const auto shell = run_window_shell(testing::screenshot_window(), [&](FrameContext& context) {
        recorder.clear();
        update_editor_frame(app, context);
        context.request_repaint(std::chrono::milliseconds(16));
        GLFWwindow* window = glfwGetCurrentContext();
        ++frame;
        const auto menu = testing::find_item(recorder, "Application");
        if (frame == 10 && menu) {
            // The pointer goes to the menu title, as a user would move it.
            glfwSetCursorPos(window, (menu->min.x + menu->max.x) / 2, (menu->min.y + menu->max.y) / 2);
            ImGui_ImplGlfw_CursorEnterCallback(window, GLFW_TRUE);
        }
        if (frame == 14) ImGui_ImplGlfw_MouseButtonCallback(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        if (frame > 14 && testing::find_item(recorder, "Recover newest snapshot…")) menu_open = true;
        if (frame == 40) {
            shot = testing::take_screenshot(path);
            context.send_close();
        }
    });
    ui::set_item_recorder(nullptr);
    ASSERT_TRUE(shell.has_value()) << shell.error();
    EXPECT_TRUE(shot);
    EXPECT_TRUE(menu_open);
    EXPECT_TRUE(app.pending_action.has_value());
}

}  // namespace
}  // namespace orvex::editor
