/*
 * Tests the screen-space stage of 3D pattern drawing. Three projected vertices become a kept or
 * dropped triangle with a fixed winding, a mean depth and a level, and triangles are ordered far
 * to near. It also covers the bound on fill vertex indices and the mapping from a level and
 * opacity to fill and edge colours. The rest projects axes, overlay wires and a whole mesh through
 * a ViewportCamera onto a canvas offset. Small helpers build visible vertex entries, straight-down
 * or straight-up cameras and a two-triangle square mesh; failures are checked as domain error
 * codes with exact detail strings.
 */
#include "orvex/app/pattern/pattern_surface.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <compare>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

namespace orvex::app {
namespace {

// Fed in as a coordinate or a level to reach the broken-input paths.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The third field true marks the vertex as visible, as opposed to the hidden entry below that
// passes false.
SurfaceVertexEntry at(float x, float y, double depth = 1.0) { return {{x, y}, depth, true}; }

// A base 10 wide with its apex 0.25 above is dropped while 0.27 above is kept, so the thinness cut
// lies between those two heights for this base.
TEST(SurfaceTriangle, HiddenThinAndBrokenTrianglesAreDropped) {
    const SurfaceVertexEntry hidden{{0.0F, 0.0F}, 0.0, false};
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::array<SurfaceVertexEntry, 3> vertices;
        bool kept;
    };
    const Case cases[] = {
        {"a vertex behind the camera", {at(0, 0), at(10, 0), hidden}, false},
        {"a vertex off to infinity", {at(0, 0), at(10, 0), at(inf, 5)}, false},
        {"edge-on: 0.25 points thick", {at(0, 0), at(10, 0), at(5, 0.25F)}, false},
        {"all in one point", {at(3, 3), at(3, 3), at(3, 3)}, false},
        {"just thicker than 0.25 points", {at(0, 0), at(10, 0), at(5, 0.27F)}, true},
        {"an ordinary triangle", {at(0, 0), at(10, 0), at(0, 10)}, true},
    };
    // The level triple is all zeros because only whether the triangle survives is checked here.
    for (const Case& c : cases)
        EXPECT_EQ(make_surface_triangle(c.vertices, {0.0, 0.0, 0.0}).has_value(), c.kept) << c.name;
}

TEST(SurfaceTriangle, PointsTurnOneWayWithMeanDepthAndLevel) {
    // The expected depth 3.0 is the mean (1 + 2 + 6) / 3, and the expected level 0.3 also equals
    // the mean of 0.3, 0.6 and 0.0.
    const auto forward = make_surface_triangle({at(0, 0, 1.0), at(10, 0, 2.0), at(0, 10, 6.0)}, {0.3, 0.6, 0.0});
    ASSERT_TRUE(forward);
    EXPECT_EQ(forward->points, (std::array<SurfacePoint, 3>{{{0, 0}, {10, 0}, {0, 10}}}));
    EXPECT_DOUBLE_EQ(forward->depth, 3.0);
    EXPECT_DOUBLE_EQ(forward->level, 0.3);
    // Given in the opposite turning order, the corners must come back in the same order as the
    // forward case.
    const auto backward = make_surface_triangle({at(0, 0), at(0, 10), at(10, 0)}, {0.0, 0.0, 0.0});
    ASSERT_TRUE(backward);
    EXPECT_EQ(backward->points, (std::array<SurfacePoint, 3>{{{0, 0}, {10, 0}, {0, 10}}}));
}

TEST(SurfaceTriangle, SortedFarthestFirstAndStableAmongEqualDepths) {
    std::vector<SurfaceTriangle> triangles;
    // The level field carries each triangle's original index, so the order can be read back after
    // sorting: 5 (index 1), 5 (3), 3 (2), 3 (5), 1 (0), -2 (4).
    const double depths[] = {1.0, 5.0, 3.0, 5.0, -2.0, 3.0};
    for (std::size_t i = 0; i < std::size(depths); ++i)
        triangles.push_back(SurfaceTriangle{{}, depths[i], static_cast<double>(i)});
    sort_far_to_near(triangles);
    std::vector<double> order;
    for (const SurfaceTriangle& t : triangles) order.push_back(t.level);
    EXPECT_EQ(order, (std::vector<double>{1, 3, 2, 5, 0, 4}));
}

TEST(SurfaceTriangle, ManyDepthsSortAsAStableSortOfTheTotalOrder) {
    // Depths spread over every digit of the keys, with repeats, signed
    // zeros and infinities, and a crowd a few units in the last place apart.
    std::vector<SurfaceTriangle> triangles;
    // A fixed seed makes the pseudo-random depths the same on every run.
    std::uint64_t state = 12345;
    const double specials[] = {0.0, -0.0, std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(), 1e-300, -1e300, 20.0};
    // Each seventh triangle takes a special value, each fifth of the rest sits just above 3, and
    // the others are spread wide.
    for (std::uint32_t i = 0; i < 5000; ++i) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Only the high bits of the state are used, since the low bits of a power-of-two-modulus
        // linear congruential step repeat with short periods.
        const double depth = i % 7 == 0   ? specials[(state >> 33) % std::size(specials)]
                             : i % 5 == 0 ? 3.0 + static_cast<double>((state >> 33) % 40) * 0x1p-51
                                          : static_cast<double>(state >> 40) / 1024.0 - 8000.0;
        // The last field records the insertion order, so two equal depths in a different order
        // make the vectors unequal and the stability check works.
        triangles.push_back(SurfaceTriangle{{}, depth, 0.0, i});
    }
    std::vector<SurfaceTriangle> expected = triangles;
    std::ranges::stable_sort(expected, [](const SurfaceTriangle& a, const SurfaceTriangle& b) {
        // std::strong_order is a total order on doubles: -0.0 sorts below +0.0 and the infinities
        // sit at the ends. Taking the greater first puts the farthest triangle first.
        return std::strong_order(a.depth, b.depth) > 0;
    });
    sort_far_to_near(triangles);
    EXPECT_EQ(triangles, expected);
}

TEST(SurfaceTriangle, TheFillIndexLimitIsThe32BitRange) {
    EXPECT_TRUE(check_fill_vertex_indices(0));
    EXPECT_TRUE(check_fill_vertex_indices(1'431'655'764));  // last index 4,294,967,294
    // 1,431,655,765 times three is 4,294,967,295, which is 2^32 − 1, and this count is the first
    // one rejected.
    const auto over = check_fill_vertex_indices(1'431'655'765);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().code, domain::DomainErrorCode::GeneratedGeometryLimitExceeded);
    EXPECT_EQ(over.error().detail, "3D pattern fill mesh exceeds the supported vertex-index range");
}

TEST(SurfaceColours, BlueAtTheFloorRedAtTheMaximumWithTheOpacity) {
    struct Case {
        double level;
        double opacity;
        Rgba8 fill;
        Rgba8 edge;
    };
    const Case cases[] = {
        {1.0, 1.0, {249, 115, 115, 255}, {215, 81, 81, 255}},
        {2.0, 1.0, {249, 115, 115, 255}, {215, 81, 81, 255}},  // above the maximum counts as it
        {0.0, 1.0, {120, 115, 249, 255}, {86, 81, 215, 255}},
        {-1.0, 1.0, {120, 115, 249, 255}, {86, 81, 215, 255}},
        {NaN, 1.0, {120, 115, 249, 255}, {86, 81, 215, 255}},
        {0.5, 0.72, {98, 216, 100, 184}, {75, 202, 78, 222}},
        {1.0, 0.1, {87, 35, 35, 26}, {115, 39, 39, 64}},  // alpha 0.1 and 0.25
    };
    for (const Case& c : cases) {
        const SurfaceColours colours = surface_colours(c.level, c.opacity);
        EXPECT_EQ(colours.fill, c.fill) << c.level << " " << c.opacity;
        EXPECT_EQ(colours.edge, c.edge) << c.level << " " << c.opacity;
    }
}

// The plain formula: six-sector HSV, premultiplied, sRGB encoded, rounded.
Rgba8 reference_colour(double h, double s, double v, double a) {
    // Scaling the hue by six picks one of six sectors, with f the fraction within that sector.
    const double h6 = h * 6.0;
    // The modulo folds a hue of exactly 1 back into sector 0.
    const int sector = static_cast<int>(std::floor(h6)) % 6;
    const double f = h6 - std::floor(h6);
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    // Each row gives the red, green and blue order of v, p, q and t for one sector.
    const double rgb[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    // The colour is premultiplied by alpha in linear light before the sRGB transfer, then clamped
    // to [0, 1] and rounded to a byte.
    const auto byte = [](double linear) {
        const double e = linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1.0 / 2.4) - 0.055;
        return static_cast<std::uint8_t>(std::lround(std::clamp(e, 0.0, 1.0) * 255.0));
    };
    // Alpha is stored linearly, not sRGB encoded.
    return Rgba8{byte(rgb[sector][0] * a), byte(rgb[sector][1] * a), byte(rgb[sector][2] * a),
                 static_cast<std::uint8_t>(std::lround(a * 255.0))};
}

TEST(SurfaceColours, EveryLevelAndOpacityMatchesThePlainFormula) {
    for (int i = 0; i <= 2000; ++i)
        for (const double opacity : {0.1, 0.37, 0.72, 1.0}) {
            const double level = i / 2000.0;
            // Level 0 gives hue 0.67 (blue) and level 1 gives hue 0 (red). The edge uses higher
            // saturation and lower value, with its alpha raised by 0.15 and capped at 1.
            const double hue = 0.67 * (1.0 - level);
            const SurfaceColours colours = surface_colours(level, opacity);
            EXPECT_EQ(colours.fill, reference_colour(hue, 0.82, 0.95, opacity)) << level << " " << opacity;
            EXPECT_EQ(colours.edge, reference_colour(hue, 0.88, 0.68, std::min(1.0, opacity + 0.15)))
                << level << " " << opacity;
        }
}

// Looking straight down from above the origin (or up from below it).
ViewportCamera vertical_camera(double target_z, double pitch, double distance) {
    // Only the target, pitch and distance are set; the other camera fields keep their defaults.
    ViewportCamera camera;
    camera.target = domain::new_point3(0.0, 0.0, target_z).value();
    camera.pitch = pitch;
    camera.distance = distance;
    return camera;
}

// The offset (10, 20) is added to every projected point; 400 by 300 matches the size later passed
// to project_world_point.
const PatternCanvas canvas{10.0F, 20.0F, 400.0, 300.0};

TEST(SurfaceAxes, AnAxisBehindTheCameraIsLeftOut) {
    // At pitch -0.6 from 20 units away, the eye is well clear of all three axes.
    const auto all = project_pattern_axes(vertical_camera(0.0, -0.6, 20.0), 1.0, canvas);
    ASSERT_TRUE(all);
    for (const auto& axis : *all) EXPECT_TRUE(axis.has_value());

    // The eye half a metre above the origin looking down: Z ends above it.
    const auto low = project_pattern_axes(vertical_camera(-1.0, -CAMERA_PITCH_LIMIT, 1.5), 1.0, canvas);
    ASSERT_TRUE(low);
    EXPECT_TRUE((*low)[0].has_value());
    EXPECT_TRUE((*low)[1].has_value());
    EXPECT_FALSE((*low)[2].has_value());

    // Looking up from above the origin: no axis at all.
    const auto above = project_pattern_axes(vertical_camera(5.0, CAMERA_PITCH_LIMIT, 1.0), 1.0, canvas);
    ASSERT_TRUE(above);
    for (const auto& axis : *above) EXPECT_FALSE(axis.has_value());
}

TEST(SurfaceWires, AWireWithAnEndBehindTheCameraIsNotPaintedAndABrokenOneFails) {
    const domain::ObjectId id = domain::parse_object_id("50000000-0000-4000-8000-00000000000d").value();
    // The first wire lies in the z = 0 plane below the eye. The second climbs to z = 1, past the
    // eye at z = 0.5, so only one wire is painted.
    const std::vector<AntennaOverlaySegment> wires{{id, -0.5, 0, 0, 0.5, 0, 0}, {id, 0, 0, 0, 0, 0, 1.0}};
    const auto painted = project_overlay_wires(wires, vertical_camera(-1.0, -CAMERA_PITCH_LIMIT, 1.5), canvas);
    ASSERT_TRUE(painted);
    ASSERT_EQ(painted->size(), 1U);
    // The painted wire must still have a length on screen.
    EXPECT_NE(painted->front().start, painted->front().end);

    const std::vector<AntennaOverlaySegment> broken{{id, NaN, 0, 0, 0.5, 0, 0}};
    // A NaN endpoint fails the whole call instead of just dropping that wire.
    const auto failed = project_overlay_wires(broken, vertical_camera(0.0, -0.6, 20.0), canvas);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().detail, "Point coordinates must be finite");
}

PatternMesh square_mesh(double level) {
    // Two triangles over a square in the XY plane, seen from above.
    const domain::ObjectId id = domain::parse_object_id("30000000-0000-4000-8000-000000000001").value();
    // The mesh claims a 2 by 2 grid that is not closed, with a unit square centred on the origin.
    PatternMesh mesh{.provenance = RfProvenance{.backend_id = "test",
                                                .backend_version = "1",
                                                .document_instance_id = id,
                                                .source_revision = 1,
                                                .result_nature = domain::ResultNature::PhysicalCalculation,
                                                .operation = AnalysisOperation::SingleFrequency},
                     .vertices = {},
                     .triangles = {},
                     .frequency_hz = 14.2e6,
                     .azimuth_count = 2,
                     .elevation_count = 2,
                     .closed = false};
    // The corners run counter-clockwise from (-0.5, -0.5), and every vertex has the same radius,
    // which is the level under test.
    for (const auto& [x, y] : {std::pair{-0.5, -0.5}, {0.5, -0.5}, {0.5, 0.5}, {-0.5, 0.5}}) {
        PatternMeshVertex v;
        v.has_radius = true;
        v.radius = level;
        v.x = x;
        v.y = y;
        mesh.vertices.push_back(v);
    }
    // Both triangles fan out from vertex 0.
    mesh.triangles = {{0, 1, 2}, {0, 2, 3}};
    return mesh;
}

TEST(SurfaceMesh, VerticesAreScaledProjectedAndOffsetByTheCanvas) {
    const PatternMesh mesh = square_mesh(0.8);
    const ViewportCamera camera = vertical_camera(0.0, -CAMERA_PITCH_LIMIT, 5.0);
    // The 2.0 scales the vertex coordinates before projection, as the check on vertex 1 below
    // shows.
    const auto triangles = build_surface_triangles(mesh, camera, 2.0, canvas);
    ASSERT_TRUE(triangles);
    ASSERT_EQ(triangles->size(), 2U);
    for (const SurfaceTriangle& t : *triangles) {
        // Each triangle's level comes from its vertices' shared radius of 0.8.
        EXPECT_DOUBLE_EQ(t.level, 0.8);
        for (const SurfacePoint& p : t.points) {
            EXPECT_GT(p.x, canvas.left);
            EXPECT_GT(p.y, canvas.top);
        }
    }
    // Each kept triangle names its place in the mesh and has its corners
    // where the vertices project one by one.
    for (const SurfaceTriangle& t : *triangles) {
        // source indexes into mesh.triangles, so a triangle can be traced back after sorting or
        // dropping.
        ASSERT_LT(t.source, mesh.triangles.size());
        std::vector<SurfacePoint> corners;
        for (const std::uint32_t v : mesh.triangles[t.source])
            corners.push_back(project_next_pattern_vertex(camera, mesh.vertices[v], 2.0, canvas)->screen);
        for (const SurfacePoint& p : t.points) EXPECT_NE(std::ranges::find(corners, p), corners.end());
    }
    const auto one = project_next_pattern_vertex(camera, mesh.vertices[1], 2.0, canvas);
    // Vertex 1 at (0.5, -0.5, 0) scaled by 2.0 is (1, -1, 0). Its screen point must equal this
    // plain projection plus the canvas offset.
    const auto plain = project_world_point(camera, domain::new_point3(1.0, -1.0, 0.0).value(), 400.0, 300.0);
    ASSERT_TRUE(one && plain && plain->has_value());
    EXPECT_TRUE(one->visible);
    EXPECT_EQ(one->screen.x, canvas.left + static_cast<float>((*plain)->x));
    EXPECT_EQ(one->screen.y, canvas.top + static_cast<float>((*plain)->y));

    PatternMesh broken = square_mesh(1.0);
    // A single non-finite coordinate fails the build with NonFiniteValue instead of dropping the
    // triangle that uses it.
    broken.vertices[2].x = NaN;
    const auto failed = build_surface_triangles(broken, camera, 1.0, canvas);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, domain::DomainErrorCode::NonFiniteValue);
    EXPECT_EQ(failed.error().detail, "Point coordinates must be finite");
}

}  // namespace
}  // namespace orvex::app
