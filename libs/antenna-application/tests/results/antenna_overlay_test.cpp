/*
 * Tests for building the 3D antenna overlay, either from a document or straight from generated
 * geometry. Successful builds are checked for the bounding-box centre, the extent (the farthest
 * endpoint's distance from that centre), the scale and the normalized segment endpoints. Failing
 * builds are checked for error code and detail: empty or oversized input, broken node references,
 * degenerate or overflowing extents, and a scale that is not finite. One final build confirms that
 * the wire limit itself is accepted.
 */
#include "orvex/app/results/antenna_overlay.hpp"

#include "viewport_fixture.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace orvex::app {
namespace {

using namespace orvex::app::viewport_testing;
using domain::DomainErrorCode;

const ObjectId WIRE_ID = domain::parse_object_id("60000000-0000-4000-8000-000000000001").value();

// Wires i from node 2i to node 2i + 1, all from one source.
domain::GeneratedGeometry geometry_of(const std::vector<std::pair<Point3, Point3>>& wires) {
    domain::GeneratedGeometry geometry;
    const auto from = source(WIRE_ID, "Wire");
    // Node indices are 2i and 2i + 1, so every index equals the node's position in the list; the
    // failure cases break this on purpose.
    for (std::uint32_t i = 0; i < wires.size(); ++i) {
        geometry.nodes.push_back(node(2 * i, wires[i].first, {from}));
        geometry.nodes.push_back(node(2 * i + 1, wires[i].second, {from}));
        geometry.wires.push_back(wire(i, 2 * i, 2 * i + 1, from));
    }
    return geometry;
}

// The wire runs from z = 0 to z = 10: the centre is z = 5, the extent is 5, and the scale 0.124 =
// 0.62 / 5 maps the endpoints to z = ±0.62.
TEST(AntennaOverlay, SingleWireIsCentredAndScaledToTheOverlayRadius) {
    const auto built = build_antenna_overlay(document_of({straight_wire(WIRE_ID, pt(0, 0, 0), pt(0, 0, 10))}));
    ASSERT_TRUE(built) << built.error().display();
    const AntennaOverlay& overlay = *built;
    EXPECT_DOUBLE_EQ(overlay.centre_x, 0.0);
    EXPECT_DOUBLE_EQ(overlay.centre_y, 0.0);
    EXPECT_DOUBLE_EQ(overlay.centre_z, 5.0);
    EXPECT_DOUBLE_EQ(overlay.extent, 5.0);
    EXPECT_DOUBLE_EQ(overlay.scale, 0.124);
    ASSERT_EQ(overlay.segments.size(), 1u);
    EXPECT_EQ(overlay.segments[0], (AntennaOverlaySegment{WIRE_ID, 0.0, 0.0, -0.62, 0.0, 0.0, 0.62}));
}

// The box spans x -1..3 and y -2..2, so the centre is (1, 0). Every endpoint is 2 from it, so the
// extent is 2, not the box half-diagonal. The scale 0.31 maps (1, ±2) to y = ±0.62.
TEST(AntennaOverlay, BoxCentreAndFarthestEndpointOfSeveralWires) {
    const auto overlay =
        build_antenna_overlay_from_geometry(geometry_of({{pt(-1, 0, 0), pt(3, 0, 0)}, {pt(1, 2, 0), pt(1, -2, 0)}}))
            .value();
    EXPECT_DOUBLE_EQ(overlay.centre_x, 1.0);
    EXPECT_DOUBLE_EQ(overlay.centre_y, 0.0);
    EXPECT_DOUBLE_EQ(overlay.extent, 2.0);
    ASSERT_EQ(overlay.segments.size(), 2u);
    EXPECT_EQ(overlay.segments[1], (AntennaOverlaySegment{WIRE_ID, 0.0, 0.62, 0.0, 0.0, -0.62, 0.0}));
}

TEST(AntennaOverlay, EmptyDocumentHasNoConductor) {
    const auto result = build_antenna_overlay(document_of({}));
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, DomainErrorCode::InvalidGeneratedSource);
    EXPECT_EQ(result.error().detail, "3D antenna overlay requires at least one generated conductor");
}

TEST(AntennaOverlay, FailuresOfTheGeometry) {
    // Both wires collapse to one point, so the extent is zero.
    const auto coincident = geometry_of({{pt(1, 1, 1), pt(1, 1, 1)}, {pt(1, 1, 1), pt(1, 1, 1)}});
    auto missing_node = geometry_of({{pt(0, 0, 0), pt(0, 0, 1)}});
    // Only nodes 0 and 1 exist, so end node 2 is past the list.
    missing_node.wires[0].end_node = 2;
    auto misnumbered_node = geometry_of({{pt(0, 0, 0), pt(0, 0, 1)}});
    // The list is long enough, but no node has index 1 any more, so the lookup must match by
    // index, not by position.
    misnumbered_node.nodes[1].index = 0;
    // The box width 2e308 overflows to infinity even though each coordinate is finite.
    const auto overflowing_box = geometry_of({{pt(-1e308, 0, 0), pt(1e308, 0, 0)}});
    // The extent is about 5e-324, which is nonzero, so it passes the degenerate check, but 0.62
    // divided by it overflows to infinity.
    const auto subnormal_extent = geometry_of({{pt(0, 0, 0), pt(1e-323, 0, 0)}});
    std::vector<std::pair<Point3, Point3>> many(ANTENNA_OVERLAY_WIRE_LIMIT + 1, {pt(0, 0, 0), pt(1, 0, 0)});

    struct Case {
        std::string name;
        domain::GeneratedGeometry geometry;
        DomainErrorCode code;
        std::string detail;
    };
    const std::vector<Case> cases = {
        {"no wires", domain::GeneratedGeometry{}, DomainErrorCode::InvalidGeneratedSource,
         "3D antenna overlay requires at least one generated conductor"},
        {"too many wires", geometry_of(many), DomainErrorCode::GeneratedGeometryLimitExceeded,
         "3D antenna overlay exceeds its supported conductor bound"},
        {"node past the list", missing_node, DomainErrorCode::GeneratedGeometryConflict,
         "3D antenna overlay conductor references a missing generated node"},
        {"node of another index", misnumbered_node, DomainErrorCode::GeneratedGeometryConflict,
         "3D antenna overlay conductor references a missing generated node"},
        {"coincident endpoints", coincident, DomainErrorCode::DegenerateGeometry,
         "3D antenna overlay has a degenerate or non-finite extent"},
        {"infinite extent", overflowing_box, DomainErrorCode::DegenerateGeometry,
         "3D antenna overlay has a degenerate or non-finite extent"},
        {"infinite scale", subnormal_extent, DomainErrorCode::NumericOverflow,
         "3D antenna overlay normalization scale is not finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = build_antenna_overlay_from_geometry(c.geometry);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().code, c.code);
        EXPECT_EQ(result.error().detail, c.detail);
    }

    // Back to exactly the limit, which is accepted: the bound is inclusive.
    many.pop_back();
    const auto at_bound = build_antenna_overlay_from_geometry(geometry_of(many));
    ASSERT_TRUE(at_bound);
    EXPECT_EQ(at_bound->segments.size(), ANTENNA_OVERLAY_WIRE_LIMIT);
}

}  // namespace
}  // namespace orvex::app
