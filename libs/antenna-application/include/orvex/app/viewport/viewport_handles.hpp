#pragma once

#include "orvex/app/project/snapped_point.hpp"
#include "orvex/app/shell/outcome.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/app/viewport/viewport_picking.hpp"
#include "orvex/app/viewport/viewport_scene.hpp"
#include "orvex/app/viewport/viewport_state.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <optional>
#include <span>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The grab, move and commit of a dragged handle of the 3-D workspace.
// Headless: the panel feeds in pointer positions in workspace pixels (origin
// at the workspace's top-left corner, y down).
// ---------------------------------------------------------------------------

// A Dipole handle grabs the pointer within this many pixels (inclusive).
inline constexpr double DIPOLE_HANDLE_REACH_PX = 10.0;
// Wire ends and the move anchor grab the pointer within this many pixels.
inline constexpr double HANDLE_REACH_PX = 8.0;

// The nearest Dipole handle within reach; the first of equally near handles
// wins.
[[nodiscard]] std::optional<DipoleHandle> dipole_handle_at(std::span<const ScreenHandle> handles, double x, double y);

// A screen position relative to the workspace's top-left corner; none when
// either component is not finite.
[[nodiscard]] std::optional<ScreenPoint> workspace_point(double x, double y, double origin_x, double origin_y);

// Which handle of the selected component a press at the pointer grabs: a
// Dipole handle already found there, else a wire end, else the move anchor.
[[nodiscard]] std::optional<ViewportHandle> classify_pick_handle(std::optional<DipoleHandle> dipole_handle,
                                                                 const std::optional<ScreenPoint>& move_anchor,
                                                                 std::span<const ProjectedLine> lines,
                                                                 const domain::ObjectId& selected, ScreenPoint pointer);

// Where the held handle, else the tool, would put its point for the pointer,
// snapped unless suppressed; none when no valid move exists (never a message).
[[nodiscard]] std::optional<SnappedPoint> validate_handle_move(const ViewportUiState& state, double width,
                                                               double height,
                                                               const std::optional<domain::ObjectId>& selected,
                                                               const ViewportScene& scene,
                                                               const domain::AntennaDocument& document,
                                                               bool snapping_suppressed, ScreenPoint pointer);

// Commits the held handle's edit as one undoable edit and says how it went;
// the tool returns to Select and a handle drag ends. A failure cancels the
// whole interaction (pending point and drag). With no handle held nothing
// happens and the outcome is empty.
[[nodiscard]] Outcome commit_handle_edit(ViewportUiState& state, domain::LiveDocument& live,
                                         const domain::ObjectId& selected, const ViewportScene& scene,
                                         const SnappedPoint& move, UiLanguage language);

}  // namespace orvex::app
