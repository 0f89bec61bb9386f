#include "orvex/app/viewport/camera_views.hpp"

#include <algorithm>

namespace orvex::app {
namespace {

// The perspective view's height at the target per metre of distance.
constexpr double PERSPECTIVE_HEIGHT_PER_DISTANCE = 0.8284271247461901;

double clamp_extent(double value) noexcept {
    return std::clamp(value, CAMERA_MIN_EXTENT, CAMERA_MAX_EXTENT);
}

}  // namespace

void turn_camera_to(ViewportCamera& camera, ViewDirection direction) noexcept {
    for (const ViewDirectionEntry& entry : VIEW_DIRECTIONS) {
        if (entry.direction == direction) {
            camera.yaw = entry.yaw;
            camera.pitch = entry.pitch;
            return;
        }
    }
}

void switch_camera_projection(ViewportCamera& camera) noexcept {
    if (camera.projection == CameraProjection::Orthographic) {
        camera.distance = clamp_extent(camera.orthographic_height / PERSPECTIVE_HEIGHT_PER_DISTANCE);
        camera.projection = CameraProjection::Perspective;
    } else {
        camera.orthographic_height = clamp_extent((camera.distance + camera.distance) * PERSPECTIVE_HALF_FOV_TAN);
        camera.projection = CameraProjection::Orthographic;
    }
}

}  // namespace orvex::app
