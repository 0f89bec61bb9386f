#pragma once

#include "orvex/app/plot/plot_axes.hpp"
#include "orvex/app/plot/plot_frame.hpp"
#include "orvex/app/results/chart_series.hpp"
#include "orvex/app/results/result_view_choice.hpp"
#include "orvex/app/results/rf_projection.hpp"
#include "orvex/app/results/smith.hpp"
#include "orvex/app/text/texts.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The SWR, R / X, Smith and current charts as plot specs and items, their
// axis formatters, the cutting of series into drawn runs, the cursor a click
// on a chart selects, and the charts' text alternatives. Pure: the window
// hands the plan to its plot widget.
// ---------------------------------------------------------------------------

// A point handed to split_chart_runs; `connected` lets a line join it to
// the point before.
struct ChartPoint {
    bool present = false;
    double x = 0.0;
    double y = 0.0;
    bool connected = false;
    friend bool operator==(const ChartPoint&, const ChartPoint&) = default;
};

using ChartRun = std::vector<PlotPoint>;

// The runs drawn as lines: a run ends at a point that is absent or not
// connected; runs of one point are dropped.
[[nodiscard]] std::vector<ChartRun> split_chart_runs(const std::vector<ChartPoint>& points);

// 10^t with four decimals, trailing zeros and point stripped ("1", "10",
// "1.2589"); empty below 1 or when not finite.
[[nodiscard]] std::string format_swr_tick_label(double t);

// "name" and a line break when named, "Frequency = 14.200000 MHz", a line
// break, "SWR = 2"; nothing when 10^y is not finite or below 1.
[[nodiscard]] std::optional<std::string> format_swr_hover_label(std::string_view name, PlotPoint p,
                                                                UiLanguage language);

// Six marks from a to b in fifths (the last exactly b); none unless both are
// finite and a < b.
[[nodiscard]] std::vector<PlotTick> swr_log_grid_marks(PlotRange visible);

// The SWR chart's identity: from the log flag and the bits of the log of the
// upper bound, so another bound starts at its default view.
[[nodiscard]] std::string swr_plot_id(const ChartAxis& axis);

// 97 points round a circle, the last where the first is (up to rounding).
inline constexpr std::size_t smith_circle_points_count = 97;
[[nodiscard]] std::vector<PlotPoint> smith_circle_points(double centre_x, double centre_y, double radius);

// The part of the circle of normalised reactance x that lies inside the
// unit circle: 97 points from (1, 0) to the circle's other crossing of the
// unit circle, both ends on it; none for x zero or not finite.
[[nodiscard]] std::vector<PlotPoint> smith_reactance_arc_points(double x);

// Each channel of the premultiplied colour times `factor`, rounded to 8 bits,
// given back straight.
[[nodiscard]] PlotColour scale_premultiplied(PlotColour colour, float factor);

// What one chart draws in a frame.
struct ChartPlan {
    PlotSpec spec;
    std::vector<PlotItem> items;
};

// The reference line colour of the SWR chart: RGB (0, 92, 190).
inline constexpr PlotColour swr_reference_colour{0.0F, 92.0F / 255.0F, 190.0F / 255.0F, 1.0F};
inline constexpr std::array<double, 3> swr_reference_values{1.5, 2.0, 3.0};

[[nodiscard]] ChartPlan plan_swr_chart(const std::array<bool, 3>& reference_lines, const SwrChartData& data,
                                       UiLanguage language, const std::optional<ResultCursor>& cursor);
[[nodiscard]] ChartPlan plan_impedance_chart(const ImpedanceChartData& data, PlotColour resistance,
                                             PlotColour reactance, UiLanguage language,
                                             const std::optional<ResultCursor>& cursor);
// The Smith grid stays inside the unit circle, its resistance and reactance
// values written in the label colour.
[[nodiscard]] ChartPlan plan_smith_chart(const SmithChartData& data, PlotColour grid, PlotColour selection,
                                         PlotColour label, UiLanguage language,
                                         const std::optional<ResultCursor>& cursor);
// Points (native sample index, plotted value) in sample order.
[[nodiscard]] ChartPlan plan_current_chart(const std::vector<PlotPoint>& points, bool absolute_currents,
                                           UiLanguage language);

// The labels of the three reference-line check boxes and their row caption.
[[nodiscard]] std::array<std::string, 3> swr_reference_toggle_labels(UiLanguage language);

// A click on the SWR or R / X chart at x megahertz: the nearest row of the
// cursor's Feed (or the first Feed), the earlier row on equal distance. A
// target that is not positive and finite, or a Feed without rows, clears
// the cursor; a result without Feeds leaves it as it was, even when set.
void move_cursor_to_row_click(std::optional<ResultCursor>& cursor, const std::vector<domain::ObjectId>& feeds,
                              const std::vector<ResultRow>& rows, double x_mhz);

// A click on the Smith chart at a reflection coefficient: the nearest
// defined point of that Feed, the earlier on equal distance.
void move_cursor_to_smith_click(std::optional<ResultCursor>& cursor, const std::vector<domain::ObjectId>& feeds,
                                const SmithChartData& data, PlotPoint gamma);

// The charts' text alternatives.
[[nodiscard]] std::string swr_chart_alternative(const SwrChartData& data, UiLanguage language);
[[nodiscard]] std::string impedance_chart_alternative(const ImpedanceChartData& data, UiLanguage language);
[[nodiscard]] std::string smith_chart_alternative(const SmithChartData& data, UiLanguage language);

}  // namespace orvex::app
