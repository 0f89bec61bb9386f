#pragma once

#include "orvex/app/plot/plot_axes.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// One frame of a chart, without a window: what it shows (spec and items),
// the view it remembers per identity (pan, zoom, box zoom, double-click
// reset), and the layout the window draws (area, ticks, legend, colours,
// hover label, the pointer in plot units). The window measures texts and
// draws; every decision is here.
// ---------------------------------------------------------------------------

// Straight (not premultiplied) RGBA, each channel 0 to 1.
struct PlotColour {
    float r = 0.0F;
    float g = 0.0F;
    float b = 0.0F;
    float a = 1.0F;
    friend bool operator==(const PlotColour&, const PlotColour&) = default;
};

// The n-th colour of the automatic sequence (it repeats after ten).
[[nodiscard]] PlotColour automatic_plot_colour(std::size_t index) noexcept;
inline constexpr std::size_t automatic_plot_colour_count = 10;

enum class PlotItemKind : std::uint8_t { Line = 0, HorizontalLine = 1, VerticalLine = 2, Markers = 3, Text = 4 };
enum class PlotMarkerShape : std::uint8_t { Circle = 0, Diamond = 1, Square = 2, Cross = 3 };

// One thing drawn into a plot. A line joins its points in order; an
// infinite line spans the whole area at points[0].y (horizontal) or
// points[0].x (vertical); markers stand at every point; a text is written
// at points[0] (a grid label: never hovered, never in the legend). An empty
// name keeps the item out of the legend.
struct PlotItem {
    PlotItemKind kind = PlotItemKind::Line;
    std::string name;
    std::vector<PlotPoint> points;
    std::optional<PlotColour> colour;  // absent: automatic
    float width = 1.0F;
    float dash = 0.0F;  // dash length in pixels; 0 draws solid
    PlotMarkerShape marker = PlotMarkerShape::Circle;
    float marker_radius = 3.0F;
    bool marker_filled = true;
    bool hoverable = true;  // false for a chart's own grid
    std::string text;
    // The point of the text's box that stands on the anchor, as fractions of
    // its size (0, 0 top-left; 0.5, 0.5 centre), then moved by the offset in
    // pixels.
    PlotScreenPoint text_pivot{0.5F, 0.5F};
    PlotScreenPoint text_offset;
    friend bool operator==(const PlotItem&, const PlotItem&) = default;
};

// Hover label of the item `name` (may be empty) at its point `p`; nothing
// shows no label.
using PlotHoverFormatter = std::function<std::optional<std::string>(std::string_view name, PlotPoint p)>;

// "name" and a line break when named, then "x = …, y = …" in six
// significant digits.
[[nodiscard]] std::string default_hover_label(std::string_view name, PlotPoint p);

// How a chart looks, given every frame.
struct PlotSpec {
    std::string id;  // the identity under which the view is remembered
    float height = 300.0F;
    bool legend = true;
    std::string x_label;
    std::string y_label;
    std::optional<PlotRange> default_x;  // absent: the data is fitted
    std::optional<PlotRange> default_y;
    bool equal_aspect = false;
    PlotScale x_scale = PlotScale::Linear;
    PlotScale y_scale = PlotScale::Linear;
    PlotTickFormatter x_tick_label;  // empty: default_tick_label
    PlotTickFormatter y_tick_label;
    PlotGridMarker x_grid;  // empty: linear or log ticks
    PlotGridMarker y_grid;
    PlotHoverFormatter hover_label;  // empty: default_hover_label
    // False for a chart that draws its own grid (polar, Smith): no
    // rectangular grid, no tick labels and no room kept for them.
    bool rectangular_grid = true;
    // Pixels kept on each side round the default bounds of an equal-aspect
    // chart: room for labels written outside them.
    PlotScreenPoint default_padding;
};

// What a plot remembers between frames. Until the user pans or zooms the
// limits follow the default bounds and the data; afterwards they stay.
struct PlotViewState {
    PlotLimits limits;
    bool user_view = false;
    std::optional<PlotScreenPoint> box_anchor;  // secondary-button drag in progress
    std::uint64_t last_used = 0;
};

// Views by plot identity. Bounded: past `capacity` the least recently used
// view is forgotten (an SWR chart takes a new identity for each axis bound).
class PlotViewMemory {
public:
    explicit PlotViewMemory(std::size_t capacity = 64) : capacity_(capacity) {}
    PlotViewState& view(std::string_view id);
    [[nodiscard]] const PlotViewState* find(std::string_view id) const;
    [[nodiscard]] std::size_t size() const noexcept { return views_.size(); }
    void clear() noexcept { views_.clear(); }

private:
    std::unordered_map<std::string, PlotViewState> views_;
    std::size_t capacity_;
    std::uint64_t clock_ = 0;
};

// The pointer over one plot in one frame, in screen pixels.
struct PlotInput {
    std::optional<PlotScreenPoint> pointer;  // present while over the plot area
    PlotScreenPoint pan_delta;               // primary-button drag movement this frame
    float wheel = 0.0F;                  // positive zooms in
    bool double_clicked = false;
    bool clicked = false;  // primary button released without a drag
    bool box_held = false;  // secondary button down (started inside the area)
    bool box_released = false;
};

// Each wheel notch scales the visible range by this factor (inverse when zooming out).
inline constexpr double plot_zoom_step = 0.9;
// A box smaller than this (pixels, either side) zooms nothing.
inline constexpr float plot_min_box = 4.0F;
// How near (pixels) a point must be to count as hovered.
inline constexpr float plot_hover_distance = 12.0F;

// Text measuring of the window, for the layout.
struct PlotTextMetrics {
    std::function<float(std::string_view)> width;
    float line_height = 13.0F;
};

struct PlotLegendEntry {
    std::string name;
    std::size_t item = 0;  // the first item of that name
    PlotScreenRect swatch;
    PlotScreenPoint text_at;
};

struct PlotLegend {
    PlotScreenRect box;
    std::vector<PlotLegendEntry> entries;
};

struct PlotAxisLabels {
    std::optional<PlotScreenPoint> x_at;  // top-left of the text
    std::optional<PlotScreenPoint> y_at;  // centre of the text, drawn turned a quarter anticlockwise
};

struct PlotHover {
    std::size_t item = 0;
    PlotPoint point;
    PlotScreenPoint screen;
    std::optional<std::string> label;
};

// Everything the window draws for one plot in one frame.
struct PlotLayout {
    PlotScreenRect frame;
    PlotScreenRect area;  // the data area inside the axes
    PlotLimits limits;
    PlotTransform transform;
    std::vector<PlotTick> x_ticks;
    std::vector<PlotTick> y_ticks;
    PlotAxisLabels axis_labels;
    std::vector<PlotColour> colours;  // one per item
    std::optional<PlotLegend> legend;
    std::optional<PlotHover> hover;
    std::optional<PlotPoint> pointer;  // in plot units, while over the area
    std::optional<PlotScreenRect> zoom_box;
    bool clicked = false;
};

// The colour of every item: its own, or the automatic sequence. An unnamed
// item without colour continues the automatic item before it (later runs of
// one series share its colour), and a name seen before takes that name's
// colour again.
[[nodiscard]] std::vector<PlotColour> assign_plot_colours(const std::vector<PlotItem>& items);

// The legend: one entry per distinct non-empty name, in first-use order,
// in a box at the area's top-right corner.
[[nodiscard]] std::optional<PlotLegend> layout_plot_legend(const std::vector<PlotItem>& items, const PlotScreenRect& area,
                                                           const PlotTextMetrics& metrics);

// The limits a plot shows when the user has not moved it: default bounds,
// else the fitted data, per axis; the equal aspect applied last, with the
// default padding round them. Given the window's text metrics, the legend
// hides nothing: a fitted linear y axis rises until no data is drawn under
// it, and an equal-aspect chart shrinks its bounds below or beside it (as
// long as they keep half their size).
[[nodiscard]] PlotLimits default_plot_limits(const PlotSpec& spec, const std::vector<PlotItem>& items,
                                             const PlotScreenRect& area, const PlotTextMetrics* metrics = nullptr);

// The limits of an equal-aspect chart whose `content` fills `area` as far
// as `padding` (pixels, each side) allows, centred, and clear of the legend
// box when there is one (unless that would halve the content's size).
[[nodiscard]] PlotLimits fit_equal_aspect(const PlotLimits& content, const PlotScreenRect& area, PlotScreenPoint padding,
                                          const std::optional<PlotScreenRect>& legend_box);

// The y range with its top raised, when needed, so that nothing of the line,
// marker and horizontal line items within the legend box's columns is drawn
// higher than a few pixels below the box: the legend no longer hides the
// data at the top of a fitted chart. Linear y axis only.
[[nodiscard]] PlotRange raise_above_legend(const PlotLimits& limits, PlotScale x_scale,
                                           const std::vector<PlotItem>& items, const PlotScreenRect& area,
                                           const PlotScreenRect& legend_box);

// Applies this frame's pointer input to a view shown through `shown`:
// double click resets, a primary drag pans, the wheel zooms about the
// pointer, a secondary drag draws a box that zooms when released.
// Returns the box while it is drawn.
std::optional<PlotScreenRect> apply_plot_input(PlotViewState& view, const PlotTransform& shown, const PlotScreenRect& area,
                                           const PlotInput& input);

// The nearest point of a hoverable line or marker item within
// plot_hover_distance of the pointer; on equal distance the earlier item and
// point.
[[nodiscard]] std::optional<PlotHover> find_plot_hover(const std::vector<PlotItem>& items, const PlotTransform& transform,
                                                       PlotScreenPoint pointer);

// The top-left corner of a text item's box of `size` pixels whose anchor
// lies at `anchor` on the screen.
[[nodiscard]] PlotScreenPoint plot_text_origin(const PlotItem& item, PlotScreenPoint anchor, PlotScreenPoint size) noexcept;

// One frame: lays the plot out in `frame`, applies the input to the
// remembered view and says what to draw.
[[nodiscard]] PlotLayout layout_plot(const PlotSpec& spec, const std::vector<PlotItem>& items, PlotViewState& view,
                                     const PlotInput& input, const PlotScreenRect& frame, const PlotTextMetrics& metrics);

// A screen polyline cut into dashes of `dash` pixels with gaps of the same
// length, the pattern running on across corners. Pairs of end points.
[[nodiscard]] std::vector<std::array<PlotScreenPoint, 2>> dash_polyline(const std::vector<PlotScreenPoint>& points, float dash);

// A point closer than this (pixels) to the last one kept adds nothing a
// user could see: a dense sweep draws a vertex or marker per pixel, not per
// sample.
inline constexpr float plot_min_vertex_step = 0.5F;
inline constexpr float plot_min_marker_step = 1.0F;

// The screen polylines of a line item: broken at every point that does not
// map to a finite pixel, thinned to plot_min_vertex_step (a run keeps its
// end points), and cut into pieces of at most `max_points` points sharing
// their end points, so no draw command outgrows 16-bit indices. Pieces of
// one point are dropped.
[[nodiscard]] std::vector<std::vector<PlotScreenPoint>> screen_polylines(const std::vector<PlotPoint>& points,
                                                                         const PlotTransform& transform,
                                                                         std::size_t max_points);

// Where a marker item's markers go: finite pixels only, thinned to
// plot_min_marker_step.
[[nodiscard]] std::vector<PlotScreenPoint> screen_markers(const std::vector<PlotPoint>& points,
                                                          const PlotTransform& transform);

}  // namespace orvex::app
