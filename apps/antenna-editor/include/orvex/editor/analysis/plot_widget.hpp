#pragma once

#include "orvex/app/plot/plot_axes.hpp"
#include "orvex/app/plot/plot_frame.hpp"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The chart widget: a plot with a text identity, full width and a fixed
// height. Items given between begin_plot and end_plot are laid out and drawn
// by end_plot, which hands back the pointer in plot units and the click.
// Pan and zoom are remembered per identity in the views given, which the
// application object keeps.
//
//     if (plot::begin_plot(app.plot_views, spec)) {
//         plot::line("Feed 1", points, {.width = 2.0F});
//         plot::vertical_line("Selected", mhz);
//         const plot::PlotResponse response = plot::end_plot();
//     }
namespace orvex::editor::plot {

struct LineStyle {
    std::optional<app::PlotColour> colour;  // absent: the next automatic colour
    float width = 1.0F;
    float dash = 0.0F;  // dash length in pixels; 0 draws solid
};

struct MarkerStyle {
    app::PlotMarkerShape shape = app::PlotMarkerShape::Circle;
    float radius = 3.0F;
    std::optional<app::PlotColour> colour;
    bool filled = true;
};

struct PlotResponse {
    std::optional<app::PlotPoint> pointer;  // while the pointer is over the data area
    bool clicked = false;                   // primary click (no drag) in this frame
    bool hovered = false;
};

// Starts a plot; true means items may follow and end_plot must be called.
bool begin_plot(app::PlotViewMemory& views, const app::PlotSpec& spec);
void line(std::string_view name, std::span<const app::PlotPoint> points, const LineStyle& style = {});
void horizontal_line(std::string_view name, double y, const LineStyle& style = {});
void vertical_line(std::string_view name, double x, const LineStyle& style = {});
void markers(std::string_view name, std::span<const app::PlotPoint> points, const MarkerStyle& style = {});
void item(app::PlotItem item);
PlotResponse end_plot();

// Points per draw call: a thick anti-aliased line takes four vertices a
// point, so a piece stays well below 65,536 vertices.
inline constexpr std::size_t max_polyline_points = 8000;

// What each end_plot of a frame laid out, for tests and benchmarks.
struct RecordedPlot {
    std::string id;
    std::vector<app::PlotItem> items;
    app::PlotLayout layout;
};

class PlotRecorder {
public:
    void clear() { plots_.clear(); }
    void add(RecordedPlot plot) { plots_.push_back(std::move(plot)); }
    [[nodiscard]] const std::vector<RecordedPlot>& plots() const noexcept { return plots_; }
    // The last plot of that identity, or null.
    [[nodiscard]] const RecordedPlot* find(std::string_view id) const;

private:
    std::vector<RecordedPlot> plots_;
};

// Installs `recorder` (null to stop recording).
void set_plot_recorder(PlotRecorder* recorder) noexcept;

}  // namespace orvex::editor::plot
