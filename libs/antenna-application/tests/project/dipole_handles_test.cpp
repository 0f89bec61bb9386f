/*
 * Checks where the Dipole handles sit and what dragging them does. dipole_handle_positions lists
 * the handle spots for a Dipole in a document, and drag_dipole_handle turns a dragged target point
 * into a new length, ends, centre and included angle. The fixture is one 10 m Dipole turned a
 * quarter turn about Z, so its arms run along world Y; that keeps the expected coordinates easy to
 * work out by hand. The refusal cases check the exact error detail of each rejected drag.
 */
#include "orvex/app/project/dipole_handles.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/material.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace orvex::app {
namespace {

using namespace domain;

// Fixed id used both to build the Dipole and to look it up in every call below.
const ObjectId DIPOLE_ID = parse_object_id("10000000-0000-4000-8000-0000000000d1").value();

// A 10 m Dipole centred at (1, 2, 10), its local X turned onto world Y.
AntennaDocument document_with_dipole(DipoleGeometryMode mode, double included_angle) {
    AntennaDocument document = new_default_document(DEFAULT_DISPLAY_UNITS);
    // The quarter turn sends local X to world +Y and local Y to world -X, so the straight Dipole's
    // arms lie along world Y through the centre.
    const Rotation quarter_turn = new_rotation(0, -1, 0, 1, 0, 0, 0, 0, 1).value();
    document.components.push_back(std::make_shared<const DipoleComponent>(
        new_dipole_component(DIPOLE_ID, "Dipole 1", new_vector3(1, 2, 10).value(), new_length(10).value(),
                             new_length(0.002).value(), new_builtin_copper().id, mode, new_angle(included_angle).value(),
                             quarter_turn, new_manual_segmentation(11).value())
            .value()));
    return document;
}

// Compares all three coordinates to 1e-12, tight enough to catch a wrong axis or sign but loose
// enough for trigonometric rounding.
void expect_point(const Point3& p, double x, double y, double z) {
    EXPECT_NEAR(p.x(), x, 1e-12);
    EXPECT_NEAR(p.y(), y, 1e-12);
    EXPECT_NEAR(p.z(), z, 1e-12);
}

TEST(DipoleHandles, StraightOffersTwoEnds) {
    const auto spots = dipole_handle_positions(document_with_dipole(DipoleGeometryMode::Straight, 2.0), DIPOLE_ID);
    ASSERT_TRUE(spots) << spots.error().display();
    ASSERT_EQ(spots->size(), 2u);
    EXPECT_EQ((*spots)[0].handle, DipoleHandle::LeftEnd);
    EXPECT_EQ((*spots)[0].constraint.kind, DipoleHandleConstraint::Kind::ViewPlane);
    // Left end is the centre minus half the 10 m length along world Y: y = 2 - 5 = -3; the right
    // end below is 2 + 5 = 7. End handles are dragged in the view plane rather than along a fixed
    // line.
    expect_point((*spots)[0].position, 1, -3, 10);
    EXPECT_EQ((*spots)[1].handle, DipoleHandle::RightEnd);
    expect_point((*spots)[1].position, 1, 7, 10);
}

TEST(DipoleHandles, InvertedVAngleHandleOnItsPlane) {
    const double right_angle = std::numbers::pi / 2;
    const auto spots = dipole_handle_positions(document_with_dipole(DipoleGeometryMode::InvertedV, right_angle), DIPOLE_ID);
    ASSERT_TRUE(spots) << spots.error().display();
    // An Inverted V adds a third spot, the included-angle handle, after the two ends.
    ASSERT_EQ(spots->size(), 3u);
    const DipoleHandleSpot& angle = (*spots)[2];
    EXPECT_EQ(angle.handle, DipoleHandle::IncludedAngle);
    EXPECT_EQ(angle.constraint.kind, DipoleHandleConstraint::Kind::Plane);
    // The angle handle is dragged on a plane through the Dipole centre whose normal is local Y, so
    // it stays in the plane that holds both arms.
    expect_point(angle.constraint.plane_point, 1, 2, 10);
    // Local Y turned by the quarter turn is world -X.
    EXPECT_NEAR(angle.constraint.plane_normal.x(), -1.0, 1e-15);
    // Each arm is half the 10 m length, tilted half the included angle away from straight down. At
    // 90 degrees both the horizontal and vertical offsets are 5·sin(45°) ≈ 3.536 m.
    const double arm = 5.0 * std::sin(right_angle / 2);
    expect_point((*spots)[1].position, 1, 2 + arm, 10 - arm);
    // The angle handle sits 0.58 of the way from the centre along the right arm, about 2.05 m out
    // and 2.05 m down.
    expect_point(angle.position, 1, 2 + 0.58 * arm, 10 - 0.58 * arm);
}

TEST(DipoleHandles, EndDragMovesBothArms) {
    const AntennaDocument document = document_with_dipole(DipoleGeometryMode::Straight, 2.0);
    // Left end (1, -3, 10) pulled 1 m outwards along its arm, and a bit off-axis.
    const auto drag = drag_dipole_handle(document, DIPOLE_ID, DipoleHandle::LeftEnd, new_point3(1.4, -4, 10.3).value());
    ASSERT_TRUE(drag) << drag.error().display();
    EXPECT_DOUBLE_EQ(drag->total_length.meters(), 12.0);
    expect_point(drag->left_end, 1, -4, 10);
    expect_point(drag->right_end, 1, 8, 10);
    // The reported handle position is the projected end, not the raw off-axis target.
    expect_point(drag->handle_position, 1, -4, 10);
    expect_point(drag->center, 1, 2, 10);
}

TEST(DipoleHandles, KeepsTheLengthWithinRounding) {
    const AntennaDocument document = document_with_dipole(DipoleGeometryMode::Straight, 2.0);
    const auto drag =
        drag_dipole_handle(document, DIPOLE_ID, DipoleHandle::RightEnd, new_point3(1, 7 + 1e-12, 10).value());
    ASSERT_TRUE(drag);
    // Exact equality: the result has to be 10.0 itself, not 10.000000000002, so tiny pointer
    // jitter does not create an edit.
    EXPECT_EQ(drag->total_length.meters(), 10.0);
}

TEST(DipoleHandles, AngleDrag) {
    const AntennaDocument document = document_with_dipole(DipoleGeometryMode::InvertedV, 2.0);
    // One metre out along local +X (world +Y) and one down: 90 degrees.
    const auto drag =
        drag_dipole_handle(document, DIPOLE_ID, DipoleHandle::IncludedAngle, new_point3(1, 3, 9).value());
    ASSERT_TRUE(drag) << drag.error().display();
    EXPECT_DOUBLE_EQ(drag->included_angle.radians(), std::numbers::pi / 2);
    EXPECT_EQ(drag->total_length.meters(), 10.0);
}

TEST(DipoleHandles, RefusedDrags) {
    const AntennaDocument straight = document_with_dipole(DipoleGeometryMode::Straight, 2.0);
    const AntennaDocument inverted = document_with_dipole(DipoleGeometryMode::InvertedV, 2.0);
    // Holds a pointer to one of the two documents, so the cases share them instead of copying.
    struct Case {
        const AntennaDocument* document;
        ObjectId id;
        DipoleHandle handle;
        Point3 target;
        std::string_view detail;
    };
    // An id that no component in either document has.
    const ObjectId missing = parse_object_id("10000000-0000-4000-8000-0000000000ff").value();
    const Case cases[] = {
        {&straight, missing, DipoleHandle::LeftEnd, new_point3(0, 0, 0).value(), "Dipole handle requires a selected Dipole"},
        {&straight, DIPOLE_ID, DipoleHandle::LeftEnd, new_point3(1, 7, 10).value(),
         "Dipole total length must remain positive"},
        {&straight, DIPOLE_ID, DipoleHandle::IncludedAngle, new_point3(1, 3, 9).value(),
         "Included-angle manipulation requires an Inverted V Dipole"},
        // Straight below the centre: angle 0; straight above: 2 pi. The reshape refuses both.
        {&inverted, DIPOLE_ID, DipoleHandle::IncludedAngle, new_point3(1, 2, 5).value(),
         "Inverted V included angle must be strictly between 0 and 180 degrees"},
        {&inverted, DIPOLE_ID, DipoleHandle::IncludedAngle, new_point3(1, 2, 15).value(),
         "Inverted V included angle must be strictly between 0 and 180 degrees"},
    };
    // Every case has to fail, and with exactly the listed detail text.
    for (const Case& c : cases) {
        const auto drag = drag_dipole_handle(*c.document, c.id, c.handle, c.target);
        ASSERT_FALSE(drag) << c.detail;
        EXPECT_EQ(drag.error().detail, c.detail);
    }
}

}  // namespace
}  // namespace orvex::app
