/*
 * Supplies show_unsaved_changes_window with a body that draws nothing and changes neither the app
 * nor the frame context.
 */
#include "orvex/editor/panels.hpp"

namespace orvex::editor {

void show_unsaved_changes_window(EditorApp&, FrameContext&) {}

}  // namespace orvex::editor
