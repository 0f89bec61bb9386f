#pragma once

#include "orvex/app/project/project_session.hpp"
#include "orvex/app/project/project_transition.hpp"
#include "orvex/app/shell/outcome.hpp"
#include "orvex/dialogs/file_dialog.hpp"
#include "orvex/editor/shell/editor_app.hpp"

namespace orvex::editor {

// The project commands of the menus, the toolbar, the shortcuts and the
// Unsaved changes window. Each returns what it did; the caller hands that to
// show_outcome, which also carries out a file choice a command asks for.

// Runs one transition through the session; a project that replaced the
// current one starts the editor state over.
[[nodiscard]] app::Outcome perform_project_transition(EditorApp& app, app::ProjectTransition transition,
                                                      app::UnsavedChangesDecision decision);

// Runs the transition at once on a clean project, else parks it for the
// Unsaved changes window (dropping any action parked before).
[[nodiscard]] app::Outcome run_or_park_transition(EditorApp& app, app::ProjectTransition transition);

// Open… of the menu, the toolbar and Ctrl+O: asks for the project first.
[[nodiscard]] app::Outcome choose_and_open_project(EditorApp& app);

// Save (false) and Save As… (true).
[[nodiscard]] app::Outcome save_or_save_as(EditorApp& app, bool save_as);

[[nodiscard]] app::Outcome undo_last_edit(EditorApp& app);
[[nodiscard]] app::Outcome redo_last_edit(EditorApp& app);

// New of the menu, the toolbar and Ctrl+N: a fresh New Antenna wizard.
void open_new_antenna_wizard(EditorApp& app);

// Recover newest snapshot…: the newest snapshot that no running editor
// holds, restored at once or parked.
[[nodiscard]] app::Outcome recover_newest_snapshot(EditorApp& app);

// Exit: a clean project closes the window at the end of the frame; unsaved
// work parks Close.
[[nodiscard]] app::Outcome request_exit(EditorApp& app);

// The buttons of the Unsaved changes window, on the parked transition. Save
// asks for a path first when the project has none.
[[nodiscard]] app::Outcome save_and_continue(EditorApp& app);
[[nodiscard]] app::Outcome discard_and_continue(EditorApp& app);
[[nodiscard]] app::Outcome cancel_parked_transition(EditorApp& app);

// Shows the chooser a command asked for, then goes on with that command.
// The save chooser gives the file that will be written (".wyro" added to a
// name without an extension), which the user has agreed to replace.
[[nodiscard]] app::Outcome choose_file_and_continue(EditorApp& app, app::FileChoice choice);

// The application's file choosers (the native ones unless a test set others).
[[nodiscard]] dialogs::FileDialogs& file_dialogs(EditorApp& app);

}  // namespace orvex::editor
