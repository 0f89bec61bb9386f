/*
 * Tests projection of a viewport scene onto the screen and picking of the element under a pointer.
 * The line and marker helpers build already projected items, so most picking cases skip the camera
 * altogether. The cases cover draw order by depth, dropping of items behind the eye, the inclusive
 * pick tolerance, which candidate wins and the tie-breaks between candidates. They also cover
 * zero-length lines, validation of the tolerance and the projection of Dipole end handles.
 */
#include "orvex/app/viewport/viewport_picking.hpp"

#include "viewport_fixture.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace orvex::app {
namespace {

using namespace orvex::app::viewport_testing;
using domain::DomainErrorCode;

// Fixed identities; the tie-break case expects B to win over C when depth is equal too.
const ObjectId A = nth_id(0xa);
const ObjectId B = nth_id(0xb);
const ObjectId C = nth_id(0xc);
const ObjectId FEED = nth_id(0xf);
constexpr double PI_HALF = 1.5707963267948966;

// Places a line directly in screen space, so picking tests need no camera; kind defaults to a
// design wire.
ProjectedLine line(const ObjectId& owner, ScreenPoint start, ScreenPoint end, double depth,
                   ViewportLineKind kind = ViewportLineKind::DesignWire) {
    return ProjectedLine{start, end, owner, depth, kind, false};
}

ProjectedMarker marker(const ObjectId& id, ScreenPoint at, double depth,
                       ViewportMarkerKind kind = ViewportMarkerKind::FeedPoint) {
    return ProjectedMarker{at, id, depth, kind, false};
}

// Builds a design line with the label "Wire", no solver ordinal and conductor positions 0 to 1.
ViewportLine scene_line(const ObjectId& owner, const Point3& start, const Point3& end) {
    return ViewportLine{"Wire", std::nullopt, start, end, owner, 0.0, 1.0, ViewportLineKind::DesignWire};
}

// Looking along +X from 10 m in front of the origin, 200 x 100 pixels.
ViewportCamera side_camera(CameraProjection projection) {
    // The eye sits 10 m before the origin along -X, so a point's depth is its x plus 10: x = 0
    // gives 10, and x = 5 gives 15.
    return ViewportCamera{pt(0, 0, 0), 0.0, 0.0, 10.0, 20.0, projection};
}

TEST(ViewportPicking, ProjectionOrdersLinesFarToNearAndDropsLinesBehindTheEye) {
    ViewportScene scene;
    // Lines are expected far to near: B at depth 15 first, then A and C at depth 10, with A ahead
    // of C.
    scene.design_lines = {scene_line(A, pt(0, 0, 0), pt(0, 1, 0)),   // depth 10
                          scene_line(B, pt(5, 0, 0), pt(5, 1, 0)),   // depth 15, farthest
                          scene_line(C, pt(0, 0, 1), pt(0, 1, 1)),   // depth 10, after A
                          scene_line(A, pt(-20, 0, 0), pt(0, 0, 0))};  // one end behind the eye
    // The second marker, at x = -15, has depth -5, so perspective must drop it.
    scene.markers = {ViewportMarker{"Feed", pt(0, 0, 0), FEED, ViewportMarkerKind::FeedPoint},
                     ViewportMarker{"Behind", pt(-15, 0, 0), B, ViewportMarkerKind::LumpedLoad}};

    // A is passed as the selection, so its line comes back highlighted.
    const ProjectedScene perspective =
        project_viewport_scene(scene, side_camera(CameraProjection::Perspective), 200, 100, ViewportView::Design, A)
            .value();
    // The fourth line crosses behind the eye (its end at x = -20 has depth -10), so perspective
    // drops it whole.
    ASSERT_EQ(perspective.lines.size(), 3u);
    EXPECT_EQ(perspective.lines[0].owner, B);
    EXPECT_EQ(perspective.lines[1].owner, A);
    EXPECT_EQ(perspective.lines[2].owner, C);
    EXPECT_EQ(perspective.lines[0].depth, 15.0);
    EXPECT_TRUE(perspective.lines[1].highlighted);
    EXPECT_FALSE(perspective.lines[0].highlighted);
    // The origin, which is the camera target, lands on the centre pixel of the 200 x 100 view.
    EXPECT_EQ(perspective.lines[1].start, (ScreenPoint{100.0, 50.0}));
    ASSERT_EQ(perspective.markers.size(), 1u);
    // Only the feed marker survives, and it is not highlighted because the selection is A.
    EXPECT_EQ(perspective.markers[0].id, FEED);
    EXPECT_FALSE(perspective.markers[0].highlighted);

    // A parallel view keeps everything; the half-behind line is farthest by its nearer end.
    const ProjectedScene orthographic =
        project_viewport_scene(scene, side_camera(CameraProjection::Orthographic), 200, 100, ViewportView::Design,
                               std::nullopt)
            .value();
    ASSERT_EQ(orthographic.lines.size(), 4u);
    // Its depths are -10 and 10; the reported depth is the smaller one, which sorts it last.
    EXPECT_EQ(orthographic.lines[3].depth, -10.0);
    EXPECT_EQ(orthographic.markers.size(), 2u);

    // The scene has no solver lines, so the Solver view projects nothing even though design lines
    // exist.
    EXPECT_TRUE(project_viewport_scene(scene, side_camera(CameraProjection::Perspective), 200, 100,
                                       ViewportView::Solver, std::nullopt)
                    ->lines.empty());
}

TEST(ViewportPicking, ToleranceIsInclusive) {
    ProjectedScene projected;
    projected.lines = {line(A, {0, 0}, {100, 0}, 10)};
    // The pointer (50, 8) is exactly 8 px above a line on y = 0, so a tolerance of 8 still hits,
    // at distance 8 and depth 10.
    const auto hit = pick_viewport_element(projected, 50, 8.0, 8.0).value();
    EXPECT_EQ(hit, (PickHit{A, 8.0, 10.0, PickKind::DesignWire}));
    // The pointer is 0.000001 px past the tolerance, so nothing is hit.
    EXPECT_EQ(pick_viewport_element(projected, 50, 8.000001, 8.0)->kind, PickKind::Nothing);
    // The fixed tolerance of pick_at_pointer reaches exactly 8 px on either side of the line.
    EXPECT_EQ(pick_at_pointer(projected, 50, -8.0).id, A);
    EXPECT_EQ(pick_at_pointer(projected, 50, -8.000001), PickHit{});
    // Beyond the end the distance is to the end point.
    EXPECT_EQ(pick_at_pointer(projected, 106, 8).kind, PickKind::Nothing);
    // From (103, 4) to (100, 0) the distance is 5, which the tolerance of 5 just reaches.
    EXPECT_EQ(pick_viewport_element(projected, 103, 4, 5.0)->distance, 5.0);
    // A negative zero tolerance counts as non-negative, and a pointer on the line hits at distance
    // 0.
    EXPECT_EQ(pick_viewport_element(projected, 50, 0, -0.0)->id, A);
}

TEST(ViewportPicking, OrderOfCandidates) {
    struct Case {
        std::string what;
        ProjectedScene projected;
        ObjectId expected;
        PickKind kind;
    };
    // The ranking runs: markers, then design wires, then solver segments, then screen distance,
    // then depth, then identity. Each case isolates one of these steps.
    const Case cases[] = {
        {"a point object 6 px away beats a wire 1 px away",
         {{line(A, {0, 1}, {100, 1}, 1)}, {marker(FEED, {56, 0}, 50)}}, FEED, PickKind::FeedPoint},
        {"a design wire beats a nearer solver segment",
         {{line(B, {0, 0}, {100, 0}, 1, ViewportLineKind::SolverSegment), line(A, {0, 5}, {100, 5}, 9)}, {}}, A,
         PickKind::DesignWire},
        {"a nearer line on screen wins",
         {{line(A, {0, 3}, {100, 3}, 1), line(B, {0, 2}, {100, 2}, 9)}, {}}, B, PickKind::DesignWire},
        {"equal screen distance: the nearer in depth",
         {{line(A, {0, 2}, {100, 2}, 9), line(B, {0, 2}, {100, 2}, 4)}, {}}, B, PickKind::DesignWire},
        {"equal depth too: the smaller identity",
         {{line(C, {0, 2}, {100, 2}, 4), line(B, {0, 2}, {100, 2}, 4), line(C, {0, 2}, {100, 2}, 4)}, {}}, B,
         PickKind::DesignWire},
        {"markers of different kinds rank alike",
         {{}, {marker(FEED, {50, 3}, 1), marker(C, {50, 1}, 9, ViewportMarkerKind::ElectricalJunction)}}, C,
         PickKind::ElectricalJunction},
    };
    for (const Case& c : cases) {
        // Every case uses the pointer (50, 0) with the standard tolerance.
        const PickHit hit = pick_viewport_element(c.projected, 50, 0, PICK_TOLERANCE_PX).value();
        EXPECT_EQ(hit.id, c.expected) << c.what;
        EXPECT_EQ(hit.kind, c.kind) << c.what;
    }
}

TEST(ViewportPicking, EveryLineAndMarkerKindHasItsPickKind) {
    struct Case {
        ProjectedScene projected;
        PickKind kind;
    };
    const Case cases[] = {
        {{{line(A, {0, 0}, {100, 0}, 1, ViewportLineKind::DesignWire)}, {}}, PickKind::DesignWire},
        {{{line(A, {0, 0}, {100, 0}, 1, ViewportLineKind::SolverSegment)}, {}}, PickKind::SolverSegment},
        {{{}, {marker(A, {50, 0}, 1, ViewportMarkerKind::FeedPoint)}}, PickKind::FeedPoint},
        {{{}, {marker(A, {50, 0}, 1, ViewportMarkerKind::LumpedLoad)}}, PickKind::LumpedLoad},
        {{{}, {marker(A, {50, 0}, 1, ViewportMarkerKind::ElectricalJunction)}}, PickKind::ElectricalJunction},
    };
    // The kind is streamed as an integer so that a failure shows which case broke.
    for (const Case& c : cases)
        EXPECT_EQ(pick_at_pointer(c.projected, 50, 0).kind, c.kind) << static_cast<int>(c.kind);
}

TEST(ViewportPicking, ZeroLengthLineIsPickedAtItsStart) {
    ProjectedScene projected;
    projected.lines = {line(A, {10, 10}, {10, 10}, 1), line(B, {30, 30}, {30, 30}, 1)};
    // The line is a single point at (10, 10), so the distance from (13, 14) is 5; B at (30, 30) is
    // out of range.
    EXPECT_EQ(pick_at_pointer(projected, 13, 14), (PickHit{A, 5.0, 1.0, PickKind::DesignWire}));
}

TEST(ViewportPicking, ToleranceMustBeFiniteAndNonNegative) {
    const ProjectedScene projected;
    for (const double tolerance : {-1.0, std::numeric_limits<double>::quiet_NaN(),
                                   std::numeric_limits<double>::infinity()}) {
        const auto hit = pick_viewport_element(projected, 0, 0, tolerance);
        // Negative, NaN and infinite tolerances all fail, and each gives the same InvalidArgument
        // error.
        ASSERT_FALSE(hit) << tolerance;
        EXPECT_EQ(hit.error(), domain::make_error(DomainErrorCode::InvalidArgument,
                                                  "Pick tolerance must be finite and non-negative"));
    }
    // A zero tolerance is valid; an empty scene then gives the empty hit rather than an error.
    EXPECT_EQ(pick_viewport_element(projected, 0, 0, 0.0), PickHit{});
}

TEST(ViewportPicking, DipoleHandlesOnScreen) {
    const ObjectId dipole_id = nth_id(0xd);
    // The dipole sits at height 10, the same height as the camera target, so its ends project onto
    // the middle row.
    const auto document = document_of({dipole(dipole_id, 0.0, 10.0), straight_wire(A, pt(0, 0, 0), pt(1, 0, 0))});
    // Looking along +Y the arms lie across the view.
    const ViewportCamera camera{pt(0, 0, 10), PI_HALF, 0.0, 20.0, 20.0, CameraProjection::Orthographic};
    // Each handle is expected to match a direct projection of the handle's world position, in the
    // same order.
    const auto handles = project_dipole_handles(document, dipole_id, camera, 200, 200).value();
    ASSERT_EQ(handles.size(), 2u);
    const auto spots = dipole_handle_positions(document, dipole_id).value();
    for (std::size_t i = 0; i < 2; ++i) {
        // The outer value is the result and the inner one is the optional projected point, which
        // is present here because orthographic keeps everything.
        const ProjectedPoint p = project_world_point(camera, spots[i].position, 200, 200).value().value();
        EXPECT_EQ(handles[i], (ScreenHandle{p.x, p.y, spots[i].handle}));
        EXPECT_NEAR(handles[i].y, 100.0, 1e-9);
    }
    EXPECT_EQ(handles[0].handle, DipoleHandle::LeftEnd);
    EXPECT_EQ(handles[1].handle, DipoleHandle::RightEnd);
    EXPECT_NE(handles[0].x, handles[1].x);
    // Behind the eye in perspective: left out.
    const ViewportCamera inside{pt(0, 0, 10), 0.0, 0.0, 1.0, 20.0, CameraProjection::Perspective};
    // With the eye only 1 m from the dipole centre, one arm end lies behind it and is left out.
    EXPECT_EQ(project_dipole_handles(document, dipole_id, inside, 200, 200)->size(), 1u);
    // A is a straight wire, not a dipole, so asking for its handles fails.
    EXPECT_FALSE(project_dipole_handles(document, A, camera, 200, 200));
}

}  // namespace
}  // namespace orvex::app
