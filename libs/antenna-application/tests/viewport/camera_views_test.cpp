#include "orvex/app/viewport/camera_views.hpp"

#include <gtest/gtest.h>

namespace orvex::app {
namespace {

constexpr double PI = 3.141592653589793;

ViewportCamera orbited_camera() {
    ViewportCamera camera;
    camera.target = domain::new_point3(1, 2, 3).value();
    camera.distance = 7.0;
    camera.orthographic_height = 4.0;
    EXPECT_TRUE(orbit_camera(camera, 37.0, -11.0).has_value());
    return camera;
}

TEST(CameraViews, DirectionsWriteExactlyTheirAnglesAndNothingElse) {
    struct Case {
        ViewDirection direction;
        double yaw;
        double pitch;
    };
    const Case cases[] = {
        {ViewDirection::Top, PI / 2, -PI / 2},        {ViewDirection::Bottom, -PI / 2, PI / 2},
        {ViewDirection::Front, PI / 2, 0.0},          {ViewDirection::Rear, -PI / 2, 0.0},
        {ViewDirection::Left, 0.0, 0.0},              {ViewDirection::Right, PI, 0.0},
        {ViewDirection::Isometric, 3 * PI / 4, -0.6154797086703874},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.direction));
        const ViewportCamera before = orbited_camera();
        ViewportCamera camera = before;
        turn_camera_to(camera, c.direction);
        EXPECT_EQ(camera.yaw, c.yaw);
        EXPECT_EQ(camera.pitch, c.pitch);
        camera.yaw = before.yaw;
        camera.pitch = before.pitch;
        EXPECT_EQ(camera, before);
    }
}

TEST(CameraViews, ProjectionSwitchKeepsTheVisibleHeight) {
    ViewportCamera camera;
    camera.distance = 10.0;
    camera.orthographic_height = 3.0;
    switch_camera_projection(camera);
    EXPECT_EQ(camera.projection, CameraProjection::Orthographic);
    EXPECT_NEAR(camera.orthographic_height, 8.2842712474619, 1e-12);
    EXPECT_EQ(camera.distance, 10.0);
    switch_camera_projection(camera);
    EXPECT_EQ(camera.projection, CameraProjection::Perspective);
    EXPECT_NEAR(camera.distance, 10.0, 1e-12);
}

TEST(CameraViews, ProjectionSwitchClampsItsResult) {
    ViewportCamera camera;
    camera.distance = 1e300;
    switch_camera_projection(camera);
    EXPECT_EQ(camera.orthographic_height, CAMERA_MAX_EXTENT);
    camera.orthographic_height = 1e-300;
    switch_camera_projection(camera);
    EXPECT_EQ(camera.distance, CAMERA_MIN_EXTENT);
}

}  // namespace
}  // namespace orvex::app
