/*
 * Builds Smith chart data: a fixed grid of constant-resistance circles, constant-reactance arcs
 * and the unit boundary, plus one point per result row from build_result_rows. Each point is
 * classified as missing, undefined, lacking a reference, unrepresentable, or a value. Only value
 * points carry a reflection coefficient, computed with scaling so that large impedances stay
 * finite. Points are grouped into one series per feed, and joined marks a point that can be linked
 * by a line to the previous point of its series.
 */
#include "orvex/app/results/smith.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace orvex::app {
namespace {

// Zero, negative, NaN and infinite references are rejected.
bool is_valid_reference(double z0) { return z0 > 0.0 && std::isfinite(z0); }

// Gamma = (Z - Z0) / (Z + Z0), with every term scaled by the largest
// magnitude so that huge impedances neither overflow nor lose the result.
std::optional<SmithPair> reflection_coefficient(double resistance, double reactance, double z0_ohms) {
    // With a valid reference, s >= z0 > 0, so every scaled term is at most 1. The formula expands
    // to ((a - z0)(a + z0) + x^2 + j*2*z0*x) / ((a + z0)^2 + x^2). For example, R = 100, X = 0 and
    // Z0 = 50 give s = 100, n = 1.5, p = 2.25 and real = 0.75 / 2.25 = 1/3.
    const double s = std::max(z0_ohms, std::max(std::abs(resistance), std::abs(reactance)));
    const double a = resistance / s;
    const double z0 = z0_ohms / s;
    const double x = reactance / s;
    const double n = a + z0;
    const double q = x * x;
    const double p = std::fma(n, n, q);
    // p is zero only when R = -Z0 and X = 0, where Gamma has no finite value.
    if (p == 0.0 || !std::isfinite(p))
        return std::nullopt;
    const double real = (q + (a - z0) * n) / p;
    const double imaginary = (x * (2.0 * z0)) / p;
    if (!std::isfinite(real) || !std::isfinite(imaginary))
        return std::nullopt;
    return SmithPair{real, imaginary};
}

// Unavailable rows stop at Missing or Undefined, and a missing reference stops at NoReference.
// Both cases leave both pairs empty.
void fill_kind_and_pairs(SmithPoint& point, const ResultRow& row, const std::optional<double>& z0) {
    if (row.availability != ResultAvailability::Available) {
        point.kind = row.availability == ResultAvailability::Undefined ? SmithPointKind::Undefined
                                                                       : SmithPointKind::Missing;
        return;
    }
    if (!z0) {
        point.kind = SmithPointKind::NoReference;
        return;
    }
    // An available row always carries both.
    const double resistance = row.resistance_ohms.value_or(0.0);
    const double reactance = row.reactance_ohms.value_or(0.0);
    // Set before the checks, so unrepresentable points still keep their normalized impedance.
    point.normalized_impedance = SmithPair{resistance / *z0, reactance / *z0};
    // Starts as Unrepresentable; only a successful reflection coefficient upgrades it to Value.
    point.kind = SmithPointKind::Unrepresentable;
    if (!std::isfinite(resistance) || !std::isfinite(reactance) || !is_valid_reference(*z0))
        return;
    point.reflection_coefficient = reflection_coefficient(resistance, reactance, *z0);
    if (point.reflection_coefficient)
        point.kind = SmithPointKind::Value;
}

}  // namespace

// Circle centres and radii follow from r and x: r = 1 gives centre (0.5, 0) and radius 0.5, and x
// = -2 gives centre (1, -0.5) and radius 0.5.
SmithGrid build_smith_grid() {
    SmithGrid grid;
    for (const double r : {0.2, 0.5, 1.0, 2.0, 5.0})
        grid.resistance_circles.push_back(
            SmithCircle{r, r / (1.0 + r), 0.0, 1.0 / (1.0 + r), SmithCircleKind::ConstantResistance});
    for (const double x : {-5.0, -2.0, -1.0, -0.5, -0.2, 0.2, 0.5, 1.0, 2.0, 5.0})
        grid.reactance_arcs.push_back(SmithCircle{x, 1.0, 1.0 / x, 1.0 / std::abs(x), SmithCircleKind::ConstantReactance});
    grid.boundary = SmithCircle{0.0, 0.0, 0.0, 1.0, SmithCircleKind::Boundary};
    grid.real_axis = {SmithPair{-1.0, 0.0}, SmithPair{1.0, 0.0}};
    grid.centre = SmithPair{0.0, 0.0};
    return grid;
}

SmithChartData build_smith_points(const RfResultView& view, const std::vector<FeedLabel>& labels) {
    const auto rows = build_result_rows(view, labels);
    SmithChartData data;
    // Without a result context there is no reference, so every available point becomes
    // NoReference.
    if (view.result_context)
        data.reference_impedance_ohms = view.result_context->run_settings.reference_impedance_ohms;

    data.points.reserve(rows.size());
    std::map<domain::ObjectId, std::size_t> series_of;  // Feed ID -> index in data.series
    for (const auto& row : rows) {
        SmithPoint point{
            .resistance_ohms = row.resistance_ohms,
            .reactance_ohms = row.reactance_ohms,
            .normalized_impedance = std::nullopt,
            .reflection_coefficient = std::nullopt,
            .feed_name = row.feed_name,
            .feed_id = row.feed_id,
            .frequency_hz = row.frequency_hz,
            .joined = false,
            .kind = SmithPointKind::Missing,
        };
        fill_kind_and_pairs(point, row, data.reference_impedance_ohms);

        // Series appear in the order each feed first occurs in the rows, which is sorted feed
        // order.
        auto [found, opened] = series_of.try_emplace(row.feed_id, data.series.size());
        if (opened)
            data.series.push_back(SmithSeries{row.feed_id, row.feed_name, {}});
        auto& indices = data.series[found->second].point_indices;
        // A point is joined only when it and the previous point of its series both have a
        // reflection coefficient, so any gap breaks the line.
        point.joined = point.reflection_coefficient.has_value() && !indices.empty() &&
                       data.points[indices.back()].reflection_coefficient.has_value();
        indices.push_back(data.points.size());
        data.points.push_back(std::move(point));
    }
    data.grid = build_smith_grid();
    data.provenance = view.result_provenance;
    // Incomplete only when a result exists and is not complete; an empty view is not incomplete.
    data.incomplete = view.has_result && !view.complete;
    data.stale = view.stale;
    return data;
}

}  // namespace orvex::app
