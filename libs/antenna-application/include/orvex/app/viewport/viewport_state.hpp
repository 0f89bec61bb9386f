#pragma once

#include "orvex/app/project/dipole_handles.hpp"
#include "orvex/app/project/snapped_point.hpp"
#include "orvex/app/viewport/viewport_camera.hpp"
#include "orvex/app/viewport/viewport_snapping.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstdint>
#include <optional>
#include <variant>

namespace orvex::app {

// ---------------------------------------------------------------------------
// What the 3-D workspace remembers between frames: the camera, the chosen tool
// and the drag in progress. The tool and the drag are kept apart: a drag
// starts only under the Select tool and never changes which tool is chosen.
// ---------------------------------------------------------------------------

// The tool chosen in the tool strip, a menu or by a shortcut.
enum class ViewportTool : std::uint8_t {
    Select = 0,
    AddWire = 1,
    Measure = 2,
    MoveComponent = 3,  // the selected component's centre follows the next click
};

// A handle of the selected component that a primary drag can hold.
enum class ViewportHandle : std::uint8_t {
    MoveAnchor = 0,  // the centre: the whole component moves
    WireStart = 1,
    WireEnd = 2,
    DipoleLeftEnd = 3,
    DipoleRightEnd = 4,
    DipoleIncludedAngle = 5,
};

// A handle of the selection held by the primary button.
struct HandleDrag {
    ViewportHandle handle = ViewportHandle::MoveAnchor;
    friend bool operator==(const HandleDrag&, const HandleDrag&) = default;
};

// A Feed Point marker held by the primary button.
struct FeedPointDrag {
    domain::ObjectId feed_point;
    friend bool operator==(const FeedPointDrag&, const FeedPointDrag&) = default;
};

using ViewportDrag = std::variant<HandleDrag, FeedPointDrag>;

// The viewport part of the application object; never stored on disk.
struct ViewportUiState {
    std::optional<Measurement> measurement;     // the last one; its window is open while set
    std::optional<SnappedPoint> pending_point;  // first point of Add Wire or Measure
    SnapSettings snap_settings;
    ViewportCamera camera;
    bool solver_view = false;  // honoured in Engineer mode only
    std::optional<domain::ObjectId> hovered;
    bool exact_scene_visible = false;
    bool fit_requested = true;  // frame the whole scene in the next frame
    ViewportTool tool = ViewportTool::Select;
    std::optional<ViewportDrag> drag;  // the primary drag in progress
};

// Back to Select with no pending point and no drag.
void cancel_viewport_interaction(ViewportUiState& state) noexcept;

// The handle a pointer move positions: the dragged one, or the move anchor
// that the Move tool holds without a drag; none for the other tools.
[[nodiscard]] std::optional<ViewportHandle> held_handle(const ViewportUiState& state) noexcept;

// The Dipole handle a viewport handle stands for, if any, and back.
[[nodiscard]] std::optional<DipoleHandle> dipole_handle_of(ViewportHandle handle) noexcept;
[[nodiscard]] ViewportHandle viewport_handle_of(DipoleHandle handle) noexcept;

}  // namespace orvex::app
