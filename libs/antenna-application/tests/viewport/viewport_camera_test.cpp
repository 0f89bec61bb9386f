/*
 * Tests for the viewport camera maths: basis vectors from yaw and pitch, world-to-screen
 * projection and its derivative, rays cast back into the scene, and the orbit, zoom, pan and fit
 * motions that edit a ViewportCamera in place. Most scalar results are gathered into one table and
 * compared exactly where the tolerance is zero, otherwise within it. Projection results are
 * nested: the outer value reports failure, while an empty inner optional means a perspective point
 * cannot be seen. A separate test checks that each failing motion returns its error and leaves the
 * camera equal to what it was before.
 */
#include "orvex/app/viewport/viewport_camera.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace orvex::app {
namespace {

using domain::DomainErrorCode;
using domain::Point3;
using domain::Vector3;

constexpr double PI = 3.141592653589793;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// These unwrap the domain constructors; every coordinate passed to them here is finite.
Point3 pt(double x, double y, double z) { return domain::new_point3(x, y, z).value(); }
Vector3 vec(double x, double y, double z) { return domain::new_vector3(x, y, z).value(); }

// Looking along +X from 10 m in front of the origin.
ViewportCamera side_camera(CameraProjection projection = CameraProjection::Perspective) {
    // Fields in order are target, yaw, pitch, distance, orthographic height and projection, so the
    // eye sits at (-10, 0, 0).
    return ViewportCamera{pt(0, 0, 0), 0.0, 0.0, 10.0, 20.0, projection};
}

ViewportCamera orbited(double yaw, double pitch, double dx, double dy) {
    ViewportCamera camera{pt(0, 0, 0), yaw, pitch, 10.0, 20.0, CameraProjection::Perspective};
    // EXPECT rather than ASSERT records a failure without leaving the helper, so a table entry can
    // still be built from the result.
    EXPECT_TRUE(orbit_camera(camera, dx, dy));
    return camera;
}

ViewportCamera zoomed(double distance, double height, CameraProjection projection, double delta) {
    ViewportCamera camera{pt(0, 0, 0), 0.0, 0.0, distance, height, projection};
    EXPECT_TRUE(zoom_camera(camera, delta));
    return camera;
}

ViewportCamera fitted(const Point3& min, const Point3& max, double width, double height) {
    ViewportCamera camera;
    EXPECT_TRUE(fit_camera_to_bounds(camera, SceneBounds{min, max}, width, height));
    return camera;
}

ProjectedPoint projected(const ViewportCamera& camera, const Point3& point, double width, double height) {
    const auto result = project_world_point(camera, point, width, height);
    EXPECT_TRUE(result && result->has_value());
    // A missing projection becomes NaN, which fails every later comparison instead of
    // dereferencing an empty optional.
    return result && *result ? **result : ProjectedPoint{NaN, NaN, NaN};
}

TEST(ViewportCamera, Numbers) {
    struct Number {
        std::string what;
        double actual;
        double expected;
        double tolerance;  // 0: exactly
    };
    // Yaw 0 with pitch 0 looks along +X, so right is -Y and up is +Z, and the table matches these
    // exactly.
    const CameraBasis side = camera_basis(0.0, 0.0).value();
    // Yaw π/2 with pitch -π/2 looks straight down; cos(π/2) is not exactly zero in doubles, hence
    // the 1e-15 tolerances on this basis.
    const CameraBasis top = camera_basis(PI / 2, -PI / 2).value();
    // The target projects to the viewport centre, (100, 50) in a 200 by 100 viewport, at a depth
    // equal to the 10 m distance.
    const ProjectedPoint origin = projected(side_camera(), pt(0, 0, 0), 200, 100);
    const ProjectedPoint centre = projected(ViewportCamera{}, pt(0, 0, 0), 640, 480);
    // Even a single point gets a non-zero frame: height 1.1, the same height a 1e-300 wide box
    // gets. A box from x = -2 to 4 centres on x = (-2 + 4) / 2 = 1, and a 2e300 wide box is capped
    // at a distance of 1e15.
    const ViewportCamera point_box = fitted(pt(0, 0, 0), pt(0, 0, 0), 200, 100);
    // A zoom delta of 1000 scales by exp(-0.0015 × 1000) = exp(-1.5); perspective shrinks only the
    // distance, orthographic only the height.
    const ViewportCamera zoom_in = zoomed(10.0, 20.0, CameraProjection::Perspective, 1000.0);
    // Zoom limits: the distance stays between 1e-12 and 1e15, and a factor that underflows to
    // zero, exp(-1500) for a delta of 1e6, is clamped to the floor instead of failing.
    const ViewportCamera zoom_ortho = zoomed(10.0, 20.0, CameraProjection::Orthographic, 1000.0);
    // Orbit works at 0.006 rad per pixel. Dragging right lowers yaw and the result wraps to a
    // non-negative angle, so dx 100 gives 2π - 0.6 = 5.683…, and 2π / 0.006 px comes back to 0.
    // Pitch falls by 0.006 rad per pixel for positive dy and stops at ±(π/2 - π/360) =
    // ±1.562069680534925, half a degree short of vertical.
    const Number numbers[] = {
        {"side right", side.right.x(), 0.0, 0}, {"side right y", side.right.y(), -1.0, 0},
        {"side right z", side.right.z(), 0.0, 0}, {"side up x", side.up.x(), 0.0, 0},
        {"side up y", side.up.y(), 0.0, 0}, {"side up z", side.up.z(), 1.0, 0},
        {"side forward x", side.forward.x(), 1.0, 0}, {"side forward y", side.forward.y(), 0.0, 0},
        {"side forward z", side.forward.z(), 0.0, 0},
        // Straight down takes right from the yaw alone.
        {"top right x", top.right.x(), 1.0, 1e-15}, {"top right y", top.right.y(), 0.0, 1e-15},
        {"top up y", top.up.y(), 1.0, 1e-15}, {"top forward z", top.forward.z(), -1.0, 1e-15},
        {"origin x", origin.x, 100.0, 0}, {"origin y", origin.y, 50.0, 0}, {"origin depth", origin.depth, 10.0, 0},
        {"default centre x", centre.x, 320.0, 1e-9}, {"default centre y", centre.y, 240.0, 1e-9},
        {"default depth", centre.depth, 20.0, 1e-12},
        {"orbit dx 100 yaw", orbited(0.0, 0.0, 100, 0).yaw, 5.683185307179587, 0},
        {"orbit dx -100 yaw", orbited(0.0, 0.0, -100, 0).yaw, 0.6, 1e-15},
        {"orbit full turn", orbited(0.0, 0.0, 6.283185307179586 / 0.006, 0).yaw, 0.0, 1e-12},
        {"orbit dy -1000 pitch", orbited(0.0, 0.0, 0, -1000).pitch, 1.562069680534925, 0},
        {"orbit dy 1000 pitch", orbited(0.0, 0.0, 0, 1000).pitch, -1.562069680534925, 0},
        {"orbit dy 10 pitch", orbited(0.0, 0.0, 0, 10).pitch, -0.06, 1e-15},
        {"zoom in distance", zoom_in.distance, 10.0 * std::exp(-1.5), 1e-14},
        {"zoom in keeps height", zoom_in.orthographic_height, 20.0, 0},
        {"ortho zoom height", zoom_ortho.orthographic_height, 20.0 * std::exp(-1.5), 1e-14},
        {"ortho zoom keeps distance", zoom_ortho.distance, 10.0, 0},
        {"zoom floor", zoomed(1e-12, 1, CameraProjection::Perspective, 1000).distance, 1e-12, 0},
        {"zoom ceiling", zoomed(1e15, 1, CameraProjection::Perspective, -1000).distance, 1e15, 0},
        {"zoom to zero factor", zoomed(1, 1, CameraProjection::Perspective, 1e6).distance, 1e-12, 0},
        {"fit point distance", point_box.distance, 1.3278174593052023, 0},
        {"fit point height", point_box.orthographic_height, 1.1, 0},
        {"fit point target z", point_box.target.z(), 0.0, 0},
        {"fit keeps yaw", point_box.yaw, ViewportCamera{}.yaw, 0},
        {"fit box target x", fitted(pt(-2, 0, 0), pt(4, 2, 2), 100, 100).target.x(), 1.0, 0},
        {"fit tiny cap", fitted(pt(0, 0, 0), pt(1e-300, 0, 0), 1, 1).orthographic_height, 1.1, 0},
        {"fit huge cap", fitted(pt(-1e300, 0, 0), pt(1e300, 0, 0), 1, 1).distance, 1e15, 0},
    };
    // A zero tolerance demands bit-for-bit equality; it is used where the arithmetic yields the
    // expected double exactly.
    for (const Number& n : numbers) {
        if (n.tolerance == 0)
            EXPECT_EQ(n.actual, n.expected) << n.what;
        else
            EXPECT_NEAR(n.actual, n.expected, n.tolerance) << n.what;
    }
}

TEST(ViewportCamera, RightOfCentreIsMinusYFromTheSide) {
    // From the side camera, right is -Y, so y = -1 lands right of centre at the same height. +Z
    // lands above, at a smaller y, because screen y grows downward.
    const ProjectedPoint p = projected(side_camera(), pt(0, -1, 0), 200, 100);
    EXPECT_GT(p.x, 100.0);
    EXPECT_EQ(p.y, 50.0);
    const ProjectedPoint above = projected(side_camera(), pt(0, 0, 1), 200, 100);
    EXPECT_LT(above.y, 50.0);
}

TEST(ViewportCamera, PerspectiveDropsPointsAtOrBehindTheEyeOrthographicKeepsThem) {
    // The eye is the target minus forward times distance: (0, 0, 0) - (1, 0, 0) × 10 = (-10, 0,
    // 0).
    const Point3 eye = camera_eye_position(side_camera()).value();
    EXPECT_EQ(eye, pt(-10, 0, 0));
    // Three points at zero or negative depth: the eye itself, another point in the eye's plane x =
    // -10, and one behind it.
    for (const Point3& p : {eye, pt(-10, 3, 4), pt(-11, 0, 0)}) {
        const auto perspective = project_world_point(side_camera(), p, 200, 100);
        ASSERT_TRUE(perspective);
        // Success with no point: a point the perspective camera cannot see is not an error.
        EXPECT_FALSE(perspective->has_value());
        const auto orthographic = project_world_point(side_camera(CameraProjection::Orthographic), p, 200, 100);
        ASSERT_TRUE(orthographic && orthographic->has_value());
        // Orthographic projection still places these points, reporting a depth at or below zero.
        EXPECT_LE((*orthographic)->depth, 0.0);
    }
}

TEST(ViewportCamera, DirectionAtPointIsTheDerivativeOfTheProjection) {
    const Point3 p = pt(1.5, -2.0, 0.75);
    const Vector3 direction = vec(0.3, -0.4, 0.8);
    for (const auto projection : {CameraProjection::Perspective, CameraProjection::Orthographic}) {
        ViewportCamera camera{pt(0.5, 0.2, 0.1), 0.7, -0.4, 12.0, 9.0, projection};
        const auto rate = project_direction_at_point(camera, p, direction, 640, 480);
        ASSERT_TRUE(rate && rate->has_value());
        // A forward difference with step 1e-6 estimates the derivative. The tolerances, 1e-3 for
        // pixels and 1e-6 for depth, absorb its truncation and rounding error.
        constexpr double h = 1e-6;
        const ProjectedPoint a = projected(camera, p, 640, 480);
        const ProjectedPoint b = projected(
            camera, pt(p.x() + h * direction.x(), p.y() + h * direction.y(), p.z() + h * direction.z()), 640, 480);
        EXPECT_NEAR((*rate)->dx, (b.x - a.x) / h, 1e-3);
        EXPECT_NEAR((*rate)->dy, (b.y - a.y) / h, 1e-3);
        EXPECT_NEAR((*rate)->depth_rate, (b.depth - a.depth) / h, 1e-6);
    }
    // A point 10 m behind the eye has no derivative either; the result is empty rather than an
    // error.
    const auto behind = project_direction_at_point(side_camera(), pt(-20, 0, 0), direction, 640, 480);
    ASSERT_TRUE(behind);
    EXPECT_FALSE(behind->has_value());
}

TEST(ViewportCamera, CameraSpaceDirectionGrowsDownTheScreen) {
    const CameraSpaceDirection up = camera_space_direction(side_camera(), vec(0, 0, 1)).value();
    // World up, seen from the side, points straight up the screen, so its down component is -1 and
    // the other two components are zero.
    EXPECT_EQ(up, (CameraSpaceDirection{0.0, -1.0, 0.0}));
    const CameraSpaceDirection ahead = camera_space_direction(side_camera(), vec(2, 0, 0)).value();
    // The input is not normalised: a length-2 vector straight ahead yields a forward component of
    // 2.
    EXPECT_EQ(ahead.forward, 2.0);
}

TEST(ViewportCamera, RaysMeetPlanesUnderThePointer) {
    // The centre ray from the side meets the plane x = 0 at the origin.
    EXPECT_EQ(intersect_camera_ray_with_plane(side_camera(), 100, 50, 200, 100, pt(0, 0, 0), vec(1, 0, 0)),
              pt(0, 0, 0));
    // A point projected and cast back lands where it was.
    for (const auto projection : {CameraProjection::Perspective, CameraProjection::Orthographic}) {
        // An off-axis camera, checked in both projections, keeps the round trip from resting on
        // axis-aligned coincidences.
        const ViewportCamera camera{pt(1, 2, 0), 0.9, -0.5, 15.0, 8.0, projection};
        const Point3 p = pt(2.0, 3.0, 0.0);
        const ProjectedPoint s = projected(camera, p, 640, 480);
        // The plane normal (0, 0, 2) is not unit length, yet the cast still lands on z = 0.
        const Point3 back = intersect_camera_ray_with_plane(camera, s.x, s.y, 640, 480, pt(0, 0, 0), vec(0, 0, 2)).value();
        EXPECT_NEAR(back.x(), 2.0, 1e-9);
        EXPECT_NEAR(back.y(), 3.0, 1e-9);
        EXPECT_NEAR(back.z(), 0.0, 1e-9);
        // This call casts onto a plane through p itself, so the pixel of p must lead back to p;
        // only x and y are compared.
        const Point3 drag = intersect_camera_ray_with_view_plane(camera, s.x, s.y, 640, 480, p).value();
        EXPECT_NEAR(drag.x(), 2.0, 1e-9);
        EXPECT_NEAR(drag.y(), 3.0, 1e-9);
    }
    // Parallel: the side camera's centre ray along +X never meets z = 0 ... it lies in it.
    const auto parallel = intersect_camera_ray_with_plane(side_camera(), 100, 50, 200, 100, pt(0, 0, 5), vec(0, 0, 1));
    // A ray parallel to the plane is an outer failure, unlike the empty result given for invisible
    // points.
    ASSERT_FALSE(parallel);
    EXPECT_EQ(parallel.error(), domain::make_error(DomainErrorCode::InvalidArgument,
                                                   "The current camera ray is parallel to the requested plane"));
}

TEST(ViewportCamera, PanMovesTheTargetWithThePointer) {
    ViewportCamera camera = side_camera(CameraProjection::Orthographic);
    ASSERT_TRUE(pan_camera(camera, 10, 0, 200, 100));
    // 20 m over 100 px: dragging 10 px right moves the target 2 m to the left (+Y).
    EXPECT_NEAR(camera.target.y(), 2.0, 1e-12);
    // Vertically, dy 5 px at 0.2 m per pixel raises the target 1 m.
    ASSERT_TRUE(pan_camera(camera, 0, 5, 200, 100));
    EXPECT_NEAR(camera.target.z(), 1.0, 1e-12);
}

TEST(ViewportCamera, FailuresLeaveTheCameraAlone) {
    struct Case {
        std::string what;
        // A plain function pointer suffices because none of the lambdas capture anything.
        domain::Status (*motion)(ViewportCamera&);
        DomainErrorCode code;
        std::string detail;
    };
    const Case cases[] = {
        {"orbit NaN", [](ViewportCamera& c) { return orbit_camera(c, NaN, 0); }, DomainErrorCode::InvalidArgument,
         "Orbit delta must be finite"},
        {"orbit inf", [](ViewportCamera& c) { return orbit_camera(c, 0, INF); }, DomainErrorCode::InvalidArgument,
         "Orbit delta must be finite"},
        {"zoom inf", [](ViewportCamera& c) { return zoom_camera(c, -INF); }, DomainErrorCode::InvalidArgument,
         "Zoom delta must be finite"},
        {"zoom overflow", [](ViewportCamera& c) { return zoom_camera(c, -1e6); }, DomainErrorCode::InvalidArgument,
         "Zoom factor overflowed"},
        {"pan NaN", [](ViewportCamera& c) { return pan_camera(c, NaN, 0, 200, 100); },
         DomainErrorCode::InvalidArgument, "Pan delta must be finite"},
        {"pan height 0", [](ViewportCamera& c) { return pan_camera(c, 1, 1, 200, 0); },
         DomainErrorCode::InvalidArgument, "Camera scale is invalid"},
        {"pan negative height", [](ViewportCamera& c) { return pan_camera(c, 1, 1, 200, -5); },
         DomainErrorCode::InvalidArgument, "Camera scale is invalid"},
        {"fit overflowing centre",
         [](ViewportCamera& c) {
             // The box spans 3.4e308, which is more than the largest double, so the fit fails with
             // a non-finite value.
             return fit_camera_to_bounds(c, SceneBounds{pt(-1.7e308, 0, 0), pt(1.7e308, 0, 0)}, 200, 100);
         },
         DomainErrorCode::NonFiniteValue, "Point coordinates must be finite"},
    };
    for (const Case& c : cases) {
        ViewportCamera camera = side_camera();
        const domain::Status status = c.motion(camera);
        ASSERT_FALSE(status) << c.what;
        EXPECT_EQ(status.error(), domain::make_error(c.code, c.detail)) << c.what;
        // ViewportCamera equality shows that a failed motion wrote no field.
        EXPECT_EQ(camera, side_camera()) << c.what;
    }
    // A NaN yaw already fails when the basis vectors are built.
    const auto basis = camera_basis(NaN, 0.0);
    ASSERT_FALSE(basis);
    EXPECT_EQ(basis.error(),
              domain::make_error(DomainErrorCode::NonFiniteValue, "Vector components must be finite"));
}

TEST(ViewportCamera, CornersAndViewportSize) {
    // Each bit of the corner index picks the maximum on one axis: bit 0 for x, bit 1 for y, bit 2
    // for z. So corner 5 = 0b101 takes max x and max z.
    const auto corners = bounds_corners(SceneBounds{pt(0, 1, 2), pt(3, 4, 5)});
    EXPECT_EQ(corners[0], pt(0, 1, 2));
    EXPECT_EQ(corners[1], pt(3, 1, 2));
    EXPECT_EQ(corners[2], pt(0, 4, 2));
    EXPECT_EQ(corners[5], pt(3, 1, 5));
    EXPECT_EQ(corners[7], pt(3, 4, 5));
    // One pixel each way is the smallest size accepted; 0.999 px, 0.5 px, NaN and infinity are all
    // rejected with the same detail.
    EXPECT_EQ(validate_viewport_size(1, 1), (ViewportSize{1, 1}));
    for (const auto& [w, h] : {std::pair{0.5, 300.0}, {300.0, 0.999}, {NaN, 10.0}, {10.0, INF}}) {
        const auto size = validate_viewport_size(w, h);
        ASSERT_FALSE(size) << w << " x " << h;
        EXPECT_EQ(size.error().detail, "Viewport dimensions must be finite and at least one pixel");
    }
}

}  // namespace
}  // namespace orvex::app
