#pragma once

#include "orvex/app/shell/outcome.hpp"
#include "orvex/dialogs/file_dialog.hpp"
#include "orvex/editor/ui/editor_app.hpp"

namespace orvex::editor {

// New of the menu, the toolbar and Ctrl+N: a fresh New Antenna wizard.
void open_new_antenna_wizard(EditorApp& app);

// Shows the chooser a command asked for, then goes on with that command.
// The save chooser gives the file that will be written (".wyro" added to a
// name without an extension), which the user has agreed to replace.
[[nodiscard]] app::Outcome choose_file_and_continue(EditorApp& app, app::FileChoice choice);

// The application's file choosers (the native ones unless a test set others).
[[nodiscard]] dialogs::FileDialogs& file_dialogs(EditorApp& app);

}  // namespace orvex::editor
