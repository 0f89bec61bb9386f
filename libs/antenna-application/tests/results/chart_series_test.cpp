/*
 * Tests for turning an RfResultView into SWR and impedance chart series. Each series holds one
 * feed, with one point per view frequency. Each point is marked Value, Infinite, Missing or
 * Undefined, and is joined to the previous point only when both are values. The SWR axis is
 * logarithmic from 1, with an upper bound of 3 or the nice ceiling of the largest finite SWR. The
 * impedance axis is linear, padded and stepped to nice values, and always includes zero. Further
 * cases cover incomplete and stale flags, duplicate samples, feed order and naming, and
 * provenance.
 */
#include "orvex/app/results/chart_series.hpp"

#include "rf_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace orvex::app {
namespace {

using namespace orvex::app::testing;


// The SWR comes from compute_swr against REFERENCE_OHMS and is unwrapped with value(). For a
// purely resistive load of R it is R / 50, and R = 0 gives the point the series marks Infinite.
RfFeedSample sample(const domain::ObjectId& feed, double frequency_hz, double resistance, double reactance = 0.0) {
    return RfFeedSample{feed, frequency_hz, resistance, reactance,
                        solver::compute_swr(resistance, reactance, REFERENCE_OHMS).value(), std::nullopt};
}

// A complete sweep view over the given frequencies with the given samples.
RfResultView sweep_view(std::vector<double> frequencies, std::vector<RfFeedSample> samples) {
    // Marks the view as a complete sweep result and attaches provenance built from the same
    // context, which the chart data should pass through.
    RfResultView view;
    view.operation = AnalysisOperation::FrequencySweep;
    view.has_result = true;
    view.complete = true;
    view.result_context = context_at();
    view.result_provenance = make_rf_provenance(*view.result_context, AnalysisOperation::FrequencySweep);
    view.frequencies = std::move(frequencies);
    view.samples = std::move(samples);
    return view;
}

// Without a result, the defaults are an SWR axis of 1 to 3 on a log scale and an impedance axis of
// -1 to 1, with no series, range or provenance.
TEST(ChartSeries, ViewWithoutResultGivesDefaultAxesAndNothingElse) {
    const RfResultView empty;
    const auto swr = build_swr_chart_series(empty, {});
    EXPECT_TRUE(swr.series.empty());
    EXPECT_FALSE(swr.frequency_range);
    EXPECT_FALSE(swr.provenance);
    EXPECT_FALSE(swr.incomplete);
    EXPECT_EQ(swr.swr_axis, (ChartAxis{1.0, 3.0, true}));
    const auto impedance = build_impedance_chart_series(empty, {});
    EXPECT_TRUE(impedance.series.empty());
    EXPECT_FALSE(impedance.frequency_range);
    EXPECT_EQ(impedance.value_axis, (ChartAxis{-1.0, 1.0, false}));
}

TEST(ChartSeries, SwrAxisUpperBoundIsTheNiceCeilingAboveThree) {
    // Resistances against 50 ohms giving an exact SWR of R / 50.
    struct Case {
        double resistance;
        double upper;
    };
    // The upper bound stays 3 up to SWR 3 (150 ohms gives exactly 3). Above that it is the nice
    // ceiling: 160 ohms gives 3.2, shown up to 5; 385 gives 7.7, up to 10; 600 gives 12, up to 20;
    // 2400 gives 48, up to 50; and 2550 gives 51, up to 100.
    const std::vector<Case> cases = {
        {50.0, 3.0},   {120.0, 3.0},  {150.0, 3.0},  {160.0, 5.0},   {385.0, 10.0},
        {500.0, 10.0}, {600.0, 20.0}, {2400.0, 50.0}, {2550.0, 100.0},
    };
    for (const auto& c : cases) {
        const auto data = build_swr_chart_series(sweep_view({1e6}, {sample(FEED_A, 1e6, c.resistance)}), {});
        ASSERT_EQ(data.series.size(), 1u);
        EXPECT_EQ(data.series[0].points[0].swr, c.resistance / 50.0) << c.resistance;
        EXPECT_EQ(data.swr_axis, (ChartAxis{1.0, c.upper, true})) << c.resistance;
    }
}

TEST(ChartSeries, NiceCeilingOfLargeValuesStaysFinite) {
    struct Case {
        double value;
        double ceiling;
    };
    // Each value rounds up to 1, 2 or 5 times a power of ten, for example 0.03 to 0.05; the
    // largest double would round to 2e308, which is not finite.
    const std::vector<Case> cases = {{2.4, 5.0}, {1.0, 1.0}, {0.03, 0.05}, {7.7, 10.0}, {3e300, 5e300}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(nice_ceiling(c.value), c.ceiling) << c.value;
    EXPECT_FALSE(std::isfinite(nice_ceiling(std::numeric_limits<double>::max())));
}

TEST(ChartSeries, GapsBreakTheLineOnBothSides) {
    // FEED_A: value, infinite (R = 0), value, value, missing, value.
    const std::vector<double> f = {1e6, 2e6, 3e6, 4e6, 5e6, 6e6};
    auto view = sweep_view(f, {sample(FEED_A, f[0], 50.0), sample(FEED_A, f[1], 0.0), sample(FEED_A, f[2], 60.0),
                               sample(FEED_A, f[3], 70.0), sample(FEED_A, f[5], 80.0)});
    const auto data = build_swr_chart_series(view, {});
    ASSERT_EQ(data.series.size(), 1u);
    const auto& points = data.series[0].points;
    const std::vector<ChartPointKind> kinds = {ChartPointKind::Value, ChartPointKind::Infinite, ChartPointKind::Value,
                                               ChartPointKind::Value, ChartPointKind::Missing,  ChartPointKind::Value};
    // Index 2 follows the Infinite point and index 5 follows the Missing one, so only index 3 is
    // joined to its neighbour.
    const std::vector<bool> joined = {false, false, false, true, false, false};
    ASSERT_EQ(points.size(), f.size());
    for (std::size_t i = 0; i < f.size(); ++i) {
        EXPECT_EQ(points[i].kind, kinds[i]) << i;
        EXPECT_EQ(points[i].joined, joined[i]) << i;
        EXPECT_EQ(points[i].frequency_hz, f[i]) << i;
        EXPECT_EQ(points[i].swr.has_value(), kinds[i] == ChartPointKind::Value) << i;
    }
    // The range covers all view frequencies, including the one with no sample.
    EXPECT_EQ(data.frequency_range, (std::pair{1e6, 6e6}));
    // The infinite point does not stretch the axis.
    EXPECT_EQ(data.swr_axis.upper, 3.0);
}

TEST(ChartSeries, PartialSweepAndDuplicateSamples) {
    const std::vector<double> f = {1e6, 2e6, 3e6};
    // FEED_B has two samples at 2 MHz, so that point is Undefined rather than either value. FEED_A
    // has only the 1 MHz sample, so its later points are Missing.
    auto view = sweep_view(f, {sample(FEED_A, f[0], 50.0), sample(FEED_B, f[0], 40.0), sample(FEED_B, f[1], 45.0),
                               sample(FEED_B, f[1], 46.0)});
    view.complete = false;
    view.stale = true;
    const auto swr = build_swr_chart_series(view, {});
    const auto impedance = build_impedance_chart_series(view, {});
    EXPECT_TRUE(swr.incomplete);
    EXPECT_TRUE(swr.stale);
    EXPECT_TRUE(impedance.incomplete);
    EXPECT_TRUE(impedance.stale);
    ASSERT_EQ(swr.series.size(), 2u);
    ASSERT_EQ(impedance.series.size(), 2u);
    const std::vector<std::vector<ChartPointKind>> kinds = {
        {ChartPointKind::Value, ChartPointKind::Missing, ChartPointKind::Missing},
        {ChartPointKind::Value, ChartPointKind::Undefined, ChartPointKind::Missing},
    };
    for (std::size_t s = 0; s < 2; ++s) {
        for (std::size_t i = 0; i < f.size(); ++i) {
            EXPECT_EQ(swr.series[s].points[i].kind, kinds[s][i]);
            const auto& point = impedance.series[s].points[i];
            // Resistance, reactance and magnitude each take the point's kind and carry ohms only
            // for a Value. With no two consecutive values, none of them is joined.
            for (const auto* value : {&point.resistance, &point.reactance, &point.magnitude}) {
                EXPECT_EQ(value->kind, kinds[s][i]);
                EXPECT_FALSE(value->joined);
                EXPECT_EQ(value->ohms.has_value(), kinds[s][i] == ChartPointKind::Value);
            }
        }
    }
}

TEST(ChartSeries, TwoFeedsOrderedByIdAndNamedByLabelOrId) {
    const std::vector<double> f = {1e6, 2e6};
    // Samples are given FEED_B first, but the series come out in id order with FEED_A first. A
    // feed without a label is named by its id string.
    const auto view = sweep_view(f, {sample(FEED_B, f[0], 40.0), sample(FEED_B, f[1], 45.0),
                                     sample(FEED_A, f[0], 50.0), sample(FEED_A, f[1], 55.0)});
    const std::vector<FeedLabel> labels = {{FEED_B, "Reflector feed"}};
    const auto swr = build_swr_chart_series(view, labels);
    const auto impedance = build_impedance_chart_series(view, labels);
    ASSERT_EQ(swr.series.size(), 2u);
    ASSERT_EQ(impedance.series.size(), 2u);
    EXPECT_EQ(swr.series[0].feed_id, FEED_A);
    EXPECT_EQ(swr.series[0].feed_name, FEED_A.to_string());
    EXPECT_EQ(swr.series[1].feed_id, FEED_B);
    EXPECT_EQ(swr.series[1].feed_name, "Reflector feed");
    EXPECT_EQ(impedance.series[1].feed_name, "Reflector feed");
    EXPECT_EQ(swr.provenance, view.result_provenance);
    EXPECT_FALSE(swr.incomplete);
    for (const auto& series : impedance.series) {
        EXPECT_FALSE(series.points[0].resistance.joined);
        EXPECT_TRUE(series.points[1].resistance.joined);
        EXPECT_TRUE(series.points[1].reactance.joined);
        EXPECT_TRUE(series.points[1].magnitude.joined);
    }
}

// The axis pads the value span by 8% on each side, divides the padded span by 5 and rounds that up
// to a nice step, then rounds the bounds outward to multiples of the step. For 50 + j0 the values
// are 0 and 50: the padded range -4..54 gives 58 / 5 = 11.6, so the step is 20 and the bounds are
// -20 and 60.
TEST(ChartSeries, ImpedanceAxisHasNiceStepAndContainsZero) {
    struct Case {
        double resistance;
        double reactance;
        double lower;
        double upper;
    };
    const std::vector<Case> cases = {
        {0.0, 0.0, -1.0, 1.0},     // all zero
        {50.0, 0.0, -20.0, 60.0},  // span 50, pad 4, step 20
        {30.0, -20.0, -40.0, 60.0},  // |Z| 36.06: step 20
        {1.0, 0.0, -0.5, 1.5},       // step 0.5
    };
    for (const auto& c : cases) {
        const auto data =
            build_impedance_chart_series(sweep_view({1e6}, {sample(FEED_A, 1e6, c.resistance, c.reactance)}), {});
        EXPECT_DOUBLE_EQ(data.value_axis.lower, c.lower) << c.resistance << " " << c.reactance;
        EXPECT_DOUBLE_EQ(data.value_axis.upper, c.upper) << c.resistance << " " << c.reactance;
        EXPECT_FALSE(data.value_axis.log_scale);
    }
}

TEST(ChartSeries, ImpedanceAxisOfValuesFromMinusTwentyToSeventyFive) {
    // 45 + j60 has |Z| = 75; the other point brings X = -20. Span 95, pad
    // 7.6, raw step 22.04, step 50.
    const std::vector<double> f = {1e6, 2e6};
    const auto view = sweep_view(f, {sample(FEED_A, f[0], 45.0, 60.0), sample(FEED_A, f[1], 10.0, -20.0)});
    const auto data = build_impedance_chart_series(view, {});
    // -27.6 and 82.6 rounded outward to multiples of 50 give -50 and 100.
    EXPECT_EQ(data.value_axis, (ChartAxis{-50.0, 100.0, false}));
    const auto& first = data.series[0].points[0];
    // Each point keeps R, X and |Z| = sqrt(45² + 60²) = 75 as separate values.
    EXPECT_EQ(first.resistance.ohms, 45.0);
    EXPECT_EQ(first.reactance.ohms, 60.0);
    EXPECT_EQ(first.magnitude.ohms, 75.0);
}

}  // namespace
}  // namespace orvex::app
