#pragma once

#include "orvex/domain/document/document.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/geometry.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/domain/values/quantity.hpp"

#include <cstdint>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// Where a selected Dipole's handles lie and what the Dipole becomes when one
// is dragged to a point. Reads the document only.
// ---------------------------------------------------------------------------

// Stored as one byte, in handle order.
enum class DipoleHandle : std::uint8_t {
    LeftEnd = 0,
    RightEnd = 1,
    IncludedAngle = 2,
};

// The angle handle sits this fraction of the way from the centre to the right end.
inline constexpr double DIPOLE_ANGLE_HANDLE_FRACTION = 0.58;

struct DipoleHandleConstraint {
    enum class Kind : std::uint8_t {
        ViewPlane = 0,  // dragged in the plane through the handle facing the camera
        Plane = 1,      // dragged in the fixed plane below
    };
    Kind kind = Kind::ViewPlane;
    domain::Point3 plane_point;    // Plane only
    domain::Vector3 plane_normal;  // Plane only

    friend bool operator==(const DipoleHandleConstraint&, const DipoleHandleConstraint&) = default;
};

struct DipoleHandleSpot {
    DipoleHandleConstraint constraint;
    domain::Point3 position;  // world
    DipoleHandle handle = DipoleHandle::LeftEnd;

    friend bool operator==(const DipoleHandleSpot&, const DipoleHandleSpot&) = default;
};

struct DipoleHandleDrag {
    domain::Point3 center;
    domain::Point3 handle_position;
    domain::Point3 left_end;
    domain::Point3 right_end;
    domain::Length total_length;
    domain::Angle included_angle;
    DipoleHandle handle = DipoleHandle::LeftEnd;

    friend bool operator==(const DipoleHandleDrag&, const DipoleHandleDrag&) = default;
};

// LeftEnd and RightEnd, then IncludedAngle for an Inverted V.
[[nodiscard]] domain::Result<std::vector<DipoleHandleSpot>> dipole_handle_positions(
    const domain::AntennaDocument& document, const domain::ObjectId& component_id);

// An end handle changes only the total length (both arms together); the
// angle handle changes only the included angle.
[[nodiscard]] domain::Result<DipoleHandleDrag> drag_dipole_handle(const domain::AntennaDocument& document,
                                                                  const domain::ObjectId& component_id,
                                                                  DipoleHandle handle, const domain::Point3& target);

}  // namespace orvex::app
