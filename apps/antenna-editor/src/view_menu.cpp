#include "orvex/editor/panels.hpp"

namespace orvex::editor {

void show_view_menu(EditorApp&) {}

}  // namespace orvex::editor
