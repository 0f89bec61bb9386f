/*
 * Checks the chart model that turns SWR, impedance, Smith and current data into ChartPlans,
 * ordered lists of PlotItems plus a spec. It also covers the helpers behind them: cutting points
 * into drawable runs, SWR log-axis labels and grid marks, Smith circles and reactance arcs, and
 * premultiplied colour scaling. The cursor functions change an optional ResultCursor in place from
 * a row or Smith click. The text alternatives summarise each chart's counts and flags. Cases index
 * plan items by position, so item order is part of what is checked.
 */
#include "orvex/app/results/result_charts_model.hpp"

#include "rf_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

// Rows and points are written with only the fields a case needs.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace orvex::app {
namespace {

using namespace orvex::app::testing;

// Inputs for the non-finite branches: axis helpers return nothing for them.
constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

// Lists item names in plan order; an empty string marks an item kept out of the legend.
std::vector<std::string> names(const ChartPlan& plan) {
    std::vector<std::string> out;
    for (const PlotItem& item : plan.items) out.push_back(item.name);
    return out;
}

// Takes MHz and stores Hz; `joined` says whether the point connects to the previous one.
SwrChartPoint swr_point(double mhz, std::optional<double> swr, bool joined,
                        ChartPointKind kind = ChartPointKind::Value) {
    return {swr, mhz * 1e6, joined, kind};
}

// A run needs at least two points. A gap or an unconnected point ends the current run, so a lone
// point is never drawn as a line.
TEST(SplitChartRuns, GapsAndUnconnectedPointsCutRuns) {
    struct Case {
        std::vector<ChartPoint> points;
        std::vector<std::size_t> run_sizes;
    };
    const ChartPoint absent{};
    // Points are present and use y = 2x, so the first point of a run can be checked by value.
    const auto at = [](double x, bool connected) { return ChartPoint{true, x, x * 2.0, connected}; };
    const Case cases[] = {
        // Present, present, absent, present, present, present.
        {{at(1, false), at(2, true), absent, at(4, false), at(5, true), at(6, true)}, {2, 3}},
        // A point not connected after a single point drops that point's run.
        {{at(1, false), at(2, false), at(3, true)}, {2}},
        // A single present point between gaps draws nothing.
        {{absent, at(1, true), absent}, {}},
        // A connected point after a gap starts the next run all the same.
        {{at(1, false), absent, at(3, true), at(4, true)}, {2}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        const std::vector<ChartRun> runs = split_chart_runs(c.points);
        std::vector<std::size_t> sizes;
        for (const ChartRun& run : runs) sizes.push_back(run.size());
        EXPECT_EQ(sizes, c.run_sizes);
    }
    const std::vector<ChartRun> runs = split_chart_runs(cases[0].points);
    // The second run of the first case starts at x = 4, y = 2 × 4 = 8.
    EXPECT_EQ(runs[1].front(), (PlotPoint{4.0, 8.0}));
}

// Ticks are log10 of SWR, labelled 10^t with up to four decimals. For example 0.1 gives 1.2589.
// Negative t (SWR below 1), NaN and 400, where 10^400 exceeds the double range, give empty labels.
TEST(SwrAxis, TickLabelsHoverLabelsAndGridMarks) {
    struct Tick {
        double t;
        std::string label;
    };
    for (const Tick& c : {Tick{0.0, "1"}, Tick{1.0, "10"}, Tick{0.1, "1.2589"}, Tick{std::log10(1.5), "1.5"},
                          Tick{std::log10(3.0), "3"}, Tick{-0.1, ""}, Tick{NAN_VALUE, ""}, Tick{400.0, ""}})
        EXPECT_EQ(format_swr_tick_label(c.t), c.label) << c.t;

    // Hover x is already MHz and printed with six decimals, and y = log10 2 prints as SWR 2. An
    // empty name drops its line, and y below 0 yields no label at all.
    EXPECT_EQ(format_swr_hover_label("Feed 1 samples", {14.2, std::log10(2.0)}, UiLanguage::English),
              "Feed 1 samples\nFrequency = 14.200000 MHz\nSWR = 2");
    EXPECT_EQ(format_swr_hover_label("", {7.1, 0.0}, UiLanguage::Ukrainian), "Частота = 7.100000 МГц\nКСХ = 1");
    EXPECT_FALSE(format_swr_hover_label("x", {7.1, -0.01}, UiLanguage::English));

    // From 0 to 0.5 in 0.1 steps gives six marks with both ends included, the last exactly 0.5.
    // Zero-width, infinite and NaN ranges give no marks.
    const std::vector<PlotTick> marks = swr_log_grid_marks({0.0, 0.5});
    ASSERT_EQ(marks.size(), 6U);
    for (std::size_t k = 0; k < 6; ++k) {
        EXPECT_NEAR(marks[k].value, 0.1 * static_cast<double>(k), 1e-15);
        EXPECT_DOUBLE_EQ(marks[k].step, 0.1);
    }
    EXPECT_EQ(marks[5].value, 0.5);
    EXPECT_TRUE(swr_log_grid_marks({1.0, 1.0}).empty());
    EXPECT_TRUE(swr_log_grid_marks({0.0, INF}).empty());
    EXPECT_TRUE(swr_log_grid_marks({NAN_VALUE, 1.0}).empty());
}

// The toggles select the 1.5 and 3 references only. The series splits into runs at the infinite
// point (14.2) and at 14.3, whose SWR 0.5 lies below 1. The first run keeps the legend name, the
// second is unnamed, then come the sample markers and the cursor line.
TEST(SwrChart, ItemsInOrderWithReferencesSeriesMarkersAndCursor) {
    SwrChartData data;
    data.swr_axis = {1.0, 3.0, true};
    data.series.push_back({"Feed 1",
                           {swr_point(14.0, 1.2, false), swr_point(14.1, 1.1, true),
                            swr_point(14.2, std::nullopt, true, ChartPointKind::Infinite), swr_point(14.3, 0.5, true),
                            swr_point(14.4, 1.4, true), swr_point(14.5, 1.6, true)},
                           FEED_A});
    const ResultCursor cursor{FEED_A, 14.1e6};
    const ChartPlan plan = plan_swr_chart({true, false, true}, data, UiLanguage::English, cursor);
    EXPECT_EQ(names(plan), (std::vector<std::string>{"SWR 1.5 reference", "SWR 3 reference", "Feed 1", "", "Feed 1 samples",
                                                     "Selected"}));
    EXPECT_EQ(plan.items[0].colour, swr_reference_colour);
    EXPECT_EQ(plan.items[0].dash, 5.0F);
    EXPECT_DOUBLE_EQ(plan.items[1].points[0].y, std::log10(3.0));
    EXPECT_EQ(plan.items[2].points.size(), 2U);
    EXPECT_FALSE(plan.items[2].colour);
    EXPECT_EQ(plan.items[3].points.size(), 2U);  // 14.4, 14.5: 14.3 is below 1
    // Markers cover the four drawable samples; the infinite and below-1 points are left out.
    EXPECT_EQ(plan.items[4].points.size(), 4U);
    EXPECT_EQ(plan.items[4].marker, PlotMarkerShape::Circle);
    EXPECT_EQ(plan.items[5].kind, PlotItemKind::VerticalLine);
    EXPECT_DOUBLE_EQ(plan.items[5].points[0].x, 14.1);
    EXPECT_EQ(plan.spec.y_label, "SWR (log scale)");
    // The default y range goes from log10 1 = 0 to the axis upper bound 3 on the log scale.
    EXPECT_EQ(plan.spec.default_y, (PlotRange{0.0, std::log10(3.0)}));

    // With every reference off and no cursor, only the series items remain.
    const ChartPlan bare = plan_swr_chart({false, false, false}, data, UiLanguage::Ukrainian, std::nullopt);
    EXPECT_EQ(names(bare), (std::vector<std::string>{"Feed 1", "", "Feed 1 — відліки"}));
    EXPECT_EQ(names(plan_swr_chart({true, true, false}, {}, UiLanguage::Ukrainian, std::nullopt)),
              (std::vector<std::string>{"КСХ 1.5 опорна лінія", "КСХ 2 опорна лінія"}));
    EXPECT_EQ(swr_reference_toggle_labels(UiLanguage::English), (std::array<std::string, 3>{"SWR 1.5", "SWR 2", "SWR 3"}));

    // Another upper bound is another identity, so its view starts afresh.
    SwrChartData higher = data;
    higher.swr_axis.upper = 5.0;
    // The language does not change the plan id, unlike the axis upper bound.
    EXPECT_NE(plan_swr_chart({}, higher, UiLanguage::English, std::nullopt).spec.id, plan.spec.id);
    EXPECT_EQ(plan_swr_chart({}, data, UiLanguage::Ukrainian, std::nullopt).spec.id, plan.spec.id);
}

// NaN resistance at index 3 cuts R into runs of 3 and 2 points, and reactance stays one run. Each
// quantity keeps one legend name, and the cursor line is drawn at 20 MHz even though FEED_B has no
// series.
TEST(ImpedanceChart, OneLegendNamePerSlotAndDashedReactance) {
    ImpedanceChartData data;
    ImpedanceChartSeries series{"Feed 1", {}, FEED_A};
    const double resistance[] = {50, 51, 52, NAN_VALUE, 54, 55};
    for (int i = 0; i < 6; ++i) {
        const bool has = std::isfinite(resistance[i]);
        ImpedanceChartPoint p;
        p.frequency_hz = (14.0 + 0.1 * i) * 1e6;
        p.resistance = {has ? std::optional(resistance[i]) : std::nullopt, i > 0, ChartPointKind::Value};
        p.reactance = {std::optional(-5.0 + i), i > 0, ChartPointKind::Value};
        series.points.push_back(p);
    }
    data.series.push_back(series);
    const PlotColour r{1, 0, 0, 1};
    const PlotColour x{1, 1, 0, 1};
    const ChartPlan plan = plan_impedance_chart(data, r, x, UiLanguage::English, ResultCursor{FEED_B, 20e6});
    EXPECT_EQ(names(plan), (std::vector<std::string>{"Feed 1 R", "", "Feed 1 X", "Selected"}));
    EXPECT_EQ(plan.items[0].points.size(), 3U);
    EXPECT_EQ(plan.items[1].points.size(), 2U);
    EXPECT_EQ(plan.items[0].colour, r);
    EXPECT_EQ(plan.items[2].colour, x);
    EXPECT_EQ(plan.items[2].dash, 5.0F);
    EXPECT_EQ(plan.items[2].width, 2.0F);
    EXPECT_DOUBLE_EQ(plan.items[3].points[0].x, 20.0);  // whatever the cursor's Feed
    EXPECT_EQ(plan.spec.id, "antenna_rx_plot");
    EXPECT_EQ(plan_impedance_chart({}, r, x, UiLanguage::Ukrainian, std::nullopt).spec.y_label, "Імпеданс (Ω)");
}

// Circles are closed with 97 points, the last repeating the first. They start at angle 0, so point
// 24, a quarter of 96 steps, lies at the top: (0.5, 0.5) for centre (0.5, 0) and radius 0.5.
TEST(SmithChart, CirclesOf97PointsSeriesAndExactCursor) {
    const std::vector<PlotPoint> circle = smith_circle_points(0.5, 0.0, 0.5);
    ASSERT_EQ(circle.size(), 97U);
    EXPECT_NEAR(circle[0].x, 1.0, 1e-15);
    EXPECT_NEAR(circle[24].x, 0.5, 1e-15);
    EXPECT_NEAR(circle[24].y, 0.5, 1e-15);
    EXPECT_NEAR(circle[96].x, circle[0].x, 1e-15);
    EXPECT_NEAR(circle[96].y, circle[0].y, 1e-15);

    SmithChartData data;
    data.grid = build_smith_grid();
    const auto point = [](const ObjectId& feed, double mhz, std::optional<SmithPair> gamma, bool joined) {
        return SmithPoint{.reflection_coefficient = gamma, .feed_id = feed, .frequency_hz = mhz * 1e6, .joined = joined};
    };
    data.points = {point(FEED_A, 14.0, SmithPair{0.1, 0.2}, false), point(FEED_A, 14.1, SmithPair{0.2, 0.1}, true),
                   point(FEED_A, 14.2, std::nullopt, true)};
    // A series lists indices into data.points, not copies of them.
    data.series = {{FEED_A, "Feed 1", {0, 1, 2}}};
    const PlotColour grid{0.5F, 0.5F, 0.5F, 1.0F};
    const PlotColour selection{0.2F, 0.6F, 1.0F, 1.0F};
    const PlotColour label{0.9F, 0.9F, 0.9F, 1.0F};
    const ChartPlan plan = plan_smith_chart(data, grid, selection, label, UiLanguage::English, ResultCursor{FEED_A, 14.1e6});
    // One unit boundary, then the resistance circles and reactance arcs.
    const std::size_t circles = 1 + data.grid.resistance_circles.size() + data.grid.reactance_arcs.size();
    // The circles and arcs, the real axis, and a label for each circle and arc.
    const std::size_t grid_items = circles + 1 + circles - 1;
    // The three items after the grid are the series line, its sample markers and the selection
    // cross.
    ASSERT_EQ(plan.items.size(), grid_items + 3);
    EXPECT_EQ(plan.items[0].name, "Unit boundary");
    EXPECT_EQ(plan.items[0].colour, grid);
    EXPECT_EQ(plan.items[0].width, 0.75F);
    for (std::size_t i = 0; i < circles; ++i) EXPECT_EQ(plan.items[i].points.size(), 97U);
    EXPECT_EQ(plan.items[1].name, "");
    // Inner grid lines are faded by scale_premultiplied with 0.55: 255 × 0.55 = 140.25, stored as
    // byte 140.
    EXPECT_NEAR(plan.items[1].colour->a, 140.0F / 255.0F, 1e-6);  // 255 x 0.55, rounded
    EXPECT_EQ(plan.items[circles].points, (std::vector<PlotPoint>{{-1.0, 0.0}, {1.0, 0.0}}));
    EXPECT_EQ(plan.items[grid_items].name, "Feed 1");
    EXPECT_EQ(plan.items[grid_items + 1].name, "Feed 1 samples");
    EXPECT_EQ(plan.items[grid_items + 1].marker, PlotMarkerShape::Diamond);
    // Only the two defined points get markers; the undefined 14.2 point is skipped.
    EXPECT_EQ(plan.items[grid_items + 1].points.size(), 2U);
    const PlotItem& selected = plan.items[grid_items + 2];
    EXPECT_EQ(selected.name, "Selected");
    EXPECT_EQ(selected.marker, PlotMarkerShape::Cross);
    EXPECT_EQ(selected.marker_radius, 8.0F);
    EXPECT_EQ(selected.colour, selection);
    // The cross sits at the reflection coefficient of the 14.1 MHz point.
    EXPECT_EQ(selected.points, (std::vector<PlotPoint>{{0.2, 0.1}}));
    EXPECT_TRUE(plan.spec.equal_aspect);
    EXPECT_EQ(plan.spec.default_x, (PlotRange{-1.05, 1.05}));

    // The cursor needs the exact frequency of a defined point of its Feed.
    for (const ResultCursor& miss : {ResultCursor{FEED_A, 14.1e6 + 1.0}, ResultCursor{FEED_B, 14.1e6},
                                     ResultCursor{FEED_A, 14.2e6}})
        EXPECT_EQ(plan_smith_chart(data, grid, selection, label, UiLanguage::English, miss).items.size(), grid_items + 2);
}

// Each arc has 97 points and starts at (1, 0). It follows the circle with centre (1, 1/x) and
// radius 1/|x| inside the unit circle, and ends on the unit circle at x' = (x² − 1)/(x² + 1). For
// x = 1 that end is (0, 1). Every point after the first lies on the half whose sign matches x.
TEST(SmithChart, ReactanceArcsEndOnTheUnitCircle) {
    for (const double x : {-5.0, -2.0, -1.0, -0.5, -0.2, 0.2, 0.5, 1.0, 2.0, 5.0, 0.01, 100.0}) {
        const std::vector<PlotPoint> arc = smith_reactance_arc_points(x);
        ASSERT_EQ(arc.size(), 97U) << x;
        EXPECT_EQ(arc.front(), (PlotPoint{1.0, 0.0})) << x;
        EXPECT_NEAR(std::hypot(arc.back().x, arc.back().y), 1.0, 1e-12) << x;
        EXPECT_NEAR(arc.back().x, (x * x - 1.0) / (x * x + 1.0), 1e-15) << x;
        for (std::size_t k = 0; k < arc.size(); ++k) {
            const PlotPoint& p = arc[k];
            EXPECT_LE(std::hypot(p.x, p.y), 1.0 + 1e-12) << x;
            EXPECT_NEAR(std::hypot(p.x - 1.0, p.y - 1.0 / x), 1.0 / std::abs(x), 1e-9 / std::abs(x)) << x;
            if (k > 0) {
                EXPECT_EQ(std::signbit(p.y), std::signbit(x)) << x;  // each on its own half
            }
        }
    }
    // x = 1 bends through (1 - 1/√2, 1 - 1/√2).
    const PlotPoint middle = smith_reactance_arc_points(1.0)[48];
    EXPECT_NEAR(middle.x, 1.0 - std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(middle.y, 1.0 - std::sqrt(0.5), 1e-12);
    // x = 0 and NaN have no finite arc, so the result is empty.
    EXPECT_TRUE(smith_reactance_arc_points(0.0).empty());
    EXPECT_TRUE(smith_reactance_arc_points(NAN_VALUE).empty());
}

// With no series, every item is grid. None is hoverable, every point stays within the unit circle,
// and labels go resistances first, then reactances from −j5 to j5, in the label colour with no
// legend name.
TEST(SmithChart, NothingOfTheGridLiesOutsideTheUnitCircle) {
    SmithChartData data;
    data.grid = build_smith_grid();
    const PlotColour label{0.9F, 0.9F, 0.9F, 1.0F};
    const ChartPlan plan = plan_smith_chart(data, {0.5F, 0.5F, 0.5F, 1.0F}, {}, label, UiLanguage::English, std::nullopt);
    EXPECT_FALSE(plan.spec.rectangular_grid);
    std::vector<std::string> labels;
    for (const PlotItem& item : plan.items) {
        EXPECT_FALSE(item.hoverable);
        for (const PlotPoint& p : item.points) EXPECT_LE(std::hypot(p.x, p.y), 1.0 + 1e-12) << item.text;
        if (item.kind == PlotItemKind::Text) {
            labels.push_back(item.text);
            EXPECT_EQ(item.colour, label);
            EXPECT_TRUE(item.name.empty());
        }
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"0.2", "0.5", "1", "2", "5", "-j5", "-j2", "-j1", "-j0.5", "-j0.2",
                                                "j0.2", "j0.5", "j1", "j2", "j5"}));
}

// Scaling works on premultiplied bytes and then converts back. White at 0.55 keeps r = 1 with
// alpha 140/255, and alpha 0 stays 0.
TEST(ChartColours, PremultipliedScaling) {
    const PlotColour white = scale_premultiplied({1.0F, 1.0F, 1.0F, 1.0F}, 0.55F);
    EXPECT_FLOAT_EQ(white.r, 1.0F);
    EXPECT_FLOAT_EQ(white.a, 140.0F / 255.0F);
    const PlotColour half = scale_premultiplied({0.6F, 0.0F, 1.0F, 0.5F}, 0.55F);
    // Premultiplied bytes (77, 0, 128, 128) become (42, 0, 70, 70).
    EXPECT_FLOAT_EQ(half.a, 70.0F / 255.0F);
    // The straight colour is recovered as 42 / 70 from the scaled premultiplied bytes.
    EXPECT_FLOAT_EQ(half.r, 42.0F / 70.0F);
    EXPECT_FLOAT_EQ(half.b, 1.0F);
    EXPECT_EQ(scale_premultiplied({1, 1, 1, 0}, 0.55F).a, 0.0F);
}

// An absolute scale labels y in amperes, otherwise as normalized. The plan is a line plus square
// markers with radius 2.5 and no legend.
TEST(CurrentChart, LineAndSquaresWithTheScaleAxis) {
    const ChartPlan plan = plan_current_chart({{0, 0.5}, {1, 1.0}}, true, UiLanguage::Ukrainian);
    EXPECT_EQ(names(plan), (std::vector<std::string>{"Відліки струму", "Точні відліки струму"}));
    EXPECT_EQ(plan.items[1].marker, PlotMarkerShape::Square);
    EXPECT_EQ(plan.items[1].marker_radius, 2.5F);
    EXPECT_FALSE(plan.spec.legend);
    EXPECT_EQ(plan.spec.y_label, "|I| (A)");
    EXPECT_EQ(plan.spec.x_label, "Нативний індекс точки");
    EXPECT_EQ(plan_current_chart({}, false, UiLanguage::English).spec.y_label, "Normalized |I|");
}

// Uses the feed id as both document instance and feed id, and converts MHz to Hz.
ResultRow row(const ObjectId& feed, double mhz) { return ResultRow{.document_instance_id = feed, .feed_id = feed, .frequency_hz = mhz * 1e6}; }

// The row nearest the click's frequency within one feed becomes the cursor. Without a cursor the
// first listed feed is used, and a cursor keeps its own feed. A click at or left of 0, a NaN click
// or a cursor on an unlisted feed clears it.
TEST(ChartCursor, RowClicksPickTheNearestRowOfTheFeed) {
    const std::vector<ObjectId> feeds{FEED_A, FEED_B};
    const std::vector<ResultRow> rows{row(FEED_A, 14.0), row(FEED_A, 15.0), row(FEED_B, 14.5)};
    struct Case {
        std::optional<ResultCursor> before;
        double x_mhz;
        std::optional<ResultCursor> after;
    };
    const Case cases[] = {
        {std::nullopt, 14.5, ResultCursor{FEED_A, 14.0e6}},       // a tie: the earlier row
        {std::nullopt, 14.6, ResultCursor{FEED_A, 15.0e6}},
        {ResultCursor{FEED_A, 15e6}, 0.0, std::nullopt},          // left of the origin
        {ResultCursor{FEED_A, 15e6}, NAN_VALUE, std::nullopt},
        {ResultCursor{FEED_B, 1.0}, 14.0, ResultCursor{FEED_B, 14.5e6}},  // the cursor's Feed, whatever was clicked
        {ResultCursor{object_id("20000000-0000-4000-8000-0000000000cc"), 1.0}, 14.0, std::nullopt},
    };
    for (const Case& c : cases) {
        std::optional<ResultCursor> cursor = c.before;
        move_cursor_to_row_click(cursor, feeds, rows, c.x_mhz);
        EXPECT_EQ(cursor, c.after) << c.x_mhz;
    }
    // With no feeds, both click kinds leave the cursor as it was.
    std::optional<ResultCursor> kept = ResultCursor{FEED_A, 3.0};
    move_cursor_to_row_click(kept, {}, rows, 14.0);  // a result without Feeds
    move_cursor_to_smith_click(kept, {}, {}, {0.0, 0.0});
    EXPECT_EQ(kept, (ResultCursor{FEED_A, 3.0}));
}

// The nearest defined point wins, and on equal distance the earlier point does. Clicking (0, 0.3)
// is equally far from ±0.5. A cursor whose feed has no defined point is cleared.
TEST(ChartCursor, SmithClicksPickTheNearestDefinedPoint) {
    SmithChartData data;
    const auto point = [](const ObjectId& feed, double mhz, std::optional<SmithPair> gamma) {
        return SmithPoint{.reflection_coefficient = gamma, .feed_id = feed, .frequency_hz = mhz * 1e6};
    };
    data.points = {point(FEED_A, 14.0, SmithPair{0.5, 0.0}), point(FEED_A, 14.1, SmithPair{-0.5, 0.0}),
                   point(FEED_A, 14.2, std::nullopt), point(FEED_B, 14.0, std::nullopt)};
    std::optional<ResultCursor> cursor;
    move_cursor_to_smith_click(cursor, {FEED_A, FEED_B}, data, {0.0, 0.3});  // a tie
    EXPECT_EQ(cursor, (ResultCursor{FEED_A, 14.0e6}));
    move_cursor_to_smith_click(cursor, {FEED_A, FEED_B}, data, {-0.4, 0.0});
    EXPECT_EQ(cursor, (ResultCursor{FEED_A, 14.1e6}));
    cursor = ResultCursor{FEED_B, 14.0e6};  // every point of B undefined
    move_cursor_to_smith_click(cursor, {FEED_A, FEED_B}, data, {0.0, 0.0});
    EXPECT_FALSE(cursor);
}

// The SWR text counts finite samples, Missing points as explicit gaps and Infinite points
// separately. The R/X text counts series, and the Smith text counts points and prints the
// reference impedance without decimals.
TEST(ChartAlternatives, CountsAndFlags) {
    SwrChartData swr;
    swr.stale = true;
    swr.series.push_back({"Feed 1",
                          {swr_point(1, 1.5, false), swr_point(2, 1.6, true),
                           swr_point(3, std::nullopt, true, ChartPointKind::Infinite),
                           swr_point(4, std::nullopt, true, ChartPointKind::Missing)},
                          FEED_A});
    EXPECT_EQ(swr_chart_alternative(swr, UiLanguage::English),
              "SWR chart text alternative: 2 finite samples, 1 explicit gap(s), 1 infinite sample(s); stale=true, "
              "incomplete=false. Exact values are in Exact table.");
    ImpedanceChartData rx;
    rx.incomplete = true;
    rx.series = {{"Feed 1", {}, FEED_A}, {"Feed 2", {}, FEED_B}};
    EXPECT_EQ(impedance_chart_alternative(rx, UiLanguage::English),
              "R/X chart text alternative: 2 feed series; stale=false, incomplete=true. Solid traces are resistance; "
              "dashed traces are reactance. Exact values are in Exact table.");
    SmithChartData smith;
    smith.reference_impedance_ohms = 50.0;
    smith.points.assign(3, SmithPoint{.feed_id = FEED_A});
    EXPECT_EQ(smith_chart_alternative(smith, UiLanguage::English),
              "Smith chart text alternative: normalized to 50 Ω with 3 exact row(s); stale=false, incomplete=false. "
              "Exact R, X and frequency are in Exact table.");
}

}  // namespace
}  // namespace orvex::app
