/*
 * Defines the toolbar entry point; its body draws nothing and ignores the app.
 */
#include "orvex/editor/panels.hpp"

namespace orvex::editor {

void show_toolbar(EditorApp&) {}

}  // namespace orvex::editor
