/*
 * Tests that build_smith_points turns the samples of a frequency-sweep result view into Smith
 * chart points, and that build_smith_grid yields a fixed grid. Each point is classed as a value,
 * missing, undefined, unrepresentable or lacking a reference. The helpers sample and view_with
 * build an RfResultView from the shared RF fixture with a chosen reference impedance. Each test
 * passes that view to build_smith_points and checks the points, the per-feed series, the
 * incomplete and stale flags and the provenance. A view without a result still carries the grid.
 */
#include "orvex/app/results/smith.hpp"

#include "rf_fixture.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace orvex::app {
namespace {

using namespace orvex::app::testing;

// INF and NAN_VALUE supply the non-finite inputs, either as an impedance part or as Z0.
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();

// The Smith chart ignores the SWR, so any valid one will do.
RfFeedSample sample(const domain::ObjectId& feed, double frequency_hz, double resistance, double reactance = 0.0) {
    // The SWR argument is always a matched 50 ohm load on 50 ohms, whatever resistance and
    // reactance are passed, and the last field stays std::nullopt.
    return RfFeedSample{feed, frequency_hz, resistance, reactance, solver::compute_swr(50.0, 0.0, 50.0).value(),
                        std::nullopt};
}

// Builds a complete sweep view that has a result, using the fixture context at its default
// frequency with only the reference impedance replaced.
RfResultView view_with(std::vector<double> frequencies, std::vector<RfFeedSample> samples,
                       double reference_ohms = REFERENCE_OHMS) {
    RfResultView view;
    view.operation = AnalysisOperation::FrequencySweep;
    view.has_result = true;
    view.complete = true;
    view.result_context = context_at();
    // context_at always sets REFERENCE_OHMS, so this override is the only way a test chooses the
    // Z0 that build_smith_points reads.
    view.result_context->run_settings.reference_impedance_ohms = reference_ohms;
    // The provenance is made after the override, so it is derived from the context as stored in
    // the view.
    view.result_provenance = make_rf_provenance(*view.result_context, AnalysisOperation::FrequencySweep);
    view.frequencies = std::move(frequencies);
    view.samples = std::move(samples);
    return view;
}

// The expected gamma follows (z - 1) / (z + 1) with z = Z / Z0. For example, 150 ohms on 50 gives
// z = 3 and gamma = 2 / 4 = 0.5, and j50 on 50 gives z = j and gamma = j. For the subnormal case,
// 50 / Z0 overflows to infinity, yet the point is still a Value with gamma 1.
TEST(Smith, ReflectionCoefficientOfOneImpedance) {
    struct Case {
        double resistance;
        double reactance;
        double z0;
        SmithPair gamma;
    };
    const std::vector<Case> cases = {
        {50.0, 0.0, 50.0, {0.0, 0.0}},
        {0.0, 0.0, 50.0, {-1.0, 0.0}},
        {0.0, 50.0, 50.0, {0.0, 1.0}},
        {150.0, 0.0, 50.0, {0.5, 0.0}},
        {1e300, 0.0, 50.0, {1.0, 0.0}},             // scaled, so it stays finite
        {1e300, 1e300, 50.0, {1.0, 0.0}},           // imaginary part about 5e-299
        {50.0, 0.0, 4.9406564584124654e-324, {1.0, 0.0}},  // a subnormal Z0 is valid
    };
    for (const auto& c : cases) {
        // Each case is a single FEED_A sample at 1 MHz with no display names.
        const auto data = build_smith_points(view_with({1e6}, {sample(FEED_A, 1e6, c.resistance, c.reactance)}, c.z0), {});
        ASSERT_EQ(data.points.size(), 1u);
        const auto& point = data.points[0];
        EXPECT_EQ(point.kind, SmithPointKind::Value) << c.resistance << " " << c.reactance << " " << c.z0;
        ASSERT_TRUE(point.reflection_coefficient);
        // The 1e-15 tolerance absorbs rounding in the complex division.
        EXPECT_NEAR(point.reflection_coefficient->first, c.gamma.first, 1e-15);
        EXPECT_NEAR(point.reflection_coefficient->second, c.gamma.second, 1e-15);
        // The normalized impedance must equal the plain quotient exactly, so any scaling applies
        // only to the reflection coefficient.
        EXPECT_EQ(point.normalized_impedance, (SmithPair{c.resistance / c.z0, c.reactance / c.z0}));
        EXPECT_EQ(point.resistance_ohms, c.resistance);
        EXPECT_EQ(point.reactance_ohms, c.reactance);
        EXPECT_EQ(data.reference_impedance_ohms, c.z0);
    }
}

// A Z0 that is zero, negative zero, negative, infinite or NaN, or an impedance part that is
// infinite or NaN, gives no reflection coefficient. The raw quotient is still reported.
TEST(Smith, ImpedancesWithoutFiniteReflectionAreUnrepresentable) {
    struct Case {
        double resistance;
        double reactance;
        double z0;
    };
    const std::vector<Case> cases = {
        {50.0, 10.0, 0.0}, {50.0, 10.0, -0.0}, {50.0, 10.0, -50.0}, {50.0, 10.0, INF},
        {50.0, 10.0, NAN_VALUE}, {INF, 0.0, 50.0}, {50.0, -INF, 50.0}, {NAN_VALUE, 0.0, 50.0},
    };
    for (const auto& c : cases) {
        const auto data = build_smith_points(view_with({1e6}, {sample(FEED_A, 1e6, c.resistance, c.reactance)}, c.z0), {});
        ASSERT_EQ(data.points.size(), 1u);
        const auto& point = data.points[0];
        EXPECT_EQ(point.kind, SmithPointKind::Unrepresentable) << c.resistance << " " << c.reactance << " " << c.z0;
        EXPECT_FALSE(point.reflection_coefficient);
        ASSERT_TRUE(point.normalized_impedance);
        // Bit for bit, so NaN quotients compare too.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(point.normalized_impedance->first),
                  std::bit_cast<std::uint64_t>(c.resistance / c.z0));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(point.normalized_impedance->second),
                  std::bit_cast<std::uint64_t>(c.reactance / c.z0));
        // An unrepresentable point is never joined to a neighbour.
        EXPECT_FALSE(point.joined);
    }
}

// The samples arrive out of order, FEED_B first and with two samples at f[1]. The output still
// lists FEED_A's four points first, one per entry of view.frequencies. A frequency with no sample
// becomes Missing, and the doubled frequency becomes Undefined.
TEST(Smith, MissingAndUndefinedPointsBreakTheSeries) {
    // FEED_A: value, missing, value, value. FEED_B: value, undefined, value, value.
    const std::vector<double> f = {1e6, 2e6, 3e6, 4e6};
    auto view = view_with(f, {sample(FEED_B, f[0], 40.0), sample(FEED_B, f[1], 41.0), sample(FEED_B, f[1], 42.0),
                              sample(FEED_B, f[2], 43.0), sample(FEED_B, f[3], 44.0), sample(FEED_A, f[0], 50.0),
                              sample(FEED_A, f[2], 52.0), sample(FEED_A, f[3], 53.0)});
    // Clearing complete must surface as data.incomplete.
    view.complete = false;
    // Only FEED_B gets a display name, so FEED_A's series label falls back to its id string.
    const auto data = build_smith_points(view, {{FEED_B, "Driven"}});
    ASSERT_EQ(data.points.size(), 8u);
    const std::vector<SmithPointKind> kinds = {
        SmithPointKind::Value, SmithPointKind::Missing,   SmithPointKind::Value, SmithPointKind::Value,
        SmithPointKind::Value, SmithPointKind::Undefined, SmithPointKind::Value, SmithPointKind::Value,
    };
    // Only a value whose predecessor in the same series is also a value is joined. Index 3 follows
    // the value at 2, while index 2 follows a Missing point and index 0 starts its series.
    const std::vector<bool> joined = {false, false, false, true, false, false, false, true};
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        EXPECT_EQ(data.points[i].kind, kinds[i]) << i;
        EXPECT_EQ(data.points[i].joined, joined[i]) << i;
        // f[i % 4] works because each feed contributes exactly four points.
        EXPECT_EQ(data.points[i].frequency_hz, f[i % 4]) << i;
        const bool value = kinds[i] == SmithPointKind::Value;
        EXPECT_EQ(data.points[i].reflection_coefficient.has_value(), value) << i;
        EXPECT_EQ(data.points[i].normalized_impedance.has_value(), value) << i;
        EXPECT_EQ(data.points[i].resistance_ohms.has_value(), value) << i;
    }
    ASSERT_EQ(data.series.size(), 2u);
    EXPECT_EQ(data.series[0], (SmithSeries{FEED_A, FEED_A.to_string(), {0, 1, 2, 3}}));
    EXPECT_EQ(data.series[1], (SmithSeries{FEED_B, "Driven", {4, 5, 6, 7}}));
    EXPECT_TRUE(data.incomplete);
    EXPECT_EQ(data.provenance, view.result_provenance);
}

// Without a context there is no Z0. The point keeps its ohms but gets neither a normalized
// impedance nor a gamma, and the stale flag passes through.
TEST(Smith, ViewWithoutContextHasNoReference) {
    auto view = view_with({1e6}, {sample(FEED_A, 1e6, 50.0)});
    view.result_context.reset();
    view.stale = true;
    const auto data = build_smith_points(view, {});
    EXPECT_FALSE(data.reference_impedance_ohms);
    ASSERT_EQ(data.points.size(), 1u);
    EXPECT_EQ(data.points[0].kind, SmithPointKind::NoReference);
    EXPECT_FALSE(data.points[0].normalized_impedance);
    EXPECT_FALSE(data.points[0].reflection_coefficient);
    EXPECT_EQ(data.points[0].resistance_ohms, 50.0);
    EXPECT_TRUE(data.stale);
}

// A default view has no result, yet the grid must still equal a freshly built one.
TEST(Smith, ViewWithoutResultStillHasTheGrid) {
    const auto data = build_smith_points(RfResultView{}, {});
    EXPECT_TRUE(data.points.empty());
    EXPECT_TRUE(data.series.empty());
    EXPECT_FALSE(data.reference_impedance_ohms);
    EXPECT_FALSE(data.provenance);
    EXPECT_FALSE(data.incomplete);
    EXPECT_EQ(data.grid, build_smith_grid());
}

// Constant-resistance circles have centre r / (1 + r) and radius 1 / (1 + r): for r = 0.2 that is
// 0.1667 and 0.8333, and for r = 1 it is 0.5 and 0.5. Reactance arcs have centre (1, 1 / x) and
// radius 1 / |x|, so x = -5 gives (1, -0.2) with radius 0.2.
TEST(Smith, FixedGrid) {
    const auto grid = build_smith_grid();
    ASSERT_EQ(grid.resistance_circles.size(), 5u);
    ASSERT_EQ(grid.reactance_arcs.size(), 10u);
    EXPECT_EQ(grid.resistance_circles[0],
              (SmithCircle{0.2, 0.16666666666666669, 0.0, 0.8333333333333334, SmithCircleKind::ConstantResistance}));
    EXPECT_EQ(grid.resistance_circles[2], (SmithCircle{1.0, 0.5, 0.0, 0.5, SmithCircleKind::ConstantResistance}));
    EXPECT_EQ(grid.resistance_circles[4].value, 5.0);
    EXPECT_EQ(grid.reactance_arcs[0], (SmithCircle{-5.0, 1.0, -0.2, 0.2, SmithCircleKind::ConstantReactance}));
    EXPECT_EQ(grid.reactance_arcs[7], (SmithCircle{1.0, 1.0, 1.0, 1.0, SmithCircleKind::ConstantReactance}));
    EXPECT_EQ(grid.reactance_arcs[9].value, 5.0);
    EXPECT_EQ(grid.boundary, (SmithCircle{0.0, 0.0, 0.0, 1.0, SmithCircleKind::Boundary}));
    EXPECT_EQ(grid.real_axis, (std::pair{SmithPair{-1.0, 0.0}, SmithPair{1.0, 0.0}}));
    EXPECT_EQ(grid.centre, (SmithPair{0.0, 0.0}));
}

}  // namespace
}  // namespace orvex::app
