#pragma once

#include "orvex/editor/ui/editor_app.hpp"

#include <string_view>

namespace orvex::editor {

// The status line and, at the right end, the saved indicator.
void show_status_text(EditorApp& app);
void show_saved_indicator(const EditorApp& app);

// "Saved" while the live document is at its saved state, else "Modified".
[[nodiscard]] std::string_view saved_indicator_text(const EditorApp& app) noexcept;

}  // namespace orvex::editor
