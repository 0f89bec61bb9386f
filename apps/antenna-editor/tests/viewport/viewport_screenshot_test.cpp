// Pictures of the 3-D workspace in the real window under a virtual display:
// a dipole over ground in the default view, the same from TOP after a click
// on the cube, a selected wire and a selected dipole with its handles. Runs only when ORVEX_VIEWPORT_SHOT_DIR
// names the folder for the PNG files (ImageMagick's import takes them).

#include "orvex/app/viewport/orientation_cube.hpp"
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

using domain::ObjectId;

const ObjectId DIPOLE = domain::parse_object_id("00000000-0000-4000-8000-0000000000d1").value();
const ObjectId FEED = domain::parse_object_id("00000000-0000-4000-8000-0000000000f1").value();
const ObjectId WIRE = domain::parse_object_id("00000000-0000-4000-8000-0000000000e1").value();

domain::AntennaDocument dipole_over_ground(bool with_wire) {
    using namespace domain;
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.components = {std::make_shared<const DipoleComponent>(
        new_dipole_component(DIPOLE, "Dipole", new_vector3(0, 0, 10).value(), new_length(10.5).value(),
                             new_length(0.002).value(), new_builtin_copper().id, DipoleGeometryMode::Straight,
                             new_angle(2.0).value(), Rotation::identity(), new_manual_segmentation(21).value())
            .value())};
    if (with_wire)
        d.components.push_back(std::make_shared<const StraightWireComponent>(
            new_local_straight_wire_component(WIRE, "Wire", true, true, Transform::identity(),
                                              new_builtin_copper().id, new_manual_segmentation(5).value(),
                                              new_point3(-4, 3, 2).value(), new_point3(4, 3, 6).value(),
                                              new_length(0.002).value())
                .value()));
    d.feed_points = {new_feed_point(FEED, "Feed", true, new_named_attachment_reference(DIPOLE, "Center").value(),
                                    new_voltage(1).value(), new_angle(0).value())
                         .value()};
    return d;
}

TEST(ViewportScreenshot, DefaultViewTopViewAndASelectedWire) {
    const char* folder_text = std::getenv("ORVEX_VIEWPORT_SHOT_DIR");
    if (folder_text == nullptr || *folder_text == '\0') GTEST_SKIP() << "ORVEX_VIEWPORT_SHOT_DIR is not set";
    const std::string folder = folder_text;
    const platform::TempDir temp = platform::create_temp_dir({}, "orvex-viewport-shot-").value();
    EditorApp app = testing::make_test_editor_app(temp.path(), {});
    ASSERT_TRUE(domain::replace_live_document(app.session.live_document, dipole_over_ground(false), true));
    app.exit_confirmed = true;
    ui::ItemRecorder recorder;
    ui::set_item_recorder(&recorder);
    int frame = 0;
    int shots = 0;
    std::string top_status;
    const auto shell = run_window_shell(testing::screenshot_window(), [&](FrameContext& context) {
        GLFWwindow* window = glfwGetCurrentContext();
        recorder.clear();
        update_editor_frame(app, context);
        context.request_repaint(std::chrono::milliseconds(16));
        ++frame;
        if (frame == 2) {
            ImGui_ImplGlfw_CursorEnterCallback(window, GLFW_TRUE);
            glfwSetCursorPos(window, 5.0, 790.0);  // away from the workspace: no hover highlight
        }
        if (frame == 30) shots += testing::take_screenshot(folder + "/dipole-default.png");
        if (frame == 31) {
            // Click the cube's TOP face as a user would.
            for (const ui::RecordedItem& item : recorder.items()) {
                if (item.label != "workspace_canvas") continue;
                const auto cube = app::layout_orientation_cube(
                    app.viewport.camera, {{item.min.x, item.min.y}, {item.max.x, item.max.y}});
                if (!cube) continue;
                for (const app::CubeFace& face : cube->faces) {
                    if (face.face != 4) continue;
                    double x = 0.0;
                    double y = 0.0;
                    for (const app::ScreenPointF& c : face.corners) {
                        x += c.x * 0.25;
                        y += c.y * 0.25;
                    }
                    glfwSetCursorPos(window, x, y);
                }
            }
        }
        if (frame == 34) ImGui_ImplGlfw_MouseButtonCallback(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        if (frame == 36) {
            ImGui_ImplGlfw_MouseButtonCallback(window, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
            glfwSetCursorPos(window, 5.0, 790.0);
        }
        if (frame == 60) {
            top_status = app.status_line;
            shots += testing::take_screenshot(folder + "/dipole-top.png");
            (void)domain::replace_live_document(app.session.live_document, dipole_over_ground(true), true);
            app.selection = EditorSelection{EditorSelection::Component{WIRE}};
            app.viewport.camera = app::ViewportCamera{};
            app.viewport.fit_requested = true;
        }
        if (frame == 90) {
            shots += testing::take_screenshot(folder + "/wire-selected.png");
            app.selection = EditorSelection{EditorSelection::Component{DIPOLE}};
        }
        if (frame == 100) {
            shots += testing::take_screenshot(folder + "/dipole-selected.png");
            context.send_close();
        }
    });
    ui::set_item_recorder(nullptr);
    ASSERT_TRUE(shell.has_value()) << shell.error();
    EXPECT_EQ(shots, 4);
    EXPECT_EQ(top_status, "TOP view: scene framed.");
}

}  // namespace
}  // namespace orvex::editor
