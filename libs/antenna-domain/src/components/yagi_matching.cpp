/*
 * Checks the part values of a Yagi's advanced matching system and turns them into world-space
 * points for the matching rod and its tap. validate_yagi_matching is the single gate: it bundles
 * the values into a YagiMatchingSystem only after every ID, dimension and capacitance rule passes.
 * build_yagi_matching_geometry re-checks the whole Yagi before reading those values and places the
 * rod beside the driven element. yagi_matching_part_location uses that geometry to report end
 * points, and only for the conductive parts.
 */
#include "orvex/domain/components/yagi.hpp"

#include <cmath>

namespace orvex::domain {

namespace {

// Written so that NaN fails.
bool is_positive(double value) noexcept { return value > 0.0; }

// The unset shunt ID becomes a null entry, which the pairwise loop skips, so an absent shunt never
// counts as a clash.
bool part_ids_distinct(const YagiMatchingValues& v) noexcept {
    const ObjectId* ids[] = {&v.rod_id, &v.tap_id, &v.series_capacitor_id, &v.input_id,
                             v.shunt_capacitor_id ? &*v.shunt_capacitor_id : nullptr};
    for (std::size_t i = 0; i < std::size(ids); ++i) {
        for (std::size_t j = i + 1; j < std::size(ids); ++j) {
            if (ids[i] != nullptr && ids[j] != nullptr && *ids[i] == *ids[j])
                return false;
        }
    }
    return true;
}

bool shunt_fits_kind(MatchingKind kind, const YagiMatchingValues& v) noexcept {
    const bool both = v.shunt_capacitor_id.has_value() && v.shunt_capacitance.has_value();
    // Outside Omega a half-filled shunt is tolerated; only a complete one is refused.
    return kind == MatchingKind::Omega ? both : !both;
}

}  // namespace

Result<YagiMatchingSystem> validate_yagi_matching(MatchingKind kind, const YagiMatchingValues& values) {
    // The tap may be negative, because its sign picks the side the rod runs to. A tap of -0.3 m
    // therefore passes, and only exactly zero is refused. Each shunt capacitance check runs only
    // when a shunt value is present.
    const bool valid = part_ids_distinct(values) && shunt_fits_kind(kind, values) &&
                       is_positive(values.rod_length.meters()) && is_positive(values.rod_spacing.meters()) &&
                       is_positive(values.rod_diameter.meters()) && values.tap_position.meters() != 0.0 &&
                       is_positive(values.series_capacitance.farads()) &&
                       (!values.shunt_capacitance || is_positive(values.shunt_capacitance->farads()));
    if (!valid)
        return fail(DomainErrorCode::InvalidComponent,
                    "Yagi matching requires unique part IDs and valid positive dimensions/capacitances with a "
                    "non-zero tap");
    return YagiMatchingSystem{kind, values};
}

Result<YagiMatchingGeometry> build_yagi_matching_geometry(const YagiComponent& yagi) {
    // The Yagi as a whole is re-checked first, so a driven element is expected to be present
    // before yagi_driven_element is called.
    ORVEX_CHECK(validate_yagi(yagi.elements(), yagi.matching()));
    if (!yagi.matching().values)
        return fail(DomainErrorCode::InvalidComponent, "Yagi has no advanced matching topology");
    const YagiMatchingValues& values = *yagi.matching().values;
    const YagiElement& driven = yagi_driven_element(yagi);
    const auto [left_end, right_end] = ORVEX_TRY(yagi_element_end_points(yagi, driven.id()));
    const Point3 center = ORVEX_TRY(yagi_element_center_point(yagi, driven.id()));

    // Worked example: with t = 0.3 m, b = 1.0 m, spacing 0.05 m and rod length 0.4 m, rod_y =
    // 1.05. The rod runs in local coordinates from (0, 1.05, 0) to (0.4, 1.05, 0), and the tap
    // sits at (0.3, 1.0, 0). With t = -0.3 m the rod ends at (-0.4, 1.05, 0) instead.
    const double t = values.tap_position.meters();
    const double b = driven.boom_position().meters();
    const double rod_y = b + values.rod_spacing.meters();
    if (!std::isfinite(t) || !std::isfinite(b) || !std::isfinite(rod_y))
        return fail(DomainErrorCode::NonFiniteValue, "Point coordinates must be finite");
    // The rod runs towards the tap's side; a tap of -0 counts as the left.
    const double e = std::signbit(t) ? -values.rod_length.meters() : values.rod_length.meters();
    const Point3 local_rod_end = ORVEX_TRY(new_point3(e, rod_y, 0.0));

    // All three points are built in the component's local frame and then mapped through the same
    // placement, so they move and rotate with the Yagi.
    const Transform& placement = yagi.common().placement();
    const Point3 tap_point = ORVEX_TRY(local_to_world_point(placement, t, b, 0.0));
    const Point3 rod_start = ORVEX_TRY(local_to_world_point(placement, 0.0, rod_y, 0.0));
    const Point3 rod_end =
        ORVEX_TRY(local_to_world_point(placement, local_rod_end.x(), local_rod_end.y(), local_rod_end.z()));
    return YagiMatchingGeometry{left_end, center, tap_point, right_end, rod_start, rod_end, rod_start};
}

Result<std::pair<Point3, Point3>> yagi_matching_part_location(const YagiComponent& yagi, YagiMatchingPart part) {
    const YagiMatchingGeometry geometry = ORVEX_TRY(build_yagi_matching_geometry(yagi));
    switch (part) {
        case YagiMatchingPart::Rod: return std::pair{geometry.rod_start, geometry.rod_end};
        // The tap is reported as the segment from the rod's far end to the tap point on the driven
        // element.
        case YagiMatchingPart::Tap: return std::pair{geometry.rod_end, geometry.tap_point};
        // The capacitors and the input have no wire geometry, so they share the not-conductive
        // failure below.
        case YagiMatchingPart::SeriesCapacitor:
        case YagiMatchingPart::ShuntCapacitor:
        case YagiMatchingPart::Input: break;
    }
    return fail(DomainErrorCode::AttachmentTargetNotFound, "Yagi matching part is not conductive");
}

}  // namespace orvex::domain
