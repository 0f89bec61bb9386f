/*
 * Tests how the viewport picks a snap target. find_snap_target chooses one candidate from the
 * scene's endpoint attachments, the origin, the axes, the grid and the ground plane. It ranks
 * candidates by kind priority before distance, and accept_snap_candidate keeps a candidate only if
 * it passes both a screen-distance and a world-distance test. The helpers build a top-down
 * orthographic camera and place the pointer pixel on the projection of the raw point in a 100 by
 * 100 viewport. The file also checks the errors for bad grid spacing, an invalid camera scale and
 * coordinate overflow, then measure_points and the length label text.
 */
#include "orvex/app/viewport/viewport_snapping.hpp"

#include "viewport_fixture.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace orvex::app {
namespace {

using namespace orvex::app::viewport_testing;
using domain::DomainErrorCode;

constexpr double PI = 3.141592653589793;
const ObjectId A = nth_id(0xa);
const ObjectId B = nth_id(0xb);

// Straight down on the ground plane, 10 m over 100 pixels: 0.1 m a pixel,
// so the world tolerance is 1.8 m.
ViewportCamera top_camera(double height_m = 10.0) {
    // The pitch of -PI/2 gives the straight-down view. height_m over the 100-pixel viewport sets
    // the metres per pixel, so top_camera(20.0) gives 0.2 m a pixel.
    return ViewportCamera{pt(0, 0, 0), PI / 2, -PI / 2, 10.0, height_m, CameraProjection::Orthographic};
}

ProjectedPoint screen_of(const ViewportCamera& camera, const Point3& p, double size = 100) {
    // Both layers of the projection result are unwrapped, so the helper assumes the point projects
    // and does not handle a failed or empty projection.
    return project_world_point(camera, p, size, size).value().value();
}

EndpointAttachment endpoint(const ObjectId& owner, const Point3& at, std::string name = "End") {
    // The owner is stored beside the named reference, and that field is what an excluded id is
    // compared against, as the exclusion checks in PriorityBeatsDistance show.
    return EndpointAttachment{named(owner, std::move(name)), at, owner};
}

domain::Result<std::optional<SnapCandidate>> snap(const Point3& raw, const ViewportScene& scene,
                                                  const SnapSettings& settings, bool suppress = false,
                                                  const std::optional<ObjectId>& excluded = std::nullopt,
                                                  const ViewportCamera& camera = top_camera()) {
    // The pointer pixel sits exactly on the projection of raw, so screen distances are measured
    // from where the raw point appears.
    const ProjectedPoint pointer = screen_of(camera, raw);
    // The 100 by 100 viewport matches screen_of's default size; otherwise the pointer pixel would
    // not line up with raw.
    return find_snap_target(raw, pointer.x, pointer.y, camera, 100, 100, scene, settings, suppress, excluded);
}

SnapKind kind_of(const domain::Result<std::optional<SnapCandidate>>& result) {
    // gtest evaluates the streamed message only when the expectation fails, so error() is read
    // only for a failed result.
    EXPECT_TRUE(result) << result.error().display();
    // A failed result and an empty result both come back as None, so a case expecting None also
    // needs the EXPECT_TRUE above to pass.
    return result && *result ? (*result)->kind : SnapKind::None;
}

TEST(ViewportSnapping, PriorityBeatsDistance) {
    ViewportScene scene;
    // 0.35 m (3.5 px) away, where the grid point and the origin lie 0.7 px away.
    scene.endpoints = {endpoint(A, pt(0.3, 0.3, 0))};
    const Point3 raw = pt(0.05, 0.05, 0.0);
    struct Case {
        std::string what;
        SnapSettings settings;
        SnapKind expected;
    };
    // Each case switches off one more flag. In aggregate order SnapSettings is spacing, enabled,
    // attachments, origin, axes, grid, ground plane. The expected kind is the highest-priority
    // kind still on, even though the grid point and origin are nearer than the endpoint. Raw has x
    // equal to y, so the two axes tie.
    const Case cases[] = {
        {"everything", {}, SnapKind::Attachment},
        {"no attachments", {1.0, true, false}, SnapKind::Origin},
        {"axes next, X before an equal Y", {1.0, true, false, false}, SnapKind::XAxis},
        {"grid", {1.0, true, false, false, false}, SnapKind::Grid},
        {"ground plane last", {1.0, true, false, false, false, false}, SnapKind::GroundPlane},
        {"no candidate switch", {1.0, true, false, false, false, false, false}, SnapKind::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kind_of(snap(raw, scene, c.settings)), c.expected) << c.what;

    // Default settings have every kind on. The winning candidate carries the endpoint's own
    // position and its named attachment, not the raw point.
    const auto best = snap(raw, scene, SnapSettings{}).value().value();
    EXPECT_EQ(best.point, pt(0.3, 0.3, 0));
    EXPECT_EQ(best.attachment, named(A, "End"));
    // The dragged component never snaps to itself.
    EXPECT_EQ(kind_of(snap(raw, scene, SnapSettings{}, false, A)), SnapKind::Origin);
    EXPECT_EQ(kind_of(snap(raw, scene, SnapSettings{}, false, B)), SnapKind::Attachment);
}

TEST(ViewportSnapping, CoincidingAttachmentsGoToTheSmallerIdentity) {
    ViewportScene scene;
    // B is listed first and both ends lie on the same point, so distance cannot decide. The result
    // shows that nth_id(0xa) wins the tie regardless of list order.
    scene.endpoints = {endpoint(B, pt(1, 1, 0), "Start"), endpoint(A, pt(1, 1, 0), "Start")};
    const auto best = snap(pt(1.1, 1.0, 0), scene, SnapSettings{}).value().value();
    EXPECT_EQ(best.attachment, named(A, "Start"));
}

TEST(ViewportSnapping, GridHalvesRoundAwayFromZero) {
    // Only grid snapping is on, at 0.25 m, so no other kind can win.
    const SnapSettings grid_only{0.25, true, false, false, false, true, false};
    struct Case {
        Point3 raw;
        Point3 expected;
    };
    // Each coordinate is divided by 0.25 and rounded half away from zero, and z goes to 0. For
    // example, 0.374/0.25 = 1.496 gives 0.25, -0.125/0.25 = -0.5 gives -0.25, 0.126/0.25 = 0.504
    // gives 0.25, and -0.375/0.25 = -1.5 gives -0.5.
    const Case cases[] = {
        {pt(0.374, -0.125, 2.0), pt(0.25, -0.25, 0)},
        {pt(0.125, 0.126, 0.0), pt(0.25, 0.25, 0)},
        {pt(-0.375, 0.374, 0.5), pt(-0.5, 0.25, 0)},
    };
    // 20 m over 100 px: a world tolerance of 3.6 m reaches 2 m below the raw point.
    const ViewportCamera camera = top_camera(20.0);
    for (const Case& c : cases) {
        // The pointer is placed on the expected grid point rather than on raw, so the screen
        // distance is zero. Only the world distance, about 2.01 m for the first case, is then
        // tested against 3.6 m.
        const ProjectedPoint pointer = screen_of(camera, c.expected);
        const auto best =
            find_snap_target(c.raw, pointer.x, pointer.y, camera, 100, 100, ViewportScene{}, grid_only, false, {});
        ASSERT_TRUE(best && best->has_value()) << c.raw.x();
        EXPECT_EQ((*best)->kind, SnapKind::Grid);
        EXPECT_EQ((*best)->point, c.expected);
    }
}

TEST(ViewportSnapping, NothingWhenOffEvenWithABadSpacing) {
    constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
    for (const double spacing : {0.0, -1.0, NaN, std::numeric_limits<double>::infinity()}) {
        SnapSettings settings;
        settings.grid_spacing = spacing;
        // Suppression returns an empty success even with an invalid spacing, so it is checked
        // before the spacing is validated.
        const auto suppressed = snap(pt(0, 0, 0), ViewportScene{}, settings, true);
        ASSERT_TRUE(suppressed);
        EXPECT_FALSE(suppressed->has_value());
        settings.snapping_enabled = false;
        // A disabled snap also returns empty without validating the spacing.
        const auto disabled = snap(pt(0, 0, 0), ViewportScene{}, settings);
        ASSERT_TRUE(disabled);
        EXPECT_FALSE(disabled->has_value());
        settings.snapping_enabled = true;
        // Only with snapping enabled and not suppressed does a bad spacing surface as
        // InvalidArgument.
        EXPECT_EQ(snap(pt(0, 0, 0), ViewportScene{}, settings).error(),
                  domain::make_error(DomainErrorCode::InvalidArgument, "Grid snap spacing must be positive and finite"))
            << spacing;
    }
    // A viewport height of 0 leaves no metres-per-pixel scale, which is reported as an invalid
    // camera scale rather than as no snap.
    EXPECT_EQ(find_snap_target(pt(0, 0, 0), 0, 0, top_camera(), 100, 0, ViewportScene{}, SnapSettings{}, false, {})
                  .error(),
              domain::make_error(DomainErrorCode::InvalidArgument, "Camera scale is invalid"));
    SnapSettings huge;
    // Dividing 1e10 by 1e-300 gives 1e310, which is past the largest double, so grid rounding
    // reports overflow.
    huge.grid_spacing = 1e-300;
    EXPECT_EQ(snap(pt(1e10, 0, 0), ViewportScene{}, huge).error(),
              domain::make_error(DomainErrorCode::InvalidArgument, "Grid snap coordinate overflowed"));
}

TEST(ViewportSnapping, CandidatesMustPassBothDistanceTests) {
    // From the side, exactly: 128 m over 128 px, one metre a pixel.
    const ViewportCamera side{pt(0, 0, 0), 0.0, 0.0, 10.0, 128.0, CameraProjection::Orthographic};
    const Point3 raw = pt(0, 0, 0);
    struct Case {
        std::string what;
        Point3 point;
        double world_tolerance;
        bool accepted;
    };
    // The first two cases put the screen limit at exactly 12 px, inclusive. On this side view a
    // point on the x axis projects onto the pointer pixel, so only its 50 m world distance
    // matters, and a world tolerance equal to that distance is accepted.
    const Case cases[] = {
        {"12 px away on screen", pt(0, -12, 0), 100, true},
        {"just over 12 px", pt(0, -12.000001, 0), 100, false},
        {"on the pointer but deep behind it", pt(50, 0, 0), 49.9, false},
        {"on the pointer at the world tolerance", pt(50, 0, 0), 50, true},
    };
    for (const Case& c : cases) {
        std::vector<SnapCandidate> candidates;
        // The call succeeds whether or not the candidate is kept; a rejection shows only as no
        // entry pushed.
        ASSERT_TRUE(accept_snap_candidate(candidates, SnapKind::Origin, c.point, std::nullopt, raw, 64, 64, side, 128,
                                          128, c.world_tolerance))
            << c.what;
        EXPECT_EQ(candidates.size(), c.accepted ? 1u : 0u) << c.what;
    }
    // Behind the eye in perspective: dropped, not an error.
    std::vector<SnapCandidate> candidates;
    const ViewportCamera perspective{pt(0, 0, 0), 0.0, 0.0, 10.0, 128.0, CameraProjection::Perspective};
    // The huge tolerance rules out the distance tests, so only the point lying behind the eye can
    // drop this candidate.
    ASSERT_TRUE(accept_snap_candidate(candidates, SnapKind::Origin, pt(-20, 0, 0), std::nullopt, raw, 64, 64,
                                      perspective, 128, 128, 1e9));
    EXPECT_TRUE(candidates.empty());
    // On the side view (0, -3, 4) is 5 m from raw, by 3, 4 and 5, and also 5 px from the pointer
    // at 1 m a pixel.
    ASSERT_TRUE(accept_snap_candidate(candidates, SnapKind::Grid, pt(0, -3, 4), std::nullopt, raw, 64, 64, side, 128,
                                      128, 10));
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].world_distance, 5.0);
    EXPECT_EQ(candidates[0].screen_distance, 5.0);
}

TEST(ViewportSnapping, MeasurementAndLengthLabel) {
    // The difference is (3, 4, 12), and the square root of 9 + 16 + 144 is 13.
    EXPECT_EQ(measure_points(pt(1, 2, 3), pt(4, 6, 15)),
              (Measurement{pt(1, 2, 3), pt(4, 6, 15), 13.0, domain::new_vector3(3, 4, 12).value()}));
    EXPECT_EQ(measure_points(pt(1, 2, 3), pt(1, 2, 3)),
              (Measurement{pt(1, 2, 3), pt(1, 2, 3), 0.0, domain::new_vector3(0, 0, 0).value()}));
    // Each component is finite, but the length of about 2.4e308 exceeds the largest double.
    EXPECT_EQ(measure_points(pt(0, 0, 0), pt(1.7e308, 1.7e308, 0)).error(),
              domain::make_error(DomainErrorCode::NumericOverflow, "Vector length overflowed"));
    // The separator argument replaces the decimal point, and 1.234 is cut to two decimals.
    EXPECT_EQ(length_label_or_unavailable(1.234, ','), "1,23");
    // -0.001 keeps its sign and digits instead of becoming -0.00, while negative zero prints as
    // 0.00.
    EXPECT_EQ(length_label_or_unavailable(-0.001, '.'), "-0.001");
    EXPECT_EQ(length_label_or_unavailable(-0.0, '.'), "0.00");
    EXPECT_EQ(length_label_or_unavailable(std::numeric_limits<double>::infinity(), '.'), "Unavailable");
    EXPECT_EQ(length_label_or_unavailable(std::numeric_limits<double>::quiet_NaN(), ','), "Unavailable");
}

}  // namespace
}  // namespace orvex::app
