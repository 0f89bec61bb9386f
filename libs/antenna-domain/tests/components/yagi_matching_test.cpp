/*
 * Exercises the Gamma/Omega matching network of a Yagi component. It covers
 * validate_yagi_matching's field rules, planar_segment_distance, and the clearance rule
 * validate_yagi applies between the rod or tap conductor and the passive elements. It also checks
 * the world points that build_yagi_matching_geometry and yagi_matching_part_location produce, and
 * the single named attachment a matched Yagi offers. Builders at the top turn plain doubles into
 * elements, matching values and components, unwrapping each constructor result with value(). The
 * geometry fixtures combine a quarter-turn rotation with a translation, and every dimension is a
 * binary fraction, so each expected world point can be traced by hand and compared exactly.
 */
#include "orvex/domain/components/yagi.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace orvex::domain {
namespace {

using test_support::m;
using test_support::vec;
using test_support::pt;
using test_support::manual;
using test_support::attachment;
using test_support::nth_id;
using test_support::expect_error;
using test_support::sec;

// The element IDs differ from each other and from the part IDs that values_of and with_shunt use
// (0x101 to 0x105). Only cases that alias them on purpose trip an ID rule.
const ObjectId YAGI_ID = nth_id(0xa);
const ObjectId MATERIAL = nth_id(1);
const ObjectId REFLECTOR_ID = nth_id(0xaf);
const ObjectId DRIVEN_ID = nth_id(0xbf);
const ObjectId DIRECTOR_ID = nth_id(0xcf);

// new_capacitance accepts zero and negative values, because the zero and negative cases below are
// built through it. The sign rule is enforced by validate_yagi_matching instead.
Capacitance farads(double value) { return new_capacitance(value).value(); }

// Every broken matching rule yields this same detail, so the case label is the only way to tell
// the cases apart.
constexpr std::string_view MATCHING_ERROR =
    "Yagi matching requires unique part IDs and valid positive dimensions/capacitances with a non-zero tap";
constexpr std::string_view NO_TOPOLOGY = "Yagi has no advanced matching topology";

// The default diameter is 1/64, so the radius is 1/128. This radius enters the clearance sums in
// the tests below.
YagiElement passive(ObjectId id, std::string name, ElementRole role, double boom, double total,
                    double diameter = 0.015625) {
    return new_passive_yagi_element(id, std::move(name), role, m(boom), m(total), m(diameter)).value();
}

// Each section's first number is a half-length on each side of the centre, so total length is
// twice their sum. For example, sec(2.5, ...) + sec(2.5, ...) gives L = 10.
YagiElement continuous_driven(double boom, std::vector<YagiDiameterSection> profile) {
    return new_yagi_element(DRIVEN_ID, "Driven", ElementRole::Driven, YagiElementGeometry::ContinuousLinear,
                            m(boom), std::move(profile))
        .value();
}

// Always Gamma-shaped: four fixed part IDs, no shunt, and a 50 pF series capacitor. Only the rod
// dimensions and the tap vary between callers.
YagiMatchingValues values_of(double rod_length, double rod_spacing, double rod_diameter, double tap) {
    return YagiMatchingValues{.rod_id = nth_id(0x101),
                              .tap_id = nth_id(0x102),
                              .series_capacitor_id = nth_id(0x103),
                              .input_id = nth_id(0x104),
                              .shunt_capacitor_id = std::nullopt,
                              .rod_length = m(rod_length),
                              .rod_spacing = m(rod_spacing),
                              .rod_diameter = m(rod_diameter),
                              .tap_position = m(tap),
                              .series_capacitance = farads(50e-12),
                              .shunt_capacitance = std::nullopt};
}

// Omega needs both shunt fields together. This helper sets the ID and a 20 pF capacitance as a
// pair.
YagiMatchingValues with_shunt(YagiMatchingValues v) {
    v.shunt_capacitor_id = nth_id(0x105);
    v.shunt_capacitance = farads(20e-12);
    return v;
}

// ID, name, material and manual(11) segmentation are fixed, so two components built here differ
// only in elements, matching and placement.
YagiComponent make_yagi(std::vector<YagiElement> elements, YagiMatchingSystem matching, const Transform& placement) {
    return new_yagi_component(YAGI_ID, "Yagi", placement.translation, placement.rotation, std::move(elements),
                              std::move(matching), MATERIAL, manual(11))
        .value();
}

// A quarter turn about +Z: local (x, y, z) lies at world (-y, x, z).
const Rotation QUARTER_TURN_Z = new_rotation(0, -1, 0, 1, 0, 0, 0, 0, 1).value();
// A quarter turn about +X: local (x, y, z) lies at world (x, -z, y).
const Rotation QUARTER_TURN_X = new_rotation(1, 0, 0, 0, 0, -1, 0, 1, 0).value();

// Gamma: Driven at boom 0.25, stepped 2.5 m + 2.5 m (L = 10), largest
// diameter 1/32; rod 0.375 long, 1/16 above the Driven, tap at +0.5.
YagiComponent gamma_yagi() {
    // The reflector at boom -2 and the director at 1.5 lie far from the rod's local y of 0.3125,
    // so validate_yagi's clearance rule passes.
    return make_yagi({passive(REFLECTOR_ID, "Reflector 1", ElementRole::Reflector, -2, 10.5),
                      continuous_driven(0.25, {sec(2.5, 0.015625), sec(2.5, 0.03125)}),
                      passive(DIRECTOR_ID, "Director 1", ElementRole::Director, 1.5, 9.5)},
                     {MatchingKind::Gamma, values_of(0.375, 0.0625, 0.015625, 0.5)},
                     Transform{QUARTER_TURN_Z, vec(10, 20, 30)});
}

// Omega: Driven at boom -0.5, uniform L = 8; rod 0.5 long, 1/8 above the
// Driven, tap at -0.75 (so the rod runs to local -X).
YagiComponent omega_yagi() {
    // Here the rod sits on the negative boom side at local y -0.375. The director at boom 1 and
    // the reflector at -2.5 stay clear of it.
    return make_yagi({passive(REFLECTOR_ID, "Reflector 1", ElementRole::Reflector, -2.5, 8.5),
                      continuous_driven(-0.5, {sec(4, 0.03125)}),
                      passive(DIRECTOR_ID, "Director 1", ElementRole::Director, 1, 7.5)},
                     {MatchingKind::Omega, with_shunt(values_of(0.5, 0.125, 0.015625, -0.75))},
                     Transform{QUARTER_TURN_X, vec(1, 2, 3)});
}

// The split Driven with default matching (kind None, no values) is the fixture for queries that
// need a Gamma or Omega topology.
YagiComponent split_yagi() {
    return make_yagi({passive(REFLECTOR_ID, "Reflector 1", ElementRole::Reflector, -2, 10.5),
                      new_uniform_yagi_element(DRIVEN_ID, "Driven", ElementRole::Driven,
                                               YagiElementGeometry::SplitDipole, m(0), m(10), m(0.015625))
                          .value()},
                     {}, Transform{});
}

// Builds the feed attachment name in the form "Matching/Input/<input id>/Feed".
std::string input_name(const YagiComponent& yagi) {
    return "Matching/Input/" + yagi.matching().values->input_id.to_string() + "/Feed";
}

// ---------------------------------------------------------------------------
// validate_yagi_matching

TEST(ValidateYagiMatching, RefusesEveryBrokenRuleWithOneMessage) {
    // A valid Gamma base with a positive tap. Each case below breaks exactly one field of it or of
    // its Omega twin.
    const YagiMatchingValues gamma = values_of(0.4, 0.05, 0.01, 0.5);
    const YagiMatchingValues omega = with_shunt(gamma);
    struct Case { const char* label; MatchingKind kind; YagiMatchingValues values; };
    std::vector<Case> cases;
    // Takes base by value, so every change lambda edits its own copy and never leaks into the next
    // case.
    const auto add = [&](const char* label, MatchingKind kind, YagiMatchingValues base, auto change) {
        change(base);
        cases.push_back({label, kind, base});
    };
    add("rod ID is the tap ID", MatchingKind::Gamma, gamma, [](auto& v) { v.rod_id = v.tap_id; });
    add("input ID is the rod ID", MatchingKind::Gamma, gamma, [](auto& v) { v.input_id = v.rod_id; });
    add("series ID is the input ID", MatchingKind::Gamma, gamma, [](auto& v) { v.series_capacitor_id = v.input_id; });
    add("shunt ID is the series ID", MatchingKind::Omega, omega,
        [](auto& v) { v.shunt_capacitor_id = v.series_capacitor_id; });
    add("Omega without shunt capacitance", MatchingKind::Omega, omega, [](auto& v) { v.shunt_capacitance.reset(); });
    add("Omega without shunt ID", MatchingKind::Omega, omega, [](auto& v) { v.shunt_capacitor_id.reset(); });
    // Gamma fed the full Omega values: a shunt ID and capacitance together are refused under
    // Gamma.
    add("Gamma with a whole shunt", MatchingKind::Gamma, omega, [](auto&) {});
    add("zero rod length", MatchingKind::Gamma, gamma, [](auto& v) { v.rod_length = m(0); });
    add("negative rod spacing", MatchingKind::Gamma, gamma, [](auto& v) { v.rod_spacing = m(-0.05); });
    add("zero rod diameter", MatchingKind::Gamma, gamma, [](auto& v) { v.rod_diameter = m(0); });
    // Both signed zeros are refused, so the non-zero tap check does not depend on the sign bit.
    add("tap at +0", MatchingKind::Gamma, gamma, [](auto& v) { v.tap_position = m(0.0); });
    add("tap at -0", MatchingKind::Gamma, gamma, [](auto& v) { v.tap_position = m(-0.0); });
    add("zero series capacitance", MatchingKind::Gamma, gamma, [](auto& v) { v.series_capacitance = farads(0); });
    add("negative shunt capacitance", MatchingKind::Omega, omega,
        [](auto& v) { v.shunt_capacitance = farads(-1e-12); });
    // Each case must fail with the same code and detail. The label only names the case in a
    // failure message.
    for (const auto& c : cases)
        expect_error(validate_yagi_matching(c.kind, c.values), DomainErrorCode::InvalidComponent, MATCHING_ERROR,
                     c.label);
}

TEST(ValidateYagiMatching, BuildsTheSystem) {
    // A negative tap is valid; only its magnitude must be non-zero.
    const YagiMatchingValues gamma = values_of(0.4, 0.05, 0.01, -0.5);
    EXPECT_EQ(validate_yagi_matching(MatchingKind::Gamma, gamma).value(),
              (YagiMatchingSystem{MatchingKind::Gamma, gamma}));
    const YagiMatchingValues omega = with_shunt(gamma);
    EXPECT_EQ(validate_yagi_matching(MatchingKind::Omega, omega).value(),
              (YagiMatchingSystem{MatchingKind::Omega, omega}));

    // Half a shunt is not a shunt: Gamma tolerates either field alone.
    YagiMatchingValues id_only = gamma;
    id_only.shunt_capacitor_id = nth_id(0x105);
    EXPECT_TRUE(validate_yagi_matching(MatchingKind::Gamma, id_only));
    YagiMatchingValues capacitance_only = gamma;
    capacitance_only.shunt_capacitance = farads(1e-12);
    EXPECT_TRUE(validate_yagi_matching(MatchingKind::Gamma, capacitance_only));

    // Fitting the Yagi is validate_yagi's business.
    YagiMatchingValues input_on_element = gamma;
    // validate_yagi_matching sees no elements, so an input ID equal to an element ID passes here.
    // validate_yagi's part-ID rule refuses it.
    input_on_element.input_id = DRIVEN_ID;
    EXPECT_TRUE(validate_yagi_matching(MatchingKind::Gamma, input_on_element));
}

// ---------------------------------------------------------------------------
// Clearance

TEST(PlanarSegmentDistance, CrossingTouchingAndApart) {
    // Each distance is an exact double, so EXPECT_EQ demands a bit-exact result, not an
    // approximate one.
    struct Case { const char* label; PlanarPoint p0, p1, q0, q1; double distance; };
    const Case cases[] = {
        {"crossing", {-1, -1}, {1, 1}, {-1, 1}, {1, -1}, 0.0},
        {"T junction", {0, 0}, {2, 0}, {1, 0}, {1, 1}, 0.0},
        {"collinear overlap", {0, 0}, {2, 0}, {1, 0}, {3, 0}, 0.0},
        {"shared end", {0, 0}, {1, 0}, {1, 0}, {1, 5}, 0.0},
        {"parallel", {0, 0}, {2, 0}, {0, 1}, {2, 1}, 1.0},
        {"lines cross beyond a segment", {0, 0}, {1, 0}, {2, -1}, {2, 1}, 1.0},
        {"end to end", {0, 0}, {1, 0}, {4, 4}, {4, 8}, 5.0},
        {"two points", {0, 0}, {0, 0}, {3, 4}, {3, 4}, 5.0},
        // |P1 - P0|^2 overflows, so the distances onto P are NaN and drop out.
        {"NaN candidates ignored", {0, 0}, {1e200, 0}, {1e200, 1}, {1e200, 2}, 1.0},
    };
    // "Lines cross beyond a segment": the lines meet at (2, 0), past p's end (1, 0). The nearest
    // pair is then p1 to the vertical segment at x = 2, distance 1.
    for (const auto& c : cases) {
        EXPECT_EQ(planar_segment_distance(c.p0, c.p1, c.q0, c.q1), c.distance) << c.label;
        // Swapping the two segments must give the identical value, so the function is symmetric in
        // its arguments.
        EXPECT_EQ(planar_segment_distance(c.q0, c.q1, c.p0, c.p1), c.distance) << c.label << " (swapped)";
    }
}

// Driven along local X at boom 0, L = 10, diameter 1/16. The rod runs from
// (0, 0.25) to (rod_length, 0.25); the tap conductor from there to (tap, 0).
Status check_clearance(double rod_length, double rod_diameter, double tap, std::vector<YagiElement> passives) {
    // A single section of half-length 5 and diameter 1/16 gives a Driven of L = 10 at local y 0.
    std::vector<YagiElement> elements{continuous_driven(0, {sec(5, 0.0625)})};
    for (auto& element : passives)
        elements.push_back(std::move(element));
    // Rod spacing is fixed at 0.25, so the rod lies on local y 0.25. Only the rod length, rod
    // diameter and tap vary per test.
    return validate_yagi(elements, {MatchingKind::Gamma, values_of(rod_length, 0.25, rod_diameter, tap)});
}

TEST(YagiClearance, RodTouchingAPassiveElementCollides) {
    // Rod radius 1/8 plus director radius 1/8 is 1/4, exactly the gap
    // between the rod (y = 0.25) and the director (y = 0.5).
    expect_error(check_clearance(1, 0.25, 1, {passive(DIRECTOR_ID, "Director 1", ElementRole::Director, 0.5, 8, 0.25)}),
                 DomainErrorCode::InvalidComponent, "Yagi matching collides with passive element 'Director 1'",
                 "touching");
    // One step further away is clear.
    EXPECT_TRUE(check_clearance(
        1, 0.25, 1,
        {passive(DIRECTOR_ID, "Director 1", ElementRole::Director, std::nextafter(0.5, 1.0), 8, 0.25)}));
    // A diameter of 0.2499 makes the radii sum 0.12495 + 0.125 = 0.24995, just under the 0.25 gap,
    // so the parts clear.
    EXPECT_TRUE(
        check_clearance(1, 0.25, 1, {passive(DIRECTOR_ID, "Director 1", ElementRole::Director, 0.5, 8, 0.2499)}));
}

// The inner section (half-length 1, diameter 0.01) faces the rod, yet the 0.25 outer diameter
// decides. Radii 0.125 + 0.125 equal the 0.25 gap, so the parts collide.
TEST(YagiClearance, PassiveRadiusIsItsLargestSection) {
    const YagiElement stepped = new_yagi_element(DIRECTOR_ID, "Stepped 'D'", ElementRole::Director,
                                                 YagiElementGeometry::LinearRod, m(0.5), {sec(1, 0.01), sec(3, 0.25)})
                                    .value();
    // The quotes inside the element name appear verbatim inside the quoted name in the message.
    expect_error(check_clearance(1, 0.25, 1, {stepped}), DomainErrorCode::InvalidComponent,
                 "Yagi matching collides with passive element 'Stepped 'D''", "largest section");
}

// The rod alone clears the director: gap 0.125 against radii 1/128 + 1/128. The reflector, listed
// first, is clear as well, so the director is the one named.
TEST(YagiClearance, TapConductorIsCheckedToo) {
    // A thin element between the Driven and the rod: 0.125 from the rod, but
    // the slanted tap from (1, 0.25) to (3, 0) crosses it.
    expect_error(check_clearance(1, 0.015625, 3,
                                 {passive(REFLECTOR_ID, "Reflector 1", ElementRole::Reflector, -2, 10),
                                  passive(DIRECTOR_ID, "Director 1", ElementRole::Director, 0.125, 8)}),
                 DomainErrorCode::InvalidComponent, "Yagi matching collides with passive element 'Director 1'",
                 "crossing tap");
    // Shorter than the tap's x = 3, the same element clears it.
    EXPECT_TRUE(
        check_clearance(1, 0.015625, 3, {passive(DIRECTOR_ID, "Director 1", ElementRole::Director, 0.125, 1.5)}));
}

// "Second" touches the rod (0.25 gap against a 0.25 radii sum). "Third" is nearer: a 0.125 gap
// against 0.125 + 1/128. Both collide, and list order picks the first.
TEST(YagiClearance, FirstCollidingElementInListOrderIsNamed) {
    expect_error(check_clearance(1, 0.25, 1,
                                 {passive(nth_id(0x21), "Far", ElementRole::Director, 3, 8),
                                  passive(nth_id(0x22), "Second", ElementRole::Director, 0.5, 8, 0.25),
                                  passive(nth_id(0x23), "Third", ElementRole::Director, 0.375, 8)}),
                 DomainErrorCode::InvalidComponent, "Yagi matching collides with passive element 'Second'", "order");
}

// ---------------------------------------------------------------------------
// Geometry

TEST(YagiMatchingGeometry, GammaPoints) {
    // world = (10 - y, 20 + x, 30) for local (x, y, 0); b = 0.25, L/2 = 5,
    // b + s = 0.3125, e = +0.375 (tap positive):
    //   left end  (-5, 0.25)      -> (9.75, 15, 30)
    //   centre    (0, 0.25)       -> (9.75, 20, 30)
    //   tap       (0.5, 0.25)     -> (9.75, 20.5, 30)
    //   right end (5, 0.25)       -> (9.75, 25, 30)
    //   rod start (0, 0.3125)     -> (9.6875, 20, 30)
    //   rod end   (0.375, 0.3125) -> (9.6875, 20.375, 30)
    const YagiMatchingGeometry expected{pt(9.75, 15, 30),    pt(9.75, 20, 30),       pt(9.75, 20.5, 30),
                                        pt(9.75, 25, 30),    pt(9.6875, 20, 30),     pt(9.6875, 20.375, 30),
                                        pt(9.6875, 20, 30)};
    // Every coordinate is a binary fraction, so rotating and translating it is exact, and
    // whole-struct equality is a fair test.
    EXPECT_EQ(build_yagi_matching_geometry(gamma_yagi()).value(), expected);
}

TEST(YagiMatchingGeometry, OmegaPointsWithANegativeTap) {
    // world = (1 + x, 2, 3 + y) for local (x, y, 0); b = -0.5, L/2 = 4,
    // b + s = -0.375, e = -0.5 (tap negative):
    //   left end  (-4, -0.5)      -> (-3, 2, 2.5)
    //   centre    (0, -0.5)       -> (1, 2, 2.5)
    //   tap       (-0.75, -0.5)   -> (0.25, 2, 2.5)
    //   right end (4, -0.5)       -> (5, 2, 2.5)
    //   rod start (0, -0.375)     -> (1, 2, 2.625)
    //   rod end   (-0.5, -0.375)  -> (0.5, 2, 2.625)
    const YagiMatchingGeometry expected{pt(-3, 2, 2.5), pt(1, 2, 2.5), pt(0.25, 2, 2.5), pt(5, 2, 2.5),
                                        pt(1, 2, 2.625), pt(0.5, 2, 2.625), pt(1, 2, 2.625)};
    EXPECT_EQ(build_yagi_matching_geometry(omega_yagi()).value(), expected);
}

TEST(YagiMatchingGeometry, RodSideFollowsTheSignOfTheTap) {
    // validate_yagi lets a zero tap through; only its sign bit picks the side.
    struct Case { double tap; double rod_end_x; };
    // With rod length 0.5, the rod end x is +0.5 or -0.5 depending only on the tap's sign bit. So
    // +0.0 and -0.0 land on opposite sides.
    const Case cases[] = {{0.75, 0.5}, {-0.75, -0.5}, {0.0, 0.5}, {-0.0, -0.5}};
    for (const auto& c : cases) {
        const YagiComponent yagi =
            make_yagi({continuous_driven(0, {sec(4, 0.03125)}),
                       passive(DIRECTOR_ID, "Director 1", ElementRole::Director, 1, 7.5)},
                      {MatchingKind::Gamma, values_of(0.5, 0.125, 0.015625, c.tap)}, Transform{});
        const YagiMatchingGeometry geometry = build_yagi_matching_geometry(yagi).value();
        EXPECT_EQ(geometry.rod_end, pt(c.rod_end_x, 0.125, 0)) << c.tap << (std::signbit(c.tap) ? " (-)" : "");
        // The tap point is the tap position on the Driven's axis, which sits at local y 0 because
        // the Driven is at boom 0.
        EXPECT_EQ(geometry.tap_point, pt(c.tap, 0, 0));
    }
}

TEST(YagiMatchingGeometry, ConductivePartLocations) {
    // Tap 0.5, rod 0.4 at spacing 0.05, Driven at boom 0, identity placement.
    const YagiComponent yagi = make_yagi({continuous_driven(0, {sec(5, 0.02)}),
                                          passive(DIRECTOR_ID, "Director 1", ElementRole::Director, 1, 9)},
                                         {MatchingKind::Gamma, values_of(0.4, 0.05, 0.01, 0.5)}, Transform{});
    // The rod runs from the Driven's centre column (x 0) at the rod spacing, out to the rod
    // length.
    EXPECT_EQ(yagi_matching_part_location(yagi, YagiMatchingPart::Rod).value(),
              std::pair(pt(0, 0.05, 0), pt(0.4, 0.05, 0)));
    // The tap conductor runs from the rod's far end down to the tap position on the Driven.
    EXPECT_EQ(yagi_matching_part_location(yagi, YagiMatchingPart::Tap).value(),
              std::pair(pt(0.4, 0.05, 0), pt(0.5, 0, 0)));
    // The shunt capacitor is refused even though this Gamma has no shunt. The part kind alone
    // decides that it has no location.
    for (const auto part : {YagiMatchingPart::SeriesCapacitor, YagiMatchingPart::ShuntCapacitor,
                            YagiMatchingPart::Input})
        expect_error(yagi_matching_part_location(yagi, part), DomainErrorCode::AttachmentTargetNotFound,
                     "Yagi matching part is not conductive", "capacitor or input");
}

TEST(YagiMatchingGeometry, RequiresMatchingValues) {
    const YagiComponent yagi = split_yagi();
    // split_yagi carries matching kind None, so none of the matching queries has values to work
    // from.
    expect_error(build_yagi_matching_geometry(yagi), DomainErrorCode::InvalidComponent, NO_TOPOLOGY, "geometry");
    // The topology is checked before the part.
    for (const auto part : {YagiMatchingPart::Rod, YagiMatchingPart::Input})
        expect_error(yagi_matching_part_location(yagi, part), DomainErrorCode::InvalidComponent, NO_TOPOLOGY,
                     "part");
}

// ---------------------------------------------------------------------------
// Named attachment of the network input

TEST(YagiMatchingAttachment, InputIsTheOnlyNamedPoint) {
    struct Case { YagiComponent yagi; Point3 input; };
    const Case cases[] = {{gamma_yagi(), pt(9.6875, 20, 30)}, {omega_yagi(), pt(1, 2, 2.625)}};
    for (const auto& c : cases) {
        const std::string name = input_name(c.yagi);
        // "Matching/Input/" is 15 bytes and "/Feed" is 5, so the ID text takes 36 of the 56 bytes.
        EXPECT_EQ(name.size(), 56u);
        EXPECT_EQ(c.yagi.named_attachment_point(attachment(name)).value(), c.input) << name;

        const YagiMatchingValues& v = *c.yagi.matching().values;
        // Near misses must all be refused: another part's ID in the feed path, the rod path, the
        // feed path without "/Feed", and an element centre.
        const std::string refused[] = {
            "Matching/Input/" + v.rod_id.to_string() + "/Feed",
            "Matching/Rod/" + v.rod_id.to_string(),
            "Matching/Input/" + v.input_id.to_string(),
            "Element/" + DRIVEN_ID.to_string() + "/Center",
        };
        for (const auto& other : refused)
            expect_error(c.yagi.named_attachment_point(attachment(other)), DomainErrorCode::UnsupportedAttachment,
                         "Yagi attachment is not supported by this topology", other);
    }
}

}  // namespace
}  // namespace orvex::domain
