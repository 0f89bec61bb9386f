#pragma once

#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/geometry.hpp"

#include <array>
#include <cstdint>
#include <optional>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The orbit camera of the 3-D workspace (and of the 3-D pattern view) and the
// pure geometry around it. World space is right-handed, metres, Z up; screen
// space is pixels from the viewport's top-left corner, y downwards.
// ---------------------------------------------------------------------------

// tan 22.5 degrees: half the fixed 45 degree vertical field of view.
inline constexpr double PERSPECTIVE_HALF_FOV_TAN = 0.41421356237309503;
inline constexpr double CAMERA_PITCH_LIMIT = 1.562069680534925;  // 89.5 degrees
inline constexpr double CAMERA_MIN_EXTENT = 1e-12;
inline constexpr double CAMERA_MAX_EXTENT = 1e15;

// Stored as one byte.
enum class CameraProjection : std::uint8_t { Perspective = 0, Orthographic = 1 };

struct ViewportCamera {
    domain::Point3 target;
    double yaw = 2.356194490192345;     // from +X towards +Y
    double pitch = -0.6154797086703874;  // negative looks down
    double distance = 20.0;              // eye to target, metres
    double orthographic_height = 20.0;   // visible height in orthographic projection, metres
    CameraProjection projection = CameraProjection::Perspective;
    friend bool operator==(const ViewportCamera&, const ViewportCamera&) = default;
};

struct CameraBasis {
    domain::Vector3 right;
    domain::Vector3 up;
    domain::Vector3 forward;  // from the eye towards the target
};

struct ProjectedPoint {
    double x = 0.0;
    double y = 0.0;
    double depth = 0.0;  // metres along forward from the eye
    friend bool operator==(const ProjectedPoint&, const ProjectedPoint&) = default;
};

struct ProjectedDirection {
    double dx = 0.0;          // pixels per metre along the direction
    double dy = 0.0;
    double depth_rate = 0.0;  // the direction's component along forward
};

// Along right, along screen-down, along forward.
struct CameraSpaceDirection {
    double right = 0.0;
    double down = 0.0;
    double forward = 0.0;
    friend bool operator==(const CameraSpaceDirection&, const CameraSpaceDirection&) = default;
};

struct SceneBounds {
    domain::Point3 min;
    domain::Point3 max;
    friend bool operator==(const SceneBounds&, const SceneBounds&) = default;
};

struct ViewportSize {
    double width = 0.0;
    double height = 0.0;
    friend bool operator==(const ViewportSize&, const ViewportSize&) = default;
};

[[nodiscard]] domain::Result<CameraBasis> camera_basis(double yaw, double pitch);
[[nodiscard]] domain::Result<domain::Point3> camera_eye_position(const ViewportCamera& camera);

// Nothing when the point lies at or behind the eye plane in perspective.
[[nodiscard]] domain::Result<std::optional<ProjectedPoint>> project_world_point(const ViewportCamera& camera,
                                                                               const domain::Point3& point,
                                                                               double width, double height);

[[nodiscard]] domain::Result<CameraSpaceDirection> camera_space_direction(const ViewportCamera& camera,
                                                                         const domain::Vector3& v);

// The screen-space derivative of project_world_point along a direction.
[[nodiscard]] domain::Result<std::optional<ProjectedDirection>> project_direction_at_point(
    const ViewportCamera& camera, const domain::Point3& point, const domain::Vector3& direction, double width,
    double height);

// Where the ray through a screen point meets a plane; the whole line counts,
// so the point may lie behind the eye.
[[nodiscard]] domain::Result<domain::Point3> intersect_camera_ray_with_plane(
    const ViewportCamera& camera, double x, double y, double width, double height, const domain::Point3& plane_point,
    const domain::Vector3& plane_normal);

// The same with the plane through the reference point facing the camera.
[[nodiscard]] domain::Result<domain::Point3> intersect_camera_ray_with_view_plane(const ViewportCamera& camera,
                                                                                double x, double y, double width,
                                                                                double height,
                                                                                const domain::Point3& plane_point);

// The motions change only the camera passed in, and nothing on failure.
domain::Status orbit_camera(ViewportCamera& camera, double dx, double dy);
domain::Status zoom_camera(ViewportCamera& camera, double delta);
domain::Status pan_camera(ViewportCamera& camera, double dx, double dy, double width, double height);

// Looks at the box's centre and sets both distance and orthographic height
// so that the box fills the view with a margin. The target is set even when
// a later step fails.
domain::Status fit_camera_to_bounds(ViewportCamera& camera, const SceneBounds& bounds, double width, double height);

// x varies fastest, then y, then z.
[[nodiscard]] std::array<domain::Point3, 8> bounds_corners(const SceneBounds& bounds);

[[nodiscard]] domain::Result<ViewportSize> validate_viewport_size(double width, double height);

}  // namespace orvex::app

namespace orvex::app::detail {

// For the viewport's own modules: the camera's basis and eye, worked out once
// for a run of projections that all use one camera (a whole scene per frame).
// Projecting with it gives the same numbers as project_world_point.
struct CameraFrame {
    CameraBasis basis;
    domain::Point3 eye;
};

[[nodiscard]] domain::Result<CameraFrame> camera_frame(const ViewportCamera& camera);

[[nodiscard]] domain::Result<std::optional<ProjectedPoint>> project_with_frame(const ViewportCamera& camera,
                                                                              const CameraFrame& frame,
                                                                              const domain::Point3& point,
                                                                              double width, double height);

}  // namespace orvex::app::detail
