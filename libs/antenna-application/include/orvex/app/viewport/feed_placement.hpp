#pragma once

#include "orvex/app/viewport/viewport_camera.hpp"
#include "orvex/app/viewport/viewport_picking.hpp"
#include "orvex/app/viewport/viewport_scene.hpp"
#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/geometry.hpp"

#include <optional>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// Where a dragged Feed Point lands on the conductors under the pointer.
// ---------------------------------------------------------------------------

// The pointer's reach onto a conductor while dragging a Feed Point (inclusive).
inline constexpr double FEED_PLACEMENT_TOLERANCE_PX = 14.0;
// Ctrl snaps the landing point to this fraction of the conductor.
inline constexpr double FEED_PLACEMENT_SNAP_STEP = 0.05;

struct FeedPlacement {
    domain::SemanticAttachment attachment;  // always a normalized conductor location
    domain::Point3 point;
    ScreenPoint screen_point;
    double screen_distance = 0.0;  // pixels from the pointer
    friend bool operator==(const FeedPlacement&, const FeedPlacement&) = default;
};

// The closest point under the pointer on one of the lines, as a position along
// its conductor, optionally snapped to multiples of `step`. Nothing when no
// line lies within the tolerance.
[[nodiscard]] domain::Result<std::optional<FeedPlacement>> snap_feed_point_placement(
    const std::vector<ViewportLine>& lines, const ViewportCamera& camera, double width, double height, double x,
    double y, double tolerance, bool snap, double step);

// The workspace's landing point of a Feed Point drag on the design lines;
// every failure is no landing point.
[[nodiscard]] std::optional<FeedPlacement> place_dragged_feed_point(const ViewportScene& scene,
                                                                    const ViewportCamera& camera, double width,
                                                                    double height, bool ctrl_held, double x,
                                                                    double y);

}  // namespace orvex::app
