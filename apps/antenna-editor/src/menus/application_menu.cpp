/*
 * Fills the application menu: UI mode, new, open, recent projects, save, result export, snapshot
 * recovery and exit. Most entries become an EditorCommand handed to run_editor_command. The export
 * entries instead call export_results and show its outcome. Recent projects are read from the
 * editor settings each time their submenu is drawn. The export submenu appears only in modes that
 * offer result export.
 */
#include "orvex/app/project/project_file_naming.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/editor/menus/menus.hpp"
#include "orvex/editor/ui/widgets.hpp"

#include <imgui.h>

#include <filesystem>
#include <vector>

namespace orvex::editor {

namespace {

using app::TextId;

// The current mode's entry is drawn checked. Choosing either entry, even the current one, issues a
// SetUiMode command.
void show_ui_mode_menu(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    if (ui::menu_item(app::text(TextId::ModeBasic, language), {}, app.ui_mode == UiMode::Basic))
        run_editor_command(app, {app::EditorCommand::SetUiMode{UiMode::Basic}});
    if (ui::menu_item(app::text(TextId::ModeEngineer, language), {}, app.ui_mode == UiMode::Engineer))
        run_editor_command(app, {app::EditorCommand::SetUiMode{UiMode::Engineer}});
}

void show_recent_projects_menu(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    // A copy: opening one reorders the list, which shows from the next frame.
    const std::vector<std::filesystem::path> recent = editor_settings(app).recent_projects();
    // With no recent projects, a single greyed entry fills the submenu, so it is never empty.
    if (recent.empty()) {
        ImGui::BeginDisabled();
        ui::menu_item(app::text(TextId::NoRecentProjects, language), {}, false, false);
        ImGui::EndDisabled();
        return;
    }
    // The loop goes on after a click, so later entries are still drawn from the local list in this
    // frame.
    for (std::size_t index = 0; index < recent.size(); ++index) {
        // Two files of the same name show the same label; the index keeps them apart.
        ImGui::PushID(static_cast<int>(index));
        const bool clicked = ui::menu_item(app::project_display_name(recent[index]));
        ImGui::PopID();
        if (clicked) run_editor_command(app, {app::EditorCommand::OpenRecent{recent[index]}});
    }
}

// One entry per export kind; export_results handles the dialog and the writing, and its outcome is
// shown here.
void show_export_results_menu(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    const struct {
        TextId label;
        app::ResultExportKind kind;
    } entries[] = {
        {TextId::MenuExportCsvTable, app::ResultExportKind::CsvTable},
        {TextId::MenuExportTsvTable, app::ResultExportKind::TsvTable},
        {TextId::MenuExportRfSnapshot, app::ResultExportKind::RfSnapshot},
    };
    for (const auto& entry : entries)
        if (ui::menu_item(app::text(entry.label, language))) show_outcome(app, export_results(app, entry.kind));
}

}  // namespace

void show_application_menu(EditorApp& app) {
    // The language is read once, so every label in this frame uses the same one.
    const auto label = [language = interface_language(app)](TextId id) { return app::text(id, language); };
    if (ui::begin_menu(label(TextId::MenuType), "menu_type")) {
        show_ui_mode_menu(app);
        ui::end_menu();
    }
    ImGui::Separator();
    if (ui::menu_item(label(TextId::CommandNew), label(TextId::ShortcutNew)))
        run_editor_command(app, {app::EditorCommand::NewAntenna{}});
    if (ui::menu_item(label(TextId::MenuOpen), label(TextId::ShortcutOpen)))
        run_editor_command(app, {app::EditorCommand::Open{}});
    if (ui::begin_menu(label(TextId::MenuRecentProjects), "menu_recent_projects")) {
        show_recent_projects_menu(app);
        ui::end_menu();
    }
    if (ui::menu_item(label(TextId::CommandSave), label(TextId::ShortcutSave)))
        run_editor_command(app, {app::EditorCommand::Save{}});
    if (ui::menu_item(label(TextId::MenuSaveAs), label(TextId::ShortcutSaveAs)))
        run_editor_command(app, {app::EditorCommand::SaveAs{}});
    // begin_menu is called only when the mode offers export, so in other modes the submenu is
    // absent rather than greyed.
    if (app::mode_offers(app.ui_mode, ModeOffer::ExportResults) &&
        ui::begin_menu(label(TextId::MenuExportResults), "menu_export_results")) {
        show_export_results_menu(app);
        ui::end_menu();
    }
    ImGui::Separator();
    if (ui::menu_item(label(TextId::MenuRecoverNewestSnapshot)))
        run_editor_command(app, {app::EditorCommand::RecoverNewestSnapshot{}});
    if (ui::menu_item(label(TextId::MenuExit))) run_editor_command(app, {app::EditorCommand::Exit{}});
}

}  // namespace orvex::editor
