#pragma once

#include "orvex/app/measurements/result_export_command.hpp"
#include "orvex/app/shell/outcome.hpp"
#include "orvex/editor/ui/editor_app.hpp"

namespace orvex::editor {

// The seven menus; inside the menu bar of the panel `antenna_menu`.
void show_menu_bar(EditorApp& app);

// The entries of the Application, Edit, View and Tools menus.
void show_application_menu(EditorApp& app);
void show_edit_menu(EditorApp& app);
void show_view_menu(EditorApp& app);
void show_tools_menu(EditorApp& app);

// The Simulation menu's entries for the mode.
void show_simulation_menu(EditorApp& app);

// Application > Export Results: the shown result as a table or an RF
// snapshot, into a file the user picks, written whole or not at all.
[[nodiscard]] app::Outcome export_results(EditorApp& app, app::ResultExportKind kind);

// The Help menu: the user manual, Third Party Licenses and About.
void show_help_menu(EditorApp& app);

// The global keyboard shortcuts of one frame.
void handle_keyboard_shortcuts(EditorApp& app);

// The row of buttons below the menu bar, and the height of its panel when
// it is `panel_width` wide (a narrow window wraps the row).
void show_toolbar(EditorApp& app);
[[nodiscard]] float toolbar_panel_height(const EditorApp& app, float panel_width);

}  // namespace orvex::editor
