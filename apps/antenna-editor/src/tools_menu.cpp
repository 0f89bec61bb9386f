/*
 * Defines the tools menu entry point; its body draws nothing.
 */
#include "orvex/editor/panels.hpp"

namespace orvex::editor {

void show_tools_menu(EditorApp&) {}

}  // namespace orvex::editor
