/*
 * Draws the analysis tabs for one result view: a summary card, an exact-row table, a power budget
 * table, and SWR, resistance/reactance and Smith charts. The measurement, pattern and current tabs
 * are handed to their own views. Row texts, chart series and alternative texts come from app-layer
 * builders each frame, and this code only lays them out. The result cursor in the app's analysis
 * state is shared: the exact table and the three impedance charts read it to mark the selected row
 * and write it when the user clicks a row or a plot point.
 */
#include "orvex/app/results/result_charts_model.hpp"
#include "orvex/app/results/result_tables.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/domain/values/text.hpp"
#include "orvex/editor/analysis/analysis_views.hpp"
#include "orvex/editor/analysis/pattern_views.hpp"
#include "orvex/editor/analysis/result_charts_view.hpp"
#include "orvex/editor/ui/widgets.hpp"

#include <imgui.h>

#include <string>

namespace orvex::editor {

namespace {

void cell(std::string_view text) {
    ImGui::TableNextColumn();
    // Advances to the next column before writing, so successive calls fill a row from left to
    // right. The caller must already have started the row.
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ui::record_item(text);
}

template <std::size_t N>
void header_row(const std::array<std::string_view, N>& headers) {
    ImGui::TableNextRow();
    // The guard covers the whole header row, so every header cell is drawn in the strong font.
    const ui::StrongFont font;
    for (std::string_view header : headers) cell(header);
}

void wrapped_selectable_text(std::string_view text) {
    // A wrap position of zero wraps at the right edge of the current window or child.
    ImGui::PushTextWrapPos(0.0F);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
    ImGui::PopTextWrapPos();
    ui::record_item(text);
}

// Scrolls sideways rather than squeezing its columns into a narrow panel.
constexpr ImGuiTableFlags grid_flags = ImGuiTableFlags_RowBg | ImGuiTableFlags_SizingFixedFit |
                                       ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_ScrollX;

}  // namespace

void show_exact_result_table(UiLanguage language, const std::vector<app::ResultRow>& rows,
                             std::optional<app::ResultCursor>& cursor) {
    const auto headers = app::exact_result_table_headers(language);
    // The column count follows the header list. When the table is not visible, the function
    // returns before the header row and without calling EndTable.
    if (!ImGui::BeginTable("antenna_exact_result_table", static_cast<int>(headers.size()), grid_flags)) return;
    header_row(headers);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // This row's selected flag is computed before a click on it is handled, so a newly clicked
        // row shows as selected from the next frame.
        const app::ExactResultRowTexts texts = app::exact_result_row_texts(rows[i], cursor);
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        // The text after ## is hidden and only makes the ID unique, so rows that share a feed
        // label still get separate selectables.
        const std::string id = texts.feed_label + "##exact_row_" + std::to_string(i);
        if (ImGui::Selectable(id.c_str(), texts.selected)) cursor = app::cursor_for_row(rows[i]);
        ui::record_item(texts.feed_label);
        // The selectable fills the first cell, and these six fill the rest of the row in this
        // order.
        for (const std::string* text :
             {&texts.mhz, &texts.resistance, &texts.reactance, &texts.magnitude, &texts.swr, &texts.state})
            cell(*text);
    }
    ImGui::EndTable();
}

void show_power_table(UiLanguage language, const std::vector<app::PowerBudgetRow>& rows,
                      const std::vector<app::FeedLabel>& labels) {
    const auto headers = app::power_table_headers(language);
    if (!ImGui::BeginTable("antenna_power_table", static_cast<int>(headers.size()), grid_flags)) return;
    header_row(headers);
    for (const app::PowerBudgetRow& row : rows) {
        // Texts are built for each row from the budget row and the feed labels, then laid out as
        // eight cells in this order.
        const app::PowerRowTexts texts = app::power_row_texts(row, labels);
        ImGui::TableNextRow();
        for (const std::string* text : {&texts.feed_label, &texts.mhz, &texts.accepted, &texts.radiated,
                                        &texts.conductor, &texts.ground, &texts.network, &texts.efficiency})
            cell(*text);
    }
    ImGui::EndTable();
}

app::RestoreRequest show_result_views(EditorApp& app, app::AnalysisTab tab, const app::RfResultView& view,
                                     const std::vector<app::FeedLabel>& labels) {
    const UiLanguage language = interface_language(app);
    switch (tab) {
        case app::AnalysisTab::Summary:
            show_card_blocks(app::build_result_summary(view, language), "antenna_summary_facts");
            return {};
        case app::AnalysisTab::ExactTable: {
            wrapped_selectable_text(app::text(app::TextId::ExactRowsCaption, language));
            // A size of zero in both axes makes the child fill the rest of the panel.
            ImGui::BeginChild("antenna_exact_result_scroll", ImVec2(0.0F, 0.0F), false,
                              ImGuiWindowFlags_HorizontalScrollbar);
            show_exact_result_table(language, app::build_result_rows(view, labels), app.analysis.result_cursor);
            ImGui::EndChild();
            return {};
        }
        case app::AnalysisTab::Power: {
            const std::vector<app::PowerBudgetRow> rows = app::build_published_feed_rows(view);
            // A negative child height leaves that much room at the bottom for the alternative
            // text. For example, three lines of 17 px each reserve 51 px.
            const float footer = ImGui::GetTextLineHeightWithSpacing() * 3.0F;
            ImGui::BeginChild("antenna_power_scroll", ImVec2(0.0F, -footer), false,
                              ImGuiWindowFlags_HorizontalScrollbar);
            show_power_table(language, rows, labels);
            ImGui::EndChild();
            wrapped_selectable_text(
                app::text(app::TextId::PowerAlternative, language, {domain::decimal_text(rows.size())}));
            return {};
        }
        case app::AnalysisTab::Swr: {
            show_chart_title(app::text(app::TextId::SwrChartTitle, language), language);
            const app::SwrChartData data = app::build_swr_chart_series(view, labels);
            // The toggles are drawn before the chart, so a change made this frame already affects
            // the reference lines drawn just below.
            show_reference_line_toggles(language, app.analysis.swr_reference_lines);
            const ChartResponse response =
                draw_swr_chart(app.plot_views, app.analysis.swr_reference_lines, data, language,
                               app.analysis.result_cursor);
            // The cursor moves only when a click lands with a pointer position. The row is then
            // found from the pointer's x among freshly built rows and the view's feed ids.
            if (response.clicked && response.pointer)
                app::move_cursor_to_row_click(app.analysis.result_cursor, app::collect_result_feed_ids(view),
                                              app::build_result_rows(view, labels), response.pointer->x);
            wrapped_selectable_text(app::swr_chart_alternative(data, language));
            return {};
        }
        case app::AnalysisTab::ResistanceReactance: {
            show_chart_title(app::text(app::TextId::ImpedanceChartTitle, language), language);
            const app::ImpedanceChartData data = app::build_impedance_chart_series(view, labels);
            const ChartResponse response = draw_impedance_chart(app.plot_views, data, selection_stroke_colour(),
                                                                warning_colour(), language, app.analysis.result_cursor);
            if (response.clicked && response.pointer)
                app::move_cursor_to_row_click(app.analysis.result_cursor, app::collect_result_feed_ids(view),
                                              app::build_result_rows(view, labels), response.pointer->x);
            wrapped_selectable_text(app::impedance_chart_alternative(data, language));
            return {};
        }
        case app::AnalysisTab::Smith: {
            show_chart_title(app::text(app::TextId::SmithChartTitle, language), language);
            const app::SmithChartData data = app::build_smith_points(view, labels);
            const ChartResponse response =
                draw_smith_chart(app.plot_views, data, weak_text_colour(), selection_stroke_colour(), language,
                                 app.analysis.result_cursor);
            // Unlike the two line charts, the Smith click passes the whole pointer point and the
            // Smith data, not an x position and the result rows.
            if (response.clicked && response.pointer)
                app::move_cursor_to_smith_click(app.analysis.result_cursor, app::collect_result_feed_ids(view), data,
                                                *response.pointer);
            wrapped_selectable_text(app::smith_chart_alternative(data, language));
            return {};
        }
        case app::AnalysisTab::Measurements:
            // This is the only tab whose restore request is passed back to the caller; every other
            // branch returns an empty one.
            return show_measurement_history(app.analysis.measurement_history, language);
        case app::AnalysisTab::Pattern2D:
            show_pattern_2d_view(app.analysis, app.plot_views, language);
            return {};
        case app::AnalysisTab::Pattern3D:
            show_pattern_3d_view(app.analysis, app.pattern_surface, language);
            return {};
        case app::AnalysisTab::Currents:
            show_currents_view(app.analysis, app.plot_views, live_document(app).document().revision, language);
            return {};
        default:
            // Optimization: the analysis panel draws its own section.
            return {};
    }
}

}  // namespace orvex::editor
