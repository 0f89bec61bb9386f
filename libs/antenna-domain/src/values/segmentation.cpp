/*
 * Turns a segmentation preference into a plan of boundaries given as fractions of a length,
 * running from 0 to exactly 1. A preference is either a manual segment count or an automatic
 * distribution with controls, and validation admits only these two shapes. plan_segmentation
 * spaces a manual count evenly. Otherwise it derives coarse and fine interval sizes from the
 * wavelength at the given frequency. Uniform plans use the coarse size alone, while tapered plans
 * build metre intervals with plan_tapered_boundaries and convert them to fractions. Every path
 * caps the segment count at safety_maximum.
 */
#include "orvex/domain/values/segmentation.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <ranges>
#include <utility>

namespace orvex::domain {

namespace {

constexpr double SPEED_OF_LIGHT_M_PER_S = 299'792'458.0;
constexpr std::uint32_t MAX_DENOMINATOR = 1'000'000;
constexpr std::uint32_t MAX_FINE_END_COUNT = 1024;
constexpr std::uint32_t MAX_MANUAL_SEGMENT_COUNT = 100'000;
constexpr std::size_t INITIAL_INTERVAL_ROOM = 64;

constexpr const char* CONTROLS_INVALID =
    "Automatic segmentation requires valid denominators, 1 < growth < 3, and 1..1024 fine-end "
    "intervals";
constexpr const char* MANUAL_COUNT_INVALID =
    "Manual segmentation count must be between 1 and 100000 inclusive";
constexpr const char* INCONSISTENT_FIELDS =
    "Segmentation mode contains an inconsistent field combination";
constexpr const char* NON_POSITIVE_INPUT =
    "Segmentation requires positive length, frequency and capacity";
constexpr const char* INTERVALS_NOT_FINITE =
    "Automatic segment intervals are not finite and positive";
constexpr const char* COUNT_EXCEEDS_MAXIMUM = "Segmentation count exceeds the safety maximum";
constexpr const char* NON_POSITIVE_INTERVAL =
    "Automatic segmentation produced a non-positive interval";

std::unexpected<DomainError> segmentation_error(const char* detail) {
    return fail(DomainErrorCode::InvalidSegmentationSettings, detail);
}

bool controls_are_valid(const AutomaticSegmentationControls& c) {
    if (c.fine_denominator < 1 || c.fine_denominator > MAX_DENOMINATOR) return false;
    if (c.coarse_denominator < 1 || c.coarse_denominator > MAX_DENOMINATOR) return false;
    // Requiring fine_denominator to be at least coarse_denominator keeps the fine interval no
    // longer than the coarse one.
    if (c.fine_denominator < c.coarse_denominator) return false;
    if (c.fine_end_count < 1 || c.fine_end_count > MAX_FINE_END_COUNT) return false;
    // Written so that NaN fails; infinity fails the upper bound.
    if (!(c.growth_multiplier > 1.0 && c.growth_multiplier < 3.0)) return false;
    return true;
}

bool manual_count_is_valid(std::uint32_t count) {
    return count >= 1 && count <= MAX_MANUAL_SEGMENT_COUNT;
}

// A value cast from outside the enumerators must not slip through as a plan.
bool is_known_distribution(SegmentDistribution d) {
    switch (d) {
        case SegmentDistribution::Uniform:
        case SegmentDistribution::TaperBothEnds:
        case SegmentDistribution::TaperAtStart:
        case SegmentDistribution::TaperAtEnd:
            return true;
    }
    return false;
}

// True when the integral count `n` (a ceil result) is above `limit`, decided
// exactly: converting the limit to f64 instead could round it up.
bool count_exceeds(double n, std::uint64_t limit) {
    // Rejects NaN and negative counts.
    if (!(n >= 0.0)) return true;
    // At 2^64 and above the cast to uint64 would be out of range, so such a count is declared too
    // large.
    if (n >= 0x1p64) return true;
    return static_cast<std::uint64_t>(n) > limit;
}

Result<SegmentationPlan> boundaries_from_intervals(const std::vector<double>& intervals,
                                                   double length_m) {
    // Only a span too short to halve gets here empty; a plan needs one segment.
    if (intervals.empty()) return segmentation_error(NON_POSITIVE_INTERVAL);

    SegmentationPlan plan;
    plan.boundaries.reserve(intervals.size() + 1);
    plan.boundaries.push_back(0.0);
    double covered = 0.0;
    for (const double interval : intervals) {
        covered += interval;
        // Cumulative length as a fraction of the span, clamped so boundaries never decrease or
        // pass 1 despite rounding.
        double boundary = covered / length_m;
        boundary = std::max(boundary, plan.boundaries.back());
        boundary = std::min(boundary, 1.0);
        plan.boundaries.push_back(boundary);
    }
    // Forces an exact end even if the summed intervals fall short by rounding; intervals 0.25,
    // 0.25 and 0.5 on a 1 m span give 0, 0.25, 0.5, 1.
    plan.boundaries.back() = 1.0;
    return plan;
}

}  // namespace

Result<AutomaticSegmentationControls> new_automatic_segmentation_controls(
    std::uint32_t fine_denominator, std::uint32_t coarse_denominator, double growth_multiplier,
    std::uint32_t fine_end_count) {
    const AutomaticSegmentationControls controls{
        .fine_denominator = fine_denominator,
        .coarse_denominator = coarse_denominator,
        .growth_multiplier = growth_multiplier,
        .fine_end_count = fine_end_count,
    };
    if (!controls_are_valid(controls)) return segmentation_error(CONTROLS_INVALID);
    return controls;
}

Result<SegmentationPreference> new_automatic_segmentation(
    SegmentDistribution distribution, const AutomaticSegmentationControls& controls) {
    // Controls are rechecked because a caller can build the struct directly, bypassing
    // new_automatic_segmentation_controls.
    if (!controls_are_valid(controls)) return segmentation_error(CONTROLS_INVALID);
    if (!is_known_distribution(distribution)) return segmentation_error(INCONSISTENT_FIELDS);
    return SegmentationPreference{
        .mode = SegmentationMode::Automatic,
        .segment_count = std::nullopt,
        .distribution = distribution,
        .controls = controls,
    };
}

Result<SegmentationPreference> new_manual_segmentation(std::uint32_t segment_count) {
    if (!manual_count_is_valid(segment_count)) return segmentation_error(MANUAL_COUNT_INVALID);
    return SegmentationPreference{
        .mode = SegmentationMode::Manual,
        .segment_count = segment_count,
        .distribution = std::nullopt,
        .controls = std::nullopt,
    };
}

Status validate_segmentation_preference(const SegmentationPreference& preference) {
    // Accepts Manual with only a count, or Automatic with a known distribution and controls but no
    // count; any other mix is inconsistent.
    const bool manual_form = preference.mode == SegmentationMode::Manual &&
                             !preference.distribution && !preference.controls &&
                             preference.segment_count;
    if (manual_form) {
        if (!manual_count_is_valid(*preference.segment_count))
            return segmentation_error(MANUAL_COUNT_INVALID);
        return {};
    }
    const bool automatic_form = preference.mode == SegmentationMode::Automatic &&
                                !preference.segment_count && preference.distribution &&
                                is_known_distribution(*preference.distribution) &&
                                preference.controls;
    if (automatic_form) {
        if (!controls_are_valid(*preference.controls)) return segmentation_error(CONTROLS_INVALID);
        return {};
    }
    return segmentation_error(INCONSISTENT_FIELDS);
}

Result<SegmentationPlan> plan_segmentation(double length_m, double frequency_hz,
                                           const SegmentationPreference& preference,
                                           std::uint64_t safety_maximum) {
    // Passing validation also guarantees that the optional fields dereferenced below are present.
    ORVEX_CHECK(validate_segmentation_preference(preference));
    // Negated comparisons so that NaN is rejected too.
    if (!(length_m > 0.0) || !(frequency_hz > 0.0) || safety_maximum == 0)
        return segmentation_error(NON_POSITIVE_INPUT);

    if (preference.mode == SegmentationMode::Manual)
        return plan_uniform_boundaries(*preference.segment_count, safety_maximum);

    const AutomaticSegmentationControls& controls = *preference.controls;
    // At 299,792,458 Hz the wavelength is 1 m, so denominators of 10 and 40 give a 0.1 m coarse
    // and a 0.025 m fine interval.
    const double wavelength = SPEED_OF_LIGHT_M_PER_S / frequency_hz;
    const double coarse = wavelength / static_cast<double>(controls.coarse_denominator);
    const double fine = wavelength / static_cast<double>(controls.fine_denominator);
    // A very small frequency can make the wavelength infinite; this catches it before any interval
    // is planned.
    if (std::isinf(wavelength) || !std::isfinite(coarse) || !(coarse > 0.0) || fine == 0.0 ||
        !std::isfinite(fine))
        return segmentation_error(INTERVALS_NOT_FINITE);

    std::vector<double> intervals;
    switch (*preference.distribution) {
        case SegmentDistribution::Uniform: {
            // A 0.55 m length with 0.1 m coarse intervals gives ceil(5.5) = 6 equal segments.
            const double count = std::ceil(length_m / coarse);
            if (std::isinf(count) || count == 0.0 || count_exceeds(count, safety_maximum))
                return segmentation_error(COUNT_EXCEEDS_MAXIMUM);
            return plan_uniform_boundaries(static_cast<std::uint64_t>(count), safety_maximum);
        }
        case SegmentDistribution::TaperAtStart:
            intervals = ORVEX_TRY(plan_tapered_boundaries(length_m, fine, coarse,
                                                          controls.growth_multiplier,
                                                          controls.fine_end_count, safety_maximum));
            break;
        case SegmentDistribution::TaperAtEnd:
            intervals = ORVEX_TRY(plan_tapered_boundaries(length_m, fine, coarse,
                                                          controls.growth_multiplier,
                                                          controls.fine_end_count, safety_maximum));
            // Reversing puts the fine intervals at the end of the span instead of the start.
            std::ranges::reverse(intervals);
            break;
        case SegmentDistribution::TaperBothEnds: {
            // Each half gets half the span and half the safety maximum, and is then mirrored, so
            // the fine intervals sit at both ends.
            const std::vector<double> half = ORVEX_TRY(plan_tapered_boundaries(
                length_m / 2.0, fine, coarse, controls.growth_multiplier, controls.fine_end_count,
                safety_maximum / 2));
            const std::uint64_t room =
                safety_maximum > half.size() ? safety_maximum - half.size() : 0;
            if (half.size() > room) return segmentation_error(COUNT_EXCEEDS_MAXIMUM);
            // Mirrored halves keep the midpoint an exact boundary of the plan.
            intervals.reserve(half.size() * 2);
            intervals.insert(intervals.end(), half.begin(), half.end());
            intervals.insert(intervals.end(), half.rbegin(), half.rend());
            break;
        }
        default:
            // Unreachable: validation accepts only the four distributions.
            return segmentation_error(INCONSISTENT_FIELDS);
    }
    return boundaries_from_intervals(intervals, length_m);
}

Result<SegmentationPlan> plan_uniform_boundaries(std::uint64_t count,
                                                 std::uint64_t safety_maximum) {
    if (count == 0 || count > safety_maximum) return segmentation_error(COUNT_EXCEEDS_MAXIMUM);
    SegmentationPlan plan;
    plan.boundaries.reserve(count + 1);
    const double denominator = static_cast<double>(count);
    // Each boundary is i / count rather than a running sum, so rounding does not build up; count 4
    // gives 0, 0.25, 0.5, 0.75, then exactly 1.
    for (std::uint64_t i = 0; i < count; ++i)
        plan.boundaries.push_back(static_cast<double>(i) / denominator);
    plan.boundaries.push_back(1.0);
    return plan;
}

// Returns interval lengths in metres, not boundaries. It adds up to fine_end_count fine intervals,
// then intervals growing by growth_multiplier up to the coarse size, then splits the rest evenly
// into intervals no longer than coarse.
Result<std::vector<double>> plan_tapered_boundaries(double span_m, double fine_interval_m,
                                                    double coarse_interval_m,
                                                    double growth_multiplier,
                                                    std::uint32_t fine_end_count,
                                                    std::uint64_t capacity) {
    std::vector<double> intervals;
    // The reservation is capped at 64 so that a huge capacity does not allocate up front.
    intervals.reserve(static_cast<std::size_t>(
        std::min<std::uint64_t>(capacity, INITIAL_INTERVAL_ROOM)));
    double remaining = span_m;
    // Rounding residue below this is treated as the span being covered.
    const double snap = 1e-14 * span_m;

    const auto append = [&](double interval) -> Status {
        if (!std::isfinite(interval) || !(interval > 0.0))
            return segmentation_error(NON_POSITIVE_INTERVAL);
        intervals.push_back(interval);
        remaining -= interval;
        if (remaining < snap) remaining = 0.0;
        return {};
    };
    // Checked before every append, so the result never holds more than capacity intervals and
    // capacity - intervals.size() below cannot wrap.
    const auto full = [&] { return intervals.size() >= capacity; };

    // std::fmin takes the other operand when one is NaN.
    for (std::uint32_t i = 0; i < fine_end_count && remaining > 0.0; ++i) {
        if (full()) return segmentation_error(COUNT_EXCEEDS_MAXIMUM);
        // fmin clips the last interval to what remains, so the span is never overshot.
        ORVEX_CHECK(append(std::fmin(remaining, fine_interval_m)));
    }

    double current = fine_interval_m;
    // Growth stops once current reaches the coarse size; when fine already equals coarse, this
    // phase is skipped.
    while (remaining > 0.0 && current < coarse_interval_m) {
        if (full()) return segmentation_error(COUNT_EXCEEDS_MAXIMUM);
        // Span 1 m, fine 0.125, coarse 0.25, growth 2, fine_end_count 2: two 0.125 intervals leave
        // 0.75, and growth adds one 0.25 interval and leaves 0.5 for the even phase.
        current = std::fmin(current * growth_multiplier, coarse_interval_m);
        ORVEX_CHECK(append(std::fmin(remaining, current)));
    }

    if (remaining > 0.0) {
        // Dividing by the coarse size and rounding up keeps each even interval at most coarse; 0.5
        // remaining over 0.25 gives two intervals of 0.25.
        const double count = std::ceil(remaining / coarse_interval_m);
        if (!std::isfinite(count) || !(count > 0.0) ||
            count_exceeds(count, capacity - intervals.size()))
            return segmentation_error(COUNT_EXCEEDS_MAXIMUM);
        const double even = remaining / count;
        const auto even_count = static_cast<std::uint64_t>(count);
        for (std::uint64_t i = 0; i < even_count; ++i) {
            if (full()) return segmentation_error(COUNT_EXCEEDS_MAXIMUM);
            // fmin lets the final even interval absorb rounding in the division instead of
            // overshooting the span.
            ORVEX_CHECK(append(std::fmin(remaining, even)));
        }
    }
    return intervals;
}

}  // namespace orvex::domain
