#include "matching_segmentation.hpp"

#include "orvex/domain/components/conductor_labels.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace orvex::solver {

using domain::Point3;

namespace {

// Two positions along an axis this close (relative to the span) are one.
constexpr double SAME_POSITION = 1e-9;

double along(const Point3& origin, const domain::Vector3& direction, const Point3& p) {
    return (p.x() - origin.x()) * direction.x() + (p.y() - origin.y()) * direction.y() +
           (p.z() - origin.z()) * direction.z();
}

// Gives every wire the points (distances along the axis from `origin`) that
// fall strictly inside it as boundaries.
void place_points(const std::vector<PlannedWire*>& wires, const Point3& origin, const domain::Vector3& direction,
                  const std::vector<double>& points, double span) {
    const double tolerance = SAME_POSITION * span;
    for (PlannedWire* wire : wires) {
        const double from = along(origin, direction, wire->start);
        const double to = along(origin, direction, wire->end);
        const double low = std::min(from, to);
        const double high = std::max(from, to);
        std::vector<double> inside;
        for (const double x : points)
            if (x > low + tolerance && x < high - tolerance)
                inside.push_back((x - from) / (to - from));
        std::ranges::sort(inside);
        std::vector<double> boundaries{0.0};
        for (const double t : inside)
            if (t > boundaries.back() + SAME_POSITION)
                boundaries.push_back(t);
        boundaries.push_back(1.0);
        wire->boundaries = std::move(boundaries);
    }
}

// k equal steps from `from` to `to`, both ends included.
void append_steps(std::vector<double>& points, double from, double to, std::uint64_t k) {
    for (std::uint64_t i = 0; i <= k; ++i)
        points.push_back(i == k ? to : from + (to - from) * static_cast<double>(i) / static_cast<double>(k));
}

std::uint64_t steps_of(double length, double step) {
    return std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::ceil(length / step - 1e-9)));
}

// The longest segment the wires got as plain conductors: the Driven
// element's own segment length.
double longest_segment(const std::vector<PlannedWire*>& wires) {
    double longest = 0.0;
    for (const PlannedWire* wire : wires)
        for (std::size_t i = 0; i + 1 < wire->boundaries.size(); ++i)
            longest = std::max(longest, (wire->boundaries[i + 1] - wire->boundaries[i]) * wire->length);
    return longest;
}

double largest_radius(const MatchingWires& wires) {
    double radius = 0.0;
    for (const auto* list : {&wires.driven, &wires.rod, &wires.strap})
        for (const PlannedWire* wire : *list)
            radius = std::max(radius, wire->wire->diameter / 2.0);
    return radius;
}

}  // namespace

std::uint32_t source_branch_segment_count(double spacing, double segment_length) {
    // Never fewer than three, so that the middle one touches neither junction.
    if (!(segment_length > 0.0) || !(spacing / segment_length > MIN_GAP_SEGMENTS))
        return MIN_GAP_SEGMENTS;
    // The odd count nearest to spacing / segment_length.
    const double pairs = std::round((spacing / segment_length - 1.0) / 2.0);
    return static_cast<std::uint32_t>(std::min(pairs, 1e6)) * 2 + 1;
}

domain::Result<double> lay_out_matching_network(const domain::YagiComponent& yagi, MatchingWires& wires,
                                                std::size_t most_segments, double short_segment_radii) {
    if (wires.driven.empty() || wires.rod.empty())
        return 0.0;
    const domain::YagiMatchingGeometry g = ORVEX_TRY(domain::build_yagi_matching_geometry(yagi));
    const double spacing = ORVEX_TRY(domain::distance_between_points(g.driven_center, g.rod_start));
    const double rod_length = ORVEX_TRY(domain::distance_between_points(g.rod_start, g.rod_end));
    const double tap_offset = ORVEX_TRY(domain::distance_between_points(g.driven_center, g.tap_point));
    const double element_length = ORVEX_TRY(domain::distance_between_points(g.driven_left_end, g.driven_right_end));
    const domain::Vector3 towards_tap = ORVEX_TRY(domain::normalize_vector(
        ORVEX_TRY(domain::vector_between_points(g.driven_center, g.tap_point)), 1e-15));
    const domain::Vector3 along_rod = ORVEX_TRY(
        domain::normalize_vector(ORVEX_TRY(domain::vector_between_points(g.rod_start, g.rod_end)), 1e-15));

    // The gap sets the length of every segment of the match: as many
    // segments across it as the element's own cut asks for (at least five),
    // none shorter than NEC-2's thin-wire model allows. The source and the
    // capacitors need a middle segment touching neither junction, so never
    // fewer than three: where thick conductors leave no room for that, the
    // segments may be as short as the planner's short-segment rule allows.
    // (NEC-2's extended kernel is no help here: it is off at junctions, and
    // beside a step in radius hand decks with it went wrong.)
    const double own = longest_segment(wires.driven);
    const double radius = largest_radius(wires);
    const double wanted = std::max(5.0, std::ceil(spacing / own - 1e-9));
    const auto most_fitting = [&](double radii) -> std::optional<std::uint32_t> {
        for (std::uint32_t count = static_cast<std::uint32_t>(std::min(wanted, 1e6)) | 1u; count >= MIN_GAP_SEGMENTS;
             count -= 2)
            if (spacing / count >= radii * radius)
                return count;
        return std::nullopt;
    };
    double shortest = THIN_WIRE_RADII * radius;
    std::optional<std::uint32_t> fitting = most_fitting(THIN_WIRE_RADII);
    if (!fitting) {
        shortest = short_segment_radii * radius;
        fitting = most_fitting(short_segment_radii);
    }
    const std::uint32_t gap_segments = fitting.value_or(MIN_GAP_SEGMENTS);
    const double size = spacing / gap_segments;

    // Beside each other: the rod and the element from the centre up to the
    // nearer of the rod end and the tap, in the same equal steps (one fewer
    // where rounding up would take them under the floor the gap kept).
    const double beside = std::min(rod_length, tap_offset);
    std::uint64_t steps_beside = steps_of(beside, size);
    if (steps_beside > 1 && size >= shortest && beside / static_cast<double>(steps_beside) < shortest)
        --steps_beside;
    const double step = beside / static_cast<double>(steps_beside);

    std::vector<double> rod_points;
    append_steps(rod_points, 0.0, beside, steps_beside);
    if (rod_length > beside * (1.0 + SAME_POSITION))
        append_steps(rod_points, beside, rod_length, steps_of(rod_length - beside, step));
    place_points(wires.rod, g.rod_start, along_rod, rod_points, rod_length);

    if (!wires.strap.empty()) {
        const double strap_length = ORVEX_TRY(domain::distance_between_points(g.rod_end, g.tap_point));
        const domain::Vector3 along_strap = ORVEX_TRY(
            domain::normalize_vector(ORVEX_TRY(domain::vector_between_points(g.rod_end, g.tap_point)), 1e-15));
        std::vector<double> strap_points;
        const double strap_steps = std::max(1.0, std::round(strap_length / step));
        append_steps(strap_points, 0.0, strap_length, static_cast<std::uint64_t>(strap_steps));
        place_points(wires.strap, g.rod_end, along_strap, strap_points, strap_length);
    }

    // The element: the steps beside the rod, one more step on either side
    // of the centre and the tap (where the source branch and the strap join
    // it, NEC-2 wants the segments that meet alike), its wire ends (centre,
    // tap, section joints, tips), and between those its own segment length,
    // tapered where it meets the steps.
    const double half = element_length / 2.0;
    const double outside = std::max(own, step / NEIGHBOUR_LENGTH_RATIO_LIMIT);
    std::vector<double> fixed;
    append_steps(fixed, 0.0, beside, steps_beside);
    fixed.push_back(-step);
    if (tap_offset > beside + step)
        fixed.push_back(tap_offset - step);
    if (tap_offset + step < half)
        fixed.push_back(tap_offset + step);
    for (const PlannedWire* wire : wires.driven)
        for (const Point3& end : {wire->start, wire->end})
            fixed.push_back(along(g.driven_center, towards_tap, end));
    std::ranges::sort(fixed);
    const double tolerance = SAME_POSITION * element_length;
    std::vector<double> distinct;
    for (const double x : fixed) {
        if (!distinct.empty() && x <= distinct.back() + tolerance)
            continue;
        // The steps stay whole; longer stretches get the element's own cut.
        if (!distinct.empty() && x - distinct.back() > step * (1.0 + SAME_POSITION)) {
            const double from = distinct.back();
            const std::uint64_t parts = steps_of(x - from, outside);
            for (std::uint64_t k = 1; k < parts; ++k)
                distinct.push_back(from + (x - from) * static_cast<double>(k) / static_cast<double>(parts));
        }
        distinct.push_back(x);
    }
    taper_positions(distinct, most_segments);
    place_points(wires.driven, g.driven_center, towards_tap, distinct, element_length);
    return spacing / source_branch_segment_count(spacing, step);
}

}  // namespace orvex::solver
