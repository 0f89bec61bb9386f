/*
 * Handles one frame of viewport input: it updates the persistent ViewportUiState, edits the live
 * document, and builds a fresh ViewportFrame to draw, collecting every message through
 * Outcome::then. respond_to_viewport_input runs in a fixed order. First the orientation cube's
 * layout, hover and click. Then scene projection, the move anchor and dipole handles, the hover
 * pick, and camera gestures. Then drag start, feed-point placement and the move preview. Last come
 * drag end or click, and the overlays. The order matters: a cube click or a finished drag marks
 * the click as handled so the active tool does not also act on it, and a projection failure
 * returns early with no drawing.
 */
#include "orvex/app/viewport/viewport_input.hpp"

#include "orvex/app/project/document_edits.hpp"
#include "orvex/app/viewport/viewport_handles.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

namespace orvex::app {

namespace {

using domain::ObjectId;

bool drags_handle(const ViewportUiState& state) noexcept {
    return state.drag && std::holds_alternative<HandleDrag>(*state.drag);
}

bool drags_feed_point(const ViewportUiState& state) noexcept {
    return state.drag && std::holds_alternative<FeedPointDrag>(*state.drag);
}

// Attaches a component selection to an outcome without changing its message.
Outcome with_selection(Outcome outcome, const ObjectId& id) {
    outcome.select = EditorSelection{EditorSelection::Component{id}};
    return outcome;
}

// The cube's hover: tabs show while the pointer is over its square.
void hover_cube(ViewportFrame& frame, const std::optional<ScreenPointF>& pointer) {
    // With no cube, the tabs are inactive and the hit is empty. With no pointer, the hit is also
    // empty.
    frame.cube_tabs_active = frame.cube && cube_tabs_active(*frame.cube, pointer);
    frame.cube_hit =
        frame.cube && pointer ? hit_orientation_cube(*frame.cube, *pointer, frame.cube_tabs_active) : CubeHit{};
}

// A click on a cube face or tab looks straight at that face and frames the
// scene; the cube is laid out again for the turned camera.
Outcome turn_to_cube_face(ViewportUiState& state, ViewportFrame& frame, const ViewportScene& scene,
                          const ViewportInput& input, const ScreenRectF& rect,
                          const std::optional<ScreenPointF>& pointer) {
    // The face index also picks the label in ORIENTATION_CUBE_FACES for the message.
    const std::uint8_t face = frame.cube_hit.face;
    auto turned = camera_for_cube_face(state.camera, scene, input.view, face, input.width, input.height);
    if (!turned)
        return Outcome::error(text(TextId::ViewCubeNavigationFailed, input.language, {turned.error().detail}));
    state.camera = *turned;
    // The cube is laid out again for the turned camera, or dropped if layout fails. The hover is
    // then recomputed against the new layout.
    if (auto relayout = layout_orientation_cube(state.camera, rect))
        frame.cube = std::move(*relayout);
    else
        frame.cube.reset();
    hover_cube(frame, pointer);
    return Outcome::info(
        text(TextId::CubeViewFramed, input.language, {text(ORIENTATION_CUBE_FACES[face].label, input.language)}));
}

Outcome anchor_failure(const domain::DomainError& error, UiLanguage language) {
    return Outcome::error(text(TextId::CenterHandleProjectionFailed, language, {error.detail}));
}

bool inside(const ViewportInput& input, double x, double y) {
    // Uses window coordinates, with every edge counted as inside.
    return x >= input.left && x <= input.right && y >= input.top && y <= input.bottom;
}

// A primary drag that starts on a Feed Point (design view) takes the Feed
// Point along; one on a handle of the selection takes that handle.
Outcome start_drag(ViewportUiState& state, const ViewportInput& input, const ViewportDrawing& drawing,
                   const std::optional<ScreenPoint>& press_point, const PickHit& press_pick) {
    // Starting to drag a Feed Point also selects it.
    if (input.view == ViewportView::Design && press_pick.kind == PickKind::FeedPoint && press_pick.id) {
        state.drag = FeedPointDrag{*press_pick.id};
        return with_selection(Outcome::info(text(TextId::FeedPointDragHint, input.language)), *press_pick.id);
    }
    // With no handle under the press, no drag state is set and the gesture does nothing.
    if (press_point && input.selected) {
        const std::optional<ViewportHandle> grabbed = classify_pick_handle(
            dipole_handle_at(drawing.dipole_handles, press_point->x, press_point->y), drawing.move_anchor,
            drawing.projected.lines, *input.selected, *press_point);
        if (grabbed) state.drag = HandleDrag{*grabbed};
    }
    return Outcome::none();
}

// The primary button let go after a drag: a dragged Feed Point lands, a
// dragged handle commits. Sets `handled` when either ended.
Outcome end_drag(ViewportUiState& state, domain::LiveDocument& live, const ViewportScene& scene,
                 const ViewportInput& input, const std::optional<FeedPlacement>& placement,
                 const std::optional<SnappedPoint>& move, bool& handled) {
    Outcome outcome;
    if (drags_feed_point(state)) {
        // Takes the drag out of the state before finishing, so the Feed Point drag ends even if
        // the move fails.
        const ObjectId feed_point = std::get<FeedPointDrag>(*std::exchange(state.drag, std::nullopt)).feed_point;
        outcome.then(finish_feed_point_drag(live, feed_point, placement, input.language));
        handled = true;
    }
    if (drags_handle(state)) {
        // With no valid move or no selection, the drag is cancelled with a warning instead of
        // committing.
        if (move && input.selected) {
            outcome.then(commit_handle_edit(state, live, *input.selected, scene, *move, input.language));
        } else {
            outcome.then(Outcome::warning(text(TextId::HandleDragCanceled, input.language)));
            cancel_viewport_interaction(state);
        }
        // Clears a handle drag that the paths above left in place.
        if (drags_handle(state)) state.drag.reset();
        handled = true;
    }
    return outcome;
}

// The first click stores the start point. The second click takes it out, even if adding the wire
// then fails, and adds a wire of ADD_WIRE_DIAMETER_M. Only success returns to the Select tool and
// selects the new wire.
Outcome add_wire_point(ViewportUiState& state, domain::LiveDocument& live, const SnappedPoint& move,
                       UiLanguage language) {
    if (!state.pending_point) {
        state.pending_point = move;
        return Outcome::info(text(TextId::AddWireStartFixed, language));
    }
    const SnappedPoint first = *std::exchange(state.pending_point, std::nullopt);
    auto added = add_straight_wire(live, first, move, ADD_WIRE_DIAMETER_M);
    if (!added) return Outcome::error(text(TextId::AddWireNotCommitted, language, {added.error().detail}));
    state.tool = ViewportTool::Select;
    return with_selection(Outcome::info(text(TextId::StraightWireCommitted, language)), added->wire_id);
}

// Works like add_wire_point: a pair of clicks gives one measurement, and a failed measurement
// still clears the first point.
Outcome measure_point(ViewportUiState& state, const SnappedPoint& move, UiLanguage language) {
    if (!state.pending_point) {
        state.pending_point = move;
        return Outcome::none();
    }
    const SnappedPoint first = *std::exchange(state.pending_point, std::nullopt);
    auto measured = measure_points(first.point, move.point);
    if (!measured) return Outcome::error(measured.error().detail);
    state.measurement = *measured;
    return Outcome::info(text(TextId::MeasurementComplete, language));
}

}  // namespace

// Clears the request first, so a fit that cannot run is not retried each frame. NaN sizes become 1
// and sizes below 1 are raised to 1, while infinite sizes skip the fit. The fit's own errors are
// ignored.
void apply_fit_request(ViewportUiState& state, const ViewportScene& scene, ViewportView view,
                       double available_width, double available_height) {
    state.fit_requested = false;
    auto bounds = bounds_of_points(scene, view, std::nullopt);
    if (!bounds) return;
    const auto at_least_one = [](double v) { return std::isnan(v) ? 1.0 : std::max(v, 1.0); };
    const double width = at_least_one(available_width);
    const double height = at_least_one(available_height);
    if (std::isinf(width) || std::isinf(height)) return;
    (void)fit_camera_to_bounds(state.camera, *bounds, width, height);
}

Outcome click_with_tool(ViewportUiState& state, domain::LiveDocument& live, const std::optional<SnappedPoint>& move,
                        const std::optional<ObjectId>& selected, const ViewportScene& scene, UiLanguage language) {
    // While a handle is held, a click commits it instead of using the tool.
    if (held_handle(state)) {
        if (move && selected) return commit_handle_edit(state, live, *selected, scene, *move, language);
        return Outcome::none();
    }
    switch (state.tool) {
        case ViewportTool::Select: {
            Outcome outcome;
            // A Select click picks the hovered component, or the project when nothing is hovered.
            outcome.select = state.hovered ? EditorSelection{EditorSelection::Component{*state.hovered}}
                                           : EditorSelection{EditorSelection::Project{}};
            return outcome;
        }
        case ViewportTool::AddWire:
            return move ? add_wire_point(state, live, *move, language) : Outcome::none();
        case ViewportTool::Measure:
            return move ? measure_point(state, *move, language) : Outcome::none();
        case ViewportTool::MoveComponent:
            break;  // holds the move anchor: committed above
    }
    return Outcome::none();
}

Outcome finish_feed_point_drag(domain::LiveDocument& live, const ObjectId& feed_point,
                               const std::optional<FeedPlacement>& placement, UiLanguage language) {
    // A release that is not over a conductor leaves the Feed Point where it was.
    if (!placement) return Outcome::warning(text(TextId::FeedPointReleasedOffConductor, language));
    auto moved = move_feed_point(live, feed_point, placement->attachment);
    if (!moved) return Outcome::error(text(TextId::FeedPointNotMoved, language, {moved.error().detail}));
    if (moved->is_applied()) return Outcome::info(text(TextId::FeedPointMoved, language));
    return Outcome::info(text(TextId::FeedPointAlreadyThere, language));
}

ViewportFrame respond_to_viewport_input(ViewportUiState& state, domain::LiveDocument& live,
                                        const ViewportScene& scene, const ViewportInput& input) {
    const double width = input.width;
    const double height = input.height;
    const UiLanguage language = input.language;
    const std::optional<ObjectId>& selected = input.selected;
    ViewportFrame frame;
    Outcome& outcome = frame.outcome;

    // The orientation cube: its hover and a click on a face or tab.
    const ScreenRectF rect{{static_cast<float>(input.left), static_cast<float>(input.top)},
                           {static_cast<float>(input.right), static_cast<float>(input.bottom)}};
    const std::optional<ScreenPointF> cube_pointer =
        input.hovered ? std::optional<ScreenPointF>(ScreenPointF{static_cast<float>(input.pointer_x),
                                                                 static_cast<float>(input.pointer_y)})
                      : std::nullopt;
    // A cube layout failure is reported, but the frame still goes on without a cube.
    if (auto layout = layout_orientation_cube(state.camera, rect))
        frame.cube = std::move(*layout);
    else
        outcome.then(Outcome::error(text(TextId::OrientationCubeUnavailable, language, {layout.error().detail})));
    hover_cube(frame, cube_pointer);
    frame.pointing_hand = frame.cube_hit.kind != CubeHitKind::Nothing;
    bool click_handled = false;
    // A click on the cube is consumed here and never reaches the tools.
    if (input.primary_click && frame.cube_hit.kind != CubeHitKind::Nothing) {
        click_handled = true;
        outcome.then(turn_to_cube_face(state, frame, scene, input, rect, cube_pointer));
    }
    // Over the cube's square the pointer belongs to the cube alone.
    const bool over_cube = frame.cube && cube_pointer && point_in_cube_square(*frame.cube, *cube_pointer);

    auto projection = project_viewport_scene(scene, state.camera, width, height, input.view, selected);
    // Without a projection nothing can be drawn or picked, so the frame returns with only the cube
    // and messages.
    if (!projection) {
        outcome.then(Outcome::error(text(TextId::ViewportProjectionFailed, language, {projection.error().detail})));
        return frame;
    }
    ViewportDrawing drawing;
    drawing.projected = std::move(*projection);
    drawing.hovered = state.hovered;

    // The move anchor is shown only when the selection has lines in view. A centroid behind the
    // eye gives no anchor, while centroid or projection errors end the frame.
    if (selected && std::any_of(drawing.projected.lines.begin(), drawing.projected.lines.end(),
                                [&](const ProjectedLine& line) { return line.owner == *selected; })) {
        auto centroid = component_centroid(scene, *selected);
        if (!centroid) {
            outcome.then(anchor_failure(centroid.error(), language));
            return frame;
        }
        auto anchor = project_world_point(state.camera, *centroid, width, height);
        if (!anchor) {
            outcome.then(anchor_failure(anchor.error(), language));
            return frame;
        }
        if (*anchor) drawing.move_anchor = ScreenPoint{(*anchor)->x, (*anchor)->y};
    }
    if (input.view == ViewportView::Design && selected) {
        // Dipole handles appear only in the design view. If they cannot be projected, none are
        // shown.
        if (auto handles = project_dipole_handles(live.document(), *selected, state.camera, width, height))
            drawing.dipole_handles = std::move(*handles);
    }

    // The hover: what lies under the pointer, unless the cube has it.
    std::optional<ScreenPoint> pointer;
    if (input.hovered && !over_cube) pointer = workspace_point(input.pointer_x, input.pointer_y, input.left, input.top);
    PickHit hover_hit;
    if (pointer) hover_hit = pick_at_pointer(drawing.projected, pointer->x, pointer->y);
    // The hover is worked out again each frame and cleared when nothing is under the pointer.
    state.hovered = hover_hit.kind != PickKind::Nothing ? hover_hit.id : std::nullopt;
    if (hover_hit.kind == PickKind::FeedPoint || drags_feed_point(state)) frame.pointing_hand = true;

    // Camera gestures: the wheel zooms, the middle button orbits, the
    // secondary button pans; its click cancels the tool.
    if (input.hovered && !over_cube && input.wheel != 0.0) {
        // Wheel notches are scaled to zoom points by WHEEL_POINTS_PER_NOTCH.
        if (auto zoomed = zoom_camera(state.camera, input.wheel * WHEEL_POINTS_PER_NOTCH); !zoomed)
            outcome.then(Outcome::error(zoomed.error().detail));
    }
    if (input.dragged && !over_cube) {
        // Orbit and pan failures are ignored, and the camera stays as it was.
        if (input.middle_held) (void)orbit_camera(state.camera, input.move_x, input.move_y);
        if (input.secondary_held) (void)pan_camera(state.camera, input.move_x, input.move_y, width, height);
    }
    if (input.secondary_click && !over_cube) cancel_viewport_interaction(state);

    std::optional<ScreenPoint> press_point;
    PickHit press_pick;
    // The press must lie in the viewport for a drag to start from it.
    if (inside(input, input.press_x, input.press_y)) {
        press_point = workspace_point(input.press_x, input.press_y, input.left, input.top);
        if (press_point) press_pick = pick_at_pointer(drawing.projected, press_point->x, press_point->y);
    }
    // Drags start only with the Select tool and when no handle is already held.
    if (input.drag_started && input.primary_held && state.tool == ViewportTool::Select && !drags_handle(state))
        outcome.then(start_drag(state, input, drawing, press_point, press_pick));

    std::optional<FeedPlacement> placement;
    if (drags_feed_point(state) && pointer) {
        // Ctrl is passed to the feed-point placement, and a valid placement gets a preview.
        placement = place_dragged_feed_point(scene, state.camera, width, height, input.ctrl, pointer->x, pointer->y);
        if (placement) drawing.feed_point = feed_point_preview(*placement, input.decimal_separator, language);
    }
    std::optional<SnappedPoint> move;
    if (pointer) {
        // Shift suppresses snapping for the move preview and for any commit this frame.
        move = validate_handle_move(state, width, height, selected, scene, live.document(), input.shift, *pointer);
        if (move)
            drawing.interaction = interaction_preview(state, width, height, *move, scene, live.document(), selected,
                                                      input.decimal_separator, language);
    }

    if (input.drag_stopped && input.primary_released)
        outcome.then(end_drag(state, live, scene, input, placement, move, click_handled));
    if (input.primary_click && !click_handled)
        outcome.then(click_with_tool(state, live, move, selected, scene, language));

    // The measurement overlay stays until a new measurement replaces it.
    if (state.measurement)
        drawing.measurement =
            measurement_overlay(state.camera, width, height, *state.measurement, input.decimal_separator, language);
    // A failure here only loses the world axes; the rest of the frame is still drawn.
    if (auto axes = world_axes(state.camera, width, height))
        drawing.world_axes = *axes;
    else
        outcome.then(Outcome::error(text(TextId::WorldAxesUnavailable, language, {axes.error().detail})));
    frame.drawing = std::move(drawing);
    return frame;
}

}  // namespace orvex::app
