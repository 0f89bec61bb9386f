#include "orvex/editor/project/project_commands.hpp"
#include "orvex/editor/shell/panels.hpp"
#include "orvex/editor/shell/widgets.hpp"

#include <string>

namespace orvex::editor {

namespace {

std::string history_entry_label(std::string_view verb, const std::optional<std::string>& description) {
    std::string label(verb);
    if (description) {
        label += ' ';
        label += *description;
    }
    return label;
}

}  // namespace

void show_edit_menu(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    const domain::LiveDocument& live = live_document(app);
    const std::string undo = history_entry_label(localized(language, "Undo", "Скасувати"), live.next_undo_description());
    const std::string redo = history_entry_label(localized(language, "Redo", "Повторити"), live.next_redo_description());
    if (ui::menu_item(undo, "Ctrl+Z", false, live.undo_count() > 0)) undo_last_edit(app);
    if (ui::menu_item(redo, "Ctrl+Y", false, live.redo_count() > 0)) redo_last_edit(app);
}

}  // namespace orvex::editor
