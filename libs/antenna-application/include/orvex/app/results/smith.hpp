#pragma once

#include "orvex/app/results/rf_projection.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// What the Smith chart draws: every Feed's input impedance as a reflection
// coefficient, one polyline per Feed over frequency, over a fixed grid.
// Pure; built on demand from a view.
// ---------------------------------------------------------------------------

// Stored as its byte.
enum class SmithPointKind : std::uint8_t {
    Value = 0,
    Missing = 1,
    Undefined = 2,
    Unrepresentable = 3,  // no finite reflection coefficient
    NoReference = 4,      // the view has no result context, hence no Z0
};

// (first, second): (r, x) or (real, imaginary).
using SmithPair = std::pair<double, double>;

struct SmithPoint {
    std::optional<double> resistance_ohms;
    std::optional<double> reactance_ohms;
    std::optional<SmithPair> normalized_impedance;    // (R / Z0, X / Z0)
    std::optional<SmithPair> reflection_coefficient;  // (Z - Z0) / (Z + Z0)
    std::string feed_name;
    domain::ObjectId feed_id;
    double frequency_hz = 0.0;
    bool joined = false;  // a line is drawn from the Feed's previous point
    SmithPointKind kind = SmithPointKind::Missing;
    friend bool operator==(const SmithPoint&, const SmithPoint&) = default;
};

struct SmithSeries {
    domain::ObjectId feed_id;
    std::string feed_name;
    std::vector<std::size_t> point_indices;  // row order
    friend bool operator==(const SmithSeries&, const SmithSeries&) = default;
};

enum class SmithCircleKind : std::uint8_t { Boundary = 0, ConstantResistance = 1, ConstantReactance = 2 };

// A circle in the Gamma plane standing for a normalised R or X.
struct SmithCircle {
    double value = 0.0;
    double centre_x = 0.0;
    double centre_y = 0.0;
    double radius = 0.0;
    SmithCircleKind kind = SmithCircleKind::Boundary;
    friend bool operator==(const SmithCircle&, const SmithCircle&) = default;
};

struct SmithGrid {
    std::vector<SmithCircle> resistance_circles;  // r = 0.2, 0.5, 1, 2, 5
    std::vector<SmithCircle> reactance_arcs;      // x = -5 ... -0.2, 0.2 ... 5
    SmithCircle boundary;                         // the unit circle
    std::pair<SmithPair, SmithPair> real_axis;    // (-1, 0) to (1, 0)
    SmithPair centre;
    friend bool operator==(const SmithGrid&, const SmithGrid&) = default;
};

struct SmithChartData {
    std::optional<double> reference_impedance_ohms;  // present with a result context
    std::vector<SmithPoint> points;                  // row order
    std::vector<SmithSeries> series;                 // order of the Feeds' first rows
    SmithGrid grid;
    std::optional<RfProvenance> provenance;
    bool incomplete = false;
    bool stale = false;
    friend bool operator==(const SmithChartData&, const SmithChartData&) = default;
};

// Never fails: a row without a finite Gamma is a point of another kind.
[[nodiscard]] SmithChartData build_smith_points(const RfResultView& view, const std::vector<FeedLabel>& labels);

[[nodiscard]] SmithGrid build_smith_grid();

}  // namespace orvex::app
