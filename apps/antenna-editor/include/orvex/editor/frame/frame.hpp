#pragma once

#include "orvex/domain/document/document.hpp"
#include "orvex/editor/ui/editor_app.hpp"
#include "orvex/editor/ui/window_shell.hpp"

#include <chrono>
#include <optional>
#include <string>

#include <imgui.h>

namespace orvex::editor {

// The frames keep coming at least this often while the user is idle.
inline constexpr std::chrono::milliseconds idle_repaint_interval{250};

// "<name>[*] — Orvex Antenna Editor".
[[nodiscard]] std::string editor_window_title(const domain::AntennaDocument& document, bool unsaved_changes);

// One state of the palette: the background fill and the 1-point border.
struct PaletteEntry {
    ImU32 fill;
    ImU32 border;
};

struct EditorPalette {
    PaletteEntry noninteractive;
    PaletteEntry inactive;
    PaletteEntry hovered;
    PaletteEntry active;
    PaletteEntry open;
};

[[nodiscard]] const EditorPalette& light_palette() noexcept;
[[nodiscard]] const EditorPalette& dark_palette() noexcept;

// Whether the theme draws dark: Light and Dark say so, System follows the
// operating system and, when it says nothing, the toolkit's own dark look.
[[nodiscard]] bool theme_is_dark(ThemePreference theme, std::optional<bool> system_prefers_dark) noexcept;

// The toolkit's light or dark colours with the palette over them.
void apply_editor_theme(ImGuiStyle& style, bool dark);

// The per-frame callback of the editor window: the fixed sequence of polls,
// window state, shortcuts and panels. Keeps no state of its own.
void update_editor_frame(EditorApp& app, FrameContext& context);

}  // namespace orvex::editor
