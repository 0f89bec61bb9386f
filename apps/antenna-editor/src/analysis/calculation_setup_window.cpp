/*
 * Draws the Calculation Setup window while its open flag is set. The view of texts, values and
 * enabled states is built once per frame from the analysis runtime, the active frequency, the
 * decimal separator, the mode and the frequency unit, and the body only draws from it: in basic
 * mode the packaged backend as caption and value rows, otherwise a radio choice between the fake
 * solver and OpenNec with its path row or a warning; then the active frequency, the three sweep
 * fields, the start and cancel buttons and the sweep note. Fields write straight into the
 * runtime's texts.
 */
#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/analysis/calculation_setup.hpp"
#include "orvex/editor/analysis/analysis_views.hpp"
#include "orvex/editor/ui/widgets.hpp"
#include "orvex/editor/ui/windows.hpp"

#include <imgui.h>

#include <algorithm>

#include <string>

namespace orvex::editor {

namespace {

// The caption in strong text directly followed by the value.
void show_caption_value_row(std::string_view caption, std::string_view value) {
    // Zero spacing joins the value to the caption, so any gap must come from the caption text
    // itself.
    ui::heading(caption);
    ImGui::SameLine(0.0F, 0.0F);
    ImGui::TextUnformatted(value.data(), value.data() + value.size());
    ui::record_item(value);
}

void show_opennec_path_row(EditorApp& app, const app::CalculationSetupTexts& texts) {
    ImGui::TextUnformatted(texts.path_label.data(), texts.path_label.data() + texts.path_label.size());
    ui::record_item(texts.path_label);
    // The field takes what the label and Browse leave, so Browse stays whole
    // in either language; too little room puts the field on its own line.
    const ImGuiStyle& style = ImGui::GetStyle();
    // A button's width is its text plus frame padding on both sides, e.g. 50 px of text and 4 px
    // padding give 58 px.
    const float browse_width =
        ImGui::CalcTextSize(texts.browse.data(), texts.browse.data() + texts.browse.size()).x + style.FramePadding.x * 2.0F;
    // With a 16 px font the field is never narrower than 128 px.
    const float narrowest_field = ImGui::GetFontSize() * 8.0F;
    ImGui::SameLine();
    // E.g. 400 px left after the label, Browse 58 px and 8 px spacing leave a 334 px field.
    float field_width = ImGui::GetContentRegionAvail().x - browse_width - style.ItemSpacing.x;
    if (field_width < narrowest_field) {
        ImGui::NewLine();
        // After NewLine the whole row is free, so the width is measured again.
        field_width = ImGui::GetContentRegionAvail().x - browse_width - style.ItemSpacing.x;
    }
    // Still floored at the narrowest width when even a line of its own is narrower.
    ui::text_field("##opennec_path", app.analysis.opennec_path_text, std::max(field_width, narrowest_field));
    ImGui::SameLine();
    if (ui::button(texts.browse, true)) {
        app::apply_browsed_opennec_path(app.analysis, file_dialogs(app).choose_file_to_open());
    }
}

void show_sweep_definition_grid(EditorApp& app, const app::CalculationSetupTexts& texts) {
    if (!ImGui::BeginTable("antenna_sweep_definition", 2, ImGuiTableFlags_SizingFixedFit)) return;
    // Each row ties a label to the ImGui id and the runtime text it edits, so one loop draws all
    // three fields.
    const struct {
        std::string_view label;
        const char* id;
        std::string* text;
    } rows[] = {
        {texts.start, "##sweep_start", &app.analysis.sweep_start_text},
        {texts.stop, "##sweep_stop", &app.analysis.sweep_stop_text},
        {texts.points, "##sweep_points", &app.analysis.sweep_points_text},
    };
    for (const auto& row : rows) {
        ImGui::TableNextRow();
        ImGui::TableNextColumn();
        ImGui::TextUnformatted(row.label.data(), row.label.data() + row.label.size());
        ui::record_item(row.label);
        ImGui::TableNextColumn();
        // Every sweep field is ten font heights wide.
        ui::text_field(row.id, *row.text, ImGui::GetFontSize() * 10.0F);
    }
    ImGui::EndTable();
}

void show_calculation_controls(EditorApp& app, const app::CalculationSetupView& view) {
    app::AnalysisRuntime& analysis = app.analysis;
    const app::CalculationSetupTexts& texts = view.texts;
    const domain::AntennaDocument& document = live_document(app).document();
    const app::TextUnits units = app::command_text_units(app);
    // The SameLine sits inside the branch, so Start Sweep starts the row when Calculate Single is
    // not offered.
    if (view.show_calculate_single) {
        if (ui::button(texts.calculate_single, view.calculate_single_enabled))
            show_outcome(app, app::start_single_calculation(analysis, document, units));
        ImGui::SameLine();
    }
    if (ui::button(texts.start_sweep, view.start_sweep_enabled, view.start_sweep_tooltip)) {
        // Basic mode always starts a physical sweep; the other modes use the backend picked by the
        // radio buttons.
        show_outcome(app, view.basic ? app::start_physical_sweep(analysis, document, units)
                                     : app::start_sweep_with_chosen_backend(analysis, document, units));
    }
    ImGui::SameLine();
    // Judged after the start buttons: a sweep started now can be cancelled now.
    if (ui::button(texts.cancel_work, app::is_analysis_work_running(analysis))) cancel_analysis(app);
}

void show_calculation_setup_body(EditorApp& app, const app::CalculationSetupView& view) {
    const app::CalculationSetupTexts& texts = view.texts;
    if (view.basic) {
        show_caption_value_row(texts.backend_caption, view.packaged_value);
        if (!view.packaged_path.empty()) show_caption_value_row(texts.engine_path_caption, view.packaged_path);
        if (!view.packaged_problem.empty()) {
            ImGui::PushTextWrapPos(0.0F);
            ImGui::TextDisabled("%s", view.packaged_problem.c_str());
            ImGui::PopTextWrapPos();
            ui::record_item(view.packaged_problem);
        }
    } else {
        ImGui::TextUnformatted(texts.backend_label.data(), texts.backend_label.data() + texts.backend_label.size());
        ui::record_item(texts.backend_label);
        // The radio pair works on a local flag and writes the backend choice back every frame, so
        // exactly one of the two reads as selected.
        bool opennec = app.analysis.backend_choice == app::BackendChoice::OpenNec;
        const std::string fake_label(texts.fake_solver_choice);
        if (ImGui::RadioButton(fake_label.c_str(), !opennec)) opennec = false;
        ui::record_item(texts.fake_solver_choice);
        const std::string opennec_label(texts.opennec_choice);
        if (ImGui::RadioButton(opennec_label.c_str(), opennec)) opennec = true;
        ui::record_item(texts.opennec_choice);
        app.analysis.backend_choice = opennec ? app::BackendChoice::OpenNec : app::BackendChoice::FakeSolver;
        // The path row belongs to OpenNec only; the fake solver gets a warning instead.
        if (opennec) {
            show_opennec_path_row(app, texts);
        } else {
            ImGui::PushStyleColor(ImGuiCol_Text, ui::warning_colour());
            ImGui::PushTextWrapPos(0.0F);
            ImGui::TextUnformatted(texts.fake_solver_warning.data(),
                                   texts.fake_solver_warning.data() + texts.fake_solver_warning.size());
            ImGui::PopTextWrapPos();
            ImGui::PopStyleColor();
            ui::record_item(texts.fake_solver_warning);
        }
    }
    ImGui::Separator();
    show_caption_value_row(texts.active_frequency_caption, view.active_frequency);
    show_sweep_definition_grid(app, texts);
    show_calculation_controls(app, view);
    ImGui::PushTextWrapPos(0.0F);
    // "%.*s" with the size prints the string_view, which need not end in a zero.
    ImGui::TextDisabled("%.*s", static_cast<int>(texts.sweep_note.size()), texts.sweep_note.data());
    ImGui::PopTextWrapPos();
    ui::record_item(texts.sweep_note);
}

}  // namespace

void show_calculation_setup_window(EditorApp& app) {
    // Returns before building the view, so a closed window does no work.
    if (!app.analysis.setup_window_open) return;
    const bool basic = !app::mode_offers(app.ui_mode, ModeOffer::ChosenBackend);
    const app::CalculationSetupView view = app::build_calculation_setup_view(
        app.analysis, live_document(app).document().simulation.active_frequency.hertz(), app.decimal_separator, basic,
        preferred_frequency_unit(app), interface_language(app));
    ui::WindowLook look;
    look.title = view.texts.title;
    look.id = "antenna_calculation_setup";
    // Width is 36 font heights; a height of 0 lets ImGui fit the height to the content, and the
    // look's default condition applies the size on first use only.
    look.size = ImVec2(ImGui::GetFontSize() * 36.0F, 0.0F);
    ui::show_window(app.analysis.setup_window_open, look, [&] { show_calculation_setup_body(app, view); });
}

}  // namespace orvex::editor
