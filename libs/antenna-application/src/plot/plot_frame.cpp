/*
 * Lays out one interactive plot each frame. It places the data area inside the frame, leaving room
 * for axis labels and the y tick labels. It then picks the shown limits, either from the
 * remembered view state or from defaults fitted to the data, and applies pan, wheel zoom and box
 * zoom to that state. Ticks, colours, legend and hover come last, for drawing. layout_plot is the
 * entry point, and it reads and writes a PlotViewState that PlotViewMemory keeps per id, evicting
 * the least recently used. The helpers at the end turn plot points into screen polylines, dashes
 * and markers, and they drop any point that lands off the finite screen.
 */
#include "orvex/app/plot/plot_frame.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace orvex::app {

namespace {

constexpr float frame_padding = 6.0F;
constexpr float legend_inset = 10.0F;
constexpr float legend_padding = 5.0F;
constexpr float legend_swatch = 20.0F;
constexpr float legend_gap = 5.0F;
constexpr float legend_row_gap = 2.0F;
// Pixels kept between the legend and the data under it.
constexpr float legend_clearance = 4.0F;
// A legend taking more of the height than this is left to overlap the data.
constexpr double max_legend_share = 0.6;

// Ten colours that stay apart on the dark and the light theme.
constexpr std::array<PlotColour, automatic_plot_colour_count> palette{{
    {0.30F, 0.60F, 0.95F, 1.0F},
    {0.95F, 0.55F, 0.15F, 1.0F},
    {0.30F, 0.75F, 0.35F, 1.0F},
    {0.90F, 0.30F, 0.30F, 1.0F},
    {0.65F, 0.45F, 0.90F, 1.0F},
    {0.65F, 0.45F, 0.35F, 1.0F},
    {0.90F, 0.45F, 0.75F, 1.0F},
    {0.55F, 0.55F, 0.55F, 1.0F},
    {0.75F, 0.75F, 0.20F, 1.0F},
    {0.20F, 0.75F, 0.80F, 1.0F},
}};

// Six significant digits in general notation, so 0.000012345 prints in scientific form and 1.5 as
// plain 1.5; a failed conversion yields an empty string rather than a partial buffer.
std::string general_text(double value) {
    std::array<char, 64> buffer{};
    const auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 6);
    if (ec != std::errc{}) return {};
    return {buffer.data(), end};
}

bool finite(PlotScreenPoint p) noexcept { return std::isfinite(p.x) && std::isfinite(p.y); }

// Compares squared distances, so no square root is needed; the test is strict, so two points
// exactly `distance` apart count as apart.
bool near(PlotScreenPoint a, PlotScreenPoint b, float distance) noexcept {
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy < distance * distance;
}

// A given range is used only when it is usable; otherwise every item's coordinate on this axis is
// gathered into an extent and fitted for the scale.
PlotRange axis_default(const std::optional<PlotRange>& given, const std::vector<PlotItem>& items, PlotScale scale,
                       bool x_axis) {
    if (given && given->usable()) return *given;
    PlotExtent extent(scale);
    for (const PlotItem& item : items) {
        // An infinite line spans its own axis only.
        if (item.kind == PlotItemKind::HorizontalLine && x_axis) continue;
        // For example, a horizontal line at y = 5 widens the y range to reach 5 but leaves the x
        // range alone.
        if (item.kind == PlotItemKind::VerticalLine && !x_axis) continue;
        for (const PlotPoint& p : item.points) extent.add(x_axis ? p.x : p.y);
    }
    return fit_range(extent.range(), scale);
}

// A custom grid marker takes precedence over the built-in generators. After the ticks are chosen,
// each tick is labelled by the custom formatter or, failing that, by the default label, which is
// given the tick's step.
std::vector<PlotTick> axis_ticks(const PlotGridMarker& grid, const PlotTickFormatter& formatter, PlotRange range,
                                 PlotScale scale, int target_count) {
    std::vector<PlotTick> ticks = grid                        ? grid(range)
                                  : scale == PlotScale::Log10 ? log_ticks(range, target_count)
                                                              : linear_ticks(range, target_count);
    for (PlotTick& tick : ticks)
        tick.label = formatter ? formatter(tick.value, tick.step) : default_tick_label(tick.value, tick.step);
    return ticks;
}

// Without a user view the defaults are recomputed on every call. With equal_aspect, a stored user
// view is refitted to the area's current width and height, so a resize keeps the equal aspect.
PlotLimits shown_limits(const PlotSpec& spec, const std::vector<PlotItem>& items, const PlotViewState& view,
                        const PlotScreenRect& area, const PlotTextMetrics& metrics) {
    if (!view.user_view) return default_plot_limits(spec, items, area, &metrics);
    return spec.equal_aspect ? apply_equal_aspect(view.limits, area.width(), area.height()) : view.limits;
}

// Normalises the corners, so a drag in any direction gives min <= max on both axes.
PlotScreenRect rect_between(PlotScreenPoint a, PlotScreenPoint b) {
    return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

// Unusable limits leave the previous limits and the user_view flag exactly as they were.
void set_user_limits(PlotViewState& view, PlotLimits limits) {
    if (!limits.x.usable() || !limits.y.usable()) return;
    view.limits = limits;
    view.user_view = true;
}

// The limits shown between two pixel spans of the area.
PlotLimits limits_between(const PlotTransform& shown, float left, float right, float bottom, float top) {
    // Screen y grows downward, so callers pass the area's larger pixel y as `bottom` to get it
    // mapped to y.min.
    return {{shown.x.to_plot(left), shown.x.to_plot(right)}, {shown.y.to_plot(bottom), shown.y.to_plot(top)}};
}

}  // namespace

// The index wraps around, so item 10 gets palette[0] again.
PlotColour automatic_plot_colour(std::size_t index) noexcept { return palette[index % palette.size()]; }

// The name, when present, goes on its own line; for example, name "Gain" at (1.5, 2) gives
// "Gain\nx = 1.5, y = 2".
std::string default_hover_label(std::string_view name, PlotPoint p) {
    std::string label;
    if (!name.empty()) {
        label.append(name);
        label.push_back('\n');
    }
    label += "x = " + general_text(p.x) + ", y = " + general_text(p.y);
    return label;
}

// Every call, whether the id is found or new, advances the clock and stamps the entry, so
// last_used orders the entries by recency. A new id arriving at capacity_ first evicts the entry
// with the smallest stamp; the empty check keeps a zero capacity from erasing out of an empty map.
PlotViewState& PlotViewMemory::view(std::string_view id) {
    ++clock_;
    auto found = views_.find(std::string(id));
    if (found == views_.end()) {
        if (views_.size() >= capacity_ && !views_.empty()) {
            auto oldest = std::min_element(views_.begin(), views_.end(), [](const auto& a, const auto& b) {
                return a.second.last_used < b.second.last_used;
            });
            views_.erase(oldest);
        }
        found = views_.emplace(std::string(id), PlotViewState{}).first;
    }
    found->second.last_used = clock_;
    return found->second;
}

// Lookups here leave the clock and the stamps alone, so reading a view never delays its eviction.
const PlotViewState* PlotViewMemory::find(std::string_view id) const {
    const auto found = views_.find(std::string(id));
    return found == views_.end() ? nullptr : &found->second;
}

// Gives one colour per item, in item order. Explicit colours pass through and use no palette slot.
// A named item reuses the colour of the first item with the same name. An unnamed item reuses the
// colour of the previous automatically coloured item, and takes a fresh slot only when there is
// none yet. Example: items A, unnamed, B, A get palette 0, 0, 1, 0.
std::vector<PlotColour> assign_plot_colours(const std::vector<PlotItem>& items) {
    std::vector<PlotColour> colours;
    colours.reserve(items.size());
    std::vector<std::pair<std::string_view, PlotColour>> named;
    std::optional<PlotColour> last_automatic;
    std::size_t next = 0;
    for (const PlotItem& item : items) {
        if (item.colour) {
            colours.push_back(*item.colour);
            continue;
        }
        // A label is no series: it takes the sequence's grey and uses up nothing.
        if (item.kind == PlotItemKind::Text) {
            colours.push_back(palette[7]);
            continue;
        }
        std::optional<PlotColour> colour;
        if (!item.name.empty()) {
            const auto seen = std::find_if(named.begin(), named.end(),
                                           [&](const auto& entry) { return entry.first == item.name; });
            if (seen != named.end()) colour = seen->second;
        } else {
            // last_automatic is updated only below, so explicitly coloured items and text items
            // are skipped over when an unnamed item continues a colour.
            colour = last_automatic;
        }
        if (!colour) {
            colour = automatic_plot_colour(next++);
            if (!item.name.empty()) named.emplace_back(item.name, *colour);
        }
        last_automatic = colour;
        colours.push_back(*colour);
    }
    return colours;
}

// Builds one entry per distinct non-empty name, in order of first appearance, each pointing at the
// first item that carries the name; text items are never listed. The box hangs from the area's
// top-right corner, inset by legend_inset. Its width comes from the widest name, which is 0 when
// there is no width metric.
std::optional<PlotLegend> layout_plot_legend(const std::vector<PlotItem>& items, const PlotScreenRect& area,
                                             const PlotTextMetrics& metrics) {
    std::vector<std::pair<std::string, std::size_t>> names;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string& name = items[i].name;
        if (name.empty() || items[i].kind == PlotItemKind::Text) continue;
        if (std::none_of(names.begin(), names.end(), [&](const auto& entry) { return entry.first == name; }))
            names.emplace_back(name, i);
    }
    if (names.empty()) return std::nullopt;
    float text_width = 0.0F;
    for (const auto& entry : names) text_width = std::max(text_width, metrics.width ? metrics.width(entry.first) : 0.0F);
    const float row = metrics.line_height;
    const auto count = static_cast<float>(names.size());
    const float width = legend_padding * 2.0F + legend_swatch + legend_gap + text_width;
    // There are count-1 gaps between the rows; count is at least 1 here. Example: 3 names with a
    // line height of 14 give 10 + 42 + 4 = 56 pixels.
    const float height = legend_padding * 2.0F + count * row + (count - 1.0F) * legend_row_gap;
    PlotLegend legend;
    legend.box.max = {area.max.x - legend_inset, area.min.y + legend_inset + height};
    legend.box.min = {legend.box.max.x - width, area.min.y + legend_inset};
    float y = legend.box.min.y + legend_padding;
    for (const auto& [name, item] : names) {
        const float x = legend.box.min.x + legend_padding;
        // Each entry has a swatch legend_swatch wide and one row tall, then a text origin
        // legend_gap to its right at the same y.
        legend.entries.push_back({name, item, {{x, y}, {x + legend_swatch, y + row}},
                                  {x + legend_swatch + legend_gap, y}});
        y += row + legend_row_gap;
    }
    return legend;
}

// A null metrics pointer skips the legend, so the limits are then fitted to the data alone.
PlotLimits default_plot_limits(const PlotSpec& spec, const std::vector<PlotItem>& items, const PlotScreenRect& area,
                               const PlotTextMetrics* metrics) {
    PlotLimits limits{axis_default(spec.default_x, items, spec.x_scale, true),
                      axis_default(spec.default_y, items, spec.y_scale, false)};
    std::optional<PlotScreenRect> legend;
    if (metrics != nullptr && spec.legend)
        if (const auto laid_out = layout_plot_legend(items, area, *metrics)) legend = laid_out->box;
    // Equal-aspect plots handle the legend by shrinking and return here, never reaching the
    // raising below.
    if (spec.equal_aspect) return fit_equal_aspect(limits, area, spec.default_padding, legend);
    // The y axis is raised only when it was fitted from the data; a usable default_y given in the
    // spec is kept as it is.
    const bool fitted_y = !(spec.default_y && spec.default_y->usable());
    if (legend && fitted_y && spec.y_scale == PlotScale::Linear)
        limits.y = raise_above_legend(limits, spec.x_scale, items, area, *legend);
    return limits;
}

// Chooses a single pixels-per-unit scale, centres the content, and returns limits that fill the
// whole area at that scale, so the spare room goes to the axis with slack. Example: x [0,10], y
// [0,2], a 400x200 area and no padding give scale min(40, 100) = 40, hence x [0,10] and y
// [-1.5,3.5].
PlotLimits fit_equal_aspect(const PlotLimits& content, const PlotScreenRect& area, PlotScreenPoint padding,
                            const std::optional<PlotScreenRect>& legend_box) {
    const double width = area.width();
    const double height = area.height();
    if (!content.x.usable() || !content.y.usable() || !(width > 0.0) || !(height > 0.0)) return content;
    const double half_x = content.x.size() / 2.0;
    const double half_y = content.y.size() / 2.0;
    // Pixels per unit: as large as the area less its padding allows.
    double scale = std::min((width - 2.0 * padding.x) / (2.0 * half_x), (height - 2.0 * padding.y) / (2.0 * half_y));
    // Padding that eats the whole area makes the scale non-positive; the fallback fits without
    // padding.
    if (!(scale > 0.0)) scale = std::min(width / (2.0 * half_x), height / (2.0 * half_y));
    if (legend_box) {
        const double centre_x = (static_cast<double>(area.min.x) + area.max.x) / 2.0;
        const double centre_y = (static_cast<double>(area.min.y) + area.max.y) / 2.0;
        const auto right_of = [&](double s) { return centre_x + half_x * s + padding.x; };
        const auto top_of = [&](double s) { return centre_y - half_y * s - padding.y; };
        // Places the padded content at the area's centre and tests whether its top-right corner
        // lies under the legend. With y growing downward, top < box bottom means the corner is
        // above the box's lower edge.
        if (right_of(scale) > legend_box->min.x && top_of(scale) < legend_box->max.y) {
            // Below the legend, or to its left: whichever keeps the content larger.
            const double below = (centre_y - legend_box->max.y - padding.y) / half_y;
            const double beside = (legend_box->min.x - centre_x - padding.x) / half_x;
            const double clear = std::min(scale, std::max(below, beside));
            // clear is capped at the current scale, and a shrink below half of it is refused; the
            // content then overlaps the legend rather than becoming tiny.
            if (clear >= scale / 2.0) scale = clear;
        }
    }
    const double centre_x = content.x.min + half_x;
    const double centre_y = content.y.min + half_y;
    const double shown_x = width / (2.0 * scale);
    const double shown_y = height / (2.0 * scale);
    return {{centre_x - shown_x, centre_x + shown_x}, {centre_y - shown_y, centre_y + shown_y}};
}

// Finds the highest finite y among the data whose pixel x falls within the legend's horizontal
// span. It then raises y.max so that this value sits below the legend's bottom edge plus the
// clearance. Horizontal lines count at any x. Only lines and markers are examined, and the range
// is never lowered.
PlotRange raise_above_legend(const PlotLimits& limits, PlotScale x_scale, const std::vector<PlotItem>& items,
                             const PlotScreenRect& area, const PlotScreenRect& legend_box) {
    const PlotRange y = limits.y;
    if (!y.usable() || !limits.x.usable() || !(area.height() > 0.0F)) return y;
    // The part of the area's height the legend takes from the top, with a gap.
    const double taken = (static_cast<double>(legend_box.max.y) - area.min.y + legend_clearance) / area.height();
    if (!(taken > 0.0) || taken >= max_legend_share) return y;
    const AxisTransform x(limits.x, area.min.x, area.max.x, x_scale);
    const float left = legend_box.min.x;
    const float right = legend_box.max.x;
    std::optional<double> highest;
    const auto under = [&](double value) {
        if (std::isfinite(value) && (!highest || value > *highest)) highest = value;
    };
    for (const PlotItem& item : items) {
        if (item.kind == PlotItemKind::HorizontalLine) {
            for (const PlotPoint& p : item.points) under(p.y);
            continue;
        }
        if (item.kind != PlotItemKind::Line && item.kind != PlotItemKind::Markers) continue;
        for (std::size_t i = 0; i < item.points.size(); ++i) {
            const PlotPoint& p = item.points[i];
            const float px = x.to_pixel(p.x);
            if (px >= left && px <= right) under(p.y);
            if (item.kind != PlotItemKind::Line || i == 0) continue;
            // A segment crossing an edge of the box is under it there too.
            const PlotPoint& q = item.points[i - 1];
            const float qx = x.to_pixel(q.x);
            for (const float edge : {left, right})
                if ((qx < edge) != (px < edge) && std::isfinite(qx) && std::isfinite(px))
                    under(q.y + (p.y - q.y) * static_cast<double>((edge - qx) / (px - qx)));
        }
    }
    if (!highest) return y;
    // The top t that puts `highest` `taken` of the height below it:
    // (t - highest) = taken (t - y.min).
    const double top = (*highest - taken * y.min) / (1.0 - taken);
    // Example: y [0,10], taken 0.2 and highest 10 give top = 10 / 0.8 = 12.5, and 10 then lies
    // (12.5 - 10) / 12.5 = 0.2 of the height from the top.
    return top > y.max && std::isfinite(top) ? PlotRange{y.min, top} : y;
}

// A double click drops the user view and any drag. Otherwise pan, wheel zoom and box zoom apply in
// that order, each computed from the `shown` transform taken before any input; when pan and wheel
// come in the same frame, the zoom's limits replace the pan's. While a box is held, the rectangle
// to draw is returned.
std::optional<PlotScreenRect> apply_plot_input(PlotViewState& view, const PlotTransform& shown, const PlotScreenRect& area,
                                           const PlotInput& input) {
    if (input.double_clicked) {
        view.user_view = false;
        view.box_anchor.reset();
        return std::nullopt;
    }
    if (input.pan_delta.x != 0.0F || input.pan_delta.y != 0.0F) {
        const PlotScreenPoint d = input.pan_delta;
        // Every edge shifts by the drag against its direction, so the content follows the pointer.
        set_user_limits(view, limits_between(shown, area.min.x - d.x, area.max.x - d.x, area.max.y - d.y,
                                             area.min.y - d.y));
    }
    if (input.wheel != 0.0F && input.pointer) {
        // Each edge moves toward or away from the pointer by `factor`, so the plot point under the
        // pointer stays put. Example: factor 0.5 with the pointer at x 100 maps edges 0 and 300 to
        // 50 and 200.
        const double factor = std::pow(plot_zoom_step, static_cast<double>(input.wheel));
        const PlotScreenPoint p = *input.pointer;
        const auto scaled = [&](float edge, float centre) {
            return static_cast<float>(centre + (static_cast<double>(edge) - centre) * factor);
        };
        set_user_limits(view, limits_between(shown, scaled(area.min.x, p.x), scaled(area.max.x, p.x),
                                             scaled(area.max.y, p.y), scaled(area.min.y, p.y)));
    }
    if (input.box_held && input.pointer) {
        // The anchor is set on the first held frame and kept across the frames after it.
        if (!view.box_anchor) view.box_anchor = input.pointer;
        return rect_between(*view.box_anchor, *input.pointer);
    }
    if (input.box_released && view.box_anchor && input.pointer) {
        const PlotScreenRect box = rect_between(*view.box_anchor, *input.pointer);
        // A box smaller than plot_min_box in either dimension changes nothing.
        if (box.width() >= plot_min_box && box.height() >= plot_min_box)
            set_user_limits(view, limits_between(shown, box.min.x, box.max.x, box.max.y, box.min.y));
    }
    // Reached on every frame without a held box, so a release, or a frame with no pointer, ends
    // the drag.
    view.box_anchor.reset();
    return std::nullopt;
}

// Returns the nearest screen point within plot_hover_distance over hoverable lines and markers,
// comparing squared distances. The strict less-than keeps the earliest point on ties. The first
// candidate is also accepted when it lies exactly at the limit.
std::optional<PlotHover> find_plot_hover(const std::vector<PlotItem>& items, const PlotTransform& transform,
                                         PlotScreenPoint pointer) {
    std::optional<PlotHover> best;
    float best_distance = plot_hover_distance * plot_hover_distance;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const PlotItem& item = items[i];
        if (!item.hoverable || (item.kind != PlotItemKind::Line && item.kind != PlotItemKind::Markers)) continue;
        for (const PlotPoint& p : item.points) {
            const PlotScreenPoint s = transform.to_screen(p);
            if (!finite(s)) continue;
            const float dx = s.x - pointer.x;
            const float dy = s.y - pointer.y;
            const float distance = dx * dx + dy * dy;
            if (distance < best_distance || (!best && distance == best_distance)) {
                best_distance = distance;
                best = PlotHover{i, p, s, std::nullopt};
            }
        }
    }
    return best;
}

// The pivot is a fraction of the text size. Example: pivot (0.5, 1) with size (40, 12) puts the
// origin 20 left and 12 above anchor plus offset, so the text is centred over the anchor.
PlotScreenPoint plot_text_origin(const PlotItem& item, PlotScreenPoint anchor, PlotScreenPoint size) noexcept {
    return {anchor.x + item.text_offset.x - item.text_pivot.x * size.x,
            anchor.y + item.text_offset.y - item.text_pivot.y * size.y};
}

// First the frame padding is removed. A line is then reserved below for x tick labels when there
// is a grid, another for the x label, and a column on the left for the y label. After that the y
// tick labels are measured and the area is narrowed by the widest one. Input is applied next, then
// the final limits, ticks, labels, colours, legend and hover are produced.
PlotLayout layout_plot(const PlotSpec& spec, const std::vector<PlotItem>& items, PlotViewState& view,
                       const PlotInput& input, const PlotScreenRect& frame, const PlotTextMetrics& metrics) {
    PlotLayout layout;
    layout.frame = frame;
    const float line = metrics.line_height;
    PlotScreenRect area{{frame.min.x + frame_padding, frame.min.y + frame_padding},
                    {frame.max.x - frame_padding, frame.max.y - frame_padding}};
    if (spec.rectangular_grid) area.max.y -= line + frame_padding;
    if (!spec.x_label.empty()) area.max.y -= line + frame_padding;
    if (!spec.y_label.empty()) area.min.x += line + frame_padding;

    // The y labels' width moves the area's left edge; measure them on the
    // limits the area has before.
    if (spec.rectangular_grid) {
        // The y ticks are measured on limits taken before the area is narrowed, so the labels
        // drawn later on the narrowed area can differ slightly.
        const PlotLimits limits = shown_limits(spec, items, view, area, metrics);
        // The target is about one tick per 45 pixels of height and at least 2; a 300-pixel-high
        // area asks for 6.
        const int count = std::max(2, static_cast<int>(area.height() / 45.0F));
        float widest = 0.0F;
        for (const PlotTick& tick : axis_ticks(spec.y_grid, spec.y_tick_label, limits.y, spec.y_scale, count))
            widest = std::max(widest, metrics.width ? metrics.width(tick.label) : 0.0F);
        area.min.x += widest + frame_padding;
    }
    // The area is kept at least one pixel wide and tall, however small the frame.
    if (area.width() < 1.0F) area.max.x = area.min.x + 1.0F;
    if (area.height() < 1.0F) area.max.y = area.min.y + 1.0F;
    layout.area = area;

    // While there is no user view, view.limits holds the current defaults, both before input and
    // after it.
    if (!view.user_view) view.limits = default_plot_limits(spec, items, area, &metrics);
    const PlotTransform before =
        make_plot_transform(shown_limits(spec, items, view, area, metrics), area, spec.x_scale, spec.y_scale);
    PlotInput inside = input;
    if (inside.pointer && !area.contains(*inside.pointer)) {
        // Outside the area only a box in progress and its release count.
        inside.wheel = 0.0F;
        inside.double_clicked = false;
        inside.clicked = false;
        inside.pan_delta = {};
        // The pointer is kept while a box drag is under way, so the box follows outside the area;
        // otherwise it is dropped and nothing hovers.
        if (!view.box_anchor) inside.pointer.reset();
    }
    layout.zoom_box = apply_plot_input(view, before, area, inside);
    // Recomputed because a double click may have just dropped the user view.
    if (!view.user_view) view.limits = default_plot_limits(spec, items, area, &metrics);

    layout.limits = shown_limits(spec, items, view, area, metrics);
    layout.transform = make_plot_transform(layout.limits, area, spec.x_scale, spec.y_scale);
    if (spec.rectangular_grid) {
        layout.x_ticks = axis_ticks(spec.x_grid, spec.x_tick_label, layout.limits.x, spec.x_scale,
                                    std::max(2, static_cast<int>(area.width() / 90.0F)));
        layout.y_ticks = axis_ticks(spec.y_grid, spec.y_tick_label, layout.limits.y, spec.y_scale,
                                    std::max(2, static_cast<int>(area.height() / 45.0F)));
    }
    if (!spec.x_label.empty()) {
        const float width = metrics.width ? metrics.width(spec.x_label) : 0.0F;
        layout.axis_labels.x_at = PlotScreenPoint{area.min.x + (area.width() - width) / 2.0F,
                                              frame.max.y - frame_padding - line};
    }
    if (!spec.y_label.empty())
        layout.axis_labels.y_at =
            PlotScreenPoint{frame.min.x + frame_padding + line / 2.0F, area.min.y + area.height() / 2.0F};

    layout.colours = assign_plot_colours(items);
    if (spec.legend) layout.legend = layout_plot_legend(items, area, metrics);

    if (inside.pointer && area.contains(*inside.pointer)) {
        layout.pointer = layout.transform.to_plot(*inside.pointer);
        layout.clicked = inside.clicked;
        // While a zoom box is shown, no hover is looked up.
        if (!layout.zoom_box) {
            layout.hover = find_plot_hover(items, layout.transform, *inside.pointer);
            if (layout.hover) {
                const std::string_view name = items[layout.hover->item].name;
                // A custom hover_label may return no label; the default one always returns text.
                layout.hover->label = spec.hover_label ? spec.hover_label(name, layout.hover->point)
                                                       : std::optional(default_hover_label(name, layout.hover->point));
            }
        }
    }
    return layout;
}

// Alternates a dash and a gap, both `dash` long, and carries the pattern across vertices so it
// continues around corners. Example: a 25-long first segment with dash 10 gives a dash over 0–10
// and another over 20–25, and the next segment continues that dash for 5 more. Segments of zero or
// non-finite length are skipped without resetting the pattern.
std::vector<std::array<PlotScreenPoint, 2>> dash_polyline(const std::vector<PlotScreenPoint>& points, float dash) {
    std::vector<std::array<PlotScreenPoint, 2>> dashes;
    if (!(dash > 0.0F) || points.size() < 2) return dashes;
    bool drawing = true;
    float left = dash;  // of the current dash or gap
    for (std::size_t i = 1; i < points.size(); ++i) {
        PlotScreenPoint from = points[i - 1];
        const PlotScreenPoint to = points[i];
        float length = std::hypot(to.x - from.x, to.y - from.y);
        if (!std::isfinite(length)) continue;
        while (length > 0.0F) {
            const float take = std::min(left, length);
            const float t = take / length;
            const PlotScreenPoint next{from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
            if (drawing) dashes.push_back({from, next});
            left -= take;
            length -= take;
            from = next;
            if (left <= 0.0F) {
                drawing = !drawing;
                left = dash;
            }
        }
    }
    return dashes;
}

// Splits the points into pieces wherever a point lands off the finite screen, and runs of fewer
// than 2 points are dropped. Points within plot_min_vertex_step of the last kept point are
// skipped, but the last skipped one is added at the run's end so the line reaches its true end.
// Each piece holds at most `limit` points, which is at least 2.
std::vector<std::vector<PlotScreenPoint>> screen_polylines(const std::vector<PlotPoint>& points,
                                                           const PlotTransform& transform, std::size_t max_points) {
    std::vector<std::vector<PlotScreenPoint>> pieces;
    const std::size_t limit = std::max<std::size_t>(max_points, 2);
    std::vector<PlotScreenPoint> current;
    std::optional<PlotScreenPoint> skipped;  // the last point left out, owed at the run's end
    const auto flush = [&] {
        if (skipped) current.push_back(*skipped);
        skipped.reset();
        if (current.size() >= 2) pieces.push_back(std::move(current));
        current.clear();
    };
    for (const PlotPoint& p : points) {
        const PlotScreenPoint s = transform.to_screen(p);
        if (!finite(s)) {
            flush();
            continue;
        }
        if (!current.empty() && near(s, current.back(), plot_min_vertex_step)) {
            skipped = s;
            continue;
        }
        skipped.reset();
        // A full piece is closed, and its last point starts the next piece, so consecutive pieces
        // join without a gap.
        if (current.size() == limit) {
            const PlotScreenPoint joint = current.back();
            pieces.push_back(std::move(current));
            current.clear();
            current.push_back(joint);
        }
        current.push_back(s);
    }
    flush();
    return pieces;
}

std::vector<PlotScreenPoint> screen_markers(const std::vector<PlotPoint>& points, const PlotTransform& transform) {
    std::vector<PlotScreenPoint> out;
    for (const PlotPoint& p : points) {
        const PlotScreenPoint s = transform.to_screen(p);
        if (!finite(s)) continue;
        // Each marker is thinned only against the last kept one, not against all earlier ones.
        if (!out.empty() && near(s, out.back(), plot_min_marker_step)) continue;
        out.push_back(s);
    }
    return out;
}

}  // namespace orvex::app
