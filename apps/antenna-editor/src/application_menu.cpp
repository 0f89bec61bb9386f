/*
 * Draws an application menu with no items; the app argument is unused.
 */
#include "orvex/editor/panels.hpp"

namespace orvex::editor {

void show_application_menu(EditorApp&) {}

}  // namespace orvex::editor
