#pragma once

#include "orvex/app/shell/object_tree_model.hpp"
#include "orvex/editor/shell/editor_app.hpp"
#include "orvex/editor/shell/window_shell.hpp"

#include <imgui.h>

#include <string>

namespace orvex::editor {

// A rectangle of the window in GUI pixels.
struct PanelRect {
    ImVec2 min;
    ImVec2 max;
    [[nodiscard]] float width() const noexcept { return max.x - min.x; }
    [[nodiscard]] float height() const noexcept { return max.y - min.y; }
};

// The seven menus; inside the menu bar of the panel `antenna_menu`.
void show_menu_bar(EditorApp& app);

// The entries of the Application, Edit, View and Tools menus.
void show_application_menu(EditorApp& app);
void show_edit_menu(EditorApp& app);
void show_view_menu(EditorApp& app);
void show_tools_menu(EditorApp& app);

// The Help menu: the user manual, Third Party Licenses and About.
void show_help_menu(EditorApp& app);

// The About and Third Party Licenses windows while their flags are set.
void show_about_window(EditorApp& app);
void show_licences_window(EditorApp& app);

// The 3-D workspace inside the panel `antenna_workspace`.
void show_viewport(EditorApp& app, PanelRect area);

// The global keyboard shortcuts of one frame.
void handle_keyboard_shortcuts(EditorApp& app);

// The row of buttons below the menu bar, and the height of its panel when
// it is `panel_width` wide (a narrow window wraps the row).
void show_toolbar(EditorApp& app);
[[nodiscard]] float toolbar_panel_height(const EditorApp& app, float panel_width);

// The body of the object tree panel.
void show_object_tree(EditorApp& app);

// The identity of a tree node's widgets within its parent: what it stands for
// (its object, or its kind and title), never its label.
[[nodiscard]] std::string object_tree_node_key(const app::ObjectTreeNode& node);

// The New Antenna window while the wizard is open, and what its outcome asks.
void show_new_antenna_wizard_step(EditorApp& app);

// The Unsaved changes window while a project action is parked.
void show_unsaved_changes_window(EditorApp& app);

// The status line and, at the right end, the saved indicator.
void show_status_text(EditorApp& app);
void show_saved_indicator(const EditorApp& app);

// The messages panel at the bottom of `area` and the 3-D workspace above it.
void show_central_area(EditorApp& app, PanelRect area, float zoom);
void show_messages_panel(EditorApp& app);

// "Saved" while the live document is at its saved state, else "Modified".
[[nodiscard]] std::string_view saved_indicator_text(const EditorApp& app) noexcept;

// "Results" in Basic mode, "Messages / Results" in Engineer mode.
[[nodiscard]] std::string_view messages_heading(UiMode mode, UiLanguage language) noexcept;

}  // namespace orvex::editor
