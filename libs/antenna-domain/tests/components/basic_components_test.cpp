/*
 * Tests the straight wire, vertical and dipole components: their constructors and edit functions,
 * how their named attachment points map into world space, and the shared SemanticComponent
 * interface over all three. Each type has an argument struct of valid defaults and a builder
 * returning the Result, so a case overrides only the fields under test through designated
 * initializers. Constructor cases break several rules at once to pin the order of checks, since
 * only the earliest failing check's error comes back. Expected world points are worked out by hand
 * from PLACED, a quarter turn about Z with offset (10, 20, 30).
 */
#include "orvex/domain/components/basic_components.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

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

// ID_A owns the components built here and ID_B is the replacement or duplicate ID. The two
// material IDs tell built components apart from replacement common state.
const ObjectId ID_A = parse_object_id("00000000-0000-4000-8000-00000000000a").value();
const ObjectId ID_B = parse_object_id("00000000-0000-4000-8000-00000000000b").value();
const ObjectId MATERIAL = parse_object_id("00000000-0000-4000-8000-000000000001").value();
const ObjectId OTHER_MATERIAL = parse_object_id("00000000-0000-4000-8000-000000000002").value();

constexpr double PI = std::numbers::pi;
// This is sin and cos of a quarter pi, the offset of each end of a two-metre inverted V at a right
// angle.
constexpr double SQRT_HALF = 0.7071067811865476;

// Expected errors are whole DomainError values, so each check compares the code and the exact
// detail text.
const DomainError NAME_ERROR =
    make_error(DomainErrorCode::InvalidComponent, "Component name must contain visible text and be at most 256 bytes");
const DomainError SEGMENTATION_ERROR = make_error(DomainErrorCode::InvalidSegmentationSettings,
                                                  "Segmentation mode contains an inconsistent field combination");
const DomainError WIRE_DIAMETER_ERROR =
    make_error(DomainErrorCode::InvalidComponent, "Straight Wire diameter must be positive");
const DomainError WIRE_EQUAL_ENDS_ERROR =
    make_error(DomainErrorCode::InvalidComponent, "Straight Wire start and end must not be equal");
const DomainError VERTICAL_ERROR =
    make_error(DomainErrorCode::InvalidComponent, "Vertical height and diameter must be positive");
const DomainError DIPOLE_SIZE_ERROR =
    make_error(DomainErrorCode::InvalidComponent, "Dipole total length and diameter must be positive");
const DomainError DIPOLE_ANGLE_ERROR = make_error(
    DomainErrorCode::InvalidComponent, "Inverted V included angle must be strictly between 0 and 180 degrees");
const DomainError REPLACEMENT_ERROR = make_error(DomainErrorCode::InvalidComponentType,
                                                 "Replacement common state must preserve the concrete component type");

// This preference makes every constructor fail with SEGMENTATION_ERROR once all earlier checks
// pass.
SegmentationPreference inconsistent_preference() {
    SegmentationPreference p;
    p.mode = SegmentationMode::Automatic;  // automatic without distribution and controls
    return p;
}

// A quarter turn about +Z: local (x, y, z) lies at world (-y, x, z).
const Rotation QUARTER_TURN_Z = new_rotation(0, -1, 0, 1, 0, 0, 0, 0, 1).value();
// A quarter turn about +X: local +Z lies along world -Y.
const Rotation QUARTER_TURN_X = new_rotation(1, 0, 0, 0, 0, -1, 0, 1, 0).value();
// Most components below share this placement. The vertical and dipole builders reach it from
// QUARTER_TURN_Z and the base (10, 20, 30).
const Transform PLACED{QUARTER_TURN_Z, vec(10, 20, 30)};

// Builds valid common state for any type identifier. It differs from the built components in ID,
// name, material and segmentation, so replacement tests can tell which common state a result
// carries.
ComponentCommon common_of(std::string_view type_id, ObjectId id = ID_B, std::string name = "Replacement") {
    return new_component_common(id, fixed_component_type_id(type_id), std::move(name), true, true, PLACED,
                                OTHER_MATERIAL, manual(5))
        .value();
}

// ---------------------------------------------------------------------------
// Straight Wire

struct WireArgs {
    std::string name = "Wire";
    SegmentationPreference segmentation = manual(11);
    // The default ends differ, so the default wire passes every check.
    Point3 start = pt(1, 2, 3);
    Point3 end = pt(4, 5, 6);
    double diameter = 0.002;
    Transform placement = PLACED;
    bool enabled = true;
    bool visible = true;
};

// Returns the Result unopened so cases can inspect the error; ID_A and MATERIAL are fixed.
Result<StraightWireComponent> build_wire(const WireArgs& a) {
    return new_local_straight_wire_component(ID_A, a.name, a.enabled, a.visible, a.placement, MATERIAL,
                                             a.segmentation, a.start, a.end, m(a.diameter));
}

StraightWireComponent make_wire() { return build_wire(WireArgs{}).value(); }

TEST(StraightWire, ConstructorChecksInOrder) {
    struct Case { const char* label; WireArgs args; DomainError error; };
    // Each case breaks several rules and expects the error of the earliest check, in this order:
    // diameter, point difference, length, equal ends, name, segmentation. Worked numbers: 1e308 -
    // (-1e308) = 2e308 exceeds the largest double (about 1.8e308). With ends 1.5e308 apart on both
    // x and y, each difference fits, but the length 1.5e308 * sqrt(2), about 2.1e308, does not.
    const Case cases[] = {
        {"diameter before ends and name", {.name = "", .start = pt(1, 1, 1), .end = pt(1, 1, 1), .diameter = 0.0},
         WIRE_DIAMETER_ERROR},
        {"negative diameter", {.diameter = -1.0}, WIRE_DIAMETER_ERROR},
        {"difference overflows", {.name = "", .start = pt(-1e308, 0, 0), .end = pt(1e308, 0, 0)},
         make_error(DomainErrorCode::NumericOverflow, "Point difference overflowed")},
        {"length overflows", {.start = pt(0, 0, 0), .end = pt(1.5e308, 1.5e308, 0)},
         make_error(DomainErrorCode::NumericOverflow, "Vector length overflowed")},
        {"equal ends before name", {.name = " ", .start = pt(1, 1, 1), .end = pt(1, 1, 1)}, WIRE_EQUAL_ENDS_ERROR},
        {"name before segmentation", {.name = "", .segmentation = inconsistent_preference()}, NAME_ERROR},
        {"segmentation", {.segmentation = inconsistent_preference()}, SEGMENTATION_ERROR},
    };
    for (const auto& c : cases)
        expect_error(build_wire(c.args), c.error, c.label);
}

TEST(StraightWire, ConstructorKeepsItsValues) {
    // Disabled and hidden flags pass through the constructor unchanged, as the checks below show.
    const auto wire = build_wire({.start = pt(0, 0, 0), .end = pt(1e-9, 0, 0), .enabled = false, .visible = false});
    ASSERT_TRUE(wire) << wire.error().detail;  // one nanometre apart is enough
    EXPECT_EQ(wire->type_id().text(), "wyro.straight-wire");
    EXPECT_EQ(wire->local_end(), pt(1e-9, 0, 0));
    EXPECT_EQ(wire->diameter(), m(0.002));
    EXPECT_FALSE(wire->enabled());
    EXPECT_FALSE(wire->visible_in_design_view());
    EXPECT_EQ(wire->placement(), PLACED);
    EXPECT_EQ(wire->segmentation(), manual(11));
}

// Reshaping returns a new wire and applies the constructor's diameter rule; ends and common state
// are copied across.
TEST(StraightWire, ReshapeChangesOnlyTheDiameter) {
    const StraightWireComponent wire = make_wire();
    expect_error(reshape_straight_wire(wire, m(0.0)), WIRE_DIAMETER_ERROR, "zero diameter");
    const StraightWireComponent thicker = reshape_straight_wire(wire, m(0.01)).value();
    EXPECT_EQ(thicker.diameter(), m(0.01));
    EXPECT_EQ(thicker.local_start(), wire.local_start());
    EXPECT_EQ(thicker.local_end(), wire.local_end());
    EXPECT_EQ(thicker.common(), wire.common());
}

TEST(StraightWire, NewEndsFromWorldPointsUseTheWiresPlacement) {
    const StraightWireComponent wire = build_wire({.name = "Keep me", .enabled = false, .visible = false}).value();
    // The placement origin is local (0, 0, 0); world +Y is local +X.
    const StraightWireComponent moved = new_straight_wire_component(wire, pt(10, 20, 30), pt(10, 21, 30)).value();
    // World (10, 20, 30) minus the offset is (0, 0, 0). World (10, 21, 30) leaves (0, 1, 0), which
    // the inverse quarter turn sends to local (1, 0, 0).
    EXPECT_EQ(moved.local_start(), pt(0, 0, 0));
    EXPECT_EQ(moved.local_end(), pt(1, 0, 0));
    EXPECT_EQ(moved.diameter(), wire.diameter());
    EXPECT_EQ(moved.common(), wire.common());
    // Mapping the new local end forward through PLACED returns the world point it came from.
    EXPECT_EQ(moved.named_attachment_point(attachment("End")).value(), pt(10, 21, 30));
}

TEST(StraightWire, NewEndsFromWorldPointsAreChecked) {
    const StraightWireComponent wire = make_wire();
    expect_error(new_straight_wire_component(wire, pt(3, 3, 3), pt(3, 3, 3)), WIRE_EQUAL_ENDS_ERROR, "equal ends");

    // With the origin at x = 1e308, mapping world x = -1e308 into local space needs -2e308, past
    // the largest double. That overflow error surfaces as the result.
    const StraightWireComponent far =
        build_wire({.placement = Transform{Rotation::identity(), vec(1e308, 0, 0)}}).value();
    expect_error(new_straight_wire_component(far, pt(-1e308, 0, 0), pt(0, 0, 0)),
                 make_error(DomainErrorCode::NumericOverflow, "Vector addition overflowed"), "unmappable start");
}

TEST(StraightWire, AzimuthAndElevationOfTheWorldDirection) {
    // Local +X is world +Y under the quarter turn.
    const StraightWireComponent along_x = build_wire({.start = pt(0, 0, 0), .end = pt(2, 0, 0)}).value();
    // The wire's local +X direction comes out as world +Y, giving exactly pi/2 azimuth and zero
    // elevation; both values are compared exactly.
    EXPECT_EQ(straight_wire_azimuth(along_x).value().radians(), PI / 2);
    EXPECT_EQ(straight_wire_elevation(along_x).value().radians(), 0.0);

    // A local +Z wire stays vertical under a turn about Z, so its elevation is exactly pi/2.
    const StraightWireComponent up = build_wire({.start = pt(0, 0, 0), .end = pt(0, 0, 3)}).value();
    EXPECT_EQ(straight_wire_elevation(up).value().radians(), PI / 2);

    // Far from the origin the two ends round onto the same world point.
    const StraightWireComponent tiny =
        build_wire({.start = pt(0, 0, 0), .end = pt(1e-9, 0, 0), .placement = Transform{Rotation::identity(),
                                                                                    vec(1e20, 0, 0)}})
            .value();
    // Near 1e20, adjacent doubles are 16384 apart, so adding 1e-9 to x changes nothing. Both world
    // ends coincide, and the zero direction makes both queries fail with DegenerateGeometry.
    expect_error(straight_wire_azimuth(tiny),
                 make_error(DomainErrorCode::DegenerateGeometry, "A zero direction has no azimuth"), "zero azimuth");
    expect_error(straight_wire_elevation(tiny),
                 make_error(DomainErrorCode::DegenerateGeometry, "A zero direction has no elevation"),
                 "zero elevation");
}

// ---------------------------------------------------------------------------
// Vertical

struct VerticalArgs {
    std::string name = "Vertical";
    double height = 5.0;
    double diameter = 0.02;
    Rotation rotation = QUARTER_TURN_Z;
    bool enabled = true;
    bool visible = true;
    SegmentationPreference segmentation = manual(21);
};

// The base (10, 20, 30) and the chosen rotation together form the placement, which is why the
// defaults reproduce PLACED.
Result<VerticalComponent> build_vertical(const VerticalArgs& a) {
    return new_vertical_component(ID_A, a.name, vec(10, 20, 30), m(a.height), m(a.diameter), MATERIAL, a.rotation,
                                  a.enabled, a.visible, a.segmentation);
}

VerticalComponent make_vertical() { return build_vertical(VerticalArgs{}).value(); }

// Check order for a vertical: height and diameter first, then name, then segmentation.
TEST(Vertical, ConstructorChecksInOrder) {
    struct Case { const char* label; VerticalArgs args; DomainError error; };
    const Case cases[] = {
        {"height before name", {.name = "", .height = 0.0}, VERTICAL_ERROR},
        {"negative diameter", {.diameter = -0.5}, VERTICAL_ERROR},
        {"name before segmentation", {.name = "\r\n", .segmentation = inconsistent_preference()}, NAME_ERROR},
        {"segmentation", {.segmentation = inconsistent_preference()}, SEGMENTATION_ERROR},
    };
    for (const auto& c : cases)
        expect_error(build_vertical(c.args), c.error, c.label);
}

TEST(Vertical, ConstructorKeepsItsValues) {
    const VerticalComponent v = build_vertical({.enabled = false, .visible = true}).value();
    EXPECT_EQ(v.type_id().text(), "wyro.vertical");
    EXPECT_EQ(v.placement(), PLACED);
    EXPECT_EQ(v.height(), m(5.0));
    EXPECT_EQ(v.diameter(), m(0.02));
    // The enabled and visible flags are independent: a disabled vertical can still be visible in
    // the design view.
    EXPECT_FALSE(v.enabled());
    EXPECT_TRUE(v.visible_in_design_view());
}

// Both setters reuse the positivity rule, and -0.0 counts as not positive. The many-digit default
// height checks that setting the diameter copies the height bit for bit.
TEST(Vertical, SettersCheckBothDimensionsAndKeepTheOther) {
    const VerticalComponent v = build_vertical({.height = 7.123456789012345}).value();
    expect_error(set_vertical_height(v, m(0.0)), VERTICAL_ERROR, "zero height");
    expect_error(set_vertical_diameter(v, m(-0.0)), VERTICAL_ERROR, "negative zero diameter");

    const VerticalComponent thicker = set_vertical_diameter(v, m(0.05)).value();
    EXPECT_EQ(thicker.height(), v.height());
    EXPECT_EQ(thicker.diameter(), m(0.05));
    const VerticalComponent taller = set_vertical_height(v, m(9.0)).value();
    EXPECT_EQ(taller.diameter(), v.diameter());
    EXPECT_EQ(taller.height(), m(9.0));
    EXPECT_EQ(taller.common(), v.common());
}

// ---------------------------------------------------------------------------
// Dipole

struct DipoleArgs {
    std::string name = "Dipole";
    double total_length = 4.0;
    double diameter = 0.002;
    DipoleGeometryMode mode = DipoleGeometryMode::Straight;
    double angle = PI / 2;
    Rotation rotation = QUARTER_TURN_Z;
    SegmentationPreference segmentation = manual(31);
};

// Unlike the other builders, this takes no enabled or visible flags; the next test shows new
// dipoles start enabled, visible and symmetric.
Result<DipoleComponent> build_dipole(const DipoleArgs& a) {
    return new_dipole_component(ID_A, a.name, vec(10, 20, 30), m(a.total_length), m(a.diameter), MATERIAL, a.mode,
                                rad(a.angle), a.rotation, a.segmentation);
}

DipoleComponent make_dipole(DipoleArgs args = {}) { return build_dipole(args).value(); }

// Check order for a dipole: length and diameter, then the included angle, then name, then
// segmentation. The angle must lie strictly between 0 and pi in every mode. So a Straight dipole
// with angle 0 or pi is still refused, and 3.5 fails because it exceeds pi.
TEST(Dipole, ConstructorChecksInOrder) {
    struct Case { const char* label; DipoleArgs args; DomainError error; };
    const Case cases[] = {
        {"length before angle", {.total_length = 0.0, .angle = 0.0}, DIPOLE_SIZE_ERROR},
        {"negative diameter", {.diameter = -1.0}, DIPOLE_SIZE_ERROR},
        {"straight with angle 0", {.angle = 0.0}, DIPOLE_ANGLE_ERROR},
        {"straight with angle pi", {.angle = PI}, DIPOLE_ANGLE_ERROR},
        {"inverted V beyond pi", {.mode = DipoleGeometryMode::InvertedV, .angle = 3.5}, DIPOLE_ANGLE_ERROR},
        {"inverted V negative", {.mode = DipoleGeometryMode::InvertedV, .angle = -1.0}, DIPOLE_ANGLE_ERROR},
        {"angle before name", {.name = "", .angle = PI}, DIPOLE_ANGLE_ERROR},
        {"name before segmentation", {.name = "\t", .segmentation = inconsistent_preference()}, NAME_ERROR},
        {"segmentation", {.segmentation = inconsistent_preference()}, SEGMENTATION_ERROR},
    };
    for (const auto& c : cases)
        expect_error(build_dipole(c.args), c.error, c.label);
}

// The included angle from the builder is stored even though the mode is Straight.
TEST(Dipole, NewDipoleIsEnabledVisibleAndSymmetric) {
    const DipoleComponent d = make_dipole();
    EXPECT_EQ(d.type_id().text(), "wyro.dipole");
    EXPECT_TRUE(d.enabled());
    EXPECT_TRUE(d.visible_in_design_view());
    EXPECT_TRUE(d.symmetry_enabled());
    EXPECT_EQ(d.placement(), PLACED);
    EXPECT_EQ(d.mode(), DipoleGeometryMode::Straight);
    EXPECT_EQ(d.inverted_v_included_angle(), rad(PI / 2));
}

// This overload takes stored enabled, visible and symmetry flags instead of defaulting them, and
// keeps the same check order, angle before name.
TEST(Dipole, StoredDipoleTakesItsFlagsFromTheRecord) {
    const DipoleComponent d =
        new_dipole_component(ID_A, "Stored", false, false, vec(1, 2, 3), m(2.0), m(0.001), MATERIAL,
                             DipoleGeometryMode::InvertedV, rad(2.0), false, Rotation::identity(), manual(9))
            .value();
    EXPECT_FALSE(d.enabled());
    EXPECT_FALSE(d.visible_in_design_view());
    EXPECT_FALSE(d.symmetry_enabled());
    EXPECT_EQ(d.mode(), DipoleGeometryMode::InvertedV);

    // An angle of 0 fails before the blank name is examined.
    expect_error(new_dipole_component(ID_A, "", true, true, vec(0, 0, 0), m(2.0), m(0.001), MATERIAL,
                                      DipoleGeometryMode::Straight, rad(0.0), true, Rotation::identity(), manual(9)),
                 DIPOLE_ANGLE_ERROR, "stored angle before name");
}

// Reshape validates like the constructor, then replaces length, diameter, mode, angle and the
// symmetry flag at once while keeping common state.
TEST(Dipole, ReshapeChecksInOrderAndReplacesAllFive) {
    const DipoleComponent d = make_dipole();
    struct Case { const char* label; double length, diameter, angle; DomainError error; };
    const Case cases[] = {
        {"length before angle", -2.0, 0.002, PI, DIPOLE_SIZE_ERROR},
        {"zero diameter", 2.0, 0.0, PI / 2, DIPOLE_SIZE_ERROR},
        {"angle 0", 2.0, 0.002, 0.0, DIPOLE_ANGLE_ERROR},
        {"angle pi", 2.0, 0.002, PI, DIPOLE_ANGLE_ERROR},
    };
    for (const auto& c : cases)
        expect_error(reshape_dipole(d, m(c.length), m(c.diameter), DipoleGeometryMode::Straight, rad(c.angle), true),
                     c.error, c.label);

    const DipoleComponent v =
        reshape_dipole(d, m(2.0), m(0.004), DipoleGeometryMode::InvertedV, rad(2.0), false).value();
    EXPECT_EQ(v.total_length(), m(2.0));
    EXPECT_EQ(v.diameter(), m(0.004));
    EXPECT_EQ(v.mode(), DipoleGeometryMode::InvertedV);
    EXPECT_EQ(v.inverted_v_included_angle(), rad(2.0));
    EXPECT_FALSE(v.symmetry_enabled());
    EXPECT_EQ(v.common(), d.common());
}

// ---------------------------------------------------------------------------
// Named attachment points

struct PointCase {
    const char* label;
    std::shared_ptr<const SemanticComponent> component;
    std::string name;
    Point3 expected;
};

// Moves a concrete component into a shared pointer to const, so components of different types can
// share one case table.
std::shared_ptr<const SemanticComponent> share(auto component) {
    return std::make_shared<const decltype(component)>(std::move(component));
}

TEST(NamedAttachment, PointsOfEveryShapeMapThroughThePlacement) {
    // PLACED turns local (x, y, z) into world (10 - y, 20 + x, 30 + z).
    const PointCase cases[] = {
        {"wire start", share(make_wire()), "Start", pt(8, 21, 33)},
        {"wire end", share(make_wire()), "End", pt(5, 24, 36)},
        {"vertical base", share(make_vertical()), "Base", pt(10, 20, 30)},
        {"vertical top", share(make_vertical()), "Top", pt(10, 20, 35)},
        {"tilted vertical base", share(build_vertical(VerticalArgs{.rotation = QUARTER_TURN_X}).value()), "Base",
         pt(10, 20, 30)},
        {"tilted vertical top", share(build_vertical(VerticalArgs{.rotation = QUARTER_TURN_X}).value()), "Top",
         pt(10, 15, 30)},
        {"dipole center", share(make_dipole()), "Center", pt(10, 20, 30)},
        {"dipole left", share(make_dipole()), "LeftEnd", pt(10, 18, 30)},
        {"dipole right", share(make_dipole()), "RightEnd", pt(10, 22, 30)},
        {"inverted V center", share(make_dipole({.mode = DipoleGeometryMode::InvertedV})), "Center", pt(10, 20, 30)},
    };
    for (const auto& c : cases) {
        // ASSERT stops the loop at the first point that fails to resolve, before it would be
        // dereferenced.
        const auto p = c.component->named_attachment_point(attachment(c.name));
        ASSERT_TRUE(p) << c.label << ": " << p.error().detail;
        EXPECT_EQ(*p, c.expected) << c.label;
    }
}

TEST(NamedAttachment, InvertedVEndsDroopBelowTheCenter) {
    // Total length 2 gives legs of 1; at the default pi/2 included angle, each leg is pi/4 from
    // -Z.
    const DipoleComponent local =
        make_dipole({.total_length = 2.0, .mode = DipoleGeometryMode::InvertedV, .rotation = Rotation::identity()});
    const Point3 left = local.named_attachment_point(attachment("LeftEnd")).value();
    const Point3 right = local.named_attachment_point(attachment("RightEnd")).value();
    // Local ends (-0.7071.., 0, -0.7071..) and (0.7071.., 0, -0.7071..), shifted by (10, 20, 30).
    EXPECT_NEAR(left.x(), 10 - SQRT_HALF, 1e-14);
    EXPECT_EQ(left.y(), 20);
    EXPECT_NEAR(left.z(), 30 - SQRT_HALF, 1e-14);
    EXPECT_NEAR(right.x(), 10 + SQRT_HALF, 1e-14);
    EXPECT_EQ(right.y(), 20);
    // Mirror-image legs give bit-identical heights, so exact equality is expected here.
    EXPECT_EQ(right.z(), left.z());

    // Under QUARTER_TURN_Z the local x offset moves to world y, leaving world x exactly 10.
    const DipoleComponent turned = make_dipole({.total_length = 2.0, .mode = DipoleGeometryMode::InvertedV});
    const Point3 turned_right = turned.named_attachment_point(attachment("RightEnd")).value();
    EXPECT_EQ(turned_right.x(), 10);
    EXPECT_NEAR(turned_right.y(), 20 + SQRT_HALF, 1e-14);
    EXPECT_NEAR(turned_right.z(), 30 - SQRT_HALF, 1e-14);

    // A narrow V hangs almost straight down: theta / 2 from -Z.
    const DipoleComponent narrow = make_dipole({.total_length = 2.0, .mode = DipoleGeometryMode::InvertedV,
                                                .angle = PI / 3, .rotation = Rotation::identity()});
    // Half of pi/3 is pi/6, so the right end lies sin(pi/6) = 0.5 across and cos(pi/6), about
    // 0.866, down from the center.
    const Point3 narrow_right = narrow.named_attachment_point(attachment("RightEnd")).value();
    EXPECT_NEAR(narrow_right.x(), 10.5, 1e-14);
    EXPECT_NEAR(narrow_right.z(), 30 - 0.8660254037844386, 1e-14);
}

TEST(NamedAttachment, DipoleEndQueriesAgreeWithTheNamedPoints) {
    // In both modes the dedicated end queries must agree with the named points. Leg false pairs
    // the center with the left end; true pairs it with the right end.
    for (const auto mode : {DipoleGeometryMode::Straight, DipoleGeometryMode::InvertedV}) {
        const DipoleComponent d = make_dipole({.mode = mode, .angle = 2.0});
        const Point3 center = d.named_attachment_point(attachment("Center")).value();
        const Point3 left = d.named_attachment_point(attachment("LeftEnd")).value();
        const Point3 right = d.named_attachment_point(attachment("RightEnd")).value();
        EXPECT_EQ(dipole_left_end_point(d).value(), left);
        EXPECT_EQ(dipole_right_end_point(d).value(), right);
        EXPECT_EQ(dipole_leg_endpoints(d, false).value(), std::pair(center, left));
        EXPECT_EQ(dipole_leg_endpoints(d, true).value(), std::pair(center, right));
    }
}

// Names match exactly: a wrong case, a stray space or another type's name is refused, and the
// message lists the names that type offers.
TEST(NamedAttachment, UnofferedNamesAreRefusedWithTheTypesList) {
    const DomainError wire_error =
        make_error(DomainErrorCode::UnsupportedAttachment, "Straight Wire supports only Start and End attachments");
    const DomainError vertical_error =
        make_error(DomainErrorCode::UnsupportedAttachment, "Vertical supports only Base and Top attachments");
    const DomainError dipole_error = make_error(DomainErrorCode::UnsupportedAttachment,
                                                "Dipole supports only Center, LeftEnd and RightEnd attachments");
    struct Case { std::shared_ptr<const SemanticComponent> component; std::string name; DomainError error; };
    const Case cases[] = {
        {share(make_wire()), "start", wire_error},
        {share(make_wire()), "End ", wire_error},
        {share(make_wire()), "Center", wire_error},
        {share(make_vertical()), " Base", vertical_error},
        {share(make_vertical()), "top", vertical_error},
        {share(make_dipole()), "center", dipole_error},
        {share(make_dipole()), "Left", dipole_error},
        {share(make_dipole()), "Base", dipole_error},
    };
    for (const auto& c : cases)
        expect_error(c.component->named_attachment_point(attachment(c.name)), c.error, c.name);
}

// Start at local 0 maps to 1e308, but End at local 1e308 would reach 2e308, so that query returns
// the overflow error.
TEST(NamedAttachment, MappingOverflowPassesThrough) {
    const StraightWireComponent far =
        build_wire({.start = pt(0, 0, 0), .end = pt(1e308, 0, 0), .placement = Transform{Rotation::identity(),
                                                                                     vec(1e308, 0, 0)}})
            .value();
    EXPECT_EQ(far.named_attachment_point(attachment("Start")).value(), pt(1e308, 0, 0));
    expect_error(far.named_attachment_point(attachment("End")),
                 make_error(DomainErrorCode::NumericOverflow, "Vector addition overflowed"), "end overflows");
}

// ---------------------------------------------------------------------------
// The component interface over the three types

std::vector<std::shared_ptr<const SemanticComponent>> one_of_each() {
    // The order wire, vertical, dipole is relied on by index in the next tests. The dipole is an
    // inverted V so its angle can be read through the typed view.
    return {share(make_wire()), share(make_vertical()),
            share(make_dipole({.mode = DipoleGeometryMode::InvertedV, .angle = 1.25}))};
}

// as_any gives a typed view: get returns null for any other type, and kind reports the concrete
// type. None of the three types refers to another component.
TEST(BasicComponents, TypeIdentityAndReferences) {
    const auto components = one_of_each();
    EXPECT_NE(components[0]->as_any().get<StraightWireComponent>(), nullptr);
    EXPECT_EQ(components[0]->as_any().get<DipoleComponent>(), nullptr);
    EXPECT_EQ(components[1]->as_any().kind(), ComponentKind::Vertical);
    EXPECT_EQ(components[1]->as_any().get<StraightWireComponent>(), nullptr);
    EXPECT_EQ(components[2]->as_any().get<DipoleComponent>()->inverted_v_included_angle(), rad(1.25));
    for (const auto& c : components)
        EXPECT_TRUE(c->referenced_component_ids().empty()) << c->name();
}

// Clones must match their originals in both directions, and no two different types ever compare as
// semantically equal.
TEST(BasicComponents, CloneEqualsItsOriginalAndTypesNeverMatch) {
    const auto components = one_of_each();
    for (std::size_t i = 0; i < components.size(); ++i) {
        const auto copy = components[i]->clone_boxed();
        EXPECT_TRUE(components[i]->same_semantics(*copy)) << i;
        EXPECT_TRUE(copy->same_semantics(*components[i])) << i;
        for (std::size_t j = 0; j < components.size(); ++j) {
            if (i != j) {
                EXPECT_FALSE(components[i]->same_semantics(*components[j])) << i << " vs " << j;
            }
        }
    }
}

// Each case changes one concrete or common field, and same_semantics must notice it.
TEST(BasicComponents, SameSemanticsSeesEveryConcreteField) {
    const StraightWireComponent wire = make_wire();
    const VerticalComponent vertical = make_vertical();
    const DipoleComponent dipole = make_dipole();
    struct Case { const char* label; const SemanticComponent& a; std::shared_ptr<const SemanticComponent> b; };
    const Case cases[] = {
        {"wire end", wire, share(new_straight_wire_component(wire, pt(0, 0, 0), pt(1, 1, 1)).value())},
        {"wire diameter", wire, share(reshape_straight_wire(wire, m(0.003)).value())},
        {"vertical height", vertical, share(set_vertical_height(vertical, m(6.0)).value())},
        {"dipole symmetry", dipole,
         share(reshape_dipole(dipole, dipole.total_length(), dipole.diameter(), dipole.mode(),
                              dipole.inverted_v_included_angle(), false)
                   .value())},
        {"dipole mode", dipole,
         share(reshape_dipole(dipole, dipole.total_length(), dipole.diameter(), DipoleGeometryMode::InvertedV,
                              dipole.inverted_v_included_angle(), true)
                   .value())},
        {"dipole name", dipole,
         share(replace_dipole_common(dipole, common_of(DIPOLE_TYPE_ID, ID_A, "dipole")).value())},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(c.a.same_semantics(*c.b)) << c.label;

    // -0 and +0 are the same coordinate.
    const auto plus = build_wire({.start = pt(0, 0, 0)}).value();
    const auto minus = build_wire({.start = pt(-0.0, 0, -0.0)}).value();
    EXPECT_TRUE(plus.same_semantics(minus));
}

// with_common accepts only the component's own type identifier out of all nine. On success the
// result carries the new common state, the same kind and the original concrete fields.
TEST(BasicComponents, WithCommonRefusesEveryOtherTypeIdentifier) {
    const auto components = one_of_each();
    const std::string_view all_ids[] = {STRAIGHT_WIRE_TYPE_ID, VERTICAL_TYPE_ID,         DIPOLE_TYPE_ID,
                                        RADIAL_SYSTEM_TYPE_ID, DELTA_LOOP_TYPE_ID,       QUAD_LOOP_TYPE_ID,
                                        DELTA_LOOP_ARRAY_TYPE_ID, QUAD_LOOP_ARRAY_TYPE_ID, YAGI_TYPE_ID};
    for (const auto& c : components) {
        for (const auto type_id : all_ids) {
            const auto r = c->with_common(common_of(type_id));
            if (type_id == c->type_id().text()) {
                ASSERT_TRUE(r) << type_id;
                // The replacement common state is stored as given, and the kind is unchanged.
                EXPECT_EQ((*r)->common(), common_of(type_id));
                EXPECT_EQ((*r)->kind(), c->kind());
                // The concrete fields came along: restoring the common state gives the original.
                EXPECT_TRUE(c->same_semantics(*(*r)->with_common(c->common()).value())) << type_id;
            } else {
                // Every mismatch, including the six types not built here, gets REPLACEMENT_ERROR.
                expect_error(r, REPLACEMENT_ERROR, std::string{c->type_id().text()} + " <- " + std::string{type_id});
            }
        }
    }
}

// The type-specific replace functions refuse a foreign type identifier with the same error. On
// success, ID and name come from the new common state while the height is kept.
TEST(BasicComponents, ReplaceCommonOperationsMatchWithCommon) {
    expect_error(replace_vertical_common(make_vertical(), common_of(DIPOLE_TYPE_ID)), REPLACEMENT_ERROR, "vertical");
    expect_error(replace_straight_wire_common(make_wire(), common_of(VERTICAL_TYPE_ID)), REPLACEMENT_ERROR, "wire");
    expect_error(replace_dipole_common(make_dipole(), common_of(STRAIGHT_WIRE_TYPE_ID)), REPLACEMENT_ERROR,
                 "dipole");
    const VerticalComponent v = replace_vertical_common(make_vertical(), common_of(VERTICAL_TYPE_ID)).value();
    EXPECT_EQ(v.id(), ID_B);
    EXPECT_EQ(v.name(), "Replacement");
    EXPECT_EQ(v.height(), m(5.0));
}

// The enabled flag drives takes_part_in_generation while visibility is separate: hiding a
// component leaves it in generation.
TEST(BasicComponents, PropertyEditThroughSetterAndWithCommon) {
    const DipoleComponent d = make_dipole();
    const auto disabled = d.with_common(set_component_enabled(d.common(), false).value()).value();
    EXPECT_FALSE(disabled->takes_part_in_generation());
    const auto hidden = d.with_common(set_component_visibility(d.common(), false).value()).value();
    EXPECT_FALSE(hidden->visible_in_design_view());
    EXPECT_TRUE(hidden->takes_part_in_generation());
}

// Duplicating refuses the original's own ID and a blank name. A valid copy differs only in common
// state, so restoring the original common state makes it semantically equal again.
TEST(BasicComponents, DuplicateKeepsConcreteValues) {
    for (const auto& c : one_of_each()) {
        expect_error(
            c->duplicate_with_id(c->id(), "Copy"),
            make_error(DomainErrorCode::InvalidComponent, "Component duplicate requires a different stable ID"),
            c->name());
        expect_error(c->duplicate_with_id(ID_B, ""), NAME_ERROR, c->name());

        const auto copy = c->duplicate_with_id(ID_B, "Copy").value();
        // The copy's new ID and name make it differ from the original.
        EXPECT_FALSE(c->same_semantics(*copy));
        EXPECT_EQ(copy->id(), ID_B);
        EXPECT_EQ(copy->name(), "Copy");
        EXPECT_EQ(copy->type_id(), c->type_id());
        EXPECT_TRUE(c->same_semantics(*copy->with_common(c->common()).value())) << c->name();
    }
}

TEST(BasicComponents, DebugTextNamesTypeAndFields) {
    const std::string wire = make_wire().debug_string();
    // rfind with start position 0 can only match at the beginning, so comparing the result to 0 is
    // a starts-with test.
    EXPECT_EQ(wire.rfind("StraightWireComponent { common: ComponentCommon {", 0), 0u) << wire;
    EXPECT_NE(wire.find("local_start: Point3 { x: 1, y: 2, z: 3 }, local_end: Point3 { x: 4, y: 5, z: 6 }, "
                        "diameter: Length(0.002 m) }"),
              std::string::npos)
        << wire;

    const std::string vertical = make_vertical().debug_string();
    // Lengths print in shortest form, 5 m and 0.02 m, with no trailing zeros.
    EXPECT_NE(vertical.find("height: Length(5 m), diameter: Length(0.02 m) }"), std::string::npos) << vertical;

    const std::string dipole = make_dipole({.mode = DipoleGeometryMode::InvertedV, .angle = 2.0}).debug_string();
    EXPECT_EQ(dipole.rfind("DipoleComponent { common: ", 0), 0u) << dipole;
    EXPECT_NE(dipole.find("total_length: Length(4 m), diameter: Length(0.002 m), mode: InvertedV, "
                          "inverted_v_included_angle: Angle(2 rad), symmetry_enabled: true }"),
              std::string::npos)
        << dipole;
    // The common part prints the type ID and name as quoted strings.
    EXPECT_NE(dipole.find("type_id: \"wyro.dipole\", name: \"Dipole\""), std::string::npos) << dipole;
}

}  // namespace
}  // namespace orvex::domain
