#pragma once

#include <expected>
#include <span>
#include <string>

#include <imgui.h>

namespace orvex::editor {

// The three faces every panel may use; the first one added is ImGui's default.
struct EditorFonts {
    ImFont* regular = nullptr;
    ImFont* bold = nullptr;
    ImFont* mono = nullptr;
};

inline constexpr float base_font_size = 16.0F;

// Latin-1, Greek, Cyrillic, punctuation, super- and subscripts and the
// symbols the interface texts use (Ω λ₀ ° · — … ≤ µ →), zero-terminated pairs.
[[nodiscard]] std::span<const ImWchar> editor_glyph_ranges() noexcept;

// Clears the atlas and adds the DejaVu faces at base_font_size x scale.
// The caller builds the atlas (or lets the renderer do it).
std::expected<EditorFonts, std::string> load_editor_fonts(ImFontAtlas& atlas, float scale);

// The faces of the current ImGui context, as load_editor_fonts added them;
// none when its atlas holds other faces.
[[nodiscard]] EditorFonts current_fonts() noexcept;

}  // namespace orvex::editor
