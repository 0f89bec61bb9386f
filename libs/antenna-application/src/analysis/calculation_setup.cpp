#include "orvex/app/analysis/calculation_setup.hpp"

#include "orvex/app/analysis/analysis_commands.hpp"

namespace orvex::app {

CalculationSetupTexts calculation_setup_texts(bool basic, io::UiLanguage language) noexcept {
    if (language == io::UiLanguage::Ukrainian)
        return {
            .title = basic ? "Частотний прохід" : "Налаштування розрахунку",
            .backend_caption = "Солвер: ",
            .packaged_available = "Пакетний OpenNEC — фізичний розрахунок",
            .packaged_unavailable = "Пакетний OpenNEC недоступний — перебудуйте або перевстановіть Quensa",
            .engine_path_caption = "Програма: ",
            .backend_label = "Солвер",
            .fake_solver_choice = "Fake Solver — НЕФІЗИЧНА оцінка",
            .opennec_choice = "OpenNEC — фізичний розрахунок",
            .fake_solver_warning = "Fake-результати — детерміновані тестові дані, а не фізичні розрахунки.",
            .path_label = "Виконуваний файл OpenNEC",
            .browse = "Огляд…",
            .active_frequency_caption = "Активна частота: ",
            .start = "Початок",
            .stop = "Кінець",
            .points = "Точки",
            .sweep_note = "Частотний прохід виконує обмежені послідовні одночастотні виклики. Нативна можливість "
                          "sweep позначається окремо.",
            .calculate_single = "Одиночний розрахунок",
            .start_sweep = "Почати прохід",
            .cancel_work = "Скасувати роботу",
            .needs_packaged_engine = "Для фізичного проходу Basic потрібен пакетний OpenNEC.",
            .already_running = "Розрахунок уже виконується.",
        };
    return {
        .title = basic ? "Frequency sweep" : "Calculation setup",
        .backend_caption = "Backend: ",
        .packaged_available = "Packaged OpenNEC — physical calculation",
        .packaged_unavailable = "Packaged OpenNEC unavailable — rebuild or reinstall Quensa",
        .engine_path_caption = "Program: ",
        .backend_label = "Backend",
        .fake_solver_choice = "Fake Solver — NON-PHYSICAL evaluation",
        .opennec_choice = "OpenNEC — physical calculation",
        .fake_solver_warning = "Fake results are deterministic test data, never physical calculations.",
        .path_label = "OpenNEC executable",
        .browse = "Browse…",
        .active_frequency_caption = "Active frequency: ",
        .start = "Start",
        .stop = "Stop",
        .points = "Points",
        .sweep_note =
            "Sweeps use bounded serial single-frequency calls. Native sweep capability remains identified separately.",
        .calculate_single = "Calculate single",
        .start_sweep = "Start sweep",
        .cancel_work = "Cancel work",
        .needs_packaged_engine = "Packaged OpenNEC is required for a physical Basic sweep.",
        .already_running = "A calculation is already running.",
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
