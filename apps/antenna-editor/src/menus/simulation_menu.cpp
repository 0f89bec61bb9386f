/*
 * Draws the Simulation menu, whose entries depend on the UI mode. Without a chosen backend,
 * Calculate is gated by calculate_block, which also checks whether a packaged OpenNEC path is
 * known. In that case disabled entries explain themselves in a tooltip. With a chosen backend, the
 * setup, single calculation and sweep entries appear with only a busy check on Calculate. Cancel
 * is enabled only while analysis work runs, and Optimization switches the analysis tab in modes
 * offering all tabs.
 */
#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/analysis/analysis_runtime.hpp"
#include "orvex/app/shell/command_availability.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/editor/menus/menus.hpp"
#include "orvex/editor/ui/widgets.hpp"

#include <imgui.h>

#include <string_view>

namespace orvex::editor {

namespace {

// Seeds the setup window with the document's active frequency in hertz, the app's decimal
// separator and the unit preferred by the applied suite settings.
void open_setup_window(EditorApp& app) {
    const double active_hz = live_document(app).document().simulation.active_frequency.hertz();
    app::open_calculation_setup_window(app.analysis, active_hz, app.decimal_separator,
                                       app::preferred_frequency_unit(app.applied_suite_settings));
}

// Shown while the pointer rests on the disabled entry above.
void disabled_hover_text(std::string_view text) {
    // Empty text draws no tooltip.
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
    if (!app::mode_offers(app.ui_mode, ModeOffer::ChosenBackend)) {
        // The first argument is true because this branch is taken only when the mode has no chosen
        // backend.
        const app::CalculateBlock block =
            app::calculate_block(true, busy(), analysis.packaged_opennec_path.has_value());
        if (ui::menu_item(app::text(app::TextId::CalculateAntenna, language), "F5", false,
                          block == app::CalculateBlock::None))
            run_editor_command(app, {app::EditorCommand::Calculate{}});
        disabled_hover_text(app::calculate_block_text(block, language));
        // The sweep is blocked only by running work, so its tooltip is always the Busy text and a
        // missing engine path does not disable it.
        const bool sweep_blocked = busy();
        if (ui::menu_item(app::text(app::TextId::SimulationFrequencySweep, language), {}, false, !sweep_blocked))
            open_setup_window(app);
        if (sweep_blocked) disabled_hover_text(app::calculate_block_text(app::CalculateBlock::Busy, language));
    } else {
        if (ui::menu_item(app::text(app::TextId::SimulationCalculationSetup, language)))
            open_setup_window(app);
        // The chosen backend decides about the engine; no hover text here.
        if (ui::menu_item(app::text(app::TextId::SimulationCalculateSingle, language), "F5", false, !busy()))
            run_editor_command(app, {app::EditorCommand::Calculate{}});
        // In this branch the sweep entry is never disabled.
        if (ui::menu_item(app::text(app::TextId::SimulationFrequencySweep, language))) open_setup_window(app);
    }
    if (ui::menu_item(app::text(app::TextId::SimulationCancelCalculation, language), {}, false, busy()))
        run_editor_command(app, {app::EditorCommand::CancelWork{}});
    if (app::mode_offers(app.ui_mode, ModeOffer::AllAnalysisTabs)) {
        ImGui::Separator();
        // Only the selected analysis tab changes; no command is run.
        if (ui::menu_item(app::text(app::TextId::Optimization, language)))
            analysis.selected_tab = app::AnalysisTab::Optimization;
    }
}

}  // namespace orvex::editor
