/*
 * Immediate-mode plot widget on ImGui. begin_plot opens the single static Building, item, line,
 * markers and the infinite-line helpers append PlotItems to it, and end_plot turns them into a
 * drawn chart. end_plot reserves an invisible button, turns mouse state into a PlotInput, and has
 * app::layout_plot compute the layout from the spec, the items, the per-id view state and the
 * frame. It then draws that layout and returns pointer, click and hover. Calls must pair, one plot
 * at a time: items outside a pair are dropped, and an installed PlotRecorder receives each
 * finished plot's items and layout.
 */
#include "orvex/editor/analysis/plot_widget.hpp"

#include "orvex/editor/ui/widgets.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace orvex::editor::plot {

namespace {

// The plot being built between begin_plot and end_plot.
struct Building {
    // Guards against nesting, and tells item and end_plot whether a plot is open.
    bool open = false;
    app::PlotSpec spec;
    std::vector<app::PlotItem> items;
    // Set by begin_plot and cleared by end_plot, so it is valid only between them.
    app::PlotViewMemory* views = nullptr;
};

// A single function-local static shared by every plot.
Building& building() {
    static Building current;
    return current;
}

// Returns a reference so set_plot_recorder can replace the pointer. Null means no recording.
PlotRecorder*& recorder() {
    static PlotRecorder* installed = nullptr;
    return installed;
}

ImVec2 vec(app::PlotScreenPoint p) { return {p.x, p.y}; }
app::PlotScreenPoint point(ImVec2 v) { return {v.x, v.y}; }

ImU32 colour_u32(const app::PlotColour& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }

void add_text(ImDrawList* list, ImVec2 at, std::string_view text, ImU32 colour) {
    list->AddText(at, colour, text.data(), text.data() + text.size());
}

// Text centred on `centre`, turned a quarter anticlockwise (reads upwards).
void add_upward_text(ImDrawList* list, ImVec2 centre, float left, std::string_view text, ImU32 colour) {
    const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
    // Written level inside the frame first, so the window's clipping keeps it.
    const ImVec2 origin(left, centre.y - size.y / 2.0F);
    // Vertices from here on belong to this text and are the only ones turned.
    const int first = list->VtxBuffer.Size;
    add_text(list, origin, text, colour);
    const ImVec2 middle(origin.x + size.x / 2.0F, origin.y + size.y / 2.0F);
    for (int i = first; i < list->VtxBuffer.Size; ++i) {
        ImVec2& pos = list->VtxBuffer[i].pos;
        const float dx = pos.x - middle.x;
        const float dy = pos.y - middle.y;
        pos = ImVec2(centre.x + dy, centre.y - dx);
    }
}

// `r` is the half-size for every shape: circle radius, diamond corner distance, square half-side.
void draw_marker(ImDrawList* list, ImVec2 c, const app::PlotItem& item, ImU32 colour) {
    const float r = item.marker_radius;
    switch (item.marker) {
        case app::PlotMarkerShape::Circle:
            if (item.marker_filled)
                list->AddCircleFilled(c, r, colour, 12);
            else
                list->AddCircle(c, r, colour, 12, 1.5F);
            return;
        case app::PlotMarkerShape::Diamond: {
            const ImVec2 top(c.x, c.y - r), right(c.x + r, c.y), bottom(c.x, c.y + r), left(c.x - r, c.y);
            if (item.marker_filled)
                list->AddQuadFilled(top, right, bottom, left, colour);
            else
                list->AddQuad(top, right, bottom, left, colour, 1.5F);
            return;
        }
        case app::PlotMarkerShape::Square:
            if (item.marker_filled)
                list->AddRectFilled(ImVec2(c.x - r, c.y - r), ImVec2(c.x + r, c.y + r), colour);
            else
                list->AddRect(ImVec2(c.x - r, c.y - r), ImVec2(c.x + r, c.y + r), colour, 0.0F, 0, 1.5F);
            return;
        case app::PlotMarkerShape::Cross: {
            // d = r/√2 puts the cross's arm tips on a circle of radius r.
            const float d = r * 0.7071F;
            list->AddLine(ImVec2(c.x - d, c.y - d), ImVec2(c.x + d, c.y + d), colour, 2.0F);
            list->AddLine(ImVec2(c.x - d, c.y + d), ImVec2(c.x + d, c.y - d), colour, 2.0F);
            return;
        }
    }
}

// A positive dash draws the segment pairs from dash_polyline, and otherwise one open polyline.
void stroke(ImDrawList* list, const std::vector<app::PlotScreenPoint>& points, const app::PlotItem& item, ImU32 colour) {
    if (item.dash > 0.0F) {
        for (const auto& [a, b] : app::dash_polyline(points, item.dash))
            list->AddLine(vec(a), vec(b), colour, item.width);
        return;
    }
    // The reinterpret_cast below reads the points as an ImVec2 array, which needs the two types to
    // be the same size.
    static_assert(sizeof(app::PlotScreenPoint) == sizeof(ImVec2));
    list->AddPolyline(reinterpret_cast<const ImVec2*>(points.data()), static_cast<int>(points.size()), colour, 0,
                      item.width);
}

void draw_item(ImDrawList* list, const app::PlotItem& item, ImU32 colour, const app::PlotLayout& layout) {
    const app::PlotScreenRect& area = layout.area;
    switch (item.kind) {
        case app::PlotItemKind::Line:
            // The line is split into screen pieces of at most max_polyline_points each.
            for (const auto& piece : app::screen_polylines(item.points, layout.transform, max_polyline_points))
                stroke(list, piece, item, colour);
            return;
        case app::PlotItemKind::HorizontalLine:
        case app::PlotItemKind::VerticalLine:
            for (const app::PlotPoint& p : item.points) {
                const bool level = item.kind == app::PlotItemKind::HorizontalLine;
                const float at = level ? layout.transform.y.to_pixel(p.y) : layout.transform.x.to_pixel(p.x);
                // Skips values the transform cannot place, such as non-finite pixels.
                if (!std::isfinite(at)) continue;
                // Spans the full plot area across the line's one coordinate.
                const std::vector<app::PlotScreenPoint> span =
                    level ? std::vector<app::PlotScreenPoint>{{area.min.x, at}, {area.max.x, at}}
                          : std::vector<app::PlotScreenPoint>{{at, area.min.y}, {at, area.max.y}};
                stroke(list, span, item, colour);
            }
            return;
        case app::PlotItemKind::Markers:
            for (const app::PlotScreenPoint& s : app::screen_markers(item.points, layout.transform))
                draw_marker(list, vec(s), item, colour);
            return;
        case app::PlotItemKind::Text: {
            // Text items use only their first point as anchor, and empty text or a missing point
            // draws nothing.
            if (item.points.empty() || item.text.empty()) return;
            const app::PlotScreenPoint anchor = layout.transform.to_screen(item.points.front());
            if (!std::isfinite(anchor.x) || !std::isfinite(anchor.y)) return;
            const ImVec2 size = ImGui::CalcTextSize(item.text.data(), item.text.data() + item.text.size());
            add_text(list, vec(app::plot_text_origin(item, anchor, point(size))), item.text, colour);
            return;
        }
    }
}

// entry.item indexes both items and colours, so the two must line up one to one.
void draw_legend(ImDrawList* list, const app::PlotLegend& legend, const std::vector<app::PlotItem>& items,
                 const std::vector<app::PlotColour>& colours) {
    list->AddRectFilled(vec(legend.box.min), vec(legend.box.max), ImGui::GetColorU32(ImGuiCol_WindowBg, 0.75F));
    list->AddRect(vec(legend.box.min), vec(legend.box.max), ImGui::GetColorU32(ImGuiCol_Border));
    for (const app::PlotLegendEntry& entry : legend.entries) {
        const app::PlotItem& item = items[entry.item];
        const ImU32 colour = colour_u32(colours[entry.item]);
        const float mid = (entry.swatch.min.y + entry.swatch.max.y) / 2.0F;
        if (item.kind == app::PlotItemKind::Markers) {
            app::PlotItem sample = item;
            // Marker radius and dash length are capped so the sample fits the small swatch.
            sample.marker_radius = std::min(item.marker_radius, 5.0F);
            draw_marker(list, ImVec2((entry.swatch.min.x + entry.swatch.max.x) / 2.0F, mid), sample, colour);
        } else {
            app::PlotItem sample = item;
            sample.dash = std::min(item.dash, 4.0F);
            stroke(list, {{entry.swatch.min.x, mid}, {entry.swatch.max.x, mid}}, sample, colour);
        }
        add_text(list, vec(entry.text_at), entry.name, ImGui::GetColorU32(ImGuiCol_Text));
    }
}

// Draws background, grid and tick labels, and axis labels first. Items, hover ring, zoom box and
// legend are then clipped to the area, and the border is drawn last, unclipped.
void draw_layout(ImDrawList* list, const app::PlotSpec& spec, const std::vector<app::PlotItem>& items,
                 const app::PlotLayout& layout) {
    const app::PlotScreenRect& area = layout.area;
    const ImU32 text = ImGui::GetColorU32(ImGuiCol_Text);
    const ImU32 grid = ImGui::GetColorU32(ImGuiCol_Text, 0.12F);
    list->AddRectFilled(vec(area.min), vec(area.max), ImGui::GetColorU32(ImGuiCol_FrameBg));
    const float line = ImGui::GetTextLineHeight();
    for (const app::PlotTick& tick : layout.x_ticks) {
        const float x = layout.transform.x.to_pixel(tick.value);
        // Ticks more than half a pixel outside the area are dropped.
        if (!std::isfinite(x) || x < area.min.x - 0.5F || x > area.max.x + 0.5F) continue;
        list->AddLine(ImVec2(x, area.min.y), ImVec2(x, area.max.y), grid);
        const float width = ImGui::CalcTextSize(tick.label.c_str()).x;
        // Each x label is centred under its tick, 3 px below the area.
        add_text(list, ImVec2(x - width / 2.0F, area.max.y + 3.0F), tick.label, text);
    }
    for (const app::PlotTick& tick : layout.y_ticks) {
        const float y = layout.transform.y.to_pixel(tick.value);
        if (!std::isfinite(y) || y < area.min.y - 0.5F || y > area.max.y + 0.5F) continue;
        list->AddLine(ImVec2(area.min.x, y), ImVec2(area.max.x, y), grid);
        const float width = ImGui::CalcTextSize(tick.label.c_str()).x;
        // Each y label is right-aligned 4 px left of the area and centred on its tick.
        add_text(list, ImVec2(area.min.x - width - 4.0F, y - line / 2.0F), tick.label, text);
    }
    if (layout.axis_labels.x_at) add_text(list, vec(*layout.axis_labels.x_at), spec.x_label, text);
    if (layout.axis_labels.y_at)
        add_upward_text(list, vec(*layout.axis_labels.y_at), layout.frame.min.x, spec.y_label, text);

    list->PushClipRect(vec(area.min), vec(area.max), true);
    for (std::size_t i = 0; i < items.size(); ++i) draw_item(list, items[i], colour_u32(layout.colours[i]), layout);
    if (layout.hover)
        list->AddCircle(vec(layout.hover->screen), 6.0F, colour_u32(layout.colours[layout.hover->item]), 16, 1.5F);
    if (layout.zoom_box) {
        list->AddRectFilled(vec(layout.zoom_box->min), vec(layout.zoom_box->max), ImGui::GetColorU32(ImGuiCol_Text, 0.1F));
        list->AddRect(vec(layout.zoom_box->min), vec(layout.zoom_box->max), ImGui::GetColorU32(ImGuiCol_Text, 0.6F));
    }
    if (layout.legend) draw_legend(list, *layout.legend, items, layout.colours);
    list->PopClipRect();
    list->AddRect(vec(area.min), vec(area.max), ImGui::GetColorU32(ImGuiCol_Border));
}

}  // namespace

// Searches newest first, so the latest plot recorded with the id is returned.
const RecordedPlot* PlotRecorder::find(std::string_view id) const {
    for (auto it = plots_.rbegin(); it != plots_.rend(); ++it)
        if (it->id == id) return &*it;
    return nullptr;
}

void set_plot_recorder(PlotRecorder* installed) noexcept { recorder() = installed; }

// The spec is copied, but `views` is kept by pointer and must outlive the matching end_plot.
// Returns true in every case.
bool begin_plot(app::PlotViewMemory& views, const app::PlotSpec& spec) {
    Building& b = building();
    IM_ASSERT(!b.open && "end_plot was not called");
    b.open = true;
    b.spec = spec;
    b.items.clear();
    b.views = &views;
    return true;
}

void item(app::PlotItem item) {
    Building& b = building();
    // Items given with no open plot are dropped.
    if (b.open) b.items.push_back(std::move(item));
}

namespace {

void styled_line(app::PlotItemKind kind, std::string_view name, std::vector<app::PlotPoint> points,
                 const LineStyle& style) {
    app::PlotItem made;
    made.kind = kind;
    made.name = std::string(name);
    made.points = std::move(points);
    made.colour = style.colour;
    made.width = style.width;
    made.dash = style.dash;
    item(std::move(made));
}

}  // namespace

void line(std::string_view name, std::span<const app::PlotPoint> points, const LineStyle& style) {
    styled_line(app::PlotItemKind::Line, name, {points.begin(), points.end()}, style);
}

// An infinite line keeps its one coordinate in the point.
void horizontal_line(std::string_view name, double y, const LineStyle& style) {
    // The unused coordinate is stored as zero.
    styled_line(app::PlotItemKind::HorizontalLine, name, {{0.0, y}}, style);
}

void vertical_line(std::string_view name, double x, const LineStyle& style) {
    styled_line(app::PlotItemKind::VerticalLine, name, {{x, 0.0}}, style);
}

void markers(std::string_view name, std::span<const app::PlotPoint> points, const MarkerStyle& style) {
    app::PlotItem made;
    made.kind = app::PlotItemKind::Markers;
    made.name = std::string(name);
    made.points.assign(points.begin(), points.end());
    made.colour = style.colour;
    made.marker = style.shape;
    made.marker_radius = style.radius;
    made.marker_filled = style.filled;
    item(std::move(made));
}

// Without an open plot, returns an empty response.
PlotResponse end_plot() {
    Building& b = building();
    if (!b.open) return {};
    b.open = false;
    const app::PlotSpec& spec = b.spec;

    // The chart fills the available width and takes the spec's height, each at least 1 px.
    const float width = std::max(ImGui::GetContentRegionAvail().x, 1.0F);
    const float height = std::max(spec.height, 1.0F);
    const ImVec2 top_left = ImGui::GetCursorScreenPos();
    // The invisible button supplies id, hover and active state for both mouse buttons.
    const bool pressed = ImGui::InvisibleButton(spec.id.c_str(), ImVec2(width, height),
                                                ImGuiButtonFlags_MouseButtonLeft | ImGuiButtonFlags_MouseButtonRight);
    ui::record_item(spec.id);
    const bool hovered = ImGui::IsItemHovered();
    const bool active = ImGui::IsItemActive();
    // Claims the wheel so wheel input goes to the chart instead of scrolling the window.
    if (hovered) ImGui::SetItemUsingMouseWheel();

    const ImGuiIO& io = ImGui::GetIO();
    app::PlotInput input;
    // The pointer stays reported while the button is held, even outside the frame.
    if (hovered || active) input.pointer = point(io.MousePos);
    const float threshold = io.MouseDragThreshold;
    // A left press counts as a drag once its greatest distance passes ImGui's threshold. It then
    // pans, and its release is not taken as a click.
    const bool dragged_left = io.MouseDragMaxDistanceSqr[0] >= threshold * threshold;
    if (active && io.MouseDown[0] && dragged_left) input.pan_delta = point(io.MouseDelta);
    if (hovered) input.wheel = io.MouseWheel;
    input.double_clicked = hovered && ImGui::IsMouseDoubleClicked(ImGuiMouseButton_Left);
    input.clicked = pressed && io.MouseReleased[0] && !dragged_left;
    input.box_held = active && io.MouseDown[1];
    // Taken from any right release this frame, held or hovered or not.
    input.box_released = io.MouseReleased[1];

    // View state is looked up by spec id, so two charts with the same id share pan and zoom.
    app::PlotViewState& view = b.views->view(spec.id);
    const app::PlotTextMetrics metrics{
        [](std::string_view text) { return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x; },
        ImGui::GetTextLineHeight()};
    const app::PlotScreenRect frame{point(top_left), {top_left.x + width, top_left.y + height}};
    app::PlotLayout layout = app::layout_plot(spec, b.items, view, input, frame, metrics);

    draw_layout(ImGui::GetWindowDrawList(), spec, b.items, layout);
    // The hover label is hidden while the button is held.
    if (layout.hover && layout.hover->label && !layout.hover->label->empty() && !active) {
        ImGui::BeginTooltip();
        ImGui::TextUnformatted(layout.hover->label->c_str());
        ImGui::EndTooltip();
    }

    // Built before the move below, which takes the layout away.
    PlotResponse response{layout.pointer, layout.clicked, hovered};
    if (recorder() != nullptr) recorder()->add({spec.id, std::move(b.items), std::move(layout)});
    // Cleared explicitly because the moved-from vector's contents are unspecified.
    b.items.clear();
    b.views = nullptr;
    return response;
}

}  // namespace orvex::editor::plot
