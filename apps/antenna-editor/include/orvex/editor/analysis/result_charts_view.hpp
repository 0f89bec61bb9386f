#pragma once

#include "orvex/app/analysis/analysis_runtime.hpp"
#include "orvex/app/results/chart_series.hpp"
#include "orvex/app/results/smith.hpp"
#include "orvex/app/plot/plot_axes.hpp"
#include "orvex/app/plot/plot_frame.hpp"
#include "orvex/app/text/texts.hpp"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

// The SWR, R / X, Smith and current charts in the window. Each draws its
// plan from the application library and hands back what the plot widget
// reported: the pointer in plot units and whether it was clicked.
namespace orvex::editor {

using io::UiLanguage;

struct ChartResponse {
    std::optional<app::PlotPoint> pointer;
    bool clicked = false;
};

// Colours the charts take from the theme.
[[nodiscard]] app::PlotColour selection_stroke_colour();
[[nodiscard]] app::PlotColour warning_colour();
[[nodiscard]] app::PlotColour weak_text_colour();

// A chart's title as a keyboard-focusable text.
void show_chart_title(std::string_view title, UiLanguage language);

void show_reference_line_toggles(UiLanguage language, std::array<bool, 3>& reference_lines);
// Each chart keeps its pan and zoom in `views`.
ChartResponse draw_swr_chart(app::PlotViewMemory& views, const std::array<bool, 3>& reference_lines,
                             const app::SwrChartData& data, UiLanguage language,
                             const std::optional<app::ResultCursor>& cursor);
ChartResponse draw_impedance_chart(app::PlotViewMemory& views, const app::ImpedanceChartData& data,
                                   app::PlotColour resistance, app::PlotColour reactance, UiLanguage language,
                                   const std::optional<app::ResultCursor>& cursor);
ChartResponse draw_smith_chart(app::PlotViewMemory& views, const app::SmithChartData& data, app::PlotColour grid,
                               app::PlotColour selection, UiLanguage language,
                               const std::optional<app::ResultCursor>& cursor);
// Points (native sample index, plotted value) in sample order.
void draw_current_chart(app::PlotViewMemory& views, const std::vector<app::PlotPoint>& points,
                        bool absolute_currents, UiLanguage language);

}  // namespace orvex::editor
