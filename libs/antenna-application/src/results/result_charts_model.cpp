/*
 * Plans the SWR, impedance, Smith and current charts as a spec plus plot items, and maps clicks on
 * them back to a result cursor. Sample series become ChartPoints carrying present and joined
 * flags. split_chart_runs cuts them into runs, add_runs turns the runs into lines with only the
 * first in the legend, and a separate marker item shows every present sample. SWR is plotted as
 * log10, so the tick, hover and grid callbacks convert back with a power of ten. The click
 * handlers move the cursor along its current feed, or along the first feed, and short alternative
 * texts describe each chart's contents.
 */
#include "orvex/app/results/result_charts_model.hpp"

#include "orvex/app/text/number_text.hpp"
#include "orvex/domain/values/text.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <compare>
#include <numbers>

namespace orvex::app {

namespace {

constexpr double hz_per_mhz = 1'000'000.0;

// Four decimals, then no trailing zeros and no trailing point.
std::string four_decimals_stripped(double value) {
    std::string text = format_fixed_decimal_text(value, 4, '.');
    // Stripping only happens after a point, so an integer part such as 100 keeps its zeros; 2.5000
    // becomes 2.5 and 10.0000 becomes 10.
    if (text.find('.') == std::string::npos) return text;
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// Plain English words, independent of the UI language, used in the chart alternative texts.
std::string_view flag_word(bool flag) { return flag ? "true" : "false"; }

// Runs become lines: the first named, later ones unnamed (out of the legend).
void add_runs(std::vector<PlotItem>& items, const std::vector<ChartRun>& runs, const std::string& name,
              std::optional<PlotColour> colour, float dash) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
        PlotItem line;
        line.kind = PlotItemKind::Line;
        line.name = i == 0 ? name : std::string();
        line.points = runs[i];
        line.colour = colour;
        line.width = 2.0F;
        line.dash = dash;
        items.push_back(std::move(line));
    }
}

PlotItem marker_item(std::string name, std::vector<PlotPoint> points, PlotMarkerShape shape, float radius,
                     std::optional<PlotColour> colour = std::nullopt) {
    PlotItem item;
    item.kind = PlotItemKind::Markers;
    item.name = std::move(name);
    item.points = std::move(points);
    item.marker = shape;
    item.marker_radius = radius;
    item.colour = colour;
    return item;
}

// Placed at the cursor frequency in MHz, matching the charts' frequency axis.
PlotItem selected_line(const ResultCursor& cursor, UiLanguage language) {
    PlotItem item;
    item.kind = PlotItemKind::VerticalLine;
    item.name = std::string(text(TextId::ChartSelected, language));
    item.points = {{cursor.frequency_hz / hz_per_mhz, 0.0}};
    return item;
}

// Keeps only present points and ignores connection flags, since markers are drawn unjoined.
std::vector<PlotPoint> present_points(const std::vector<ChartPoint>& points) {
    std::vector<PlotPoint> out;
    for (const ChartPoint& p : points)
        if (p.present) out.push_back({p.x, p.y});
    return out;
}

std::string samples_name(std::string_view label, UiLanguage language) {
    return fill_text(text(TextId::ChartSamplesSeries, language), {label});
}

// A result without Feeds leaves the cursor alone, even one set earlier.
std::optional<domain::ObjectId> click_feed(const std::optional<ResultCursor>& cursor,
                                           const std::vector<domain::ObjectId>& feeds) {
    if (feeds.empty()) return std::nullopt;
    // An existing cursor keeps its feed; without one the first feed is used.
    if (cursor) return cursor->feed_id;
    return feeds.front();
}

}  // namespace

// A run starts at the first present point and at each present point that is not connected, and an
// absent point ends the current run. Runs with fewer than two points are dropped, so a lone point
// shows only as a marker. For example, present flags T, T, F, T give one run of the first two
// points.
std::vector<ChartRun> split_chart_runs(const std::vector<ChartPoint>& points) {
    std::vector<ChartRun> runs;
    std::optional<ChartRun> current;
    const auto close = [&] {
        if (current && current->size() >= 2) runs.push_back(std::move(*current));
        current.reset();
    };
    for (const ChartPoint& p : points) {
        if (!p.present) {
            close();
            continue;
        }
        if (!p.connected || !current) {
            close();
            current.emplace();
        }
        current->push_back({p.x, p.y});
    }
    close();
    return runs;
}

// t is log10 of the SWR: t = 1 gives 10, labelled "10". Non-finite values and values below 1 get
// no label.
std::string format_swr_tick_label(double t) {
    const double value = std::pow(10.0, t);
    if (!std::isfinite(value) || value < 1.0) return {};
    return four_decimals_stripped(value);
}

// An optional series name line, then the frequency in MHz to six decimals, then the SWR recovered
// from the log axis; a point below SWR 1 gets no hover text.
std::optional<std::string> format_swr_hover_label(std::string_view name, PlotPoint p, UiLanguage language) {
    const double value = std::pow(10.0, p.y);
    if (!std::isfinite(value) || value < 1.0) return std::nullopt;
    std::string label;
    if (!name.empty()) {
        label.append(name);
        label.push_back('\n');
    }
    label += text(TextId::SwrHoverFrequency, language, {format_fixed_decimal_text(p.x, 6, '.')});
    label.push_back('\n');
    label += text(TextId::SwrHoverValue, language, {four_decimals_stripped(value)});
    return label;
}

// Six marks split the visible log range into five equal steps, both ends included: 0 to 1 gives 0,
// 0.2, …, 1, each with step 0.2. An empty, reversed or non-finite range gives no marks.
std::vector<PlotTick> swr_log_grid_marks(PlotRange visible) {
    const double a = visible.min;
    const double b = visible.max;
    if (!std::isfinite(a) || !std::isfinite(b) || !(a < b)) return {};
    const double step = (b - a) / 5.0;
    std::vector<PlotTick> marks;
    for (int k = 0; k < 5; ++k) marks.push_back({a + k * step, step, {}});
    marks.push_back({b, step, {}});
    return marks;
}

std::string swr_plot_id(const ChartAxis& axis) {
    // The id holds the scale and the exact bits of log10 of the axis top, so any change of axis
    // range or scale gives a different id.
    const auto bits = std::bit_cast<std::uint64_t>(std::log10(axis.upper));
    return "antenna_swr_plot_" + std::string(axis.log_scale ? "log_" : "linear_") + domain::decimal_text(bits);
}

// Samples start at the circle's rightmost point, with the angle increasing with k.
std::vector<PlotPoint> smith_circle_points(double centre_x, double centre_y, double radius) {
    std::vector<PlotPoint> points;
    points.reserve(smith_circle_points_count);
    for (std::size_t k = 0; k < smith_circle_points_count; ++k) {
        const double theta = 2.0 * std::numbers::pi * static_cast<double>(k) / 96.0;
        points.push_back({centre_x + radius * std::cos(theta), centre_y + radius * std::sin(theta)});
    }
    return points;
}

// Arc of constant normalized reactance x within the unit circle. Zero or non-finite x yields no
// points; x = 0 is the real axis, which plan_smith_chart draws as a straight line.
std::vector<PlotPoint> smith_reactance_arc_points(double x) {
    std::vector<PlotPoint> points;
    if (!std::isfinite(x) || x == 0.0) return points;
    // Centre (1, 1/x), radius 1/|x|: it touches the unit circle at (1, 0)
    // and crosses it again at ((x² - 1)/(x² + 1), 2x/(x² + 1)).
    const double cy = 1.0 / x;
    const double radius = 1.0 / std::abs(x);
    const double d = x * x + 1.0;
    const PlotPoint end{(x * x - 1.0) / d, 2.0 * x / d};
    // Angle from the centre to the touch point (1, 0): -π/2 for positive x and π/2 for negative x.
    const double from = std::atan2(-cy, 0.0);
    // remainder brings the sweep into [-π, π], the shorter way round.
    double sweep = std::remainder(std::atan2(end.y - cy, end.x - 1.0) - from, 2.0 * std::numbers::pi);
    // Of the two arcs between the crossings, the one inside.
    const double middle = from + sweep / 2.0;
    // If the shorter arc's midpoint lies outside the unit circle, the sweep goes the other way
    // round. For x = 1 the centre is (1, 1), the end (0, 1) and the sweep -π/2; the midpoint
    // (0.29, 0.29) is inside, so this quarter arc is kept.
    if (std::hypot(1.0 + radius * std::cos(middle), cy + radius * std::sin(middle)) > 1.0)
        sweep -= std::copysign(2.0 * std::numbers::pi, sweep);
    points.reserve(smith_circle_points_count);
    const auto last = static_cast<double>(smith_circle_points_count - 1);
    for (std::size_t k = 0; k < smith_circle_points_count; ++k) {
        const double angle = from + sweep * static_cast<double>(k) / last;
        points.push_back({1.0 + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    // Exact endpoints replace cos/sin rounding, so each arc starts exactly at (1, 0) and ends on
    // the rim crossing.
    points.front() = {1.0, 0.0};
    points.back() = end;
    return points;
}

// Scales alpha by factor as if the colour were stored premultiplied in 8-bit channels, then
// returns straight alpha. With alpha 1.0, red 1.0 and factor 0.55, the alpha byte 255 becomes 140
// and the red byte 255 also becomes 140. Red stays 1.0 and only alpha falls to about 0.549. A
// scaled alpha that rounds to 0 gives fully transparent black.
PlotColour scale_premultiplied(PlotColour colour, float factor) {
    const auto byte = [](double v) { return std::round(std::clamp(v, 0.0, 1.0) * 255.0); };
    const double alpha = byte(colour.a);
    const double scaled_alpha = std::round(alpha * factor);
    if (scaled_alpha <= 0.0) return {0.0F, 0.0F, 0.0F, 0.0F};
    const auto channel = [&](float c) {
        const double premultiplied = std::round(byte(static_cast<double>(c) * colour.a) * factor);
        // min caps the rounding that could push a channel above 1.
        return static_cast<float>(std::min(premultiplied / scaled_alpha, 1.0));
    };
    return {channel(colour.r), channel(colour.g), channel(colour.b), static_cast<float>(scaled_alpha / 255.0)};
}

// reference_lines[i] switches the horizontal line at swr_reference_values[i], placed at log10 of
// that value to match the log y axis.
ChartPlan plan_swr_chart(const std::array<bool, 3>& reference_lines, const SwrChartData& data, UiLanguage language,
                         const std::optional<ResultCursor>& cursor) {
    ChartPlan plan;
    plan.spec.id = swr_plot_id(data.swr_axis);
    plan.spec.height = 300.0F;
    plan.spec.x_label = std::string(text(TextId::ChartFrequencyAxis, language));
    plan.spec.y_label = std::string(text(TextId::ChartSwrAxis, language));
    plan.spec.default_y = PlotRange{std::log10(data.swr_axis.lower), std::log10(data.swr_axis.upper)};
    plan.spec.y_tick_label = [](double value, double) { return format_swr_tick_label(value); };
    plan.spec.y_grid = swr_log_grid_marks;
    plan.spec.hover_label = [language](std::string_view name, PlotPoint p) {
        return format_swr_hover_label(name, p, language);
    };

    for (std::size_t i = 0; i < swr_reference_values.size(); ++i) {
        if (!reference_lines[i]) continue;
        PlotItem line;
        line.kind = PlotItemKind::HorizontalLine;
        line.name = fill_text("{} {} {}", {text(TextId::SwrWord, language),
                                           four_decimals_stripped(swr_reference_values[i]),
                                           text(TextId::SwrReferenceWord, language)});
        line.points = {{0.0, std::log10(swr_reference_values[i])}};
        line.colour = swr_reference_colour;
        line.width = 1.5F;
        line.dash = 5.0F;
        plan.items.push_back(std::move(line));
    }
    for (const SwrChartSeries& series : data.series) {
        std::vector<ChartPoint> points;
        points.reserve(series.points.size());
        for (const SwrChartPoint& sample : series.points) {
            // Only a present, finite SWR of at least 1 is drawn. Anything else is a gap that
            // splits the run, and its y of 0 is never plotted because absent points are dropped.
            const bool drawn = sample.swr && std::isfinite(*sample.swr) && *sample.swr >= 1.0;
            points.push_back({drawn, sample.frequency_hz / hz_per_mhz, drawn ? std::log10(*sample.swr) : 0.0,
                              sample.joined});
        }
        // Each feed gets its line runs plus one marker series of all its drawn samples.
        add_runs(plan.items, split_chart_runs(points), series.feed_name, std::nullopt, 0.0F);
        plan.items.push_back(marker_item(samples_name(series.feed_name, language), present_points(points),
                                         PlotMarkerShape::Circle, 3.0F));
    }
    if (cursor) plan.items.push_back(selected_line(*cursor, language));
    return plan;
}

ChartPlan plan_impedance_chart(const ImpedanceChartData& data, PlotColour resistance, PlotColour reactance,
                               UiLanguage language, const std::optional<ResultCursor>& cursor) {
    ChartPlan plan;
    plan.spec.id = "antenna_rx_plot";
    plan.spec.height = 300.0F;
    plan.spec.x_label = std::string(text(TextId::ChartFrequencyAxis, language));
    plan.spec.y_label = std::string(text(TextId::ChartImpedanceAxis, language));
    for (const ImpedanceChartSeries& series : data.series) {
        // Builds one impedance component's points, chosen by slot, so resistance and reactance
        // gaps and runs are split independently; reactance lines get dash 5, resistance 0.
        const auto points_of = [&](auto slot) {
            std::vector<ChartPoint> points;
            points.reserve(series.points.size());
            for (const ImpedanceChartPoint& sample : series.points) {
                const ImpedanceChartValue& value = slot(sample);
                const bool drawn = value.ohms && std::isfinite(*value.ohms);
                points.push_back({drawn, sample.frequency_hz / hz_per_mhz, drawn ? *value.ohms : 0.0, value.joined});
            }
            return points;
        };
        add_runs(plan.items, split_chart_runs(points_of([](const ImpedanceChartPoint& p) -> const auto& {
                     return p.resistance;
                 })),
                 fill_text(text(TextId::ChartResistanceSeries, language), {series.feed_name}), resistance, 0.0F);
        add_runs(plan.items, split_chart_runs(points_of([](const ImpedanceChartPoint& p) -> const auto& {
                     return p.reactance;
                 })),
                 fill_text(text(TextId::ChartReactanceSeries, language), {series.feed_name}), reactance, 5.0F);
    }
    if (cursor) plan.items.push_back(selected_line(*cursor, language));
    return plan;
}

ChartPlan plan_smith_chart(const SmithChartData& data, PlotColour grid, PlotColour selection, PlotColour label,
                           UiLanguage language,
                           const std::optional<ResultCursor>& cursor) {
    ChartPlan plan;
    plan.spec.id = "antenna_smith_plot";
    plan.spec.height = 330.0F;
    plan.spec.equal_aspect = true;
    plan.spec.default_x = PlotRange{-1.05, 1.05};
    plan.spec.default_y = PlotRange{-1.05, 1.05};
    // The Smith grid is the chart's grid: no x / y lines outside the circle.
    plan.spec.rectangular_grid = false;

    const auto grid_line = [&](std::string name, std::vector<PlotPoint> points, PlotColour colour) {
        PlotItem line;
        line.kind = PlotItemKind::Line;
        line.name = std::move(name);
        line.points = std::move(points);
        line.colour = colour;
        line.width = 0.75F;
        line.hoverable = false;
        plan.items.push_back(std::move(line));
    };
    const auto grid_label = [&](PlotPoint at, std::string words, PlotScreenPoint pivot, PlotScreenPoint offset) {
        PlotItem item;
        item.kind = PlotItemKind::Text;
        item.points = {at};
        item.text = std::move(words);
        item.colour = label;
        item.hoverable = false;
        item.text_pivot = pivot;
        item.text_offset = offset;
        plan.items.push_back(std::move(item));
    };
    const SmithPair centre = data.grid.centre;
    grid_line(std::string(text(TextId::SmithUnitBoundary, UiLanguage::English)),
              smith_circle_points(centre.first, centre.second, 1.0), grid);
    // Circles, arcs and the real axis use the grid colour at 55% of its alpha; the unit boundary
    // keeps full strength.
    const PlotColour faint = scale_premultiplied(grid, 0.55F);
    for (const SmithCircle& c : data.grid.resistance_circles)
        grid_line({}, smith_circle_points(c.centre_x, c.centre_y, c.radius), faint);
    for (const SmithCircle& c : data.grid.reactance_arcs) grid_line({}, smith_reactance_arc_points(c.value), faint);
    // Reactance zero: the real axis.
    const auto& [axis_from, axis_to] = data.grid.real_axis;
    grid_line({}, {{axis_from.first, axis_from.second}, {axis_to.first, axis_to.second}}, faint);
    // Each resistance at its circle's left end, above the axis; each
    // reactance at its arc's end, inside the rim.
    for (const SmithCircle& c : data.grid.resistance_circles)
        grid_label({c.centre_x - c.radius, c.centre_y}, four_decimals_stripped(c.value), {1.0F, 1.0F}, {-2.0F, -1.0F});
    for (const SmithCircle& c : data.grid.reactance_arcs) {
        const std::vector<PlotPoint> arc = smith_reactance_arc_points(c.value);
        if (arc.empty()) continue;
        const auto c_x = static_cast<float>(arc.back().x);  // the end lies on the unit circle
        const auto c_y = static_cast<float>(arc.back().y);
        // Pivot and offset follow the arc's end on the rim: for x = 1 the end is (0, 1), giving
        // pivot (0.5, 0) and offset (0, 3).
        grid_label(arc.back(),
                   text(c.value < 0.0 ? TextId::SmithNegativeReactanceLabel : TextId::SmithReactanceLabel,
                        UiLanguage::English, {four_decimals_stripped(std::abs(c.value))}),
                   {0.5F + 0.5F * c_x, 0.5F - 0.5F * c_y}, {-3.0F * c_x, 3.0F * c_y});
    }

    for (const SmithSeries& series : data.series) {
        std::vector<ChartPoint> points;
        points.reserve(series.point_indices.size());
        for (const std::size_t index : series.point_indices) {
            // Out-of-range indices are skipped, and points without a reflection coefficient become
            // gaps.
            if (index >= data.points.size()) continue;
            const SmithPoint& p = data.points[index];
            const auto& gamma = p.reflection_coefficient;
            points.push_back({gamma.has_value(), gamma ? gamma->first : 0.0, gamma ? gamma->second : 0.0, p.joined});
        }
        add_runs(plan.items, split_chart_runs(points), series.feed_name, std::nullopt, 0.0F);
        plan.items.push_back(
            marker_item(samples_name(series.feed_name, language), present_points(points), PlotMarkerShape::Diamond, 3.5F));
    }
    if (cursor) {
        // The selection marker needs the cursor's feed and an exactly equal frequency; with no
        // match, or no reflection coefficient, none is drawn.
        const auto match = std::find_if(data.points.begin(), data.points.end(), [&](const SmithPoint& p) {
            return p.feed_id == cursor->feed_id && p.frequency_hz == cursor->frequency_hz;
        });
        if (match != data.points.end() && match->reflection_coefficient) {
            const SmithPair gamma = *match->reflection_coefficient;
            plan.items.push_back(marker_item(std::string(text(TextId::ChartSelected, language)),
                                             {{gamma.first, gamma.second}}, PlotMarkerShape::Cross, 8.0F, selection));
        }
    }
    return plan;
}

// The same points form one unbroken line plus square markers; no gap splitting happens here.
ChartPlan plan_current_chart(const std::vector<PlotPoint>& points, bool absolute_currents, UiLanguage language) {
    ChartPlan plan;
    plan.spec.id = "antenna_current_plot";
    plan.spec.height = 280.0F;
    plan.spec.legend = false;
    plan.spec.x_label = std::string(text(TextId::ChartSampleIndexAxis, language));
    plan.spec.y_label = std::string(
        text(absolute_currents ? TextId::ChartAbsoluteCurrentAxis : TextId::ChartNormalizedCurrentAxis, language));
    PlotItem line;
    line.kind = PlotItemKind::Line;
    line.name = std::string(text(TextId::CurrentSamplesSeries, language));
    line.points = points;
    line.width = 2.0F;
    plan.items.push_back(std::move(line));
    plan.items.push_back(marker_item(std::string(text(TextId::CurrentExactSamplesSeries, language)), points,
                                     PlotMarkerShape::Square, 2.5F));
    return plan;
}

// Same wording and values as the reference lines, without the trailing reference word.
std::array<std::string, 3> swr_reference_toggle_labels(UiLanguage language) {
    std::array<std::string, 3> labels;
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i] = fill_text("{} {}", {text(TextId::SwrWord, language), four_decimals_stripped(swr_reference_values[i])});
    return labels;
}

// Snaps the cursor to the row of the click feed nearest the clicked frequency, with ties keeping
// the earlier row. With no feeds nothing changes. A non-finite or non-positive click, or no row
// for that feed, clears the cursor. Rows at 14.0 and 14.2 MHz and a click at 14.15 pick 14.2.
void move_cursor_to_row_click(std::optional<ResultCursor>& cursor, const std::vector<domain::ObjectId>& feeds,
                              const std::vector<ResultRow>& rows, double x_mhz) {
    const std::optional<domain::ObjectId> feed = click_feed(cursor, feeds);
    if (!feed) return;
    const double target = x_mhz * hz_per_mhz;
    if (!std::isfinite(target) || !(target > 0.0)) {
        cursor.reset();
        return;
    }
    const ResultRow* best = nullptr;
    double best_distance = 0.0;
    for (const ResultRow& row : rows) {
        if (row.feed_id != *feed) continue;
        const double distance = std::abs(row.frequency_hz - target);
        if (best == nullptr || distance < best_distance) {
            best = &row;
            best_distance = distance;
        }
    }
    if (best == nullptr)
        cursor.reset();
    else
        cursor = ResultCursor{*feed, best->frequency_hz};
}

// Like a row click, but nearest by distance in the reflection-coefficient plane among the feed's
// points that have one; ties keep the earlier point, and no such point clears the cursor.
void move_cursor_to_smith_click(std::optional<ResultCursor>& cursor, const std::vector<domain::ObjectId>& feeds,
                                const SmithChartData& data, PlotPoint gamma) {
    const std::optional<domain::ObjectId> feed = click_feed(cursor, feeds);
    if (!feed) return;
    const SmithPoint* best = nullptr;
    double best_distance = 0.0;
    for (const SmithPoint& p : data.points) {
        if (p.feed_id != *feed || !p.reflection_coefficient) continue;
        const double distance =
            std::hypot(p.reflection_coefficient->first - gamma.x, p.reflection_coefficient->second - gamma.y);
        if (best == nullptr || std::strong_order(distance, best_distance) == std::strong_ordering::less) {
            best = &p;
            best_distance = distance;
        }
    }
    if (best == nullptr)
        cursor.reset();
    else
        cursor = ResultCursor{*feed, best->frequency_hz};
}

// Infinite points, gaps (Missing or Undefined) and all other kinds as finite are counted across
// every series.
std::string swr_chart_alternative(const SwrChartData& data, UiLanguage language) {
    std::size_t finite = 0;
    std::size_t gaps = 0;
    std::size_t infinite = 0;
    for (const SwrChartSeries& series : data.series)
        for (const SwrChartPoint& p : series.points) {
            if (p.kind == ChartPointKind::Infinite)
                ++infinite;
            else if (p.kind == ChartPointKind::Missing || p.kind == ChartPointKind::Undefined)
                ++gaps;
            else
                ++finite;
        }
    return text(TextId::SwrChartAlternative, language,
                {domain::decimal_text(finite), domain::decimal_text(gaps), domain::decimal_text(infinite),
                 flag_word(data.stale), flag_word(data.incomplete)});
}

std::string impedance_chart_alternative(const ImpedanceChartData& data, UiLanguage language) {
    return text(TextId::ImpedanceChartAlternative, language,
                {domain::decimal_text(data.series.size()), flag_word(data.stale), flag_word(data.incomplete)});
}

// to_chars writes the shortest text that reads back as the same double, so 50 gives "50"; with no
// reference, or if formatting fails, the text stays "unavailable".
std::string smith_chart_alternative(const SmithChartData& data, UiLanguage language) {
    std::string reference = "unavailable";
    if (data.reference_impedance_ohms) {
        std::array<char, 64> buffer{};
        const auto [end, ec] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), *data.reference_impedance_ohms);
        if (ec == std::errc{}) reference.assign(buffer.data(), end);
    }
    return text(TextId::SmithChartAlternative, language,
                {reference, domain::decimal_text(data.points.size()), flag_word(data.stale), flag_word(data.incomplete)});
}

}  // namespace orvex::app
