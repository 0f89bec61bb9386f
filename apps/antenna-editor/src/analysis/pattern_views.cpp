/*
 * Draws the antenna analysis panels: a 2-D pattern cut on a polar chart, and the currents of one
 * selected measurement, each followed by its exact values as text. show_pattern_2d_view reads and
 * edits the runtime's PatternViewState through wrapping rows of choices and angle fields. It then
 * builds a cut request and a cut, stopping with an error label at the first failure, and draws the
 * chart through the plot widget's begin_plot/end_plot pair. The hover marker uses the pointer
 * remembered in ImGui state storage from the previous frame, because this frame's pointer is only
 * known after end_plot. Exact text goes into a read-only ImGui field, or above 64 KiB into a
 * line-virtualised view whose selection lives in the child window's storage.
 */
#include "orvex/editor/analysis/pattern_views.hpp"

#include "orvex/app/results/current_projection.hpp"
#include "orvex/app/pattern/pattern_polar_grid.hpp"
#include "orvex/app/pattern/pattern_view_text.hpp"
#include "orvex/app/text/text_lines.hpp"
#include "orvex/editor/analysis/plot_widget.hpp"
#include "orvex/editor/analysis/result_charts_view.hpp"
#include "orvex/editor/ui/fonts.hpp"
#include "orvex/editor/ui/widgets.hpp"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace orvex::editor {

namespace {

using app::TextId;
using app::UiLanguage;

// Cap in pixels for the exact-text box. Shorter texts shrink the box to fit, and longer ones
// scroll inside it.
constexpr float exact_text_max_height = 155.0F;
// Longer texts are drawn a screenful at a time: ImGui's text field measures
// its whole text every frame, tens of milliseconds for the 3-D pattern.
constexpr std::size_t exact_text_field_limit = 64 * 1024;

// Lays items out in a row that continues on the next line when one would
// pass the right edge.
class WrappingRow {
public:
    // The edge is taken once, in screen coordinates: window position plus the content region's
    // maximum. Every item placed through this row is measured against it.
    WrappingRow() : right_edge_(ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x) {}

    // Must be called before each item with that item's full width. The first item never wraps.
    // Later ones go on the same line unless that would pass the edge: with the edge at 400 and the
    // cursor at 350 after SameLine, a width of 80 reaches 430, so the item starts a new line.
    void next(float width) {
        if (!first_) {
            ImGui::SameLine();
            if (ImGui::GetCursorScreenPos().x + width > right_edge_) ImGui::NewLine();
        }
        first_ = false;
    }

private:
    float right_edge_;
    bool first_ = true;
};

// Takes begin and end pointers, so the view need not be null-terminated.
float text_width(std::string_view text) { return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x; }

// A pair of selectable labels that sets the field to the clicked one's value.
template <typename Value>
void choice(WrappingRow& row, Value& field, Value value, TextId label, UiLanguage language, const char* id) {
    // The row width includes ItemSpacing so that the wrap test allows for the gap SameLine will
    // add.
    const std::string_view text = app::text(label, language);
    row.next(text_width(text) + ImGui::GetStyle().ItemSpacing.x);
    // After "###" only the id counts for ImGui, so switching language changes the label but not
    // the item's identity.
    const std::string name = std::string(text) + "###" + id;
    // Highlighted while the field equals this value. The fixed width keeps the selectable from
    // stretching across the row.
    if (ImGui::Selectable(name.c_str(), field == value, 0, ImVec2(text_width(text), 0.0F))) field = value;
    ui::record_item(text);
}

// Three pairs in one row: each pair writes one of cut_kind, scale and normalization.
void show_cut_options(app::PatternViewState& view, UiLanguage language) {
    WrappingRow row;
    choice(row, view.cut_kind, app::CutKind::Horizontal, TextId::PatternCutHorizontal, language, "cut_h");
    choice(row, view.cut_kind, app::CutKind::Vertical, TextId::PatternCutVertical, language, "cut_v");
    choice(row, view.scale, app::PatternScale::Decibel, TextId::PatternScaleDb, language, "scale_db");
    choice(row, view.scale, app::PatternScale::LinearPower, TextId::PatternScaleLinear, language, "scale_lin");
    choice(row, view.normalization, app::PatternNormalization::Relative, TextId::PatternRelative, language, "rel");
    choice(row, view.normalization, app::PatternNormalization::AbsoluteGain, TextId::PatternGainDbi, language, "abs");
}

// A labelled drag field for one angle, with a hover tooltip taken from the hint text.
void angle_field(WrappingRow& row, TextId label, TextId hint, double& value, double min, double max,
                 UiLanguage language, const char* id) {
    const std::string_view text = app::text(label, language);
    constexpr float field_width = 90.0F;
    row.next(text_width(text) + ImGui::GetStyle().ItemSpacing.x + field_width);
    ui::label(text);
    ImGui::SameLine();
    ImGui::SetNextItemWidth(field_width);
    // Dragging changes the value by 5 degrees per pixel of mouse movement, and AlwaysClamp bounds
    // both drags and typed input.
    ImGui::DragScalar(id, ImGuiDataType_Double, &value, 5.0F, &min, &max, "%.1f°", ImGuiSliderFlags_AlwaysClamp);
    // Also pulls back a value that arrived out of range by another path, since DragScalar clamps
    // only its own edits.
    value = std::clamp(value, min, max);
    ui::record_item(id);
    if (ImGui::IsItemHovered()) {
        const std::string_view tip = app::text(hint, language);
        // "%.*s" prints a view that has no terminating null.
        ImGui::SetTooltip("%.*s", static_cast<int>(tip.size()), tip.data());
    }
}

// Each angle uses its own app constants as limits.
void show_cut_angles(app::PatternViewState& view, UiLanguage language) {
    WrappingRow row;
    angle_field(row, TextId::PatternHorizontalElevation, TextId::PatternElevationHint, view.horizontal_elevation_deg,
                app::PATTERN_HORIZONTAL_ELEVATION_MIN_DEG, app::PATTERN_HORIZONTAL_ELEVATION_MAX_DEG, language,
                "##pattern_horizontal_elevation");
    angle_field(row, TextId::PatternVerticalAzimuth, TextId::PatternAzimuthHint, view.vertical_azimuth_deg,
                app::PATTERN_VERTICAL_AZIMUTH_MIN_DEG, app::PATTERN_VERTICAL_AZIMUTH_MAX_DEG, language,
                "##pattern_vertical_azimuth");
}

// Keeps only x and y of each pattern point.
std::vector<app::PlotPoint> plot_points(const std::vector<app::PatternPlotPoint>& points) {
    std::vector<app::PlotPoint> out;
    out.reserve(points.size());
    for (const app::PatternPlotPoint& p : points) out.push_back({p.x, p.y});
    return out;
}

// The pointer of the chart's last frame, for the hover marker: the widget
// tells where the pointer is only once its items are in.
struct RememberedPointer {
    // Set when the chart had a pointer last frame, and only then is `at` meaningful.
    bool valid = false;
    app::PatternPlotPoint at;
};

// Reads three keys of the current window's storage: the flag at id, then x and y at id+1 and id+2.
// Keys never written read as false and 0.
RememberedPointer remembered_pointer(ImGuiID id) {
    ImGuiStorage* storage = ImGui::GetStateStorage();
    return {storage->GetBool(id), {storage->GetFloat(id + 1), storage->GetFloat(id + 2)}};
}

// With no pointer only the flag is cleared, and the stale coordinates stay behind unread.
// Coordinates are stored as float, so they lose precision relative to PlotPoint.
void remember_pointer(ImGuiID id, const std::optional<app::PlotPoint>& pointer) {
    ImGuiStorage* storage = ImGui::GetStateStorage();
    storage->SetBool(id, pointer.has_value());
    if (pointer) {
        storage->SetFloat(id + 1, static_cast<float>(pointer->x));
        storage->SetFloat(id + 2, static_cast<float>(pointer->y));
    }
}

// hovered_sample is the cut sample nearest this frame's pointer, and hovered tells whether the
// chart itself was hovered.
struct CutChartResponse {
    std::optional<app::HoveredPatternSample> hovered_sample;
    bool hovered = false;
};

// Items go in as grid, then series lines, then the hover marker, so the marker draws over the
// lines. The marker follows last frame's pointer, so it trails the mouse by one frame.
CutChartResponse draw_pattern_cut_chart(app::PlotViewMemory& views, const app::PatternCut& cut,
                                        const app::MeasurementHistory& history, const app::PlotColour& marker_colour,
                                        UiLanguage language) {
    const ImGuiID pointer_id = ImGui::GetID("antenna_pattern_2d_pointer");
    const app::PolarGrid grid = app::pattern_polar_grid(cut, language);
    const app::PlotTextMetrics metrics{[](std::string_view text) { return text_width(text); },
                                       ImGui::GetTextLineHeight()};
    if (!plot::begin_plot(views, app::pattern_cut_chart_spec(grid, metrics))) return {};
    const ImVec4 ink = ImGui::GetStyleColorVec4(ImGuiCol_Text);
    // Grid lines use the weak text colour and labels the current text colour.
    for (app::PlotItem& item : app::polar_grid_items(grid, weak_text_colour(), {ink.x, ink.y, ink.z, ink.w}))
        plot::item(std::move(item));
    for (const app::PatternCutSeries& series : cut.series) {
        const std::string name = app::text(TextId::PatternSeriesName, language,
                                           {app::measurement_record_label(history, series.record_id)});
        bool first = true;
        // A series can come back as several runs, and only the first carries the series name, so
        // each series is named once.
        for (const auto& run : app::pattern_cut_runs(series)) {
            const std::vector<app::PlotPoint> points = plot_points(run);
            // No colour is given, which leaves the choice to the plot layout.
            plot::line(first ? std::string_view(name) : std::string_view(), points, {.colour = std::nullopt, .width = 2.0F, .dash = 0.0F});
            first = false;
        }
    }
    if (const RememberedPointer last = remembered_pointer(pointer_id); last.valid)
        if (const auto near = app::nearest_cut_sample(cut, last.at)) {
            const app::PlotPoint at{near->position.x, near->position.y};
            plot::markers("", std::span(&at, 1),
                          {.shape = app::PlotMarkerShape::Circle, .radius = 4.5F, .colour = marker_colour, .filled = true});
        }
    const plot::PlotResponse response = plot::end_plot();
    // Saved after end_plot so the next frame can place its marker before its own end_plot.
    remember_pointer(pointer_id, response.pointer);
    CutChartResponse out;
    out.hovered = response.hovered;
    // The nearest sample is looked up afresh from this frame's pointer rather than the remembered
    // one.
    if (response.pointer) out.hovered_sample = app::nearest_cut_sample(cut, {response.pointer->x, response.pointer->y});
    return out;
}

void show_pattern_point_tooltip(const app::MeasurementHistory& history, const app::HoveredPatternSample& sample,
                                app::CutKind kind, UiLanguage language) {
    const app::PatternPointTooltip tip = app::pattern_point_tooltip(history, sample, kind, language);
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    // Placed 10 px below and right of the mouse, at least 128 px wide.
    ImGui::SetNextWindowPos(ImVec2(mouse.x + 10.0F, mouse.y + 10.0F));
    ImGui::SetNextWindowSizeConstraints(ImVec2(128.0F, 0.0F), ImVec2(FLT_MAX, FLT_MAX));
    ImGui::BeginTooltip();
    ui::heading(tip.title);
    ui::label(tip.angle);
    ui::label(tip.gain);
    ImGui::EndTooltip();
}

void show_current_scale_toggle(bool& absolute, UiLanguage language) {
    WrappingRow row;
    // false means normalized currents and true means absolute.
    choice(row, absolute, false, TextId::CurrentsNormalized, language, "currents_normalized");
    choice(row, absolute, true, TextId::CurrentsAbsolute, language, "currents_absolute");
}

}  // namespace

// The three label helpers push one text colour and pop it right after, so the colour never leaks
// to later items.
void pattern_error_label(std::string_view text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ui::error_colour());
    ui::wrapped_label(text);
    ImGui::PopStyleColor();
}

void pattern_warning_label(std::string_view text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ui::warning_colour());
    ui::wrapped_label(text);
    ImGui::PopStyleColor();
}

void pattern_weak_label(std::string_view text) {
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled));
    ui::wrapped_label(text);
    ImGui::PopStyleColor();
}

void show_pattern_chart_title(TextId title, UiLanguage language) {
    show_chart_title(app::text(title, language), language);
}

namespace {

// Line selection of a long text, kept in the scroll area's storage.
constexpr ImGuiID selection_anchor_key = 1;
// Keys in the scroll child's own storage, so other windows' keys cannot collide with them. Anchor
// and end are -1 when nothing is selected.
constexpr ImGuiID selection_end_key = 2;
constexpr ImGuiID selection_drag_key = 3;

// Draws only the lines in sight, so a frame costs the same for any length.
// Lines are selected with the pointer (drag or Shift+click) or with
// Ctrl+A, and Ctrl+C copies them whole.
void show_long_text(std::string_view text, const app::TextLines& lines, const char* id) {
    // Font size serves as the row pitch for both drawing and hit testing.
    const float line_height = ImGui::GetFontSize();
    const std::string_view longest = app::text_line(text, lines, lines.longest);
    // The longest line plus one font size of margin sets the horizontal scroll extent.
    const float width = text_width(longest) + ImGui::GetFontSize();
    const ImGuiStyle& style = ImGui::GetStyle();
    const auto count = static_cast<float>(lines.starts.size());
    // Fits every line plus scrollbar and paddings, up to the cap. With 4 lines of 13 px, a 14 px
    // scrollbar, 8 px window padding and 3 px frame padding, that is 52+14+16+6 = 88, under 155.
    const float height = std::min(exact_text_max_height, count * line_height + style.ScrollbarSize +
                                                             style.WindowPadding.y * 2.0F + style.FramePadding.y * 2.0F);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, ImGui::GetStyleColorVec4(ImGuiCol_FrameBg));
    ImGui::BeginChild(id, ImVec2(0.0F, height), true, ImGuiWindowFlags_HorizontalScrollbar);
    // Popped at once because the child background is read when the child begins.
    ImGui::PopStyleColor();
    ImGuiStorage* storage = ImGui::GetStateStorage();
    int anchor = storage->GetInt(selection_anchor_key, -1);
    int end = storage->GetInt(selection_end_key, -1);

    const ImVec2 origin = ImGui::GetCursorScreenPos();
    // Reserves the full content size so the scrollbars cover every line, while only the visible
    // lines are drawn.
    ImGui::Dummy(ImVec2(width, count * line_height));
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 clip_min = list->GetClipRectMin();
    const ImVec2 clip_max = list->GetClipRectMax();
    // Maps a screen y to a line index, clamped to the valid lines. With origin.y 100 and 13 px
    // lines, y 140 gives floor(40/13) = 3. The max with 0 keeps the upper bound from going
    // negative when there are no lines.
    const auto line_at = [&](float y) {
        const float at = std::floor((y - origin.y) / line_height);
        return static_cast<int>(std::clamp(at, 0.0F, std::max(count - 1.0F, 0.0F)));
    };

    const ImGuiIO& io = ImGui::GetIO();
    if (ImGui::IsWindowHovered() && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !lines.starts.empty()) {
        end = line_at(io.MousePos.y);
        // A plain click starts a new selection at the clicked line. Shift+click keeps an existing
        // anchor and extends to the clicked line.
        if (!io.KeyShift || anchor < 0) anchor = end;
        storage->SetBool(selection_drag_key, true);
    }
    // Releasing the button anywhere ends the drag, even outside the window.
    if (!ImGui::IsMouseDown(ImGuiMouseButton_Left)) storage->SetBool(selection_drag_key, false);
    if (storage->GetBool(selection_drag_key) && anchor >= 0) {
        // While dragging, the end follows the pointer even outside the box, clamped to the first
        // or last line.
        end = line_at(io.MousePos.y);
        // Past the edge the view follows the pointer.
        if (io.MousePos.y < clip_min.y) ImGui::SetScrollY(ImGui::GetScrollY() - line_height);
        if (io.MousePos.y > clip_max.y) ImGui::SetScrollY(ImGui::GetScrollY() + line_height);
    }
    // Shortcuts act only while the child window has focus.
    if (ImGui::IsWindowFocused() && io.KeyCtrl && !lines.starts.empty()) {
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_A))) {
            anchor = 0;
            end = static_cast<int>(lines.starts.size()) - 1;
        }
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_C)) && anchor >= 0) {
            const std::string copied = app::copied_lines(text, lines, static_cast<std::size_t>(anchor),
                                                         static_cast<std::size_t>(end));
            ImGui::SetClipboardText(copied.c_str());
        }
    }
    // Written back every frame so the selection survives to the next one.
    storage->SetInt(selection_anchor_key, anchor);
    storage->SetInt(selection_end_key, end);

    if (!lines.starts.empty()) {
        // The visible line range comes from the clip rectangle, so drawing cost depends on the box
        // height and not on the text length.
        const int first = line_at(clip_min.y);
        const int last = line_at(clip_max.y);
        const int selected_low = std::min(anchor, end);
        const int selected_high = std::max(anchor, end);
        const ImU32 highlight = ImGui::GetColorU32(ImGuiCol_TextSelectedBg);
        const ImU32 ink = ImGui::GetColorU32(ImGuiCol_Text);
        // The highlight reaches at least the visible right edge, even for short content.
        const float right = std::max(origin.x + width, clip_max.x);
        for (int i = first; i <= last; ++i) {
            const ImVec2 at(origin.x, origin.y + static_cast<float>(i) * line_height);
            if (anchor >= 0 && i >= selected_low && i <= selected_high)
                list->AddRectFilled(at, ImVec2(right, at.y + line_height), highlight);
            const std::string_view line = app::text_line(text, lines, static_cast<std::size_t>(i));
            list->AddText(at, ink, line.data(), line.data() + line.size());
        }
    }
    ImGui::EndChild();
}

}  // namespace

// Without a caller-kept index, any index built for a long text lasts only for this call.
void show_pattern_exact_text(std::string_view caption, std::string_view text, const char* id) {
    app::TextLines lines;
    show_pattern_exact_text(caption, text, id, lines);
}

// `lines` is the caller's cache, rebuilt only when app::indexes reports that it does not match
// `text`.
void show_pattern_exact_text(std::string_view caption, std::string_view text, const char* id,
                             app::TextLines& lines) {
    ui::wrapped_label(caption);
    ImFont* mono = current_fonts().mono;
    if (mono != nullptr) ImGui::PushFont(mono);
    // The mono font, when present, is popped on both return paths.
    if (text.size() > exact_text_field_limit) {
        if (!app::indexes(lines, text)) lines = app::index_text_lines(text);
        show_long_text(text, lines, id);
        if (mono != nullptr) ImGui::PopFont();
        return;
    }
    // Measures the whole text. The field adds frame padding plus one font size of width and one
    // line of height.
    const ImVec2 size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImVec2 field(size.x + style.FramePadding.x * 2.0F + ImGui::GetFontSize(),
                       size.y + style.FramePadding.y * 2.0F + ImGui::GetTextLineHeight());
    const float height = std::min(exact_text_max_height, field.y + style.ScrollbarSize + style.WindowPadding.y * 2.0F);
    ImGui::BeginChild(id, ImVec2(0.0F, height), true, ImGuiWindowFlags_HorizontalScrollbar);
    // Read-only: the field never writes, so the text may be lent to it.
    const std::string field_id = std::string("##") + id + "_text";
    // The buffer size counts one byte beyond the text for the terminator slot ImGui expects.
    ImGui::InputTextMultiline(field_id.c_str(), const_cast<char*>(text.data()), text.size() + 1, field,
                              ImGuiInputTextFlags_ReadOnly);
    ImGui::EndChild();
    if (mono != nullptr) ImGui::PopFont();
}

// Runs in a fixed order: title, peak following, option controls, request, cut, summary and series
// texts, warnings, chart, tooltip, then the TSV text. A failed request or cut shows its error and
// nothing after it.
void show_pattern_2d_view(app::AnalysisRuntime& analysis, app::PlotViewMemory& plot_views, UiLanguage language) {
    show_pattern_chart_title(TextId::Pattern2dTitle, language);
    const app::MeasurementHistory& history = analysis.measurement_history;
    const std::vector<app::MeasurementEntry> entries = app::list_measurement_entries(history);
    app::PatternViewState& view = analysis.pattern_view;
    // Runs before the controls so they show the view as adjusted this frame.
    app::follow_pattern_peak(view, entries);
    show_cut_options(view, language);
    show_cut_angles(view, language);

    const auto request = app::pattern_cut_request(view);
    if (!request) {
        pattern_error_label(request.error().detail);
        return;
    }
    const auto cut = app::build_pattern_cut(entries, *request);
    if (!cut) {
        pattern_error_label(cut.error().detail);
        return;
    }
    // The summary angle is the fixed angle of the active cut: elevation for horizontal cuts,
    // azimuth for vertical ones.
    const double angle =
        view.cut_kind == app::CutKind::Horizontal ? view.horizontal_elevation_deg : view.vertical_azimuth_deg;
    ui::wrapped_label(app::pattern_cut_summary(*cut, view.cut_kind, angle, language));
    for (const std::string& line : app::pattern_cut_series_texts(*cut, history, language)) ui::wrapped_label(line);
    for (const std::string& warning : app::pattern_cut_warnings(*cut, language)) pattern_warning_label(warning);

    const CutChartResponse chart =
        draw_pattern_cut_chart(plot_views, *cut, history, selection_stroke_colour(), language);
    // The tooltip needs both the hovered chart and a sample near the pointer.
    if (chart.hovered && chart.hovered_sample)
        show_pattern_point_tooltip(history, *chart.hovered_sample, view.cut_kind, language);

    show_pattern_exact_text(app::text(TextId::Pattern2dExactCaption, language), app::pattern_cut_tsv(*cut, history),
                            "antenna_pattern_2d_exact");
}

void show_currents_view(app::AnalysisRuntime& analysis, app::PlotViewMemory& plot_views,
                        std::uint64_t document_revision, UiLanguage language) {
    show_pattern_chart_title(TextId::CurrentsTitle, language);
    show_current_scale_toggle(analysis.absolute_currents, language);
    const app::MeasurementHistory& history = analysis.measurement_history;
    const app::MeasurementRecord* record = nullptr;
    // Picks the record whose id equals the first selection entry. If several records match, the
    // last one wins.
    if (!history.selection.empty())
        for (const app::MeasurementRecord& candidate : history.records)
            if (candidate.record_id == history.selection.front()) record = &candidate;
    // No selection, or a selection not found among the records, shows the prompt instead.
    if (record == nullptr) {
        pattern_weak_label(app::text(TextId::CurrentsPrompt, language));
        return;
    }
    // The projection is keyed by record id, document instance and revision, and takes the scale
    // mode and the component labels from the record's document snapshot.
    const auto projection = app::project_currents(
        record->record_id, record->output, record->output.context.document_instance_id, document_revision,
        analysis.absolute_currents, app::current_component_labels(record->document_snapshot));
    if (!projection) {
        pattern_error_label(projection.error().detail);
        return;
    }
    // The chart and the exact text both come from the same projection, so they always agree.
    draw_current_chart(plot_views, plot_points(app::current_chart_points(*projection)), analysis.absolute_currents,
                       language);
    show_pattern_exact_text(app::currents_caption(*projection, language), app::currents_tsv(*projection),
                            "antenna_currents_exact");
}

}  // namespace orvex::editor
