/*
 * Tests how generate_geometry turns a Yagi component into numbered nodes, wires, capacitors and
 * feed ports. The helpers build elements, Gamma or Omega matching, Yagi and wire components and
 * attachments, then wrap them in documents. expect_nodes and expect_wires compare the output row
 * by row and index by index, so the order of nodes and wires is part of what is checked. The cases
 * cover split and continuous Driven elements, matching networks, stepped diameter profiles, taps
 * on section boundaries, and cuts made by feeds, loads and junctions. They also cover radials
 * joined at the Driven centre, tap and rod merges that fail the run, and a disabled Yagi.
 */
#include "orvex/domain/generation/generation.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/document.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace orvex::domain {
namespace {

using test_support::m;
using test_support::vec;
using test_support::pt;
using test_support::segments;
using test_support::copper;
using test_support::nth_id;
using test_support::generated;
using test_support::document_of;
using test_support::sec;

// Fixed ids for every object the tests name, so expected source ids, the labels built by el and
// part, and junction members can all be written before generation runs.
const ObjectId YAGI = nth_id(0xa0);
const ObjectId WIRE = nth_id(0xa1);
const ObjectId RADIALS = nth_id(0xa2);
const ObjectId REFLECTOR = nth_id(0xd1);
const ObjectId DRIVEN = nth_id(0xd2);
const ObjectId DIRECTOR = nth_id(0xd3);
const ObjectId ROD = nth_id(0x101);
const ObjectId TAP = nth_id(0x102);
const ObjectId SERIES = nth_id(0x103);
const ObjectId INPUT = nth_id(0x104);
const ObjectId SHUNT = nth_id(0x105);
const ObjectId FEED = nth_id(0xf1);
const ObjectId LOAD = nth_id(0xf2);
const ObjectId JUNCTION = nth_id(0xf3);

// "Element/<id>/<rest>" and "Matching/<part>/<id>", as the generator writes them.
std::string el(const ObjectId& element, std::string_view rest) {
    // The same string is used as a wire label, as a node's part label and, through named(), as an
    // attachment name the generator must resolve, e.g. el(DRIVEN, "Center").
    return "Element/" + element.to_string() + "/" + std::string(rest);
}
std::string part(std::string_view name, const ObjectId& id) {
    // Matching labels put the part kind before the id, the reverse of el; the input's feed part
    // label is this string with "/Feed" appended.
    return "Matching/" + std::string(name) + "/" + id.to_string();
}

// The elements used below, all across the boom (local Y) at z = 10 once
// placed: reflector tips at x = -2.5 and 2.5 (y = -1), Driven tips at
// x = -2 and 2 (y = 0), director tips at x = -1.75 and 1.75 (y = 1.5).
YagiElement reflector() {
    // Passive reflector at boom position -1, 5 m long and 10 mm thick, which puts its tips at x =
    // ±2.5, y = -1 in world coordinates.
    return new_passive_yagi_element(REFLECTOR, "Reflector", ElementRole::Reflector, m(-1), m(5), m(0.01)).value();
}
// The default profile is one section of 1.75 m per side at 8 mm, so the tips are at ±1.75. Passing
// more sections makes a stepped element whose halves are generated as chains of separate section
// conductors.
YagiElement director(std::vector<YagiDiameterSection> profile = {sec(1.75, 0.008)}) {
    return new_yagi_element(DIRECTOR, "Director", ElementRole::Director, YagiElementGeometry::LinearRod, m(1.5),
                            std::move(profile))
        .value();
}
YagiElement driven(YagiElementGeometry geometry, std::vector<YagiDiameterSection> profile = {sec(2, 0.0125)}) {
    // Driven element at boom position 0. SplitDipole yields two legs from a shared centre node;
    // ContinuousLinear yields one rod that stations may cut. The default profile is 2 m per side
    // at 12.5 mm, with tips at ±2.
    return new_yagi_element(DRIVEN, "Driven", ElementRole::Driven, geometry, m(0), std::move(profile)).value();
}

// Rod 1/8 m above the Driven element, 1/160 m thick; 50 pF in series.
YagiMatchingSystem gamma(double tap, double rod_length = 0.75) {
    // The tap is measured in metres from the Driven centre along the element: positive lands
    // toward +X, negative toward -X, and the rod runs from above the centre toward the tap's side.
    // With no shunt values this validates as a Gamma.
    return validate_yagi_matching(MatchingKind::Gamma,
                                  YagiMatchingValues{.rod_id = ROD,
                                                     .tap_id = TAP,
                                                     .series_capacitor_id = SERIES,
                                                     .input_id = INPUT,
                                                     .shunt_capacitor_id = std::nullopt,
                                                     .rod_length = m(rod_length),
                                                     .rod_spacing = m(0.125),
                                                     .rod_diameter = m(0.00625),
                                                     .tap_position = m(tap),
                                                     .series_capacitance = new_capacitance(50e-12).value(),
                                                     .shunt_capacitance = std::nullopt})
        .value();
}
YagiMatchingSystem omega(double tap) {
    // Copies a Gamma's values, so the tap, the 0.75 m default rod and the 50 pF series capacitor
    // stay the same; only the 20 pF shunt capacitor is added, and the whole set is validated again
    // as an Omega.
    YagiMatchingValues values = *gamma(tap).values;
    values.shunt_capacitor_id = SHUNT;
    values.shunt_capacitance = new_capacitance(20e-12).value();
    return validate_yagi_matching(MatchingKind::Omega, values).value();
}

ComponentPtr yagi(std::vector<YagiElement> elements, YagiMatchingSystem matching = {}, bool enabled = true) {
    // Placed at (0, 0, 10) with no rotation, so an element's local X becomes world x, the boom
    // becomes world y and every element lies at z = 10. The default empty matching leaves the
    // Driven element without a network or feed port.
    return std::make_shared<const YagiComponent>(new_yagi_component(YAGI, "Yagi", enabled, true, vec(0, 0, 10),
                                                                    Rotation::identity(), std::move(elements),
                                                                    std::move(matching), copper(), segments())
                                                     .value());
}

ComponentPtr wire(Point3 start, Point3 end) {
    // A 2 mm copper wire given in world coordinates through the identity transform; the junction
    // tests address its start as "Start".
    return std::make_shared<const StraightWireComponent>(
        new_local_straight_wire_component(WIRE, "Wire", true, true, Transform::identity(), copper(), segments(),
                                          start, end, m(0.002))
            .value());
}

SemanticAttachment named(ObjectId component, std::string name) {
    // Refers to a point by its attachment name on the given component, e.g. a tip or centre label
    // produced by el.
    return new_named_attachment_reference(component, std::move(name)).value();
}
SemanticAttachment on(ObjectId component, std::string_view label, double position) {
    // Refers to a point by a normalized position from 0 to 1 along the conductor with this label;
    // 0.25 on the director rod is a quarter of the way from its left tip.
    return new_normalized_conductor_location(component, label, position).value();
}
FeedPoint feed(SemanticAttachment target) {
    // A 1 V source at zero phase on the given target.
    return new_feed_point(FEED, "Feed", true, std::move(target), new_voltage(1).value(), new_angle(0).value())
        .value();
}
LumpedLoad load(SemanticAttachment target) {
    // A pure 50 ohm series load: only the resistance is set; the other two parts of the RLC model
    // are left empty.
    return new_lumped_load(LOAD, "Load", true, std::move(target),
                           new_series_rlc_model(new_resistance(50).value(), std::nullopt, std::nullopt).value())
        .value();
}

// One node: its position and its sources as (label, part label); every
// source here belongs to the Yagi unless said otherwise.
struct NodeRow {
    // Expected world position, compared exactly against the generated point.
    std::array<double, 3> at;
    // Compared as an ordered vector, so the order in which the generator attaches sources to a
    // node matters.
    std::vector<std::pair<std::string, std::optional<std::string>>> sources;
};

// One wire: its conductor label, its nodes, its stretch of the conductor and
// its diameter.
struct WireRow {
    std::string label;
    // Indices into the generated node list.
    std::uint32_t start;
    std::uint32_t end;
    // Normalized stretch of the source conductor this wire covers; a wire cut at a station covers
    // only part of 0 to 1.
    double from;
    double to;
    double diameter;
};

void expect_nodes(const GeneratedGeometry& geometry, const std::vector<NodeRow>& rows) {
    // Counts are asserted first so that the indexing below stays in range; a count mismatch stops
    // the comparison.
    ASSERT_EQ(geometry.nodes.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const GeneratedNode& node = geometry.nodes[i];
        // Each node's own index must equal its place in the list.
        EXPECT_EQ(node.index, i);
        EXPECT_EQ(node.position, pt(rows[i].at[0], rows[i].at[1], rows[i].at[2])) << "node " << i;
        std::vector<std::pair<std::string, std::optional<std::string>>> sources;
        for (const GeneratedSource& source : node.sources) {
            // Every source must come from the Yagi, so this helper only fits documents where
            // nothing else touches a Yagi node.
            EXPECT_EQ(source.source_id(), YAGI) << "node " << i;
            sources.emplace_back(source.label(), source.part_label());
        }
        EXPECT_EQ(sources, rows[i].sources) << "node " << i;
    }
}

// Checks wires row by row; every wire must come from the Yagi, carry no part label and use the
// copper material.
void expect_wires(const GeneratedGeometry& geometry, const std::vector<WireRow>& rows) {
    ASSERT_EQ(geometry.wires.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const GeneratedWire& w = geometry.wires[i];
        const WireRow& row = rows[i];
        EXPECT_EQ(w.index, i);
        EXPECT_EQ(w.source.source_id(), YAGI) << "wire " << i;
        EXPECT_EQ(w.source.label(), row.label) << "wire " << i;
        EXPECT_EQ(w.source.part_label(), std::nullopt) << "wire " << i;
        EXPECT_EQ(std::tie(w.start_node, w.end_node), std::tie(row.start, row.end)) << "wire " << i;
        EXPECT_EQ(w.source_start_position, row.from) << "wire " << i;
        EXPECT_EQ(w.source_end_position, row.to) << "wire " << i;
        EXPECT_EQ(w.diameter, row.diameter) << "wire " << i;
        EXPECT_EQ(w.material_id, copper()) << "wire " << i;
    }
}

GeneratedSource yagi_source(std::string label, std::optional<std::string> part_label = std::nullopt) {
    // A Yagi-owned source built the same way the generator labels them, for comparison with
    // capacitor and feed port sources.
    return new_generated_source_from_string(YAGI, std::move(label), std::move(part_label)).value();
}

void expect_fails(const AntennaDocument& document, std::string_view detail, std::string_view what) {
    // Generation must fail with a GeneratedGeometryConflict whose detail text matches exactly;
    // "what" only names the case in failure output.
    const auto geometry = generate_geometry(document);
    ASSERT_FALSE(geometry) << what;
    EXPECT_EQ(geometry.error(), (DomainError{DomainErrorCode::GeneratedGeometryConflict, std::string(detail)}))
        << what;
}

// Marks a node source whose part label is empty, such as a plain cut station.
constexpr std::nullopt_t NO_PART = std::nullopt;

TEST(YagiGeneration, ASplitDrivenYagiIsARodTwoLegsAndARod) {
    // With three elements and a split Driven element, the expected nodes come in element order:
    // the reflector tips, then the Driven centre and tips, then the director tips.
    const GeneratedGeometry geometry =
        generated(document_of({yagi({reflector(), driven(YagiElementGeometry::SplitDipole), director()})}));
    // Reflector rod from tip to tip, the legs from the shared centre (0, 0,
    // 10) outwards, left first, then the director rod.
    const std::string r = el(REFLECTOR, "Rod");
    const std::string left = el(DRIVEN, "LeftLeg");
    const std::string right = el(DRIVEN, "RightLeg");
    const std::string d = el(DIRECTOR, "Rod");
    // The split Driven centre (node 2) carries both legs, each tagged "Center"; the left tip
    // follows as node 3 and the right tip as node 4.
    expect_nodes(geometry, {
                               {{-2.5, -1, 10}, {{r, el(REFLECTOR, "LeftEnd")}}},
                               {{2.5, -1, 10}, {{r, el(REFLECTOR, "RightEnd")}}},
                               {{0, 0, 10}, {{left, el(DRIVEN, "Center")}, {right, el(DRIVEN, "Center")}}},
                               {{-2, 0, 10}, {{left, el(DRIVEN, "LeftEnd")}}},
                               {{2, 0, 10}, {{right, el(DRIVEN, "RightEnd")}}},
                               {{-1.75, 1.5, 10}, {{d, el(DIRECTOR, "LeftEnd")}}},
                               {{1.75, 1.5, 10}, {{d, el(DIRECTOR, "RightEnd")}}},
                           });
    // Each leg is its own conductor, so both span 0 to 1 and both start at node 2.
    expect_wires(geometry, {
                               {r, 0, 1, 0, 1, 0.01},
                               {left, 2, 3, 0, 1, 0.0125},
                               {right, 2, 4, 0, 1, 0.0125},
                               {d, 5, 6, 0, 1, 0.008},
                           });
    // The default empty matching produces no capacitors and no feed ports.
    EXPECT_TRUE(geometry.capacitors.empty());
    EXPECT_TRUE(geometry.feed_ports.empty());
}

TEST(YagiGeneration, AGammaMatchedYagiFeedsItsNetworkBetweenTheInputAndTheDrivenCentre) {
    // A continuous Driven rod with a Gamma match, tap +0.5 on the default 0.75 m rod.
    const GeneratedGeometry geometry = generated(document_of(
        {yagi({reflector(), driven(YagiElementGeometry::ContinuousLinear), director()}, gamma(0.5))}));
    // Driven rod, 4 m from x = -2 to 2: centre station at 0.5, tap at
    // 0.5 + 0.5 / 4 = 0.625, i.e. x = -2 + 4 * 0.625 = 0.5. The rod runs from
    // R0 = (0, 0.125) to R1 = (0.75, 0.125), the strap from R1 to the tap, and
    // the input is a node of its own at R0.
    const std::string r = el(REFLECTOR, "Rod");
    const std::string dr = el(DRIVEN, "Rod");
    const std::string d = el(DIRECTOR, "Rod");
    const std::string rod = part("Rod", ROD);
    const std::string tap = part("Tap", TAP);
    const std::string input = part("Input", INPUT);
    const std::string feed_label = input + "/Feed";
    // The Driven rod's stations are sorted along it: left tip, centre (node 3), tap (node 4),
    // right tip. Then come the director, the rod ends R0 (node 8) and R1 (node 9), and finally the
    // input (node 10), which sits at R0's position but stays a separate node.
    expect_nodes(geometry, {
                               {{-2.5, -1, 10}, {{r, el(REFLECTOR, "LeftEnd")}}},
                               {{2.5, -1, 10}, {{r, el(REFLECTOR, "RightEnd")}}},
                               {{-2, 0, 10}, {{dr, el(DRIVEN, "LeftEnd")}}},
                               {{0, 0, 10}, {{dr, NO_PART}}},
                               {{0.5, 0, 10}, {{dr, NO_PART}, {tap, NO_PART}}},
                               {{2, 0, 10}, {{dr, el(DRIVEN, "RightEnd")}}},
                               {{-1.75, 1.5, 10}, {{d, el(DIRECTOR, "LeftEnd")}}},
                               {{1.75, 1.5, 10}, {{d, el(DIRECTOR, "RightEnd")}}},
                               {{0, 0.125, 10}, {{rod, NO_PART}}},
                               {{0.75, 0.125, 10}, {{rod, NO_PART}, {tap, NO_PART}}},
                               {{0, 0.125, 10}, {{input, feed_label}}},
                           });
    // The rod is cut into three wires at stations 0.5 and 0.625. The strap runs from R1 (node 9)
    // back down to the tap node 4 and takes the matching rod's 6.25 mm diameter.
    expect_wires(geometry, {
                               {r, 0, 1, 0, 1, 0.01},
                               {dr, 2, 3, 0, 0.5, 0.0125},
                               {dr, 3, 4, 0.5, 0.625, 0.0125},
                               {dr, 4, 5, 0.625, 1, 0.0125},
                               {d, 6, 7, 0, 1, 0.008},
                               {rod, 8, 9, 0, 1, 0.00625},
                               {tap, 9, 4, 0, 1, 0.00625},
                           });
    // Series capacitor from the input to the rod start; the feed port from
    // the input to the Driven centre.
    EXPECT_EQ(geometry.capacitors,
              (std::vector<GeneratedCapacitor>{{0, 10, 8, 50e-12, yagi_source(part("SeriesCapacitor", SERIES))}}));
    // Node 3 is the plain centre station at x = 0: it bears no part label, yet it is the Driven
    // end of the feed port.
    EXPECT_EQ(geometry.feed_ports,
              (std::vector<GeneratedFeedPort>{{0, 10, 3, yagi_source(input, feed_label)}}));
}

TEST(YagiGeneration, AnOmegaMatchedYagiAddsTheShuntCapacitorAcrossTheFeed) {
    // No director here, so the matching nodes follow the Driven element straight away.
    const GeneratedGeometry geometry = generated(
        document_of({yagi({reflector(), driven(YagiElementGeometry::ContinuousLinear)}, omega(-0.5))}));
    // Tap at -0.5: station 0.5 - 0.5 / 4 = 0.375 (x = -2 + 4 * 0.375 = -0.5)
    // now comes before the centre; the rod runs to local -X, so R1 =
    // (-0.75, 0.125).
    const std::string r = el(REFLECTOR, "Rod");
    const std::string dr = el(DRIVEN, "Rod");
    const std::string rod = part("Rod", ROD);
    const std::string tap = part("Tap", TAP);
    const std::string input = part("Input", INPUT);
    const std::string feed_label = input + "/Feed";
    // With the tap before the centre, node 3 is the tap and node 4 the centre. The rod nodes are 6
    // and 7 and the input is node 8.
    expect_nodes(geometry, {
                               {{-2.5, -1, 10}, {{r, el(REFLECTOR, "LeftEnd")}}},
                               {{2.5, -1, 10}, {{r, el(REFLECTOR, "RightEnd")}}},
                               {{-2, 0, 10}, {{dr, el(DRIVEN, "LeftEnd")}}},
                               {{-0.5, 0, 10}, {{dr, NO_PART}, {tap, NO_PART}}},
                               {{0, 0, 10}, {{dr, NO_PART}}},
                               {{2, 0, 10}, {{dr, el(DRIVEN, "RightEnd")}}},
                               {{0, 0.125, 10}, {{rod, NO_PART}}},
                               {{-0.75, 0.125, 10}, {{rod, NO_PART}, {tap, NO_PART}}},
                               {{0, 0.125, 10}, {{input, feed_label}}},
                           });
    // The cut stations are now 0.375 and 0.5, and the strap goes from R1 (node 7) to the tap node
    // 3.
    expect_wires(geometry, {
                               {r, 0, 1, 0, 1, 0.01},
                               {dr, 2, 3, 0, 0.375, 0.0125},
                               {dr, 3, 4, 0.375, 0.5, 0.0125},
                               {dr, 4, 5, 0.5, 1, 0.0125},
                               {rod, 6, 7, 0, 1, 0.00625},
                               {tap, 7, 3, 0, 1, 0.00625},
                           });
    // The shunt capacitor and the feed port both span input -> centre.
    EXPECT_EQ(geometry.capacitors,
              (std::vector<GeneratedCapacitor>{{0, 8, 6, 50e-12, yagi_source(part("SeriesCapacitor", SERIES))},
                                               {1, 8, 4, 20e-12, yagi_source(part("ShuntCapacitor", SHUNT))}}));
    EXPECT_EQ(geometry.feed_ports, (std::vector<GeneratedFeedPort>{{0, 8, 4, yagi_source(input, feed_label)}}));
}

TEST(YagiGeneration, ASteppedElementChainsItsSectionsOutwardsFromOneCentre) {
    // Director profile: 0.5 m of 20 mm, then 1.25 m of 10 mm on each side
    // (tips at x = -1.75 and 1.75 as before). Left sections first, each from
    // the centre outwards; the boundary at x = -0.5 (0.5) joins the left
    // (right) sections, and the centre key joins both sections 0.
    const GeneratedGeometry geometry = generated(document_of(
        {yagi({reflector(), driven(YagiElementGeometry::SplitDipole), director({sec(0.5, 0.02), sec(1.25, 0.01)})})}));
    const std::string r = el(REFLECTOR, "Rod");
    const std::string left = el(DRIVEN, "LeftLeg");
    const std::string right = el(DRIVEN, "RightLeg");
    const std::string ls0 = el(DIRECTOR, "LeftSection/0");
    const std::string ls1 = el(DIRECTOR, "LeftSection/1");
    const std::string rs0 = el(DIRECTOR, "RightSection/0");
    const std::string rs1 = el(DIRECTOR, "RightSection/1");
    const std::string lb1 = el(DIRECTOR, "LeftBoundary/1");
    const std::string rb1 = el(DIRECTOR, "RightBoundary/1");
    // The stepped director's nodes begin with its centre (node 5), then the left boundary and left
    // tip, then the right boundary and right tip. Unlike the split Driven centre, the director
    // centre's sources have no part label; boundaries carry LeftBoundary/1 or RightBoundary/1.
    expect_nodes(geometry, {
                               {{-2.5, -1, 10}, {{r, el(REFLECTOR, "LeftEnd")}}},
                               {{2.5, -1, 10}, {{r, el(REFLECTOR, "RightEnd")}}},
                               {{0, 0, 10}, {{left, el(DRIVEN, "Center")}, {right, el(DRIVEN, "Center")}}},
                               {{-2, 0, 10}, {{left, el(DRIVEN, "LeftEnd")}}},
                               {{2, 0, 10}, {{right, el(DRIVEN, "RightEnd")}}},
                               {{0, 1.5, 10}, {{ls0, NO_PART}, {rs0, NO_PART}}},
                               {{-0.5, 1.5, 10}, {{ls0, lb1}, {ls1, lb1}}},
                               {{-1.75, 1.5, 10}, {{ls1, el(DIRECTOR, "LeftEnd")}}},
                               {{0.5, 1.5, 10}, {{rs0, rb1}, {rs1, rb1}}},
                               {{1.75, 1.5, 10}, {{rs1, el(DIRECTOR, "RightEnd")}}},
                           });
    // Each section is its own conductor from 0 to 1, at 20 mm or 10 mm. Both sections 0 start at
    // the centre node 5.
    expect_wires(geometry, {
                               {r, 0, 1, 0, 1, 0.01},
                               {left, 2, 3, 0, 1, 0.0125},
                               {right, 2, 4, 0, 1, 0.0125},
                               {ls0, 5, 6, 0, 1, 0.02},
                               {ls1, 6, 7, 0, 1, 0.01},
                               {rs0, 5, 8, 0, 1, 0.02},
                               {rs1, 8, 9, 0, 1, 0.01},
                           });
}

TEST(YagiGeneration, TheTapOfASteppedDrivenElementSitsOnItsOwnSection) {
    // Driven profile 0.5 m of 20 mm, then 1.5 m of 12.5 mm; tap at +1.25
    // lies in the right section 1 at (1.25 - 0.5) / 1.5 = 0.5, x = 1.25. The
    // rod (1.25 m) ends straight above the tap, at (1.25, 0.125).
    const GeneratedGeometry geometry = generated(document_of(
        {yagi({reflector(), driven(YagiElementGeometry::ContinuousLinear, {sec(0.5, 0.02), sec(1.5, 0.0125)}),
               director()},
              gamma(1.25, 1.25))}));
    const std::string r = el(REFLECTOR, "Rod");
    const std::string d = el(DIRECTOR, "Rod");
    const std::string ls0 = el(DRIVEN, "LeftSection/0");
    const std::string ls1 = el(DRIVEN, "LeftSection/1");
    const std::string rs0 = el(DRIVEN, "RightSection/0");
    const std::string rs1 = el(DRIVEN, "RightSection/1");
    const std::string lb1 = el(DRIVEN, "LeftBoundary/1");
    const std::string rb1 = el(DRIVEN, "RightBoundary/1");
    const std::string rod = part("Rod", ROD);
    const std::string tap = part("Tap", TAP);
    const std::string input = part("Input", INPUT);
    // Driven nodes: centre 2, left boundary 3, left tip 4, right boundary 5, tap 6 at x = 1.25,
    // right tip 7. The director uses nodes 8 and 9, the rod nodes 10 and 11, and the input node
    // 12.
    expect_nodes(geometry, {
                               {{-2.5, -1, 10}, {{r, el(REFLECTOR, "LeftEnd")}}},
                               {{2.5, -1, 10}, {{r, el(REFLECTOR, "RightEnd")}}},
                               {{0, 0, 10}, {{ls0, NO_PART}, {rs0, NO_PART}}},
                               {{-0.5, 0, 10}, {{ls0, lb1}, {ls1, lb1}}},
                               {{-2, 0, 10}, {{ls1, el(DRIVEN, "LeftEnd")}}},
                               {{0.5, 0, 10}, {{rs0, rb1}, {rs1, rb1}}},
                               {{1.25, 0, 10}, {{rs1, NO_PART}, {tap, NO_PART}}},
                               {{2, 0, 10}, {{rs1, el(DRIVEN, "RightEnd")}}},
                               {{-1.75, 1.5, 10}, {{d, el(DIRECTOR, "LeftEnd")}}},
                               {{1.75, 1.5, 10}, {{d, el(DIRECTOR, "RightEnd")}}},
                               {{0, 0.125, 10}, {{rod, NO_PART}}},
                               {{1.25, 0.125, 10}, {{rod, NO_PART}, {tap, NO_PART}}},
                               {{0, 0.125, 10}, {{input, input + "/Feed"}}},
                           });
    // Only right section 1 is cut, at its own position 0.5, so it appears as two wires. The strap
    // runs from R1 (node 11) to the tap node 6.
    expect_wires(geometry, {
                               {r, 0, 1, 0, 1, 0.01},
                               {ls0, 2, 3, 0, 1, 0.02},
                               {ls1, 3, 4, 0, 1, 0.0125},
                               {rs0, 2, 5, 0, 1, 0.02},
                               {rs1, 5, 6, 0, 0.5, 0.0125},
                               {rs1, 6, 7, 0.5, 1, 0.0125},
                               {d, 8, 9, 0, 1, 0.008},
                               {rod, 10, 11, 0, 1, 0.00625},
                               {tap, 11, 6, 0, 1, 0.00625},
                           });
    EXPECT_EQ(geometry.capacitors,
              (std::vector<GeneratedCapacitor>{{0, 12, 10, 50e-12, yagi_source(part("SeriesCapacitor", SERIES))}}));
    // The feed port spans the input (node 12) and the unlabelled centre node 2.
    EXPECT_EQ(geometry.feed_ports,
              (std::vector<GeneratedFeedPort>{{0, 12, 2, yagi_source(input, input + "/Feed")}}));
}

TEST(YagiGeneration, ATapOnASectionBoundaryKeepsTheStrapAndTheNextSectionOnTheTapNode) {
    // Sections 0.5 m and 1.5 m; the rod (0.5 m) ends above the boundary at
    // x = 0.5. A tap exactly there merges into the boundary station, one
    // 0.5 nm inside section 0 takes the boundary station in: either way the
    // right section 0 ends, the right section 1 starts and the strap ends on
    // one node (5), and no stray node appears (10 in all).
    const double taps[] = {0.5, 0.5 - 0.5e-9};
    for (const double tap : taps) {
        const GeneratedGeometry geometry = generated(document_of(
            {yagi({reflector(), driven(YagiElementGeometry::ContinuousLinear, {sec(0.5, 0.02), sec(1.5, 0.0125)})},
                  gamma(tap, 0.5))}));
        // Nodes: reflector 2, Driven centre, both boundaries and both tips 5, rod 2 and input 1,
        // giving 10. Wires: reflector 1, Driven sections 4, rod 1 and strap 1, giving 7.
        ASSERT_EQ(geometry.nodes.size(), 10u) << tap;
        ASSERT_EQ(geometry.wires.size(), 7u) << tap;
        // Wire order is reflector, left sections 0 and 1, right sections 0 and 1, rod, strap, so
        // wires 3, 4 and 6 are the ones that must meet at the right boundary node 5.
        EXPECT_EQ(geometry.wires[3].source.label(), el(DRIVEN, "RightSection/0")) << tap;
        EXPECT_EQ(geometry.wires[4].source.label(), el(DRIVEN, "RightSection/1")) << tap;
        EXPECT_EQ(geometry.wires[6].source.label(), part("Tap", TAP)) << tap;
        EXPECT_EQ(geometry.wires[3].end_node, 5u) << tap;
        EXPECT_EQ(geometry.wires[4].start_node, 5u) << tap;
        EXPECT_EQ(geometry.wires[6].end_node, 5u) << tap;
        // Checked with a tolerance because the merged node may keep the boundary position or the
        // tap position, which lie 0.5 nm apart.
        EXPECT_NEAR(geometry.nodes[5].position.x(), 0.5, 1e-9) << tap;
        ASSERT_EQ(geometry.feed_ports.size(), 1u) << tap;
        // The feed port still ends on the centre node 2.
        EXPECT_EQ(geometry.feed_ports[0].terminal_b, 2u) << tap;
    }
}

TEST(YagiGeneration, FeedPointsLoadsAndJunctionsCutYagiElements) {
    {
        // A Feed Point at the split Driven centre lands on the legs' common
        // node; a load a quarter along the director (x = -1.75 + 3.5 / 4 =
        // -0.875) cuts it; a wire joined to the reflector's right tip shares
        // its node.
        AntennaDocument d = document_of({yagi({reflector(), driven(YagiElementGeometry::SplitDipole), director()}),
                                         wire(pt(2.5, -1, 10), pt(2.5, -1, 12))});
        d.feed_points = {feed(named(YAGI, el(DRIVEN, "Center")))};
        d.lumped_loads = {load(on(YAGI, el(DIRECTOR, "Rod"), 0.25))};
        d.junctions = {new_electrical_junction(JUNCTION, "Joint",
                                               {named(YAGI, el(REFLECTOR, "RightEnd")), named(WIRE, "Start")})
                           .value()};
        const GeneratedGeometry geometry = generated(d);
        // Nodes: reflector 2, Driven 3, director 3 (the load cut adds one), wire end 1, giving 9;
        // the wire start reuses reflector node 1. Wires: reflector, two legs, two director halves
        // and the wire, giving 6.
        ASSERT_EQ(geometry.nodes.size(), 9u);
        ASSERT_EQ(geometry.wires.size(), 6u);
        // A feed point named at the split centre adds no node: both legs still start at node 2.
        EXPECT_EQ(geometry.wires[1].start_node, 2u);
        EXPECT_EQ(geometry.wires[2].start_node, 2u);
        const std::string dr = el(DIRECTOR, "Rod");
        for (const std::size_t i : {3, 4})
            EXPECT_EQ(geometry.wires[i].source.label(), dr);
        // The load at 0.25 cuts the director rod into wires 3 and 4, which meet at node 6 with the
        // cut position 0.25 shared by both.
        EXPECT_EQ(std::tie(geometry.wires[3].start_node, geometry.wires[3].end_node,
                           geometry.wires[3].source_end_position),
                  std::make_tuple(5u, 6u, 0.25));
        EXPECT_EQ(std::tie(geometry.wires[4].start_node, geometry.wires[4].end_node,
                           geometry.wires[4].source_start_position),
                  std::make_tuple(6u, 7u, 0.25));
        EXPECT_EQ(geometry.nodes[6].position, pt(-0.875, 1.5, 10));
        EXPECT_EQ(geometry.wires[5].start_node, 1u);
        // The joined tip holds the reflector rod source first and the wire's start second;
        // expect_nodes cannot be used because this node has a source outside the Yagi.
        EXPECT_EQ(geometry.nodes[1].sources,
                  (std::vector<GeneratedSource>{
                      yagi_source(el(REFLECTOR, "Rod"), el(REFLECTOR, "RightEnd")),
                      new_generated_source(WIRE, "Wire", std::string_view{"Start"}).value()}));
    }
    {
        // Stepped director: a junction at its centre takes in both sections 0
        // and a wire; a load halfway along the right section 1 cuts it at
        // x = 0.5 + 1.25 / 2 = 1.125.
        AntennaDocument d = document_of({yagi({reflector(), driven(YagiElementGeometry::SplitDipole),
                                               director({sec(0.5, 0.02), sec(1.25, 0.01)})}),
                                         wire(pt(0, 1.5, 10), pt(0, 1.5, 12))});
        d.lumped_loads = {load(on(YAGI, el(DIRECTOR, "RightSection/1"), 0.5))};
        d.junctions = {new_electrical_junction(JUNCTION, "Joint",
                                               {named(YAGI, el(DIRECTOR, "Center")), named(WIRE, "Start")})
                           .value()};
        const GeneratedGeometry geometry = generated(d);
        // Nodes: 5 for the reflector and Driven element, director centre, two boundaries, load cut
        // and two tips (6), and the wire end 1, giving 12. Wires: 3, then four director sections
        // with right section 1 split in two (5), then the wire, giving 9.
        ASSERT_EQ(geometry.nodes.size(), 12u);
        ASSERT_EQ(geometry.wires.size(), 9u);
        // LeftSection/0, LeftSection/1, RightSection/0, RightSection/1 twice, the wire.
        const std::uint32_t ends[][2] = {{5, 6}, {6, 7}, {5, 8}, {8, 9}, {9, 10}, {5, 11}};
        // Starts at wire 3; the last row shows the wire beginning on the director centre node 5,
        // and its end is node 11.
        for (std::size_t i = 0; i < std::size(ends); ++i)
            EXPECT_EQ(std::tie(geometry.wires[3 + i].start_node, geometry.wires[3 + i].end_node),
                      std::tie(ends[i][0], ends[i][1]))
                << i;
        EXPECT_EQ(geometry.nodes[9].position, pt(1.125, 1.5, 10));
        const GeneratedSource wire_start = new_generated_source(WIRE, "Wire", std::string_view{"Start"}).value();
        // The junction at the director centre puts the wire's start on node 5 next to the two
        // unlabelled sections 0.
        EXPECT_EQ(geometry.nodes[5].sources,
                  (std::vector<GeneratedSource>{yagi_source(el(DIRECTOR, "LeftSection/0")),
                                                yagi_source(el(DIRECTOR, "RightSection/0")), wire_start}));
    }
}

TEST(YagiGeneration, RadialsHungFromAYagiCentreInAJunctionAreOneNodeInEveryOrder) {
    // Whichever side the junction names and whichever component comes
    // first, the legs, the radials and the joined wire all start at the
    // Driven centre.
    const ComponentPtr hung = std::make_shared<const RadialSystemComponent>(
        new_radial_system_component(
            RADIALS, "Radials", Transform::identity(), 4, m(2), new_angle(0).value(), new_angle(0).value(), m(0.002),
            copper(), segments(),
            NamedAttachmentReference{YAGI, new_attachment_name(el(DRIVEN, "Center")).value()})
            .value());
    // The junction names the shared centre either through the radials or through the Yagi; both
    // must give the same result.
    const SemanticAttachment members[] = {named(RADIALS, "Center"), named(YAGI, el(DRIVEN, "Center"))};
    for (const SemanticAttachment& member : members) {
        std::vector<ComponentPtr> components{yagi({reflector(), driven(YagiElementGeometry::SplitDipole)}), hung,
                                             wire(pt(0, 0, 10), pt(0, 0, 7))};
        // Sorting first lets next_permutation walk all six component orders before it returns
        // false.
        std::sort(components.begin(), components.end());
        do {
            AntennaDocument d = document_of(components);
            d.junctions = {new_electrical_junction(JUNCTION, "Joint", {member, named(WIRE, "Start")}).value()};
            const auto geometry = generate_geometry(d);
            ASSERT_TRUE(geometry) << geometry.error().display();
            // Nodes: reflector 2, Driven centre and tips 3, four radial tips and the wire end 5,
            // giving 10. Wires: reflector, two legs, four radials and the wire, giving 8.
            ASSERT_EQ(geometry->nodes.size(), 10u);
            ASSERT_EQ(geometry->wires.size(), 8u);
            std::size_t at_centre = 0;
            for (const GeneratedWire& w : geometry->wires) {
                // Every wire that starts at the centre must find one node holding seven sources,
                // one per such wire.
                if (geometry->nodes[w.start_node].position == pt(0, 0, 10)) {
                    ++at_centre;
                    EXPECT_EQ(geometry->nodes[w.start_node].sources.size(), 7u);
                }
            }
            EXPECT_EQ(at_centre, 7u);  // two legs, four radials, the wire
        } while (std::next_permutation(components.begin(), components.end()));
    }
}

TEST(YagiGeneration, MatchingStationsLostInAMergeFailTheRun) {
    // "what" names the case in failure output; "detail" is the exact error text expected.
    struct Case {
        std::string_view what;
        std::vector<YagiDiameterSection> driven_profile;
        YagiMatchingSystem matching;
        std::string_view detail;
    };
    // A 2 m half-length uniform profile gives 4 m of rod, so a length d in metres is d / 4 as a
    // station fraction, e.g. 1e-10 becomes 2.5e-11.
    const std::vector<YagiDiameterSection> uniform{sec(2, 0.0125)};
    const std::vector<YagiDiameterSection> stepped{sec(0.5, 0.02), sec(1.5, 0.0125)};
    const Case cases[] = {
        // In section 1 at 0.5e-9 / 1.5, within the merge distance 1e-9 / 1.5
        // of its start, which keeps position 0.
        {"stepped tap 0.5 nm past a boundary", stepped, gamma(0.5 + 0.5e-9, 0.5),
         "Stepped Yagi tap was not generated"},
        // 2.5e-11 from the centre station: merged, and farther than 1e-12.
        {"tap 0.1 nm from the centre", uniform, gamma(1e-10), "Advanced Yagi Driven nodes were not generated"},
        // 5e-13 from the centre: found, but on the centre's own node.
        {"tap 2 pm from the centre", uniform, gamma(2e-12), "Advanced Yagi Driven nodes were not generated"},
        // 1.25e-10 before the tip, within 2.5e-10: the tip merges into it.
        {"tap 0.5 nm inside the tip", uniform, gamma(2 - 0.5e-9), "Advanced Yagi Driven nodes were not generated"},
        {"rod of 0.5 nm", uniform, gamma(0.5, 0.5e-9), "Advanced Yagi matching conductors were not generated"},
    };
    for (const Case& c : cases) {
        // Each case builds a reflector and a continuous Driven element carrying the given profile
        // and matching, with no director.
        const AntennaDocument d = document_of(
            {yagi({reflector(), driven(YagiElementGeometry::ContinuousLinear, c.driven_profile)}, c.matching)});
        expect_fails(d, c.detail, c.what);
    }
}

TEST(YagiGeneration, ADisabledYagiAddsNothing) {
    // A disabled Yagi with an Omega match, next to an enabled 1 m wire.
    AntennaDocument d = document_of(
        {yagi({reflector(), driven(YagiElementGeometry::ContinuousLinear)}, omega(0.5), false),
         wire(pt(0, 0, 0), pt(1, 0, 0))});
    // A feed point aimed at the disabled Yagi's rod.
    d.feed_points = {feed(on(YAGI, el(DRIVEN, "Rod"), 0.25))};
    const GeneratedGeometry geometry = generated(d);
    // Only the wire remains: its two nodes and one wire. The disabled Yagi adds no capacitors, and
    // the feed point on its rod yields no feed port, while generation still succeeds.
    EXPECT_EQ(geometry.nodes.size(), 2u);
    ASSERT_EQ(geometry.wires.size(), 1u);
    EXPECT_EQ(geometry.wires[0].source.source_id(), WIRE);
    EXPECT_TRUE(geometry.capacitors.empty());
    EXPECT_TRUE(geometry.feed_ports.empty());
}

}  // namespace
}  // namespace orvex::domain
