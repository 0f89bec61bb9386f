/*
 * Draws the optimization tab. It holds a parameter chooser, a wrapping row of limit fields, Start
 * and Cancel buttons, a progress bar, the ranked candidate list and a preview of the chosen
 * candidate with an Apply button. The fields edit text held in app.analysis directly. Start,
 * Cancel and Apply pass their outcomes to show_outcome. Each frame first gives
 * discard_stale_optimization_preview the live document's revision, before anything is drawn. When
 * the document has no parameters, only a disabled hint replaces the choice, the limits and the
 * buttons. Progress, candidates and preview are still shown when present.
 */
#include "orvex/editor/analysis/optimization_section.hpp"

#include "orvex/app/analysis/optimization_controls.hpp"
#include "orvex/app/editor/editor_state.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/editor/ui/widgets.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace orvex::editor {

namespace {

// The candidate list grows with its rows up to this height, then scrolls.
constexpr float candidate_list_max_height = 180.0F;

// Starts the next item on this line when it fits, else on the next.
void next_in_row(float width, bool first) {
    // The first item of a row stays where the cursor already is, with no SameLine.
    if (first) return;
    ImGui::SameLine();
    const float right_edge = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    // With the right edge at x = 600 and the cursor at 480, an item 150 wide would end at 630, so
    // it moves to a new line.
    if (ImGui::GetCursorScreenPos().x + width > right_edge) ImGui::NewLine();
}

float text_width(std::string_view text) { return ImGui::CalcTextSize(text.data(), text.data() + text.size()).x; }

// "Minimum", its field and the unit it is read in, kept together when the
// row wraps.
void limit_field(std::string_view caption, const char* id, std::string& text, bool first, std::string_view unit = {}) {
    // Ten font heights wide, so the field scales with the font.
    const float field_width = ImGui::GetFontSize() * 10.0F;
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float unit_width = unit.empty() ? 0.0F : spacing + text_width(unit);
    // The whole group is measured up front, so caption, field and unit move to a new line
    // together.
    next_in_row(text_width(caption) + spacing + field_width + unit_width, first);
    ImGui::AlignTextToFramePadding();
    ui::label(caption);
    ImGui::SameLine();
    ui::text_field(id, text, field_width);
    if (unit.empty()) return;
    ImGui::SameLine();
    ui::label(unit);
}

// Both choosing a parameter and starting a run are given these units, from the applied suite
// settings.
domain::DisplayUnits shown_units(const EditorApp& app) { return app::property_display_units(app.applied_suite_settings); }

void show_parameter_choice(EditorApp& app, UiLanguage language) {
    app::AnalysisRuntime& analysis = app.analysis;
    const domain::AntennaDocument& document = live_document(app).document();
    const std::string closed = app::optimization_parameter_choice_text(analysis, document, language);
    ImGui::SetNextItemWidth(ImGui::GetFontSize() * 16.0F);
    const bool open = ImGui::BeginCombo("##optimization_parameter", closed.c_str());
    ui::record_item(closed);
    // A closed combo must not reach EndCombo.
    if (!open) return;
    // Chosen after the list is drawn: the list reads the document it shows.
    std::optional<domain::ObjectId> clicked;
    for (const domain::Parameter& parameter : document.parameters) {
        const std::string entry = app::optimization_parameter_entry(parameter);
        ImGui::PushID(parameter.id().to_string().c_str());
        // The entry matching the current choice is drawn selected.
        if (ImGui::Selectable(entry.c_str(), analysis.optimization_parameter_id == parameter.id())) clicked = parameter.id();
        ui::record_item(entry);
        ImGui::PopID();
    }
    ImGui::EndCombo();
    if (clicked) app::choose_optimization_parameter(analysis, document, *clicked, shown_units(app));
}

void show_limits_row(EditorApp& app, UiLanguage language) {
    app::AnalysisRuntime& analysis = app.analysis;
    // One unit, found from the analysis and the document, serves minimum, maximum and step. The
    // evaluation count is given none.
    const std::string_view unit =
        app::optimization_chosen_limit_unit(analysis, live_document(app).document(), shown_units(app));
    limit_field(app::text(app::TextId::OptimizationMinimum, language), "##optimization_minimum",
                analysis.optimization_minimum_text, true, unit);
    limit_field(app::text(app::TextId::OptimizationMaximum, language), "##optimization_maximum",
                analysis.optimization_maximum_text, false, unit);
    limit_field(app::text(app::TextId::OptimizationStep, language), "##optimization_step",
                analysis.optimization_step_text, false, unit);
    limit_field(app::text(app::TextId::OptimizationMaxEvaluations, language), "##optimization_max_evaluations",
                analysis.optimization_max_evaluations_text, false);
}

void show_progress(const app::ProgressCounts& progress, UiLanguage language) {
    const std::string text = app::optimization_progress_text(progress, language);
    // A width of -1 stretches the bar across the available width, with the text drawn over it.
    ImGui::ProgressBar(app::optimization_progress_fraction(progress), ImVec2(-1.0F, 0.0F), text.c_str());
    ui::record_item(text);
}

void show_candidates(app::AnalysisRuntime& analysis, const app::OptimizationResult& result, UiLanguage language) {
    ui::wrapped_label(app::optimization_termination_text(result, language));
    const std::vector<std::string> lines = app::optimization_candidate_lines(result, language);
    // Sized as the measurement list is: line height times line count plus both paddings, capped at
    // candidate_list_max_height.
    const float rows_height = ImGui::GetTextLineHeightWithSpacing() * static_cast<float>(lines.size()) +
                              ImGui::GetStyle().WindowPadding.y * 2.0F;
    if (ImGui::BeginChild("antenna_optimization_candidates",
                          ImVec2(0.0F, std::min(rows_height, candidate_list_max_height)), false,
                          ImGuiWindowFlags_HorizontalScrollbar)) {
        // Best first: the list reads as a ranking from its top.
        for (const std::size_t index : app::optimization_candidate_order(result)) {
            // The index is pushed as the id, so two lines with the same text stay distinct.
            ImGui::PushID(static_cast<int>(index));
            const ImVec2 size = ImGui::CalcTextSize(lines[index].c_str());
            // The preview row stores an index into lines, not the position in the ranking, so the
            // mark follows the candidate.
            if (ImGui::Selectable(lines[index].c_str(), analysis.optimization_preview_row == index, 0, size))
                analysis.optimization_preview_row = index;
            ui::record_item(lines[index]);
            ImGui::PopID();
        }
    }
    ImGui::EndChild();
}

void show_preview(EditorApp& app, UiLanguage language) {
    const std::optional<domain::Result<app::OptimizationPreview>> preview =
        app::optimization_preview(app.analysis, language);
    if (!preview) return;
    // No value means nothing to preview. An error result is shown in the error colour instead of a
    // heading.
    if (!*preview) {
        ImGui::PushStyleColor(ImGuiCol_Text, ui::error_colour());
        ui::wrapped_label(preview->error().detail);
        ImGui::PopStyleColor();
        return;
    }
    const app::OptimizationPreview& shown = **preview;
    ui::heading(shown.heading);
    for (const app::PreviewVariableLine& line : shown.variables) {
        ui::heading(line.name + ": ");
        // A zero offset and spacing join the name and its values with no gap.
        ImGui::SameLine(0.0F, 0.0F);
        ui::label(line.values);
    }
    // can_apply is passed with the Apply label, and applying works on the session's live document.
    if (ui::button(app::text(app::TextId::OptimizationApply, language), shown.can_apply))
        show_outcome(app, app::apply_previewed_candidate(app.analysis, app.session.live_document));
}

}  // namespace

void show_optimization_controls(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    app::AnalysisRuntime& analysis = app.analysis;
    // Start also receives the live document, the decimal separator and the shown units, alongside
    // the limit texts edited above.
    if (ui::button(app::text(app::TextId::OptimizationStart, language), app::can_start_optimization(analysis)))
        show_outcome(app, app::start_optimization(analysis, live_document(app).document(), app.decimal_separator,
                                                  shown_units(app)));
    ImGui::SameLine();
    // Judged after this frame's Start, so a run can be cancelled at once.
    if (ui::button(app::text(app::TextId::OptimizationCancel, language), app::can_cancel_optimization(analysis)))
        show_outcome(app, app::cancel_optimization(analysis));
}

void show_optimization_section(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    app::AnalysisRuntime& analysis = app.analysis;
    // This comes before any drawing, so everything below is drawn after
    // discard_stale_optimization_preview has run.
    app::discard_stale_optimization_preview(analysis, live_document(app).document().revision);

    ui::wrapped_label(app::text(app::TextId::OptimizationTitle, language));
    if (live_document(app).document().parameters.empty()) {
        const std::string_view hint = app::text(app::TextId::OptimizationNeedsParameter, language);
        // "%.*s" prints the hint by its length, since a string_view need not end in a null.
        ImGui::TextDisabled("%.*s", static_cast<int>(hint.size()), hint.data());
        ui::record_item(hint);
    } else {
        show_parameter_choice(app, language);
        show_limits_row(app, language);
        ui::wrapped_label(app::text(app::TextId::OptimizationUnitsHint, language));
        show_optimization_controls(app);
    }
    // Asked again here, so the empty-document case reserves no bar row.
    const bool controls_shown = !live_document(app).document().parameters.empty();
    if (analysis.optimization_progress) {
        show_progress(*analysis.optimization_progress, language);
    } else if (controls_shown) {
        // The bar's row is kept free before a run: a bar that pushed the tab
        // down (or re-wrapped it under a new scroll bar) would move Cancel
        // away from the pointer that just pressed Start.
        ImGui::Dummy(ImVec2(0.0F, ImGui::GetFrameHeight()));
    }
    // Candidates appear only while the state holds a current result.
    if (analysis.optimization_state.current) show_candidates(analysis, *analysis.optimization_state.current, language);
    show_preview(app, language);
    ui::wrapped_label(app::text(app::TextId::OptimizationTextAlternative, language));
}

}  // namespace orvex::editor
