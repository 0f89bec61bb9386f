/*
 * Runs generate_geometry end to end on documents built with the test_support helpers. The tests
 * check placed node positions and the sharing of one node at named attachments such as dipole
 * centres, radial centres and a vertical's base. They also cover junctions that merge attachment
 * points, and results that do not depend on component order, compared through the order-free
 * Connectivity view. Further cases cover a conflict when two junction groups meet, conductors
 * split by feed points, disabled components producing nothing, and validation errors passed
 * through unchanged. The component factories fix sizes that the expected positions depend on: a 10
 * m dipole at height 10, a 10 m vertical at (1, 2, 0) and four 2 m radials.
 */
#include "orvex/domain/generation/generation.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/validation.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace orvex::domain {
namespace {

using test_support::id_of;
using test_support::metres;
using test_support::vec;
using test_support::pt;
using test_support::segments;
using test_support::copper;
using test_support::radians;
using test_support::SourceText;
using test_support::sources_of;
using test_support::generated;
using test_support::document_of;
using test_support::share;

// A placement that only translates, so local points are shifted by (x, y, z).
Transform placed_at(double x, double y, double z) { return Transform{Rotation::identity(), vec(x, y, z)}; }

// Fixed ids that tie generated sources and junction members back to their components.
const ObjectId WIRE = id_of("00000000-0000-4000-8000-0000000000a1");
const ObjectId SECOND_WIRE = id_of("00000000-0000-4000-8000-0000000000a2");
const ObjectId VERTICAL = id_of("00000000-0000-4000-8000-0000000000a3");
const ObjectId DIPOLE = id_of("00000000-0000-4000-8000-0000000000a4");
const ObjectId RADIALS = id_of("00000000-0000-4000-8000-0000000000a5");
const ObjectId LOOP = id_of("00000000-0000-4000-8000-0000000000a6");
const ObjectId FEED = id_of("00000000-0000-4000-8000-00000000f0a1");
const ObjectId JUNCTION = id_of("00000000-0000-4000-8000-00000000f0c1");
const ObjectId SECOND_JUNCTION = id_of("00000000-0000-4000-8000-00000000f0c2");

// Local start and end points are mapped through the placement. The diameter is 0.002 m, and the
// enabled flag decides whether the wire generates anything.
ComponentPtr wire(ObjectId id, const Transform& placement, Point3 start, Point3 end, bool enabled = true) {
    return share(new_local_straight_wire_component(id, "Wire", enabled, true, placement, copper(), segments(), start,
                                                   end, metres(0.002)));
}

// Dipole centred at (0, 0, 10) with a total length of 10 m, which gives each leg the 5 m reach the
// tests expect. included_angle is in radians.
ComponentPtr dipole(DipoleGeometryMode mode, double included_angle) {
    return share(new_dipole_component(DIPOLE, "Dipole", vec(0, 0, 10), metres(10), metres(0.002), copper(), mode,
                                      radians(included_angle), Rotation::identity(), segments()));
}

// Vertical whose base sits at (1, 2, 0) and whose radiator is 10 m tall, ending at (1, 2, 10).
ComponentPtr vertical() {
    return share(new_vertical_component(VERTICAL, "Vertical", vec(1, 2, 0), metres(10), metres(0.01), copper(),
                                        Rotation::identity(), true, true, segments()));
}

// Four 2 m radials at the origin. A parent attachment moves their centre to that attachment, for
// example to the vertical's base at (1, 2, 0).
ComponentPtr radials(std::optional<NamedAttachmentReference> parent) {
    return share(new_radial_system_component(RADIALS, "Radials", Transform::identity(), 4, metres(2), radians(0),
                                             radians(0), metres(0.002), copper(), segments(), std::move(parent)));
}

// Delta loop whose enabled flag tests whether a disabled loop generates anything.
ComponentPtr loop(bool enabled) {
    return share(new_loop_component(LOOP, "Loop", enabled, true, LoopShape::Delta, vec(0, 5, 0), metres(2),
                                    metres(2), metres(0.002), copper(), Rotation::identity(), segments()));
}

// Two quad loop elements that together generate eight conductors, four per loop.
ComponentPtr quad_array() {
    std::vector<LoopArrayElement> elements{
        new_loop_array_element(id_of("00000000-0000-4000-8000-00000000c0a1"), "Reflector", ElementRole::Reflector,
                               metres(-2), metres(2.2), metres(2.2), metres(0.002))
            .value(),
        new_loop_array_element(id_of("00000000-0000-4000-8000-00000000c0a2"), "Driven", ElementRole::Driven,
                               metres(0), metres(2), metres(2), metres(0.002))
            .value(),
    };
    return share(new_loop_array_component(id_of("00000000-0000-4000-8000-0000000000a7"), "Quad Array",
                                          LoopShape::Quad, vec(0, 0, 10), std::move(elements), copper(),
                                          Rotation::identity(), segments()));
}

// Passive reflector plus a split-dipole driven element, which together generate three conductors.
ComponentPtr yagi() {
    std::vector<YagiElement> elements{
        new_passive_yagi_element(id_of("00000000-0000-4000-8000-00000000d0a1"), "Reflector", ElementRole::Reflector,
                                 metres(-1), metres(5), metres(0.01))
            .value(),
        new_uniform_yagi_element(id_of("00000000-0000-4000-8000-00000000d0a2"), "Driven", ElementRole::Driven,
                                 YagiElementGeometry::SplitDipole, metres(0), metres(4.8), metres(0.01))
            .value(),
    };
    return share(new_yagi_component(id_of("00000000-0000-4000-8000-0000000000a8"), "Yagi", vec(0, 0, 5),
                                    Rotation::identity(), std::move(elements), YagiMatchingSystem{}, copper(),
                                    segments()));
}

SemanticAttachment named(ObjectId component, std::string name) {
    return new_named_attachment_reference(component, std::move(name)).value();
}

// Feed of 1 V at 0 phase on the given target. It is used to cut conductors and to test validation.
FeedPoint feed(SemanticAttachment target) {
    return new_feed_point(FEED, "Feed", true, std::move(target), new_voltage(1).value(), new_angle(0).value())
        .value();
}

// Allows 1e-12 per axis so that sin and cos results compare against exact decimals.
void expect_near(const Point3& actual, double x, double y, double z) {
    EXPECT_NEAR(actual.x(), x, 1e-12);
    EXPECT_NEAR(actual.y(), y, 1e-12);
    EXPECT_NEAR(actual.z(), z, 1e-12);
}

TEST(GenerateGeometry, TheDefaultDocumentGeneratesNothingButItsRevision) {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.revision = 42;
    const GeneratedGeometry geometry = generated(d);
    // GeneratedGeometry aggregates nodes, wires, capacitors and feed_ports, then the revision, so
    // only the revision is set here.
    EXPECT_EQ(geometry, (GeneratedGeometry{{}, {}, {}, {}, 42}));
}

// Placement (1, 2, 3) moves the local ends (0, 0, 0) and (0, 0, 2) to (1, 2, 3) and (1, 2, 5). The
// single wire covers source positions 0 to 1.
TEST(GenerateGeometry, AStraightWireIsOneWireBetweenItsNamedEnds) {
    const GeneratedGeometry geometry =
        generated(document_of({wire(WIRE, placed_at(1, 2, 3), pt(0, 0, 0), pt(0, 0, 2))}));
    ASSERT_EQ(geometry.nodes.size(), 2u);
    EXPECT_EQ(geometry.nodes[0].position, pt(1, 2, 3));
    EXPECT_EQ(geometry.nodes[1].position, pt(1, 2, 5));
    EXPECT_EQ(sources_of(geometry.nodes[0]), (std::vector<SourceText>{{WIRE, "Wire", "Start"}}));
    EXPECT_EQ(sources_of(geometry.nodes[1]), (std::vector<SourceText>{{WIRE, "Wire", "End"}}));
    ASSERT_EQ(geometry.wires.size(), 1u);
    const GeneratedWire& w = geometry.wires[0];
    EXPECT_EQ(w.start_node, 0u);
    EXPECT_EQ(w.end_node, 1u);
    EXPECT_EQ(w.source.label(), "Wire");
    EXPECT_EQ(w.source.source_id(), WIRE);
    EXPECT_EQ(w.source_start_position, 0.0);
    EXPECT_EQ(w.source_end_position, 1.0);
    EXPECT_EQ(w.diameter, 0.002);
    EXPECT_EQ(w.material_id, copper());
    EXPECT_TRUE(geometry.capacitors.empty());
    EXPECT_TRUE(geometry.feed_ports.empty());
}

TEST(GenerateGeometry, DipoleLegsMeetInOneCenterNode) {
    struct Case {
        std::string_view what;
        DipoleGeometryMode mode;
        double reach;  // of each leg along X
        double drop;   // of each leg below the centre
    };
    // With an included angle of 90 degrees each leg leans pi/4 from vertical. The reach and drop
    // are then both 5 * 0.7071, about 3.5355.
    const double quarter = std::numbers::pi / 4;
    const Case cases[] = {
        {"straight", DipoleGeometryMode::Straight, 5.0, 0.0},
        {"inverted V of 90 degrees", DipoleGeometryMode::InvertedV, 5.0 * std::sin(quarter), 5.0 * std::cos(quarter)},
    };
    for (const Case& c : cases) {
        const GeneratedGeometry geometry = generated(document_of({dipole(c.mode, 2 * quarter)}));
        ASSERT_EQ(geometry.nodes.size(), 3u) << c.what;
        expect_near(geometry.nodes[0].position, 0, 0, 10);
        expect_near(geometry.nodes[1].position, -c.reach, 0, 10 - c.drop);
        expect_near(geometry.nodes[2].position, c.reach, 0, 10 - c.drop);
        // The left leg creates the centre node, and the right leg reuses it through the shared
        // key, so its source comes second.
        EXPECT_EQ(sources_of(geometry.nodes[0]),
                  (std::vector<SourceText>{{DIPOLE, "LeftLeg", "Center"}, {DIPOLE, "RightLeg", "Center"}}))
            << c.what;
        EXPECT_EQ(sources_of(geometry.nodes[1]), (std::vector<SourceText>{{DIPOLE, "LeftLeg", "LeftEnd"}}));
        EXPECT_EQ(sources_of(geometry.nodes[2]), (std::vector<SourceText>{{DIPOLE, "RightLeg", "RightEnd"}}));
        ASSERT_EQ(geometry.wires.size(), 2u) << c.what;
        EXPECT_EQ(geometry.wires[0].source.label(), "LeftLeg");
        EXPECT_EQ(geometry.wires[1].source.label(), "RightLeg");
        EXPECT_EQ(geometry.wires[0].start_node, 0u);
        EXPECT_EQ(geometry.wires[0].end_node, 1u);
        EXPECT_EQ(geometry.wires[1].start_node, 0u);
        EXPECT_EQ(geometry.wires[1].end_node, 2u);
    }
}

// Radial i points at i * 90 degrees, giving tips (2, 0), (0, 2), (-2, 0) and (0, -2). All four
// start at the shared centre, which lists four sources in radial order.
TEST(GenerateGeometry, RadialsWithoutAParentShareTheirCenter) {
    const GeneratedGeometry geometry = generated(document_of({radials(std::nullopt)}));
    ASSERT_EQ(geometry.nodes.size(), 5u);
    ASSERT_EQ(geometry.wires.size(), 4u);
    const double tips[4][2] = {{2, 0}, {0, 2}, {-2, 0}, {0, -2}};
    for (std::uint32_t i = 0; i < 4; ++i) {
        const GeneratedWire& w = geometry.wires[i];
        EXPECT_EQ(w.source.label(), "Radial/" + std::to_string(i));
        EXPECT_EQ(w.start_node, 0u);
        expect_near(geometry.nodes[w.end_node].position, tips[i][0], tips[i][1], 0);
    }
    EXPECT_EQ(geometry.nodes[0].sources.size(), 4u);
    EXPECT_EQ(geometry.nodes[0].sources[3].part_label(), std::optional<std::string>{"Center"});
}

TEST(GenerateGeometry, RadialsHungFromAVerticalShareItsBaseNode) {
    const NamedAttachmentReference base = base_attachment_of(VERTICAL);
    // In either component order the base is node 0 with five sources. The first source listed is
    // the one from whichever component generated first, and the wire order follows the component
    // order.
    for (const bool vertical_first : {true, false}) {
        const AntennaDocument d = vertical_first ? document_of({vertical(), radials(base)})
                                                 : document_of({radials(base), vertical()});
        const GeneratedGeometry geometry = generated(d);
        ASSERT_EQ(geometry.nodes.size(), 6u) << vertical_first;
        ASSERT_EQ(geometry.wires.size(), 5u) << vertical_first;
        EXPECT_EQ(geometry.nodes[0].position, pt(1, 2, 0));
        const SourceText creator = vertical_first ? SourceText{VERTICAL, "Radiator", "Base"}
                                                  : SourceText{RADIALS, "Radial/0", "Center"};
        EXPECT_EQ(sources_of(geometry.nodes[0]).front(), creator);
        EXPECT_EQ(geometry.nodes[0].sources.size(), 5u);
        for (const GeneratedWire& w : geometry.wires)
            EXPECT_EQ(w.start_node, 0u) << w.source.label();
        const GeneratedWire& radiator = geometry.wires[vertical_first ? 0 : 4];
        EXPECT_EQ(radiator.source.label(), "Radiator");
        EXPECT_EQ(geometry.nodes[radiator.end_node].position, pt(1, 2, 10));
        // Radial/0 points along +X from the base at (1, 2, 0), so its tip is at (3, 2, 0).
        expect_near(geometry.nodes[geometry.wires[vertical_first ? 1 : 0].end_node].position, 3, 2, 0);
    }
}

// What a geometry connects, whatever the order of its lists: every node
// position, and every wire by its source with the positions of its ends.
struct Connectivity {
    // Node positions are kept as plain triples so they can be sorted.
    std::vector<std::array<double, 3>> nodes;
    // Each wire is recorded by owner, label and start position together with its end coordinates,
    // so split pieces of one conductor stay distinct.
    std::vector<std::tuple<ObjectId, std::string, double, std::array<double, 3>, std::array<double, 3>>> wires;
    friend bool operator==(const Connectivity&, const Connectivity&) = default;
};

// Node indices are replaced by positions and both lists are sorted. Geometries from different
// component orders then compare equal when they connect the same points.
Connectivity connectivity_of(const GeneratedGeometry& geometry) {
    const auto xyz = [](const Point3& p) { return std::array<double, 3>{p.x(), p.y(), p.z()}; };
    Connectivity c;
    for (const GeneratedNode& node : geometry.nodes)
        c.nodes.push_back(xyz(node.position));
    for (const GeneratedWire& w : geometry.wires)
        c.wires.emplace_back(w.source.source_id(), w.source.label(), w.source_start_position,
                             xyz(geometry.nodes[w.start_node].position), xyz(geometry.nodes[w.end_node].position));
    std::sort(c.nodes.begin(), c.nodes.end());
    std::sort(c.wires.begin(), c.wires.end());
    return c;
}

// The components in every order.
std::vector<std::vector<ComponentPtr>> orders_of(std::vector<ComponentPtr> components) {
    // Sorting first lets the do-while over next_permutation visit every order exactly once: 6
    // orders for three components, 24 for four.
    std::sort(components.begin(), components.end());
    std::vector<std::vector<ComponentPtr>> orders;
    do
        orders.push_back(components);
    while (std::next_permutation(components.begin(), components.end()));
    return orders;
}

// All four ways of naming the base must end at one node. That node lists six sources: the
// radiator, four radial centres and the wire start. In total there are seven nodes (base, radiator
// top, four tips, wire end) and six wires.
TEST(GenerateGeometry, ARadialParentInAJunctionIsOneNodeInEveryComponentOrder) {
    // The radials hang from the vertical's base; a wire starts there too.
    // Whichever side the junction lists, the radials' start, the base and
    // the wire are one node, whatever order the components come in.
    const ComponentPtr ground_wire = wire(WIRE, Transform::identity(), pt(1, 2, 0), pt(1, 2, -3));
    const ComponentPtr hung = radials(base_attachment_of(VERTICAL));
    const ComponentPtr radiator = vertical();
    struct Case {
        std::string_view what;
        SemanticAttachment member;
    };
    const Case cases[] = {
        {"the vertical's base", named(VERTICAL, "Base")},
        {"the radials' center", named(RADIALS, "Center")},
        {"the radiator's start", new_normalized_conductor_location(VERTICAL, "Radiator", 0.0).value()},
        {"the start of one radial", new_normalized_conductor_location(RADIALS, "Radial/2", 0.0).value()},
    };
    for (const Case& c : cases) {
        // Holds the connectivity of the first order so that every later order can be compared
        // against it.
        std::optional<Connectivity> first;
        for (const auto& order : orders_of({ground_wire, hung, radiator})) {
            AntennaDocument d = document_of(order);
            d.junctions = {new_electrical_junction(JUNCTION, "Ground", {c.member, named(WIRE, "Start")}).value()};
            const auto geometry = generate_geometry(d);
            ASSERT_TRUE(geometry) << c.what << ": " << geometry.error().display();
            ASSERT_EQ(geometry->nodes.size(), 7u) << c.what;
            ASSERT_EQ(geometry->wires.size(), 6u) << c.what;
            // Radiator, radials and wire all start at the one base node.
            const std::uint32_t base = geometry->wires[0].start_node;
            EXPECT_EQ(geometry->nodes[base].position, pt(1, 2, 0)) << c.what;
            for (const GeneratedWire& w : geometry->wires)
                EXPECT_EQ(w.start_node, base) << c.what << ' ' << w.source.label();
            EXPECT_EQ(geometry->nodes[base].sources.size(), 6u) << c.what;
            const Connectivity seen = connectivity_of(*geometry);
            if (first)
                EXPECT_EQ(seen, *first) << c.what;
            else
                first = seen;
        }
    }
}

// The radials' parent ties their centre to the vertical's base. The two junctions then require
// WIRE and SECOND_WIRE to sit on that same node from separate groups, so aliasing fails in all 24
// orders.
TEST(GenerateGeometry, TwoJunctionGroupsMeetingThroughARadialParentFailInEveryOrder) {
    // The radials' center is joined with one wire, the base they hang from
    // with another: the base would have to be the node of two groups.
    const ComponentPtr ground_wire = wire(WIRE, Transform::identity(), pt(1, 2, 0), pt(1, 2, -3));
    const ComponentPtr other_wire = wire(SECOND_WIRE, Transform::identity(), pt(1, 2, 0), pt(4, 2, -3));
    for (const auto& order :
         orders_of({ground_wire, other_wire, radials(base_attachment_of(VERTICAL)), vertical()})) {
        AntennaDocument d = document_of(order);
        d.junctions = {
            new_electrical_junction(JUNCTION, "Radials", {named(RADIALS, "Center"), named(WIRE, "Start")}).value(),
            new_electrical_junction(SECOND_JUNCTION, "Base", {named(VERTICAL, "Base"), named(SECOND_WIRE, "Start")}).value(),
        };
        const auto geometry = generate_geometry(d);
        ASSERT_FALSE(geometry);
        EXPECT_EQ(geometry.error(), (DomainError{DomainErrorCode::GeneratedGeometryConflict,
                                                 "Generated reuse alias already identifies another node"}));
    }
}

// Both junction members lie at (1, 0, 0), so they resolve to node 1, which lists the two wires'
// sources in component order.
TEST(GenerateGeometry, AnElectricalJunctionJoinsTwoWiresInOneNode) {
    AntennaDocument d = document_of({wire(WIRE, Transform::identity(), pt(0, 0, 0), pt(1, 0, 0)),
                                     wire(SECOND_WIRE, Transform::identity(), pt(1, 0, 0), pt(1, 1, 0))});
    d.junctions = {new_electrical_junction(JUNCTION, "Joint", {named(WIRE, "End"), named(SECOND_WIRE, "Start")})
                       .value()};
    const GeneratedGeometry geometry = generated(d);
    ASSERT_EQ(geometry.nodes.size(), 3u);
    ASSERT_EQ(geometry.wires.size(), 2u);
    EXPECT_EQ(geometry.wires[0].end_node, 1u);
    EXPECT_EQ(geometry.wires[1].start_node, 1u);
    EXPECT_EQ(geometry.nodes[1].position, pt(1, 0, 0));
    EXPECT_EQ(sources_of(geometry.nodes[1]),
              (std::vector<SourceText>{{WIRE, "Wire", "End"}, {SECOND_WIRE, "Wire", "Start"}}));
}

// The dipole centre and the wire start both sit at (0, 0, 10). The junction puts all three wires'
// starts on node 0: centre, two leg ends and the wire top give four nodes.
TEST(GenerateGeometry, ADipoleCenterInAJunctionKeepsBothLegsOnOneNode) {
    AntennaDocument d = document_of({dipole(DipoleGeometryMode::Straight, 2.0),
                                     wire(WIRE, Transform::identity(), pt(0, 0, 10), pt(0, 0, 12))});
    d.junctions = {new_electrical_junction(JUNCTION, "Joint", {named(DIPOLE, "Center"), named(WIRE, "Start")})
                       .value()};
    const GeneratedGeometry geometry = generated(d);
    ASSERT_EQ(geometry.nodes.size(), 4u);
    ASSERT_EQ(geometry.wires.size(), 3u);
    for (const GeneratedWire& w : geometry.wires)
        EXPECT_EQ(w.start_node, 0u) << w.source.label();
    EXPECT_EQ(geometry.nodes[0].sources.size(), 3u);
}

// A feed at 0.5 on the 5 m left leg adds a node at x = -2.5 and splits the leg into two wires. In
// the second block nothing is generated because both components are disabled, even though the feed
// targets the disabled wire.
TEST(GenerateGeometry, AttachedObjectsCutConductorsOnlyOfEnabledComponents) {
    {
        AntennaDocument d = document_of({dipole(DipoleGeometryMode::Straight, 2.0)});
        d.feed_points = {feed(new_normalized_conductor_location(DIPOLE, "LeftLeg", 0.5).value())};
        const GeneratedGeometry geometry = generated(d);
        EXPECT_EQ(geometry.nodes.size(), 4u);
        ASSERT_EQ(geometry.wires.size(), 3u);
        EXPECT_EQ(geometry.wires[1].source.label(), "LeftLeg");
        EXPECT_EQ(geometry.wires[1].source_start_position, 0.5);
        expect_near(geometry.nodes[geometry.wires[1].start_node].position, -2.5, 0, 10);
    }
    {
        AntennaDocument d = document_of({wire(WIRE, Transform::identity(), pt(0, 0, 0), pt(1, 0, 0), false),
                                         loop(false)});
        d.feed_points = {feed(new_normalized_conductor_location(WIRE, "Wire", 0.5).value())};
        const GeneratedGeometry geometry = generated(d);
        EXPECT_TRUE(geometry.nodes.empty());
        EXPECT_TRUE(geometry.wires.empty());
    }
}

// The feed names SECOND_WIRE, which is not in the document. generate_geometry must return exactly
// the error that validate_document gives.
TEST(GenerateGeometry, AnInvalidDocumentFailsWithItsValidationError) {
    AntennaDocument d = document_of({wire(WIRE, Transform::identity(), pt(0, 0, 0), pt(1, 0, 0))});
    d.feed_points = {feed(named(SECOND_WIRE, "Start"))};
    const Status expected = validate_document(d);
    ASSERT_FALSE(expected);
    const auto geometry = generate_geometry(d);
    ASSERT_FALSE(geometry);
    EXPECT_EQ(geometry.error(), expected.error());
}

TEST(GenerateGeometry, LoopsLoopArraysAndYagisReachTheirGenerators) {
    // Four edges per loop; the Yagi's reflector rod and two Driven legs.
    const std::pair<ComponentPtr, std::size_t> components[] = {{loop(true), 4}, {quad_array(), 8}, {yagi(), 3}};
    // The component's type text is printed on failure, so a mismatch shows which generator was
    // involved.
    for (const auto& [component, conductors] : components) {
        const auto geometry = generate_geometry(
            document_of({wire(WIRE, Transform::identity(), pt(0, 0, 0), pt(1, 0, 0)), component}));
        ASSERT_TRUE(geometry) << geometry.error().display();
        EXPECT_EQ(geometry->wires.size(), 1 + conductors) << component->type_id().text();
    }
}

// A cloned document, which includes junction-free parent sharing and a feed, must generate
// geometry identical to the original's.
TEST(GenerateGeometry, EqualDocumentsGiveEqualGeometry) {
    AntennaDocument d = document_of({vertical(), radials(base_attachment_of(VERTICAL)),
                                     dipole(DipoleGeometryMode::InvertedV, 2.0)});
    d.feed_points = {feed(named(DIPOLE, "Center"))};
    EXPECT_EQ(generated(d), generated(clone_document(d)));
}

}  // namespace
}  // namespace orvex::domain
