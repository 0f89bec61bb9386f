/*
 * Turns a drag position in the viewport into a feed placement. It passes the scene's design lines,
 * camera, viewport size and pointer, the pixel tolerance, the Ctrl state and the snap step to
 * snap_feed_point_placement. A failed snap collapses to no placement, so callers see only an
 * optional.
 */
#include "orvex/app/feed_placement.hpp"

#include <utility>

namespace orvex::app {

domain::Result<std::optional<FeedPlacement>> snap_feed_point_placement(const std::vector<ViewportLine>&,
                                                                       const ViewportCamera&, double, double, double,
                                                                       double, double, bool, double) {
    return std::optional<FeedPlacement>{};
}

std::optional<FeedPlacement> place_dragged_feed_point(const ViewportScene& scene, const ViewportCamera& camera,
                                                      double width, double height, bool ctrl_held, double x,
                                                      double y) {
    auto placement = snap_feed_point_placement(scene.design_lines, camera, width, height, x, y,
                                               FEED_PLACEMENT_TOLERANCE_PX, ctrl_held, FEED_PLACEMENT_SNAP_STEP);
    if (!placement)
        return std::nullopt;
    return std::move(*placement);
}

}  // namespace orvex::app
