/*
 * Connects the editor to background analysis work: polling it each frame, starting the calculation
 * that fits the UI mode, and building the Simulation menu. poll_analysis_work hands the live
 * document's revision to the poller and requests a delayed repaint whenever the poll returns true,
 * so results appear without user input. The menu enables or disables its items depending on
 * whether analysis work is running and, in Basic mode, whether a packaged OpenNEC path is known.
 * Each disabled item explains itself in a hover tooltip.
 */
#include "orvex/app/analysis_commands.hpp"
#include "orvex/app/background_poll.hpp"
#include "orvex/editor/analysis_views.hpp"
#include "orvex/editor/widgets.hpp"

namespace orvex::editor {

void poll_analysis_work(EditorApp& app, FrameContext& context) {
    if (app::poll_background_work(app.analysis, live_document(app).document().revision, app.status_line))
        context.request_repaint(app::ANALYSIS_REPAINT_DELAY);
}

void calculate_for_mode(EditorApp& app) {
    // Basic mode starts the physical calculation and any other mode starts the single one. The
    // returned value is ignored in both cases.
    if (app.ui_mode == UiMode::Basic)
        (void)app::start_physical_calculation(app.analysis, live_document(app).document(), app.status_line);
    else
        (void)app::start_single_calculation(app.analysis, live_document(app).document(), app.status_line);
}

app::FrequencyTextUnit preferred_frequency_unit(const EditorApp& app) noexcept {
    // A fixed unit in the suite settings maps to the matching frequency unit. Automatic yields no
    // unit, leaving the choice to the caller.
    switch (app.applied_suite_settings.frequency_unit) {
        case suite::SettingsFrequencyUnit::Hertz:
            return domain::FrequencyUnit::Hertz;
        case suite::SettingsFrequencyUnit::Kilohertz:
            return domain::FrequencyUnit::Kilohertz;
        case suite::SettingsFrequencyUnit::Megahertz:
            return domain::FrequencyUnit::Megahertz;
        case suite::SettingsFrequencyUnit::Gigahertz:
            return domain::FrequencyUnit::Gigahertz;
        case suite::SettingsFrequencyUnit::Automatic:
            break;
    }
    return std::nullopt;
}

namespace {

void open_setup_window(EditorApp& app) {
    app::open_calculation_setup_window(app.analysis, live_document(app).document().simulation.active_frequency.hertz(),
                                       app.decimal_separator, preferred_frequency_unit(app));
}

void disabled_hover_text(std::string_view text) {
    // An empty text shows no tooltip. AllowWhenDisabled lets the tooltip appear over a greyed-out
    // item, and the %.*s form prints a view that is not null-terminated.
    if (!text.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        ImGui::SetTooltip("%.*s", static_cast<int>(text.size()), text.data());
}

}  // namespace

void show_simulation_menu(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    app::AnalysisRuntime& analysis = app.analysis;
    const std::string_view busy_text = localized(language, "A calculation is already running.",
                                                 "Розрахунок уже виконується.");
    if (app.ui_mode == UiMode::Basic) {
        bool busy = app::is_analysis_work_running(analysis);
        const bool packaged = analysis.packaged_opennec_path.has_value();
        if (ui::menu_item(localized(language, "Calculate Antenna", "Розрахувати антену"), "F5", false,
                          !busy && packaged))
            calculate_for_mode(app);
        // The tooltip gives only the first reason: a running calculation is named even when
        // OpenNEC is also missing.
        if (busy || !packaged)
            disabled_hover_text(busy ? busy_text
                                     : localized(language, "Packaged OpenNEC is required for a physical Basic calculation.",
                                                 "Для фізичного розрахунку Basic потрібен пакетний OpenNEC."));
        // Read again because clicking Calculate above may have just started work, which disables
        // the sweep item in the same frame.
        busy = app::is_analysis_work_running(analysis);
        if (ui::menu_item(localized(language, "Frequency Sweep…", "Частотний прохід…"), {}, false, !busy))
            open_setup_window(app);
        if (busy) disabled_hover_text(busy_text);
    } else {
        if (ui::menu_item(localized(language, "Calculation Setup…", "Налаштування розрахунку…")))
            open_setup_window(app);
        if (ui::menu_item(localized(language, "Calculate Single", "Одиночний розрахунок"), "F5", false,
                          !app::is_analysis_work_running(analysis)))
            calculate_for_mode(app);
        if (ui::menu_item(localized(language, "Frequency Sweep…", "Частотний прохід…"))) open_setup_window(app);
    }
    if (ui::menu_item(localized(language, "Cancel Calculation", "Скасувати розрахунок"), {}, false,
                      app::is_analysis_work_running(analysis)))
        app::cancel_analysis_work(analysis, app.status_line);
    if (app.ui_mode == UiMode::Engineer) {
        ImGui::Separator();
        if (ui::menu_item(localized(language, "Optimization", "Оптимізація")))
            analysis.selected_tab = app::AnalysisTab::Optimization;
    }
}

}  // namespace orvex::editor
