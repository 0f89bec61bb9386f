/*
 * Draws the Analysis panel: a row of tab selectables that wraps to the window's width, then the
 * body of the chosen tab. show_analysis_panel settles the tab against what the current interface
 * mode offers, builds the shown result view for the live document's revision and the feed labels,
 * and then hands off to exactly one body: the basic Summary card, the optimization section, or the
 * result views, whose restore request goes back through the editor commands.
 */
#include "orvex/app/text/texts.hpp"
#include "orvex/editor/analysis/analysis_views.hpp"
#include "orvex/editor/analysis/optimization_section.hpp"
#include "orvex/editor/ui/widgets.hpp"

#include <imgui.h>

#include <string>
#include <utility>

namespace orvex::editor {

void show_analysis_tabs(bool basic, UiLanguage language, app::AnalysisTab& selected) {
    const float right_edge = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    bool first = true;
    for (const app::AnalysisTab tab : app::offered_analysis_tabs(basic)) {
        const std::string_view label = app::analysis_tab_label(tab, basic, language);
        // The "###" suffix ties each tab's ImGui identity to its enum value, so the visible label
        // can change with the language without losing the tab's state.
        const std::string text = std::string(label) + "###analysis_tab_" + std::to_string(static_cast<int>(tab));
        const ImVec2 size = ImGui::CalcTextSize(label.data(), label.data() + label.size());
        // Wraps onto the next line when the tab would not fit.
        if (!first) {
            ImGui::SameLine();
            // Compared with the content edge measured once before the loop; the first tab is never
            // checked, so it always stays on the first row.
            if (ImGui::GetCursorScreenPos().x + size.x > right_edge) ImGui::NewLine();
        }
        first = false;
        if (ImGui::Selectable(text.c_str(), selected == tab, 0, size) && selected != tab) selected = tab;
        ui::record_item(label);
    }
}

void show_analysis_panel(EditorApp& app) {
    app::AnalysisRuntime& analysis = app.analysis;
    const UiLanguage language = interface_language(app);
    const bool basic = !app::mode_offers(app.ui_mode, ModeOffer::AllAnalysisTabs);
    const app::RfResultView view = app::build_shown_result_view(analysis, live_document(app).document().revision);
    const std::vector<app::FeedLabel> labels = app::feed_display_labels(live_document(app).document());

    // The stored tab is settled before drawing, so the tab row and the body below both use the
    // same choice after a mode switch.
    analysis.selected_tab = app::effective_analysis_tab(analysis.selected_tab, basic);
    show_analysis_tabs(basic, language, analysis.selected_tab);
    ImGui::Separator();

    if (basic && analysis.selected_tab == app::AnalysisTab::Summary) {
        show_basic_result_card(view, labels, app.decimal_separator, language);
        return;
    }
    if (analysis.selected_tab == app::AnalysisTab::Optimization) {
        show_optimization_section(app);
        return;
    }
    // Running the restore as an editor command shows its outcome like that of any menu or toolbar
    // command.
    if (const app::RestoreRequest restore = show_result_views(app, analysis.selected_tab, view, labels))
        run_editor_command(app, {app::EditorCommand::RestoreMeasurement{*restore}});
}

}  // namespace orvex::editor
