#pragma once

#include "orvex/app/pattern/pattern.hpp"
#include "orvex/app/plot/plot_frame.hpp"
#include "orvex/app/text/texts.hpp"

#include <string>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The polar grid of a 2-D pattern cut: rings at round levels of the cut's
// scale (dB or linear power, relative or absolute) with their levels, and
// spokes every 30 degrees of plot angle with their degrees, laid out on the
// same radius the cut's samples are plotted on. Pure: the window draws it.
// ---------------------------------------------------------------------------

struct PolarRing {
    double radius = 0.0;
    std::string label;
    bool outer = false;  // the reference level at radius 1
    friend bool operator==(const PolarRing&, const PolarRing&) = default;
};

struct PolarSpoke {
    double angle_deg = 0.0;
    std::string label;
    friend bool operator==(const PolarSpoke&, const PolarSpoke&) = default;
};

struct PolarGrid {
    std::vector<PolarRing> rings;  // inner to outer; the last is the outer ring
    std::vector<PolarSpoke> spokes;
};

inline constexpr double polar_spoke_step_deg = 30.0;
// The rings' labels stand along this plot angle: low on the left, where a
// cut over ground has nothing (below the horizon) and most beams do not point.
inline constexpr double polar_ring_label_angle_deg = 255.0;

// Rings at multiples of a 1-2-5 step of the level (about five of them)
// between the floor and the reference level, none nearer the centre than
// 0.15 or nearer the outer ring than half a step, so their labels keep
// apart; the outer ring always, labelled with the reference level. dB rings read "-10 dB" (relative) or "-10 dBi"
// (absolute); linear rings read the power as a fraction of the peak
// (relative) or as a gain ratio (absolute).
[[nodiscard]] PolarGrid pattern_polar_grid(const PatternCut& cut, UiLanguage language);

// The 2-D cut chart: equal aspect, its own grid instead of x / y axes, the
// outer ring as its default bounds with room round it for the spokes'
// labels as the window measures them, and no hover label of the widget's
// own (the view shows the nearest sample's tooltip).
[[nodiscard]] PlotSpec pattern_cut_chart_spec(const PolarGrid& grid, const PlotTextMetrics& metrics);

// The grid as plot items, drawn before the curves: rings and spokes in the
// line colour (the outer ring full, the others faint), labels in the text
// colour. None is hovered or listed in the legend.
[[nodiscard]] std::vector<PlotItem> polar_grid_items(const PolarGrid& grid, PlotColour line, PlotColour text);

}  // namespace orvex::app
