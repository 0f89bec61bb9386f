#include "orvex/app/viewport/viewport_handles.hpp"

#include "orvex/app/project/dipole_handles.hpp"
#include "orvex/app/project/document_edits.hpp"
#include "orvex/domain/values/geometry.hpp"

#include <cmath>
#include <utility>

namespace orvex::app {

namespace {

using domain::ObjectId;
using domain::Point3;

bool within(ScreenPoint a, ScreenPoint b, double reach) { return std::hypot(a.x - b.x, a.y - b.y) <= reach; }

std::optional<Point3> ground_hit(const ViewportCamera& camera, ScreenPoint p, double width, double height) {
    auto hit = intersect_camera_ray_with_plane(camera, p.x, p.y, width, height, Point3{},
                                               domain::new_vector3(0.0, 0.0, 1.0).value());
    if (!hit) return std::nullopt;
    return *hit;
}

std::optional<Point3> view_plane_hit(const ViewportCamera& camera, ScreenPoint p, double width, double height,
                                     const Point3& through) {
    auto hit = intersect_camera_ray_with_view_plane(camera, p.x, p.y, width, height, through);
    if (!hit) return std::nullopt;
    return *hit;
}

const ViewportLine* first_design_line_of(const ViewportScene& scene, const ObjectId& owner) {
    for (const ViewportLine& line : scene.design_lines)
        if (line.owner == owner) return &line;
    return nullptr;
}

std::optional<SnappedPoint> dipole_move(const ViewportUiState& state, double width, double height,
                                        const ObjectId& selected, const domain::AntennaDocument& document,
                                        DipoleHandle handle, ScreenPoint pointer) {
    auto spots = dipole_handle_positions(document, selected);
    if (!spots) return std::nullopt;
    for (const DipoleHandleSpot& spot : *spots) {
        if (spot.handle != handle) continue;
        std::optional<Point3> raw;
        if (spot.constraint.kind == DipoleHandleConstraint::Kind::ViewPlane) {
            raw = view_plane_hit(state.camera, pointer, width, height, spot.position);
        } else {
            auto hit = intersect_camera_ray_with_plane(state.camera, pointer.x, pointer.y, width, height,
                                                       spot.constraint.plane_point, spot.constraint.plane_normal);
            if (hit) raw = *hit;
        }
        if (!raw) return std::nullopt;
        return SnappedPoint{std::nullopt, *raw, static_cast<std::uint8_t>(SnapKind::None)};
    }
    return std::nullopt;  // a straight Dipole has no angle handle
}

void fail_commit(ViewportUiState& state, std::string& status, const domain::DomainError& error) {
    status = "Direct manipulation was not committed: " + error.detail;
    cancel_viewport_interaction(state);
}

}  // namespace

std::optional<DipoleHandle> dipole_handle_of(ViewportInteraction interaction) noexcept {
    switch (interaction) {
        case ViewportInteraction::DipoleLeftEnd: return DipoleHandle::LeftEnd;
        case ViewportInteraction::DipoleRightEnd: return DipoleHandle::RightEnd;
        case ViewportInteraction::DipoleIncludedAngle: return DipoleHandle::IncludedAngle;
        default: return std::nullopt;
    }
}

void cancel_viewport_interaction(ViewportUiState& state) noexcept {
    state.interaction = ViewportInteraction::Select;
    state.pending_point.reset();
    state.handle_drag_active = false;
    state.dragged_feed_point.reset();
}

std::optional<ViewportInteraction> dipole_handle_at(std::span<const ScreenHandle> handles, double x, double y) {
    std::optional<ViewportInteraction> best;
    double best_distance = 0.0;
    for (const ScreenHandle& handle : handles) {
        const double distance = std::hypot(handle.x - x, handle.y - y);
        if (!(distance <= DIPOLE_HANDLE_REACH_PX)) continue;
        if (best && !(distance < best_distance)) continue;
        best = static_cast<ViewportInteraction>(static_cast<std::uint8_t>(handle.handle) + 6);
        best_distance = distance;
    }
    return best;
}

std::optional<ScreenPoint> workspace_point(double x, double y, double origin_x, double origin_y) {
    const double wx = x - origin_x;
    const double wy = y - origin_y;
    if (!std::isfinite(wx) || !std::isfinite(wy)) return std::nullopt;
    return ScreenPoint{wx, wy};
}

std::optional<ViewportInteraction> classify_pick_handle(std::optional<ViewportInteraction> dipole_handle,
                                                        const std::optional<ScreenPoint>& move_anchor,
                                                        std::span<const ProjectedLine> lines,
                                                        const ObjectId& selected, ScreenPoint pointer) {
    if (dipole_handle) return dipole_handle;
    if (!move_anchor) return std::nullopt;
    const ProjectedLine* only = nullptr;
    std::size_t owned = 0;
    for (const ProjectedLine& line : lines) {
        if (line.owner != selected) continue;
        if (owned++ == 0) only = &line;
    }
    if (owned == 0) return std::nullopt;
    if (owned == 1 && only->kind == ViewportLineKind::DesignWire) {
        if (within(pointer, only->start, HANDLE_REACH_PX)) return ViewportInteraction::WireStart;
        if (within(pointer, only->end, HANDLE_REACH_PX)) return ViewportInteraction::WireEnd;
    }
    if (within(pointer, *move_anchor, HANDLE_REACH_PX)) return ViewportInteraction::MoveComponent;
    return std::nullopt;
}

std::optional<SnappedPoint> validate_handle_move(const ViewportUiState& state, double width, double height,
                                                 const std::optional<ObjectId>& selected,
                                                 const ViewportScene& scene,
                                                 const domain::AntennaDocument& document,
                                                 bool snapping_suppressed, ScreenPoint pointer) {
    std::optional<Point3> raw;
    std::optional<ObjectId> excluded;
    switch (state.interaction) {
        case ViewportInteraction::Select:
            raw = ground_hit(state.camera, pointer, width, height);
            break;
        case ViewportInteraction::AddWire:
        case ViewportInteraction::Measure:
            raw = state.pending_point ? view_plane_hit(state.camera, pointer, width, height, state.pending_point->point)
                                      : ground_hit(state.camera, pointer, width, height);
            break;
        case ViewportInteraction::MoveComponent: {
            if (!selected) return std::nullopt;
            auto centroid = component_centroid(scene, *selected);
            if (!centroid) return std::nullopt;
            raw = view_plane_hit(state.camera, pointer, width, height, *centroid);
            excluded = selected;
            break;
        }
        case ViewportInteraction::WireStart:
        case ViewportInteraction::WireEnd: {
            if (!selected) return std::nullopt;
            const ViewportLine* line = first_design_line_of(scene, *selected);
            if (line == nullptr) return std::nullopt;
            const Point3& through = state.interaction == ViewportInteraction::WireStart ? line->start : line->end;
            raw = view_plane_hit(state.camera, pointer, width, height, through);
            excluded = selected;
            break;
        }
        case ViewportInteraction::DipoleLeftEnd:
        case ViewportInteraction::DipoleRightEnd:
        case ViewportInteraction::DipoleIncludedAngle:
            if (!selected) return std::nullopt;
            return dipole_move(state, width, height, *selected, document, *dipole_handle_of(state.interaction),
                               pointer);
    }
    if (!raw) return std::nullopt;
    auto snapped = find_snap_target(*raw, pointer.x, pointer.y, state.camera, width, height, scene,
                                    state.snap_settings, snapping_suppressed, excluded);
    if (!snapped) return std::nullopt;
    if (!*snapped) return SnappedPoint{std::nullopt, *raw, static_cast<std::uint8_t>(SnapKind::None)};
    return SnappedPoint{(*snapped)->attachment, (*snapped)->point, static_cast<std::uint8_t>((*snapped)->kind)};
}

void commit_handle_edit(ViewportUiState& state, domain::LiveDocument& live, const ObjectId& selected,
                        const ViewportScene& scene, const SnappedPoint& move, std::string& status) {
    std::string success;
    domain::Result<domain::EditOutcome> outcome = domain::EditOutcome::unchanged();
    switch (state.interaction) {
        case ViewportInteraction::Select:
        case ViewportInteraction::AddWire:
        case ViewportInteraction::Measure:
            return;
        case ViewportInteraction::DipoleLeftEnd:
        case ViewportInteraction::DipoleRightEnd:
        case ViewportInteraction::DipoleIncludedAngle: {
            const DipoleHandle handle = *dipole_handle_of(state.interaction);
            outcome = commit_dipole_handle_drag(live, selected, handle, move.point);
            if (outcome && outcome->is_unchanged())
                success = "Dipole geometry is unchanged; no Undo step was added.";
            else
                success = handle == DipoleHandle::IncludedAngle ? "Dipole included angle adjusted as one undoable edit."
                                                                : "Dipole resized symmetrically as one undoable edit.";
            break;
        }
        case ViewportInteraction::WireStart:
        case ViewportInteraction::WireEnd:
            outcome = move_wire_endpoint(live, selected, state.interaction == ViewportInteraction::WireStart, move);
            // An edit that changed nothing left no Undo step: say so rather than claim one.
            success = outcome && outcome->is_unchanged() ? "Wire end is unchanged; no Undo step was added."
                                                         : "Wire handle moved as one undoable edit.";
            break;
        case ViewportInteraction::MoveComponent: {
            auto centroid = component_centroid(scene, selected);
            if (!centroid) return fail_commit(state, status, centroid.error());
            auto displacement = domain::vector_between_points(*centroid, move.point);
            if (!displacement) return fail_commit(state, status, displacement.error());
            outcome = move_component(live, selected, *displacement);
            success = outcome && outcome->is_unchanged() ? "Component position is unchanged; no Undo step was added."
                                                         : "Component moved as one undoable edit.";
            break;
        }
    }
    if (!outcome) return fail_commit(state, status, outcome.error());
    status = std::move(success);
    state.interaction = ViewportInteraction::Select;
}

}  // namespace orvex::app
