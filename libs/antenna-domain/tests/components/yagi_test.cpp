/*
 * Covers Yagi element construction and editing, validate_yagi's ordered rules, YagiComponent
 * construction, copying and semantic comparison, and the world points and named attachments a Yagi
 * exposes. Builders make a reflector, a split or stepped continuous Driven, and a director at
 * fixed boom positions. Components built from them sit at ORIGIN with a quarter turn about +Z.
 * Many case tables feed inputs that break two rules at once, so the expected message also fixes
 * which check runs first. Points are compared exactly, which works because all dimensions are
 * binary fractions.
 */
#include "orvex/domain/components/yagi.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cctype>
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

// The element IDs are distinct from each other and from the part IDs that gamma_values and
// omega_values use.
const ObjectId YAGI_ID = nth_id(0xa);
const ObjectId MATERIAL = nth_id(1);
const ObjectId REFLECTOR_ID = nth_id(0xaf);
const ObjectId DRIVEN_ID = nth_id(0xbf);
const ObjectId DIRECTOR_ID = nth_id(0xcf);

// A quarter turn about +Z: local (x, y, z) lies at world (-y, x, z).
const Rotation QUARTER_TURN_Z = new_rotation(0, -1, 0, 1, 0, 0, 0, 0, 1).value();
const Vector3 ORIGIN = vec(10, 20, 30);

// Wraps expect_error for the common InvalidComponent code, so each call states only the detail and
// a label.
void expect_invalid(const auto& result, std::string_view detail, const std::string& label) {
    expect_error(result, DomainErrorCode::InvalidComponent, detail, label);
}

// Each rule has a distinct detail string, so a case can tell which check rejected it.
constexpr std::string_view ELEMENT_NAME_ERROR = "Yagi element name must contain bounded visible text";
constexpr std::string_view SECTION_COUNT_ERROR = "Yagi diameter profile requires between 1 and 10 sections";
constexpr std::string_view ROLE_ERROR =
    "Yagi Driven requires split or continuous geometry and passive elements require linear rods";
constexpr std::string_view PROFILE_ERROR = "Yagi profile dimensions must be positive";
constexpr std::string_view SECTION_ERROR = "Yagi profile half-length and diameter must be positive";

// The component rules are listed in the order validate_yagi applies them. RulesFailInOrder pins
// that order wherever a case breaks two at once.
constexpr std::string_view COUNT_RULE = "Yagi requires between 2 and 1024 elements";
constexpr std::string_view DRIVEN_RULE = "Yagi requires exactly one Driven element";
constexpr std::string_view ID_RULE = "Yagi element IDs must be unique";
constexpr std::string_view PART_ID_RULE = "Yagi matching-part IDs must be distinct from element IDs";
constexpr std::string_view NONE_RULE = "None matching requires a split Driven and no matching values";
constexpr std::string_view GAMMA_RULE = "Gamma/Omega matching requires a continuous Driven";
constexpr std::string_view TAP_RULE = "Yagi matching tap must be strictly inside the Driven tips";
constexpr std::string_view SPACING_RULE = "Yagi matching rod and Driven conductor surfaces must remain separate";

// Always a linear rod with diameter 1/64, so only the boom position and total length vary.
YagiElement passive(ObjectId id, std::string name, ElementRole role, double boom, double total) {
    return new_passive_yagi_element(id, std::move(name), role, m(boom), m(total), m(0.015625)).value();
}

YagiElement reflector(ObjectId id = REFLECTOR_ID) {
    return passive(id, "Reflector 1", ElementRole::Reflector, -2.0, 10.5);
}
YagiElement director(ObjectId id = DIRECTOR_ID) {
    return passive(id, "Director 1", ElementRole::Director, 1.5, 9.5);
}
// The split Driven sits at boom 0 with total 10, so its tips are at local x -5 and +5.
YagiElement split_driven(ObjectId id = DRIVEN_ID) {
    return new_uniform_yagi_element(id, "Driven", ElementRole::Driven, YagiElementGeometry::SplitDipole, m(0),
                                    m(10), m(0.015625))
        .value();
}
// Stepped: the thicker outer section sets the Driven's largest diameter.
YagiElement continuous_driven(ObjectId id = DRIVEN_ID) {
    // Two half-lengths of 2.5 give total 10; the outer section's 1/32 is the largest diameter.
    return new_yagi_element(id, "Driven", ElementRole::Driven, YagiElementGeometry::ContinuousLinear, m(0),
                            {sec(2.5, 0.015625), sec(2.5, 0.03125)})
        .value();
}

// Spacing 0.0625 exceeds the radii sum 1/64 + 1/128 by 0.0390625, and tap 0.5 lies inside the tips
// at +5 and -5. Both rules therefore pass with continuous_elements().
YagiMatchingValues gamma_values() {
    return YagiMatchingValues{.rod_id = nth_id(0x101),
                              .tap_id = nth_id(0x102),
                              .series_capacitor_id = nth_id(0x103),
                              .input_id = nth_id(0x104),
                              .shunt_capacitor_id = std::nullopt,
                              .rod_length = m(0.375),
                              .rod_spacing = m(0.0625),
                              .rod_diameter = m(0.015625),
                              .tap_position = m(0.5),
                              .series_capacitance = new_capacitance(50e-12).value(),
                              .shunt_capacitance = std::nullopt};
}

// Omega needs both shunt fields; this helper adds them to the Gamma values and changes nothing
// else.
YagiMatchingValues omega_values() {
    YagiMatchingValues v = gamma_values();
    v.shunt_capacitor_id = nth_id(0x105);
    v.shunt_capacitance = new_capacitance(20e-12).value();
    return v;
}

// A default system passes with a split Driven and fails NONE_RULE with a continuous one, so its
// kind is None with no values.
const YagiMatchingSystem NO_MATCHING{};
YagiMatchingSystem matching(MatchingKind kind, std::optional<YagiMatchingValues> values) { return {kind, values}; }

std::vector<YagiElement> split_elements() { return {reflector(), split_driven(), director()}; }
std::vector<YagiElement> continuous_elements() { return {reflector(), continuous_driven(), director()}; }

// Every component shares the ID, name, ORIGIN, quarter turn, material and segmentation, so tests
// vary only elements and matching.
YagiComponent make_yagi(std::vector<YagiElement> elements, YagiMatchingSystem system) {
    return new_yagi_component(YAGI_ID, "Yagi", ORIGIN, QUARTER_TURN_Z, std::move(elements), std::move(system),
                              MATERIAL, manual(11))
        .value();
}

YagiComponent split_yagi() { return make_yagi(split_elements(), NO_MATCHING); }
YagiComponent gamma_yagi() { return make_yagi(continuous_elements(), matching(MatchingKind::Gamma, gamma_values())); }

// Builds "Element/<id>/<suffix>", the attachment path form used for element points.
std::string element_point_name(const ObjectId& id, std::string_view suffix) {
    return "Element/" + id.to_string() + "/" + std::string{suffix};
}

// ---------------------------------------------------------------------------
// Elements

TEST(YagiElement, ConstructorChecksInOrder) {
    // 257 bytes is one past the limit; TotalLengthIsTwiceTheProfile accepts a 256-byte name.
    const std::string long_name(257, 'n');
    struct Case {
        const char* label;
        std::string name;
        ElementRole role;
        YagiElementGeometry geometry;
        std::vector<YagiDiameterSection> profile;
        DomainErrorCode code;
        std::string_view detail;
    };
    const auto rod = YagiElementGeometry::LinearRod;
    const auto split = YagiElementGeometry::SplitDipole;
    const auto invalid = DomainErrorCode::InvalidComponent;
    // Check order shown by these cases: name, then section count, then role, then section
    // dimensions, then the total-length overflow.
    const Case cases[] = {
        {"name before a zero section", "", ElementRole::Director, rod, {sec(0, 0.01)}, invalid, ELEMENT_NAME_ERROR},
        {"blank name", " \t\r\n", ElementRole::Director, rod, {sec(1, 0.01)}, invalid, ELEMENT_NAME_ERROR},
        {"257-byte name", long_name, ElementRole::Director, rod, {sec(1, 0.01)}, invalid, ELEMENT_NAME_ERROR},
        {"no section before role", "E", ElementRole::Driven, rod, {}, invalid, SECTION_COUNT_ERROR},
        {"eleven sections", "E", ElementRole::Director, rod, std::vector(11, sec(1, 0.01)), invalid,
         SECTION_COUNT_ERROR},
        {"split reflector before a zero section", "E", ElementRole::Reflector, split, {sec(0, 0.01)}, invalid,
         ROLE_ERROR},
        {"linear Driven", "E", ElementRole::Driven, rod, {sec(1, 0.01)}, invalid, ROLE_ERROR},
        {"zero half-length in a later section", "E", ElementRole::Director, rod, {sec(1, 0.01), sec(0, 0.01)},
         invalid, PROFILE_ERROR},
        {"negative diameter", "E", ElementRole::Director, rod, {sec(1, -0.01)}, invalid, PROFILE_ERROR},
        {"total length overflows", "E", ElementRole::Director, rod, {sec(1e308, 0.01), sec(1e308, 0.01)},
         DomainErrorCode::NonFiniteValue, "Length must contain a finite SI value"},
    };
    for (const auto& c : cases)
        expect_error(new_yagi_element(DIRECTOR_ID, c.name, c.role, c.geometry, m(1), c.profile), c.code, c.detail,
                     c.label);
}

TEST(YagiElement, TotalLengthIsTwiceTheProfile) {
    const YagiElement element =
        new_yagi_element(DIRECTOR_ID, std::string(256, 'n'), ElementRole::Director, YagiElementGeometry::LinearRod,
                         m(-3), {sec(1, 0.03), sec(2, 0.02), sec(3, 0.01)})
            .value();
    // Total is 2 × (1 + 2 + 3) = 12; the negative boom position is stored as given.
    EXPECT_EQ(element.total_length(), m(12));
    EXPECT_EQ(element.boom_position(), m(-3));
    EXPECT_EQ(element.diameter_profile().size(), 3u);
    EXPECT_EQ(element.name().size(), 256u);

    const auto vertical_tab = new_yagi_element(DIRECTOR_ID, "\v", ElementRole::Director,
                                               YagiElementGeometry::LinearRod, m(0), {sec(1, 0.01)});
    EXPECT_TRUE(vertical_tab) << "only space, tab, CR and LF are blank";
}

TEST(YagiElement, UniformConstructorChecksDimensionsFirst) {
    struct Case {
        const char* label;
        std::string name;
        ElementRole role;
        YagiElementGeometry geometry;
        double total;
        double diameter;
        std::string_view detail;
    };
    const auto rod = YagiElementGeometry::LinearRod;
    // Dimension checks run before name and role here. The messages are SECTION_ERROR, not the
    // PROFILE_ERROR that new_yagi_element reports.
    const Case cases[] = {
        {"diameter before name", "", ElementRole::Director, rod, 10, 0, SECTION_ERROR},
        {"negative total before role", "", ElementRole::Driven, rod, -10, 0.01, SECTION_ERROR},
        {"name before role", "\t", ElementRole::Driven, rod, 10, 0.01, ELEMENT_NAME_ERROR},
        {"role", "Driven", ElementRole::Driven, rod, 10, 0.01, ROLE_ERROR},
        {"continuous director", "D", ElementRole::Director, YagiElementGeometry::ContinuousLinear, 10, 0.01,
         ROLE_ERROR},
    };
    for (const auto& c : cases)
        expect_invalid(new_uniform_yagi_element(DIRECTOR_ID, c.name, c.role, c.geometry, m(0), m(c.total),
                                                m(c.diameter)),
                       c.detail, c.label);

    // A total of 10 becomes one section of half-length 5 carrying the given diameter.
    const YagiElement element = new_uniform_yagi_element(DRIVEN_ID, "Driven", ElementRole::Driven,
                                                         YagiElementGeometry::SplitDipole, m(0.5), m(10), m(0.02))
                                    .value();
    EXPECT_EQ(element.total_length(), m(10));
    ASSERT_EQ(element.diameter_profile().size(), 1u);
    EXPECT_EQ(element.diameter_profile()[0], sec(5, 0.02));
}

TEST(YagiElement, PassiveConstructorMakesLinearRods) {
    // The passive constructor always makes linear rods, so a Driven role breaks the role rule.
    expect_invalid(new_passive_yagi_element(DRIVEN_ID, "Driven", ElementRole::Driven, m(0), m(10), m(0.01)),
                   ROLE_ERROR, "Driven role");
    const YagiElement element = reflector();
    EXPECT_EQ(element.geometry(), YagiElementGeometry::LinearRod);
    EXPECT_EQ(element.role(), ElementRole::Reflector);
    EXPECT_EQ(element.total_length(), m(10.5));
}

TEST(YagiElement, DiameterSectionConstructor) {
    expect_invalid(new_yagi_diameter_section(m(0), m(0.01)), SECTION_ERROR, "zero half-length");
    expect_invalid(new_yagi_diameter_section(m(1), m(-0.01)), SECTION_ERROR, "negative diameter");
    EXPECT_EQ(new_yagi_diameter_section(m(1), m(0.01)).value(), sec(1, 0.01));
}

TEST(YagiElement, TotalLengthScalesEverySection) {
    const YagiElement element = new_yagi_element(DIRECTOR_ID, "D", ElementRole::Director,
                                                 YagiElementGeometry::LinearRod, m(1), {sec(2, 0.03), sec(3, 0.02)})
                                    .value();
    // Halving the total from 10 to 5 halves each half-length (2 to 1, 3 to 1.5) and leaves the
    // diameters alone.
    const YagiElement halved = set_yagi_element_total_length(element, m(5)).value();
    EXPECT_EQ(halved.diameter_profile(), (std::vector{sec(1, 0.03), sec(1.5, 0.02)}));
    EXPECT_EQ(halved.total_length(), m(5));
    EXPECT_EQ(halved.id(), element.id());
    EXPECT_EQ(halved.boom_position(), element.boom_position());

    expect_invalid(set_yagi_element_total_length(element, m(0)), "Yagi total length must be positive", "zero");
    expect_invalid(set_yagi_element_total_length(element, m(-5)), "Yagi total length must be positive",
                   "negative");

    // A tiny section that the scaling rounds to zero.
    const YagiElement uneven = new_yagi_element(DIRECTOR_ID, "D", ElementRole::Director,
                                                YagiElementGeometry::LinearRod, m(1), {sec(1, 0.03), sec(1e-310, 0.02)})
                                   .value();
    // The total stays 2 because 1e-310 is lost beside 1. Scaled in proportion to 1e-20, the 1e-310
    // half-length drops below the smallest subnormal double and becomes zero.
    expect_invalid(set_yagi_element_total_length(uneven, m(1e-20)), SECTION_ERROR, "section underflows");
}

TEST(YagiElement, SectionAndDiameterCopies) {
    const YagiElement element =
        new_yagi_element(DIRECTOR_ID, "D", ElementRole::Director, YagiElementGeometry::LinearRod, m(1),
                         {sec(1, 0.03), sec(2, 0.02), sec(3, 0.01)})
            .value();

    // Replacing section 2 with half-length 4 gives total 2 × (1 + 2 + 4) = 14.
    const YagiElement replaced = set_yagi_diameter_section(element, 2, m(4), m(0.005)).value();
    EXPECT_EQ(replaced.diameter_profile()[2], sec(4, 0.005));
    EXPECT_EQ(replaced.total_length(), m(14));
    // Three sections means valid indexes are 0 to 2, so 3 is out of range.
    expect_invalid(set_yagi_diameter_section(element, 3, m(1), m(0.01)),
                   "Yagi diameter section index is out of range", "index");
    // A zero half-length through this editor reports PROFILE_ERROR, the element-level message.
    expect_invalid(set_yagi_diameter_section(element, 0, m(0), m(0.01)), PROFILE_ERROR, "zero section");

    // The profile collapses to one section of half-length 6, the sum 1 + 2 + 3, so the total stays
    // 12.
    const YagiElement uniform = set_yagi_element_diameter(element, m(0.025)).value();
    EXPECT_EQ(uniform.diameter_profile(), std::vector{sec(6, 0.025)});
    EXPECT_EQ(uniform.total_length(), m(12));
    EXPECT_EQ(uniform.id(), element.id());
    expect_invalid(set_yagi_element_diameter(element, m(0)), SECTION_ERROR, "zero diameter");

    // Moving along the boom touches only the boom position; profile and name are copied unchanged.
    const YagiElement moved = set_yagi_element_boom_position(element, m(-7)).value();
    EXPECT_EQ(moved.boom_position(), m(-7));
    EXPECT_EQ(moved.diameter_profile(), element.diameter_profile());
    EXPECT_EQ(moved.name(), element.name());
}

// ---------------------------------------------------------------------------
// validate_yagi

TEST(ValidateYagi, RulesFailInOrder) {
    YagiMatchingValues rod_on_element = gamma_values();
    rod_on_element.rod_id = REFLECTOR_ID;
    YagiMatchingValues rod_is_tap = gamma_values();
    rod_is_tap.tap_id = rod_is_tap.rod_id;
    YagiMatchingValues shunt_is_input = omega_values();
    shunt_is_input.shunt_capacitor_id = shunt_is_input.input_id;
    YagiMatchingValues input_on_element = gamma_values();
    input_on_element.input_id = DIRECTOR_ID;
    YagiMatchingValues tap_at_right_tip = gamma_values();
    // The continuous Driven's tips are at local x +5 and -5, and the tap must lie strictly inside
    // them, so both tips are refused.
    tap_at_right_tip.tap_position = m(5);
    YagiMatchingValues tap_at_left_tip = gamma_values();
    tap_at_left_tip.tap_position = m(-5);
    YagiMatchingValues tap_beyond_tip = gamma_values();
    tap_beyond_tip.tap_position = m(7);
    // The stepped Driven's largest diameter is 0.03125.
    YagiMatchingValues touching_surfaces = gamma_values();
    // The spacing (1/32 + 1/64) / 2 = 0.0234375 equals the sum of the Driven's largest radius and
    // the rod radius, so the surfaces touch. The rod lies opposite the thinner inner section, yet
    // the largest diameter decides.
    touching_surfaces.rod_spacing = m((0.03125 + 0.015625) / 2.0);
    YagiMatchingValues bad_tap_and_spacing = tap_at_right_tip;
    bad_tap_and_spacing.rod_spacing = touching_surfaces.rod_spacing;

    const auto gamma = [](const YagiMatchingValues& v) { return matching(MatchingKind::Gamma, v); };
    // All 1025 copies share DIRECTOR_ID and none is Driven, yet the count rule is reported first.
    std::vector<YagiElement> too_many(1025, director());

    struct Case {
        const char* label;
        std::vector<YagiElement> elements;
        YagiMatchingSystem system;
        std::string_view detail;
    };
    const Case cases[] = {
        {"one element", {split_driven()}, NO_MATCHING, COUNT_RULE},
        {"1025 elements", too_many, NO_MATCHING, COUNT_RULE},
        {"no Driven", {reflector(), director(nth_id(0x14))}, NO_MATCHING, DRIVEN_RULE},
        {"two Driven with one ID", {split_driven(), split_driven(), reflector(DRIVEN_ID)}, NO_MATCHING, DRIVEN_RULE},
        {"repeated element ID", {reflector(), split_driven(), director(REFLECTOR_ID)}, NO_MATCHING, ID_RULE},
        {"element IDs before part IDs", {reflector(), continuous_driven(), director(REFLECTOR_ID)},
         gamma(rod_on_element), ID_RULE},
        {"rod ID equals an element ID", continuous_elements(), gamma(rod_on_element), PART_ID_RULE},
        {"rod ID equals tap ID", continuous_elements(), gamma(rod_is_tap), PART_ID_RULE},
        {"shunt ID equals input ID", continuous_elements(), matching(MatchingKind::Omega, shunt_is_input),
         PART_ID_RULE},
        {"part IDs before the None rule", split_elements(), matching(MatchingKind::None, input_on_element),
         PART_ID_RULE},
        {"None with a continuous Driven", continuous_elements(), NO_MATCHING, NONE_RULE},
        {"None with values", split_elements(), matching(MatchingKind::None, gamma_values()), NONE_RULE},
        {"Gamma with a split Driven", split_elements(), gamma(gamma_values()), GAMMA_RULE},
        {"Gamma without values", continuous_elements(), matching(MatchingKind::Gamma, std::nullopt), GAMMA_RULE},
        {"Omega without values", continuous_elements(), matching(MatchingKind::Omega, std::nullopt), GAMMA_RULE},
        {"tap at the right tip", continuous_elements(), gamma(tap_at_right_tip), TAP_RULE},
        {"tap at the left tip", continuous_elements(), gamma(tap_at_left_tip), TAP_RULE},
        {"tap before spacing", continuous_elements(), gamma(bad_tap_and_spacing), TAP_RULE},
        {"tap beyond the tip", continuous_elements(), gamma(tap_beyond_tip), TAP_RULE},
        {"rod touching the largest Driven section", continuous_elements(), gamma(touching_surfaces), SPACING_RULE},
    };
    for (const auto& c : cases)
        expect_invalid(validate_yagi(c.elements, c.system), c.detail, c.label);
}

TEST(ValidateYagi, AcceptsTheBoundaries) {
    EXPECT_TRUE(validate_yagi({split_driven(), director()}, NO_MATCHING));
    std::vector<YagiElement> largest{split_driven()};
    // Adds 1023 directors with distinct IDs and boom steps of 0.25, which with the Driven reach
    // the 1024-element limit.
    for (std::uint64_t i = 1; i < 1024; ++i)
        largest.push_back(passive(nth_id(0x1000 + i), "Director", ElementRole::Director, 0.25 * i, 9.5));
    EXPECT_TRUE(validate_yagi(largest, NO_MATCHING));

    EXPECT_TRUE(validate_yagi(continuous_elements(), matching(MatchingKind::Gamma, gamma_values())));
    EXPECT_TRUE(validate_yagi(continuous_elements(), matching(MatchingKind::Omega, omega_values())));
    // Only validate_yagi_matching refuses a tap at the centre.
    YagiMatchingValues centred = gamma_values();
    centred.tap_position = m(0);
    EXPECT_TRUE(validate_yagi(continuous_elements(), matching(MatchingKind::Gamma, centred)));
    // The Driven need not come second, nor the elements in boom order.
    EXPECT_TRUE(validate_yagi({director(), reflector(), split_driven()}, NO_MATCHING));
}

// ---------------------------------------------------------------------------
// Component

TEST(YagiComponent, ConstructorChecksTheElementsBeforeTheName) {
    // An empty name together with a single element reports the element count, so elements are
    // checked before the name.
    expect_invalid(new_yagi_component(YAGI_ID, "", ORIGIN, QUARTER_TURN_Z, {split_driven()}, NO_MATCHING, MATERIAL,
                                      manual(11)),
                   COUNT_RULE, "elements first");
    expect_invalid(new_yagi_component(YAGI_ID, " ", ORIGIN, QUARTER_TURN_Z, split_elements(), NO_MATCHING, MATERIAL,
                                      manual(11)),
                   "Component name must contain visible text and be at most 256 bytes", "name");
    // Manual mode with the other fields left default is refused as InvalidSegmentationSettings;
    // only the code is checked.
    SegmentationPreference broken;
    broken.mode = SegmentationMode::Manual;
    const auto segmentation = new_yagi_component(YAGI_ID, "Yagi", ORIGIN, QUARTER_TURN_Z, split_elements(),
                                                 NO_MATCHING, MATERIAL, broken);
    ASSERT_FALSE(segmentation);
    EXPECT_EQ(segmentation.error().code, DomainErrorCode::InvalidSegmentationSettings);
}

TEST(YagiComponent, ConstructorKeepsItsValues) {
    const YagiComponent yagi = gamma_yagi();
    // The short constructor makes an enabled, visible component; the overload used below takes
    // both flags explicitly.
    EXPECT_EQ(yagi.type_id().text(), "wyro.yagi");
    EXPECT_TRUE(yagi.enabled());
    EXPECT_TRUE(yagi.visible_in_design_view());
    EXPECT_EQ(yagi.placement(), (Transform{QUARTER_TURN_Z, ORIGIN}));
    EXPECT_EQ(yagi.elements(), continuous_elements());
    EXPECT_EQ(yagi.matching(), matching(MatchingKind::Gamma, gamma_values()));
    // yagi_driven_element finds the Driven by role, even though the Driven is second in the list.
    EXPECT_EQ(yagi_driven_element(yagi).id(), DRIVEN_ID);

    const YagiComponent stored = new_yagi_component(YAGI_ID, "Stored", false, false, ORIGIN, QUARTER_TURN_Z,
                                                    split_elements(), NO_MATCHING, MATERIAL, manual(11))
                                     .value();
    EXPECT_FALSE(stored.enabled());
    EXPECT_FALSE(stored.visible_in_design_view());
}

TEST(YagiComponent, ReplaceElementsValidatesThePair) {
    const YagiComponent yagi = split_yagi();
    // The new elements and the existing matching must agree: a continuous Driven with None
    // matching breaks NONE_RULE.
    expect_invalid(replace_yagi_elements(yagi, continuous_elements(), NO_MATCHING), NONE_RULE, "mismatch");
    const YagiComponent matched =
        replace_yagi_elements(yagi, continuous_elements(), matching(MatchingKind::Omega, omega_values())).value();
    // Replacing elements keeps the component's common data.
    EXPECT_EQ(matched.common(), yagi.common());
    EXPECT_EQ(matched.matching().kind, MatchingKind::Omega);
    EXPECT_EQ(clone_yagi_elements(matched.elements()), continuous_elements());
}

TEST(YagiComponent, CloneAndSameSemantics) {
    const YagiComponent yagi = gamma_yagi();
    const auto clone = yagi.clone_boxed();
    // same_semantics is checked both ways, including from the boxed clone.
    EXPECT_TRUE(yagi.same_semantics(*clone));
    EXPECT_TRUE(clone->same_semantics(yagi));
    EXPECT_EQ(clone->as_any().get<YagiComponent>()->elements(), yagi.elements());

    // -0 and +0 are one boom position.
    std::vector<YagiElement> elements = continuous_elements();
    elements[1] = set_yagi_element_boom_position(elements[1], m(-0.0)).value();
    const YagiComponent negative_zero = make_yagi(elements, matching(MatchingKind::Gamma, gamma_values()));
    EXPECT_TRUE(std::signbit(negative_zero.elements()[1].boom_position().meters()));
    // The stored -0.0 keeps its sign bit, yet same_semantics treats it as equal to +0.0.
    EXPECT_TRUE(yagi.same_semantics(negative_zero));

    elements[2] = set_yagi_element_boom_position(elements[2], m(1.75)).value();
    EXPECT_FALSE(yagi.same_semantics(make_yagi(elements, matching(MatchingKind::Gamma, gamma_values()))));

    YagiMatchingValues longer_rod = gamma_values();
    longer_rod.rod_length = m(0.4375);
    EXPECT_FALSE(yagi.same_semantics(make_yagi(continuous_elements(), matching(MatchingKind::Gamma, longer_rod))));
    EXPECT_FALSE(yagi.same_semantics(make_yagi(continuous_elements(), matching(MatchingKind::Omega, omega_values()))));

    // A dipole with the same ID, name, origin and rotation still differs, because the component
    // types differ.
    const DipoleComponent dipole =
        new_dipole_component(YAGI_ID, "Yagi", ORIGIN, m(10), m(0.01), MATERIAL, DipoleGeometryMode::Straight,
                             new_angle(2.0).value(), QUARTER_TURN_Z, manual(11))
            .value();
    EXPECT_FALSE(yagi.same_semantics(dipole));
}

TEST(YagiComponent, WithCommonKeepsTheYagiType) {
    const YagiComponent yagi = gamma_yagi();
    const ComponentCommon dipole_common =
        new_component_common(nth_id(0xb), fixed_component_type_id(DIPOLE_TYPE_ID), "Other", true, true,
                             Transform{}, MATERIAL, manual(3))
            .value();
    // Both the virtual with_common and replace_yagi_common refuse a common block with another type
    // ID.
    expect_invalid(yagi.with_common(dipole_common), "Yagi replacement must preserve its type", "dipole type");
    expect_invalid(replace_yagi_common(yagi, dipole_common), "Yagi replacement must preserve its type", "direct");

    const ComponentCommon renamed = new_component_common(nth_id(0xb), fixed_component_type_id(YAGI_TYPE_ID),
                                                         "Renamed", false, true, Transform{}, MATERIAL, manual(3))
                                        .value();
    // A common block of the Yagi type with a new ID, name and flags is accepted; elements and
    // matching carry over.
    const auto replaced = yagi.with_common(renamed).value();
    const YagiComponent* copy = replaced->as_any().get<YagiComponent>();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->common(), renamed);
    EXPECT_EQ(copy->elements(), yagi.elements());
    EXPECT_EQ(copy->matching(), yagi.matching());

    // A duplicate keeps the element and part IDs.
    const auto duplicate = yagi.duplicate_with_id(nth_id(0xc), "Copy").value();
    // A new ID and name make the duplicate semantically different, though its element and part IDs
    // are unchanged.
    EXPECT_FALSE(duplicate->same_semantics(yagi));
    EXPECT_EQ(duplicate->as_any().get<YagiComponent>()->elements(), yagi.elements());
    EXPECT_EQ(duplicate->as_any().get<YagiComponent>()->matching(), yagi.matching());
}

TEST(YagiComponent, DebugTextNamesTheFields) {
    const std::string text = gamma_yagi().debug_string();
    // rfind(prefix, 0) == 0 checks that the text starts with the prefix.
    EXPECT_EQ(text.rfind("YagiComponent { common: ComponentCommon {", 0), 0u) << text;
    EXPECT_NE(text.find("elements: [YagiElement { id: ObjectId("), std::string::npos) << text;
    EXPECT_NE(text.find("geometry: ContinuousLinear"), std::string::npos) << text;
    EXPECT_NE(text.find("matching: YagiMatchingSystem { kind: Gamma, values: YagiMatchingValues {"),
              std::string::npos)
        << text;
    // The Gamma values have no shunt, so the optional prints as None.
    EXPECT_NE(text.find("shunt_capacitance: None"), std::string::npos) << text;
}

// ---------------------------------------------------------------------------
// Points and named attachments. The Yagi sits at (10, 20, 30) turned a quarter
// about +Z, so local (x, y, 0) is world (10 - y, 20 + x, 30).

TEST(YagiPoints, ElementCentreAndTips) {
    const YagiComponent yagi = split_yagi();
    // Reflector: boom -2, total 10.5 -> local (+-5.25, -2, 0).
    EXPECT_EQ(yagi_element_center_point(yagi, REFLECTOR_ID).value(), pt(12, 20, 30));
    // The left tip is local -X: x -5.25 maps to world y 20 - 5.25 = 14.75, and +5.25 maps to
    // 25.25.
    EXPECT_EQ(yagi_element_end_points(yagi, REFLECTOR_ID).value(), std::pair(pt(12, 14.75, 30), pt(12, 25.25, 30)));
    expect_error(yagi_element_center_point(yagi, nth_id(0x99)), DomainErrorCode::AttachmentTargetNotFound,
                 "Yagi element was not found", "centre");
    expect_error(yagi_element_end_points(yagi, nth_id(0x99)), DomainErrorCode::AttachmentTargetNotFound,
                 "Yagi element was not found", "tips");
}

TEST(YagiPoints, SectionBoundaries) {
    const YagiElement stepped =
        new_yagi_element(DIRECTOR_ID, "Director 1", ElementRole::Director, YagiElementGeometry::LinearRod, m(1.5),
                         {sec(1, 0.03), sec(2, 0.02), sec(3, 0.01)})
            .value();
    // The director's boom 1.5 maps to world x 10 - 1.5 = 8.5 for every point below.
    const YagiComponent yagi = make_yagi({reflector(), split_driven(), stepped}, NO_MATCHING);
    // Left section 1 spans local x = -1 .. -3 at y = 1.5.
    EXPECT_EQ(yagi_section_boundary_point(yagi, DIRECTOR_ID, YagiSide::Left, 1).value(),
              std::pair(pt(8.5, 19, 30), pt(8.5, 17, 30)));
    // Right section 2 runs from half-length 1 + 2 = 3 to 3 + 3 = 6, which is world y 23 to 26.
    EXPECT_EQ(yagi_section_boundary_point(yagi, DIRECTOR_ID, YagiSide::Right, 2).value(),
              std::pair(pt(8.5, 23, 30), pt(8.5, 26, 30)));
    // Section 0 starts at the element centre, world y 20.
    EXPECT_EQ(yagi_section_boundary_point(yagi, DIRECTOR_ID, YagiSide::Right, 0).value(),
              std::pair(pt(8.5, 20, 30), pt(8.5, 21, 30)));
    expect_error(yagi_section_boundary_point(yagi, DIRECTOR_ID, YagiSide::Left, 3),
                 DomainErrorCode::AttachmentTargetNotFound, "Yagi diameter section was not found", "index");
    // An unknown element is reported before the bad section index.
    expect_error(yagi_section_boundary_point(yagi, nth_id(0x99), YagiSide::Left, 7),
                 DomainErrorCode::AttachmentTargetNotFound, "Yagi element was not found", "element first");
}

TEST(YagiPoints, DrivenLegsOnlyForASplitDriven) {
    const YagiComponent yagi = split_yagi();
    // Each leg runs from the centre out to its tip, 5 along local x in either direction.
    EXPECT_EQ(yagi_driven_leg_endpoints(yagi, YagiSide::Left).value(), std::pair(pt(10, 20, 30), pt(10, 15, 30)));
    EXPECT_EQ(yagi_driven_leg_endpoints(yagi, YagiSide::Right).value(), std::pair(pt(10, 20, 30), pt(10, 25, 30)));
    expect_invalid(yagi_driven_leg_endpoints(gamma_yagi(), YagiSide::Left),
                   "Driven legs exist only for split-driven Yagis", "continuous Driven");
}

TEST(YagiPoints, PointsThatLeaveTheNumberRangeFail) {
    const YagiElement huge = new_uniform_yagi_element(DRIVEN_ID, "Driven", ElementRole::Driven,
                                                      YagiElementGeometry::SplitDipole, m(0), m(1e308), m(0.01))
                                 .value();
    // Validation accepts these finite values. The Driven's half-length is 5e307, and identity
    // placement keeps local x equal to world x offset by 1.7e308.
    const YagiComponent far = new_yagi_component(YAGI_ID, "Yagi", vec(1.7e308, 0, 0), Rotation::identity(),
                                                 {reflector(), huge}, NO_MATCHING, MATERIAL, manual(11))
                                  .value();
    // The left tip (1.2e308) still fits; the right one does not.
    expect_error(yagi_element_end_points(far, DRIVEN_ID), DomainErrorCode::NumericOverflow,
                 "Vector addition overflowed", "tips");
    // The centre is just the origin, 1.7e308, so it resolves without overflow.
    EXPECT_TRUE(yagi_element_center_point(far, DRIVEN_ID));
}

TEST(YagiAttachments, NoneTopologyOffersThreePointsPerElement) {
    const YagiComponent yagi = split_yagi();
    struct Case { ObjectId id; std::string_view suffix; Point3 point; };
    const Case cases[] = {
        {REFLECTOR_ID, "LeftEnd", pt(12, 14.75, 30)}, {REFLECTOR_ID, "Center", pt(12, 20, 30)},
        {REFLECTOR_ID, "RightEnd", pt(12, 25.25, 30)}, {DRIVEN_ID, "LeftEnd", pt(10, 15, 30)},
        {DRIVEN_ID, "Center", pt(10, 20, 30)},          {DRIVEN_ID, "RightEnd", pt(10, 25, 30)},
        {DIRECTOR_ID, "LeftEnd", pt(8.5, 15.25, 30)},   {DIRECTOR_ID, "Center", pt(8.5, 20, 30)},
        {DIRECTOR_ID, "RightEnd", pt(8.5, 24.75, 30)},
    };
    for (const auto& c : cases) {
        const std::string name = element_point_name(c.id, c.suffix);
        // "Element/" (8 bytes), a 36-byte ID, "/" and at most 8 suffix bytes ("RightEnd") give at
        // most 53.
        EXPECT_LE(name.size(), 53u);
        const auto point = yagi.named_attachment_point(attachment(name));
        ASSERT_TRUE(point) << name << ": " << point.error().detail;
        EXPECT_EQ(*point, c.point) << name;
    }

    // The ID text is matched case-sensitively, so upper-casing the reflector's ID makes the path
    // unknown.
    std::string upper_id = REFLECTOR_ID.to_string();
    for (char& c : upper_id)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // Refused names: an unknown suffix, a lower-case suffix, an unknown element, a missing or bare
    // suffix, and the matching input on a None topology.
    const std::string refused[] = {
        element_point_name(REFLECTOR_ID, "Rod"),
        element_point_name(REFLECTOR_ID, "center"),
        element_point_name(nth_id(0x99), "Center"),
        "Element/" + REFLECTOR_ID.to_string(),
        "Center",
        "Matching/Input/" + gamma_values().input_id.to_string() + "/Feed",
        "Element/" + upper_id + "/Center",
    };
    for (const auto& name : refused)
        expect_error(yagi.named_attachment_point(attachment(name)), DomainErrorCode::UnsupportedAttachment,
                     "Yagi attachment is not supported by this topology", name);
}

TEST(YagiAttachments, MatchedTopologyRefusesElementPoints) {
    const YagiComponent yagi = gamma_yagi();
    // With Gamma matching, element points are refused even for a passive element's centre.
    expect_error(yagi.named_attachment_point(attachment(element_point_name(REFLECTOR_ID, "Center"))),
                 DomainErrorCode::UnsupportedAttachment, "Yagi attachment is not supported by this topology",
                 "reflector centre");
    expect_error(yagi.named_attachment_point(attachment(element_point_name(DRIVEN_ID, "RightEnd"))),
                 DomainErrorCode::UnsupportedAttachment, "Yagi attachment is not supported by this topology",
                 "driven tip");
}

}  // namespace
}  // namespace orvex::domain
