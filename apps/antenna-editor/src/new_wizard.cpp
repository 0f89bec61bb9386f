/*
 * Defines show_new_antenna_wizard_step with an empty body, so a call draws nothing and changes
 * nothing in the app.
 */
#include "orvex/editor/panels.hpp"

namespace orvex::editor {

void show_new_antenna_wizard_step(EditorApp&) {}

}  // namespace orvex::editor
