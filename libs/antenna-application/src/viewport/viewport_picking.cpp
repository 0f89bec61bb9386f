/*
 * Turns a viewport scene into screen space and finds what lies under a screen point.
 * project_viewport_scene computes the camera frame once, projects each line of the chosen view and
 * each marker, drops any item with a point that does not project, flags the selected owner and
 * sorts lines by depth. pick_viewport_element then measures every projected line and marker
 * against the point and keeps the best hit by kind, distance, depth and identity. pick_at_pointer
 * wraps picking with the fixed tolerance, and project_dipole_handles maps a component's dipole
 * handle spots to screen points.
 */
#include "orvex/app/viewport/viewport_picking.hpp"

#include "orvex/app/viewport/viewport_camera.hpp"
#include "orvex/domain/values/total_order.hpp"

#include <algorithm>
#include <cmath>

namespace orvex::app {
namespace {

using domain::total_order_key;

// Lower ranks win: markers (0) beat design wires (1), which beat solver segments (2), before
// distance is compared at all.
int pick_priority(PickKind kind) noexcept {
    switch (kind) {
    case PickKind::DesignWire: return 1;
    case PickKind::SolverSegment: return 2;
    default: return 0;
    }
}

// Enumerators outside the switch fall through to Nothing, so the function always returns a value.
PickKind pick_kind(ViewportLineKind kind) noexcept {
    switch (kind) {
    case ViewportLineKind::DesignWire: return PickKind::DesignWire;
    case ViewportLineKind::SolverSegment: return PickKind::SolverSegment;
    }
    return PickKind::Nothing;
}

PickKind pick_kind(ViewportMarkerKind kind) noexcept {
    switch (kind) {
    case ViewportMarkerKind::FeedPoint: return PickKind::FeedPoint;
    case ViewportMarkerKind::LumpedLoad: return PickKind::LumpedLoad;
    case ViewportMarkerKind::ElectricalJunction: return PickKind::ElectricalJunction;
    }
    return PickKind::Nothing;
}

// Identity bytes are in the order of their canonical texts.
bool pick_before(const PickHit& a, const PickHit& b) noexcept {
    // Orders hits by kind rank, then screen distance, then depth, then identity. Each double is
    // compared through total_order_key, so the sort sees one consistent order for every value.
    if (pick_priority(a.kind) != pick_priority(b.kind))
        return pick_priority(a.kind) < pick_priority(b.kind);
    if (total_order_key(a.distance) != total_order_key(b.distance))
        return total_order_key(a.distance) < total_order_key(b.distance);
    if (total_order_key(a.depth) != total_order_key(b.depth))
        return total_order_key(a.depth) < total_order_key(b.depth);
    // This last tie-break orders hits of distinct objects, so the chosen hit does not depend on
    // scene order.
    return *a.id < *b.id;
}

// Projects the point onto the segment and clamps the parameter t to [0,1]. For example, start
// (0,0), end (10,0) and point (15,3) give t = 1.5, clamped to 1, so the nearest point is (10,0)
// and the distance is hypot(5,3) ≈ 5.83.
double distance_to_segment(const ProjectedLine& line, double x, double y) noexcept {
    const double dx = line.end.x - line.start.x;
    const double dy = line.end.y - line.start.y;
    const double m = dx * dx + dy * dy;
    double nearest_x = line.start.x;
    double nearest_y = line.start.y;
    // A line seen end-on is one point: its start.
    if (m > 2.220446049250313e-16) {
        // Below this squared length, the division by m is skipped and the start point stands for
        // the whole line.
        const double t = std::clamp(((x - line.start.x) * dx + (y - line.start.y) * dy) / m, 0.0, 1.0);
        nearest_x = line.start.x + dx * t;
        nearest_y = line.start.y + dy * t;
    }
    return std::hypot(x - nearest_x, y - nearest_y);
}

}  // namespace

domain::Result<ProjectedScene> project_viewport_scene(const ViewportScene& scene, const ViewportCamera& camera,
                                                      double width, double height, ViewportView view,
                                                      const std::optional<domain::ObjectId>& selected) {
    // The frame is computed once and reused for every point; a camera error ends the whole
    // projection.
    const detail::CameraFrame frame = ORVEX_TRY(detail::camera_frame(camera));
    const std::vector<ViewportLine>& lines = view_lines(scene, view);
    ProjectedScene projected;
    projected.lines.reserve(lines.size());
    for (const ViewportLine& line : lines) {
        const auto start = ORVEX_TRY(detail::project_with_frame(camera, frame, line.start, width, height));
        const auto end = ORVEX_TRY(detail::project_with_frame(camera, frame, line.end, width, height));
        // A line with a start or end that has no projection is left out entirely, not clipped.
        if (!start || !end)
            continue;
        // Depth is the smaller of the two end depths, and the flag marks lines owned by the
        // selected object.
        projected.lines.push_back(ProjectedLine{{start->x, start->y}, {end->x, end->y}, line.owner,
                                                std::min(start->depth, end->depth), line.kind,
                                                selected.has_value() && *selected == line.owner});
    }
    if (projected.lines.size() > 1) {
        // Stable descending depth order, so lines of equal depth keep their order in the view.
        std::stable_sort(projected.lines.begin(), projected.lines.end(),
                         [](const ProjectedLine& a, const ProjectedLine& b) {
                             return total_order_key(a.depth) > total_order_key(b.depth);
                         });
    }
    // Markers keep scene order and are not depth-sorted.
    projected.markers.reserve(scene.markers.size());
    for (const ViewportMarker& marker : scene.markers) {
        const auto point = ORVEX_TRY(detail::project_with_frame(camera, frame, marker.position, width, height));
        if (!point)
            continue;
        projected.markers.push_back(ProjectedMarker{{point->x, point->y}, marker.id, point->depth, marker.kind,
                                                    selected.has_value() && *selected == marker.id});
    }
    return projected;
}

domain::Result<PickHit> pick_viewport_element(const ProjectedScene& projected, double x, double y, double tolerance) {
    // NaN, infinite and negative tolerances are rejected. Zero is accepted, and then only exact
    // hits count.
    if (!std::isfinite(tolerance) || tolerance < 0.0)
        return domain::fail(domain::DomainErrorCode::InvalidArgument, "Pick tolerance must be finite and non-negative");
    std::vector<PickHit> candidates;
    for (const ProjectedLine& line : projected.lines) {
        const double distance = distance_to_segment(line, x, y);
        if (distance <= tolerance)
            candidates.push_back(PickHit{line.owner, distance, line.depth, pick_kind(line.kind)});
    }
    for (const ProjectedMarker& marker : projected.markers) {
        const double distance = std::hypot(x - marker.point.x, y - marker.point.y);
        if (distance <= tolerance)
            candidates.push_back(PickHit{marker.id, distance, marker.depth, pick_kind(marker.kind)});
    }
    // When no candidate is within tolerance, the result is a default hit, not an error.
    if (candidates.empty())
        return PickHit{};
    if (candidates.size() > 1)
        std::stable_sort(candidates.begin(), candidates.end(), pick_before);
    // Because of the kind ranks, any marker in range is chosen over any line in range.
    return candidates.front();
}

PickHit pick_at_pointer(const ProjectedScene& projected, double x, double y) {
    // The only failure pick_viewport_element returns is a bad tolerance, and here it becomes the
    // empty hit.
    return pick_viewport_element(projected, x, y, PICK_TOLERANCE_PX).value_or(PickHit{});
}

domain::Result<std::vector<ScreenHandle>> project_dipole_handles(const domain::AntennaDocument& document,
                                                                 const domain::ObjectId& component,
                                                                 const ViewportCamera& camera, double width,
                                                                 double height) {
    // Spots that fail to project are dropped, so the result can be shorter than spots while
    // keeping their order. Lookup or projection errors abort the call.
    const std::vector<DipoleHandleSpot> spots = ORVEX_TRY(dipole_handle_positions(document, component));
    std::vector<ScreenHandle> handles;
    handles.reserve(spots.size());
    for (const DipoleHandleSpot& spot : spots) {
        const auto point = ORVEX_TRY(project_world_point(camera, spot.position, width, height));
        if (point)
            handles.push_back(ScreenHandle{point->x, point->y, spot.handle});
    }
    return handles;
}

}  // namespace orvex::app
