#pragma once

#include "orvex/app/project/snapped_point.hpp"
#include "orvex/app/viewport/viewport_camera.hpp"
#include "orvex/app/viewport/viewport_picking.hpp"
#include "orvex/app/viewport/viewport_scene.hpp"
#include "orvex/app/viewport/viewport_snapping.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The 3-D workspace's tool and handle state, and the grab, move and commit of
// a dragged handle. Headless: the panel feeds in pointer positions in
// workspace pixels (origin at the workspace's top-left corner, y down).
// ---------------------------------------------------------------------------

// The tool in use or the handle being dragged; one byte, never reorder.
enum class ViewportInteraction : std::uint8_t {
    Select = 0,
    AddWire = 1,
    Measure = 2,
    MoveComponent = 3,
    WireStart = 4,
    WireEnd = 5,
    DipoleLeftEnd = 6,
    DipoleRightEnd = 7,
    DipoleIncludedAngle = 8,
};

// The Dipole handle of a Dipole interaction, else none.
[[nodiscard]] std::optional<DipoleHandle> dipole_handle_of(ViewportInteraction interaction) noexcept;

// What the 3-D workspace remembers between frames; never stored on disk.
struct ViewportUiState {
    std::optional<Measurement> measurement;     // the last one; its window is open while set
    std::optional<SnappedPoint> pending_point;  // first point of Add Wire or Measure
    SnapSettings snap_settings;
    ViewportCamera camera;
    bool solver_view = false;  // honoured in Engineer mode only
    std::optional<domain::ObjectId> hovered;
    bool exact_scene_visible = false;
    bool fit_requested = true;  // frame the whole scene in the next frame
    bool handle_drag_active = false;
    std::optional<domain::ObjectId> dragged_feed_point;
    ViewportInteraction interaction = ViewportInteraction::Select;
};

// Back to Select with no pending point and no drag.
void cancel_viewport_interaction(ViewportUiState& state) noexcept;

// A Dipole handle grabs the pointer within this many pixels (inclusive).
inline constexpr double DIPOLE_HANDLE_REACH_PX = 10.0;
// Wire ends and the move anchor grab the pointer within this many pixels.
inline constexpr double HANDLE_REACH_PX = 8.0;

// The interaction of the nearest Dipole handle within reach; the first of
// equally near handles wins.
[[nodiscard]] std::optional<ViewportInteraction> dipole_handle_at(std::span<const ScreenHandle> handles, double x,
                                                                  double y);

// A screen position relative to the workspace's top-left corner; none when
// either component is not finite.
[[nodiscard]] std::optional<ScreenPoint> workspace_point(double x, double y, double origin_x, double origin_y);

// Which handle of the selected component a press at the pointer grabs: a
// Dipole handle already found there, else a wire end, else the move anchor.
[[nodiscard]] std::optional<ViewportInteraction> classify_pick_handle(
    std::optional<ViewportInteraction> dipole_handle, const std::optional<ScreenPoint>& move_anchor,
    std::span<const ProjectedLine> lines, const domain::ObjectId& selected, ScreenPoint pointer);

// Where the current interaction would put its point for the pointer, snapped
// unless suppressed; none when no valid move exists (never a message).
[[nodiscard]] std::optional<SnappedPoint> validate_handle_move(const ViewportUiState& state, double width,
                                                               double height,
                                                               const std::optional<domain::ObjectId>& selected,
                                                               const ViewportScene& scene,
                                                               const domain::AntennaDocument& document,
                                                               bool snapping_suppressed, ScreenPoint pointer);

// Commits the dragged handle's edit as one undoable edit and writes its
// outcome into the status line; the interaction returns to Select. A failure
// also drops the pending point and both drag flags.
void commit_handle_edit(ViewportUiState& state, domain::LiveDocument& live, const domain::ObjectId& selected,
                        const ViewportScene& scene, const SnappedPoint& move, std::string& status);

}  // namespace orvex::app
