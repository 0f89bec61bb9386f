#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/analysis/background_poll.hpp"
#include "orvex/app/shell/command_availability.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/editor/analysis/analysis_views.hpp"
#include "orvex/editor/ui/widgets.hpp"

namespace orvex::editor {

void poll_analysis_work(EditorApp& app, FrameContext& context) {
    show_outcome(app, app::poll_background_work(app.analysis, live_document(app).document().revision));
    if (app::is_analysis_work_running(app.analysis)) context.request_repaint(app::ANALYSIS_REPAINT_DELAY);
}

void calculate_for_mode(EditorApp& app) { run_editor_command(app, {app::EditorCommand::Calculate{}}); }

void cancel_analysis(EditorApp& app) { run_editor_command(app, {app::EditorCommand::CancelWork{}}); }

app::FrequencyTextUnit preferred_frequency_unit(const EditorApp& app) noexcept {
    return app::preferred_frequency_unit(app.applied_suite_settings);
}

namespace {

void open_setup_window(EditorApp& app) {
    app::open_calculation_setup_window(app.analysis, live_document(app).document().simulation.active_frequency.hertz(),
                                       app.decimal_separator, preferred_frequency_unit(app));
}

// Shown while the pointer rests on the disabled entry above.
void disabled_hover_text(std::string_view text) {
    if (text.empty() || !ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
    ImGui::BeginTooltip();
    ui::label(text);
    ImGui::EndTooltip();
}

}  // namespace

void show_simulation_menu(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    app::AnalysisRuntime& analysis = app.analysis;
    // Each entry reads the busy state after the entries above it have acted.
    const auto busy = [&analysis] { return app::is_analysis_work_running(analysis); };
    if (app.ui_mode == UiMode::Basic) {
        const app::CalculateBlock block =
            app::calculate_block(true, busy(), analysis.packaged_opennec_path.has_value());
        if (ui::menu_item(app::text(app::TextId::CalculateAntenna, language), "F5", false,
                          block == app::CalculateBlock::None))
            calculate_for_mode(app);
        disabled_hover_text(app::calculate_block_text(block, language));
        const bool sweep_blocked = busy();
        if (ui::menu_item(app::text(app::TextId::SimulationFrequencySweep, language), {}, false, !sweep_blocked))
            open_setup_window(app);
        if (sweep_blocked) disabled_hover_text(app::calculate_block_text(app::CalculateBlock::Busy, language));
    } else {
        if (ui::menu_item(app::text(app::TextId::SimulationCalculationSetup, language)))
            open_setup_window(app);
        // The chosen backend decides about the engine; no hover text here.
        if (ui::menu_item(app::text(app::TextId::SimulationCalculateSingle, language), "F5", false, !busy()))
            calculate_for_mode(app);
        if (ui::menu_item(app::text(app::TextId::SimulationFrequencySweep, language))) open_setup_window(app);
    }
    if (ui::menu_item(app::text(app::TextId::SimulationCancelCalculation, language), {}, false, busy()))
        cancel_analysis(app);
    if (app.ui_mode == UiMode::Engineer) {
        ImGui::Separator();
        if (ui::menu_item(app::text(app::TextId::Optimization, language)))
            analysis.selected_tab = app::AnalysisTab::Optimization;
    }
}

}  // namespace orvex::editor
