#pragma once

#include "orvex/editor/ui/editor_app.hpp"

namespace orvex::editor {

// The About and Third Party Licenses windows while their flags are set.
void show_about_window(EditorApp& app);
void show_licences_window(EditorApp& app);

}  // namespace orvex::editor
