#include "orvex/editor/project/project_commands.hpp"
#include "orvex/editor/shell/panels.hpp"
#include "orvex/editor/shell/widgets.hpp"

#include <imgui.h>

#include <filesystem>
#include <vector>

namespace orvex::editor {

namespace {

void show_ui_mode_menu(EditorApp& app) {
    // The mode names are English in both languages.
    if (ui::menu_item("Basic", {}, app.ui_mode == UiMode::Basic)) set_ui_mode(app, UiMode::Basic);
    if (ui::menu_item("Engineer", {}, app.ui_mode == UiMode::Engineer)) set_ui_mode(app, UiMode::Engineer);
}

void show_recent_projects_menu(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    // A copy: opening one reorders the list, which shows from the next frame.
    const std::vector<std::filesystem::path> recent = editor_settings(app).recent_projects();
    if (recent.empty()) {
        ImGui::BeginDisabled();
        ui::menu_item(localized(language, "No recent projects", "Немає недавніх проєктів"), {}, false, false);
        ImGui::EndDisabled();
        return;
    }
    for (std::size_t index = 0; index < recent.size(); ++index) {
        // Two files of the same name show the same label; the index keeps them apart.
        ImGui::PushID(static_cast<int>(index));
        const bool clicked = ui::menu_item(project_display_name(recent[index]));
        ImGui::PopID();
        if (clicked) run_or_park_transition(app, app::ProjectTransition{app::ProjectTransition::Open{recent[index]}});
    }
}

void show_export_results_menu(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    // The export itself belongs to the analysis views; until it is there an
    // entry only closes the menu.
    ui::menu_item(localized(language, "CSV table…", "Таблиця CSV…"));
    ui::menu_item(localized(language, "TSV table…", "Таблиця TSV…"));
    ui::menu_item(localized(language, "RF snapshot…", "RF-знімок…"));
}

}  // namespace

void show_application_menu(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    if (ui::begin_menu(localized(language, "Type", "Тип"), "menu_type")) {
        show_ui_mode_menu(app);
        ui::end_menu();
    }
    ImGui::Separator();
    if (ui::menu_item(localized(language, "New", "Новий"), "Ctrl+N")) open_new_antenna_wizard(app);
    if (ui::menu_item(localized(language, "Open…", "Відкрити…"), "Ctrl+O")) choose_and_open_project(app);
    if (ui::begin_menu(localized(language, "Recent Projects", "Недавні проєкти"), "menu_recent_projects")) {
        show_recent_projects_menu(app);
        ui::end_menu();
    }
    if (ui::menu_item(localized(language, "Save", "Зберегти"), "Ctrl+S")) save_or_save_as(app, false);
    if (ui::menu_item(localized(language, "Save As…", "Зберегти як…"), "Ctrl+Shift+S")) save_or_save_as(app, true);
    if (app.ui_mode == UiMode::Engineer &&
        ui::begin_menu(localized(language, "Export Results", "Експорт результатів"), "menu_export_results")) {
        show_export_results_menu(app);
        ui::end_menu();
    }
    ImGui::Separator();
    if (ui::menu_item(localized(language, "Recover newest snapshot…", "Відновити найновішу копію…")))
        recover_newest_snapshot(app);
    if (ui::menu_item(localized(language, "Exit", "Вийти"))) request_exit(app);
}

}  // namespace orvex::editor
