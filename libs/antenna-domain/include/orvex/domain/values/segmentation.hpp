#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "orvex/domain/values/error.hpp"

namespace orvex::domain {

// The numeric values are stored in project files; never reorder.
enum class SegmentationMode : std::uint8_t {
    Automatic = 0,
    Manual = 1,
};

enum class SegmentDistribution : std::uint8_t {
    Uniform = 0,
    TaperBothEnds = 1,
    TaperAtStart = 2,
    TaperAtEnd = 3,
};

struct AutomaticSegmentationControls {
    std::uint32_t fine_denominator{};    // segments per wavelength at a fine end
    std::uint32_t coarse_denominator{};  // segments per wavelength in the coarse middle
    double growth_multiplier{};          // growth of consecutive intervals, fine to coarse
    std::uint32_t fine_end_count{};      // fine intervals at each tapered end

    // growth_multiplier compares as a float (so NaN never equals itself).
    friend bool operator==(const AutomaticSegmentationControls&,
                           const AutomaticSegmentationControls&) = default;
};

// Manual: segment_count only. Automatic: distribution and controls only.
// A default-constructed preference is neither, so it never validates.
struct SegmentationPreference {
    SegmentationMode mode{};
    std::optional<std::uint32_t> segment_count;
    std::optional<SegmentDistribution> distribution;
    std::optional<AutomaticSegmentationControls> controls;

    friend bool operator==(const SegmentationPreference&, const SegmentationPreference&) = default;
};

// Normalized boundaries along one conductor: n + 1 values for n segments,
// non-decreasing, first exactly 0, last exactly 1.
struct SegmentationPlan {
    std::vector<double> boundaries;

    friend bool operator==(const SegmentationPlan&, const SegmentationPlan&) = default;
};

[[nodiscard]] Result<AutomaticSegmentationControls> new_automatic_segmentation_controls(
    std::uint32_t fine_denominator, std::uint32_t coarse_denominator, double growth_multiplier,
    std::uint32_t fine_end_count);

[[nodiscard]] Result<SegmentationPreference> new_automatic_segmentation(
    SegmentDistribution distribution, const AutomaticSegmentationControls& controls);

[[nodiscard]] Result<SegmentationPreference> new_manual_segmentation(std::uint32_t segment_count);

[[nodiscard]] Status validate_segmentation_preference(const SegmentationPreference& preference);

// Pure; the plan depends only on the conductor's length, not on where it lies.
// safety_maximum is the most segments the caller accepts for this conductor.
[[nodiscard]] Result<SegmentationPlan> plan_segmentation(double length_m, double frequency_hz,
                                                         const SegmentationPreference& preference,
                                                         std::uint64_t safety_maximum);

// count equal segments: boundaries i / count, then exactly 1.
[[nodiscard]] Result<SegmentationPlan> plan_uniform_boundaries(std::uint64_t count,
                                                               std::uint64_t safety_maximum);

// Interval lengths in metres (not boundaries) covering span_m: fine_end_count
// fine intervals, geometric growth up to the coarse interval, then an even fill.
[[nodiscard]] Result<std::vector<double>> plan_tapered_boundaries(
    double span_m, double fine_interval_m, double coarse_interval_m, double growth_multiplier,
    std::uint32_t fine_end_count, std::uint64_t capacity);

}  // namespace orvex::domain
