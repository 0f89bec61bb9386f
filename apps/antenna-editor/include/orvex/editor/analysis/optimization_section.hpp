#pragma once

#include "orvex/editor/ui/editor_app.hpp"

namespace orvex::editor {

// The Optimization tab: the parameter and its limits, Start and Cancel, the
// progress, the candidates of the current result, the preview and Apply.
void show_optimization_section(EditorApp& app);

// The row of Start and Cancel.
void show_optimization_controls(EditorApp& app);

}  // namespace orvex::editor
