#include "orvex/app/analysis/calculation_setup.hpp"

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/text/texts.hpp"

namespace orvex::app {

CalculationSetupTexts calculation_setup_texts(bool basic, io::UiLanguage language) noexcept {
    const auto in_language = [language](TextId id) { return text(id, language); };
    return {
        .title = in_language(basic ? TextId::SetupTitleBasic : TextId::SetupTitle),
        .backend_caption = in_language(TextId::SetupBackendCaption),
        .packaged_available = in_language(TextId::SetupPackagedOpenNec),
        .packaged_unavailable = in_language(TextId::SetupPackagedOpenNecUnavailable),
        .engine_path_caption = in_language(TextId::SetupEnginePathCaption),
        .backend_label = in_language(TextId::SetupBackendLabel),
        .fake_solver_choice = in_language(TextId::SetupFakeSolverChoice),
        .opennec_choice = in_language(TextId::SetupOpenNecChoice),
        .fake_solver_warning = in_language(TextId::SetupFakeSolverWarning),
        .path_label = in_language(TextId::SetupOpenNecPathLabel),
        .browse = in_language(TextId::SetupBrowse),
        .active_frequency_caption = in_language(TextId::SetupActiveFrequencyCaption),
        .start = in_language(TextId::SetupSweepStart),
        .stop = in_language(TextId::SetupSweepStop),
        .points = in_language(TextId::SetupSweepPoints),
        .sweep_note = in_language(TextId::SetupSweepNote),
        .calculate_single = in_language(TextId::SetupCalculateSingle),
        .start_sweep = in_language(TextId::SetupStartSweep),
        .cancel_work = in_language(TextId::SetupCancelWork),
        .needs_packaged_engine = in_language(TextId::SetupNeedsPackagedEngine),
        .already_running = in_language(TextId::CalculationAlreadyRunning),
    };
}

CalculationSetupView build_calculation_setup_view(const AnalysisRuntime& runtime, double active_frequency_hz,
                                                  char separator, bool basic, FrequencyTextUnit unit,
                                                  io::UiLanguage language) {
    CalculationSetupView view;
    view.texts = calculation_setup_texts(basic, language);
    view.basic = basic;
    const bool running = is_analysis_work_running(runtime);
    const bool packaged = runtime.packaged_opennec_path.has_value();
    if (basic) {
        view.packaged_value = packaged ? view.texts.packaged_available : view.texts.packaged_unavailable;
        if (packaged)
            view.packaged_path = path_display_text(*runtime.packaged_opennec_path);
        else
            view.packaged_problem = runtime.packaged_opennec_problem;
    } else {
        view.show_path_row = runtime.backend_choice == BackendChoice::OpenNec;
        view.show_fake_warning = !view.show_path_row;
    }
    view.active_frequency = format_frequency_text(active_frequency_hz, separator, unit);
    view.show_calculate_single = !basic;
    view.calculate_single_enabled = !basic && !running;
    view.start_sweep_enabled = !running && (!basic || packaged);
    if (!view.start_sweep_enabled)
        view.start_sweep_tooltip = running ? view.texts.already_running : view.texts.needs_packaged_engine;
    return view;
}

void apply_browsed_opennec_path(AnalysisRuntime& runtime, const std::optional<std::filesystem::path>& picked) {
    if (picked)
        runtime.opennec_path_text = path_display_text(*picked);
}

}  // namespace orvex::app
