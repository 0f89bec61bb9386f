/*
 * Drives a Z-up orbit camera that circles a target point, and maps between world space and pixel
 * space for perspective or orthographic viewing. camera_basis turns yaw and pitch into right, up
 * and forward axes; detail::camera_frame adds the eye, which sits `distance` behind the target
 * along forward, and the projection, direction and ray-casting functions all start from that
 * frame. Pixel coordinates have their origin at the top-left with y growing downward.
 * orbit_camera, zoom_camera, pan_camera and fit_camera_to_bounds edit the camera in place. Each
 * vector step goes through the checked domain operations, and ORVEX_TRY passes their errors
 * straight up to the caller.
 */
#include "orvex/app/viewport/viewport_camera.hpp"


#include <algorithm>
#include <cmath>

namespace orvex::app {
namespace {

using domain::DomainErrorCode;
using domain::Point3;
using domain::Result;
using domain::Status;
using domain::Vector3;

// Yaw is wrapped into [0, TWO_PI) after each orbit.
constexpr double TWO_PI = 6.283185307179586;
// Minimum length passed to every normalize_vector call in this file.
constexpr double NORMALIZE_MINIMUM = 1e-15;
// Orbit sensitivity: a 100-pixel drag turns the camera by 0.6 rad.
constexpr double ORBIT_RADIANS_PER_PIXEL = 0.006;
// Zoom factor is exp(-ZOOM_RATE × delta), so delta 100 scales the zoomed extent by exp(-0.15),
// about 0.861.
constexpr double ZOOM_RATE = 0.0015;
// In perspective, a point whose depth along forward is at or below this counts as behind the eye
// and gets no projection.
constexpr double EYE_PLANE_DEPTH = 1e-12;

// Shared error for camera-space dot products that come out infinite or NaN.
std::unexpected<domain::DomainError> dot_overflow() {
    return domain::fail(DomainErrorCode::NumericOverflow, "Vector dot product overflowed");
}

// A plain sum of products; the caller tests that it is finite.
double dot(const Vector3& a, const Vector3& b) noexcept {
    return a.x() * b.x() + a.y() * b.y() + a.z() * b.z();
}

// Checked form of dot, used by fit_camera_to_bounds so that a bad corner aborts the fit.
Result<double> finite_dot(const Vector3& a, const Vector3& b) {
    const double d = dot(a, b);
    if (!std::isfinite(d))
        return dot_overflow();
    return d;
}

// Keeps distance and orthographic height inside [CAMERA_MIN_EXTENT, CAMERA_MAX_EXTENT] for zoom
// and fit.
double clamp_extent(double value) noexcept {
    // min/max rather than std::clamp, so that a NaN lands on the lower limit.
    return std::min(CAMERA_MAX_EXTENT, std::max(CAMERA_MIN_EXTENT, value));
}

// Metres per screen pixel at the target's depth.
double visible_height(const ViewportCamera& camera) noexcept {
    // Gives the visible height in world units. pan_camera divides it by the viewport height to get
    // world units per pixel. In perspective it is 2 × distance × PERSPECTIVE_HALF_FOV_TAN.
    return camera.projection == CameraProjection::Orthographic
               ? camera.orthographic_height
               : (camera.distance * 2.0) * PERSPECTIVE_HALF_FOV_TAN;
}

// target + a x s + b x t, through the checked vector operations.
Result<Point3> offset_point(const Point3& origin, const Vector3& a, double s, const Vector3& b, double t) {
    // Any of the four checked steps can fail, and the first error is returned.
    const Vector3 first = ORVEX_TRY(domain::scale_vector(a, s));
    const Vector3 second = ORVEX_TRY(domain::scale_vector(b, t));
    const Point3 moved = ORVEX_TRY(domain::translate_point(origin, first));
    return domain::translate_point(moved, second);
}

}  // namespace

namespace detail {

// The eye is target − forward × distance. For example, yaw 0 and pitch 0 give forward (1,0,0), so
// distance 5 around the origin puts the eye at (-5,0,0).
Result<CameraFrame> camera_frame(const ViewportCamera& camera) {
    const CameraBasis basis = ORVEX_TRY(camera_basis(camera.yaw, camera.pitch));
    const Vector3 back = ORVEX_TRY(domain::scale_vector(basis.forward, -camera.distance));
    const Point3 eye = ORVEX_TRY(domain::translate_point(camera.target, back));
    return CameraFrame{basis, eye};
}

// Takes a frame that is already built, so callers can project many points against one basis. A
// perspective point at or behind the eye plane gives an empty optional, not an error.
Result<std::optional<ProjectedPoint>> project_with_frame(const ViewportCamera& camera, const CameraFrame& frame,
                                                         const Point3& point, double width, double height) {
    const Vector3 rel = ORVEX_TRY(domain::vector_between_points(frame.eye, point));
    // xc and yc are the point's offsets along the camera's right and up axes, measured from the
    // eye.
    const double xc = dot(frame.basis.right, rel);
    const double yc = dot(frame.basis.up, rel);
    if (!std::isfinite(xc) || !std::isfinite(yc))
        return dot_overflow();
    const double depth = ORVEX_TRY(domain::dot_product(rel, frame.basis.forward));

    double half_height = 0.0;
    double half_width = 0.0;
    if (camera.projection == CameraProjection::Orthographic) {
        // No depth test: a parallel view shows what lies behind the eye too.
        half_height = 0.5 * camera.orthographic_height;
        // Half width is the aspect ratio times half the visible height, so pixels stay square.
        half_width = 0.5 * (width / height * camera.orthographic_height);
    } else {
        if (depth <= EYE_PLANE_DEPTH)
            return std::optional<ProjectedPoint>{};
        // The visible half-height grows linearly with depth, which gives the perspective shrink.
        half_height = depth * PERSPECTIVE_HALF_FOV_TAN;
        half_width = (width / height) * half_height;
    }
    // nx and ny are -1 at one view edge and +1 at the other.
    const double nx = xc / half_width;
    const double ny = yc / half_height;
    // A zero half extent or very large coordinates make these non-finite, and that is reported as
    // an error instead of returning the value.
    if (!std::isfinite(nx) || !std::isfinite(ny) || !std::isfinite(depth))
        return domain::fail(DomainErrorCode::InvalidArgument, "Point projection overflowed");
    // Maps nx -1..1 to 0..width and flips y, so ny +1 lands on row 0. With an 800×600 view, a
    // point with nx = ny = 0 lands at (400, 300).
    return std::optional<ProjectedPoint>{ProjectedPoint{0.5 * width * (1.0 + nx), 0.5 * height * (1.0 - ny), depth}};
}

}  // namespace detail

// Forward is (cos yaw·cos pitch, sin yaw·cos pitch, sin pitch). Right is forward × Z and up is
// right × forward. At yaw 0 and pitch 0 this gives forward (1,0,0), right (0,-1,0) and up (0,0,1).
Result<CameraBasis> camera_basis(double yaw, double pitch) {
    const double sy = std::sin(yaw);
    const double cy = std::cos(yaw);
    const double sp = std::sin(pitch);
    const double cp = std::cos(pitch);
    const Vector3 raw = ORVEX_TRY(domain::new_vector3(cy * cp, sy * cp, sp));
    const Vector3 forward = ORVEX_TRY(domain::normalize_vector(raw, NORMALIZE_MINIMUM));
    Vector3 right;
    // The fallback (sin yaw, -cos yaw, 0) matches forward × Z for level views: at yaw 0 both give
    // (0,-1,0).
    if (std::fabs(cp) <= 1e-12) {
        // Straight up or down: forward x Z vanishes, so take right from yaw alone.
        right = ORVEX_TRY(domain::new_vector3(sy, -cy, 0.0));
    } else {
        // A constant unit vector, so value() is taken directly.
        const Vector3 z_axis = domain::new_vector3(0.0, 0.0, 1.0).value();
        const Vector3 across = ORVEX_TRY(domain::cross_product(forward, z_axis));
        right = ORVEX_TRY(domain::normalize_vector(across, NORMALIZE_MINIMUM));
    }
    // Up is rebuilt from right and forward, so the three axes are mutually perpendicular.
    const Vector3 upward = ORVEX_TRY(domain::cross_product(right, forward));
    const Vector3 up = ORVEX_TRY(domain::normalize_vector(upward, NORMALIZE_MINIMUM));
    return CameraBasis{right, up, forward};
}

// Builds a full frame only to read its eye.
Result<Point3> camera_eye_position(const ViewportCamera& camera) {
    const detail::CameraFrame frame = ORVEX_TRY(detail::camera_frame(camera));
    return frame.eye;
}

// Builds a new frame on every call; batch callers can use detail::project_with_frame instead.
Result<std::optional<ProjectedPoint>> project_world_point(const ViewportCamera& camera, const Point3& point,
                                                          double width, double height) {
    const detail::CameraFrame frame = ORVEX_TRY(detail::camera_frame(camera));
    return detail::project_with_frame(camera, frame, point, width, height);
}

// Expresses a free vector in camera axes, with the second component flipped to screen-down. No eye
// offset is involved, so the result does not depend on where the vector is placed.
Result<CameraSpaceDirection> camera_space_direction(const ViewportCamera& camera, const Vector3& v) {
    const CameraBasis basis = ORVEX_TRY(camera_basis(camera.yaw, camera.pitch));
    const double right = dot(basis.right, v);
    const double down = -dot(basis.up, v);
    const double forward = dot(basis.forward, v);
    if (!std::isfinite(right) || !std::isfinite(down) || !std::isfinite(forward))
        return dot_overflow();
    return CameraSpaceDirection{right, down, forward};
}

// Gives the screen-space rate of change, in pixels per world unit, when the point moves along
// direction. In perspective this comes from the derivative of c/g and e/g. The third component is
// the direction's forward part j.
Result<std::optional<ProjectedDirection>> project_direction_at_point(const ViewportCamera& camera,
                                                                     const Point3& point, const Vector3& direction,
                                                                     double width, double height) {
    const detail::CameraFrame frame = ORVEX_TRY(detail::camera_frame(camera));
    const CameraBasis& basis = frame.basis;
    const Vector3 rel = ORVEX_TRY(domain::vector_between_points(frame.eye, point));
    // c, e and g are the point's right, up and forward coordinates from the eye. h, i and j are
    // the direction's components on the same axes.
    const double c = dot(basis.right, rel);
    const double e = dot(basis.up, rel);
    if (!std::isfinite(c) || !std::isfinite(e))
        return dot_overflow();
    const double g = ORVEX_TRY(domain::dot_product(rel, basis.forward));
    const double h = ORVEX_TRY(domain::dot_product(direction, basis.right));
    const double i = ORVEX_TRY(domain::dot_product(direction, basis.up));
    const double j = ORVEX_TRY(domain::dot_product(direction, basis.forward));

    double dx = 0.0;
    double dy = 0.0;
    if (camera.projection == CameraProjection::Orthographic) {
        // In orthographic view the pixel rate is constant: height / orthographic_height for both
        // axes, with y flipped.
        dx = h * height / camera.orthographic_height;
        dy = -i * height / camera.orthographic_height;
    } else {
        if (g <= EYE_PLANE_DEPTH)
            return std::optional<ProjectedDirection>{};
        // With l = g²·T, dx = (h·g − j·c)·(width/2)/(aspect·l) is d(c/g) scaled by the pixels per
        // unit of normalized x.
        const double l = g * g * PERSPECTIVE_HALF_FOV_TAN;
        dx = (h * g - j * c) * (0.5 * width) / ((width / height) * l);
        dy = (i * g - j * e) * (-0.5 * height) / l;
    }
    if (!std::isfinite(j) || !std::isfinite(dx) || !std::isfinite(dy))
        return domain::fail(DomainErrorCode::InvalidArgument, "Direction-at-point projection overflowed");
    return std::optional<ProjectedDirection>{ProjectedDirection{dx, dy, j}};
}

// Casts the ray through pixel (x, y) and returns where it meets the plane. The hit can lie behind
// the ray origin, because the sign of t is never checked. The plane normal is normalized first, so
// a near-zero normal fails here.
Result<Point3> intersect_camera_ray_with_plane(const ViewportCamera& camera, double x, double y, double width,
                                               double height, const Point3& plane_point, const Vector3& plane_normal) {
    const Vector3 n = ORVEX_TRY(domain::normalize_vector(plane_normal, NORMALIZE_MINIMUM));
    const detail::CameraFrame frame = ORVEX_TRY(detail::camera_frame(camera));
    const CameraBasis& basis = frame.basis;
    const double aspect = width / height;
    // NDC: x 0 maps to -1 and width maps to +1. Row 0 maps to +1 because screen y points down.
    const double nx = 2.0 * x / width - 1.0;
    const double ny = 1.0 - 2.0 * y / height;

    Point3 origin = frame.eye;
    Vector3 direction = basis.forward;
    // In orthographic view every ray is parallel to forward, and only its start slides across the
    // eye plane. In perspective every ray starts at the eye and tilts through the pixel.
    if (camera.projection == CameraProjection::Orthographic) {
        origin = ORVEX_TRY(offset_point(frame.eye, basis.right, aspect * (nx * camera.orthographic_height) * 0.5,
                                        basis.up, (ny * camera.orthographic_height) * 0.5));
    } else {
        const Vector3 across = ORVEX_TRY(domain::scale_vector(basis.right, aspect * (nx * PERSPECTIVE_HALF_FOV_TAN)));
        const Vector3 upward = ORVEX_TRY(domain::scale_vector(basis.up, ny * PERSPECTIVE_HALF_FOV_TAN));
        const Vector3 sum = ORVEX_TRY(domain::add_vectors(basis.forward, across));
        const Vector3 raw = ORVEX_TRY(domain::add_vectors(sum, upward));
        direction = ORVEX_TRY(domain::normalize_vector(raw, NORMALIZE_MINIMUM));
    }
    const double denom = ORVEX_TRY(domain::dot_product(direction, n));
    // Rays nearly parallel to the plane would give an unbounded t, so they are refused.
    if (std::fabs(denom) <= 1e-15)
        return domain::fail(DomainErrorCode::InvalidArgument,
                            "The current camera ray is parallel to the requested plane");
    const Vector3 to_plane = ORVEX_TRY(domain::vector_between_points(origin, plane_point));
    // t = ((plane_point − origin)·n) / (direction·n) is the signed distance along the unit
    // direction.
    const double t = ORVEX_TRY(domain::dot_product(to_plane, n)) / denom;
    const Vector3 step = ORVEX_TRY(domain::scale_vector(direction, t));
    return domain::translate_point(origin, step);
}

// The plane passes through plane_point with the camera's forward axis as its normal, so it always
// faces the viewer.
Result<Point3> intersect_camera_ray_with_view_plane(const ViewportCamera& camera, double x, double y, double width,
                                                    double height, const Point3& plane_point) {
    const CameraBasis basis = ORVEX_TRY(camera_basis(camera.yaw, camera.pitch));
    return intersect_camera_ray_with_plane(camera, x, y, width, height, plane_point, basis.forward);
}

Status orbit_camera(ViewportCamera& camera, double dx, double dy) {
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return domain::fail(DomainErrorCode::InvalidArgument, "Orbit delta must be finite");
    // Yaw falls as dx grows. For example, yaw 0.1 and dx 100 give -0.5, which wraps to about
    // 5.783.
    double yaw = std::fmod(camera.yaw - ORBIT_RADIANS_PER_PIXEL * dx, TWO_PI);
    if (yaw < 0.0)
        yaw += TWO_PI;
    // A remainder just below zero can round up to 2 pi itself.
    if (yaw >= TWO_PI)
        yaw = 0.0;
    camera.yaw = yaw;
    // Pitch is clamped, not wrapped, so the camera never passes over a pole.
    camera.pitch = std::clamp(camera.pitch - ORBIT_RADIANS_PER_PIXEL * dy, -CAMERA_PITCH_LIMIT, CAMERA_PITCH_LIMIT);
    return {};
}

// A positive delta shrinks the extent and zooms in. A very negative delta can overflow exp to
// infinity, which is refused. A very positive one gives a factor near 0, which clamp_extent lifts
// to the minimum.
Status zoom_camera(ViewportCamera& camera, double delta) {
    if (!std::isfinite(delta))
        return domain::fail(DomainErrorCode::InvalidArgument, "Zoom delta must be finite");
    const double factor = std::exp(-ZOOM_RATE * delta);
    if (std::isinf(factor))
        return domain::fail(DomainErrorCode::InvalidArgument, "Zoom factor overflowed");
    // Only the extent that matters for the current projection is changed; the other stays as it
    // was.
    double& field = camera.projection == CameraProjection::Orthographic ? camera.orthographic_height : camera.distance;
    field = clamp_extent(factor * field);
    return {};
}

// The target moves opposite the pointer along right and along up for a downward drag, so the scene
// follows the pointer. For example, orthographic height 10 in a 500-pixel view gives 0.02 units
// per pixel, and dx 50 moves the target 1 unit along -right.
Status pan_camera(ViewportCamera& camera, double dx, double dy, double width, double height) {
    (void)width;  // the scale follows the height alone
    if (!std::isfinite(dx) || !std::isfinite(dy))
        return domain::fail(DomainErrorCode::InvalidArgument, "Pan delta must be finite");
    const CameraBasis basis = ORVEX_TRY(camera_basis(camera.yaw, camera.pitch));
    const double scale = visible_height(camera) / height;
    // The negated comparison also rejects a NaN scale, and a zero or negative one.
    if (!(scale > 0.0) || !std::isfinite(scale))
        return domain::fail(DomainErrorCode::InvalidArgument, "Camera scale is invalid");
    const Vector3 across = ORVEX_TRY(domain::scale_vector(basis.right, -dx * scale));
    const Vector3 upward = ORVEX_TRY(domain::scale_vector(basis.up, dy * scale));
    const Vector3 offset = ORVEX_TRY(domain::add_vectors(across, upward));
    camera.target = ORVEX_TRY(domain::translate_point(camera.target, offset));
    return {};
}

// Centres the target on the box, then measures the largest corner offsets r, u and f along right,
// up and forward. The target is written before the later checked steps, so a failure there keeps
// the new target with the old extents.
Status fit_camera_to_bounds(ViewportCamera& camera, const SceneBounds& bounds, double width, double height) {
    const Point3& lo = bounds.min;
    const Point3& hi = bounds.max;
    const Point3 centre = ORVEX_TRY(domain::new_point3(lo.x() + (hi.x() - lo.x()) * 0.5,
                                                       lo.y() + (hi.y() - lo.y()) * 0.5,
                                                       lo.z() + (hi.z() - lo.z()) * 0.5));
    camera.target = centre;
    const CameraBasis basis = ORVEX_TRY(camera_basis(camera.yaw, camera.pitch));
    double r = 0.0;
    double u = 0.0;
    double f = 0.0;
    for (const Point3& corner : bounds_corners(bounds)) {
        const Vector3 rel = ORVEX_TRY(domain::vector_between_points(centre, corner));
        r = std::max(r, std::fabs(ORVEX_TRY(finite_dot(basis.right, rel))));
        u = std::max(u, std::fabs(ORVEX_TRY(finite_dot(basis.up, rel))));
        f = std::max(f, std::fabs(ORVEX_TRY(finite_dot(basis.forward, rel))));
    }
    const double aspect = width / height;
    // Half the extent with a 10 % margin, never below half a metre.
    const double extent = std::max(std::max(r / aspect, u), 0.5) * 1.1;
    // Adding f keeps the eye beyond the box's nearest depth before adding the distance needed to
    // show extent.
    camera.distance = clamp_extent(f + extent / PERSPECTIVE_HALF_FOV_TAN);
    camera.orthographic_height = clamp_extent(2.0 * extent);
    return {};
}

// Bit 0 of the index picks max x, bit 1 picks max y and bit 2 picks max z. Index 0 is the min
// corner, 7 is the max corner, and 5 is (max x, min y, max z).
std::array<Point3, 8> bounds_corners(const SceneBounds& bounds) {
    std::array<Point3, 8> corners;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const double x = (i & 1) != 0 ? bounds.max.x() : bounds.min.x();
        const double y = (i & 2) != 0 ? bounds.max.y() : bounds.min.y();
        const double z = (i & 4) != 0 ? bounds.max.z() : bounds.min.z();
        corners[i] = domain::new_point3(x, y, z).value();
    }
    return corners;
}

Result<ViewportSize> validate_viewport_size(double width, double height) {
    // The negated range tests and isfinite together also reject NaN, infinite and sub-pixel sizes.
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1.0 || height < 1.0)
        return domain::fail(DomainErrorCode::InvalidArgument,
                            "Viewport dimensions must be finite and at least one pixel");
    return ViewportSize{width, height};
}

}  // namespace orvex::app
