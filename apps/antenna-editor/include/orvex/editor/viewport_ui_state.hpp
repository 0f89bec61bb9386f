#pragma once

#include "orvex/app/snapped_point.hpp"
#include "orvex/app/viewport_camera.hpp"
#include "orvex/app/viewport_snapping.hpp"
#include "orvex/domain/object_id.hpp"

#include <cstdint>
#include <optional>

namespace orvex::editor {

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

// What the 3-D workspace remembers between frames; never stored on disk.
struct ViewportUiState {
    std::optional<app::Measurement> measurement;     // the last one; its window is open while set
    std::optional<app::SnappedPoint> pending_point;  // first point of Add Wire or Measure
    app::SnapSettings snap_settings;
    app::ViewportCamera camera;
    bool solver_view = false;                        // honoured in Engineer mode only
    std::optional<domain::ObjectId> hovered;
    bool exact_scene_visible = false;
    bool fit_requested = true;  // frame the whole scene in the next frame
    bool handle_drag_active = false;
    std::optional<domain::ObjectId> dragged_feed_point;
    ViewportInteraction interaction = ViewportInteraction::Select;
};

// Back to Select with no pending point and no drag.
inline void cancel_viewport_interaction(ViewportUiState& state) noexcept {
    state.interaction = ViewportInteraction::Select;
    state.pending_point.reset();
    state.handle_drag_active = false;
    state.dragged_feed_point.reset();
}

}  // namespace orvex::editor
