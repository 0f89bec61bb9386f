/*
 * Turns pointer positions into handle picks and world-space drag targets, then commits handle
 * drags as document edits. dipole_handle_at and classify_pick_handle decide what a press grabs.
 * validate_handle_move works out, each frame, the world point the pointer stands for, according to
 * the held handle or the active tool, and snaps it. commit_handle_edit applies the matching edit
 * to the live document and restores the Select tool. Camera and snapping errors become empty
 * optionals, while commit errors cancel the interaction and become error outcomes.
 */
#include "orvex/app/viewport/viewport_handles.hpp"

#include "orvex/app/project/dipole_handles.hpp"
#include "orvex/app/project/document_edits.hpp"
#include "orvex/domain/values/geometry.hpp"

#include <cmath>
#include <variant>

namespace orvex::app {

namespace {

using domain::ObjectId;
using domain::Point3;

// Euclidean pixel distance, with reach counted as a hit.
bool within(ScreenPoint a, ScreenPoint b, double reach) { return std::hypot(a.x - b.x, a.y - b.y) <= reach; }

// Intersects with the ground plane z = 0. Any ray error, including a ray parallel to the ground,
// becomes nullopt.
std::optional<Point3> ground_hit(const ViewportCamera& camera, ScreenPoint p, double width, double height) {
    auto hit = intersect_camera_ray_with_plane(camera, p.x, p.y, width, height, Point3{},
                                               domain::new_vector3(0.0, 0.0, 1.0).value());
    if (!hit) return std::nullopt;
    return *hit;
}

// The plane goes through `through` and faces the camera, so the dragged point keeps its depth.
std::optional<Point3> view_plane_hit(const ViewportCamera& camera, ScreenPoint p, double width, double height,
                                     const Point3& through) {
    auto hit = intersect_camera_ray_with_view_plane(camera, p.x, p.y, width, height, through);
    if (!hit) return std::nullopt;
    return *hit;
}

// Returns the first design line in scene order that the owner has, or null if there is none.
const ViewportLine* first_design_line_of(const ViewportScene& scene, const ObjectId& owner) {
    for (const ViewportLine& line : scene.design_lines)
        if (line.owner == owner) return &line;
    return nullptr;
}

// Projects the pointer onto the handle's constraint: either the view plane through the handle or
// the given plane. Dipole drags never snap. Returns nullopt if the handle positions cannot be
// computed or the handle is not among them.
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

// Cancels the whole viewport interaction before reporting, so no stale drag or tool state remains.
Outcome fail_commit(ViewportUiState& state, const domain::DomainError& error, UiLanguage language) {
    cancel_viewport_interaction(state);
    return Outcome::error(text(TextId::DirectManipulationNotCommitted, language, {error.detail}));
}

}  // namespace

// Picks the nearest handle within DIPOLE_HANDLE_REACH_PX. On an exact tie the first one is kept,
// and a NaN distance never matches.
std::optional<DipoleHandle> dipole_handle_at(std::span<const ScreenHandle> handles, double x, double y) {
    std::optional<DipoleHandle> best;
    double best_distance = 0.0;
    for (const ScreenHandle& handle : handles) {
        const double distance = std::hypot(handle.x - x, handle.y - y);
        if (!(distance <= DIPOLE_HANDLE_REACH_PX)) continue;
        if (best && !(distance < best_distance)) continue;
        best = handle.handle;
        best_distance = distance;
    }
    return best;
}

// Converts window coordinates to workspace-relative ones, refusing non-finite results.
std::optional<ScreenPoint> workspace_point(double x, double y, double origin_x, double origin_y) {
    const double wx = x - origin_x;
    const double wy = y - origin_y;
    if (!std::isfinite(wx) || !std::isfinite(wy)) return std::nullopt;
    return ScreenPoint{wx, wy};
}

// Checks in order of precedence: a dipole handle, then the wire ends, then the move anchor.
// Without an anchor nothing is grabbed. Wire ends count only when the selection has exactly one
// projected line and it is a design wire, and the start wins when both ends are in reach.
std::optional<ViewportHandle> classify_pick_handle(std::optional<DipoleHandle> dipole_handle,
                                                   const std::optional<ScreenPoint>& move_anchor,
                                                   std::span<const ProjectedLine> lines, const ObjectId& selected,
                                                   ScreenPoint pointer) {
    if (dipole_handle) return viewport_handle_of(*dipole_handle);
    if (!move_anchor) return std::nullopt;
    const ProjectedLine* only = nullptr;
    std::size_t owned = 0;
    for (const ProjectedLine& line : lines) {
        if (line.owner != selected) continue;
        // Counts the selection's lines and keeps the first, so that only a single line can offer
        // wire-end handles.
        if (owned++ == 0) only = &line;
    }
    if (owned == 0) return std::nullopt;
    if (owned == 1 && only->kind == ViewportLineKind::DesignWire) {
        if (within(pointer, only->start, HANDLE_REACH_PX)) return ViewportHandle::WireStart;
        if (within(pointer, only->end, HANDLE_REACH_PX)) return ViewportHandle::WireEnd;
    }
    if (within(pointer, *move_anchor, HANDLE_REACH_PX)) return ViewportHandle::MoveAnchor;
    return std::nullopt;
}

// Works out the raw world point for the pointer, then snaps it. A held handle drags in the view
// plane through its current point. Otherwise the Select tool, or a tool with no first point yet,
// hits the ground plane, and a second point lies in the view plane through the first.
std::optional<SnappedPoint> validate_handle_move(const ViewportUiState& state, double width, double height,
                                                 const std::optional<ObjectId>& selected,
                                                 const ViewportScene& scene,
                                                 const domain::AntennaDocument& document,
                                                 bool snapping_suppressed, ScreenPoint pointer) {
    std::optional<Point3> raw;
    std::optional<ObjectId> excluded;
    if (const std::optional<ViewportHandle> handle = held_handle(state)) {
        if (!selected) return std::nullopt;
        if (const std::optional<DipoleHandle> dipole = dipole_handle_of(*handle))
            return dipole_move(state, width, height, *selected, document, *dipole, pointer);
        if (*handle == ViewportHandle::MoveAnchor) {
            auto centroid = component_centroid(scene, *selected);
            if (!centroid) return std::nullopt;
            raw = view_plane_hit(state.camera, pointer, width, height, *centroid);
        } else {
            const ViewportLine* line = first_design_line_of(scene, *selected);
            if (line == nullptr) return std::nullopt;
            const Point3& through = *handle == ViewportHandle::WireStart ? line->start : line->end;
            raw = view_plane_hit(state.camera, pointer, width, height, through);
        }
        // Passed to find_snap_target as excluded during a handle drag only.
        excluded = selected;
    } else if (state.tool == ViewportTool::Select || !state.pending_point) {
        raw = ground_hit(state.camera, pointer, width, height);
    } else {
        raw = view_plane_hit(state.camera, pointer, width, height, state.pending_point->point);
    }
    if (!raw) return std::nullopt;
    auto snapped = find_snap_target(*raw, pointer.x, pointer.y, state.camera, width, height, scene,
                                    state.snap_settings, snapping_suppressed, excluded);
    // A snapping error drops the move. No snap target keeps the raw point, tagged SnapKind::None.
    if (!snapped) return std::nullopt;
    if (!*snapped) return SnappedPoint{std::nullopt, *raw, static_cast<std::uint8_t>(SnapKind::None)};
    return SnappedPoint{(*snapped)->attachment, (*snapped)->point, static_cast<std::uint8_t>((*snapped)->kind)};
}

// Applies the held handle's edit. The message distinguishes changed from unchanged, and an
// unchanged edit leaves no Undo step. On failure the interaction is cancelled and an error is
// returned. On success the tool returns to Select and a handle drag is cleared.
Outcome commit_handle_edit(ViewportUiState& state, domain::LiveDocument& live, const ObjectId& selected,
                           const ViewportScene& scene, const SnappedPoint& move, UiLanguage language) {
    const std::optional<ViewportHandle> handle = held_handle(state);
    if (!handle) return Outcome::none();
    TextId success = TextId::ComponentMoved;
    domain::Result<domain::EditOutcome> outcome = domain::EditOutcome::unchanged();
    if (const std::optional<DipoleHandle> dipole = dipole_handle_of(*handle)) {
        outcome = commit_dipole_handle_drag(live, selected, *dipole, move.point);
        if (outcome && outcome->is_unchanged())
            success = TextId::DipoleGeometryUnchanged;
        else
            success = *dipole == DipoleHandle::IncludedAngle ? TextId::DipoleAngleAdjusted : TextId::DipoleResized;
    } else if (*handle == ViewportHandle::MoveAnchor) {
        auto centroid = component_centroid(scene, selected);
        if (!centroid) return fail_commit(state, centroid.error(), language);
        // The move anchor drags the component by the offset from its centroid to the new point.
        auto displacement = domain::vector_between_points(*centroid, move.point);
        if (!displacement) return fail_commit(state, displacement.error(), language);
        outcome = move_component(live, selected, *displacement);
        success = outcome && outcome->is_unchanged() ? TextId::ComponentPositionUnchanged : TextId::ComponentMoved;
    } else {
        outcome = move_wire_endpoint(live, selected, *handle == ViewportHandle::WireStart, move);
        // An edit that changed nothing left no Undo step: say so rather than claim one.
        success = outcome && outcome->is_unchanged() ? TextId::WireEndUnchanged : TextId::WireHandleMoved;
    }
    // The failure check comes after the message was chosen, so on failure the message is never
    // used.
    if (!outcome) return fail_commit(state, outcome.error(), language);
    state.tool = ViewportTool::Select;
    if (state.drag && std::holds_alternative<HandleDrag>(*state.drag)) state.drag.reset();
    return Outcome::info(text(success, language));
}

}  // namespace orvex::app
