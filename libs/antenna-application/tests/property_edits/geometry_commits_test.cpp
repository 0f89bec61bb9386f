/*
 * Checks that committing text to component property fields resizes, reorients, renames or
 * reconfigures dipoles, verticals, radial systems, straight wires and loops as intended. Each test
 * commits through the ObjectCommitTest fixture, reads the component back from the live document
 * and checks the undo description and count. Wavelength ratios become lengths at 14.2 MHz, rounded
 * to whole centimetres. Yaw, pitch and roll commits are verified by decomposing the stored
 * rotation back into angles. Refused commits are checked for their exact error detail and for
 * adding no undo step.
 */
#include "object_commit_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace orvex::app {
namespace {

using namespace testing;
using F = PropertyField;

struct GeometryCommit : ObjectCommitTest {
    // Requires the commit both to succeed and to change the document.
    void expect_committed(const PropertyField& field, std::string_view text) {
        const auto result = commit(field, text);
        ASSERT_TRUE(result) << text << ": " << result.error().detail;
        EXPECT_TRUE(result->is_applied()) << text;
    }
    // Requires only success, for values that may already equal the stored one (such as a yaw or
    // pitch of 0 on a fresh document) and so come back unchanged.
    void expect_accepted(const PropertyField& field, std::string_view text) {
        const auto result = commit(field, text);
        ASSERT_TRUE(result) << text << ": " << result.error().detail;
    }
};

// A wavelength ratio at 14.2 MHz (wavelength 21.1121 m) becomes a length in
// whole centimetres.
TEST_F(GeometryCommit, WavelengthRatioBecomesWholeCentimetres) {
    using Reader = std::function<double(const LiveDocument&)>;
    // Each case carries a reader that pulls the resized dimension from its own component type.
    const struct {
        PropertyField field;
        std::string_view ratio;
        double metres;
        std::string_view description;
        Reader read;
    } cases[] = {
        {{F::DipoleTargetRatio{DIPOLE}}, "0.5", 10.56, "Adjust Dipole electrical size",
         [](const LiveDocument& l) { return component<DipoleComponent>(l, DIPOLE).total_length().meters(); }},
        {{F::VerticalTargetRatio{VERTICAL}}, "0.25", 5.28, "Adjust Vertical electrical size",
         [](const LiveDocument& l) { return component<VerticalComponent>(l, VERTICAL).height().meters(); }},
        {{F::RadialTargetRatio{RADIAL}}, "0.25", 5.28, "Adjust Radial System electrical size",
         [](const LiveDocument& l) { return component<RadialSystemComponent>(l, RADIAL).length().meters(); }},
        {{F::StraightWireTargetRatio{WIRE}}, "0.25", 5.28, "Adjust Straight Wire electrical size",
         [](const LiveDocument& l) { return component<StraightWireComponent>(l, WIRE).local_end().x(); }},
        {{F::DipoleTargetRatio{DIPOLE}}, "0.123456", 2.61, "Adjust Dipole electrical size",
         [](const LiveDocument& l) { return component<DipoleComponent>(l, DIPOLE).total_length().meters(); }},
    };
    // Worked values: 0.5 × 21.1121 = 10.556 m becomes 10.56 m, and 0.25 gives 5.278 m, which
    // becomes 5.28 m. 0.123456 gives 2.6064 m, or 260.64 cm, which becomes 261 cm, 2.61 m.
    for (const auto& c : cases) {
        SCOPED_TRACE(property_field_text(c.field));
        expect_committed(c.field, c.ratio);
        EXPECT_NEAR(c.read(live), c.metres, 1e-12);
        EXPECT_EQ(last_description(live), c.description);
    }
    // The wire keeps its start and direction.
    const auto& wire = component<StraightWireComponent>(live, WIRE);
    // The wire ratio moves only the end along x; the start and the y and z of the end stay put.
    EXPECT_EQ(wire.local_start(), new_point3(0, 0, 0).value());
    EXPECT_EQ(wire.local_end().y(), 0.0);
    EXPECT_EQ(wire.local_end().z(), 0.0);
    // Five ratio commits, each one undo step.
    EXPECT_EQ(live.undo_count(), 5u);
}

TEST_F(GeometryCommit, LoopRatioScalesBothSidesToWholeCentimetres) {
    expect_committed({F::LoopTargetRatio{LOOP}}, "1.0");
    const auto& loop = component<LoopComponent>(live, LOOP);
    // A 1 m by 1 m Quad has a perimeter of 2.83 m; one factor brings it to
    // 21.1121 m, 7.4643 m by 7.4643 m before rounding.
    EXPECT_NEAR(loop.width().meters(), 7.46, 1e-12);
    EXPECT_NEAR(loop.height().meters(), 7.46, 1e-12);
    // The perimeter is computed from the rounded sides, so it is only checked to within 0.02 m of
    // one wavelength.
    EXPECT_NEAR(loop_perimeter(LoopShape::Quad, loop.width(), loop.height()).value().meters(), 21.1121, 0.02);
    EXPECT_EQ(loop.diameter().meters(), 0.002);
    EXPECT_EQ(last_description(live), "Adjust Loop size");
}

TEST_F(GeometryCommit, SizeFieldOfAnotherTypeOrRemovedComponent) {
    const struct {
        PropertyField field;
        std::string_view detail;
    } cases[] = {
        {{F::VerticalTargetRatio{DIPOLE}}, "Selected component is not a Vertical"},
        {{F::DipoleTargetRatio{WIRE}}, "Selected component is not a Dipole"},
        {{F::LoopTargetRatio{LOOP_ARRAY}}, "Selected component is not a Loop"},
        {{F::RadialTargetRatio{CUSTOM}}, "Selected component is not a Radial System"},
        {{F::StraightWireTargetRatio{CUSTOM}}, "Selected component is not a Straight Wire"},
        {{F::ComponentName{CUSTOM}}, "Selected component no longer exists"},
        {{F::ComponentRoll{CUSTOM}}, "Selected component no longer exists"},
    };
    for (const auto& c : cases) {
        // ComponentName gets "x" and the others "0.5", both parsable texts, so the refusal comes
        // from the target component.
        const auto result = commit(c.field, c.field.is<F::ComponentName>() ? "x" : "0.5");
        ASSERT_FALSE(result) << property_field_text(c.field);
        EXPECT_EQ(result.error().detail, c.detail);
    }
    // None of the seven refused commits left an undo step.
    EXPECT_EQ(live.undo_count(), 0u);
}

// Converts radians from decompose_orientation into degrees, for comparison with the typed values.
double degrees(double radians) { return radians * DEGREES_PER_RADIAN; }

// A rotation by a radians about the x axis, built from cos a and sin a. ry_of and rz_of do the
// same about y and z; they build the expected stored rotations.
Rotation rx_of(double a) { return new_rotation(1, 0, 0, 0, std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a)).value(); }
Rotation ry_of(double a) { return new_rotation(std::cos(a), 0, std::sin(a), 0, 1, 0, -std::sin(a), 0, std::cos(a)).value(); }
Rotation rz_of(double a) { return new_rotation(std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1).value(); }

// Typed yaw, pitch and roll come back the same from the stored rotation,
// whatever order they were typed in, gimbal lock included.
TEST_F(GeometryCommit, OrientationRoundTrip) {
    const struct {
        double yaw, pitch, roll;
    } cases[] = {
        {0, 0, 30}, {40, 0, 0}, {0, 25, 0}, {-170, 60, 120}, {90, -45, -90}, {12.5, 89.9, 7},
        {40, 90, 0}, {-30, -90, 0},  // |cos pitch| <= 1e-10: roll reads back as 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.yaw);
        // Each case starts on a fresh document, so rotations from an earlier case do not compose
        // into this one.
        live = new_live_document(every_component_document());
        expect_accepted({F::ComponentYaw{DIPOLE}}, std::to_string(c.yaw));
        expect_accepted({F::ComponentPitch{DIPOLE}}, std::to_string(c.pitch));
        // Roll 0 is not committed; the two pitch ±90 cases depend on roll reading back as 0.
        if (c.roll != 0)
            expect_accepted({F::ComponentRoll{DIPOLE}}, std::to_string(c.roll));
        const auto& dipole = component<DipoleComponent>(live, DIPOLE);
        const OrientationAngles back = decompose_orientation(dipole.placement().rotation);
        EXPECT_NEAR(degrees(back.yaw), c.yaw, 1e-9);
        EXPECT_NEAR(degrees(back.pitch), c.pitch, 1e-9);
        EXPECT_NEAR(degrees(back.roll), c.roll, 1e-9);
        // Orientation edits touch only the rotation; the placement translation stays at (0, 0,
        // 10).
        EXPECT_EQ(dipole.placement().translation, new_vector3(0, 0, 10).value());
        EXPECT_EQ(last_description(live), "Edit component orientation");
    }
}

TEST_F(GeometryCommit, RollOnPlainPlacementThenYawKeepsTheRoll) {
    // On an identity placement, a 30° roll stores exactly the rotation about x by 30°.
    expect_committed({F::ComponentRoll{DIPOLE}}, "30");
    const Rotation::Matrix stored = component<DipoleComponent>(live, DIPOLE).placement().rotation.matrix();
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(stored[i], rx_of(30 * RADIANS_PER_DEGREE).matrix()[i], 1e-15) << i;

    // "0.5 rad" carries its own unit, and the yaw change keeps the earlier 30° roll.
    expect_committed({F::ComponentYaw{DIPOLE}}, "0.5 rad");
    const OrientationAngles back = decompose_orientation(component<DipoleComponent>(live, DIPOLE).placement().rotation);
    EXPECT_NEAR(degrees(back.roll), 30, 1e-9);
    EXPECT_NEAR(back.yaw, 0.5, 1e-12);

    // At pitch 90° roll and yaw turn about the same axis: a later roll is
    // composed with roll 0 folded into the yaw read from r01 and r11.
    expect_committed({F::ComponentPitch{DIPOLE}}, "90");
    expect_committed({F::ComponentRoll{DIPOLE}}, "20");
    // The expected yaw is the 0.5 rad yaw minus the folded-in 30° roll: 0.5 − 0.5236 ≈ −0.0236
    // rad.
    const double yaw = 0.5 - 30 * RADIANS_PER_DEGREE;
    const Rotation expected =
        compose_rotations(compose_rotations(rx_of(20 * RADIANS_PER_DEGREE), ry_of(std::asin(1.0))).value(), rz_of(yaw))
            .value();
    const Rotation::Matrix locked = component<DipoleComponent>(live, DIPOLE).placement().rotation.matrix();
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(locked[i], expected.matrix()[i], 1e-12) << i;
}

TEST_F(GeometryCommit, BareAngleTakesThePanelUnit) {
    // Sets the fixture's panel angle unit, which bare numbers are read in.
    units.angle = AngleUnit::Radian;
    expect_committed({F::ComponentYaw{DIPOLE}}, "0.5");
    EXPECT_NEAR(decompose_orientation(component<DipoleComponent>(live, DIPOLE).placement().rotation).yaw, 0.5, 1e-12);
    // An explicit "deg" unit overrides the panel's radians.
    expect_committed({F::ComponentYaw{DIPOLE}}, "30 deg");
    EXPECT_NEAR(decompose_orientation(component<DipoleComponent>(live, DIPOLE).placement().rotation).yaw,
                30 * RADIANS_PER_DEGREE, 1e-12);
}

TEST_F(GeometryCommit, NameIsTrimmedAndTheSameNameChangesNothing) {
    // The text trims to the existing name "Dipole", so it reports unchanged and adds no step.
    const auto same = commit({F::ComponentName{DIPOLE}}, "  Dipole \t");
    ASSERT_TRUE(same);
    EXPECT_TRUE(same->is_unchanged());
    EXPECT_EQ(live.undo_count(), 0u);

    expect_committed({F::ComponentName{DIPOLE}}, " Antenna 2 ");
    EXPECT_EQ(component<DipoleComponent>(live, DIPOLE).name(), "Antenna 2");
    EXPECT_EQ(last_description(live), "Rename component");
    // A blank name and a 257-character name are refused with the same detail.
    EXPECT_EQ(commit({F::ComponentName{DIPOLE}}, "   ").error().detail,
              commit({F::ComponentName{DIPOLE}}, std::string(257, 'n')).error().detail);
}

TEST_F(GeometryCommit, CommonFlagsAndMaterial) {
    expect_committed({F::ComponentVisibility{DIPOLE}}, "false");
    EXPECT_FALSE(component<DipoleComponent>(live, DIPOLE).visible_in_design_view());
    EXPECT_EQ(last_description(live), "Change component visibility");
    expect_committed({F::ComponentEnabled{DIPOLE}}, "false");
    EXPECT_FALSE(component<DipoleComponent>(live, DIPOLE).enabled());
    EXPECT_EQ(last_description(live), "Change component calculation state");
    expect_committed({F::ComponentMaterial{DIPOLE}}, ALUMINUM.to_string());
    EXPECT_EQ(component<DipoleComponent>(live, DIPOLE).material_id(), ALUMINUM);
    EXPECT_EQ(last_description(live), "Assign component material");

    // CUSTOM is a valid id but names no material. "copper" does not parse as an id, so it fails
    // with a different code.
    EXPECT_EQ(commit({F::ComponentMaterial{DIPOLE}}, CUSTOM.to_string()).error().detail,
              "Selected component material no longer exists");
    EXPECT_EQ(commit({F::ComponentMaterial{DIPOLE}}, "copper").error().code, DomainErrorCode::InvalidObjectId);
    // Only the three applied edits are on the undo stack.
    EXPECT_EQ(live.undo_count(), 3u);
}

TEST_F(GeometryCommit, RadialCountAndDipoleConfiguration) {
    expect_committed({F::RadialCount{RADIAL}}, "16");
    EXPECT_EQ(component<RadialSystemComponent>(live, RADIAL).count(), 16u);
    EXPECT_EQ(last_description(live), "Edit Radial count");
    // 1024 is the upper bound. 1025 and 0 fail with different details: out of range versus not
    // positive.
    EXPECT_EQ(commit({F::RadialCount{RADIAL}}, "1025").error().detail,
              "Radial count must be between 1 and 1024 inclusive");
    EXPECT_EQ(commit({F::RadialCount{RADIAL}}, "0").error().detail, "Radial count must be a positive whole number");
    EXPECT_EQ(commit({F::RadialCount{DIPOLE}}, "4").error().detail, "Selected component is not a Radial System");

    expect_committed({F::DipoleMode{DIPOLE}}, "inverted-v");
    expect_committed({F::DipoleSymmetry{DIPOLE}}, "false");
    const auto& dipole = component<DipoleComponent>(live, DIPOLE);
    EXPECT_EQ(dipole.mode(), DipoleGeometryMode::InvertedV);
    EXPECT_FALSE(dipole.symmetry_enabled());
    // Changing mode and symmetry leaves the 10 m total length unchanged.
    EXPECT_EQ(dipole.total_length().meters(), 10.0);
    EXPECT_EQ(last_description(live), "Edit Dipole geometry");
    EXPECT_EQ(commit({F::DipoleMode{DIPOLE}}, "bent").error().detail, "Unknown Dipole configuration");
    EXPECT_EQ(commit({F::DipoleMode{YAGI}}, "straight").error().detail, "Selected component is not a Dipole");
}

}  // namespace
}  // namespace orvex::app
