/*
 * Exercises the single Loop and Loop Array components and their geometry helpers through the
 * public domain functions only. Builder structs with designated initializers start from one valid
 * configuration and let each case change a few fields. That lets the constructor, validation,
 * rounding and scaling cases show which error wins when several rules fail at once. Attachment
 * cases trace a 2 x 1 m loop centred at (10, 20, 30), and the same geometry reappears inside a
 * three-element beam whose boom runs along local +Y. Replacement, duplication and same_semantics
 * cases check that shape, elements and common state travel together and that source components
 * stay unchanged.
 */
#include "orvex/domain/components/loop_components.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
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

// Parses an ID text and unwraps it. Every fixed ID below is written in lower-case hexadecimal,
// which is the form the Element/<id>/ attachment names have to match.
ObjectId oid(std::string_view text) { return parse_object_id(text).value(); }

// LOOP_ID is shared by every single loop and array built here, and OTHER_ID is the ID that
// replacements and duplicates take instead.
const ObjectId LOOP_ID = oid("00000000-0000-4000-8000-00000000000a");
const ObjectId OTHER_ID = oid("00000000-0000-4000-8000-00000000000b");
const ObjectId MATERIAL = oid("00000000-0000-4000-8000-000000000001");
const ObjectId OTHER_MATERIAL = oid("00000000-0000-4000-8000-000000000002");
const ObjectId REFLECTOR_ID = oid("aaaaaaaa-0000-4000-8000-0000000000a1");
const ObjectId DRIVEN_ID = oid("bbbbbbbb-0000-4000-8000-0000000000b2");
const ObjectId DIRECTOR_ID = oid("cccccccc-0000-4000-8000-0000000000c3");

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Each expected error pairs a DomainErrorCode with its exact message text. The single Loop and the
// array element share the dimension message, while the perimeter, rounding and scaling helpers
// each carry their own.
const DomainError DIMENSIONS_ERROR =
    make_error(DomainErrorCode::InvalidComponent, "Loop width, height and diameter must be positive");
const DomainError ELEMENT_NAME_ERROR =
    make_error(DomainErrorCode::InvalidComponent, "Loop Array element name must contain bounded visible text");
const DomainError COUNT_ERROR =
    make_error(DomainErrorCode::InvalidComponent, "Loop Array requires between 2 and 1024 elements");
const DomainError DRIVEN_ERROR =
    make_error(DomainErrorCode::InvalidComponent, "Loop Array requires exactly one Driven element");
const DomainError UNIQUE_ERROR = make_error(DomainErrorCode::InvalidComponent, "Loop Array element IDs must be unique");
const DomainError PERIMETER_ERROR =
    make_error(DomainErrorCode::InvalidComponent, "Loop width and height must be positive");
const DomainError ROUND_INPUT_ERROR =
    make_error(DomainErrorCode::InvalidComponent, "Loop dimensions and rounding increment must be positive");
const DomainError ROUNDED_ERROR =
    make_error(DomainErrorCode::InvalidComponent, "Rounded Loop dimensions must remain positive");
const DomainError SCALE_INPUT_ERROR =
    make_error(DomainErrorCode::InvalidComponent, "Loop frequency and target perimeter ratio must be positive");
const DomainError SCALE_OVERFLOW_ERROR =
    make_error(DomainErrorCode::NumericOverflow, "Scaled Loop dimensions exceed the finite numeric range");
// Returned by the helpers when a computed length stops being finite, for example a perimeter
// beyond the largest double.
const DomainError LENGTH_ERROR = make_error(DomainErrorCode::NonFiniteValue, "Length must contain a finite SI value");
const DomainError LOOP_REPLACEMENT_ERROR =
    make_error(DomainErrorCode::InvalidComponent, "Loop replacement must preserve its shape type");
const DomainError ARRAY_REPLACEMENT_ERROR =
    make_error(DomainErrorCode::InvalidComponent, "Loop Array replacement must preserve its shape type");
const DomainError LOOP_ATTACHMENT_ERROR =
    make_error(DomainErrorCode::UnsupportedAttachment, "Loop attachment is not supported");
const DomainError ARRAY_ATTACHMENT_ERROR =
    make_error(DomainErrorCode::UnsupportedAttachment, "Loop Array attachment is not supported");
const DomainError ELEMENT_NOT_FOUND_ERROR =
    make_error(DomainErrorCode::AttachmentTargetNotFound, "Loop Array element was not found");
const DomainError NAME_ERROR =
    make_error(DomainErrorCode::InvalidComponent, "Component name must contain visible text and be at most 256 bytes");
const DomainError SEGMENTATION_ERROR = make_error(DomainErrorCode::InvalidSegmentationSettings,
                                                  "Segmentation mode contains an inconsistent field combination");

// Converts hertz to a Frequency and unwraps it. The scaling cases pass zero and negative hertz
// through it, so that scale_loop_to_frequency is the function that rejects them.
Frequency hz(double hertz) { return new_frequency(hertz).value(); }

// Gives the one segmentation setting the constructors must reject, which lets the cases show that
// segmentation is the last rule checked.
SegmentationPreference inconsistent_preference() {
    SegmentationPreference p;
    p.mode = SegmentationMode::Automatic;  // automatic without distribution and controls
    return p;
}

// A quarter turn about +Z: local (x, y, z) lies at world (-y, x, z).
const Rotation QUARTER_TURN_Z = new_rotation(0, -1, 0, 1, 0, 0, 0, 0, 1).value();

// Every field differs from what the builders use: the ID, name, both flags, a rotated and moved
// placement, the material and the segmentation. A comparison after with_common therefore catches
// any field carried over from the source.
ComponentCommon common_of(std::string_view type_id, ObjectId id = OTHER_ID, std::string name = "Replacement") {
    return new_component_common(id, fixed_component_type_id(type_id), std::move(name), false, false,
                                Transform{QUARTER_TURN_Z, vec(-1, -2, -3)}, OTHER_MATERIAL, manual(7))
        .value();
}

// ---------------------------------------------------------------------------
// Single loop

struct LoopArgs {
    // The defaults describe a valid Delta of 2 x 1 m with 2 mm wire, centred at (10, 20, 30) and
    // unrotated. Each case overrides only the fields it varies.
    std::string name = "Loop";
    LoopShape shape = LoopShape::Delta;
    Vector3 position = vec(10, 20, 30);
    double width = 2.0;
    double height = 1.0;
    double diameter = 0.002;
    Rotation rotation = Rotation::identity();
    SegmentationPreference segmentation = manual(9);
};

// Hands the arguments to the checked constructor with the fixed LOOP_ID and MATERIAL, wrapping
// each double in m(). Position and rotation become the component's placement.
Result<LoopComponent> build_loop(const LoopArgs& a) {
    return new_loop_component(LOOP_ID, a.name, a.shape, a.position, m(a.width), m(a.height), m(a.diameter), MATERIAL,
                              a.rotation, a.segmentation);
}

// Unwraps the result, so it suits only shapes whose default arguments are valid.
LoopComponent make_loop(LoopShape shape) { return build_loop({.shape = shape}).value(); }

// The first case breaks dimensions, name and segmentation together and expects the dimension
// error, which fixes the order as dimensions, then name, then segmentation. Each later case keeps
// only the later faults, to expose the next rule.
TEST(Loop, ConstructorChecksInOrder) {
    struct Case { const char* label; LoopArgs args; DomainError error; };
    const Case cases[] = {
        {"dimensions before name and segmentation",
         {.name = "", .width = 0.0, .segmentation = inconsistent_preference()}, DIMENSIONS_ERROR},
        {"negative width", {.width = -2.0}, DIMENSIONS_ERROR},
        {"zero height", {.shape = LoopShape::Quad, .height = 0.0}, DIMENSIONS_ERROR},
        {"negative diameter", {.diameter = -0.002}, DIMENSIONS_ERROR},
        {"name before segmentation", {.name = " \t\r\n", .segmentation = inconsistent_preference()}, NAME_ERROR},
        {"segmentation", {.segmentation = inconsistent_preference()}, SEGMENTATION_ERROR},
    };
    for (const auto& c : cases)
        expect_error(build_loop(c.args), c.error, c.label);
}

// The shape alone chooses the type identifier. The short constructor leaves the loop enabled and
// visible, and folds position and rotation into one placement.
TEST(Loop, ConstructorTakesTheIdentifierOfItsShape) {
    struct Case { LoopShape shape; std::string_view type_id; };
    const Case cases[] = {{LoopShape::Delta, "wyro.delta-loop"}, {LoopShape::Quad, "wyro.quad-loop"}};
    for (const auto& c : cases) {
        const LoopComponent loop = build_loop({.shape = c.shape, .rotation = QUARTER_TURN_Z}).value();
        EXPECT_EQ(loop.type_id().text(), c.type_id);
        EXPECT_EQ(loop.shape(), c.shape);
        EXPECT_EQ(loop.width(), m(2.0));
        EXPECT_EQ(loop.height(), m(1.0));
        EXPECT_EQ(loop.diameter(), m(0.002));
        EXPECT_TRUE(loop.enabled());
        EXPECT_TRUE(loop.visible_in_design_view());
        EXPECT_EQ(loop.placement(), (Transform{QUARTER_TURN_Z, vec(10, 20, 30)}));
        EXPECT_EQ(loop.material_id(), MATERIAL);
        // The segmentation setting is stored as given, including its count of 9.
        EXPECT_EQ(loop.segmentation(), manual(9));
        EXPECT_TRUE(loop.as_any().is<LoopComponent>());
    }
    // Storage keeps the flags of the record.
    const LoopComponent stored = new_loop_component(LOOP_ID, "Stored", false, false, LoopShape::Quad, vec(0, 0, 0),
                                                    m(1), m(1), m(0.01), MATERIAL, Rotation::identity(), manual(3))
                                     .value();
    EXPECT_FALSE(stored.enabled());
    EXPECT_FALSE(stored.visible_in_design_view());
    EXPECT_EQ(stored.type_id().text(), "wyro.quad-loop");
}

// Delta points lie on a triangle whose base runs half the height below the centre, so Feed is at z
// = 30 - 0.5 and the corners at x = 10 ± 1, with Apex half the height above. Quad points form a
// diamond: Left and Right sit at the centre's height, Top is above and Feed below.
TEST(Loop, NamedAttachmentPointsFollowTheShape) {
    // Width 2 m, height 1 m, centred on (10, 20, 30).
    struct Case { LoopShape shape; const char* name; Point3 expected; };
    const Case cases[] = {
        {LoopShape::Delta, "Feed", pt(10, 20, 29.5)},
        {LoopShape::Delta, "LeftCorner", pt(9, 20, 29.5)},
        {LoopShape::Delta, "Apex", pt(10, 20, 30.5)},
        {LoopShape::Delta, "RightCorner", pt(11, 20, 29.5)},
        {LoopShape::Quad, "Feed", pt(10, 20, 29.5)},
        {LoopShape::Quad, "Left", pt(9, 20, 30)},
        {LoopShape::Quad, "Top", pt(10, 20, 30.5)},
        {LoopShape::Quad, "Right", pt(11, 20, 30)},
    };
    for (const auto& c : cases) {
        const auto point = make_loop(c.shape).named_attachment_point(attachment(c.name));
        // ASSERT stops this test on a failed lookup, so the following line never dereferences an
        // error result.
        ASSERT_TRUE(point) << c.name << ": " << point.error().detail;
        EXPECT_EQ(*point, c.expected) << c.name;
    }
}

// Names are matched exactly. Each shape refuses the other shape's corner names, a change of letter
// case, a trailing space and any name outside its own four.
TEST(Loop, RefusesTheNamesOfTheOtherShape) {
    struct Case { LoopShape shape; const char* name; };
    const Case cases[] = {
        {LoopShape::Delta, "Left"},       {LoopShape::Delta, "Top"},  {LoopShape::Delta, "Right"},
        {LoopShape::Quad, "LeftCorner"},  {LoopShape::Quad, "Apex"},  {LoopShape::Quad, "RightCorner"},
        {LoopShape::Delta, "feed"},       {LoopShape::Quad, "Feed "}, {LoopShape::Quad, "Center"},
    };
    for (const auto& c : cases)
        expect_error(make_loop(c.shape).named_attachment_point(attachment(c.name)), LOOP_ATTACHMENT_ERROR, c.name);
}

// Right is local (1, 0, 0), and the quarter turn maps it to (0, 1, 0), so it lands at (10, 21,
// 30). Top lies on the Z axis and is unchanged by a turn about Z.
TEST(Loop, AttachmentPointsGoThroughThePlacement) {
    const LoopComponent loop = build_loop({.shape = LoopShape::Quad, .rotation = QUARTER_TURN_Z}).value();
    // Local +X is world +Y under the quarter turn.
    EXPECT_EQ(loop_attachment_point(loop, LoopPoint::Right).value(), pt(10, 21, 30));
    EXPECT_EQ(loop_attachment_point(loop, LoopPoint::Left).value(), pt(10, 19, 30));
    EXPECT_EQ(loop.named_attachment_point(attachment("Top")).value(), pt(10, 20, 30.5));

    // The Right corner's x is 1.7e308 + 0.5e308, past the largest double, so the addition reports
    // overflow. Left at 1.2e308 stays finite, which shows the overflow is reported per point and
    // not per loop.
    const LoopComponent far = build_loop({.position = vec(1.7e308, 0, 0), .width = 1e308}).value();
    expect_error(loop_attachment_point(far, LoopPoint::Right),
                 make_error(DomainErrorCode::NumericOverflow, "Vector addition overflowed"), "overflowing corner");
    EXPECT_TRUE(loop_attachment_point(far, LoopPoint::Left));
}

// Any non-positive width, height or diameter is refused. A successful resize returns a new loop
// and leaves the source untouched.
TEST(Loop, ResizeKeepsCommonStateAndShape) {
    const LoopComponent loop = build_loop({.shape = LoopShape::Quad}).value();
    expect_error(resize_loop(loop, m(0), m(1), m(1)), DIMENSIONS_ERROR, "zero width");
    expect_error(resize_loop(loop, m(1), m(-1), m(1)), DIMENSIONS_ERROR, "negative height");
    expect_error(resize_loop(loop, m(1), m(1), m(0)), DIMENSIONS_ERROR, "zero diameter");

    const LoopComponent resized = resize_loop(loop, m(3), m(4), m(0.01)).value();
    // The ID, name, flags, placement, material and segmentation all survive the resize.
    EXPECT_EQ(resized.common(), loop.common());
    EXPECT_EQ(resized.shape(), LoopShape::Quad);
    EXPECT_EQ(resized.width(), m(3));
    EXPECT_EQ(resized.height(), m(4));
    EXPECT_EQ(resized.diameter(), m(0.01));
    EXPECT_EQ(loop.width(), m(2.0));
}

// The replacement common must carry the loop's own type identifier. The other shape, an array type
// and an unrelated type are each refused by both the member function and the free function.
TEST(Loop, WithCommonKeepsTheShape) {
    const LoopComponent quad = make_loop(LoopShape::Quad);
    const LoopComponent delta = make_loop(LoopShape::Delta);
    struct Case { const LoopComponent* loop; std::string_view type_id; };
    const Case refused[] = {
        {&quad, "wyro.delta-loop"},
        {&delta, "wyro.quad-loop"},
        {&quad, "wyro.quad-loop-array"},
        {&delta, "wyro.dipole"},
    };
    for (const auto& c : refused) {
        expect_error(c.loop->with_common(common_of(c.type_id)), LOOP_REPLACEMENT_ERROR, std::string{c.type_id});
        expect_error(replace_loop_common(*c.loop, common_of(c.type_id)), LOOP_REPLACEMENT_ERROR,
                     std::string{c.type_id});
    }

    // With a matching type the new component takes the whole replacement common, while its shape
    // and dimensions come from the source. The source keeps its own ID.
    const auto replaced = quad.with_common(common_of("wyro.quad-loop")).value();
    const auto* loop = replaced->as_any().get<LoopComponent>();
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(loop->common(), common_of("wyro.quad-loop"));
    EXPECT_EQ(loop->shape(), LoopShape::Quad);
    EXPECT_EQ(loop->width(), quad.width());
    EXPECT_EQ(loop->height(), quad.height());
    EXPECT_EQ(loop->diameter(), quad.diameter());
    EXPECT_EQ(quad.id(), LOOP_ID);

    // The duplicate gets a new ID and name, so its semantics differ. Giving it back the source's
    // common makes it equal again, which shows that shape and dimensions were copied.
    const auto duplicate = delta.duplicate_with_id(OTHER_ID, "Copy").value();
    EXPECT_EQ(duplicate->type_id().text(), "wyro.delta-loop");
    EXPECT_FALSE(duplicate->same_semantics(delta));
    EXPECT_TRUE(delta.same_semantics(*duplicate->with_common(delta.common()).value()));
}

TEST(Loop, SameSemanticsComparesEveryField) {
    // The -0 in the position makes the clone and the +0 copy below prove that a signed zero does
    // not break equality.
    const LoopComponent loop = build_loop({.position = vec(-0.0, 1, 2)}).value();
    EXPECT_TRUE(loop.same_semantics(*loop.clone_boxed()));
    EXPECT_TRUE(loop.same_semantics(build_loop({.position = vec(0.0, 1, 2)}).value()));

    const LoopArgs differing[] = {
        {.shape = LoopShape::Quad}, {.width = 2.5}, {.height = 1.5}, {.diameter = 0.003}, {.name = "Other"},
    };
    for (const auto& args : differing) {
        // Each case also has its position set to (0, 1, 2), so its one named field is the only
        // difference from the source. The name counts as part of the semantics.
        LoopArgs moved = args;
        moved.position = vec(0, 1, 2);
        EXPECT_FALSE(loop.same_semantics(build_loop(moved).value())) << moved.name;
    }

    // This vertical shares the ID, name, position, material and segmentation, but it is a
    // different component type and must not match.
    const VerticalComponent vertical = new_vertical_component(LOOP_ID, "Loop", vec(0, 1, 2), m(1), m(0.002), MATERIAL,
                                                              Rotation::identity(), true, true, manual(9))
                                           .value();
    EXPECT_FALSE(loop.same_semantics(vertical));
}

// ---------------------------------------------------------------------------
// Loop geometry

TEST(LoopGeometry, Perimeter) {
    // Delta perimeter is the base plus two sloping sides, width + 2 * hypot(width / 2, height).
    // Quad is a diamond with diagonals width and height, so its four sides total 2 * hypot(width,
    // height).
    struct Case { LoopShape shape; double width; double height; double expected; };
    const Case cases[] = {
        {LoopShape::Delta, 2.0, 1.0, 4.82842712474619},   // 2 + 2 * hypot(1, 1)
        {LoopShape::Quad, 2.0, 2.0, 5.656854249492381},   // 2 * hypot(2, 2)
        {LoopShape::Delta, 3.0, 2.0, 8.0},                // 3 + 2 * hypot(1.5, 2)
        {LoopShape::Quad, 3.0, 4.0, 10.0},                // 2 * hypot(3, 4)
    };
    for (const auto& c : cases)
        EXPECT_NEAR(loop_perimeter(c.shape, m(c.width), m(c.height)).value().meters(), c.expected, 1e-12)
            << c.width << " x " << c.height;
}

TEST(LoopGeometry, PerimeterFailures) {
    expect_error(loop_perimeter(LoopShape::Delta, m(0), m(1)), PERIMETER_ERROR, "zero width");
    expect_error(loop_perimeter(LoopShape::Quad, m(1), m(-1)), PERIMETER_ERROR, "negative height");
    expect_error(loop_perimeter(LoopShape::Quad, m(1e308), m(1e308)), LENGTH_ERROR, "overflowing quad");
    expect_error(loop_perimeter(LoopShape::Delta, m(1.7e308), m(1)), LENGTH_ERROR, "overflowing delta");
}

// Each result is a whole number of increments, and a half step goes to the larger magnitude. For
// example, 0.74 / 0.5 = 1.48 steps keeps 1 step (0.5), while 0.76 / 0.5 = 1.52 takes 2 steps
// (1.0).
TEST(LoopGeometry, RoundingTakesHalvesAwayFromZero) {
    struct Case { double width; double height; double increment; double expected_width; double expected_height; };
    const Case cases[] = {
        {0.625, 0.875, 0.25, 0.75, 1.0},  // 2.5 and 3.5 steps become 3 and 4
        {0.125, 0.375, 0.25, 0.25, 0.5},  // 0.5 and 1.5 steps become 1 and 2
        {1.0, 2.0, 0.5, 1.0, 2.0},        // already whole
        {0.74, 0.76, 0.5, 0.5, 1.0},
    };
    for (const auto& c : cases) {
        const auto rounded = round_loop_dimensions(m(c.width), m(c.height), m(c.increment));
        // ASSERT ends the test before rounded is dereferenced on failure, and prints the error
        // detail.
        ASSERT_TRUE(rounded) << c.width << ": " << rounded.error().detail;
        EXPECT_EQ(rounded->width, m(c.expected_width)) << c.width;
        EXPECT_EQ(rounded->height, m(c.expected_height)) << c.height;
    }
}

// Inputs are checked first, in increment, width, height order. A side that rounds to zero is then
// refused before any side that becomes non-finite. In the zero-before-infinite case, 1e308 / 1e-10
// exceeds the double range while 1e-300 / 1e-10 rounds to zero steps, and the zero rule wins. In
// the height case, 0.004 / 0.01 = 0.4 steps becomes 0.
TEST(LoopGeometry, RoundingChecksInOrder) {
    struct Case { const char* label; double width; double height; double increment; DomainError error; };
    const Case cases[] = {
        {"zero increment", 1.0, 1.0, 0.0, ROUND_INPUT_ERROR},
        {"negative width", -1.0, 1.0, 0.01, ROUND_INPUT_ERROR},
        {"zero height", 1.0, 0.0, 0.01, ROUND_INPUT_ERROR},
        {"height rounds to zero", 1.005, 0.004, 0.01, ROUNDED_ERROR},
        {"width rounds to zero", 0.1, 1.0, 0.25, ROUNDED_ERROR},
        {"zero before infinite", 1e308, 1e-300, 1e-10, ROUNDED_ERROR},
        {"infinite width", 1e308, 1.0, 1e-10, LENGTH_ERROR},
        {"infinite height", 1.0, 1e308, 1e-10, LENGTH_ERROR},
    };
    for (const auto& c : cases)
        expect_error(round_loop_dimensions(m(c.width), m(c.height), m(c.increment)), c.error, c.label);
}

TEST(LoopGeometry, ScalingToAFrequencyKeepsTheProportions) {
    // A 1 m Quad at 14.2 MHz: one wavelength is 21.1121449... m of perimeter.
    const LoopDimensions quad = scale_loop_to_frequency(LoopShape::Quad, m(1), m(1), hz(14.2e6), 1.0).value();
    // The 1 m quad has perimeter 2 * hypot(1, 1) = 2.8284 m. Reaching 21.1121449 m scales both
    // sides by about 7.46427, so the square stays square.
    EXPECT_NEAR(quad.width.meters(), 7.4642704225, 1e-9);
    EXPECT_EQ(quad.width, quad.height);
    EXPECT_NEAR(loop_perimeter(LoopShape::Quad, quad.width, quad.height).value().meters(), 21.1121449, 1e-7);

    // A Delta of 2 x 1 m at 299792458 Hz and ratio 1.05: 1.05 m of perimeter.
    const LoopDimensions delta =
        scale_loop_to_frequency(LoopShape::Delta, m(2), m(1), hz(299792458.0), 1.05).value();
    // At 299792458 Hz the wavelength is exactly 1 m, so the target perimeter equals the ratio,
    // 1.05 m. A single factor applied to both sides keeps width / height at 2.
    EXPECT_NEAR(loop_perimeter(LoopShape::Delta, delta.width, delta.height).value().meters(), 1.05, 1e-12);
    EXPECT_NEAR(delta.width.meters() / delta.height.meters(), 2.0, 1e-12);
}

// Frequency and ratio are checked before the perimeter, so a zero width combined with zero
// frequency reports the scaling input error. NaN and infinite ratios are invalid. Perimeter errors
// pass through unchanged. In the target overflow case, a wavelength near 3e8 m at 1 Hz times 1e301
// overflows. In the scale factor case, a 3e18 m target over a 2.8e-300 m perimeter needs a factor
// near 1e318.
TEST(LoopGeometry, ScalingChecksInOrder) {
    struct Case {
        const char* label;
        LoopShape shape;
        double width;
        double height;
        double frequency;
        double ratio;
        DomainError error;
    };
    const Case cases[] = {
        {"frequency before perimeter", LoopShape::Quad, 0.0, 1.0, 0.0, 1.0, SCALE_INPUT_ERROR},
        {"negative frequency", LoopShape::Quad, 1.0, 1.0, -14e6, 1.0, SCALE_INPUT_ERROR},
        {"zero ratio", LoopShape::Quad, 1.0, 1.0, 14e6, 0.0, SCALE_INPUT_ERROR},
        {"negative ratio", LoopShape::Delta, 1.0, 1.0, 14e6, -1.0, SCALE_INPUT_ERROR},
        {"NaN ratio", LoopShape::Delta, 1.0, 1.0, 14e6, NaN, SCALE_INPUT_ERROR},
        {"infinite ratio", LoopShape::Delta, 1.0, 1.0, 14e6, INF, SCALE_INPUT_ERROR},
        {"perimeter rule passes through", LoopShape::Delta, 0.0, 1.0, 14e6, 1.0, PERIMETER_ERROR},
        {"perimeter overflow passes through", LoopShape::Quad, 1e308, 1e308, 14e6, 1.0, LENGTH_ERROR},
        {"target overflows", LoopShape::Quad, 1.0, 1.0, 1.0, 1e301, SCALE_OVERFLOW_ERROR},
        {"scale factor overflows", LoopShape::Quad, 1e-300, 1e-300, 1.0, 1e10, SCALE_OVERFLOW_ERROR},
    };
    for (const auto& c : cases)
        expect_error(scale_loop_to_frequency(c.shape, m(c.width), m(c.height), hz(c.frequency), c.ratio), c.error,
                     c.label);
}

// ---------------------------------------------------------------------------
// Loop Array elements

LoopArrayElement element(ObjectId id, ElementRole role, double boom_position, double width = 2.0,
                         double height = 1.0) {
    // Goes through the checked element constructor. Every element gets the name "E" and 2 mm
    // diameter, and is 2 x 1 m unless told otherwise.
    return new_loop_array_element(id, "E", role, m(boom_position), m(width), m(height), m(0.002)).value();
}

// A raw record, as a caller may hand in; the array checks it as a whole.
LoopArrayElement raw_element(ObjectId id, ElementRole role, double width) {
    // Built by aggregate initialization, so no element check runs. This lets array validation meet
    // bad widths on its own. Boom is 0 and height 1.
    return LoopArrayElement{id, "Raw", role, m(0), m(width), m(1), m(0.002)};
}

// Writes n in hexadecimal over the trailing zeros of the template, giving a distinct ID for each n
// from 1 up.
ObjectId numbered_id(std::size_t n) {
    std::string text = "00000000-0000-4000-8000-000000000000";
    // Each pass writes the lowest hex digit of n one place further left, so n = 26 ends the text
    // in "1a".
    for (std::size_t i = text.size(); n != 0; n /= 16)
        text[--i] = "0123456789abcdef"[n % 16];
    return oid(text);
}

// The first element is the only Driven one and the rest are Directors at boom positions 0, 1, 2
// and so on, so only the count rule can fail.
std::vector<LoopArrayElement> numbered_elements(std::size_t count) {
    std::vector<LoopArrayElement> elements;
    for (std::size_t i = 0; i < count; ++i)
        elements.push_back(element(numbered_id(i + 1), i == 0 ? ElementRole::Driven : ElementRole::Director,
                                   static_cast<double>(i)));
    return elements;
}

// The name is checked before the dimensions. An empty name, a whitespace-only name or one longer
// than 256 bytes is refused.
TEST(LoopArrayElement, ConstructorChecksInOrder) {
    struct Case { const char* label; std::string name; double width; double height; double diameter; DomainError error; };
    const Case cases[] = {
        {"name before dimensions", "", 0.0, 1.0, 1.0, ELEMENT_NAME_ERROR},
        {"blank name", " \t\r\n", 1.0, 1.0, 1.0, ELEMENT_NAME_ERROR},
        {"257 bytes", std::string(257, 'x'), 1.0, 1.0, 1.0, ELEMENT_NAME_ERROR},
        {"zero width", "Reflector", 0.0, 1.0, 1.0, DIMENSIONS_ERROR},
        {"negative height", "Reflector", 1.0, -1.0, 1.0, DIMENSIONS_ERROR},
        {"zero diameter", "Reflector", 1.0, 1.0, 0.0, DIMENSIONS_ERROR},
    };
    for (const auto& c : cases)
        expect_error(new_loop_array_element(REFLECTOR_ID, c.name, ElementRole::Reflector, m(0), m(c.width),
                                            m(c.height), m(c.diameter)),
                     c.error, c.label);

    // A name exactly 256 bytes long, a lone vertical tab and text with surrounding spaces are all
    // accepted. The equality with the aggregate shows each is stored unchanged.
    const std::string names[] = {std::string(256, 'x'), "\v", " Director "};
    for (const auto& name : names) {
        const auto made = new_loop_array_element(DIRECTOR_ID, name, ElementRole::Director, m(-3.5), m(1), m(2), m(0.1));
        ASSERT_TRUE(made) << made.error().detail;
        EXPECT_EQ(*made, (LoopArrayElement{DIRECTOR_ID, name, ElementRole::Director, m(-3.5), m(1), m(2), m(0.1)}));
    }
}

TEST(LoopArrayElement, ResizeKeepsIdentityNameAndRole) {
    const LoopArrayElement reflector = element(REFLECTOR_ID, ElementRole::Reflector, 1.0);
    // The boom position may be negative, zero or -0. It is replaced along with the three
    // dimensions, while the ID, name and role stay.
    for (const double boom : {-2.0, 0.0, -0.0, 5.0}) {
        const LoopArrayElement resized = resize_loop_array_element(reflector, m(boom), m(3), m(4), m(0.01)).value();
        EXPECT_EQ(resized, (LoopArrayElement{REFLECTOR_ID, "E", ElementRole::Reflector, m(boom), m(3), m(4), m(0.01)}));
    }
    expect_error(resize_loop_array_element(reflector, m(0), m(0), m(1), m(1)), DIMENSIONS_ERROR, "zero width");
    // The element's own name is checked again, before the dimensions.
    LoopArrayElement blank = reflector;
    blank.name = "  ";
    expect_error(resize_loop_array_element(blank, m(0), m(0), m(1), m(1)), ELEMENT_NAME_ERROR, "blank name");
}

// Validation checks the count (2 to 1024) first, then that exactly one element is Driven. It then
// walks the list once, checking each element's ID for a repeat before its dimensions. A fault in
// an earlier element is therefore reported before a fault in a later one.
TEST(LoopArray, ValidationChecksInOrder) {
    const ObjectId A = REFLECTOR_ID;
    const ObjectId B = DRIVEN_ID;
    const ObjectId C = DIRECTOR_ID;
    using enum ElementRole;
    struct Case { const char* label; std::vector<LoopArrayElement> elements; DomainError error; };
    const Case cases[] = {
        {"empty", {}, COUNT_ERROR},
        {"one element, count before Driven", {raw_element(A, Reflector, 0)}, COUNT_ERROR},
        {"1025 elements", numbered_elements(1025), COUNT_ERROR},
        {"no Driven before IDs", {raw_element(A, Reflector, 1), raw_element(A, Director, 1)}, DRIVEN_ERROR},
        {"two Driven", {raw_element(A, Driven, 1), raw_element(B, Driven, 1)}, DRIVEN_ERROR},
        {"repeated ID", {raw_element(A, Reflector, 1), raw_element(B, Driven, 1), raw_element(A, Director, 1)},
         UNIQUE_ERROR},
        {"bad width", {raw_element(A, Reflector, 1), raw_element(B, Driven, 0)}, DIMENSIONS_ERROR},
        {"repeat before a later bad width",
         {raw_element(A, Reflector, 1), raw_element(A, Driven, 1), raw_element(C, Director, -1)}, UNIQUE_ERROR},
        {"bad width before a later repeat",
         {raw_element(A, Reflector, 1), raw_element(B, Driven, -1), raw_element(A, Director, 1)}, DIMENSIONS_ERROR},
        {"both faults in one element report the ID",
         {raw_element(A, Reflector, 1), raw_element(A, Driven, 0)}, UNIQUE_ERROR},
    };
    for (const auto& c : cases)
        expect_error(validate_loop_array(c.elements), c.error, c.label);

    // Two elements with exactly one Driven is the smallest accepted list, and 1024 elements is the
    // largest.
    EXPECT_TRUE(validate_loop_array({raw_element(A, Reflector, 1), raw_element(B, Driven, 1)}));
    EXPECT_TRUE(validate_loop_array(numbered_elements(1024)));
    // Names are the element constructor's business, not the array's.
    EXPECT_TRUE(validate_loop_array({LoopArrayElement{A, "", Reflector, m(0), m(1), m(1), m(1)},
                                     raw_element(B, Driven, 1)}));
}

// ---------------------------------------------------------------------------
// Loop Array

// Reflector behind, Driven, Director ahead; the Driven element is not first.
std::vector<LoopArrayElement> beam() {
    // The Driven element sits at boom 0 with the default 2 x 1 m size, so its feed coincides with
    // the single loop's feed.
    return {element(REFLECTOR_ID, ElementRole::Reflector, -1.5, 2.2, 1.1),
            element(DRIVEN_ID, ElementRole::Driven, 0.0, 2.0, 1.0),
            element(DIRECTOR_ID, ElementRole::Director, 2.0, 1.8, 0.9)};
}

struct ArrayArgs {
    // The defaults form a valid Delta beam. Cases override only the fields they vary.
    std::string name = "Beam";
    LoopShape shape = LoopShape::Delta;
    std::vector<LoopArrayElement> elements = beam();
    Rotation rotation = Rotation::identity();
    SegmentationPreference segmentation = manual(9);
};

// Taken by value so the element list can be moved into the constructor. The position is fixed at
// (10, 20, 30).
Result<LoopArrayComponent> build_array(ArrayArgs a) {
    return new_loop_array_component(LOOP_ID, a.name, a.shape, vec(10, 20, 30), std::move(a.elements), MATERIAL,
                                    a.rotation, a.segmentation);
}

LoopArrayComponent make_array(LoopShape shape) { return build_array({.shape = shape}).value(); }

// Element validation runs before the name and segmentation checks. An empty list gives the count
// error, and a zero-width element gives the dimension error, even though the name is also empty.
TEST(LoopArray, ConstructorChecksInOrder) {
    struct Case { const char* label; ArrayArgs args; DomainError error; };
    const Case cases[] = {
        {"elements before name", {.name = "", .elements = {}}, COUNT_ERROR},
        {"element dimensions before name",
         {.name = "", .elements = {raw_element(REFLECTOR_ID, ElementRole::Driven, 0),
                                   raw_element(DRIVEN_ID, ElementRole::Director, 1)}},
         DIMENSIONS_ERROR},
        {"name before segmentation", {.name = "", .segmentation = inconsistent_preference()}, NAME_ERROR},
        {"segmentation", {.segmentation = inconsistent_preference()}, SEGMENTATION_ERROR},
    };
    for (const auto& c : cases)
        expect_error(build_array(c.args), c.error, c.label);
}

// The array stores its elements in the order given, so it equals beam() with the Driven element
// still second. A loop array refers to no other component.
TEST(LoopArray, ConstructorKeepsTheListInItsOrder) {
    struct Case { LoopShape shape; std::string_view type_id; };
    const Case cases[] = {{LoopShape::Delta, "wyro.delta-loop-array"}, {LoopShape::Quad, "wyro.quad-loop-array"}};
    for (const auto& c : cases) {
        const LoopArrayComponent array = build_array({.shape = c.shape, .rotation = QUARTER_TURN_Z}).value();
        EXPECT_EQ(array.type_id().text(), c.type_id);
        EXPECT_EQ(array.shape(), c.shape);
        EXPECT_EQ(array.elements(), beam());
        EXPECT_TRUE(array.enabled());
        EXPECT_TRUE(array.visible_in_design_view());
        EXPECT_EQ(array.placement(), (Transform{QUARTER_TURN_Z, vec(10, 20, 30)}));
        EXPECT_TRUE(array.referenced_component_ids().empty());
        EXPECT_TRUE(array.as_any().is<LoopArrayComponent>());
    }
    const LoopArrayComponent stored =
        new_loop_array_component(LOOP_ID, "Stored", false, true, LoopShape::Quad, vec(0, 0, 0), beam(), MATERIAL,
                                 Rotation::identity(), manual(3))
            .value();
    // This overload takes the enabled and visible flags right after the name and stores them as
    // given.
    EXPECT_FALSE(stored.enabled());
    EXPECT_TRUE(stored.visible_in_design_view());
}

TEST(LoopArray, FeedIsTheDrivenElementsFeed) {
    for (const LoopShape shape : {LoopShape::Delta, LoopShape::Quad}) {
        // The Driven element (second in the list) stands at boom 0 with height 1.
        EXPECT_EQ(make_array(shape).named_attachment_point(attachment("Feed")).value(), pt(10, 20, 29.5));
    }
    std::vector<LoopArrayElement> moved = beam();
    // Moves the Driven element to boom 0.75 and makes it 2 x 3 m, so its feed lies 1.5 m below the
    // centre.
    moved[1] = resize_loop_array_element(moved[1], m(0.75), m(2), m(3), m(0.002)).value();
    // The feed sits at local (0, 0.75, -1.5). The quarter turn maps this to (-0.75, 0, -1.5), and
    // adding (10, 20, 30) gives the expected point.
    const LoopArrayComponent array = build_array({.elements = moved, .rotation = QUARTER_TURN_Z}).value();
    // Local +Y (the boom) is world -X under the quarter turn.
    EXPECT_EQ(array.named_attachment_point(attachment("Feed")).value(), pt(9.25, 20, 28.5));
}

// Qualified names take the form Element/<lower-case element ID>/<the shape's point name>. The
// point belongs to a loop of the element's own size placed at its boom along local +Y. For the
// Reflector, y = 20 - 1.5 = 18.5, feed z = 30 - 1.1 / 2 = 29.45, and the corners are at x = 10 ±
// 1.1.
TEST(LoopArray, ElementQualifiedNames) {
    const std::string reflector = "Element/aaaaaaaa-0000-4000-8000-0000000000a1/";
    const std::string director = "Element/cccccccc-0000-4000-8000-0000000000c3/";
    struct Case { LoopShape shape; std::string name; Point3 expected; };
    const Case cases[] = {
        // Reflector: boom -1.5, 2.2 x 1.1.
        {LoopShape::Delta, reflector + "Feed", pt(10, 18.5, 29.45)},
        {LoopShape::Delta, reflector + "LeftCorner", pt(8.9, 18.5, 29.45)},
        {LoopShape::Delta, reflector + "Apex", pt(10, 18.5, 30.55)},
        {LoopShape::Delta, reflector + "RightCorner", pt(11.1, 18.5, 29.45)},
        // Director: boom 2, 1.8 x 0.9.
        {LoopShape::Quad, director + "Feed", pt(10, 22, 29.55)},
        {LoopShape::Quad, director + "Left", pt(9.1, 22, 30)},
        {LoopShape::Quad, director + "Top", pt(10, 22, 30.45)},
        {LoopShape::Quad, director + "Right", pt(10.9, 22, 30)},
        // The Driven element answers under its own ID too.
        {LoopShape::Quad, "Element/bbbbbbbb-0000-4000-8000-0000000000b2/Feed", pt(10, 20, 29.5)},
    };
    for (const auto& c : cases) {
        const auto point = make_array(c.shape).named_attachment_point(attachment(c.name));
        ASSERT_TRUE(point) << c.name << ": " << point.error().detail;
        EXPECT_EQ(*point, c.expected) << c.name;
    }
    // Every element answers all four of its names, and each names the corner
    // that the element lookup computes.
    for (const LoopShape shape : {LoopShape::Delta, LoopShape::Quad}) {
        const LoopArrayComponent array = make_array(shape);
        for (const auto& e : array.elements())
            for (const LoopPoint point : LOOP_POINTS)
                EXPECT_EQ(array.named_attachment_point(
                                   attachment(loop_array_element_attachment_name(e.id, shape, point))),
                          loop_array_element_attachment_point(array, e.id, point))
                    << loop_array_element_attachment_name(e.id, shape, point);
    }
    // The Delta names the Top point Apex, while the Quad keeps Left as Left.
    EXPECT_EQ(loop_array_element_attachment_name(DIRECTOR_ID, LoopShape::Delta, LoopPoint::Top),
              "Element/cccccccc-0000-4000-8000-0000000000c3/Apex");
    EXPECT_EQ(loop_array_element_attachment_name(DIRECTOR_ID, LoopShape::Quad, LoopPoint::Left),
              "Element/cccccccc-0000-4000-8000-0000000000c3/Left");
}

// Matching is on exact text. An upper-case ID, the other shape's point name, an unknown ID, a
// missing or padded point name, a lower-case prefix and bare single-loop names are all refused
// with the one array attachment error.
TEST(LoopArray, RefusesOtherNames) {
    struct Case { LoopShape shape; std::string name; };
    const Case cases[] = {
        {LoopShape::Delta, "Element/AAAAAAAA-0000-4000-8000-0000000000A1/Apex"},  // upper-case ID
        {LoopShape::Delta, "Element/aaaaaaaa-0000-4000-8000-0000000000a1/Top"},   // the Quad's name
        {LoopShape::Quad, "Element/aaaaaaaa-0000-4000-8000-0000000000a1/Apex"},   // the Delta's name
        {LoopShape::Quad, "Element/dddddddd-0000-4000-8000-0000000000d4/Top"},    // no such element
        {LoopShape::Quad, "Element/aaaaaaaa-0000-4000-8000-0000000000a1/"},
        {LoopShape::Quad, "Element/aaaaaaaa-0000-4000-8000-0000000000a1"},
        {LoopShape::Quad, "element/aaaaaaaa-0000-4000-8000-0000000000a1/Top"},
        {LoopShape::Quad, "Element/aaaaaaaa-0000-4000-8000-0000000000a1/Top "},
        {LoopShape::Delta, "Apex"},
        {LoopShape::Delta, "feed"},
    };
    for (const auto& c : cases)
        expect_error(make_array(c.shape).named_attachment_point(attachment(c.name)), ARRAY_ATTACHMENT_ERROR, c.name);
}

TEST(LoopArray, ElementAttachmentPointLooksUpTheElement) {
    const LoopArrayComponent array = make_array(LoopShape::Quad);
    EXPECT_EQ(loop_array_element_attachment_point(array, DIRECTOR_ID, LoopPoint::Top).value(), pt(10, 22, 30.45));
    // Looking up an ID not in the list, here the array's own ID, gives the not-found error rather
    // than the attachment error.
    expect_error(loop_array_element_attachment_point(array, LOOP_ID, LoopPoint::Feed), ELEMENT_NOT_FOUND_ERROR,
                 "missing element");
}

// Replacement runs the full array validation on the new list.
TEST(LoopArray, ReplaceElementsChecksTheWholeList) {
    const LoopArrayComponent array = make_array(LoopShape::Quad);
    // Copies the elements so that the edits never touch the array's own list.
    std::vector<LoopArrayElement> edited = clone_loop_array_elements(array.elements());
    edited[2].role = ElementRole::Driven;
    expect_error(replace_loop_array_elements(array, edited), DRIVEN_ERROR, "two Driven");
    expect_error(replace_loop_array_elements(array, {beam()[1]}), COUNT_ERROR, "one element");

    // Removing the Reflector and appending it at boom 4 changes the order but is still valid.
    edited = clone_loop_array_elements(array.elements());
    edited.erase(edited.begin());
    edited.push_back(element(REFLECTOR_ID, ElementRole::Reflector, 4.0));
    const LoopArrayComponent replaced = replace_loop_array_elements(array, edited).value();
    EXPECT_EQ(replaced.common(), array.common());
    EXPECT_EQ(replaced.shape(), LoopShape::Quad);
    // The new array takes the edited list as given, while the source still holds beam().
    EXPECT_EQ(replaced.elements(), edited);
    EXPECT_EQ(array.elements(), beam());
}

// The replacement common must carry the array's own type identifier. The other shape, a single
// loop type and an unrelated type are refused by both entry points.
TEST(LoopArray, WithCommonKeepsTheShapeAndCopiesTheElements) {
    const LoopArrayComponent quad = make_array(LoopShape::Quad);
    const LoopArrayComponent delta = make_array(LoopShape::Delta);
    struct Case { const LoopArrayComponent* array; std::string_view type_id; };
    const Case refused[] = {
        {&quad, "wyro.delta-loop-array"},
        {&delta, "wyro.quad-loop-array"},
        {&delta, "wyro.delta-loop"},
        {&quad, "wyro.yagi"},
    };
    for (const auto& c : refused) {
        expect_error(c.array->with_common(common_of(c.type_id)), ARRAY_REPLACEMENT_ERROR, std::string{c.type_id});
        expect_error(replace_loop_array_common(*c.array, common_of(c.type_id)), ARRAY_REPLACEMENT_ERROR,
                     std::string{c.type_id});
    }

    // A matching replacement keeps the shape and an equal element list.
    const auto replaced = delta.with_common(common_of("wyro.delta-loop-array")).value();
    const auto* array = replaced->as_any().get<LoopArrayComponent>();
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(array->common(), common_of("wyro.delta-loop-array"));
    EXPECT_EQ(array->shape(), LoopShape::Delta);
    EXPECT_EQ(array->elements(), delta.elements());

    // The duplicate keeps the type identifier, and restoring the source's common makes it equal
    // again, so its elements were copied.
    const auto duplicate = quad.duplicate_with_id(OTHER_ID, "Copy").value();
    EXPECT_EQ(duplicate->type_id().text(), "wyro.quad-loop-array");
    EXPECT_TRUE(quad.same_semantics(*duplicate->with_common(quad.common()).value()));
}

// Semantics compare the component type, the shape and each element at its position in the list.
TEST(LoopArray, SameSemanticsComparesElementByElement) {
    const LoopArrayComponent array = make_array(LoopShape::Delta);
    EXPECT_TRUE(array.same_semantics(*array.clone_boxed()));
    EXPECT_FALSE(array.same_semantics(make_array(LoopShape::Quad)));
    EXPECT_FALSE(array.same_semantics(make_loop(LoopShape::Delta)));

    // -0 and +0 boom positions are equal.
    std::vector<LoopArrayElement> negative_zero = beam();
    negative_zero[1].boom_position = m(-0.0);
    // A -0 boom position on the Driven element still compares equal to the +0 one.
    EXPECT_TRUE(array.same_semantics(build_array({.elements = negative_zero}).value()));

    std::vector<LoopArrayElement> reordered = beam();
    std::swap(reordered[0], reordered[2]);
    // Swapping Reflector and Director keeps the same set of elements but changes their positions,
    // which breaks equality.
    EXPECT_FALSE(array.same_semantics(build_array({.elements = reordered}).value()));

    // Captureless lambdas stored as plain function pointers. Each one edits a single field of the
    // Director at index 2, and the index is printed on failure.
    const auto edits = std::vector<void (*)(LoopArrayElement&)>{
        [](LoopArrayElement& e) { e.id = OTHER_ID; },
        [](LoopArrayElement& e) { e.name = "Other"; },
        [](LoopArrayElement& e) { e.role = ElementRole::Reflector; },
        [](LoopArrayElement& e) { e.boom_position = m(0.5); },
        [](LoopArrayElement& e) { e.width = m(2.5); },
        [](LoopArrayElement& e) { e.height = m(2.5); },
        [](LoopArrayElement& e) { e.diameter = m(0.5); },
    };
    for (std::size_t i = 0; i < edits.size(); ++i) {
        std::vector<LoopArrayElement> changed = beam();
        edits[i](changed[2]);
        EXPECT_FALSE(array.same_semantics(build_array({.elements = changed}).value())) << "edit " << i;
    }
}

TEST(LoopComponents, DebugTextNamesTheFieldsInOrder) {
    // Finds each part at or after the end of the previous match, so the parts must appear in this
    // order. A fatal ASSERT inside the lambda only returns from the lambda, but the failure is
    // still recorded.
    const auto expect_in_order = [](const std::string& text, const std::vector<std::string_view>& parts) {
        std::size_t at = 0;
        for (const auto part : parts) {
            const std::size_t found = text.find(part, at);
            ASSERT_NE(found, std::string::npos) << part << " in " << text;
            at = found + part.size();
        }
    };
    expect_in_order(make_loop(LoopShape::Quad).debug_string(),
                    {"LoopComponent", "common: ", "shape: Quad", "width: ", "height: ", "diameter: "});
    // In the array text each element's fields appear in declaration order, and the elements follow
    // the list order Reflector, Driven, Director, closed by the bracket.
    expect_in_order(make_array(LoopShape::Delta).debug_string(),
                    {"LoopArrayComponent", "common: ", "shape: Delta", "elements: [", "LoopArrayElement", "id: ",
                     "name: ", "role: Reflector", "boom_position: ", "width: ", "height: ", "diameter: ",
                     "role: Driven", "role: Director", "]"});
}

}  // namespace
}  // namespace orvex::domain
