/*
 * Turns result rows into chart data for the SWR and impedance charts. Rows are grouped into one
 * series per feed, in the order they arrive. Each point gets a kind from its row's availability,
 * and it is joined to the previous point only when both are values. Both builders also record the
 * frequency span, provenance, stale and incomplete flags, and an axis range computed from the
 * values they saw.
 */
#include "orvex/app/results/chart_series.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvex::app {
namespace {

// Missing, and any value outside the named enumerators, give a missing point.
ChartPointKind kind_of(const ResultRow& row) {
    switch (row.availability) {
    case ResultAvailability::Available:
        return ChartPointKind::Value;
    case ResultAvailability::Undefined:
        return ChartPointKind::Undefined;
    case ResultAvailability::Missing:
        break;
    }
    return ChartPointKind::Missing;
}

// Rows come Feed by Feed, so a Feed's series is always the last one opened.
template <typename Series>
Series& series_for(std::vector<Series>& series, const ResultRow& row) {
    if (series.empty() || series.back().feed_id != row.feed_id)
        series.push_back(Series{.feed_name = row.feed_name, .points = {}, .feed_id = row.feed_id});
    return series.back();
}

// The range runs from the first row's frequency to the last row's; with no rows there is no range.
ChartFrequencyRange frequency_range_of(const std::vector<ResultRow>& rows) {
    if (rows.empty())
        return std::nullopt;
    return std::pair{rows.front().frequency_hz, rows.back().frequency_hz};
}

// A view is incomplete only if it holds a result that is not complete.
bool incomplete_of(const RfResultView& view) { return view.has_result && !view.complete; }

// The axis reaches at least 3, and a larger maximum is rounded up: 2.5 gives 3, while 7.3 gives
// 10. If rounding is not finite, the maximum is used as it is.
double swr_upper_bound(double maximum) {
    if (!(maximum > 3.0))
        return 3.0;
    const double upper = nice_ceiling(maximum);
    return std::isfinite(upper) ? upper : maximum;
}

// Absent and NaN values leave the range unchanged.
void include_value(const std::optional<double>& value, double& lo, double& hi) {
    if (!value || std::isnan(*value))
        return;
    lo = std::min(lo, *value);
    hi = std::max(hi, *value);
}

// Worked example: lo -20 and hi 80 give span 100, pad 8, raw step 23.2, step 50, and an axis from
// -50 to 100.
ChartAxis impedance_axis(double lo, double hi) {
    // When every value is zero, the axis defaults to -1 to 1.
    if (hi == 0.0 && lo == 0.0)
        return ChartAxis{.lower = -1.0, .upper = 1.0, .log_scale = false};
    const double span = hi - lo;
    // With a zero span, the padding comes from the magnitude of the value, or from 1 if that
    // magnitude is smaller.
    const double base = span == 0.0 ? std::max(std::abs(hi), 1.0) : span;
    const double pad = base * 0.08;
    double raw = (span + 2.0 * pad) / 5.0;
    // The raw step is raised to the smallest normal double, which also replaces a NaN, so the
    // logarithm in nice_ceiling stays finite.
    if (!(raw >= std::numeric_limits<double>::min()))
        raw = std::numeric_limits<double>::min();
    const double step = nice_ceiling(raw);
    const double lower = std::floor((lo - pad) / step) * step;
    const double upper = std::ceil((hi + pad) / step) * step;
    if (std::isfinite(lower) && std::isfinite(upper) && lower < upper)
        return ChartAxis{.lower = lower, .upper = upper, .log_scale = false};
    // If the rounded bounds are not usable, the raw range is used without padding.
    return ChartAxis{.lower = lo, .upper = hi, .log_scale = false};
}

}  // namespace

// Rounds up to 1, 2, 5 or 10 times a power of ten: 23.2 gives 50, 7.3 gives 10 and 100 stays 100.
double nice_ceiling(double value) {
    const double p = std::pow(10.0, std::floor(std::log10(value)));
    const double r = value / p;
    const double factor = r <= 1.0 ? 1.0 : r <= 2.0 ? 2.0 : r <= 5.0 ? 5.0 : 10.0;
    return factor * p;
}

SwrChartData build_swr_chart_series(const RfResultView& view, const std::vector<FeedLabel>& labels) {
    const auto rows = build_result_rows(view, labels);
    double maximum = 1.0;
    SwrChartData data;
    for (const auto& row : rows) {
        // Every point starts as unjoined with no SWR value; a value point whose row has no SWR
        // keeps the value kind but has no number.
        SwrChartPoint point{.swr = std::nullopt, .frequency_hz = row.frequency_hz, .joined = false, .kind = kind_of(row)};
        if (point.kind == ChartPointKind::Value) {
            if (row.swr_infinite) {
                point.kind = ChartPointKind::Infinite;
            } else if (row.swr) {
                point.swr = row.swr;
                if (*row.swr > maximum)  // a NaN leaves the maximum alone
                    maximum = *row.swr;
            }
        }
        auto& series = series_for(data.series, row);
        // A point is joined only if it and the previous point in the same feed's series are both
        // values; infinite and missing points break the line.
        point.joined = point.kind == ChartPointKind::Value && !series.points.empty() &&
                       series.points.back().kind == ChartPointKind::Value;
        series.points.push_back(point);
    }
    data.frequency_range = frequency_range_of(rows);
    data.provenance = view.result_provenance;
    // The SWR axis is logarithmic and always starts at 1.
    data.swr_axis = ChartAxis{.lower = 1.0, .upper = swr_upper_bound(maximum), .log_scale = true};
    data.incomplete = incomplete_of(view);
    data.stale = view.stale;
    return data;
}

ImpedanceChartData build_impedance_chart_series(const RfResultView& view, const std::vector<FeedLabel>& labels) {
    const auto rows = build_result_rows(view, labels);
    double lo = 0.0;  // zero always lies inside the range
    double hi = 0.0;
    ImpedanceChartData data;
    for (const auto& row : rows) {
        const ChartPointKind kind = kind_of(row);
        auto& series = series_for(data.series, row);
        // The previous point's resistance kind stands for all three curves, since each point gives
        // its three components the same kind.
        const bool joined = kind == ChartPointKind::Value && !series.points.empty() &&
                            series.points.back().resistance.kind == ChartPointKind::Value;
        include_value(row.resistance_ohms, lo, hi);
        include_value(row.reactance_ohms, lo, hi);
        include_value(row.magnitude_ohms, lo, hi);
        series.points.push_back(ImpedanceChartPoint{
            .resistance = {row.resistance_ohms, joined, kind},
            .reactance = {row.reactance_ohms, joined, kind},
            .magnitude = {row.magnitude_ohms, joined, kind},
            .frequency_hz = row.frequency_hz,
        });
    }
    data.frequency_range = frequency_range_of(rows);
    data.provenance = view.result_provenance;
    data.value_axis = impedance_axis(lo, hi);
    data.incomplete = incomplete_of(view);
    data.stale = view.stale;
    return data;
}

}  // namespace orvex::app
