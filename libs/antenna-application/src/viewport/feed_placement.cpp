#include "orvex/app/viewport/feed_placement.hpp"

#include "orvex/app/viewport/viewport_camera.hpp"
#include "orvex/domain/values/total_order.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>

namespace orvex::app {
namespace {

using domain::DomainErrorCode;
using domain::total_order_key;

// Below this squared screen length a line is a dot: every pointer meets its start.
constexpr double DEGENERATE_SCREEN_LENGTH_SQUARED = 2.220446049250313e-16;
constexpr double MIN_PERSPECTIVE_WEIGHT = 1e-12;
constexpr double RANGE_SLACK = 1e-12;

struct FeedCandidate {
    domain::SemanticAttachment attachment;
    domain::Point3 point;
    ScreenPoint screen_point;
    double screen_distance = 0.0;
    double depth = 0.0;
};

const domain::NormalizedConductorLocation& location_of(const domain::SemanticAttachment& attachment) {
    return std::get<domain::NormalizedConductorLocation>(attachment.location);
}

// Nearest on screen, then nearest to the eye, then identity and label bytes,
// so that coinciding conductors always give the same landing point.
bool candidate_before(const FeedCandidate& a, const FeedCandidate& b) {
    const auto key = [](const FeedCandidate& c) {
        return std::make_tuple(total_order_key(c.screen_distance), total_order_key(c.depth));
    };
    if (key(a) != key(b))
        return key(a) < key(b);
    const std::string a_id = a.attachment.component_id.to_string();
    const std::string b_id = b.attachment.component_id.to_string();
    if (a_id != b_id)
        return a_id < b_id;
    return location_of(a.attachment).sub_element_id < location_of(b.attachment).sub_element_id;
}

double clamp_unit(double value) {
    const double clamped = std::clamp(value, 0.0, 1.0);
    return clamped == 0.0 ? 0.0 : clamped;
}

// The closest point of one line under the pointer, or nothing when the line
// is behind the eye, degenerate in perspective or out of reach.
domain::Result<std::optional<FeedCandidate>> line_candidate(const ViewportLine& line, const ViewportCamera& camera,
                                                            const detail::CameraFrame& frame, double width,
                                                            double height, double x, double y, double tolerance) {
    const auto a = ORVEX_TRY(detail::project_with_frame(camera, frame, line.start, width, height));
    const auto b = ORVEX_TRY(detail::project_with_frame(camera, frame, line.end, width, height));
    if (!a || !b)
        return std::optional<FeedCandidate>{};
    const double wx = b->x - a->x;
    const double wy = b->y - a->y;
    const double q = wx * wx + wy * wy;
    double s = 0.0;
    if (!(q <= DEGENERATE_SCREEN_LENGTH_SQUARED))
        s = std::clamp(((x - a->x) * wx + (y - a->y) * wy) / q, 0.0, 1.0);
    const ScreenPoint closest{a->x + s * wx, a->y + s * wy};
    const double d = std::hypot(x - closest.x, y - closest.y);
    if (d > tolerance)
        return std::optional<FeedCandidate>{};

    double t = s;
    if (camera.projection == CameraProjection::Perspective) {
        // Equal screen steps are not equal steps along a receding line.
        const double g = (1.0 - s) * b->depth + s * a->depth;
        if (!std::isfinite(g) || g <= MIN_PERSPECTIVE_WEIGHT)
            return std::optional<FeedCandidate>{};
        t = s * a->depth / g;
    }
    const double position = clamp_unit(line.start_position + (line.end_position - line.start_position) * t);
    auto attachment = ORVEX_TRY(domain::new_normalized_conductor_location(line.owner, line.source_label, position));
    if (!std::isfinite(closest.x) || !std::isfinite(closest.y))
        return domain::fail(DomainErrorCode::InvalidArgument, "Screen coordinates must be finite");
    const auto point = ORVEX_TRY(domain::interpolate_between_points(line.start, line.end, t));
    return std::optional<FeedCandidate>{
        FeedCandidate{std::move(attachment), point, closest, d, a->depth + (b->depth - a->depth) * t}};
}

// The best candidate moved to the nearest step on its conductor, which may
// lie on another line of the same conductor.
domain::Result<FeedPlacement> snap_to_step(const FeedCandidate& best, const std::vector<ViewportLine>& lines,
                                           const ViewportCamera& camera, const detail::CameraFrame& frame,
                                           double width, double height, double x, double y, double step) {
    const auto& location = location_of(best.attachment);
    const double k = std::round(location.normalized_position / step);
    const double r = clamp_unit(step * k);
    const auto line = std::ranges::find_if(lines, [&](const ViewportLine& l) {
        return l.owner == best.attachment.component_id && l.source_label == location.sub_element_id &&
               l.start_position - RANGE_SLACK <= r && r <= l.end_position + RANGE_SLACK;
    });
    if (line == lines.end())
        return domain::fail(DomainErrorCode::InvalidArgument,
                            "Snapped Feed Point position is unavailable on the selected conductor");
    double f = (r - line->start_position) / (line->end_position - line->start_position);
    // A line without extent along its conductor holds the position everywhere.
    f = std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 0.0;
    const auto point = ORVEX_TRY(domain::interpolate_between_points(line->start, line->end, f));
    const auto projected = ORVEX_TRY(detail::project_with_frame(camera, frame, point, width, height));
    if (!projected)
        return domain::fail(DomainErrorCode::InvalidArgument, "Snapped Feed Point position is outside the viewport");
    auto attachment = ORVEX_TRY(domain::new_normalized_conductor_location(line->owner, line->source_label, r));
    return FeedPlacement{std::move(attachment), point, ScreenPoint{projected->x, projected->y},
                         std::hypot(projected->x - x, projected->y - y)};
}

}  // namespace

domain::Result<std::optional<FeedPlacement>> snap_feed_point_placement(const std::vector<ViewportLine>& lines,
                                                                       const ViewportCamera& camera, double width,
                                                                       double height, double x, double y,
                                                                       double tolerance, bool snap, double step) {
    if (!std::isfinite(tolerance) || tolerance < 0.0)
        return domain::fail(DomainErrorCode::InvalidArgument,
                            "Feed Point placement tolerance must be finite and non-negative");
    if (snap && (!std::isfinite(step) || !(step > 0.0) || step > 1.0))
        return domain::fail(DomainErrorCode::InvalidArgument, "Feed Point placement step must be finite and in 0..=1");
    if (lines.empty())
        return std::optional<FeedPlacement>{};

    const auto frame = ORVEX_TRY(detail::camera_frame(camera));
    std::optional<FeedCandidate> best;
    for (const ViewportLine& line : lines) {
        auto candidate = ORVEX_TRY(line_candidate(line, camera, frame, width, height, x, y, tolerance));
        if (candidate && (!best || candidate_before(*candidate, *best)))
            best = std::move(candidate);
    }
    if (!best)
        return std::optional<FeedPlacement>{};
    if (!snap)
        return std::optional<FeedPlacement>{
            FeedPlacement{std::move(best->attachment), best->point, best->screen_point, best->screen_distance}};
    return std::optional<FeedPlacement>{
        ORVEX_TRY(snap_to_step(*best, lines, camera, frame, width, height, x, y, step))};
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
