/*
 * Tests for layout_orientation_cube, which turns a ViewportCamera and a workspace rectangle into
 * the cube's visible faces, their painting order, the tabs of neighbouring faces and the cube's
 * rectangle on screen. Each test builds a camera from a yaw and a pitch, lays the cube out in an
 * 800 by 600 workspace and checks which faces and tabs come back and where they sit. The face
 * constants also index ORIENTATION_CUBE_FACES, whose stored view angles must each show their own
 * face alone.
 */
#include "orvex/app/viewport/orientation_cube.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

namespace orvex::app {
namespace {

constexpr double PI = 3.141592653589793;
// Face ids as they appear in CubeFace::face and CubeTab::face, and as indices into
// ORIENTATION_CUBE_FACES; the last test checks index 5 against its English label.
constexpr std::uint8_t FRONT = 0, BACK = 1, LEFT = 2, RIGHT = 3, TOP = 4, BOTTOM = 5;

// Only yaw and pitch are set; target, distance and projection keep the ViewportCamera defaults.
ViewportCamera looking(double yaw, double pitch) {
    ViewportCamera camera;
    camera.yaw = yaw;
    camera.pitch = pitch;
    return camera;
}

const ScreenRectF WORKSPACE{{0, 0}, {800, 600}};

// Keeps the layout's order, which is the painting order, so callers sort when only the set of
// faces matters.
std::vector<std::uint8_t> faces_of(const CubeLayout& layout) {
    std::vector<std::uint8_t> faces;
    for (const CubeFace& face : layout.faces)
        faces.push_back(face.face);
    return faces;
}

TEST(OrientationCube, DefaultCameraShowsFrontRightAndTop) {
    const CubeLayout layout = layout_orientation_cube(ViewportCamera{}, WORKSPACE).value();
    std::vector<std::uint8_t> faces = faces_of(layout);
    std::sort(faces.begin(), faces.end());
    EXPECT_EQ(faces, (std::vector<std::uint8_t>{FRONT, RIGHT, TOP}));
    EXPECT_TRUE(layout.tabs.empty());
    // Depth must not grow from one face to the next: faces come far to near, so nearer faces paint
    // over farther ones.
    for (std::size_t i = 1; i < layout.faces.size(); ++i)
        EXPECT_GE(layout.faces[i - 1].depth, layout.faces[i].depth);
    // The axes are the camera-space directions of the world axes.
    EXPECT_EQ(layout.z_axis, camera_space_direction(ViewportCamera{}, domain::new_vector3(0, 0, 1).value()).value());
    // A negative down component puts world up towards the top of the screen for the default
    // camera.
    EXPECT_LT(layout.z_axis.down, 0.0);
}

TEST(OrientationCube, FacesFarToNear) {
    // Seen from above the front: steeply, TOP is painted last; at a shallow angle, FRONT.
    const CubeLayout steep = layout_orientation_cube(looking(PI / 2 + 0.3, -1.2), WORKSPACE).value();
    ASSERT_EQ(steep.faces.size(), 3u);
    // The last face is the nearest one, painted on top of the others.
    EXPECT_EQ(steep.faces.back().face, TOP);
    const CubeLayout shallow = layout_orientation_cube(looking(PI / 2 + 0.3, -0.2), WORKSPACE).value();
    ASSERT_EQ(shallow.faces.size(), 3u);
    EXPECT_EQ(shallow.faces.back().face, FRONT);
}

TEST(OrientationCube, TopViewShowsTopWithFourTabs) {
    const CubeLayout layout = layout_orientation_cube(looking(PI / 2, -PI / 2), WORKSPACE).value();
    EXPECT_EQ(faces_of(layout), std::vector<std::uint8_t>{TOP});
    std::vector<std::uint8_t> tabs;
    for (const CubeTab& tab : layout.tabs)
        tabs.push_back(tab.face);
    EXPECT_EQ(tabs, (std::vector<std::uint8_t>{FRONT, BACK, LEFT, RIGHT}));
    // FRONT lies towards the bottom of the screen, its tab below the face.
    const CubeFace& top = layout.faces.front();
    float lowest = top.corners[0].y;
    for (const ScreenPointF& p : top.corners)
        lowest = std::max(lowest, p.y);
    const CubeTab& front = layout.tabs[0];
    // Worked offsets: the FRONT tab's tip sits 13 px below the top face's lowest corner, its base
    // 3 px below it, and the base is 12 px wide.
    EXPECT_NEAR(front.tip.y - lowest, 13.0f, 1e-3f);
    EXPECT_NEAR(front.base_start.y - lowest, 3.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(front.base_start.x - front.base_end.x), 12.0f, 1e-3f);
}

TEST(OrientationCube, EdgeOnFacesAreSkipped) {
    // Along +X: LEFT straight on; FRONT, BACK, TOP and BOTTOM edge-on.
    const CubeLayout layout = layout_orientation_cube(looking(0.0, 0.0), WORKSPACE).value();
    // Faces seen exactly edge-on are dropped rather than drawn as lines, yet all four neighbours
    // of LEFT still get tabs.
    EXPECT_EQ(faces_of(layout), std::vector<std::uint8_t>{LEFT});
    EXPECT_EQ(layout.tabs.size(), 4u);
}

TEST(OrientationCube, SizeFollowsTheWorkspaceWithinLimits) {
    struct Case {
        ScreenRectF workspace;
        float size;
    };
    // The first case sits at the smallest size and the second at the largest, with the third in
    // between; the offset third workspace shows the 12 px margin is measured from its own right
    // and bottom edges.
    const Case cases[] = {
        {{{0, 0}, {100, 400}}, 32.0f},
        {{{0, 0}, {1000, 800}}, 52.0f},
        {{{10, 20}, {260, 220}}, 36.0f},
    };
    for (const Case& c : cases) {
        const CubeLayout layout = layout_orientation_cube(ViewportCamera{}, c.workspace).value();
        // The rectangle is twice the size wide, so size is a half-width.
        EXPECT_FLOAT_EQ(layout.rect.max.x - layout.rect.min.x, 2 * c.size);
        EXPECT_FLOAT_EQ(layout.rect.max.x, c.workspace.max.x - 12.0f);
        EXPECT_FLOAT_EQ(layout.rect.max.y, c.workspace.max.y - 12.0f);
    }
}

TEST(OrientationCube, FaceTableViewsLookStraightAtTheirFaces) {
    for (std::uint8_t index = 0; index < ORIENTATION_CUBE_FACES.size(); ++index) {
        const CubeFaceInfo& info = ORIENTATION_CUBE_FACES[index];
        const CubeLayout layout = layout_orientation_cube(looking(info.view_yaw, info.view_pitch), WORKSPACE).value();
        EXPECT_EQ(faces_of(layout), std::vector<std::uint8_t>{index}) << text(info.label, UiLanguage::English);
        // opposite must pair faces both ways: the opposite of a face's opposite is that face.
        EXPECT_EQ(ORIENTATION_CUBE_FACES[info.opposite].opposite, index) << text(info.label, UiLanguage::English);
    }
    EXPECT_EQ(text(ORIENTATION_CUBE_FACES[BOTTOM].label, UiLanguage::English), "BOTTOM");
}

}  // namespace
}  // namespace orvex::app
