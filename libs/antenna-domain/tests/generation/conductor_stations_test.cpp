/*
 * Tests how semantic attachments map onto conductor locations, how electrical junctions group by
 * shared locations, and how emit_conductor turns one conductor request into stations, nodes and
 * wires. Fixtures build small documents through the domain factories: a catalogue with one
 * component of each shape, or three wires laid end to end. Tests then add feeds, loads, junctions
 * or extra stations and inspect the result. Each emit_conductor call appends to one shared
 * GeometryBuilder through a GenerationContext made from the document. The order of calls across
 * conductors therefore decides which nodes are created and which are reused by key.
 */
#include "orvex/domain/generation/conductor_stations.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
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
using test_support::share;

// Fixed IDs let expectations compare components, elements and junctions by value and appear
// readably in failure output.
const ObjectId WIRE = id_of("00000000-0000-4000-8000-0000000000a1");
const ObjectId VERTICAL = id_of("00000000-0000-4000-8000-0000000000a2");
const ObjectId DIPOLE = id_of("00000000-0000-4000-8000-0000000000a3");
const ObjectId RADIALS = id_of("00000000-0000-4000-8000-0000000000a4");
const ObjectId DELTA = id_of("00000000-0000-4000-8000-0000000000a5");
const ObjectId QUAD_ARRAY = id_of("00000000-0000-4000-8000-0000000000a6");
const ObjectId STEPPED_YAGI = id_of("00000000-0000-4000-8000-0000000000a7");
const ObjectId SPLIT_YAGI = id_of("00000000-0000-4000-8000-0000000000a8");
const ObjectId OFF_WIRE = id_of("00000000-0000-4000-8000-0000000000a9");
// MISSING names no component in any fixture document, so it probes how references to unknown
// components are handled.
const ObjectId MISSING = id_of("00000000-0000-4000-8000-0000000000ff");
const ObjectId SECOND_WIRE = id_of("00000000-0000-4000-8000-0000000000aa");
const ObjectId THIRD_WIRE = id_of("00000000-0000-4000-8000-0000000000ab");

const ObjectId ARRAY_REFLECTOR = id_of("00000000-0000-4000-8000-00000000c0a1");
const ObjectId ARRAY_DRIVEN = id_of("00000000-0000-4000-8000-00000000c0a2");
const ObjectId REFLECTOR = id_of("00000000-0000-4000-8000-00000000d0a1");
const ObjectId DRIVEN = id_of("00000000-0000-4000-8000-00000000d0a2");
const ObjectId SPLIT_REFLECTOR = id_of("00000000-0000-4000-8000-00000000d0b1");
const ObjectId SPLIT_DRIVEN = id_of("00000000-0000-4000-8000-00000000d0b2");

const ObjectId FEED_A = id_of("00000000-0000-4000-8000-00000000f0a1");
const ObjectId FEED_B = id_of("00000000-0000-4000-8000-00000000f0a2");
const ObjectId LOAD = id_of("00000000-0000-4000-8000-00000000f0b1");
// The junction IDs are chosen so that LOW orders before MID and MID before HIGH; the grouping
// tests rely on that order when they check which junction owns a group.
const ObjectId JUNCTION_LOW = id_of("00000000-0000-4000-8000-00000000f0c1");
const ObjectId JUNCTION_MID = id_of("00000000-0000-4000-8000-00000000f0c2");
const ObjectId JUNCTION_HIGH = id_of("00000000-0000-4000-8000-00000000f0c3");

// Builds a straight copper wire of 2 mm diameter with an identity transform and default segments,
// enabled unless told otherwise. It is wrapped by share so it can sit in a document's component
// list.
ComponentPtr wire(ObjectId id, Point3 start, Point3 end, bool enabled = true) {
    return share(new_local_straight_wire_component(id, "Wire", enabled, true, Transform::identity(), copper(),
                                                   segments(), start, end, metres(0.002)));
}

// Builds one diameter section per half length, each 10 mm across. One entry gives a uniform
// element; two give a stepped element, whose sections appear as LeftSection/0 and LeftSection/1 in
// the expectations.
YagiElement element(ObjectId id, ElementRole role, YagiElementGeometry geometry, double boom,
                    std::vector<double> half_lengths) {
    std::vector<YagiDiameterSection> profile;
    for (const double half : half_lengths)
        profile.push_back(new_yagi_diameter_section(metres(half), metres(0.01)).value());
    // The factories are assumed to succeed here, so .value() is taken without a check.
    return new_yagi_element(id, "Element", role, geometry, metres(boom), std::move(profile)).value();
}

// Every fixture Yagi sits at (0, 0, 5) with no rotation and a default matching system, so tests
// can tell the Yagis apart only by their elements.
ComponentPtr yagi(ObjectId id, std::vector<YagiElement> elements) {
    return share(new_yagi_component(id, "Yagi", vec(0, 0, 5), Rotation::identity(), std::move(elements),
                                    YagiMatchingSystem{}, copper(), segments()));
}

// One component of every shape the mapping knows, and a disabled wire.
AntennaDocument catalogue() {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    // A two-loop array: a 2.2 m reflector at boom -2 and a 2 m driven loop at 0. The driven loop's
    // feed corner is the one the array names plainly Feed.
    std::vector<LoopArrayElement> loops{
        new_loop_array_element(ARRAY_REFLECTOR, "Reflector", ElementRole::Reflector, metres(-2), metres(2.2),
                               metres(2.2), metres(0.002))
            .value(),
        new_loop_array_element(ARRAY_DRIVEN, "Driven", ElementRole::Driven, metres(0), metres(2), metres(2),
                               metres(0.002))
            .value(),
    };
    // The order of this list is document order. OFF_WIRE is disabled, yet the test still expects
    // its named End to map to a location.
    d.components = {
        wire(WIRE, pt(0, 0, 0), pt(10, 0, 0)),
        share(new_vertical_component(VERTICAL, "Vertical", vec(0, 0, 0), metres(10), metres(0.01), copper(),
                                     Rotation::identity(), true, true, segments())),
        share(new_dipole_component(DIPOLE, "Dipole", vec(0, 0, 10), metres(10), metres(0.002), copper(),
                                   DipoleGeometryMode::Straight, radians(2.0), Rotation::identity(), segments())),
        share(new_radial_system_component(RADIALS, "Radials", Transform::identity(), 8, metres(2), radians(0),
                                          radians(0), metres(0.002), copper(), segments(), std::nullopt)),
        share(new_loop_component(DELTA, "Delta", LoopShape::Delta, vec(0, 5, 0), metres(2), metres(2),
                                 metres(0.002), copper(), Rotation::identity(), segments())),
        share(new_loop_array_component(QUAD_ARRAY, "Quad Array", LoopShape::Quad, vec(0, 0, 10), std::move(loops),
                                       copper(), Rotation::identity(), segments())),
        // A passive single rod and a stepped split Driven element.
        yagi(STEPPED_YAGI,
             {element(REFLECTOR, ElementRole::Reflector, YagiElementGeometry::LinearRod, -1.0, {2.5}),
              element(DRIVEN, ElementRole::Driven, YagiElementGeometry::SplitDipole, 0.0, {1.0, 2.0})}),
        yagi(SPLIT_YAGI,
             {element(SPLIT_REFLECTOR, ElementRole::Reflector, YagiElementGeometry::LinearRod, -1.0, {2.5}),
              element(SPLIT_DRIVEN, ElementRole::Driven, YagiElementGeometry::SplitDipole, 0.0, {2.4})}),
        wire(OFF_WIRE, pt(0, 0, 0), pt(0, 0, 1), false),
    };
    return d;
}

// A reference by attachment name, such as Start, Center or a prefixed name made with element_text.
SemanticAttachment named(ObjectId component, std::string name) {
    return new_named_attachment_reference(component, std::move(name)).value();
}

// A reference by conductor label and a normalized position from 0 at the conductor's start to 1 at
// its end.
SemanticAttachment along(ObjectId component, std::string_view label, double position) {
    return new_normalized_conductor_location(component, label, position).value();
}

// Builds an expected ConductorLocation; named attachments must resolve to exactly these values.
ConductorLocation at(ObjectId owner, std::string label, double position) {
    return make_conductor_location(owner, label, position);
}

// Each case is checked through both overloads, one taking the document and one taking a
// ComponentIndex, so the two must agree.
TEST(AttachmentConductorLocations, MapsEveryNamedPointToTheConductorsThatMeetThere) {
    const AntennaDocument document = catalogue();
    struct Case {
        SemanticAttachment attachment;
        std::vector<ConductorLocation> expected;
    };
    // A radial system of count 8 is expected to yield eight conductors labelled Radial/0 to
    // Radial/7. All of them start at its Center, so Center maps to position 0 on each.
    std::vector<ConductorLocation> radials;
    for (int i = 0; i < 8; ++i)
        radials.push_back(at(RADIALS, "Radial/" + std::to_string(i), 0.0));
    // Named ends map to 0.0 at a conductor's start and 1.0 at its end. A point where two
    // conductors meet yields both, in a fixed order. Names a component lacks yield an empty list:
    // Dipole Top, the Center of a LinearRod reflector, and the driven loop's Feed under its
    // element prefix. A MISSING component also yields an empty list. Normalized locations pass
    // through unchanged even when the label or the component does not exist.
    const std::vector<Case> cases = {
        {named(WIRE, "Start"), {at(WIRE, "Wire", 0.0)}},
        {named(WIRE, "End"), {at(WIRE, "Wire", 1.0)}},
        {named(VERTICAL, "Base"), {at(VERTICAL, "Radiator", 0.0)}},
        {named(VERTICAL, "Top"), {at(VERTICAL, "Radiator", 1.0)}},
        {named(DIPOLE, "Center"), {at(DIPOLE, "LeftLeg", 0.0), at(DIPOLE, "RightLeg", 0.0)}},
        {named(DIPOLE, "LeftEnd"), {at(DIPOLE, "LeftLeg", 1.0)}},
        {named(DIPOLE, "RightEnd"), {at(DIPOLE, "RightLeg", 1.0)}},
        {named(DIPOLE, "Top"), {}},
        {named(RADIALS, "Center"), radials},
        {named(DELTA, "Feed"), {at(DELTA, "FeedToLeft", 0.0), at(DELTA, "RightToFeed", 1.0)}},
        {named(DELTA, "Apex"), {at(DELTA, "LeftToApex", 1.0), at(DELTA, "ApexToRight", 0.0)}},
        // The Driven loop's feed corner is plainly "Feed"; the others carry their element ID.
        {named(QUAD_ARRAY, "Feed"),
         {at(QUAD_ARRAY, element_text(ARRAY_DRIVEN, "FeedToLeft"), 0.0),
          at(QUAD_ARRAY, element_text(ARRAY_DRIVEN, "RightToFeed"), 1.0)}},
        {named(QUAD_ARRAY, element_text(ARRAY_REFLECTOR, "Feed")),
         {at(QUAD_ARRAY, element_text(ARRAY_REFLECTOR, "FeedToLeft"), 0.0),
          at(QUAD_ARRAY, element_text(ARRAY_REFLECTOR, "RightToFeed"), 1.0)}},
        {named(QUAD_ARRAY, element_text(ARRAY_DRIVEN, "Feed")), {}},
        {named(QUAD_ARRAY, element_text(ARRAY_DRIVEN, "Top")),
         {at(QUAD_ARRAY, element_text(ARRAY_DRIVEN, "LeftToTop"), 1.0),
          at(QUAD_ARRAY, element_text(ARRAY_DRIVEN, "TopToRight"), 0.0)}},
        {named(STEPPED_YAGI, element_text(DRIVEN, "Center")),
         {at(STEPPED_YAGI, element_text(DRIVEN, "LeftSection/0"), 0.0),
          at(STEPPED_YAGI, element_text(DRIVEN, "RightSection/0"), 0.0)}},
        {named(STEPPED_YAGI, element_text(DRIVEN, "LeftBoundary/1")),
         {at(STEPPED_YAGI, element_text(DRIVEN, "LeftSection/0"), 1.0),
          at(STEPPED_YAGI, element_text(DRIVEN, "LeftSection/1"), 0.0)}},
        {named(STEPPED_YAGI, element_text(DRIVEN, "RightEnd")),
         {at(STEPPED_YAGI, element_text(DRIVEN, "RightSection/1"), 1.0)}},
        {named(STEPPED_YAGI, element_text(REFLECTOR, "Center")), {}},
        {named(STEPPED_YAGI, element_text(REFLECTOR, "LeftEnd")),
         {at(STEPPED_YAGI, element_text(REFLECTOR, "Rod"), 0.0)}},
        {named(SPLIT_YAGI, element_text(SPLIT_DRIVEN, "Center")),
         {at(SPLIT_YAGI, element_text(SPLIT_DRIVEN, "LeftLeg"), 0.0),
          at(SPLIT_YAGI, element_text(SPLIT_DRIVEN, "RightLeg"), 0.0)}},
        {named(SPLIT_YAGI, element_text(SPLIT_DRIVEN, "RightEnd")),
         {at(SPLIT_YAGI, element_text(SPLIT_DRIVEN, "RightLeg"), 1.0)}},
        {named(MISSING, "Start"), {}},
        {named(OFF_WIRE, "End"), {at(OFF_WIRE, "Wire", 1.0)}},
        // A label no conductor carries still names one location.
        {along(WIRE, "Nowhere", 0.25), {at(WIRE, "Nowhere", 0.25)}},
        {along(MISSING, "Wire", 0.5), {at(MISSING, "Wire", 0.5)}},
    };
    // The index is built once from the same document, and the loop compares its answers with the
    // document overload case by case.
    const ComponentIndex index{document};
    for (const Case& c : cases) {
        // The component ID is streamed on failure because several cases share an attachment name.
        EXPECT_EQ(attachment_conductor_locations(document, c.attachment), c.expected)
            << c.attachment.component_id.to_string();
        EXPECT_EQ(attachment_conductor_locations(index, c.attachment), c.expected);
    }
}

// ---------------------------------------------------------------------------
// Junction groups

ElectricalJunction junction(ObjectId id, std::vector<SemanticAttachment> members) {
    // The junction is named Junction; a later test uses that name with the junction's ID to form
    // the group reuse key.
    return new_electrical_junction(id, "Junction", std::move(members)).value();
}

// Three wires lie end to end: (0,0,0) to (10,0,0), then to (10,10,0), then to (0,10,0). Each end
// coincides with the next wire's start, but junctions are added per test.
AntennaDocument three_wires() {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.components = {wire(WIRE, pt(0, 0, 0), pt(10, 0, 0)), wire(SECOND_WIRE, pt(10, 0, 0), pt(10, 10, 0)),
                    wire(THIRD_WIRE, pt(10, 10, 0), pt(0, 10, 0))};
    return d;
}

// HIGH and MID both touch SECOND_WIRE's start, because the named Start and Wire at 0.0 give the
// same location. MID and LOW both touch its End. All three are therefore linked transitively,
// although HIGH and LOW share nothing directly.
TEST(JunctionGroups, JunctionsSharingALocationFormOneGroupKeyedByTheSmallestId) {
    AntennaDocument d = three_wires();
    // A chain: the first and the last share nothing directly. The smallest
    // ID comes last in document order.
    d.junctions = {
        junction(JUNCTION_HIGH, {named(WIRE, "End"), named(SECOND_WIRE, "Start")}),
        junction(JUNCTION_MID, {along(SECOND_WIRE, "Wire", 0.0), named(SECOND_WIRE, "End")}),
        junction(JUNCTION_LOW, {named(SECOND_WIRE, "End"), named(THIRD_WIRE, "Start")}),
    };
    // Grouping reads only the junction list and component geometry; no builder is involved.
    const JunctionGroups groups = prepare_junction_groups(d);
    // junction_ids keeps document order, so indices 0 to 2 below refer to HIGH, MID and LOW.
    EXPECT_EQ(groups.junction_ids(), (std::vector<ObjectId>{JUNCTION_HIGH, JUNCTION_MID, JUNCTION_LOW}));
    // Member locations are stored already resolved: WIRE End becomes Wire at 1.0 and SECOND_WIRE
    // Start becomes Wire at 0.0.
    EXPECT_EQ(groups.member_locations()[0],
              (std::vector<ConductorLocation>{at(WIRE, "Wire", 1.0), at(SECOND_WIRE, "Wire", 0.0)}));
    // Every junction reports the same root and the smallest ID as owner, even though LOW is last
    // in document order.
    for (std::size_t j = 0; j < 3; ++j) {
        EXPECT_EQ(groups.group_owner(j), JUNCTION_LOW) << j;
        EXPECT_EQ(groups.root_of(j), groups.root_of(0)) << j;
    }
}

// HIGH sits at 0.5, while LOW and MID sit at 0.5 + 2e-12. The grouping tolerance must therefore be
// below 2e-12 for HIGH to stay in its own group while LOW and MID share one.
TEST(JunctionGroups, LocationsMoreThanTheToleranceApartStaySeparate) {
    AntennaDocument d = three_wires();
    d.junctions = {
        junction(JUNCTION_HIGH, {along(WIRE, "Wire", 0.5), named(THIRD_WIRE, "End")}),
        junction(JUNCTION_LOW, {along(WIRE, "Wire", 0.5 + 2e-12), named(SECOND_WIRE, "End")}),
        junction(JUNCTION_MID, {along(WIRE, "Wire", 0.5 + 2e-12), named(THIRD_WIRE, "Start")}),
    };
    const JunctionGroups groups = prepare_junction_groups(d);
    // A lone junction owns its own group.
    EXPECT_EQ(groups.group_owner(0), JUNCTION_HIGH);
    EXPECT_EQ(groups.group_owner(1), JUNCTION_LOW);
    EXPECT_EQ(groups.group_owner(2), JUNCTION_LOW);
    EXPECT_NE(groups.root_of(0), groups.root_of(1));
    EXPECT_EQ(groups.root_of(1), groups.root_of(2));
    // Within a looser tolerance both lie at 0.5; the first junction in document order wins.
    EXPECT_EQ(groups.junction_at(WIRE, "Wire", 0.5, 1e-10), std::optional<std::size_t>{0});
    // Tolerance 1e-13 excludes 0.5. Both 1 and 2 sit at the queried position, and again the first
    // in document order is returned.
    EXPECT_EQ(groups.junction_at(WIRE, "Wire", 0.5 + 2e-12, 1e-13), std::optional<std::size_t>{1});
    // The nearest junction to 0.6 is 0.1 away, far outside 1e-10, so the result is empty.
    EXPECT_EQ(groups.junction_at(WIRE, "Wire", 0.6, 1e-10), std::nullopt);
    // Position alone is not enough: the conductor label must match as well.
    EXPECT_EQ(groups.junction_at(WIRE, "Other", 0.5, 1e-10), std::nullopt);
}

// ---------------------------------------------------------------------------
// emit_conductor

GeneratedReuseKey key(ObjectId owner, std::string_view name) { return new_generated_reuse_key(owner, name).value(); }

// A 1 V feed at angle 0, enabled by default. The values only need to pass the factories, since the
// tests look at positions only.
FeedPoint feed(ObjectId id, SemanticAttachment target, bool enabled = true) {
    return new_feed_point(id, "Feed", enabled, std::move(target), new_voltage(1).value(), new_angle(0).value())
        .value();
}

// A series RLC load of 50 ohms with no reactive parts. It adds a station exactly as a feed does.
LumpedLoad load(ObjectId id, SemanticAttachment target) {
    return new_lumped_load(id, "Load", true, std::move(target),
                           new_series_rlc_model(new_resistance(50).value(), {}, {}).value())
        .value();
}

// Mirrors the wire component: label Wire, end names Start and End, 2 mm diameter, no start key and
// no extra stations. Attachments on the owner therefore resolve against this request.
ConductorRequest wire_request(ObjectId owner, Point3 start, Point3 end) {
    return ConductorRequest{
        .owner_id = owner,
        .material_id = copper(),
        .label = "Wire",
        .start = start,
        .end = end,
        .start_name = "Start",
        .end_name = "End",
        .start_key = std::nullopt,
        .diameter = 0.002,
        .extra_stations = {},
    };
}

// Strips node indices so cases can compare station positions alone.
std::vector<double> positions_of(const std::vector<EmittedStation>& stations) {
    std::vector<double> positions;
    for (const EmittedStation& s : stations)
        positions.push_back(s.position);
    return positions;
}

// A feed at 0.5 adds a station between the ends. Each station pairs a normalized position with the
// index of its builder node.
TEST(EmitConductor, AFeedPointSplitsTheConductorIntoTwoWires) {
    AntennaDocument d = three_wires();
    d.feed_points = {feed(FEED_A, along(WIRE, "Wire", 0.5))};
    const GenerationContext context{d};
    GeometryBuilder builder{0};
    const auto stations = emit_conductor(builder, context, wire_request(WIRE, pt(0, 0, 0), pt(10, 0, 0)));
    ASSERT_TRUE(stations) << stations.error().display();
    // Fresh builder, so nodes are numbered in station order: 0.0 to node 0, 0.5 to node 1, 1.0 to
    // node 2.
    EXPECT_EQ(*stations, (std::vector<EmittedStation>{{0.0, 0}, {0.5, 1}, {1.0, 2}}));
    ASSERT_EQ(builder.nodes().size(), 3u);
    // Node 1 lies at start + 0.5 × (end - start) = (0,0,0) + 0.5 × (10,0,0) = (5,0,0).
    EXPECT_EQ(builder.nodes()[1].position, pt(5, 0, 0));
    // Only named ends carry a part label; a station added by a feed has none.
    EXPECT_EQ(builder.nodes()[1].sources[0].part_label(), std::nullopt);
    EXPECT_EQ(builder.nodes()[2].sources[0].part_label(), std::optional<std::string>{"End"});
    ASSERT_EQ(builder.wires().size(), 2u);
    // Each wire records the span of the source conductor it covers, so the two halves together
    // cover 0 to 1.
    EXPECT_EQ(builder.wires()[0].source_start_position, 0.0);
    EXPECT_EQ(builder.wires()[0].source_end_position, 0.5);
    EXPECT_EQ(builder.wires()[1].source_start_position, 0.5);
    EXPECT_EQ(builder.wires()[1].source_end_position, 1.0);
    // Both pieces keep the one source of the conductor, with label Wire and no part label.
    EXPECT_EQ(builder.wires()[0].source, builder.wires()[1].source);
    EXPECT_EQ(builder.wires()[0].source.label(), "Wire");
    EXPECT_EQ(builder.wires()[0].source.part_label(), std::nullopt);
    EXPECT_EQ(builder.wires()[0].material_id, copper());
    EXPECT_EQ(builder.wires()[0].diameter, 0.002);
}

TEST(EmitConductor, StationsFromAttachedObjects) {
    struct Case {
        std::string_view what;
        std::vector<FeedPoint> feeds;
        std::vector<LumpedLoad> loads;
        std::vector<double> positions;
    };
    // Two feeds at 0.25 collapse into one station. A disabled feed still adds a station. A named
    // Start falls on the existing start. An unknown name, another label or another component adds
    // nothing. On this 10 m wire a load 0.5 nm from the start merges into it, while one 2 nm from
    // the end stays separate. Feed and load stations come out sorted by position.
    const Case cases[] = {
        {"nothing attached", {}, {}, {0.0, 1.0}},
        {"two feeds at one place", {feed(FEED_A, along(WIRE, "Wire", 0.25)), feed(FEED_B, along(WIRE, "Wire", 0.25))},
         {}, {0.0, 0.25, 1.0}},
        {"disabled feed", {feed(FEED_A, along(WIRE, "Wire", 0.75), false)}, {}, {0.0, 0.75, 1.0}},
        {"named start", {feed(FEED_A, named(WIRE, "Start"))}, {}, {0.0, 1.0}},
        {"named neither end", {feed(FEED_A, named(WIRE, "Top"))}, {}, {0.0, 1.0}},
        {"other label", {feed(FEED_A, along(WIRE, "Radiator", 0.5))}, {}, {0.0, 1.0}},
        {"other component", {feed(FEED_A, along(SECOND_WIRE, "Wire", 0.5))}, {}, {0.0, 1.0}},
        {"load 0.5 nm from the start", {}, {load(LOAD, along(WIRE, "Wire", 5e-11))}, {0.0, 1.0}},
        {"load 2 nm from the end", {}, {load(LOAD, along(WIRE, "Wire", 1.0 - 2e-10))}, {0.0, 1.0 - 2e-10, 1.0}},
        {"feed and load", {feed(FEED_A, along(WIRE, "Wire", 0.6))}, {load(LOAD, along(WIRE, "Wire", 0.2))},
         {0.0, 0.2, 0.6, 1.0}},
    };
    // A fresh document and builder per case keeps node counts independent.
    for (const Case& c : cases) {
        AntennaDocument d = three_wires();
        d.feed_points = c.feeds;
        d.lumped_loads = c.loads;
        const GenerationContext context{d};
        GeometryBuilder builder{0};
        const auto stations = emit_conductor(builder, context, wire_request(WIRE, pt(0, 0, 0), pt(10, 0, 0)));
        ASSERT_TRUE(stations) << c.what;
        EXPECT_EQ(positions_of(*stations), c.positions) << c.what;
        // One node per station and one wire between each adjacent pair, as the next line checks.
        EXPECT_EQ(builder.nodes().size(), c.positions.size()) << c.what;
        EXPECT_EQ(builder.wires().size(), c.positions.size() - 1) << c.what;
        // The start node keeps the start name whatever merged into it.
        EXPECT_EQ(builder.nodes()[0].sources[0].part_label(), std::optional<std::string>{"Start"}) << c.what;
        // Merged stations take the start's exact position, not the attachment's.
        EXPECT_EQ(builder.nodes()[0].position, pt(0, 0, 0)) << c.what;
    }
}

// Start and end coincide at (1,2,3). A feed at 0.5 still yields a single station at 0.0, labelled
// Start, with no wire.
TEST(EmitConductor, AZeroLengthConductorIsOneNodeAndNoWire) {
    AntennaDocument d = three_wires();
    d.feed_points = {feed(FEED_A, along(WIRE, "Wire", 0.5))};
    const GenerationContext context{d};
    GeometryBuilder builder{0};
    const auto stations = emit_conductor(builder, context, wire_request(WIRE, pt(1, 2, 3), pt(1, 2, 3)));
    ASSERT_TRUE(stations);
    EXPECT_EQ(*stations, (std::vector<EmittedStation>{{0.0, 0}}));
    ASSERT_EQ(builder.nodes().size(), 1u);
    EXPECT_EQ(builder.nodes()[0].sources[0].part_label(), std::optional<std::string>{"Start"});
    EXPECT_TRUE(builder.wires().empty());
}

TEST(EmitConductor, EqualPositionsKeepTheCollectionOrderAndMinusZeroSortsFirst) {
    // An extra station at +0 comes after the start station, so the start
    // keeps its own key; at -0 it sorts first and its key wins, while the
    // start's name still fills the empty name.
    for (const double zero : {0.0, -0.0}) {
        const AntennaDocument d = three_wires();
        const GenerationContext context{d};
        GeometryBuilder builder{0};
        ConductorRequest request = wire_request(WIRE, pt(0, 0, 0), pt(10, 0, 0));
        // The extra station is passed either at +0 or at -0; its key Extra competes with the
        // start's key for the one node.
        request.extra_stations.push_back(ExtraStation{zero, key(WIRE, "Extra")});
        const auto stations = emit_conductor(builder, context, std::move(request));
        ASSERT_TRUE(stations);
        ASSERT_EQ(stations->size(), 2u);
        // With -0 the extra station sorts before the start, so the first station carries the minus
        // sign.
        EXPECT_EQ(std::signbit(stations->front().position), std::signbit(zero));
        EXPECT_EQ(builder.nodes()[0].sources[0].part_label(), std::optional<std::string>{"Start"});
        // The probe asks for a key at a position no node occupies. A failure means the key is
        // already bound to a node elsewhere.
        const GeneratedSource probe = new_generated_source(WIRE, "Probe").value();
        const bool start_key_taken = !resolve_generated_node(builder, pt(7, 7, 7), probe, key(WIRE, "Start"));
        const bool extra_key_taken = !resolve_generated_node(builder, pt(7, 7, 7), probe, key(WIRE, "Extra"));
        // Only the key of the station that came first is bound: the start's key for +0, the extra
        // station's key for -0.
        EXPECT_EQ(start_key_taken, !std::signbit(zero));
        EXPECT_EQ(extra_key_taken, std::signbit(zero));
    }
}

// A tap keyed on the first wire lets a second conductor start at the same node through its
// start_key.
TEST(EmitConductor, ExtraStationsAndStartKeysShareNodesAcrossConductors) {
    const AntennaDocument d = three_wires();
    const GenerationContext context{d};
    GeometryBuilder builder{0};
    ConductorRequest first = wire_request(WIRE, pt(0, 0, 0), pt(10, 0, 0));
    // A tap at 0.3 on the 10 m wire lies at (3,0,0) and becomes node 1, between the start node 0
    // and the end node 2.
    first.extra_stations.push_back(ExtraStation{0.3, key(WIRE, "Tap")});
    ASSERT_TRUE(emit_conductor(builder, context, std::move(first)));
    // The second wire starts exactly at the tap's point, so reusing the Tap key needs no position
    // change.
    ConductorRequest second = wire_request(SECOND_WIRE, pt(3, 0, 0), pt(3, 4, 0));
    second.start_key = key(WIRE, "Tap");
    const auto stations = emit_conductor(builder, context, std::move(second));
    ASSERT_TRUE(stations);
    EXPECT_EQ(stations->front().node, 1u);
    // The first wire made three nodes and the second adds only its end, so the total is four.
    ASSERT_EQ(builder.nodes().size(), 4u);
    // The start name still labels the second conductor's source at the node.
    EXPECT_EQ(builder.nodes()[1].sources.size(), 2u);
    EXPECT_EQ(builder.nodes()[1].sources[1].part_label(), std::optional<std::string>{"Start"});
    EXPECT_EQ(builder.nodes()[1].sources[1].source_id(), SECOND_WIRE);
}

// WIRE's End and SECOND_WIRE's Start form one junction, so both conductors must land on one node.
TEST(EmitConductor, JunctionMembersMeetInTheGroupNode) {
    AntennaDocument d = three_wires();
    d.junctions = {junction(JUNCTION_MID, {named(WIRE, "End"), named(SECOND_WIRE, "Start")})};
    const GenerationContext context{d};
    GeometryBuilder builder{0};
    ASSERT_TRUE(emit_conductor(builder, context, wire_request(WIRE, pt(0, 0, 0), pt(10, 0, 0))));
    const auto second = emit_conductor(builder, context, wire_request(SECOND_WIRE, pt(10, 0, 0), pt(10, 10, 0)));
    ASSERT_TRUE(second);
    // WIRE was emitted first and its end became node 1, which the second wire's start then reuses.
    EXPECT_EQ(second->front().node, 1u);
    // The shared node is counted once: two nodes from WIRE plus SECOND_WIRE's end.
    EXPECT_EQ(builder.nodes().size(), 3u);
    // The group key and each member's own key name the node.
    const GeneratedSource probe = new_generated_source(WIRE, "Probe").value();
    // The key built from the junction ID and its name Junction, and each member's own end key, all
    // resolve to node 1 at (10,0,0).
    for (const GeneratedReuseKey& k : {key(JUNCTION_MID, "Junction"), key(WIRE, "End"), key(SECOND_WIRE, "Start")})
        EXPECT_EQ(resolve_generated_node(builder, pt(10, 0, 0), probe, k), Result<std::uint32_t>{1u}) << k.name();
}

TEST(EmitConductor, AStationAtNoJunctionJoinsTheJunctionTaughtForItsKey) {
    // The second wire's start is joined with the third wire's end; the first
    // wire starts at the second's start through its key, the way radials
    // start at their parent, but lies at no junction itself.
    AntennaDocument d = three_wires();
    // SECOND_WIRE's start key, which both the hung wire and the second wire use for the same node.
    const GeneratedReuseKey shared = key(SECOND_WIRE, "Start");
    // Builds a fresh request each call; it starts at (10,0,0) under the shared key but is not
    // itself a junction member.
    const auto hung = [&] {
        ConductorRequest request = wire_request(WIRE, pt(10, 0, 0), pt(20, 0, 0));
        request.start_key = shared;
        return request;
    };
    {
        // Without junctions there is nothing to teach.
        GenerationContext context{d};
        // The document has no junctions here, so sharing a key leaves no junction recorded for it.
        context.share_key_junction(shared, wire_request(SECOND_WIRE, pt(10, 0, 0), pt(10, 10, 0)));
        EXPECT_EQ(context.shared_key_junction(shared), std::nullopt);
    }
    d.junctions = {junction(JUNCTION_MID, {named(SECOND_WIRE, "Start"), named(THIRD_WIRE, "End")})};
    GenerationContext context{d};
    // The hung wire's stations lie at no junction and teach nothing; the
    // second wire's start does.
    context.share_key_junction(shared, hung());
    // Neither of the hung wire's own ends is a junction member, so nothing is recorded.
    EXPECT_EQ(context.shared_key_junction(shared), std::nullopt);
    context.share_key_junction(shared, wire_request(SECOND_WIRE, pt(10, 0, 0), pt(10, 10, 0)));
    // SECOND_WIRE's start belongs to junction 0, so the shared key now maps to that junction.
    EXPECT_EQ(context.shared_key_junction(shared), std::optional<std::size_t>{0});
    // Only the key that was shared is recorded; other keys of the same wire are not.
    EXPECT_EQ(context.shared_key_junction(key(SECOND_WIRE, "End")), std::nullopt);

    // Emitted first, the hung wire already starts at the group's node.
    GeometryBuilder builder{0};
    // Emitted before any junction member, the hung wire's start still becomes node 0, the group
    // node.
    ASSERT_TRUE(emit_conductor(builder, context, hung()));
    // The third wire is given as running from (0,10,0) to (10,0,0), so its End, a junction member,
    // lands on node 0.
    const auto third = emit_conductor(builder, context, wire_request(THIRD_WIRE, pt(0, 10, 0), pt(10, 0, 0)));
    ASSERT_TRUE(third) << third.error().display();
    EXPECT_EQ(third->back().node, 0u);
    const auto second = emit_conductor(builder, context, wire_request(SECOND_WIRE, pt(10, 0, 0), pt(10, 10, 0)));
    ASSERT_TRUE(second) << second.error().display();
    EXPECT_EQ(second->front().node, 0u);
    // Node 0 is shared; the hung wire's end, the third wire's start and the second wire's end add
    // one node each.
    EXPECT_EQ(builder.nodes().size(), 4u);
    // Node 0 holds the hung wire's start, the third wire's end and the second wire's start.
    EXPECT_EQ(builder.nodes()[0].sources.size(), 3u);
}

TEST(EmitConductor, FailuresAreReturnedUnchanged) {
    struct Case {
        std::string_view what;
        Point3 start;
        Point3 end;
        DomainErrorCode code;
        std::string_view detail;
    };
    // 1e308 - (-1e308) = 2e308 exceeds the largest double, so the difference itself overflows. In
    // the second case each component is finite, but the length √3 × 1.7e308 is not.
    const Case cases[] = {
        {"difference overflows", pt(-1e308, 0, 0), pt(1e308, 0, 0), DomainErrorCode::NumericOverflow,
         "Point difference overflowed"},
        {"length overflows", pt(0, 0, 0), pt(1.7e308, 1.7e308, 1.7e308), DomainErrorCode::NumericOverflow,
         "Vector length overflowed"},
    };
    const AntennaDocument d = three_wires();
    const GenerationContext context{d};
    for (const Case& c : cases) {
        GeometryBuilder builder{0};
        const auto result = emit_conductor(builder, context, wire_request(WIRE, c.start, c.end));
        ASSERT_FALSE(result) << c.what;
        EXPECT_EQ(result.error().code, c.code) << c.what;
        EXPECT_EQ(result.error().detail, c.detail) << c.what;
    }

    // A reuse key name made only of a space is rejected before any node is made.
    GeometryBuilder builder{0};
    ConductorRequest bad_name = wire_request(WIRE, pt(0, 0, 0), pt(1, 0, 0));
    bad_name.end_name = " ";
    const auto result = emit_conductor(builder, context, std::move(bad_name));
    ASSERT_FALSE(result);
    // The error text is checked exactly, so a change to the message must also change this
    // expectation.
    EXPECT_EQ(result.error(), (DomainError{DomainErrorCode::InvalidAttachment,
                                           "Generated reuse key requires a bounded visible attachment name"}));
}

TEST(EmitConductor, JunctionConflictsFailInTheBuilder) {
    {
        // Members 1 mm apart cannot share one node.
        AntennaDocument d = three_wires();
        d.junctions = {junction(JUNCTION_MID, {named(WIRE, "End"), named(SECOND_WIRE, "Start")})};
        const GenerationContext context{d};
        GeometryBuilder builder{0};
        ASSERT_TRUE(emit_conductor(builder, context, wire_request(WIRE, pt(0, 0, 0), pt(10, 0, 0))));
        // The second wire starts 1 mm from WIRE's end, while the junction requires both members to
        // share one node.
        const auto result =
            emit_conductor(builder, context, wire_request(SECOND_WIRE, pt(10.001, 0, 0), pt(10, 10, 0)));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), (DomainError{DomainErrorCode::GeneratedGeometryConflict,
                                               "One semantic attachment resolved to conflicting generated positions"}));
    }
    {
        // The start key already names a node of its own before the group node exists.
        AntennaDocument d = three_wires();
        // The junction now joins WIRE's Start with THIRD_WIRE's End.
        d.junctions = {junction(JUNCTION_MID, {named(WIRE, "Start"), named(THIRD_WIRE, "End")})};
        const GenerationContext context{d};
        GeometryBuilder builder{0};
        // Before WIRE is emitted, an unrelated source binds WIRE's Start key to a node of its own.
        // Making the group node must then alias a key that already names another node.
        ASSERT_TRUE(resolve_generated_node(builder, pt(0, 0, 0), new_generated_source(WIRE, "Earlier").value(),
                                           key(WIRE, "Start")));
        const auto result = emit_conductor(builder, context, wire_request(WIRE, pt(0, 0, 0), pt(10, 0, 0)));
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), (DomainError{DomainErrorCode::GeneratedGeometryConflict,
                                               "Generated reuse alias already identifies another node"}));
    }
}

}  // namespace
}  // namespace orvex::domain
