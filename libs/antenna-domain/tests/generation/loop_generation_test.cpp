/*
 * Checks how geometry generation turns Loop and Loop Array components into numbered corner nodes
 * and edge wires. Small builders make a loop, a three-element array turned a quarter about Z, a
 * straight wire, and Feed Point, Load and Junction records aimed at named or along-edge
 * attachments. Each test puts some of these into a document, runs generation through the shared
 * test support, and compares node positions, node sources and wire endpoints with values worked
 * out by hand in the comments. Further cases cover attachments that reuse or cut the loop
 * topology, radials hung from a corner in either component order, and a corner whose world
 * position overflows.
 */
#include "orvex/domain/generation/generation.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/validation.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvex::domain {
namespace {

using test_support::id_of;
using test_support::metres;
using test_support::vec;
using test_support::pt;
using test_support::segments;
using test_support::copper;
using test_support::SourceText;
using test_support::sources_of;
using test_support::generated;
using test_support::document_of;
using test_support::share;

// Fixed identifiers let expected sources and labels be compared exactly; the three array element
// ids reappear as text inside the element-prefixed labels checked below.
const ObjectId LOOP = id_of("00000000-0000-4000-8000-0000000000b1");
const ObjectId ARRAY = id_of("00000000-0000-4000-8000-0000000000b2");
const ObjectId WIRE = id_of("00000000-0000-4000-8000-0000000000b3");
const ObjectId RADIALS = id_of("00000000-0000-4000-8000-0000000000b4");
const ObjectId REFLECTOR = id_of("00000000-0000-4000-8000-00000000c0a1");
const ObjectId DRIVEN = id_of("00000000-0000-4000-8000-00000000c0a2");
const ObjectId DIRECTOR = id_of("00000000-0000-4000-8000-00000000c0a3");
const ObjectId FEED = id_of("00000000-0000-4000-8000-00000000f0a1");
const ObjectId LOAD = id_of("00000000-0000-4000-8000-00000000f0b1");
const ObjectId JUNCTION = id_of("00000000-0000-4000-8000-00000000f0c1");

// Width 2, height 3, centred on (1, 5, 2) in the plane y = 5.
ComponentPtr loop(LoopShape shape) {
    // With the identity rotation, each corner is the centre plus or minus half the width (1) along
    // X and half the height (1.5) along Z. The 0.004 diameter is the value the first test expects
    // on every edge wire.
    return share(new_loop_component(LOOP, "Loop", shape, vec(1, 5, 2), metres(2), metres(3), metres(0.004), copper(),
                                    Rotation::identity(), segments()));
}

// Turned a quarter about Z, so the boom (local +Y) runs along world -X and
// the loops' width along world +Y: local (x, b, z) is world (10 - b, 20 + x, 5 + z).
Rotation quarter_turn() { return new_rotation(0, -1, 0, 1, 0, 0, 0, 0, 1).value(); }

// The Driven element sits in the middle, so its plain "Feed" comes from its
// role, not its place.
ComponentPtr array(LoopShape shape, const Vector3& position = vec(10, 20, 5), double director_boom = 2.25) {
    // Boom offsets -1.5, 0 and director_boom, widths 2.5, 2, 1.5 and heights 3, 2, 1; their halves
    // give the world corners listed in the array test. Element order fixes node and wire order:
    // element e owns nodes and wires 4e to 4e+3.
    std::vector<LoopArrayElement> elements{
        new_loop_array_element(REFLECTOR, "Reflector", ElementRole::Reflector, metres(-1.5), metres(2.5), metres(3),
                               metres(0.003))
            .value(),
        new_loop_array_element(DRIVEN, "Driven", ElementRole::Driven, metres(0), metres(2), metres(2), metres(0.002))
            .value(),
        new_loop_array_element(DIRECTOR, "Director", ElementRole::Director, metres(director_boom), metres(1.5),
                               metres(1), metres(0.001))
            .value(),
    };
    // The default position (10, 20, 5) is where boom offset 0 lands in the quarter-turn mapping;
    // the overflow test moves both it and the director far out.
    return share(new_loop_array_component(ARRAY, "Array", shape, position, std::move(elements), copper(),
                                          quarter_turn(), segments()));
}

// Identity transform, so start and end are already world points; its "Start" attachment is what
// the junction and edge-cut tests join to loop corners.
ComponentPtr wire(Point3 start, Point3 end) {
    return share(new_local_straight_wire_component(WIRE, "Wire", true, true, Transform::identity(), copper(),
                                                   segments(), start, end, metres(0.002)));
}

// Unwraps with value(): every name these tests use is expected to be accepted.
SemanticAttachment named(ObjectId component, std::string name) {
    return new_named_attachment_reference(component, std::move(name)).value();
}

// A location a fraction along the conductor part called label, 0 at its start and 1 at its end, as
// the worked positions in the edge-cut test show.
SemanticAttachment along(ObjectId component, std::string_view label, double position) {
    return new_normalized_conductor_location(component, label, position).value();
}

// One volt at zero phase with the fixed id FEED; only its target affects the generated topology
// here.
FeedPoint feed(SemanticAttachment target) {
    return new_feed_point(FEED, "Feed", true, std::move(target), new_voltage(1).value(), new_angle(0).value())
        .value();
}

// A 50 ohm series resistance with no inductance or capacitance; the tests only need a second
// attachment that can cut an edge.
LumpedLoad load(SemanticAttachment target) {
    const auto model = new_series_rlc_model(new_resistance(50).value(), std::nullopt, std::nullopt).value();
    return new_lumped_load(LOAD, "Load", true, std::move(target), model).value();
}

// All members must land on one point, which generation represents by a single shared node instead
// of one node per member.
ElectricalJunction junction(std::vector<SemanticAttachment> members) {
    return new_electrical_junction(JUNCTION, "Joint", std::move(members)).value();
}

// Flattened view of a generated wire so a whole wire list compares in one EXPECT_EQ; the defaulted
// == compares every field, including the span of the source part the wire covers.
struct WireText {
    std::string label;
    std::uint32_t start_node;
    std::uint32_t end_node;
    double start_position;
    double end_position;
    friend bool operator==(const WireText&, const WireText&) = default;
};

// Keeps the geometry's wire order, so comparisons also check the order in which edges are emitted.
std::vector<WireText> wires_of(const GeneratedGeometry& geometry) {
    std::vector<WireText> out;
    for (const GeneratedWire& w : geometry.wires)
        out.push_back(WireText{w.source.label(), w.start_node, w.end_node, w.source_start_position,
                               w.source_end_position});
    return out;
}

TEST(LoopGeneration, ALoopIsFourEdgesSharingFourCornerNodes) {
    // One row per shape; only the part names and the height of the side corners differ between
    // Delta and Quad.
    struct Case {
        LoopShape shape;
        std::array<std::string_view, 4> corners;
        std::array<std::string_view, 4> edges;
        std::array<Point3, 4> positions;
    };
    // Half width 1, half height 1.5 around (1, 5, 2): the feed at the bottom
    // middle (1, 5, 0.5) and the top (1, 5, 3.5); a Delta's side corners sit
    // on the bottom line at x = 0 and 2, a Quad's halfway up at z = 2.
    const Case cases[] = {
        {LoopShape::Delta,
         {"Feed", "LeftCorner", "Apex", "RightCorner"},
         {"FeedToLeft", "LeftToApex", "ApexToRight", "RightToFeed"},
         {pt(1, 5, 0.5), pt(0, 5, 0.5), pt(1, 5, 3.5), pt(2, 5, 0.5)}},
        {LoopShape::Quad,
         {"Feed", "Left", "Top", "Right"},
         {"FeedToLeft", "LeftToTop", "TopToRight", "RightToFeed"},
         {pt(1, 5, 0.5), pt(0, 5, 2), pt(1, 5, 3.5), pt(2, 5, 2)}},
    };
    // Corner names, edge names and positions are indexed alike: nodes are numbered around the loop
    // starting from the feed corner.
    for (const Case& c : cases) {
        const GeneratedGeometry geometry = generated(document_of({loop(c.shape)}));
        // ASSERT rather than EXPECT because the checks below index four nodes; the streamed edge
        // name tells which shape failed.
        ASSERT_EQ(geometry.nodes.size(), 4u) << c.edges[1];
        ASSERT_EQ(geometry.wires.size(), 4u) << c.edges[1];
        // The expected source entry for a corner reached by a given edge: the loop's id, the edge
        // label, and the corner name as the part label.
        const auto source = [&](std::size_t edge, std::size_t corner) {
            return SourceText{LOOP, std::string{c.edges[edge]}, std::string{c.corners[corner]}};
        };
        // Edge 0 creates the feed corner and corner 1; edges 1 and 2 create
        // one corner each; edge 3 closes on the feed corner.
        const std::vector<SourceText> expected_sources[4] = {
            {source(0, 0), source(3, 0)},
            {source(0, 1), source(1, 1)},
            {source(1, 2), source(2, 2)},
            {source(2, 3), source(3, 3)},
        };
        // Each corner is checked for its position and for both edge entries that meet there, in
        // the order the edges were built.
        for (std::uint32_t corner = 0; corner < 4; ++corner) {
            EXPECT_EQ(geometry.nodes[corner].position, c.positions[corner]) << c.corners[corner];
            EXPECT_EQ(sources_of(geometry.nodes[corner]), expected_sources[corner]) << c.corners[corner];
        }
        // Wire k runs from node k to node k+1 and the last wraps to node 0, closing the ring; each
        // covers its whole edge, 0 to 1.
        EXPECT_EQ(wires_of(geometry), (std::vector<WireText>{{std::string{c.edges[0]}, 0, 1, 0, 1},
                                                             {std::string{c.edges[1]}, 1, 2, 0, 1},
                                                             {std::string{c.edges[2]}, 2, 3, 0, 1},
                                                             {std::string{c.edges[3]}, 3, 0, 0, 1}}));
        // Edge wires carry the loop as source with no part label; part labels belong to the corner
        // nodes.
        for (const GeneratedWire& w : geometry.wires) {
            EXPECT_EQ(w.source.source_id(), LOOP);
            EXPECT_EQ(w.source.part_label(), std::nullopt);
            EXPECT_EQ(w.diameter, 0.004);
            EXPECT_EQ(w.material_id, copper());
        }
        // A bare loop yields no capacitors and no feed ports.
        EXPECT_TRUE(geometry.capacitors.empty());
        EXPECT_TRUE(geometry.feed_ports.empty());
    }
}

TEST(LoopGeneration, ALoopArrayStandsItsLoopsAlongTheBoomWithThePlainFeedOnTheDrivenElement) {
    struct Case {
        LoopShape shape;
        std::array<std::string_view, 4> corners;
        std::array<std::string_view, 4> edges;
        // Per element, the four corners (Feed, Left, Top, Right).
        std::array<std::array<Point3, 4>, 3> positions;
    };
    // World (10 - b, 20 + x, 5 + z) of local (x, b, z):
    //   reflector b = -1.5, half width 1.25, half height 1.5: x = 11.5;
    //   Driven    b = 0,    half width 1,    half height 1:   x = 10;
    //   director  b = 2.25, half width 0.75, half height 0.5: x = 7.75.
    // Feed (0, -h), Top (0, h); Left and Right (-/+w, -h) for a Delta,
    // (-/+w, 0) for a Quad.
    const Case cases[] = {
        {LoopShape::Delta,
         {"Feed", "LeftCorner", "Apex", "RightCorner"},
         {"FeedToLeft", "LeftToApex", "ApexToRight", "RightToFeed"},
         {{{pt(11.5, 20, 3.5), pt(11.5, 18.75, 3.5), pt(11.5, 20, 6.5), pt(11.5, 21.25, 3.5)},
           {pt(10, 20, 4), pt(10, 19, 4), pt(10, 20, 6), pt(10, 21, 4)},
           {pt(7.75, 20, 4.5), pt(7.75, 19.25, 4.5), pt(7.75, 20, 5.5), pt(7.75, 20.75, 4.5)}}}},
        {LoopShape::Quad,
         {"Feed", "Left", "Top", "Right"},
         {"FeedToLeft", "LeftToTop", "TopToRight", "RightToFeed"},
         {{{pt(11.5, 20, 3.5), pt(11.5, 18.75, 5), pt(11.5, 20, 6.5), pt(11.5, 21.25, 5)},
           {pt(10, 20, 4), pt(10, 19, 5), pt(10, 20, 6), pt(10, 21, 5)},
           {pt(7.75, 20, 4.5), pt(7.75, 19.25, 5), pt(7.75, 20, 5.5), pt(7.75, 20.75, 5)}}}},
    };
    // Element ids as they appear inside part names, which take the form "Element/<id>/<part>".
    const std::string element_ids[3] = {"00000000-0000-4000-8000-00000000c0a1", "00000000-0000-4000-8000-00000000c0a2",
                                        "00000000-0000-4000-8000-00000000c0a3"};
    // Each element's wires take that element's own diameter, not one shared by the array.
    const double diameters[3] = {0.003, 0.002, 0.001};
    for (const Case& c : cases) {
        const GeneratedGeometry geometry = generated(document_of({array(c.shape)}));
        ASSERT_EQ(geometry.nodes.size(), 12u) << c.edges[1];
        ASSERT_EQ(geometry.wires.size(), 12u) << c.edges[1];
        // e picks the element and k the corner or edge; wire 4e+k and node 4e+k both belong to
        // element e.
        for (std::uint32_t e = 0; e < 3; ++e) {
            const std::string prefix = "Element/" + element_ids[e] + "/";
            for (std::uint32_t k = 0; k < 4; ++k) {
                const GeneratedWire& w = geometry.wires[4 * e + k];
                EXPECT_EQ(w.source.label(), prefix + std::string{c.edges[k]});
                EXPECT_EQ(w.source.source_id(), ARRAY);
                EXPECT_EQ(w.start_node, 4 * e + k);
                // The modulo closes each element's ring on its own first node: e = 2, k = 3 gives
                // end node 8, not 12.
                EXPECT_EQ(w.end_node, 4 * e + (k + 1) % 4);
                EXPECT_EQ(w.diameter, diameters[e]);
                EXPECT_EQ(w.material_id, copper());

                const GeneratedNode& corner = geometry.nodes[4 * e + k];
                // Only the Driven element (e = 1) names its feed corner plainly "Feed"; for e = 0,
                // k = 0 the expected name is the reflector's prefixed "Element/<id>/Feed".
                const std::string name = e == 1 && k == 0 ? "Feed" : prefix + std::string{c.corners[k]};
                EXPECT_EQ(corner.position, c.positions[e][k]) << name;
                // Two entries per corner, from the edge ending there and the edge starting there,
                // and both carry the same part label.
                ASSERT_EQ(corner.sources.size(), 2u) << name;
                EXPECT_EQ(corner.sources[0].part_label(), name);
                EXPECT_EQ(corner.sources[1].part_label(), name);
            }
        }
    }
}

TEST(LoopGeneration, NamedAttachmentsMeetTheCornerNodes) {
    {
        // A Feed Point on a loop's "Feed" adds no node.
        AntennaDocument d = document_of({loop(LoopShape::Delta)});
        // Naming an existing corner reuses node 0, so both counts stay at four.
        d.feed_points = {feed(named(LOOP, "Feed"))};
        const GeneratedGeometry geometry = generated(d);
        EXPECT_EQ(geometry.nodes.size(), 4u);
        EXPECT_EQ(geometry.wires.size(), 4u);
    }
    {
        // A wire joined to the apex starts at the apex node (1, 5, 3.5).
        AntennaDocument d = document_of({loop(LoopShape::Delta), wire(pt(1, 5, 3.5), pt(1, 5, 6))});
        // The junction merges the wire's start into the apex node, so only the wire's end is a new
        // node: five in all.
        d.junctions = {junction({named(LOOP, "Apex"), named(WIRE, "Start")})};
        const GeneratedGeometry geometry = generated(d);
        ASSERT_EQ(geometry.nodes.size(), 5u);
        ASSERT_EQ(geometry.wires.size(), 5u);
        // The wire is emitted after the loop's four edges, so it is wire 4; node 2 is the apex in
        // corner order.
        EXPECT_EQ(geometry.wires[4].start_node, 2u);
        EXPECT_EQ(geometry.nodes[2].position, pt(1, 5, 3.5));
    }
    {
        // "Feed" on a loop array is the Driven element's feed corner, the
        // fifth node (10, 20, 4); the Feed Point there adds no node.
        AntennaDocument d = document_of({array(LoopShape::Quad), wire(pt(10, 20, 4), pt(10, 20, 0))});
        // The Feed Point and the junction both name "Feed", which must resolve to the Driven
        // element's corner and not the reflector's first node.
        d.feed_points = {feed(named(ARRAY, "Feed"))};
        d.junctions = {junction({named(ARRAY, "Feed"), named(WIRE, "Start")})};
        const GeneratedGeometry geometry = generated(d);
        ASSERT_EQ(geometry.nodes.size(), 13u);
        ASSERT_EQ(geometry.wires.size(), 13u);
        // Node 4 is 4 × 1 + 0, the first corner of element 1.
        EXPECT_EQ(geometry.wires[12].start_node, 4u);
        EXPECT_EQ(geometry.nodes[4].position, pt(10, 20, 4));
    }
}

TEST(LoopGeneration, AttachmentsAlongAnEdgeCutItAtTheirNormalizedPosition) {
    {
        // Delta around (1, 5, 2): a Feed Point a quarter up LeftToApex, from
        // (0, 5, 0.5) toward (1, 5, 3.5), is (0.25, 5, 1.25); a load halfway
        // along RightToFeed, from (2, 5, 0.5) to (1, 5, 0.5), is (1.5, 5, 0.5).
        AntennaDocument d = document_of({loop(LoopShape::Delta)});
        // Each attachment splits its edge into two wires at a new node, so the Delta grows from
        // four nodes and wires to six.
        d.feed_points = {feed(along(LOOP, "LeftToApex", 0.25))};
        d.lumped_loads = {load(along(LOOP, "RightToFeed", 0.5))};
        const GeneratedGeometry geometry = generated(d);
        ASSERT_EQ(geometry.nodes.size(), 6u);
        // The new nodes are numbered in ring order, pushing later corners along: the apex becomes
        // node 3 and the right corner node 4. Each half keeps its slice of the source span, 0 to
        // 0.25 and 0.25 to 1.
        EXPECT_EQ(wires_of(geometry), (std::vector<WireText>{{"FeedToLeft", 0, 1, 0, 1},
                                                             {"LeftToApex", 1, 2, 0, 0.25},
                                                             {"LeftToApex", 2, 3, 0.25, 1},
                                                             {"ApexToRight", 3, 4, 0, 1},
                                                             {"RightToFeed", 4, 5, 0, 0.5},
                                                             {"RightToFeed", 5, 0, 0.5, 1}}));
        EXPECT_EQ(geometry.nodes[2].position, pt(0.25, 5, 1.25));
        // A cut node has a single entry, the edge itself with no part label, unlike a corner,
        // which has two.
        EXPECT_EQ(sources_of(geometry.nodes[2]), (std::vector<SourceText>{{LOOP, "LeftToApex", std::nullopt}}));
        // Node 5 is the load's cut, halfway from (2, 5, 0.5) to (1, 5, 0.5).
        EXPECT_EQ(geometry.nodes[5].position, pt(1.5, 5, 0.5));
    }
    {
        // The reflector's TopToRight runs from (11.5, 20, 6.5) to
        // (11.5, 21.25, 5); three quarters along is (11.5, 20.9375, 5.375),
        // where the joined wire starts. Only that edge is cut.
        const std::string edge = "Element/00000000-0000-4000-8000-00000000c0a1/TopToRight";
        // The wire starts exactly at the computed cut point so the junction members coincide.
        AntennaDocument d = document_of({array(LoopShape::Quad), wire(pt(11.5, 20.9375, 5.375), pt(11.5, 21, 0))});
        d.junctions = {junction({along(ARRAY, edge, 0.75), named(WIRE, "Start")})};
        const GeneratedGeometry geometry = generated(d);
        // Twelve array nodes plus the cut node plus the wire's end make 14; twelve edges plus the
        // extra half plus the wire make 14 wires.
        ASSERT_EQ(geometry.nodes.size(), 14u);
        ASSERT_EQ(geometry.wires.size(), 14u);
        // The reflector is element 0 and TopToRight its third edge, so the first half stays wire 2
        // and the second half becomes wire 3.
        const GeneratedWire& before = geometry.wires[2];
        const GeneratedWire& after = geometry.wires[3];
        EXPECT_EQ(before.source.label(), edge);
        EXPECT_EQ(before.source_end_position, 0.75);
        EXPECT_EQ(after.source.label(), edge);
        EXPECT_EQ(after.start_node, before.end_node);
        EXPECT_EQ(geometry.nodes[before.end_node].position, pt(11.5, 20.9375, 5.375));
        // The joined wire comes last, as wire 13, and starts at the cut node.
        EXPECT_EQ(geometry.wires[13].start_node, before.end_node);
    }
}

TEST(LoopGeneration, RadialsHungFromALoopCornerStartAtThatCornerNode) {
    // The radials name the loop's "Feed" corner as their parent directly rather than through a
    // junction.
    const NamedAttachmentReference parent{LOOP, new_attachment_name("Feed").value()};
    const ComponentPtr radials =
        share(new_radial_system_component(RADIALS, "Radials", Transform::identity(), 2, metres(1),
                                          new_angle(0).value(), new_angle(0).value(), metres(0.002), copper(),
                                          segments(), parent));
    // Both component orders must attach to the same corner, so the parent has to resolve even when
    // the radials come first in the document.
    for (const bool loop_first : {true, false}) {
        const AntennaDocument d = loop_first ? document_of({loop(LoopShape::Quad), radials})
                                             : document_of({radials, loop(LoopShape::Quad)});
        const GeneratedGeometry geometry = generated(d);
        // Six nodes and wires: the loop's four plus two added by the radials.
        ASSERT_EQ(geometry.nodes.size(), 6u) << loop_first;
        ASSERT_EQ(geometry.wires.size(), 6u) << loop_first;
        // When the radials come first their two wires take indices 0 and 1, pushing FeedToLeft to
        // index 2.
        const GeneratedWire& feed_to_left = geometry.wires[loop_first ? 0 : 2];
        ASSERT_EQ(feed_to_left.source.label(), "FeedToLeft");
        const std::uint32_t feed_node = feed_to_left.start_node;
        EXPECT_EQ(geometry.nodes[feed_node].position, pt(1, 5, 0.5)) << loop_first;
        // Four entries on the feed corner: the two loop edges plus two added by the radials.
        EXPECT_EQ(geometry.nodes[feed_node].sources.size(), 4u) << loop_first;
        for (const GeneratedWire& w : geometry.wires) {
            // Every radial wire, whatever its label, starts at the shared feed corner.
            if (w.source.source_id() == RADIALS) {
                EXPECT_EQ(w.start_node, feed_node) << w.source.label();
            }
        }
    }
}

TEST(LoopGeneration, ACornerBeyondTheFiniteRangeFailsTheRun) {
    // Every value is finite and the document valid; only the world corner
    // overflows: the director's feed at x = -1.5e308 - 1.5e308 (boom along
    // world -X), the wide loop's right corner at x = 1.5e308 + 0.5e308.
    // Nothing of the earlier wire or corners is returned.
    const ComponentPtr far_director = array(LoopShape::Delta, vec(-1.5e308, 20, 5), 1.5e308);
    const ComponentPtr wide_loop = share(new_loop_component(LOOP, "Loop", LoopShape::Quad, vec(1.5e308, 0, 0),
                                                            metres(1e308), metres(1), metres(0.002), copper(),
                                                            Rotation::identity(), segments()));
    // The wire comes first, so output already exists before the failing component is reached; the
    // run must still return only an error.
    for (const ComponentPtr& component : {far_director, wide_loop}) {
        const AntennaDocument d = document_of({wire(pt(0, 0, 0), pt(1, 0, 0)), component});
        // Validation passes, so the failure below comes from the generation arithmetic and not
        // from the document checks.
        ASSERT_TRUE(validate_document(d));
        const auto geometry = generate_geometry(d);
        ASSERT_FALSE(geometry) << component->type_id().text();
        // Code and text are compared exactly, whichever of the two components overflowed.
        EXPECT_EQ(geometry.error(), (DomainError{DomainErrorCode::NumericOverflow, "Vector addition overflowed"}));
    }
}

}  // namespace
}  // namespace orvex::domain
