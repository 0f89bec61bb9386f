/*
 * Defines show_viewport with an empty body, so the panel draws nothing.
 */
#include "orvex/editor/panels.hpp"

namespace orvex::editor {

void show_viewport(EditorApp&, PanelRect) {}

}  // namespace orvex::editor
