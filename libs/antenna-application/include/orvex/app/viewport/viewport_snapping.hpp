#pragma once

#include "orvex/app/viewport/viewport_camera.hpp"
#include "orvex/app/viewport/viewport_scene.hpp"
#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/geometry.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// Snapping of dragged and placed points, and the Measure tool's record.
// ---------------------------------------------------------------------------

// A candidate counts within this many pixels of the pointer (inclusive).
inline constexpr double SNAP_SCREEN_TOLERANCE_PX = 12.0;
// ... and within this many pixels' worth of metres of the raw point.
inline constexpr double SNAP_WORLD_TOLERANCE_PX = 18.0;

struct SnapSettings {
    double grid_spacing = 1.0;  // metres
    bool snapping_enabled = true;
    bool snap_to_attachments = true;
    bool snap_to_origin = true;
    bool snap_to_axes = true;
    bool snap_to_grid = true;
    bool snap_to_ground_plane = true;
    friend bool operator==(const SnapSettings&, const SnapSettings&) = default;
};

// Stored as one byte; None (7) marks an unsnapped point and is never a candidate.
enum class SnapKind : std::uint8_t {
    Attachment = 0,
    Origin = 1,
    XAxis = 2,
    YAxis = 3,
    ZAxis = 4,
    Grid = 5,
    GroundPlane = 6,
    None = 7,
};

struct SnapCandidate {
    std::optional<domain::SemanticAttachment> attachment;  // kind Attachment only
    domain::Point3 point;
    double screen_distance = 0.0;  // pixels from the pointer
    double world_distance = 0.0;   // metres from the raw point
    SnapKind kind = SnapKind::None;
    friend bool operator==(const SnapCandidate&, const SnapCandidate&) = default;
};

struct Measurement {
    domain::Point3 start;
    domain::Point3 end;
    double distance = 0.0;  // metres
    domain::Vector3 delta;  // end - start
    friend bool operator==(const Measurement&, const Measurement&) = default;
};

// The best point of interest near a raw world point under the pointer, or
// nothing. A suppressed or disabled snap is nothing and never fails. The
// excluded component's own attachments are not offered.
[[nodiscard]] domain::Result<std::optional<SnapCandidate>> find_snap_target(
    const domain::Point3& raw, double x, double y, const ViewportCamera& camera, double width, double height,
    const ViewportScene& scene, const SnapSettings& settings, bool suppress,
    const std::optional<domain::ObjectId>& excluded);

// Appends the candidate with its two distances when it lies within the world
// tolerance (metres) of the raw point and within 12 pixels of the pointer;
// one behind the eye is dropped. Fails only on arithmetic or projection.
domain::Status accept_snap_candidate(std::vector<SnapCandidate>& candidates, SnapKind kind,
                                     const domain::Point3& point,
                                     std::optional<domain::SemanticAttachment> attachment, const domain::Point3& raw,
                                     double x, double y, const ViewportCamera& camera, double width, double height,
                                     double world_tolerance);

// (x, y, 0); callers pass finite coordinates.
[[nodiscard]] domain::Point3 ground_point(double x, double y);

// True when a goes before b: kind priority, screen distance, world distance,
// then the attachment's text.
[[nodiscard]] bool snap_candidate_before(const SnapCandidate& a, const SnapCandidate& b);

[[nodiscard]] domain::Result<Measurement> measure_points(const domain::Point3& start, const domain::Point3& end);

// Two decimals in the interface's separator, or "Unavailable".
[[nodiscard]] std::string length_label_or_unavailable(double value, char separator);

}  // namespace orvex::app
