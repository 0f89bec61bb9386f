/*
 * Turns chart plans built by the app layer into plots on screen and supplies the theme-dependent
 * colours those plans use. Each draw_* function asks a plan_* builder for a spec and a list of
 * items. draw_plan then opens the plot with the shared view memory, emits every item, closes the
 * plot, and hands back the pointer position and whether the plot was clicked. The colour helpers
 * read the current ImGui style on every call, so they follow whichever theme is active.
 */
#include "orvex/editor/analysis/result_charts_view.hpp"

#include "orvex/app/results/result_charts_model.hpp"
#include "orvex/app/shell/theme_colours.hpp"
#include "orvex/editor/analysis/plot_widget.hpp"
#include "orvex/editor/ui/widgets.hpp"

#include <imgui.h>

#include <string>
#include <utility>

namespace orvex::editor {

namespace {

// The plan is taken by value so its items can be moved into the plot. When begin_plot fails,
// nothing is drawn, end_plot is skipped, and the empty response has no pointer and no click.
ChartResponse draw_plan(app::PlotViewMemory& views, app::ChartPlan plan) {
    if (!plot::begin_plot(views, plan.spec)) return {};
    for (app::PlotItem& item : plan.items) plot::item(std::move(item));
    const plot::PlotResponse response = plot::end_plot();
    return {response.pointer, response.clicked};
}

bool dark_theme() {
    const ImVec4 background = ImGui::GetStyleColorVec4(ImGuiCol_WindowBg);
    // Sums the window background's red, green and blue. A background of 0.1 per channel sums to
    // 0.3 and counts as dark; one of 0.94 per channel sums to 2.82 and counts as light.
    return background.x + background.y + background.z < 1.5F;
}

app::PlotColour from_vec(const ImVec4& v) { return {v.x, v.y, v.z, v.w}; }

}  // namespace

app::PlotColour selection_stroke_colour() {
    return dark_theme() ? app::PlotColour{0.75F, 0.87F, 1.0F, 1.0F} : app::PlotColour{0.0F, 0.33F, 0.49F, 1.0F};
}

app::PlotColour warning_colour() {
    const app::ThemeRgb rgb = app::theme_chart_warning_colour(dark_theme());
    // Unpacks a 0xRRGGBB value one byte per channel, always fully opaque. For example, 0xFF8000
    // gives red 1.0, green 128/255 ≈ 0.502 and blue 0.0.
    return {static_cast<float>((rgb >> 16) & 0xFFU) / 255.0F, static_cast<float>((rgb >> 8) & 0xFFU) / 255.0F,
            static_cast<float>(rgb & 0xFFU) / 255.0F, 1.0F};
}

app::PlotColour weak_text_colour() { return from_vec(ImGui::GetStyleColorVec4(ImGuiCol_TextDisabled)); }

void show_chart_title(std::string_view title, UiLanguage language) {
    const std::string text = app::text(app::TextId::ChartTitle, language, {title});
    // A selectable takes keyboard focus; it is never shown selected.
    ImGui::Selectable(text.c_str(), false);
    ui::record_item(text);
}

void show_reference_line_toggles(UiLanguage language, std::array<bool, 3>& reference_lines) {
    const std::string_view caption = app::text(app::TextId::SwrReferenceLines, language);
    ImGui::AlignTextToFramePadding();
    ImGui::TextUnformatted(caption.data(), caption.data() + caption.size());
    ui::record_item(caption);
    const std::array<std::string, 3> labels = app::swr_reference_toggle_labels(language);
    // The first toggle also follows the caption on the same line. Each width is the checkbox
    // square plus inner spacing plus the label, so a toggle moves down only when the whole of it
    // would not fit.
    for (std::size_t i = 0; i < labels.size(); ++i) {
        // Wraps to the next line when the row is full.
        const float width = ImGui::GetFrameHeight() + ImGui::GetStyle().ItemInnerSpacing.x +
                            ImGui::CalcTextSize(labels[i].c_str()).x;
        ImGui::SameLine();
        if (ImGui::GetContentRegionAvail().x < width) ImGui::NewLine();
        ImGui::Checkbox(labels[i].c_str(), &reference_lines[i]);
        ui::record_item(labels[i]);
    }
}

ChartResponse draw_swr_chart(app::PlotViewMemory& views, const std::array<bool, 3>& reference_lines,
                             const app::SwrChartData& data, UiLanguage language,
                             const std::optional<app::ResultCursor>& cursor) {
    return draw_plan(views, app::plan_swr_chart(reference_lines, data, language, cursor));
}

ChartResponse draw_impedance_chart(app::PlotViewMemory& views, const app::ImpedanceChartData& data,
                                   app::PlotColour resistance, app::PlotColour reactance, UiLanguage language,
                                   const std::optional<app::ResultCursor>& cursor) {
    return draw_plan(views, app::plan_impedance_chart(data, resistance, reactance, language, cursor));
}

ChartResponse draw_smith_chart(app::PlotViewMemory& views, const app::SmithChartData& data, app::PlotColour grid,
                               app::PlotColour selection, UiLanguage language,
                               const std::optional<app::ResultCursor>& cursor) {
    const app::PlotColour label = from_vec(ImGui::GetStyleColorVec4(ImGuiCol_Text));
    return draw_plan(views, app::plan_smith_chart(data, grid, selection, label, language, cursor));
}

void draw_current_chart(app::PlotViewMemory& views, const std::vector<app::PlotPoint>& points,
                        bool absolute_currents, UiLanguage language) {
    // The chart response is discarded, so clicks on the current chart never move the result
    // cursor.
    draw_plan(views, app::plan_current_chart(points, absolute_currents, language));
}

}  // namespace orvex::editor
