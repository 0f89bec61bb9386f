#pragma once

#include "orvex/editor/ui/editor_app.hpp"
#include "orvex/editor/ui/panel_layout.hpp"

namespace orvex::editor {

// The 3-D workspace inside the panel `antenna_workspace`.
void show_viewport(EditorApp& app, PanelRect area);

}  // namespace orvex::editor
