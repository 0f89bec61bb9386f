#include "orvex/editor/project_commands.hpp"

namespace orvex::editor {

// Placeholders until the commands are written; they change nothing.
void perform_project_transition(EditorApp&, app::ProjectTransition, app::UnsavedChangesDecision, FrameContext*) {}
void choose_and_open_project(EditorApp&) {}
std::optional<std::filesystem::path> choose_save_path(EditorApp&) { return std::nullopt; }
void save_or_save_as(EditorApp&, bool) {}
void undo_last_edit(EditorApp&) {}
void redo_last_edit(EditorApp&) {}

void open_new_antenna_wizard(EditorApp& app) { app.wizard = app::new_antenna_wizard_state(app.decimal_separator); }

}  // namespace orvex::editor
