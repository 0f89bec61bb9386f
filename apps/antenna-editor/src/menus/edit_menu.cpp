/*
 * Draws the Undo and Redo entries. Each is labelled with the command verb plus a description of
 * the step it would undo or redo, and is enabled only while the live document has such a step.
 */
#include "orvex/app/text/texts.hpp"
#include "orvex/editor/menus/menus.hpp"
#include "orvex/editor/ui/widgets.hpp"

#include <string>

namespace orvex::editor {

namespace {

// Joins the verb and description with one space, so "Undo" and "Move wire" give "Undo Move wire".
// With no description, the label is the verb alone.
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
    const std::string undo =
        history_entry_label(app::text(app::TextId::CommandUndo, language), live.next_undo_description());
    const std::string redo =
        history_entry_label(app::text(app::TextId::CommandRedo, language), live.next_redo_description());
    if (ui::menu_item(undo, app::text(app::TextId::ShortcutUndo, language), false, live.undo_count() > 0))
        run_editor_command(app, {app::EditorCommand::Undo{}});
    if (ui::menu_item(redo, app::text(app::TextId::ShortcutRedo, language), false, live.redo_count() > 0))
        run_editor_command(app, {app::EditorCommand::Redo{}});
}

}  // namespace orvex::editor
