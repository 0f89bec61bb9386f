// The 3-D workspace driven through the real frame, as a user drives it: the
// pointer, its buttons and the wheel inside the workspace rectangle.

#include "frame_harness.hpp"

#include "orvex/app/viewport/orientation_cube.hpp"
#include "orvex/app/viewport/viewport_camera.hpp"
#include "orvex/app/viewport/viewport_picking.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/document/material.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace orvex::editor {
namespace {

using testing::FrameHarness;
using domain::ObjectId;

constexpr double PI = 3.141592653589793;

const ObjectId DIPOLE = domain::parse_object_id("00000000-0000-4000-8000-0000000000d1").value();

domain::AntennaDocument dipole_over_ground() {
    domain::AntennaDocument d = domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS);
    d.components = {std::make_shared<const domain::DipoleComponent>(
        domain::new_dipole_component(DIPOLE, "Dipole", domain::new_vector3(0, 0, 10).value(),
                                     domain::new_length(10).value(), domain::new_length(0.002).value(),
                                     domain::new_builtin_copper().id, domain::DipoleGeometryMode::Straight,
                                     domain::new_angle(2.0).value(), domain::Rotation::identity(),
                                     domain::new_manual_segmentation(11).value())
            .value())};
    return d;
}

struct Canvas {
    ImVec2 min;
    ImVec2 max;
    [[nodiscard]] double width() const { return max.x - min.x; }
    [[nodiscard]] double height() const { return max.y - min.y; }
    [[nodiscard]] ImVec2 centre() const { return ImVec2((min.x + max.x) * 0.5F, (min.y + max.y) * 0.5F); }
    [[nodiscard]] ImVec2 screen(double x, double y) const {
        return ImVec2(min.x + static_cast<float>(x), min.y + static_cast<float>(y));
    }
};

Canvas canvas_of(const FrameHarness& h) {
    const auto item = h.item("workspace_canvas");
    EXPECT_TRUE(item.has_value()) << "the workspace drew no rectangle";
    return item ? Canvas{item->min, item->max} : Canvas{};
}

ImVec2 project(const FrameHarness& h, const Canvas& canvas, double x, double y, double z) {
    auto& harness = const_cast<FrameHarness&>(h);
    const auto p = app::project_world_point(harness.app().viewport.camera, domain::new_point3(x, y, z).value(),
                                            canvas.width(), canvas.height())
                       .value()
                       .value();
    return canvas.screen(p.x, p.y);
}

app::CubeLayout cube_of(FrameHarness& h, const Canvas& canvas) {
    return app::layout_orientation_cube(h.app().viewport.camera, {{canvas.min.x, canvas.min.y},
                                                                  {canvas.max.x, canvas.max.y}})
        .value();
}

ImVec2 face_centre(const app::CubeLayout& cube, std::uint8_t face) {
    for (const app::CubeFace& f : cube.faces) {
        if (f.face != face) continue;
        float x = 0.0F;
        float y = 0.0F;
        for (const app::ScreenPointF& c : f.corners) {
            x += c.x * 0.25F;
            y += c.y * 0.25F;
        }
        return ImVec2(x, y);
    }
    ADD_FAILURE() << "face " << int(face) << " is not visible";
    return ImVec2(0, 0);
}

struct Workspace {
    FrameHarness h;
    Canvas canvas;
    explicit Workspace(bool engineer = false) {
        EXPECT_TRUE(domain::replace_live_document(h.app().session.live_document, dipole_over_ground(), false));
        if (engineer) set_ui_mode(h.app(), UiMode::Engineer);
        h.frames(2);
        canvas = canvas_of(h);
    }
};

TEST(ViewportFrame, FirstFrameFramesTheSceneAndDrawsTheHeading) {
    Workspace w;
    EXPECT_FALSE(w.h.app().viewport.fit_requested);
    EXPECT_NEAR(w.h.app().viewport.camera.target.z(), 10.0, 1e-9);
    EXPECT_TRUE(w.h.item("3D Antenna Workspace").has_value());
    EXPECT_GT(w.canvas.width(), 100.0);
    EXPECT_GT(w.canvas.height(), 100.0);
}

TEST(ViewportFrame, AnEmptyProjectFailsItsFitSilently) {
    FrameHarness h;
    h.frame();
    const std::string status = h.app().status_line;
    h.app().viewport.fit_requested = true;
    h.frames(2);
    EXPECT_FALSE(h.app().viewport.fit_requested);
    EXPECT_EQ(h.app().viewport.camera, app::ViewportCamera{});
    EXPECT_EQ(h.app().status_line, status);
    EXPECT_TRUE(h.item("workspace_canvas").has_value());
}

TEST(ViewportFrame, MiddleDragOrbitsSecondaryDragPansWheelZooms) {
    Workspace w;
    const app::ViewportCamera start = w.h.app().viewport.camera;
    const ImVec2 c = w.canvas.centre();
    w.h.drag(ImVec2(c.x - 100, c.y), ImVec2(c.x, c.y), 2);
    const app::ViewportCamera orbited = w.h.app().viewport.camera;
    EXPECT_NE(orbited.yaw, start.yaw);
    EXPECT_EQ(orbited.target, start.target);

    w.h.drag(ImVec2(c.x - 100, c.y), ImVec2(c.x, c.y - 40), 1);
    const app::ViewportCamera panned = w.h.app().viewport.camera;
    EXPECT_NE(panned.target, orbited.target);
    EXPECT_EQ(panned.yaw, orbited.yaw);

    w.h.scroll(c, 2.0F);
    const app::ViewportCamera zoomed = w.h.app().viewport.camera;
    EXPECT_NEAR(zoomed.distance, panned.distance * std::exp(-0.0015 * 100.0), 1e-9);
    EXPECT_EQ(w.h.app().session.live_document.undo_count(), 0u);
    EXPECT_EQ(w.h.app().status_line.find("Viewport"), std::string::npos);
}

TEST(ViewportFrame, NoCameraMoveOverTheCube) {
    Workspace w;
    const app::CubeLayout cube = cube_of(w.h, w.canvas);
    const ImVec2 inside((cube.rect.min.x + cube.rect.max.x) * 0.5F, (cube.rect.min.y + cube.rect.max.y) * 0.5F);
    const app::ViewportCamera start = w.h.app().viewport.camera;
    w.h.scroll(inside, 3.0F);
    // The pointer stays over the cube's square all the way.
    w.h.drag(ImVec2(cube.rect.min.x + 2, inside.y), ImVec2(cube.rect.max.x - 2, inside.y), 2);
    w.h.drag(ImVec2(cube.rect.min.x + 2, inside.y), ImVec2(cube.rect.max.x - 2, inside.y), 1);
    EXPECT_EQ(w.h.app().viewport.camera, start);

    set_ui_mode(w.h.app(), UiMode::Engineer);
    w.h.app().viewport.tool = ViewportTool::Measure;
    w.h.app().viewport.pending_point = app::SnappedPoint{};
    w.h.click(ImVec2(cube.rect.min.x + 1, cube.rect.min.y + 1), 1);  // in the square, off the faces
    EXPECT_EQ(w.h.app().viewport.tool, ViewportTool::Measure);
    EXPECT_TRUE(w.h.app().viewport.pending_point.has_value());
}

TEST(ViewportFrame, CubeFaceClickTurnsTheViewAndFramesTheScene) {
    Workspace w;
    const EditorSelection before = w.h.app().selection;
    w.h.click(face_centre(cube_of(w.h, w.canvas), 4));
    EXPECT_EQ(w.h.app().status_line, "TOP view: scene framed.");
    EXPECT_DOUBLE_EQ(w.h.app().viewport.camera.yaw, PI / 2);
    EXPECT_DOUBLE_EQ(w.h.app().viewport.camera.pitch, -PI / 2);
    EXPECT_EQ(w.h.app().selection, before);  // the click selected nothing
    // Only TOP is seen now; its FRONT tab leads to the FRONT view.
    const app::CubeLayout top = cube_of(w.h, w.canvas);
    ASSERT_EQ(top.tabs.size(), 4u);
    for (const app::CubeTab& tab : top.tabs) {
        if (tab.face != 0) continue;
        const ImVec2 inside((tab.base_start.x + tab.base_end.x + tab.tip.x) / 3.0F,
                            (tab.base_start.y + tab.base_end.y + tab.tip.y) / 3.0F);
        w.h.click(inside);
    }
    EXPECT_EQ(w.h.app().status_line, "FRONT view: scene framed.");
    EXPECT_DOUBLE_EQ(w.h.app().viewport.camera.pitch, 0.0);
}

TEST(ViewportFrame, DraggingADipoleEndIsOneUndoStepOfTwiceTheDistance) {
    Workspace w;
    // Looking along +Y the view plane through the end holds the Dipole's axis.
    w.h.app().viewport.camera.yaw = PI / 2;
    w.h.app().viewport.camera.pitch = -0.4;
    w.h.app().viewport.fit_requested = true;
    w.h.app().selection = EditorSelection{EditorSelection::Component{DIPOLE}};
    w.h.frames(2);
    const ImVec2 right_end = project(w.h, w.canvas, 5, 0, 10);
    const ImVec2 target = project(w.h, w.canvas, 3, 0, 10);
    ASSERT_GT(std::fabs(right_end.x - target.x), 30.0F);
    // ImGui puts the pointer on whole pixels: s is known to about a pixel.
    const double metres_per_pixel = 2.0 / std::fabs(right_end.x - target.x);
    w.h.drag(right_end, target);
    EXPECT_EQ(w.h.app().status_line, "Dipole resized symmetrically as one undoable edit.");
    EXPECT_EQ(w.h.app().session.live_document.undo_count(), 1u);
    const auto& dipole =
        dynamic_cast<const domain::DipoleComponent&>(*w.h.app().session.live_document.document().components[0]);
    EXPECT_NEAR(dipole.total_length().meters(), 2.0 * 3.0, 2.0 * 1.5 * metres_per_pixel);
    EXPECT_EQ(w.h.app().viewport.tool, ViewportTool::Select);
    EXPECT_FALSE(w.h.app().viewport.drag.has_value());
}

TEST(ViewportFrame, AHandleDragReleasedOutsideIsCanceled) {
    Workspace w;
    w.h.app().selection = EditorSelection{EditorSelection::Component{DIPOLE}};
    w.h.frame();
    w.h.drag(project(w.h, w.canvas, 5, 0, 10), ImVec2(w.canvas.centre().x, w.canvas.min.y - 60.0F));
    EXPECT_EQ(w.h.app().status_line, "Handle drag was canceled without changing the project.");
    EXPECT_EQ(w.h.app().session.live_document.undo_count(), 0u);
    EXPECT_EQ(w.h.app().viewport.tool, ViewportTool::Select);
    EXPECT_FALSE(w.h.app().viewport.drag.has_value());
}

TEST(ViewportFrame, AddWireWithTwoClicks) {
    Workspace w(true);
    w.h.click_item("Add Wire");  // the workspace's tool strip
    ASSERT_EQ(w.h.app().viewport.tool, ViewportTool::AddWire);
    const ImVec2 c = w.canvas.centre();
    w.h.click(ImVec2(c.x - 150, c.y + 120));
    EXPECT_EQ(w.h.app().status_line, "Add Wire start fixed; choose the end point.");
    EXPECT_TRUE(w.h.app().viewport.pending_point.has_value());
    w.h.click(ImVec2(c.x + 150, c.y + 120));
    EXPECT_EQ(w.h.app().status_line, "Straight Wire committed as one undoable edit.");
    EXPECT_EQ(w.h.app().session.live_document.undo_count(), 1u);
    const auto& components = w.h.app().session.live_document.document().components;
    ASSERT_EQ(components.size(), 2u);
    EXPECT_EQ(w.h.app().selection.object_id(), components[1]->id());
    EXPECT_EQ(w.h.app().viewport.tool, ViewportTool::Select);
    EXPECT_FALSE(w.h.app().viewport.pending_point.has_value());
}

TEST(ViewportFrame, BasicModeDropsTheToolsAndASecondaryClickCancels) {
    Workspace w;
    w.h.app().viewport.tool = ViewportTool::Measure;
    w.h.app().viewport.pending_point = app::SnappedPoint{};
    w.h.frame();
    EXPECT_EQ(w.h.app().viewport.tool, ViewportTool::Select);
    EXPECT_FALSE(w.h.app().viewport.pending_point.has_value());

    w.h.app().viewport.tool = ViewportTool::MoveComponent;  // stays in Basic mode
    w.h.frame();
    EXPECT_EQ(w.h.app().viewport.tool, ViewportTool::MoveComponent);
    w.h.click(w.canvas.centre(), 1);
    EXPECT_EQ(w.h.app().viewport.tool, ViewportTool::Select);
}

TEST(ViewportFrame, ClicksSelectTheWireUnderThePointerOrTheProject) {
    Workspace w;
    w.h.click(project(w.h, w.canvas, 2.5, 0, 10));
    EXPECT_EQ(w.h.app().selection.object_id(), DIPOLE);
    w.h.click(ImVec2(w.canvas.min.x + 20, w.canvas.min.y + 20));
    EXPECT_EQ(w.h.app().selection, EditorSelection{EditorSelection::Project{}});
}

TEST(ViewportFrame, AFeedPointDroppedOnEmptySpaceIsNotMoved) {
    FrameHarness h;
    domain::AntennaDocument document = dipole_over_ground();
    const ObjectId feed = domain::parse_object_id("00000000-0000-4000-8000-0000000000f1").value();
    document.feed_points = {domain::new_feed_point(feed, "Feed", true,
                                                   domain::new_named_attachment_reference(DIPOLE, "Center").value(),
                                                   domain::new_voltage(1).value(), domain::new_angle(0).value())
                                .value()};
    ASSERT_TRUE(domain::replace_live_document(h.app().session.live_document, std::move(document), false));
    h.frames(2);
    const Canvas canvas = canvas_of(h);
    const ImVec2 marker = project(h, canvas, 0, 0, 10);
    h.move_mouse(marker);
    h.frame();
    h.press_mouse();
    h.move_mouse(ImVec2(marker.x, marker.y + 20.0F));
    h.frame();
    EXPECT_EQ(h.app().viewport.drag, app::ViewportDrag{app::FeedPointDrag{feed}});
    EXPECT_EQ(h.app().selection.object_id(), feed);
    EXPECT_EQ(h.app().status_line,
              "Drag the Feed Point onto the required location on a visible conductor; hold Ctrl to snap in 5% steps.");
    h.move_mouse(ImVec2(canvas.min.x + 30.0F, canvas.max.y - 30.0F));
    h.frame();
    h.release_mouse();
    EXPECT_EQ(h.app().status_line, "Feed Point was not moved; release the marker on a visible conductor.");
    EXPECT_FALSE(h.app().viewport.drag.has_value());
    EXPECT_EQ(h.app().session.live_document.undo_count(), 0u);
    EXPECT_EQ(h.app().selection.object_id(), feed);  // the release's click selected nothing else
}

TEST(ViewportFrame, MeasureTakesTwoClicksAndStaysActive) {
    Workspace w(true);
    w.h.click_item("Measure");
    ASSERT_EQ(w.h.app().viewport.tool, ViewportTool::Measure);
    const std::string before = w.h.app().status_line;
    const ImVec2 c = w.canvas.centre();
    w.h.click(ImVec2(c.x - 150, c.y + 120));
    EXPECT_EQ(w.h.app().status_line, before);  // the first point says nothing
    EXPECT_TRUE(w.h.app().viewport.pending_point.has_value());
    w.h.click(ImVec2(c.x + 150, c.y + 120));
    EXPECT_EQ(w.h.app().status_line, "Measurement complete; results opened in a separate window.");
    ASSERT_TRUE(w.h.app().viewport.measurement.has_value());
    EXPECT_GT(w.h.app().viewport.measurement->distance, 0.0);
    EXPECT_EQ(w.h.app().viewport.tool, ViewportTool::Measure);
    EXPECT_EQ(w.h.app().session.live_document.undo_count(), 0u);
}

TEST(ViewportFrame, SolverViewWithoutAModelSaysSo) {
    Workspace w(true);
    w.h.app().viewport.solver_view = true;
    w.h.frame();
    EXPECT_TRUE(w.h.item("No solver model is published; Design View remains separate.").has_value());
    set_ui_mode(w.h.app(), UiMode::Basic);  // the toggle counts in Engineer mode only
    w.h.frame();
    EXPECT_FALSE(w.h.item("No solver model is published; Design View remains separate.").has_value());
}

// A large scene needs more vertices than one 16-bit draw list can index when
// the renderer cannot offset indices (as here, without one).
TEST(ViewportFrame, ALargeSceneStaysWithinSixteenBitDrawLists) {
    FrameHarness h;
    domain::AntennaDocument d = domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS);
    for (int i = 0; i < 900; ++i) {
        char text[40];
        std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012x", 0x1000 + i);
        const ObjectId id = domain::parse_object_id(text).value();
        std::snprintf(text, sizeof text, "00000000-0000-4000-8000-%012x", 0x9000 + i);
        d.components.push_back(std::make_shared<const domain::DipoleComponent>(
            domain::new_dipole_component(id, "Dipole", domain::new_vector3(i % 30, i / 30 * 2.0, 10).value(),
                                         domain::new_length(0.8).value(), domain::new_length(0.002).value(),
                                         domain::new_builtin_copper().id, domain::DipoleGeometryMode::Straight,
                                         domain::new_angle(2.0).value(), domain::Rotation::identity(),
                                         domain::new_manual_segmentation(5).value())
                .value()));
        d.feed_points.push_back(domain::new_feed_point(domain::parse_object_id(text).value(), "Feed", true,
                                                       domain::new_named_attachment_reference(id, "Center").value(),
                                                       domain::new_voltage(1).value(), domain::new_angle(0).value())
                                    .value());
    }
    ASSERT_TRUE(domain::replace_live_document(h.app().session.live_document, std::move(d), false));
    h.frames(2);
    const ImDrawData* data = ImGui::GetDrawData();
    ASSERT_NE(data, nullptr);
    EXPECT_GT(data->TotalVtxCount, 65'536);
    for (int i = 0; i < data->CmdListsCount; ++i) EXPECT_LE(data->CmdLists[i]->VtxBuffer.Size, 65'536);
}

}  // namespace
}  // namespace orvex::editor
