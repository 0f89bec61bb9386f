#pragma once

#include "orvex/editor/ui/editor_app.hpp"

namespace orvex::editor {

// The Unsaved changes window while a project action is parked.
void show_unsaved_changes_window(EditorApp& app);

}  // namespace orvex::editor
