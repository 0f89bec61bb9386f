#include "orvex/app/viewport/feed_placement.hpp"

#include "viewport_fixture.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace orvex::app {
namespace {

using namespace orvex::app::viewport_testing;
using domain::DomainErrorCode;

constexpr double PI = 3.141592653589793;
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
const ObjectId A = nth_id(0xa);
const ObjectId B = nth_id(0xb);

// Looking along +Y: X to the right, Z up; 10 m over 100 pixels.
ViewportCamera front_camera(CameraProjection projection = CameraProjection::Orthographic) {
    return ViewportCamera{pt(0, 0, 0), PI / 2, 0.0, 10.0, 10.0, projection};
}

ViewportLine line(const ObjectId& owner, const Point3& start, const Point3& end, double from = 0.0, double to = 1.0,
                  std::string label = "wire") {
    return ViewportLine{std::move(label), std::nullopt, start, end, owner, from, to, ViewportLineKind::DesignWire};
}

// A 4 m conductor along X through the origin: screen x 30..70 at y 50.
std::vector<ViewportLine> one_wire() { return {line(A, pt(-2, 0, 0), pt(2, 0, 0))}; }

ScreenPoint screen_of(const ViewportCamera& camera, const Point3& p) {
    const auto projected = project_world_point(camera, p, 100, 100).value().value();
    return {projected.x, projected.y};
}

double position_of(const FeedPlacement& placement) {
    return std::get<domain::NormalizedConductorLocation>(placement.attachment.location).normalized_position;
}

domain::Result<std::optional<FeedPlacement>> place(const std::vector<ViewportLine>& lines, ScreenPoint pointer,
                                                   bool snap = false, double tolerance = 14.0, double step = 0.05,
                                                   const ViewportCamera& camera = front_camera()) {
    return snap_feed_point_placement(lines, camera, 100, 100, pointer.x, pointer.y, tolerance, snap, step);
}

TEST(FeedPlacement, LandsOnTheConductorAndSnapsToFivePercentSteps) {
    struct Case {
        double pointer_fraction;  // along the wire as drawn
        bool snap;
        double expected;
    };
    const Case cases[] = {
        {0.47, false, 0.47},
        {0.47, true, 0.45},
        {0.425, true, 0.45},  // a half step goes away from zero
        {0.0, true, 0.0},
        {0.99, true, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer_fraction);
        const auto result = place(one_wire(), {30.0 + 40.0 * c.pointer_fraction, 50.0}, c.snap);
        ASSERT_TRUE(result.has_value()) << result.error().detail;
        ASSERT_TRUE(result->has_value());
        const FeedPlacement& placement = **result;
        EXPECT_NEAR(position_of(placement), c.expected, 1e-12);
        EXPECT_EQ(placement.attachment.component_id, A);
        EXPECT_EQ(std::get<domain::NormalizedConductorLocation>(placement.attachment.location).sub_element_id,
                  "wire");
        EXPECT_NEAR(placement.point.x(), -2.0 + 4.0 * c.expected, 1e-9);
        EXPECT_NEAR(placement.screen_point.x, 30.0 + 40.0 * c.expected, 1e-9);
        EXPECT_NEAR(placement.screen_distance, 40.0 * std::abs(c.expected - c.pointer_fraction), 1e-9);
    }
}

TEST(FeedPlacement, ReachesFourteenPixelsAndNoFurther) {
    struct Case {
        double offset;
        double tolerance;
        bool places;
    };
    const Case cases[] = {
        {14.0, 14.0, true}, {14.001, 14.0, false}, {0.0, 0.0, true}, {0.5, 0.0, false}, {3.0, -0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const auto result = place(one_wire(), {50.0, 50.0 + c.offset}, false, c.tolerance);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->has_value(), c.places);
    }
}

TEST(FeedPlacement, RejectsBadToleranceAndStep) {
    struct Case {
        double tolerance;
        bool snap;
        double step;
        const char* error;  // null: no error
    };
    const char* tolerance_error = "Feed Point placement tolerance must be finite and non-negative";
    const char* step_error = "Feed Point placement step must be finite and in 0..=1";
    const Case cases[] = {
        {-1.0, false, 0.05, tolerance_error}, {NaN, false, 0.05, tolerance_error},
        {INF, false, 0.05, tolerance_error},  {14.0, true, 0.0, step_error},
        {14.0, true, -0.05, step_error},      {14.0, true, 1.5, step_error},
        {14.0, true, NaN, step_error},        {14.0, false, NaN, nullptr},
        {14.0, true, 1.0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error == nullptr ? "valid" : c.error);
        const auto result = place(one_wire(), {50.0, 50.0}, c.snap, c.tolerance, c.step);
        if (c.error == nullptr) {
            EXPECT_TRUE(result.has_value() && result->has_value());
        } else {
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error().code, DomainErrorCode::InvalidArgument);
            EXPECT_EQ(result.error().detail, c.error);
        }
    }
}

TEST(FeedPlacement, SnapsOntoTheLineOfTheConductorThatHoldsTheStep) {
    // One conductor drawn as two lines; the pointer sits at the first one's end.
    const std::vector<ViewportLine> lines{line(A, pt(-2, 0, 0), pt(-0.28, 0, 0), 0.0, 0.43),
                                          line(A, pt(-0.28, 0, 0), pt(2, 0, 0), 0.43, 1.0)};
    const auto result = place(lines, {47.1, 50.0}, true);
    ASSERT_TRUE(result.has_value() && result->has_value());
    EXPECT_NEAR(position_of(**result), 0.45, 1e-12);
    EXPECT_NEAR((*result)->point.x(), -0.2, 1e-9);

    // Without the second line the step lies on no line of the conductor.
    const auto missing = place({lines[0]}, {47.1, 50.0}, true);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().detail, "Snapped Feed Point position is unavailable on the selected conductor");
    EXPECT_FALSE(place_dragged_feed_point(ViewportScene{{lines[0]}, {}, {}, {}, 0}, front_camera(), 100, 100, true,
                                          47.1, 50.0));
}

TEST(FeedPlacement, InvalidLabelIsAnAttachmentError) {
    const auto result = place({line(A, pt(-2, 0, 0), pt(2, 0, 0), 0.0, 1.0, " \t")}, {50.0, 50.0});
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().code, DomainErrorCode::InvalidAttachment);
}

TEST(FeedPlacement, NearerOfTwoCoincidingLinesWins) {
    const std::vector<ViewportLine> lines{line(B, pt(-2, 1, 0), pt(2, 1, 0)), line(A, pt(-2, -1, 0), pt(2, -1, 0))};
    const auto result = place(lines, {50.0, 50.0});
    ASSERT_TRUE(result.has_value() && result->has_value());
    EXPECT_EQ((*result)->attachment.component_id, A);
}

TEST(FeedPlacement, PerspectiveIsCorrectedAlongARecedingLine) {
    // Eye at (0, -10, 0); the line runs from depth 5 to depth 15.
    const ViewportCamera camera = front_camera(CameraProjection::Perspective);
    const std::vector<ViewportLine> lines{line(A, pt(1, -5, 0), pt(1, 5, 0))};
    const ScreenPoint a = screen_of(camera, lines[0].start);
    const ScreenPoint b = screen_of(camera, lines[0].end);
    const auto result = place(lines, {(a.x + b.x) / 2, (a.y + b.y) / 2}, false, 14.0, 0.05, camera);
    ASSERT_TRUE(result.has_value() && result->has_value());
    EXPECT_NEAR(position_of(**result), 0.25, 1e-12);
    EXPECT_NEAR((*result)->point.y(), -2.5, 1e-9);
}

TEST(FeedPlacement, SnappedPointBehindTheEyeGivesNoPlacement) {
    // The conductor's second line lies behind the eye at y = -10.
    const ViewportCamera camera = front_camera(CameraProjection::Perspective);
    const std::vector<ViewportLine> lines{line(A, pt(-2, 0, 0), pt(-0.28, 0, 0), 0.0, 0.43),
                                          line(A, pt(-2, -20, 0), pt(2, -20, 0), 0.43, 1.0)};
    const ScreenPoint end = screen_of(camera, lines[0].end);
    const auto result = place(lines, end, true, 14.0, 0.05, camera);
    ASSERT_FALSE(result.has_value());
    EXPECT_EQ(result.error().detail, "Snapped Feed Point position is outside the viewport");
    const ViewportScene scene{lines, {}, {}, {}, 0};
    EXPECT_FALSE(place_dragged_feed_point(scene, camera, 100, 100, true, end.x, end.y));
    EXPECT_TRUE(place_dragged_feed_point(scene, camera, 100, 100, false, end.x, end.y));
}

TEST(FeedPlacement, DraggedFeedPointUsesTheDesignLinesOnly) {
    ViewportScene scene;
    scene.solver_lines = one_wire();
    EXPECT_FALSE(place_dragged_feed_point(scene, front_camera(), 100, 100, false, 50.0, 50.0));
    scene.design_lines = one_wire();
    const auto placement = place_dragged_feed_point(scene, front_camera(), 100, 100, false, 50.0, 50.0 + 14.0);
    ASSERT_TRUE(placement);
    EXPECT_NEAR(position_of(*placement), 0.5, 1e-12);
}

}  // namespace
}  // namespace orvex::app
