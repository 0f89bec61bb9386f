/*
 * Checks the radial-system component in three stages. First come its two factories (the full
 * constructor and the 32-radial ground preset) and reshape and validate, tested for which error
 * wins, which limits are accepted and how the start azimuth is reduced into one turn. Second is
 * the geometry that places each radial wire from a Center point supplied by the caller. Third is
 * the generic component interface: attachment lookup, referenced ids, cloning, semantic equality,
 * common-state replacement, duplication and debug text. Every test builds from the shared
 * RadialArgs defaults and overrides only the fields it probes. Expected errors are whole
 * DomainError values, detail text included.
 */
#include "orvex/domain/components/basic_components.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace orvex::domain {
namespace {

using test_support::m;
using test_support::vec;
using test_support::pt;
using test_support::manual;
using test_support::attachment;
using test_support::expect_error;
using test_support::rad;

// Fixed, distinct ids make equality and debug text deterministic. ID_A is always the component
// under test, and ID_B is the id that replacements and duplicates carry. Each alternative parent
// or material lets a case differ from the original in exactly that field. The debug-text test
// expects PARENT's printed form verbatim.
const ObjectId ID_A = parse_object_id("00000000-0000-4000-8000-00000000000a").value();
const ObjectId ID_B = parse_object_id("00000000-0000-4000-8000-00000000000b").value();
const ObjectId PARENT = parse_object_id("00000000-0000-4000-8000-0000000000f0").value();
const ObjectId OTHER_PARENT = parse_object_id("00000000-0000-4000-8000-0000000000f1").value();
const ObjectId MATERIAL = parse_object_id("00000000-0000-4000-8000-000000000001").value();
const ObjectId OTHER_MATERIAL = parse_object_id("00000000-0000-4000-8000-000000000002").value();

// TOLERANCE covers rounding in tips computed through sine and cosine. Exact comparisons are used
// only where the arithmetic is exact.
constexpr double PI = std::numbers::pi;
constexpr double TWO_PI = 6.283185307179586;
constexpr double HALF_PI = 1.5707963267948966;
constexpr double SQRT3_HALF = 0.8660254037844386;
constexpr double TOLERANCE = 1e-12;

// Each expected error pairs a code with its exact detail text. Any rewording on the domain side
// therefore fails these comparisons.
const DomainError COUNT_ERROR =
    make_error(DomainErrorCode::InvalidComponent, "Radial count must be between 1 and 1024 inclusive");
const DomainError SIZE_ERROR =
    make_error(DomainErrorCode::InvalidComponent, "Radial length and diameter must be positive");
const DomainError ELEVATION_ERROR =
    make_error(DomainErrorCode::InvalidComponent, "Radial elevation must be between -90 and +90 degrees");
const DomainError INDEX_ERROR =
    make_error(DomainErrorCode::InvalidComponent, "Radial index must be smaller than the configured count");
const DomainError NAME_ERROR =
    make_error(DomainErrorCode::InvalidComponent, "Component name must contain visible text and be at most 256 bytes");
const DomainError SEGMENTATION_ERROR = make_error(DomainErrorCode::InvalidSegmentationSettings,
                                                  "Segmentation mode contains an inconsistent field combination");
const DomainError REPLACEMENT_ERROR = make_error(DomainErrorCode::InvalidComponentType,
                                                 "Replacement common state must preserve the concrete component type");
const DomainError NEEDS_DOCUMENT_ERROR =
    make_error(DomainErrorCode::UnsupportedAttachment, "Radial Center resolution requires its owning document");

// With its defaults this reference equals what base_attachment_of(PARENT) yields, which the
// ground-radials test relies on.
NamedAttachmentReference parent_ref(ObjectId id = PARENT, std::string name = "Base") {
    return NamedAttachmentReference{id, attachment(std::move(name))};
}

// The constructor rejects this preference with SEGMENTATION_ERROR. Cases combine it with other
// faults to prove that the earlier checks fire first.
SegmentationPreference inconsistent_preference() {
    SegmentationPreference p;
    p.mode = SegmentationMode::Automatic;  // automatic without distribution and controls
    return p;
}

// A quarter turn about +Z: local (x, y, z) lies at world (-y, x, z).
const Rotation QUARTER_TURN_Z = new_rotation(0, -1, 0, 1, 0, 0, 0, 0, 1).value();
// A quarter turn about +X: local +Z lies along world -Y.
const Rotation QUARTER_TURN_X = new_rotation(1, 0, 0, 0, 0, -1, 0, 1, 0).value();
// Default placement for most tests. Its rotation is visible in tip directions, while its
// translation lets tests show it is stored unchanged and, when a Center is supplied, ignored.
const Transform PLACED{QUARTER_TURN_Z, vec(10, 20, 30)};

// Builds a common state that differs from the defaults in id, name, material and segmentation.
// Swapping it in is therefore always observable. The type id argument alone decides whether
// with_common accepts it.
ComponentCommon common_of(std::string_view type_id, ObjectId id = ID_B, std::string name = "Replacement") {
    return new_component_common(id, fixed_component_type_id(type_id), std::move(name), true, true, PLACED,
                                OTHER_MATERIAL, manual(5))
        .value();
}

// Compares each coordinate within TOLERANCE, tagging failures with the case label.
void expect_near(const Point3& actual, const Point3& expected, const std::string& label) {
    EXPECT_NEAR(actual.x(), expected.x(), TOLERANCE) << label;
    EXPECT_NEAR(actual.y(), expected.y(), TOLERANCE) << label;
    EXPECT_NEAR(actual.z(), expected.z(), TOLERANCE) << label;
}

// The defaults form a valid four-radial system without a parent. Fields are declared in
// constructor-argument order, so the designated initialisers in the tests must list overrides in
// that same order.
struct RadialArgs {
    std::string name = "Radials";
    Transform placement = PLACED;
    std::uint32_t count = 4;
    double length = 5.0;
    double start_azimuth = 0.0;
    double elevation = 0.0;
    double diameter = 0.002;
    SegmentationPreference segmentation = manual(7);
    std::optional<NamedAttachmentReference> parent = std::nullopt;
};

// Always uses ID_A and MATERIAL and returns the unwrapped Result, so failure cases can inspect the
// error.
Result<RadialSystemComponent> build_radials(const RadialArgs& a) {
    return new_radial_system_component(ID_A, a.name, a.placement, a.count, m(a.length), rad(a.start_azimuth),
                                       rad(a.elevation), m(a.diameter), MATERIAL, a.segmentation, a.parent);
}

// Unwraps the result, which is only for arguments that must succeed.
RadialSystemComponent make_radials(const RadialArgs& a = {}) { return build_radials(a).value(); }

// Moves a concrete component into a shared pointer to the base interface. Cases of different
// concrete types can then share one array and be compared through same_semantics.
std::shared_ptr<const SemanticComponent> share(auto component) {
    return std::make_shared<const decltype(component)>(std::move(component));
}

// The smallest double above HALF_PI. The elevation check must reject it while accepting HALF_PI
// itself, so the bound is inclusive.
const double ABOVE_HALF_PI = std::nextafter(HALF_PI, 2.0);

// ---------------------------------------------------------------------------
// Construction and reshaping

TEST(RadialSystem, ConstructorChecksInOrder) {
    // Each case may break several rules at once, and the expected error is the one that must win.
    // Together the cases pin the order: count, then length and diameter, then elevation, then
    // name, then segmentation.
    struct Case { const char* label; RadialArgs args; DomainError error; };
    // The first case has an empty name, zero count, zero length, a 3 rad elevation and a bad
    // segmentation, yet only COUNT_ERROR may appear. 0xFFFFFFFF shows the upper count bound holds
    // at the top of the unsigned range.
    const Case cases[] = {
        {"count 0 before everything else",
         {.name = "", .count = 0, .length = 0.0, .elevation = 3.0, .segmentation = inconsistent_preference()},
         COUNT_ERROR},
        {"count 1025", {.count = 1025}, COUNT_ERROR},
        {"largest count", {.count = 0xFFFFFFFFu}, COUNT_ERROR},
        {"length before elevation and name", {.name = "", .length = 0.0, .elevation = 3.0}, SIZE_ERROR},
        {"negative length", {.length = -1.0}, SIZE_ERROR},
        {"zero diameter", {.diameter = 0.0}, SIZE_ERROR},
        {"negative diameter", {.diameter = -0.002}, SIZE_ERROR},
        {"elevation just above +90 before name", {.name = "", .elevation = ABOVE_HALF_PI}, ELEVATION_ERROR},
        {"elevation just below -90", {.elevation = -ABOVE_HALF_PI}, ELEVATION_ERROR},
        {"name before segmentation", {.name = " \t\r\n", .segmentation = inconsistent_preference()}, NAME_ERROR},
        {"name too long", {.name = std::string(257, 'r')}, NAME_ERROR},
        {"segmentation", {.segmentation = inconsistent_preference()}, SEGMENTATION_ERROR},
    };
    for (const auto& c : cases)
        expect_error(build_radials(c.args), c.error, c.label);
}

// Boundary values that must pass. A length of 1e-300 and a diameter of 5e-324 (the smallest
// subnormal) show the size rule is only "greater than zero".
TEST(RadialSystem, ConstructorAcceptsTheRangeLimits) {
    struct Case { const char* label; RadialArgs args; };
    const Case cases[] = {
        {"one radial", {.count = 1}},
        {"1024 radials", {.count = 1024}},
        {"straight up", {.elevation = HALF_PI}},
        {"straight down", {.elevation = -HALF_PI}},
        {"tiny sizes", {.length = 1e-300, .diameter = 5e-324}},
    };
    for (const auto& c : cases) {
        const auto r = build_radials(c.args);
        ASSERT_TRUE(r) << c.label << ": " << r.error().detail;
        EXPECT_EQ(r->count(), c.args.count) << c.label;
        // The elevation is stored exactly as given, unlike the start azimuth, which is reduced.
        EXPECT_EQ(r->elevation(), rad(c.args.elevation)) << c.label;
    }
}

// The name keeps its surrounding spaces because only all-whitespace names are refused. as_any must
// hand back a pointer to this very object.
TEST(RadialSystem, ConstructorKeepsItsValues) {
    const auto r = build_radials({.name = " Radials ", .count = 8, .length = 2.5, .start_azimuth = 0.25,
                                  .elevation = -0.5, .diameter = 0.003, .parent = parent_ref()});
    ASSERT_TRUE(r) << r.error().detail;
    EXPECT_EQ(r->type_id().text(), "wyro.radial-system");
    EXPECT_EQ(r->name(), " Radials ");
    EXPECT_TRUE(r->enabled());
    EXPECT_TRUE(r->visible_in_design_view());
    // The placement is kept as given, translation included, even with a parent.
    EXPECT_EQ(r->placement(), PLACED);
    EXPECT_EQ(r->material_id(), MATERIAL);
    EXPECT_EQ(r->segmentation(), manual(7));
    EXPECT_EQ(r->count(), 8u);
    EXPECT_EQ(r->length(), m(2.5));
    EXPECT_EQ(r->start_azimuth(), rad(0.25));
    EXPECT_EQ(r->elevation(), rad(-0.5));
    EXPECT_EQ(r->diameter(), m(0.003));
    EXPECT_EQ(r->parent_attachment(), parent_ref());
    EXPECT_EQ(r->as_any().get<RadialSystemComponent>(), &*r);
    EXPECT_EQ(r->as_any().kind(), ComponentKind::RadialSystem);
}

// This overload takes the enabled and visible flags from its arguments instead of defaulting them.
// It applies the same azimuth reduction and count check.
TEST(RadialSystem, StoredRadialSystemTakesItsFlagsFromTheRecord) {
    const auto r = new_radial_system_component(ID_A, "Stored", false, false, PLACED, 3, m(1.0), rad(-HALF_PI),
                                               rad(0.0), m(0.001), MATERIAL, manual(3), std::nullopt);
    ASSERT_TRUE(r) << r.error().detail;
    EXPECT_FALSE(r->enabled());
    EXPECT_FALSE(r->visible_in_design_view());
    // -π/2 plus one turn gives 1.5π, and the test expects this exact double.
    EXPECT_EQ(r->start_azimuth().radians(), 1.5 * PI);
    expect_error(new_radial_system_component(ID_A, "", false, true, PLACED, 0, m(1.0), rad(0.0), rad(0.0),
                                             m(0.001), MATERIAL, manual(3), std::nullopt),
                 COUNT_ERROR, "stored count");
}

// The constructor, reshape and the ground preset must reduce identically. The stored range is [0,
// 2π] inclusive: -1e-20 plus 6.283185307179586 rounds to exactly TWO_PI, not to 0. A value just
// below a turn is kept bit for bit.
TEST(RadialSystem, StartAzimuthIsReducedIntoOneTurn) {
    struct Case { const char* label; double given; double stored; };
    const Case cases[] = {
        {"zero", 0.0, 0.0},
        {"inside the turn", 1.0, 1.0},
        {"minus a quarter turn", -HALF_PI, 1.5 * PI},
        {"one turn and a half radian", TWO_PI + 0.5, 0.5},
        {"a whole turn", TWO_PI, 0.0},
        {"two whole turns backwards", -2.0 * TWO_PI, 0.0},
        {"tiny negative lands on a whole turn", -1e-20, TWO_PI},
        {"smallest negative", -5e-324, TWO_PI},
        {"just below a turn", std::nextafter(TWO_PI, 0.0), std::nextafter(TWO_PI, 0.0)},
    };
    for (const auto& c : cases) {
        const auto built = build_radials({.start_azimuth = c.given});
        ASSERT_TRUE(built) << c.label;
        EXPECT_EQ(built->start_azimuth().radians(), c.stored) << c.label;

        const auto reshaped = reshape_radial_system(make_radials(), 4, m(5.0), rad(c.given), rad(0.0), m(0.002));
        ASSERT_TRUE(reshaped) << c.label;
        EXPECT_EQ(reshaped->start_azimuth().radians(), c.stored) << c.label;

        const auto ground = new_ground_radials(ID_A, PLACED, m(5.0), rad(c.given), rad(0.0), m(0.002), MATERIAL,
                                               manual(7), std::nullopt);
        ASSERT_TRUE(ground) << c.label;
        EXPECT_EQ(ground->start_azimuth().radians(), c.stored) << c.label;
    }

    // A huge angle still lands inside the turn.
    const double huge = make_radials({.start_azimuth = -1e300}).start_azimuth().radians();
    EXPECT_GE(huge, 0.0);
    EXPECT_LE(huge, TWO_PI);
}

// The ground preset takes no count or name. Its order is length and diameter, then elevation, then
// segmentation, and an elevation 3 rad off still loses to a zero length.
TEST(RadialSystem, GroundRadialsChecksInOrder) {
    struct Case { const char* label; double length; double elevation; double diameter;
                  SegmentationPreference segmentation; DomainError error; };
    const Case cases[] = {
        {"length before elevation", 0.0, 3.0, 0.002, inconsistent_preference(), SIZE_ERROR},
        {"diameter", 5.0, 0.0, -1.0, manual(3), SIZE_ERROR},
        {"elevation before segmentation", 5.0, -ABOVE_HALF_PI, 0.002, inconsistent_preference(), ELEVATION_ERROR},
        {"segmentation", 5.0, 0.0, 0.002, inconsistent_preference(), SEGMENTATION_ERROR},
    };
    for (const auto& c : cases)
        expect_error(new_ground_radials(ID_A, PLACED, m(c.length), rad(0.0), rad(c.elevation), m(c.diameter),
                                        MATERIAL, c.segmentation, std::nullopt),
                     c.error, c.label);
}

// The preset fixes the count at 32 and the name at "Ground Radials" and turns both flags on. It
// keeps each of three different placements as given. base_attachment_of(PARENT) must come out as a
// reference to PARENT's "Base".
TEST(RadialSystem, GroundRadialsAreThirtyTwoNamedGroundRadials) {
    const Transform placements[] = {Transform::identity(), PLACED, Transform{QUARTER_TURN_X, vec(-1, 0, 2)}};
    for (const auto& placement : placements) {
        const auto r = new_ground_radials(ID_A, placement, m(10.0), rad(0.1), rad(-0.2), m(0.002), MATERIAL,
                                          manual(9), base_attachment_of(PARENT));
        ASSERT_TRUE(r) << r.error().detail;
        EXPECT_EQ(r->count(), 32u);
        EXPECT_EQ(r->name(), "Ground Radials");
        EXPECT_TRUE(r->enabled());
        EXPECT_TRUE(r->visible_in_design_view());
        EXPECT_EQ(r->placement(), placement);
        EXPECT_EQ(r->length(), m(10.0));
        EXPECT_EQ(r->elevation(), rad(-0.2));
        EXPECT_EQ(r->diameter(), m(0.002));
        EXPECT_EQ(r->parent_attachment(), parent_ref(PARENT, "Base"));
    }
}

// Reshape has no name or segmentation to check, so its order is count, then sizes, then elevation.
// A successful reshape must leave the common state and the parent untouched.
TEST(RadialSystem, ReshapeChecksInOrderAndKeepsCommonAndParent) {
    const RadialSystemComponent r = make_radials({.parent = parent_ref()});
    struct Case { const char* label; std::uint32_t count; double length; double elevation; double diameter;
                  DomainError error; };
    const Case cases[] = {
        {"count first", 0, 0.0, 3.0, 0.0, COUNT_ERROR},
        {"count above", 1025, 1.0, 0.0, 0.1, COUNT_ERROR},
        {"length before elevation", 4, 0.0, 3.0, 0.1, SIZE_ERROR},
        {"diameter", 4, 1.0, 0.0, 0.0, SIZE_ERROR},
        {"elevation", 4, 1.0, ABOVE_HALF_PI, 0.1, ELEVATION_ERROR},
    };
    for (const auto& c : cases)
        expect_error(reshape_radial_system(r, c.count, m(c.length), rad(0.0), rad(c.elevation), m(c.diameter)),
                     c.error, c.label);

    const RadialSystemComponent reshaped =
        reshape_radial_system(r, 16, m(7.5), rad(-PI), rad(0.3), m(0.004)).value();
    EXPECT_EQ(reshaped.common(), r.common());
    EXPECT_EQ(reshaped.parent_attachment(), parent_ref());
    EXPECT_EQ(reshaped.count(), 16u);
    EXPECT_EQ(reshaped.length(), m(7.5));
    // -π plus one turn is exactly π.
    EXPECT_EQ(reshaped.start_azimuth(), rad(PI));
    EXPECT_EQ(reshaped.elevation(), rad(0.3));
    EXPECT_EQ(reshaped.diameter(), m(0.004));
}

// Validate applies the same checks without building anything. Both elevation limits and both count
// limits pass.
TEST(RadialSystem, ValidateChecksInOrder) {
    EXPECT_TRUE(validate_radial_system(1, m(1.0), rad(-HALF_PI), m(1.0)));
    EXPECT_TRUE(validate_radial_system(1024, m(1.0), rad(HALF_PI), m(1.0)));
    // Every argument is bad and count wins. In the next line a zero diameter beats a 4 rad
    // elevation, and with sizes fixed, -4 rad trips the elevation rule.
    EXPECT_EQ(validate_radial_system(0, m(0.0), rad(4.0), m(0.0)).error(), COUNT_ERROR);
    EXPECT_EQ(validate_radial_system(2, m(1.0), rad(4.0), m(0.0)).error(), SIZE_ERROR);
    EXPECT_EQ(validate_radial_system(2, m(1.0), rad(-4.0), m(1.0)).error(), ELEVATION_ERROR);
}

// ---------------------------------------------------------------------------
// Radial geometry from a resolved Center

TEST(RadialSystem, FourFlatRadialsPointAlongTheAxesInIndexOrder) {
    // With an identity rotation, radial i lies at azimuth i·2π/count from +X in the XY plane, and
    // its tip is Center plus length along that direction. For example, radial 1 at π/2 gives (1,
    // 2, 3) + (0, 2, 0) = (1, 4, 3). Without a parent, the Center is the placement's translation.
    const RadialSystemComponent r =
        make_radials({.placement = Transform{Rotation::identity(), vec(1, 2, 3)}, .count = 4, .length = 2.0});
    const Point3 center = radial_placement_center(r).value();
    EXPECT_EQ(center, pt(1, 2, 3));
    const Point3 tips[] = {pt(3, 2, 3), pt(1, 4, 3), pt(-1, 2, 3), pt(1, 0, 3)};
    for (std::uint32_t i = 0; i < 4; ++i) {
        const auto ends = radial_wire_endpoints_from_center(r, i, center);
        ASSERT_TRUE(ends) << i << ": " << ends.error().detail;
        EXPECT_EQ(ends->first, center) << i;
        expect_near(ends->second, tips[i], "radial " + std::to_string(i));
    }
    // Radial 0 at azimuth 0 and elevation 0 is exact.
    EXPECT_EQ(radial_wire_endpoints_from_center(r, 0, center)->second, pt(3, 2, 3));
}

TEST(RadialSystem, ParentCenterIgnoresTheTranslationButTheRotationTurnsTheFan) {
    // Three radials from azimuth 90 degrees, 30 degrees up, 2 m long, on a
    // placement turned a quarter about +Z and moved to (10, 20, 30); the
    // Center comes from a parent at (5, -5, 0).
    const RadialSystemComponent r = make_radials(
        {.count = 3, .length = 2.0, .start_azimuth = HALF_PI, .elevation = PI / 6.0, .parent = parent_ref()});
    // The Center is passed in rather than computed, which is how a parent's point enters. PLACED's
    // translation (10, 20, 30) appears in no tip, but its rotation does.
    const Point3 center = pt(5, -5, 0);
    struct Case { std::uint32_t index; Point3 tip; };
    // Three radials are 120 degrees apart, starting at 90. Each tip is Center plus 2 times the
    // rotated direction, so radial 0 lands at (5 − 1.732, −5, 1).
    const Case cases[] = {
        // local (0, 0.866, 0.5) -> world (-0.866, 0, 0.5)
        {0, pt(5 - 2 * SQRT3_HALF, -5, 1)},
        // azimuth 210 degrees: local (-0.75, -0.433, 0.5) -> world (0.433, -0.75, 0.5)
        {1, pt(5 + SQRT3_HALF, -6.5, 1)},
        // azimuth 330 degrees: local (0.75, -0.433, 0.5) -> world (0.433, 0.75, 0.5)
        {2, pt(5 + SQRT3_HALF, -3.5, 1)},
    };
    for (const auto& c : cases) {
        const auto ends = radial_wire_endpoints_from_center(r, c.index, center);
        ASSERT_TRUE(ends) << c.index << ": " << ends.error().detail;
        EXPECT_EQ(ends->first, center);
        expect_near(ends->second, c.tip, "radial " + std::to_string(c.index));
    }
}

// At ±90 degrees the horizontal part of the direction vanishes, so all five radials end at one tip
// whatever the start azimuth. expect_near absorbs the tiny residue of cos(π/2) in double
// precision.
TEST(RadialSystem, VerticalRadialsShareOneTip) {
    struct Case { const char* label; Rotation rotation; double elevation; Point3 tip; };
    const Case cases[] = {
        {"straight up", Rotation::identity(), HALF_PI, pt(0, 0, 3)},
        {"straight down", Rotation::identity(), -HALF_PI, pt(0, 0, -3)},
        // Local -Z lies along world +Y after a quarter turn about +X.
        {"straight down, turned", QUARTER_TURN_X, -HALF_PI, pt(0, 3, 0)},
    };
    for (const auto& c : cases) {
        const RadialSystemComponent r = make_radials({.placement = Transform{c.rotation, vec(0, 0, 0)}, .count = 5,
                                                      .length = 3.0, .start_azimuth = 0.7, .elevation = c.elevation});
        for (std::uint32_t i = 0; i < r.count(); ++i)
            expect_near(radial_wire_endpoints_from_center(r, i, pt(0, 0, 0)).value().second, c.tip, c.label);
    }
}

TEST(RadialSystem, EndpointFailures) {
    // Length 1e308 from a Center at x = 1e308. Radial 0 points along +X, so its tip would be about
    // 2e308, beyond double range, and it fails with NumericOverflow.
    const RadialSystemComponent r = make_radials({.placement = Transform::identity(), .count = 4, .length = 1e308});
    const Point3 far = pt(1e308, 0, 0);
    struct Case { const char* label; std::uint32_t index; DomainError error; };
    // Index 4 fails with INDEX_ERROR although the same geometry would overflow, showing the index
    // is checked before any arithmetic.
    const Case cases[] = {
        {"index equal to count, before the overflow", 4, INDEX_ERROR},
        {"largest index", 0xFFFFFFFFu, INDEX_ERROR},
        {"tip overflows", 0, make_error(DomainErrorCode::NumericOverflow, "Point translation overflowed")},
    };
    for (const auto& c : cases)
        expect_error(radial_wire_endpoints_from_center(r, c.index, far), c.error, c.label);
    // Pointing the other way the same radial fits.
    EXPECT_TRUE(radial_wire_endpoints_from_center(r, 2, far));
}

// ---------------------------------------------------------------------------
// The component interface

TEST(RadialSystem, NamedAttachmentPointNeedsTheDocument) {
    const RadialSystemComponent with_parent = make_radials({.parent = parent_ref()});
    const RadialSystemComponent alone = make_radials();
    for (const char* name : {"Center", "Base", "center", "Radial/0"}) {
        expect_error(with_parent.named_attachment_point(attachment(name)), NEEDS_DOCUMENT_ERROR, name);
        expect_error(alone.named_attachment_point(attachment(name)), NEEDS_DOCUMENT_ERROR, name);
    }
}

// Only the parent's id is ever reported, and nothing when there is no parent. The answer is the
// same when the component is reached through a base-interface pointer.
TEST(RadialSystem, ReferencedComponentIdsNameOnlyTheParent) {
    EXPECT_TRUE(make_radials().referenced_component_ids().empty());
    EXPECT_EQ(make_radials({.parent = parent_ref(OTHER_PARENT, "Top")}).referenced_component_ids(),
              std::vector<ObjectId>{OTHER_PARENT});
    const std::shared_ptr<const SemanticComponent> shared = share(make_radials({.parent = parent_ref()}));
    EXPECT_EQ(shared->referenced_component_ids(), std::vector<ObjectId>{PARENT});
}

// Runs once without and once with a parent. A clone must match semantically in both directions and
// keep the parent reference itself.
TEST(RadialSystem, CloneKeepsEverythingIncludingTheParent) {
    for (const auto& parent : {std::optional<NamedAttachmentReference>{}, std::optional{parent_ref()}}) {
        const RadialSystemComponent r = make_radials({.start_azimuth = 1.0, .elevation = 0.2, .parent = parent});
        const auto copy = r.clone_boxed();
        EXPECT_TRUE(r.same_semantics(*copy));
        EXPECT_TRUE(copy->same_semantics(r));
        EXPECT_EQ(copy->as_any().get<RadialSystemComponent>()->parent_attachment(), parent);
    }
}

TEST(RadialSystem, SameSemanticsSeesEveryField) {
    const RadialSystemComponent r = make_radials({.start_azimuth = 1.0, .elevation = 0.2, .parent = parent_ref()});
    // Builds a reshaped copy of r behind the base interface. Passing r's own values gives an equal
    // component, used as the positive control.
    const auto reshaped = [&](std::uint32_t count, double length, double azimuth, double elevation, double diameter) {
        return share(reshape_radial_system(r, count, m(length), rad(azimuth), rad(elevation), m(diameter)).value());
    };
    struct Case { const char* label; std::shared_ptr<const SemanticComponent> other; };
    // Each case differs from r in exactly one respect, including a parent differing only in
    // component or only in name, a common state of the same type, and a different component type.
    // Equality is checked both ways.
    const Case cases[] = {
        {"count", reshaped(5, 5.0, 1.0, 0.2, 0.002)},
        {"length", reshaped(4, 5.5, 1.0, 0.2, 0.002)},
        {"start azimuth", reshaped(4, 5.0, 1.5, 0.2, 0.002)},
        {"elevation", reshaped(4, 5.0, 1.0, 0.3, 0.002)},
        {"diameter", reshaped(4, 5.0, 1.0, 0.2, 0.003)},
        {"parent absent", share(make_radials({.start_azimuth = 1.0, .elevation = 0.2}))},
        {"parent component", share(make_radials({.start_azimuth = 1.0, .elevation = 0.2,
                                                  .parent = parent_ref(OTHER_PARENT)}))},
        {"parent name", share(make_radials({.start_azimuth = 1.0, .elevation = 0.2,
                                             .parent = parent_ref(PARENT, "Top")}))},
        {"common", share(replace_radial_system_common(r, common_of(RADIAL_SYSTEM_TYPE_ID, ID_A, "Other")).value())},
        {"another type", share(new_vertical_component(ID_A, "Radials", vec(10, 20, 30), m(5.0), m(0.002),
                                                      MATERIAL, QUARTER_TURN_Z, true, true, manual(7))
                                   .value())},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(r.same_semantics(*c.other)) << c.label;
        EXPECT_FALSE(c.other->same_semantics(r)) << c.label;
    }
    EXPECT_TRUE(r.same_semantics(*reshaped(4, 5.0, 1.0, 0.2, 0.002)));
    // A start azimuth of -0 is the same as +0.
    EXPECT_TRUE(make_radials({.start_azimuth = -0.0}).same_semantics(make_radials({.start_azimuth = 0.0})));
}

// Both with_common and replace_radial_system_common refuse a common state carrying any of the
// other type ids. An accepted replacement keeps count, parent and referenced ids. Restoring the
// original common state gives back a semantically equal component.
TEST(RadialSystem, WithCommonRefusesEveryOtherTypeIdentifierAndKeepsTheParent) {
    const RadialSystemComponent r = make_radials({.count = 6, .parent = parent_ref()});
    const std::string_view other_ids[] = {STRAIGHT_WIRE_TYPE_ID,   VERTICAL_TYPE_ID,        DIPOLE_TYPE_ID,
                                          DELTA_LOOP_TYPE_ID,      QUAD_LOOP_TYPE_ID,       DELTA_LOOP_ARRAY_TYPE_ID,
                                          QUAD_LOOP_ARRAY_TYPE_ID, YAGI_TYPE_ID};
    for (const auto type_id : other_ids) {
        expect_error(r.with_common(common_of(type_id)), REPLACEMENT_ERROR, std::string{type_id});
        expect_error(replace_radial_system_common(r, common_of(type_id)), REPLACEMENT_ERROR, std::string{type_id});
    }

    const auto replaced = r.with_common(common_of(RADIAL_SYSTEM_TYPE_ID)).value();
    EXPECT_EQ(replaced->common(), common_of(RADIAL_SYSTEM_TYPE_ID));
    const auto* radial = replaced->as_any().get<RadialSystemComponent>();
    ASSERT_NE(radial, nullptr);
    EXPECT_EQ(radial->parent_attachment(), parent_ref());
    EXPECT_EQ(radial->count(), 6u);
    EXPECT_EQ(replaced->referenced_component_ids(), std::vector<ObjectId>{PARENT});
    EXPECT_TRUE(r.same_semantics(*replaced->with_common(r.common()).value()));

    // A property edit of the common state goes the same way.
    const auto disabled = r.with_common(set_component_enabled(r.common(), false).value()).value();
    // Disabling through the common state takes the component out of generation while the parent
    // survives.
    EXPECT_FALSE(disabled->takes_part_in_generation());
    EXPECT_EQ(disabled->as_any().get<RadialSystemComponent>()->parent_attachment(), parent_ref());
}

// A duplicate gets the new id and name and keeps the parent. It differs from the original only
// through its common state: putting the original common back makes them equal.
TEST(RadialSystem, DuplicateKeepsTheParent) {
    const RadialSystemComponent r = make_radials({.parent = parent_ref()});
    const auto copy = r.duplicate_with_id(ID_B, "Copy").value();
    EXPECT_EQ(copy->id(), ID_B);
    EXPECT_EQ(copy->name(), "Copy");
    EXPECT_EQ(copy->referenced_component_ids(), std::vector<ObjectId>{PARENT});
    EXPECT_FALSE(r.same_semantics(*copy));
    EXPECT_TRUE(r.same_semantics(*copy->with_common(r.common()).value()));
}

TEST(RadialSystem, DebugTextNamesTypeAndFields) {
    // rfind at position 0 checks that the text starts with the type name followed by the common
    // block.
    const std::string alone = make_radials({.count = 8, .length = 2.5, .start_azimuth = 0.5}).debug_string();
    EXPECT_EQ(alone.rfind("RadialSystemComponent { common: ComponentCommon {", 0), 0u) << alone;
    EXPECT_NE(alone.find("type_id: \"wyro.radial-system\", name: \"Radials\""), std::string::npos) << alone;
    // Fields are printed in a fixed order with units, and an absent parent prints as None.
    EXPECT_NE(alone.find("count: 8, length: Length(2.5 m), start_azimuth: Angle(0.5 rad), "
                         "elevation: Angle(0 rad), diameter: Length(0.002 m), parent_attachment: None }"),
              std::string::npos)
        << alone;

    // A present parent prints as Some(...) with its id and attachment name, closing the record.
    const std::string attached = make_radials({.parent = parent_ref()}).debug_string();
    EXPECT_NE(attached.find("parent_attachment: Some(NamedAttachmentReference { component_id: "
                            "ObjectId(00000000-0000-4000-8000-0000000000f0), attachment: \"Base\" }) }"),
              std::string::npos)
        << attached;
}

}  // namespace
}  // namespace orvex::domain
