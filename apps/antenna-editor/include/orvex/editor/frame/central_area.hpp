#pragma once

#include "orvex/editor/ui/editor_app.hpp"
#include "orvex/editor/ui/panel_layout.hpp"

#include <string_view>

namespace orvex::editor {

// The messages panel at the bottom of `area` and the 3-D workspace above it.
void show_central_area(EditorApp& app, PanelRect area, float zoom);
void show_messages_panel(EditorApp& app);

// "Results" in Basic mode, "Messages / Results" in Engineer mode.
[[nodiscard]] std::string_view messages_heading(UiMode mode, UiLanguage language) noexcept;

}  // namespace orvex::editor
