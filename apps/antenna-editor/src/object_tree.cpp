/*
 * Defines show_object_tree with an empty body, so a call draws nothing and leaves the app
 * unchanged.
 */
#include "orvex/editor/panels.hpp"

namespace orvex::editor {

void show_object_tree(EditorApp&) {}

}  // namespace orvex::editor
