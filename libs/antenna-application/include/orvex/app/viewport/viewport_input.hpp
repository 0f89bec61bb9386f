#pragma once

#include "orvex/app/project/snapped_point.hpp"
#include "orvex/app/shell/outcome.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/app/viewport/feed_placement.hpp"
#include "orvex/app/viewport/orientation_cube.hpp"
#include "orvex/app/viewport/orientation_cube_model.hpp"
#include "orvex/app/viewport/viewport_picking.hpp"
#include "orvex/app/viewport/viewport_preview.hpp"
#include "orvex/app/viewport/viewport_scene.hpp"
#include "orvex/app/viewport/viewport_state.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <optional>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The 3-D workspace's answer to one frame of pointer and keyboard input: the
// camera gestures, the orientation cube, selection by click, the tools' clicks,
// handle and Feed Point drags. The window reads its toolkit's input into a
// ViewportInput, shows the outcome and paints the ViewportDrawing.
// ---------------------------------------------------------------------------

// A wheel notch zooms as far as this many points of scrolling.
inline constexpr double WHEEL_POINTS_PER_NOTCH = 50.0;

// One frame's input over the workspace's drawing rectangle. Positions are
// screen pixels; the workspace's own pixels start at the rectangle's corner.
struct ViewportInput {
    // The rectangle, and its size as the window measured it.
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
    double width = 0.0;
    double height = 0.0;

    bool hovered = false;  // the pointer is over the rectangle
    double pointer_x = 0.0;
    double pointer_y = 0.0;
    double press_x = 0.0;  // where the newest press of any button began
    double press_y = 0.0;
    double move_x = 0.0;  // how far the pointer moved this frame
    double move_y = 0.0;
    double wheel = 0.0;  // vertical wheel notches this frame

    bool primary_held = false;
    bool secondary_held = false;
    bool middle_held = false;
    // The rectangle's drag with any button: under way, begun or ended this frame.
    bool dragged = false;
    bool drag_started = false;
    bool drag_stopped = false;
    // A button released over the rectangle, where it was pressed, without dragging.
    bool primary_click = false;
    bool secondary_click = false;
    bool primary_released = false;  // anywhere, this frame
    bool ctrl = false;
    bool shift = false;

    ViewportView view = ViewportView::Design;
    std::optional<domain::ObjectId> selected;
    char decimal_separator = '.';
    UiLanguage language = UiLanguage::English;
};

// What the workspace paints after the input, in painting order, in workspace
// pixels.
struct ViewportDrawing {
    ProjectedScene projected;
    std::optional<domain::ObjectId> hovered;  // as the previous frame left it
    std::optional<ScreenPoint> move_anchor;
    std::vector<ScreenHandle> dipole_handles;
    std::optional<FeedPointPreview> feed_point;
    std::optional<InteractionPreview> interaction;
    std::optional<MeasurementOverlay> measurement;
    std::optional<WorldAxes> world_axes;
};

struct ViewportFrame {
    Outcome outcome;
    bool pointing_hand = false;  // the cursor over a cube face or tab, or a Feed Point
    // The orientation cube as it is to be painted; none when it has no layout.
    std::optional<CubeLayout> cube;
    CubeHit cube_hit;
    bool cube_tabs_active = false;
    // None when the frame ended before the scene could be drawn.
    std::optional<ViewportDrawing> drawing;
};

// Frames the whole scene of the view when asked to, in the panel's available
// size (each side at least one pixel); a failed fit is dropped silently.
// The request is consumed either way.
void apply_fit_request(ViewportUiState& state, const ViewportScene& scene, ViewportView view,
                       double available_width, double available_height);

// The frame's decisions, in order: the cube, the hover, the camera gestures,
// the secondary click's cancel, a drag's start, its end and the primary
// click. Edits go to the live document; the state is left as the next frame
// finds it.
[[nodiscard]] ViewportFrame respond_to_viewport_input(ViewportUiState& state, domain::LiveDocument& live,
                                                      const ViewportScene& scene, const ViewportInput& input);

// A primary click on the workspace, by the held handle or the tool: commit
// the handle, select what is hovered, or place an Add Wire or Measure point.
// `move` is where the pointer puts the point; a tool does nothing without it.
[[nodiscard]] Outcome click_with_tool(ViewportUiState& state, domain::LiveDocument& live,
                                      const std::optional<SnappedPoint>& move,
                                      const std::optional<domain::ObjectId>& selected, const ViewportScene& scene,
                                      UiLanguage language);

// The dragged Feed Point released at `placement` (none: off every conductor).
[[nodiscard]] Outcome finish_feed_point_drag(domain::LiveDocument& live, const domain::ObjectId& feed_point,
                                             const std::optional<FeedPlacement>& placement, UiLanguage language);

}  // namespace orvex::app
