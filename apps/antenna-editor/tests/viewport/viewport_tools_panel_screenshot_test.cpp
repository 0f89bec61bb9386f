// Pictures of the workspace's tool strip, the Measurement window, the exact
// scene table and the open View menu in the real window under a virtual
// display. Runs only when ORVEX_VIEWPORT_TOOLS_SHOT_DIR names the folder for
// the PNG files (ImageMagick's import takes them).

#include "orvex/app/viewport/viewport_snapping.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/editor/frame/frame.hpp"
#include "orvex/editor/ui/widgets.hpp"
#include "orvex/editor/ui/window_shell.hpp"
#include "orvex/platform/temp_dir.hpp"

#include "frame_harness.hpp"

#define GLFW_INCLUDE_NONE
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <memory>
#include <string>

// Last: the system headers it needs define names the editor headers use.
#include "screenshot.hpp"

namespace orvex::editor {
namespace {

domain::AntennaDocument dipole_document() {
    using namespace domain;
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.components = {std::make_shared<const DipoleComponent>(
        new_dipole_component(parse_object_id("00000000-0000-4000-8000-0000000000d1").value(), "Dipole",
                             new_vector3(0, 0, 10).value(), new_length(10.5).value(), new_length(0.002).value(),
                             new_builtin_copper().id, DipoleGeometryMode::Straight, new_angle(2.0).value(),
                             Rotation::identity(), new_manual_segmentation(21).value())
            .value())};
    return d;
}

TEST(ViewportToolsScreenshot, ToolsMeasurementSceneTableAndViewMenu) {
    const char* folder_text = std::getenv("ORVEX_VIEWPORT_TOOLS_SHOT_DIR");
    if (folder_text == nullptr || *folder_text == '\0') GTEST_SKIP() << "ORVEX_VIEWPORT_TOOLS_SHOT_DIR is not set";
    const std::string folder = folder_text;
    const platform::TempDir temp = platform::create_temp_dir({}, "orvex-tools-shot-").value();
    EditorApp app = testing::make_test_editor_app(temp.path(), {});
    ASSERT_TRUE(domain::replace_live_document(app.session.live_document, dipole_document(), true));
    set_ui_mode(app, UiMode::Engineer);
    app.exit_confirmed = true;
    app.viewport.tool = ViewportTool::Measure;
    app.viewport.exact_scene_visible = true;
    app.applied_suite_settings.length_unit = suite::SettingsLengthUnit::Centimeter;
    app.viewport.measurement =
        app::measure_points(domain::new_point3(-5.25, 0, 10).value(), domain::new_point3(0, 0, 0).value()).value();
    ui::ItemRecorder recorder;
    ui::set_item_recorder(&recorder);
    int frame = 0;
    int shots = 0;
    const auto shell = run_window_shell(testing::screenshot_window(), [&](FrameContext& context) {
        GLFWwindow* window = glfwGetCurrentContext();
        recorder.clear();
        update_editor_frame(app, context);
        context.request_repaint(std::chrono::milliseconds(16));
        ++frame;
        if (frame == 2) {
            ImGui_ImplGlfw_CursorEnterCallback(window, GLFW_TRUE);
            glfwSetCursorPos(window, 5.0, 790.0);
        }
        if (frame == 30) shots += testing::take_screenshot(folder + "/tools-measurement-table.png");
        if (frame == 31) {
            for (const ui::RecordedItem& item : recorder.items())
                if (item.label == "View")
                    glfwSetCursorPos(window, (item.min.x + item.max.x) * 0.5, (item.min.y + item.max.y) * 0.5);
        }
        if (frame == 34) ImGui_ImplGlfw_MouseButtonCallback(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        if (frame == 36) ImGui_ImplGlfw_MouseButtonCallback(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
        if (frame == 50) {
            shots += testing::take_screenshot(folder + "/view-menu.png");
            context.send_close();
        }
    });
    ui::set_item_recorder(nullptr);
    ASSERT_TRUE(shell.has_value()) << shell.error();
    EXPECT_EQ(shots, 2);
}

}  // namespace
}  // namespace orvex::editor
