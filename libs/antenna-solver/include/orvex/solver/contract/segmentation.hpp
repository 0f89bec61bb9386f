#pragma once

#include "orvex/domain/document/document.hpp"
#include "orvex/domain/generation/generation.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/geometry.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/solver/contract/backend.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvex::solver {

// ---------------------------------------------------------------------------
// Segment planner: the generated wires of one document revision cut into
// segments for one frequency and one backend.
// ---------------------------------------------------------------------------

// The values the application plans every run with.
inline constexpr std::uint64_t APPLICATION_MAX_SEGMENTS = 100'000;
inline constexpr double APPLICATION_MIN_LENGTH_TO_RADIUS = 2.0;
inline constexpr std::uint32_t APPLICATION_POLICY_COUNT = 20;

class SegmentationPolicy {
public:
    [[nodiscard]] double frequency_hz() const noexcept { return frequency_hz_; }
    // The most segments of the whole plan.
    [[nodiscard]] std::uint64_t max_segments() const noexcept { return max_segments_; }
    // A wire whose shortest segment over its radius falls below this warns.
    [[nodiscard]] double min_length_to_radius() const noexcept { return min_length_to_radius_; }
    // Travels with the plan and the model; nothing computes with it.
    [[nodiscard]] std::uint32_t policy_count() const noexcept { return policy_count_; }

    friend bool operator==(const SegmentationPolicy&, const SegmentationPolicy&) = default;

private:
    SegmentationPolicy(double frequency_hz, std::uint64_t max_segments, double min_length_to_radius,
                       std::uint32_t policy_count)
        : frequency_hz_(frequency_hz),
          max_segments_(max_segments),
          min_length_to_radius_(min_length_to_radius),
          policy_count_(policy_count) {}

    double frequency_hz_;
    std::uint64_t max_segments_;
    double min_length_to_radius_;
    std::uint32_t policy_count_;

    friend Result<SegmentationPolicy> new_segmentation_policy(double, std::uint64_t, double, std::uint32_t);
};

// The frequency must be above 0 (NaN fails).
[[nodiscard]] Result<SegmentationPolicy> new_segmentation_policy(double frequency_hz, std::uint64_t max_segments,
                                                                 double min_length_to_radius,
                                                                 std::uint32_t policy_count);

// Normalized positions along a conductor, start < end.
struct ConductorRange {
    double start = 0.0;
    double end = 0.0;
    friend bool operator==(const ConductorRange&, const ConductorRange&) = default;
};

struct PlannedSegment {
    std::string label;                       // the wire's source label
    std::optional<std::uint32_t> start_node;  // generated node, on a wire's first segment only
    domain::Point3 start;
    std::optional<std::uint32_t> end_node;  // generated node, on a wire's last segment only
    domain::Point3 end;
    double length = 0.0;    // metres
    double diameter = 0.0;  // metres
    domain::ObjectId material_id;
    domain::ObjectId component_id;
    ConductorRange conductor_range;
    std::uint32_t ordinal = 0;  // place in the plan
    std::uint32_t wire_index = 0;
    friend bool operator==(const PlannedSegment&, const PlannedSegment&) = default;
};

inline constexpr std::string_view SHORT_SEGMENT_PROBLEM_PREFIX =
    "Planned segment is unusually short relative to conductor radius for ";
inline constexpr std::string_view SHORT_SEGMENT_CORRECTION =
    "Reduce the manual count or revise conductor diameter/geometry";

inline constexpr std::string_view NEIGHBOUR_RATIO_PROBLEM_PREFIX =
    "Neighbouring planned segments differ in length by more than a factor of 2 for ";
inline constexpr std::string_view NEIGHBOUR_RATIO_CORRECTION =
    "Use automatic segmentation or a manual count that keeps neighbouring segments alike";

enum class SegmentationWarningKind : std::uint8_t {
    ShortSegment,    // a segment short relative to the conductor radius
    NeighbourRatio,  // a segment much longer than its neighbour on one conductor
};

struct SegmentationWarning {
    std::string problem;  // a prefix above and the backend's display name
    std::string correction;
    domain::ObjectId component_id;
    double ratio = 0.0;  // shortest segment over the radius, or the longer neighbour over the shorter
    std::uint32_t wire_index = 0;
    SegmentationWarningKind kind = SegmentationWarningKind::ShortSegment;
    friend bool operator==(const SegmentationWarning&, const SegmentationWarning&) = default;
};

struct SegmentPlan {
    // The plan's segmentation metadata: these five are copied into the model.
    std::optional<double> shortest_segment;  // absent without segments
    std::optional<double> longest_segment;
    std::uint64_t wire_count = 0;
    std::uint64_t segment_count = 0;
    std::uint64_t segment_count_copy = 0;  // always equal to segment_count

    std::vector<PlannedSegment> segments;         // wire order, start to end; ordinal = place
    std::vector<SegmentationWarning> warnings;    // wire order
    std::uint64_t document_revision = 0;
    double frequency_hz = 0.0;
    SegmentationPolicy policy;
    friend bool operator==(const SegmentPlan&, const SegmentPlan&) = default;
};

// NEC-2 segments of the straight wire the engine's deck lays across the
// corner of a Feed or Load at a bend; the source or load sits on the middle
// one, among neighbours in line with it, as NEC-2's source model wants.
inline constexpr std::uint32_t BEND_PORT_SEGMENTS = 3;

// How many equal segments the source branch of a Gamma or Omega match (from
// the Driven centre across the gap to the rod start) gets: an odd count near
// spacing / segment_length, and at least three, so that the source sits on a
// segment touching neither junction.
[[nodiscard]] std::uint32_t source_branch_segment_count(double spacing, double segment_length);

// Pure: reads its inputs, changes nothing. Fails on the first problem and
// never returns part of a plan; short segments are warnings, not failures.
[[nodiscard]] Result<SegmentPlan> segment_document_geometry(const domain::AntennaDocument& document,
                                                            const domain::GeneratedGeometry& geometry,
                                                            const BackendIdentity& identity,
                                                            const BackendCapabilities& capabilities,
                                                            const SegmentationPolicy& policy);

}  // namespace orvex::solver
