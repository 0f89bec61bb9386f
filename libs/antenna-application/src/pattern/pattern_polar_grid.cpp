/*
 * Builds the polar grid for a 2D pattern cut and turns it into plot items. pattern_polar_grid
 * picks ring values between the cut's floor and reference levels, and spoke angles at a fixed
 * step. pattern_cut_chart_spec sizes a square chart whose padding leaves room for the spoke
 * labels. polar_grid_items draws the rings, spokes and labels of a grid, with ring radii on the
 * same 0-to-1 scale as the cut's points.
 */
#include "orvex/app/pattern/pattern_polar_grid.hpp"

#include "orvex/app/plot/plot_axes.hpp"
#include "orvex/app/results/result_charts_model.hpp"
#include "orvex/app/text/number_text.hpp"
#include "orvex/domain/values/text.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>

namespace orvex::app {

namespace {

constexpr double radians_per_degree = std::numbers::pi / 180.0;
// How far (pixels) a label keeps from the line it names, and from the
// chart's edge.
constexpr float label_gap = 4.0F;
constexpr float label_margin = 2.0F;
constexpr int ring_target_count = 5;
// A ring nearer the centre has no room for its label.
constexpr double min_ring_radius = 0.15;

// Three significant digits in plain decimals: 5.55, 0.0123, 1000.
std::string three_significant(double value) {
    if (!std::isfinite(value)) return {};
    const double magnitude = std::abs(value);
    // Two minus the decimal exponent gives three significant digits: 0.0123 has exponent -2 and
    // gets 4 decimals, while 1000 has exponent 3 and is clamped to 0. Zero gets 0 decimals;
    // non-finite values and failed conversions give an empty string.
    const int decimals =
        magnitude > 0.0 ? std::clamp(2 - static_cast<int>(std::floor(std::log10(magnitude))), 0, 15) : 0;
    std::array<char, 64> buffer{};
    const auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    return ec == std::errc{} ? std::string(buffer.data(), end) : std::string();
}

std::string ring_label(const PatternCut& cut, const std::string& number, UiLanguage language) {
    if (cut.request.linear) return number;
    return text(cut.request.absolute ? TextId::PatternRingDbi : TextId::PatternRingDb, language, {number});
}

// The point of a label's box that stands on its anchor, so the box lies
// out from the centre along `angle_rad` (inward when `toward` is -1).
PlotScreenPoint pivot_along(double angle_rad, double toward) {
    // At angle 0 with toward = 1 the pivot is the box's left middle (0, 0.5), so the box extends
    // to the right. At 90 it is the bottom middle (0.5, 1), so the box sits above; the sine's sign
    // follows screen y growing downward.
    return {static_cast<float>(0.5 - 0.5 * toward * std::cos(angle_rad)),
            static_cast<float>(0.5 + 0.5 * toward * std::sin(angle_rad))};
}

PlotScreenPoint offset_along(double angle_rad, double toward) {
    // Moves the label label_gap pixels along the same direction, with y negated because screen y
    // grows downward.
    return {static_cast<float>(toward * label_gap * std::cos(angle_rad)),
            static_cast<float>(-toward * label_gap * std::sin(angle_rad))};
}

PlotItem grid_line(std::vector<PlotPoint> points, PlotColour colour, float width) {
    PlotItem item;
    item.kind = PlotItemKind::Line;
    item.points = std::move(points);
    item.colour = colour;
    item.width = width;
    item.hoverable = false;
    return item;
}

PlotItem grid_label(PlotPoint at, std::string label, PlotColour colour, PlotScreenPoint pivot, PlotScreenPoint offset) {
    PlotItem item;
    item.kind = PlotItemKind::Text;
    item.points = {at};
    item.text = std::move(label);
    item.colour = colour;
    item.hoverable = false;
    item.text_pivot = pivot;
    item.text_offset = offset;
    return item;
}

}  // namespace

// Inner rings come from ticks over low..high. A tick within 1e-9 of radius 1 names the outer ring.
// Ticks below min_ring_radius, or within half a tick step of the outer ring, are dropped so labels
// do not crowd. With low -30, high 0 and ticks every 10, half_step is 1/6: -30 at radius 0 is
// dropped, -20 and -10 become rings at 1/3 and 2/3, and 0 names the outer ring.
PolarGrid pattern_polar_grid(const PatternCut& cut, UiLanguage language) {
    PolarGrid grid;
    // The scale's values at the floor and at the reference level (radius 0
    // and 1): levels in dB, or powers on the linear scale.
    const bool linear = cut.request.linear;
    const double low = linear ? std::pow(10.0, cut.floor_level_db / 10.0) : cut.floor_level_db;
    const double high = linear ? std::pow(10.0, cut.reference_db / 10.0) : cut.reference_db;
    std::optional<PolarRing> outer;
    if (PlotRange{low, high}.usable()) {
        const std::vector<PlotTick> ticks = linear_ticks({low, high}, ring_target_count);
        const double half_step = ticks.empty() ? 0.0 : 0.5 * ticks.front().step / (high - low);
        for (const PlotTick& tick : ticks) {
            const double radius = (tick.value - low) / (high - low);
            const std::string label = ring_label(cut, default_tick_label(tick.value, tick.step), language);
            if (radius >= 1.0 - 1e-9)
                outer = PolarRing{1.0, label, true};
            else if (radius >= min_ring_radius && radius <= 1.0 - half_step)
                grid.rings.push_back({radius, label, false});
        }
    }
    // Without a tick at radius 1, or without a usable range, the outer ring is labelled with the
    // reference itself: three significant digits of the power ratio, or two decimals in dB.
    if (!outer) {
        const std::string number =
            linear ? three_significant(high) : format_fixed_decimal_text(cut.reference_db, 2, '.');
        outer = PolarRing{1.0, ring_label(cut, number, language), true};
    }
    // The outer ring is always the last entry in rings.
    grid.rings.push_back(*outer);
    // One spoke for each multiple of polar_spoke_step_deg below 360, labelled in whole degrees
    // with any fraction cut off.
    for (std::uint64_t k = 0; static_cast<double>(k) * polar_spoke_step_deg < 360.0; ++k) {
        const double degrees = static_cast<double>(k) * polar_spoke_step_deg;
        const std::string number = domain::decimal_text(static_cast<std::uint64_t>(degrees));
        grid.spokes.push_back({degrees, text(TextId::PatternSpokeDegrees, language, {number})});
    }
    return grid;
}

// The chart spans -1 to 1 on both axes with equal aspect, so the unit circle stays round.
// Horizontal padding fits the widest spoke label plus gap and margin, with zero width when no
// measuring function is given. Vertical padding fits one line height plus gap and margin.
PlotSpec pattern_cut_chart_spec(const PolarGrid& grid, const PlotTextMetrics& metrics) {
    PlotSpec spec;
    spec.id = "antenna_pattern_2d_plot";
    spec.height = 310.0F;
    spec.legend = true;
    spec.equal_aspect = true;
    spec.rectangular_grid = false;
    spec.default_x = PlotRange{-1.0, 1.0};
    spec.default_y = spec.default_x;
    float widest = 0.0F;
    for (const PolarSpoke& spoke : grid.spokes)
        widest = std::max(widest, metrics.width ? metrics.width(spoke.label) : 0.0F);
    spec.default_padding = {widest + label_gap + label_margin, metrics.line_height + label_gap + label_margin};
    // The view shows its own tooltip of the nearest sample.
    spec.hover_label = [](std::string_view, PlotPoint) -> std::optional<std::string> {
        return std::nullopt;
    };
    return spec;
}

// Items come out in this order: rings and spokes, then spoke labels at the spoke ends pushed
// outward, then ring labels at polar_ring_label_angle_deg pushed inward. Only the outer ring uses
// the full line colour at width 1; inner rings and spokes use the colour scaled by 0.55 at width
// 0.75.
std::vector<PlotItem> polar_grid_items(const PolarGrid& grid, PlotColour line, PlotColour text) {
    std::vector<PlotItem> items;
    const PlotColour faint = scale_premultiplied(line, 0.55F);
    for (const PolarRing& ring : grid.rings)
        items.push_back(grid_line(smith_circle_points(0.0, 0.0, ring.radius), ring.outer ? line : faint,
                                  ring.outer ? 1.0F : 0.75F));
    for (const PolarSpoke& spoke : grid.spokes) {
        const double a = spoke.angle_deg * radians_per_degree;
        items.push_back(grid_line({{0.0, 0.0}, {std::cos(a), std::sin(a)}}, faint, 0.75F));
    }
    for (const PolarSpoke& spoke : grid.spokes) {
        const double a = spoke.angle_deg * radians_per_degree;
        items.push_back(grid_label({std::cos(a), std::sin(a)}, spoke.label, text, pivot_along(a, 1.0),
                                   offset_along(a, 1.0)));
    }
    // Inside their rings, so the outer one stays clear of the spokes' labels.
    const double a = polar_ring_label_angle_deg * radians_per_degree;
    for (const PolarRing& ring : grid.rings)
        items.push_back(grid_label({ring.radius * std::cos(a), ring.radius * std::sin(a)}, ring.label, text,
                                   pivot_along(a, -1.0), offset_along(a, -1.0)));
    return items;
}

}  // namespace orvex::app
