#pragma once

#include "orvex/app/project/project_session.hpp"
#include "orvex/app/project/project_transition.hpp"
#include "orvex/dialogs/file_dialog.hpp"
#include "orvex/editor/shell/editor_app.hpp"

#include <filesystem>
#include <optional>

namespace orvex::editor {

class FrameContext;

// Every command below reports its outcome in the status line only.

// Runs one transition through the session. Only the Unsaved changes window
// passes `context`, and only Close uses it (to let the window close).
void perform_project_transition(EditorApp& app, app::ProjectTransition transition,
                                app::UnsavedChangesDecision decision, FrameContext* context = nullptr);

// Open… of the menu, the toolbar and Ctrl+O.
void choose_and_open_project(EditorApp& app);

// The save dialog; none when the user cancelled it. The path is the file
// that will be written (".wyro" added to a name without an extension), and
// the user has agreed to replace it if it exists.
[[nodiscard]] std::optional<std::filesystem::path> choose_save_path(EditorApp& app);

// Save (false) and Save As… (true).
void save_or_save_as(EditorApp& app, bool save_as);

void undo_last_edit(EditorApp& app);
void redo_last_edit(EditorApp& app);

// New of the menu, the toolbar and Ctrl+N: a fresh New Antenna wizard.
void open_new_antenna_wizard(EditorApp& app);

// Runs the transition at once on a clean project, else parks it for the
// Unsaved changes window (dropping any action parked before).
void run_or_park_transition(EditorApp& app, app::ProjectTransition transition);

// Recover newest snapshot…: the newest snapshot that no running editor
// holds, restored at once or parked.
void recover_newest_snapshot(EditorApp& app);

// Exit: a clean project closes the window at the end of the frame; unsaved
// work parks Close.
void request_exit(EditorApp& app);

// The application's file choosers (the native ones unless a test set others).
[[nodiscard]] dialogs::FileDialogs& file_dialogs(EditorApp& app);

}  // namespace orvex::editor
