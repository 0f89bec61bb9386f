/*
 * Places a dipole's drag handles in world space and turns a drag of one handle to a target point
 * into a new total length or included angle. dipole_handle_positions gives both end handles and,
 * for an Inverted V only, an angle handle held to a plane through the center. drag_dipole_handle
 * projects the target, keeps changes within rounding noise, rebuilds the dipole with
 * reshape_dipole and returns the resulting end and handle positions; it does not change the
 * document.
 */
#include "orvex/app/project/dipole_handles.hpp"

#include "orvex/domain/components/basic_components.hpp"

#include <algorithm>
#include <cmath>

namespace orvex::app {

namespace {

using domain::DomainErrorCode;
using domain::fail;
using domain::Point3;
using domain::Result;

constexpr double END_DIRECTION_MIN_LENGTH = 1e-15;
// A projection at or below this means the target lies at or behind the center, which is refused
// instead of giving a zero or negative length.
constexpr double MIN_END_PROJECTION = 1e-12;
constexpr double KEEP_RELATIVE_TOLERANCE = 1e-12;

// A missing id and a component of another type fail with the same message.
Result<const domain::DipoleComponent*> find_dipole(const domain::AntennaDocument& document,
                                                   const domain::ObjectId& component_id) {
    const domain::SemanticComponent* component = domain::find_component_by_id(document, component_id);
    const auto* dipole = component ? component->as_any().get<domain::DipoleComponent>() : nullptr;
    if (dipole == nullptr)
        return fail(DomainErrorCode::InvalidArgument, "Dipole handle requires a selected Dipole");
    return dipole;
}

Result<Point3> dipole_center(const domain::DipoleComponent& dipole) {
    return domain::map_local_point_to_world(dipole.common().placement(), 0.0, 0.0, 0.0);
}

// The handle sits on the segment from the center to the right end, at fraction
// DIPOLE_ANGLE_HANDLE_FRACTION of that arm, so it follows the arm as the angle changes.
Result<Point3> angle_handle_point(const Point3& center, const Point3& right_end) {
    const domain::Vector3 arm = ORVEX_TRY(domain::vector_between_points(center, right_end));
    return domain::translate_point(center, ORVEX_TRY(domain::scale_vector(arm, DIPOLE_ANGLE_HANDLE_FRACTION)));
}

// A change within rounding noise keeps the stored value bit for bit, so a
// click without a real drag commits nothing.
bool within_keep_tolerance(double proposed, double present) {
    // The scale never drops below 1, so near zero the test is absolute: present 0 keeps any
    // proposal within 1e-12, while present 10 keeps one within 1e-11.
    const double scale = std::max({1.0, std::abs(proposed), std::abs(present)});
    return std::abs(proposed - present) <= scale * KEEP_RELATIVE_TOLERANCE;
}

}  // namespace

Result<std::vector<DipoleHandleSpot>> dipole_handle_positions(const domain::AntennaDocument& document,
                                                              const domain::ObjectId& component_id) {
    const domain::DipoleComponent& dipole = *ORVEX_TRY(find_dipole(document, component_id));
    const Point3 left = ORVEX_TRY(domain::dipole_left_end_point(dipole));
    const Point3 right = ORVEX_TRY(domain::dipole_right_end_point(dipole));
    std::vector<DipoleHandleSpot> spots;
    spots.push_back({.constraint = {}, .position = left, .handle = DipoleHandle::LeftEnd});
    spots.push_back({.constraint = {}, .position = right, .handle = DipoleHandle::RightEnd});
    if (dipole.mode() == domain::DipoleGeometryMode::InvertedV) {
        const Point3 center = ORVEX_TRY(dipole_center(dipole));
        const domain::Vector3 local_y = ORVEX_TRY(domain::new_vector3(0.0, 1.0, 0.0));
        // The plane normal is the local Y axis rotated by the placement, so the angle handle is
        // dragged within the local XZ plane, the plane the drag step measures the angle in.
        const domain::Vector3 normal = ORVEX_TRY(domain::rotate_vector(dipole.common().placement().rotation, local_y));
        spots.push_back({.constraint = {.kind = DipoleHandleConstraint::Kind::Plane,
                                        .plane_point = center,
                                        .plane_normal = normal},
                         .position = ORVEX_TRY(angle_handle_point(center, right)),
                         .handle = DipoleHandle::IncludedAngle});
    }
    return spots;
}

Result<DipoleHandleDrag> drag_dipole_handle(const domain::AntennaDocument& document,
                                            const domain::ObjectId& component_id, DipoleHandle handle,
                                            const Point3& target) {
    const domain::DipoleComponent& dipole = *ORVEX_TRY(find_dipole(document, component_id));
    const Point3 center = ORVEX_TRY(dipole_center(dipole));
    double total_length = dipole.total_length().meters();
    double included_angle = dipole.inverted_v_included_angle().radians();

    if (handle == DipoleHandle::LeftEnd || handle == DipoleHandle::RightEnd) {
        const Point3 end = handle == DipoleHandle::LeftEnd ? ORVEX_TRY(domain::dipole_left_end_point(dipole))
                                                           : ORVEX_TRY(domain::dipole_right_end_point(dipole));
        const domain::Vector3 direction = ORVEX_TRY(
            domain::normalize_vector(ORVEX_TRY(domain::vector_between_points(center, end)), END_DIRECTION_MIN_LENGTH));
        // Only the target's component along the center-to-end direction counts; since the total is
        // twice it, a target 3 m out along that arm gives 6 m, whatever its sideways offset.
        const double s =
            ORVEX_TRY(domain::dot_product(ORVEX_TRY(domain::vector_between_points(center, target)), direction));
        if (s <= MIN_END_PROJECTION)
            return fail(DomainErrorCode::InvalidArgument, "Dipole total length must remain positive");
        const double proposed = 2.0 * s;
        if (!within_keep_tolerance(proposed, total_length))
            total_length = ORVEX_TRY(domain::new_length(proposed)).meters();
    } else if (handle == DipoleHandle::IncludedAngle) {
        if (dipole.mode() != domain::DipoleGeometryMode::InvertedV)
            return fail(DomainErrorCode::InvalidArgument, "Included-angle manipulation requires an Inverted V Dipole");
        const Point3 local = ORVEX_TRY(domain::world_to_local_point(dipole.common().placement(), target));
        // atan2(|x|, -z) is the angle between the target and local -Z in the XZ plane, with y
        // ignored and either side counting alike; local (1, 0, -1) gives pi/4, so an included
        // angle of pi/2.
        const double proposed = 2.0 * std::atan2(std::abs(local.x()), -local.z());
        if (!within_keep_tolerance(proposed, included_angle))
            included_angle = ORVEX_TRY(domain::new_angle(proposed)).radians();
    } else {
        return fail(DomainErrorCode::InvalidArgument, "Dipole handle must be LeftEnd, RightEnd or IncludedAngle");
    }

    // Only the dragged quantity may differ from the stored one; diameter, mode and symmetry pass
    // through unchanged.
    const domain::DipoleComponent reshaped = ORVEX_TRY(domain::reshape_dipole(
        dipole, ORVEX_TRY(domain::new_length(total_length)), dipole.diameter(), dipole.mode(),
        ORVEX_TRY(domain::new_angle(included_angle)), dipole.symmetry_enabled()));
    const Point3 left = ORVEX_TRY(domain::dipole_left_end_point(reshaped));
    const Point3 right = ORVEX_TRY(domain::dipole_right_end_point(reshaped));
    // The right end is the default; IncludedAngle replaces it with its handle, recomputed from the
    // reshaped right end.
    Point3 handle_position = right;
    if (handle == DipoleHandle::LeftEnd)
        handle_position = left;
    else if (handle == DipoleHandle::IncludedAngle)
        handle_position = ORVEX_TRY(angle_handle_point(center, right));
    return DipoleHandleDrag{.center = center,
                            .handle_position = handle_position,
                            .left_end = left,
                            .right_end = right,
                            .total_length = reshaped.total_length(),
                            .included_angle = reshaped.inverted_v_included_angle(),
                            .handle = handle};
}

}  // namespace orvex::app
