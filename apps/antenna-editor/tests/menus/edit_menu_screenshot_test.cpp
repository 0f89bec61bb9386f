// Pictures of the Edit menu after an edit, in the real window under a virtual
// display, in both languages, as the window opens and at its smallest. Runs
// only when ORVEX_MENU_SCREENSHOT_DIR names the folder for the PNGs.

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
#include <filesystem>
#include <string>

// Last: the system headers it needs define names the editor headers use.
#include "screenshot.hpp"

namespace orvex::editor {
namespace {

// Opens the Edit menu after one edit of the project name and takes the
// picture; whether the Undo entry named the edit.
bool shoot_edit_menu(UiLanguage language, testing::ScreenshotSize size, const std::filesystem::path& path) {
    const platform::TempDir folder = platform::create_temp_dir({}, "orvex-screenshot-").value();
    EditorApp app = testing::make_screenshot_app(folder.path(), language);
    domain::LiveDocument& live = app.session.live_document;
    auto metadata = domain::new_document_metadata("Yagi for 20 m", live.document().description);
    EXPECT_TRUE(metadata);
    EXPECT_TRUE(domain::apply_edit(live, domain::new_edit_request(domain::EditCommand{
                                                                      domain::EditCommand::SetDocumentMetadata{*metadata}},
                                                                  "Edit project name")));
    app.exit_confirmed = true;
    const std::string menu_title = language == UiLanguage::Ukrainian ? "Редагування" : "Edit";
    const std::string undo_entry =
        (language == UiLanguage::Ukrainian ? "Відмінити" : "Undo") + std::string(" Edit project name");
    ui::ItemRecorder recorder;
    ui::set_item_recorder(&recorder);
    int frame = 0;
    bool shot = false;
    bool entry_shown = false;
    const auto shell = run_window_shell(testing::screenshot_window_of(size), [&](FrameContext& context) {
        recorder.clear();
        update_editor_frame(app, context);
        context.request_repaint(std::chrono::milliseconds(16));
        GLFWwindow* window = glfwGetCurrentContext();
        ++frame;
        const auto menu = testing::find_item(recorder, menu_title);
        if (frame == 10 && menu) {
            // The pointer goes to the menu title, as a user would move it.
            glfwSetCursorPos(window, (menu->min.x + menu->max.x) / 2, (menu->min.y + menu->max.y) / 2);
            ImGui_ImplGlfw_CursorEnterCallback(window, GLFW_TRUE);
        }
        if (frame == 14) ImGui_ImplGlfw_MouseButtonCallback(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        if (frame > 14 && testing::find_item(recorder, undo_entry)) entry_shown = true;
        if (frame == 40) {
            shot = testing::take_screenshot(path.string(), size);
            context.send_close();
        }
    });
    ui::set_item_recorder(nullptr);
    EXPECT_TRUE(shell.has_value()) << shell.error();
    return shot && entry_shown;
}

TEST(EditMenuScreenshot, UndoNamesTheEditInBothLanguages) {
    const char* folder = std::getenv("ORVEX_MENU_SCREENSHOT_DIR");
    if (folder == nullptr || *folder == '\0') GTEST_SKIP() << "ORVEX_MENU_SCREENSHOT_DIR is not set";
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Ukrainian}) {
        for (const testing::ScreenshotSize size : testing::screenshot_sizes) {
            const std::string name = "edit-menu-" + testing::language_tag(language) + "-" + size.tag() + ".png";
            EXPECT_TRUE(shoot_edit_menu(language, size, std::filesystem::path(folder) / name)) << name;
        }
    }
}

}  // namespace
}  // namespace orvex::editor
