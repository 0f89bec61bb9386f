/*
 * Checks segmentation settings and planning. A SegmentationPreference is either Manual with a
 * segment_count, or Automatic with a distribution and controls; constructors and
 * validate_segmentation_preference enforce that form first and the ranges second.
 * plan_segmentation validates the preference, checks its inputs, and takes the fine and coarse
 * intervals as wavelength over each denominator. It then returns boundaries as fractions from 0 to
 * 1, either an even split or a taper that grows from the fine interval up to the coarse one and
 * fills the rest evenly, all within the safety maximum.
 */
#include "orvex/domain/values/segmentation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::domain {
namespace {

// These are the exact detail strings the cases compare against, so any wording change in the
// library breaks the matching cases.
constexpr std::string_view CONTROLS_MSG =
    "Automatic segmentation requires valid denominators, 1 < growth < 3, and 1..1024 fine-end "
    "intervals";
constexpr std::string_view MANUAL_MSG =
    "Manual segmentation count must be between 1 and 100000 inclusive";
constexpr std::string_view INCONSISTENT_MSG =
    "Segmentation mode contains an inconsistent field combination";
constexpr std::string_view POSITIVE_MSG =
    "Segmentation requires positive length, frequency and capacity";
constexpr std::string_view NOT_FINITE_MSG = "Automatic segment intervals are not finite and positive";
constexpr std::string_view EXCEEDS_MSG = "Segmentation count exceeds the safety maximum";
constexpr std::string_view NON_POSITIVE_MSG =
    "Automatic segmentation produced a non-positive interval";

// One wavelength is exactly one metre at this frequency.
constexpr double ONE_METRE_WAVE_HZ = 299'792'458.0;
// Equals the largest valid manual count, so any valid manual plan fits under it.
constexpr std::uint64_t SAFETY = 100'000;
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// At the one-metre wavelength these give a 0.01 m fine interval, a 0.1 m coarse interval, doubling
// growth and three fine intervals at each tapered end; the expected boundaries below are traced
// from these numbers.
AutomaticSegmentationControls example_controls() {
    return AutomaticSegmentationControls{.fine_denominator = 100,
                                         .coarse_denominator = 10,
                                         .growth_multiplier = 2.0,
                                         .fine_end_count = 3};
}

// Records a test failure through EXPECT if the constructor rejects the controls; callers pass only
// valid controls here.
SegmentationPreference automatic(SegmentDistribution d,
                                 AutomaticSegmentationControls c = example_controls()) {
    auto p = new_automatic_segmentation(d, c);
    EXPECT_TRUE(p.has_value());
    return *p;
}

// Built directly, without the range check, so out-of-range counts such as 0 or 100001 can reach
// the validator and the planner.
SegmentationPreference manual(std::uint32_t count) {
    return SegmentationPreference{.mode = SegmentationMode::Manual,
                                  .segment_count = count,
                                  .distribution = std::nullopt,
                                  .controls = std::nullopt};
}

// ASSERT inside a void helper returns from the helper only, so the calling test goes on to its
// next case.
template <class T>
void expect_failure(const Result<T>& r, std::string_view detail, const std::string& label) {
    ASSERT_FALSE(r.has_value()) << label;
    EXPECT_EQ(r.error().code, DomainErrorCode::InvalidSegmentationSettings) << label;
    EXPECT_EQ(r.error().detail, detail) << label;
}

void expect_boundaries_near(const std::vector<double>& actual, const std::vector<double>& expected,
                            const std::string& label) {
    ASSERT_EQ(actual.size(), expected.size()) << label;
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], 1e-12) << label << " boundary " << i;
    // The ends are exact, never merely close.
    EXPECT_EQ(actual.front(), 0.0) << label;
    EXPECT_EQ(actual.back(), 1.0) << label;
}

// Pins each enumerator's integer, so reordering or renumbering either enum fails here.
TEST(Segmentation, EnumeratorValuesAreStable) {
    EXPECT_EQ(static_cast<int>(SegmentationMode::Automatic), 0);
    EXPECT_EQ(static_cast<int>(SegmentationMode::Manual), 1);
    EXPECT_EQ(static_cast<int>(SegmentDistribution::Uniform), 0);
    EXPECT_EQ(static_cast<int>(SegmentDistribution::TaperBothEnds), 1);
    EXPECT_EQ(static_cast<int>(SegmentDistribution::TaperAtStart), 2);
    EXPECT_EQ(static_cast<int>(SegmentDistribution::TaperAtEnd), 3);
}

// The table walks the accepted ranges and steps just past them. Denominators run from 1 to
// 1000000, with fine at least coarse, since a larger denominator means a shorter interval. Growth
// must be finite and strictly between 1 and 3, and there must be 1 to 1024 fine-end intervals.
TEST(Segmentation, ControlsRanges) {
    struct Case {
        std::uint32_t fine;
        std::uint32_t coarse;
        double growth;
        std::uint32_t fine_end;
        bool accepted;
    };
    const Case cases[] = {
        {100, 10, 2.0, 3, true},
        {100, 10, 1.0000001, 3, true},
        {100, 10, 2.9999999, 3, true},
        {10, 10, 2.0, 3, true},  // fine may equal coarse
        {1'000'000, 1, 2.0, 1, true},
        {1, 1, 2.0, 1024, true},
        {0, 1, 2.0, 3, false},
        {1'000'001, 10, 2.0, 3, false},
        {100, 0, 2.0, 3, false},
        {1'000'001, 1'000'001, 2.0, 3, false},
        {10, 100, 2.0, 3, false},  // fine coarser than coarse
        {100, 10, 2.0, 0, false},
        {100, 10, 2.0, 1025, false},
        {100, 10, 1.0, 3, false},
        {100, 10, 3.0, 3, false},
        {100, 10, 0.5, 3, false},
        {100, 10, -2.0, 3, false},
        {100, 10, NaN, 3, false},
        {100, 10, INF, 3, false},
        {100, 10, -INF, 3, false},
    };
    // Each case goes through three routes that must agree: the controls constructor,
    // new_automatic_segmentation with unchecked controls, and the validator on a hand-built
    // preference. The hand-built preference uses TaperAtEnd, which shows the distribution does not
    // change the verdict on the controls.
    for (const auto& c : cases) {
        const std::string label = std::to_string(c.fine) + "/" + std::to_string(c.coarse) + " g=" +
                                  std::to_string(c.growth) + " k=" + std::to_string(c.fine_end);
        const auto controls =
            new_automatic_segmentation_controls(c.fine, c.coarse, c.growth, c.fine_end);
        const AutomaticSegmentationControls raw{c.fine, c.coarse, c.growth, c.fine_end};
        const auto preference = new_automatic_segmentation(SegmentDistribution::Uniform, raw);
        const SegmentationPreference direct{.mode = SegmentationMode::Automatic,
                                            .segment_count = std::nullopt,
                                            .distribution = SegmentDistribution::TaperAtEnd,
                                            .controls = raw};
        if (c.accepted) {
            ASSERT_TRUE(controls.has_value()) << label;
            EXPECT_EQ(controls->fine_denominator, c.fine) << label;
            EXPECT_EQ(controls->coarse_denominator, c.coarse) << label;
            EXPECT_EQ(controls->growth_multiplier, c.growth) << label;
            EXPECT_EQ(controls->fine_end_count, c.fine_end) << label;
            ASSERT_TRUE(preference.has_value()) << label;
            EXPECT_TRUE(validate_segmentation_preference(direct).has_value()) << label;
        } else {
            expect_failure(controls, CONTROLS_MSG, label);
            expect_failure(preference, CONTROLS_MSG, label);
            expect_failure(validate_segmentation_preference(direct), CONTROLS_MSG, label);
        }
    }
}

// The automatic constructor leaves segment_count empty, and the manual one equals the hand-built
// Manual form with no distribution or controls.
TEST(Segmentation, ConstructorsBuildConsistentForms) {
    const auto a = new_automatic_segmentation(SegmentDistribution::TaperAtStart, example_controls());
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->mode, SegmentationMode::Automatic);
    EXPECT_FALSE(a->segment_count.has_value());
    EXPECT_EQ(a->distribution, SegmentDistribution::TaperAtStart);
    EXPECT_EQ(a->controls, example_controls());
    EXPECT_TRUE(validate_segmentation_preference(*a).has_value());

    const auto m = new_manual_segmentation(42);
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(*m, manual(42));
    EXPECT_TRUE(validate_segmentation_preference(*m).has_value());
}

// Counts 1 through 100000 pass; the uint32 maximum is rejected like 100001, with no wrap-around.
TEST(Segmentation, ManualCountRange) {
    struct Case {
        std::uint32_t count;
        bool accepted;
    };
    const Case cases[] = {
        {1, true}, {100'000, true}, {0, false}, {100'001, false}, {4'294'967'295u, false},
    };
    for (const auto& c : cases) {
        const std::string label = std::to_string(c.count);
        const auto built = new_manual_segmentation(c.count);
        const auto checked = validate_segmentation_preference(manual(c.count));
        if (c.accepted) {
            ASSERT_TRUE(built.has_value()) << label;
            EXPECT_EQ(built->segment_count, c.count) << label;
            EXPECT_TRUE(checked.has_value()) << label;
        } else {
            expect_failure(built, MANUAL_MSG, label);
            expect_failure(checked, MANUAL_MSG, label);
        }
    }
}

// good and bad differ only in growth, which 3.0 puts out of range. A bad count or bad controls
// inside a wrong field combination still report INCONSISTENT_MSG. Only the last two cases have the
// right form, and only they reach the range messages. The casts to 7 and 9 give values outside
// both enums.
TEST(Segmentation, ValidationRejectsInconsistentCombinations) {
    const auto good = example_controls();
    auto bad = example_controls();
    bad.growth_multiplier = 3.0;
    using M = SegmentationMode;
    using D = SegmentDistribution;
    struct Case {
        std::string_view label;
        SegmentationPreference preference;
        std::string_view detail;
    };
    const Case cases[] = {
        {"manual with controls", {M::Manual, 10u, std::nullopt, good}, INCONSISTENT_MSG},
        {"manual with distribution", {M::Manual, 10u, D::Uniform, std::nullopt}, INCONSISTENT_MSG},
        {"manual without count", {M::Manual, std::nullopt, std::nullopt, std::nullopt},
         INCONSISTENT_MSG},
        // The form is checked before the count's range.
        {"manual bad count with controls", {M::Manual, 0u, std::nullopt, good}, INCONSISTENT_MSG},
        {"automatic with count", {M::Automatic, 10u, D::Uniform, good}, INCONSISTENT_MSG},
        {"automatic without distribution", {M::Automatic, std::nullopt, std::nullopt, good},
         INCONSISTENT_MSG},
        {"automatic without controls", {M::Automatic, std::nullopt, D::Uniform, std::nullopt},
         INCONSISTENT_MSG},
        {"automatic bad controls with count", {M::Automatic, 10u, D::Uniform, bad},
         INCONSISTENT_MSG},
        {"automatic everything", {M::Automatic, 10u, D::Uniform, good}, INCONSISTENT_MSG},
        {"default constructed", SegmentationPreference{}, INCONSISTENT_MSG},
        {"unknown mode", {static_cast<M>(7), 10u, std::nullopt, std::nullopt}, INCONSISTENT_MSG},
        {"unknown distribution", {M::Automatic, std::nullopt, static_cast<D>(9), good},
         INCONSISTENT_MSG},
        {"manual count zero", {M::Manual, 0u, std::nullopt, std::nullopt}, MANUAL_MSG},
        {"automatic bad controls", {M::Automatic, std::nullopt, D::Uniform, bad}, CONTROLS_MSG},
    };
    for (const auto& c : cases) {
        const std::string label(c.label);
        // Length, frequency and capacity of zero would each fail planning on their own, so seeing
        // the preference's message proves that validation runs ahead of those checks.
        expect_failure(validate_segmentation_preference(c.preference), c.detail, label);
        // Planning validates first, ahead of its own input checks.
        expect_failure(plan_segmentation(0.0, 0.0, c.preference, 0), c.detail, label);
    }
}

// 4 is one past TaperAtEnd, the largest enumerator, and the constructor must reject it as a
// malformed form.
TEST(Segmentation, UnknownDistributionIsNotAPreference) {
    expect_failure(new_automatic_segmentation(static_cast<SegmentDistribution>(4), example_controls()),
                   INCONSISTENT_MSG, "cast distribution");
}

// Changing any one field, including one inside the nested controls, must make the values unequal.
TEST(Segmentation, EqualityComparesAllFields) {
    const auto base = automatic(SegmentDistribution::TaperBothEnds);
    EXPECT_EQ(base, automatic(SegmentDistribution::TaperBothEnds));

    auto other_distribution = base;
    other_distribution.distribution = SegmentDistribution::TaperAtEnd;
    auto other_growth = base;
    other_growth.controls->growth_multiplier = 2.5;
    auto other_fine_end = base;
    other_fine_end.controls->fine_end_count = 4;
    auto no_controls = base;
    no_controls.controls.reset();
    auto with_count = base;
    with_count.segment_count = 1;
    auto other_mode = base;
    other_mode.mode = SegmentationMode::Manual;
    for (const auto* p : {&other_distribution, &other_growth, &other_fine_end, &no_controls,
                          &with_count, &other_mode})
        EXPECT_NE(base, *p);

    EXPECT_NE(manual(10), manual(11));
    EXPECT_EQ(manual(10), manual(10));

    // The multiplier compares as a float: NaN is unequal even to itself.
    auto nan_growth = base;
    nan_growth.controls->growth_multiplier = NaN;
    EXPECT_NE(nan_growth, nan_growth);
}

// One metre over the 0.1 m coarse interval gives ten segments.
TEST(Segmentation, UniformPlanOfOneWavelengthCutsTenEqualSegments) {
    const auto plan =
        plan_segmentation(1.0, ONE_METRE_WAVE_HZ, automatic(SegmentDistribution::Uniform), SAFETY);
    ASSERT_TRUE(plan.has_value());
    // Each boundary is i / n in f64, so the correctly rounded literals match exactly.
    const std::vector<double> expected{0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9, 1.0};
    EXPECT_EQ(plan->boundaries, expected);
}

std::vector<double> taper_at_start_boundaries() {
    std::vector<double> b{0.0, 0.01, 0.02, 0.03, 0.05, 0.09, 0.17, 0.27};
    for (int i = 1; i <= 8; ++i) b.push_back(0.27 + 0.09125 * i);
    return b;
}

TEST(Segmentation, TaperAtStartGrowsFromTheStartThenRunsEven) {
    const auto plan = plan_segmentation(1.0, ONE_METRE_WAVE_HZ,
                                        automatic(SegmentDistribution::TaperAtStart), SAFETY);
    ASSERT_TRUE(plan.has_value());
    EXPECT_EQ(plan->boundaries.size(), 16u);
    expect_boundaries_near(plan->boundaries, taper_at_start_boundaries(), "TaperAtStart");
}

// Index 8 mirrors start index 7, giving 1 - 0.27 = 0.73, and index 14 mirrors start index 1,
// giving 1 - 0.01 = 0.99, so the fine intervals sit at the far end.
TEST(Segmentation, TaperAtEndMirrorsTaperAtStart) {
    const auto plan = plan_segmentation(1.0, ONE_METRE_WAVE_HZ,
                                        automatic(SegmentDistribution::TaperAtEnd), SAFETY);
    ASSERT_TRUE(plan.has_value());
    std::vector<double> expected;
    const auto start = taper_at_start_boundaries();
    for (auto it = start.rbegin(); it != start.rend(); ++it) expected.push_back(1.0 - *it);
    expect_boundaries_near(plan->boundaries, expected, "TaperAtEnd");
    EXPECT_NEAR(plan->boundaries[8], 0.73, 1e-12);
    EXPECT_NEAR(plan->boundaries[14], 0.99, 1e-12);
}

// Each 0.5 half tapers as at the start up to 0.27; the 0.23 left becomes 3 intervals of about
// 0.0767, the fewest at or under 0.1. Ten intervals per half make 20, and the loop mirrors
// boundaries 9 down to 0 about the midpoint.
TEST(Segmentation, TaperBothEndsGrowsFromEachEndToTheMiddle) {
    const auto plan = plan_segmentation(1.0, ONE_METRE_WAVE_HZ,
                                        automatic(SegmentDistribution::TaperBothEnds), SAFETY);
    ASSERT_TRUE(plan.has_value());
    std::vector<double> expected{0.0, 0.01, 0.02, 0.03, 0.05, 0.09, 0.17, 0.27,
                                 0.27 + 0.23 / 3, 0.27 + 2 * 0.23 / 3, 0.5};
    for (int i = 9; i >= 0; --i) expected.push_back(1.0 - expected[static_cast<std::size_t>(i)]);
    expect_boundaries_near(plan->boundaries, expected, "TaperBothEnds");
    ASSERT_EQ(plan->boundaries.size(), 21u);
    EXPECT_NEAR(plan->boundaries[10], 0.5, 1e-15);
}

// The same trace as TaperAtStart, but returned as interval lengths in the given units: three fine,
// three doubled, one capped at 0.1 and eight of 0.09125, summing to 1.0.
TEST(Segmentation, TaperedPlannerReturnsIntervals) {
    const auto intervals = plan_tapered_boundaries(1.0, 0.01, 0.1, 2.0, 3, SAFETY);
    ASSERT_TRUE(intervals.has_value());
    std::vector<double> expected{0.01, 0.01, 0.01, 0.02, 0.04, 0.08, 0.1};
    for (int i = 0; i < 8; ++i) expected.push_back(0.09125);
    ASSERT_EQ(intervals->size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR((*intervals)[i], expected[i], 1e-12) << i;
}

// Denominators 8 and 8 make both intervals 0.125 m, so the 2.9 multiplier never applies, all eight
// intervals are equal, and the boundaries are exact eighths.
TEST(Segmentation, FineEqualToCoarseSkipsGrowth) {
    // An eighth of a wavelength everywhere: three fine intervals, then five even ones.
    const auto controls = new_automatic_segmentation_controls(8, 8, 2.9, 3);
    ASSERT_TRUE(controls.has_value());
    const auto plan = plan_segmentation(
        1.0, ONE_METRE_WAVE_HZ, automatic(SegmentDistribution::TaperAtStart, *controls), SAFETY);
    ASSERT_TRUE(plan.has_value());
    std::vector<double> expected;
    for (int i = 0; i <= 8; ++i) expected.push_back(i / 8.0);
    EXPECT_EQ(plan->boundaries, expected);
}

// A 0.005 m conductor is half the 0.01 m fine interval, so single-ended plans use one segment,
// while TaperBothEnds still plans each half on its own and gives two.
TEST(Segmentation, ConductorShorterThanFineInterval) {
    using D = SegmentDistribution;
    struct Case {
        D distribution;
        std::vector<double> boundaries;
    };
    const Case cases[] = {
        {D::Uniform, {0.0, 1.0}},
        {D::TaperAtStart, {0.0, 1.0}},
        {D::TaperAtEnd, {0.0, 1.0}},
        {D::TaperBothEnds, {0.0, 0.5, 1.0}},
    };
    for (const auto& c : cases) {
        const auto plan = plan_segmentation(0.005, ONE_METRE_WAVE_HZ, automatic(c.distribution), SAFETY);
        ASSERT_TRUE(plan.has_value()) << static_cast<int>(c.distribution);
        EXPECT_EQ(plan->boundaries, c.boundaries) << static_cast<int>(c.distribution);
    }
}

// The table fixes the order: the preference first, then positive length, frequency and capacity,
// then finite positive intervals, then the count against capacity, then non-positive intervals
// inside tapering. The positivity check lets infinities through: an infinite frequency gives a
// zero wavelength and fails on the intervals, and an infinite length fails on the count. 1e-320 Hz
// makes the wavelength overflow to infinity.
TEST(Segmentation, PlanningFailuresInOrder) {
    using D = SegmentDistribution;
    struct Case {
        std::string_view label;
        double length;
        double frequency;
        SegmentationPreference preference;
        std::uint64_t safety;
        std::string_view detail;
    };
    const Case cases[] = {
        {"length zero", 0.0, ONE_METRE_WAVE_HZ, manual(10), SAFETY, POSITIVE_MSG},
        {"length negative", -1.0, ONE_METRE_WAVE_HZ, manual(10), SAFETY, POSITIVE_MSG},
        {"length NaN", NaN, ONE_METRE_WAVE_HZ, manual(10), SAFETY, POSITIVE_MSG},
        {"frequency zero", 1.0, 0.0, automatic(D::Uniform), SAFETY, POSITIVE_MSG},
        {"frequency NaN", 1.0, NaN, automatic(D::Uniform), SAFETY, POSITIVE_MSG},
        {"frequency -0", 1.0, -0.0, automatic(D::Uniform), SAFETY, POSITIVE_MSG},
        {"safety zero", 1.0, ONE_METRE_WAVE_HZ, manual(10), 0, POSITIVE_MSG},
        {"wavelength infinite", 1.0, 1e-320, automatic(D::TaperAtStart), SAFETY, NOT_FINITE_MSG},
        {"wavelength zero", 1.0, INF, automatic(D::Uniform), SAFETY, NOT_FINITE_MSG},
        {"manual above safety", 1.0, ONE_METRE_WAVE_HZ, manual(100'000), 99'999, EXCEEDS_MSG},
        {"uniform above safety", 1000.0, ONE_METRE_WAVE_HZ, automatic(D::Uniform), 9'999,
         EXCEEDS_MSG},
        {"uniform infinite length", INF, ONE_METRE_WAVE_HZ, automatic(D::Uniform), SAFETY,
         EXCEEDS_MSG},
        {"uniform count underflows to zero", 5e-324, 1e-299, automatic(D::Uniform), SAFETY,
         EXCEEDS_MSG},
        {"taper at start one short", 1.0, ONE_METRE_WAVE_HZ, automatic(D::TaperAtStart), 14,
         EXCEEDS_MSG},
        {"taper at end one short", 1.0, ONE_METRE_WAVE_HZ, automatic(D::TaperAtEnd), 14,
         EXCEEDS_MSG},
        {"taper at start infinite length", INF, ONE_METRE_WAVE_HZ, automatic(D::TaperAtStart),
         SAFETY, EXCEEDS_MSG},
        {"both ends one short", 1.0, ONE_METRE_WAVE_HZ, automatic(D::TaperBothEnds), 19,
         EXCEEDS_MSG},
        {"both ends safety one", 1.0, ONE_METRE_WAVE_HZ, automatic(D::TaperBothEnds), 1,
         EXCEEDS_MSG},
        {"both ends safety one, short", 0.001, ONE_METRE_WAVE_HZ, automatic(D::TaperBothEnds), 1,
         EXCEEDS_MSG},
        // Half of the smallest length rounds to zero: no half can be planned.
        {"both ends span too small to halve", 5e-324, ONE_METRE_WAVE_HZ,
         automatic(D::TaperBothEnds), SAFETY, NON_POSITIVE_MSG},
    };
    // The limits traced: 1000 m uniform needs 10000 segments, one more than 9999 allows, and the
    // tapers need 15 and 20. At 1e-299 Hz the coarse interval is near 3e306 m, so a 5e-324 m
    // length gives a count that underflows to zero, which is reported as exceeding.
    for (const auto& c : cases) {
        expect_failure(plan_segmentation(c.length, c.frequency, c.preference, c.safety), c.detail,
                       std::string(c.label));
    }
}

// A count equal to the safety value is accepted. The value is a ceiling, not a target: with 21,
// TaperBothEnds still plans its 20. The 0.005 m both-ends plan needs exactly 2, one per half.
TEST(Segmentation, SafetyMaximumIsInclusive) {
    using D = SegmentDistribution;
    struct Case {
        double length;
        SegmentationPreference preference;
        std::uint64_t safety;
        std::size_t segments;
    };
    const Case cases[] = {
        {1.0, manual(100'000), 100'000, 100'000},
        {1.0, manual(1), 1, 1},
        {1000.0, automatic(D::Uniform), 10'000, 10'000},
        {1.0, automatic(D::TaperAtStart), 15, 15},
        {1.0, automatic(D::TaperAtEnd), 15, 15},
        {1.0, automatic(D::TaperBothEnds), 20, 20},
        {1.0, automatic(D::TaperBothEnds), 21, 20},
        {0.005, automatic(D::TaperBothEnds), 2, 2},
    };
    for (const auto& c : cases) {
        const auto plan = plan_segmentation(c.length, ONE_METRE_WAVE_HZ, c.preference, c.safety);
        ASSERT_TRUE(plan.has_value()) << c.safety;
        EXPECT_EQ(plan->boundaries.size(), c.segments + 1) << c.safety;
    }
}

// plan_uniform_boundaries takes a count and a capacity; zero segments, and 11 against a capacity
// of 10, both report the exceeds message. With the example numbers, the tapered planner runs out
// during growth at capacity 5 (three fine plus two doubled). At capacity 10 it fits the seven
// tapered intervals but not the eight even ones.
TEST(Segmentation, LowLevelPlannersRejectBadInput) {
    expect_failure(plan_uniform_boundaries(0, 10), EXCEEDS_MSG, "uniform zero");
    expect_failure(plan_uniform_boundaries(11, 10), EXCEEDS_MSG, "uniform above capacity");
    expect_failure(plan_tapered_boundaries(1.0, 0.0, 0.1, 2.0, 3, SAFETY), NON_POSITIVE_MSG,
                   "zero fine interval");
    expect_failure(plan_tapered_boundaries(1.0, -0.01, 0.1, 2.0, 3, SAFETY), NON_POSITIVE_MSG,
                   "negative fine interval");
    expect_failure(plan_tapered_boundaries(1.0, 0.01, 0.1, 2.0, 3, 0), EXCEEDS_MSG, "no capacity");
    expect_failure(plan_tapered_boundaries(1.0, 0.01, 0.1, 2.0, 3, 5), EXCEEDS_MSG,
                   "capacity ends in growth");
    expect_failure(plan_tapered_boundaries(1.0, 0.01, 0.1, 2.0, 3, 10), EXCEEDS_MSG,
                   "even fill does not fit");
}

// Every plan, whatever the inputs, is a proper partition of the conductor.
TEST(Segmentation, PlansAreOrderedAndSpanTheConductor) {
    using D = SegmentDistribution;
    // Sweeps 7 lengths, 4 frequencies, 4 control sets and 4 distributions, 448 plans in all. The
    // control sets cover the widest denominator ratio with the slowest growth, the fastest growth
    // with 1024 fine intervals, and fine equal to coarse.
    const double lengths[] = {1e-9, 0.004, 0.3, 1.0, 3.7, 55.5, 1234.5};
    const double frequencies[] = {1.8e6, 14.1e6, 144e6, 2.4e9};
    const AutomaticSegmentationControls controls_set[] = {
        example_controls(),
        {1'000'000, 1, 1.0000001, 1},
        {50, 20, 2.9999999, 1024},
        {37, 37, 1.5, 7},
    };
    for (const double length : lengths) {
        for (const double frequency : frequencies) {
            for (const auto& controls : controls_set) {
                for (const D d : {D::Uniform, D::TaperBothEnds, D::TaperAtStart, D::TaperAtEnd}) {
                    const auto plan =
                        plan_segmentation(length, frequency, automatic(d, controls), SAFETY);
                    if (!plan.has_value()) {
                        // Only the safety maximum may stop a valid plan here.
                        EXPECT_EQ(plan.error().detail, EXCEEDS_MSG);
                        continue;
                    }
                    const auto& b = plan->boundaries;
                    // Two boundaries mean at least one segment. ASSERT_LE accepts equal
                    // neighbours, so the loop checks order, not strict growth.
                    ASSERT_GE(b.size(), 2u);
                    EXPECT_LE(b.size() - 1, SAFETY);
                    EXPECT_EQ(b.front(), 0.0);
                    EXPECT_EQ(b.back(), 1.0);
                    for (std::size_t i = 1; i < b.size(); ++i) ASSERT_LE(b[i - 1], b[i]);
                    if (d == D::TaperBothEnds) {
                        // A both-ends plan is two mirrored halves, so its segment count is even
                        // and its middle boundary sits at 0.5.
                        const std::size_t n = b.size() - 1;
                        ASSERT_EQ(n % 2, 0u);
                        EXPECT_NEAR(b[n / 2], 0.5, 1e-12);
                    }
                }
            }
        }
    }
}

}  // namespace
}  // namespace orvex::domain
