/*
 * Picks the point a viewport pointer should snap to, and measures between two points.
 * find_snap_target offers candidates in a fixed order: scene attachment endpoints, the origin, the
 * three axis feet, the nearest grid node and the ground-plane foot. Each offer goes through
 * accept_with_frame, which keeps a candidate only if it lies within a world tolerance of the raw
 * point and, once projected, within SNAP_SCREEN_TOLERANCE_PX of the pointer. The camera frame is
 * built lazily at the first projection and shared by all offers of one call. The candidates that
 * pass are ranked by snap_candidate_before, and the first one is the target.
 */
#include "orvex/app/viewport/viewport_snapping.hpp"

#include "orvex/app/text/number_text.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/app/viewport/viewport_camera.hpp"
#include "orvex/domain/values/total_order.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>

namespace orvex::app {
namespace {

using domain::DomainErrorCode;
using domain::Point3;
using domain::Result;
using domain::SemanticAttachment;
using domain::total_order_key;

// Rank of a snap kind for snap_candidate_before, where the lower rank wins. An attachment beats
// the origin, the origin beats any axis foot, then comes grid, then ground plane. The three axes
// share rank 2 and are told apart by distance. None, and any value outside the switch, ranks last
// at 5.
int snap_priority(SnapKind kind) noexcept {
    switch (kind) {
    case SnapKind::Attachment: return 0;
    case SnapKind::Origin: return 1;
    case SnapKind::XAxis:
    case SnapKind::YAxis:
    case SnapKind::ZAxis: return 2;
    case SnapKind::Grid: return 3;
    case SnapKind::GroundPlane: return 4;
    case SnapKind::None: break;
    }
    return 5;
}

// Renders a double with std::to_chars in its shortest round-trip form, so equal values give equal
// text; 32 chars hold any such rendering.
std::string shortest_text(double value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// "<identity>:<variant>(<fields>)"; empty without an attachment. It only
// decides between coinciding candidates, so any faithful rendering serves.
std::string attachment_key(const std::optional<SemanticAttachment>& attachment) {
    // An absent attachment gives the empty key, which sorts before any non-empty key.
    if (!attachment)
        return {};
    std::string key = attachment->component_id.to_string();
    key += ':';
    // The location is either an AttachmentName or a NormalizedConductorLocation; std::get in the
    // else branch throws std::bad_variant_access for any other alternative.
    if (const auto* name = std::get_if<domain::AttachmentName>(&attachment->location)) {
        key += "Named(" + attachment->component_id.to_string() + "," + name->text() + ")";
    } else {
        const auto& location = std::get<domain::NormalizedConductorLocation>(attachment->location);
        key += "NormalizedConductor(" + attachment->component_id.to_string() + "," + location.sub_element_id + "," +
               shortest_text(location.normalized_position) + ")";
    }
    return key;
}

Point3 point(double x, double y, double z) {
    return domain::new_point3(x, y, z).value();
}

// accept_snap_candidate with the camera's basis and eye worked out once, at
// the first projection, for all the candidates of one snap.
domain::Status accept_with_frame(std::vector<SnapCandidate>& candidates, SnapKind kind, const Point3& candidate,
                                 std::optional<SemanticAttachment> attachment, const Point3& raw, double x, double y,
                                 const ViewportCamera& camera, std::optional<detail::CameraFrame>& frame,
                                 double width, double height, double world_tolerance) {
    // The world distance is taken first, so a failing distance returns before any camera work is
    // done.
    const double world_distance = ORVEX_TRY(domain::distance_between_points(raw, candidate));
    // The frame is built for the first candidate that gets this far and is kept in the caller's
    // optional for later candidates; a failure to build it ends the call.
    if (!frame)
        frame = ORVEX_TRY(detail::camera_frame(camera));
    const auto projected = ORVEX_TRY(detail::project_with_frame(camera, *frame, candidate, width, height));
    // A candidate that project_with_frame gives no screen point for is dropped without an error.
    if (!projected)
        return {};
    // Pixel distance from the projected candidate to the pointer at (x, y); for example, projected
    // (103, 204) against pointer (100, 200) gives 5.
    const double screen_distance = std::hypot(projected->x - x, projected->y - y);
    // Both limits must hold. A point that is near in the world but far on screen is not a
    // candidate, and neither is a point that is near on screen but far in the world.
    if (world_distance <= world_tolerance && screen_distance <= SNAP_SCREEN_TOLERANCE_PX)
        candidates.push_back(SnapCandidate{std::move(attachment), candidate, screen_distance, world_distance, kind});
    return {};
}

}  // namespace

// Strict weak order for std::stable_sort. It compares kind priority, then screen distance, then
// world distance, each distance through total_order_key. Last comes the attachment key as a text
// tie-break, so coinciding candidates sort the same way whatever order they were offered in.
bool snap_candidate_before(const SnapCandidate& a, const SnapCandidate& b) {
    if (snap_priority(a.kind) != snap_priority(b.kind))
        return snap_priority(a.kind) < snap_priority(b.kind);
    if (total_order_key(a.screen_distance) != total_order_key(b.screen_distance))
        return total_order_key(a.screen_distance) < total_order_key(b.screen_distance);
    if (total_order_key(a.world_distance) != total_order_key(b.world_distance))
        return total_order_key(a.world_distance) < total_order_key(b.world_distance);
    return attachment_key(a.attachment) < attachment_key(b.attachment);
}

// Single-candidate form: its frame starts empty, so each call computes the camera frame afresh if
// the candidate gets as far as projection.
domain::Status accept_snap_candidate(std::vector<SnapCandidate>& candidates, SnapKind kind, const Point3& candidate,
                                     std::optional<SemanticAttachment> attachment, const Point3& raw, double x,
                                     double y, const ViewportCamera& camera, double width, double height,
                                     double world_tolerance) {
    std::optional<detail::CameraFrame> frame;
    return accept_with_frame(candidates, kind, candidate, std::move(attachment), raw, x, y, camera, frame, width,
                             height, world_tolerance);
}

// Foot of (x, y) on the z = 0 plane; both the grid and the ground-plane candidates lie there.
Point3 ground_point(double x, double y) {
    return point(x, y, 0.0);
}

Result<std::optional<SnapCandidate>> find_snap_target(const Point3& raw, double x, double y,
                                                      const ViewportCamera& camera, double width, double height,
                                                      const ViewportScene& scene, const SnapSettings& settings,
                                                      bool suppress, const std::optional<domain::ObjectId>& excluded) {
    // Suppression or disabled snapping gives no target rather than an error, and this happens
    // before the spacing is checked.
    if (suppress || !settings.snapping_enabled)
        return std::optional<SnapCandidate>{};
    const double s = settings.grid_spacing;
    // The negated comparison also rejects a NaN spacing.
    if (!std::isfinite(s) || !(s > 0.0))
        return domain::fail(DomainErrorCode::InvalidArgument, "Grid snap spacing must be positive and finite");
    // World height the view covers: the orthographic height as it is, or for perspective the
    // frustum height at camera.distance, which is 2 · distance · PERSPECTIVE_HALF_FOV_TAN.
    const double visible = camera.projection == CameraProjection::Orthographic
                               ? camera.orthographic_height
                               : (camera.distance * 2.0) * PERSPECTIVE_HALF_FOV_TAN;
    // World units per pixel; for example, an orthographic height of 10 over a 500-pixel viewport
    // gives 0.02.
    const double scale = visible / height;
    // A zero or negative viewport height, or a degenerate camera, makes scale NaN, infinite or
    // non-positive, and is refused here.
    if (!(scale > 0.0) || !std::isfinite(scale))
        return domain::fail(DomainErrorCode::InvalidArgument, "Camera scale is invalid");
    // The pixel allowance is scaled into world units, so the world tolerance grows as the view
    // zooms out.
    const double tolerance = scale * SNAP_WORLD_TOLERANCE_PX;

    std::vector<SnapCandidate> accepted;
    // Shared by every offer below, so the camera frame is computed at most once per call.
    std::optional<detail::CameraFrame> frame;
    const auto offer = [&](SnapKind kind, const Point3& candidate, std::optional<SemanticAttachment> attachment) {
        return accept_with_frame(accepted, kind, candidate, std::move(attachment), raw, x, y, camera, frame, width,
                                 height, tolerance);
    };
    if (settings.snap_to_attachments) {
        for (const EndpointAttachment& endpoint : scene.endpoints) {
            // Endpoints owned by the excluded object are skipped; with no excluded id, every
            // endpoint is offered.
            if (excluded && endpoint.owner == *excluded)
                continue;
            ORVEX_CHECK(offer(SnapKind::Attachment, endpoint.position, endpoint.attachment));
        }
    }
    if (settings.snap_to_origin)
        ORVEX_CHECK(offer(SnapKind::Origin, point(0.0, 0.0, 0.0), std::nullopt));
    if (settings.snap_to_axes) {
        // Each axis foot keeps one coordinate of the raw point and zeroes the other two; for
        // example, raw (2, 3, 1) offers (2,0,0), (0,3,0) and (0,0,1).
        ORVEX_CHECK(offer(SnapKind::XAxis, point(raw.x(), 0.0, 0.0), std::nullopt));
        ORVEX_CHECK(offer(SnapKind::YAxis, point(0.0, raw.y(), 0.0), std::nullopt));
        ORVEX_CHECK(offer(SnapKind::ZAxis, point(0.0, 0.0, raw.z()), std::nullopt));
    }
    if (settings.snap_to_grid) {
        // std::round takes halves away from zero.
        const double gx = std::round(raw.x() / s) * s;
        const double gy = std::round(raw.y() / s) * s;
        // Nearest grid node on z = 0. Spacing 0.5 with raw x 1.3 gives round(2.6)·0.5 = 1.5, and
        // raw x -0.25 gives round(-0.5)·0.5 = -0.5. A tiny spacing against a large coordinate can
        // make the quotient infinite, which is refused here.
        if (!std::isfinite(gx) || !std::isfinite(gy))
            return domain::fail(DomainErrorCode::InvalidArgument, "Grid snap coordinate overflowed");
        ORVEX_CHECK(offer(SnapKind::Grid, ground_point(gx, gy), std::nullopt));
    }
    if (settings.snap_to_ground_plane)
        ORVEX_CHECK(offer(SnapKind::GroundPlane, ground_point(raw.x(), raw.y()), std::nullopt));

    if (accepted.empty())
        return std::optional<SnapCandidate>{};
    // stable_sort keeps the offer order for candidates that are equal in every key; a single
    // survivor needs no sort.
    if (accepted.size() > 1)
        std::stable_sort(accepted.begin(), accepted.end(), snap_candidate_before);
    return std::optional<SnapCandidate>{std::move(accepted.front())};
}

Result<Measurement> measure_points(const Point3& start, const Point3& end) {
    const domain::Vector3 delta = ORVEX_TRY(domain::vector_between_points(start, end));
    // Nesting hypot avoids overflow in the squared sums; for example, delta (3, 4, 12) gives
    // hypot(5, 12) = 13.
    const double distance = std::hypot(std::hypot(delta.x(), delta.y()), delta.z());
    // Components that are each finite can still give a length beyond the double range; that case
    // is reported as NumericOverflow.
    if (!std::isfinite(distance))
        return domain::fail(DomainErrorCode::NumericOverflow, "Vector length overflowed");
    return Measurement{start, end, distance, delta};
}

// Returns the length formatted with the given decimal separator, or the unavailable text when
// format_length_for_locale gives nothing.
std::string length_label_or_unavailable(double value, char separator) {
    // The word has no Ukrainian form: every interface shows it in English.
    if (auto text = format_length_for_locale(value, separator)) return std::move(*text);
    return std::string(app::text(TextId::PropertyValueUnavailable, UiLanguage::English));
}

}  // namespace orvex::app
