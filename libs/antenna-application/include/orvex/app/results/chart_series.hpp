#pragma once

#include "orvex/app/results/rf_projection.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// What the SWR and R / X charts draw: one series per Feed over frequency,
// with explicit gaps, and a value axis. Built on demand from a view; the
// charts draw only what is here.
// ---------------------------------------------------------------------------

// Stored as its byte.
enum class ChartPointKind : std::uint8_t { Value = 0, Infinite = 1, Missing = 2, Undefined = 3 };

// Bounds of a value axis. The impedance bounds are whole multiples of a
// "nice" step; the views place their own grid lines.
struct ChartAxis {
    double lower = 0.0;
    double upper = 0.0;
    bool log_scale = false;  // base 10; always set on the SWR axis
    friend bool operator==(const ChartAxis&, const ChartAxis&) = default;
};

struct SwrChartPoint {
    std::optional<double> swr;
    double frequency_hz = 0.0;
    bool joined = false;  // a line is drawn from the previous point to this one
    ChartPointKind kind = ChartPointKind::Missing;
    friend bool operator==(const SwrChartPoint&, const SwrChartPoint&) = default;
};

struct SwrChartSeries {
    std::string feed_name;
    std::vector<SwrChartPoint> points;
    domain::ObjectId feed_id;
    friend bool operator==(const SwrChartSeries&, const SwrChartSeries&) = default;
};

// Absent when there is no row: first and last row frequency.
using ChartFrequencyRange = std::optional<std::pair<double, double>>;

struct SwrChartData {
    ChartFrequencyRange frequency_range;
    std::vector<SwrChartSeries> series;  // ascending Feed ID
    std::optional<RfProvenance> provenance;
    ChartAxis swr_axis;  // 1.0 to a finite upper bound >= 3.0
    bool incomplete = false;
    bool stale = false;
    friend bool operator==(const SwrChartData&, const SwrChartData&) = default;
};

// One of R, X or |Z| at a point; the three of a point share kind and joined.
struct ImpedanceChartValue {
    std::optional<double> ohms;
    bool joined = false;
    ChartPointKind kind = ChartPointKind::Missing;
    friend bool operator==(const ImpedanceChartValue&, const ImpedanceChartValue&) = default;
};

struct ImpedanceChartPoint {
    ImpedanceChartValue resistance;
    ImpedanceChartValue reactance;
    ImpedanceChartValue magnitude;
    double frequency_hz = 0.0;
    friend bool operator==(const ImpedanceChartPoint&, const ImpedanceChartPoint&) = default;
};

struct ImpedanceChartSeries {
    std::string feed_name;
    std::vector<ImpedanceChartPoint> points;
    domain::ObjectId feed_id;
    friend bool operator==(const ImpedanceChartSeries&, const ImpedanceChartSeries&) = default;
};

struct ImpedanceChartData {
    ChartFrequencyRange frequency_range;
    std::vector<ImpedanceChartSeries> series;  // ascending Feed ID
    std::optional<RfProvenance> provenance;
    ChartAxis value_axis;  // log_scale clear
    bool incomplete = false;
    bool stale = false;
    friend bool operator==(const ImpedanceChartData&, const ImpedanceChartData&) = default;
};

// Never fail: every row of build_result_rows becomes a point.
[[nodiscard]] SwrChartData build_swr_chart_series(const RfResultView& view, const std::vector<FeedLabel>& labels);
[[nodiscard]] ImpedanceChartData build_impedance_chart_series(const RfResultView& view,
                                                              const std::vector<FeedLabel>& labels);

// 1, 2, 5 or 10 times the power of ten at or below value, the first that is
// not below it. Not finite for a value that is not positive and finite.
[[nodiscard]] double nice_ceiling(double value);

}  // namespace orvex::app
