#include "orvex/editor/ui/fonts.hpp"

#include "orvex/app/text/texts.hpp"

#include <array>
#include <cmath>
#include <filesystem>
#include <string_view>

namespace orvex::editor {

namespace {

// Whole blocks where the interface may need them, single symbols elsewhere;
// the atlas stays small (about 1,300 glyphs per face).
constexpr std::array<ImWchar, 29> glyph_ranges{
    0x0020, 0x00FF,  // Basic Latin, Latin-1 (° · µ × ±)
    0x02BC, 0x02BC,  // the apostrophe of Ukrainian spelling
    0x0370, 0x03FF,  // Greek (Ω λ)
    0x0400, 0x052F,  // Cyrillic and its supplement (Ukrainian і ї є ґ)
    0x2000, 0x206F,  // general punctuation (— … ‰)
    0x2070, 0x209F,  // superscripts and subscripts (₀ ²)
    0x2190, 0x2193,  // arrows (→)
    0x2212, 0x2212,  // minus sign
    0x221E, 0x221E,  // infinity
    0x2248, 0x2248,  // almost equal
    0x2260, 0x2265,  // not equal, less or equal, greater or equal
    0x25A0, 0x25A1,  // squares
    0x25B2, 0x25BC,  // triangles of collapsible headers
    0x2713, 0x2713,  // check mark
    0,
};

}  // namespace

std::span<const ImWchar> editor_glyph_ranges() noexcept { return glyph_ranges; }

std::expected<EditorFonts, std::string> load_editor_fonts(ImFontAtlas& atlas, float scale) {
    const std::filesystem::path folder{ORVEX_FONT_DIR};
    const float size = std::round(base_font_size * scale);
    atlas.Clear();

    EditorFonts fonts;
    const std::array<std::pair<std::string_view, ImFont**>, 3> faces{{
        {"DejaVuSans.ttf", &fonts.regular},
        {"DejaVuSans-Bold.ttf", &fonts.bold},
        {"DejaVuSansMono.ttf", &fonts.mono},
    }};
    for (const auto& [file, slot] : faces) {
        const std::string path = (folder / file).string();
        std::error_code error;
        if (!std::filesystem::is_regular_file(path, error)) {
            atlas.Clear();
            return std::unexpected(app::text(app::TextId::FontFileMissing, app::UiLanguage::English, {path}));
        }
        ImFontConfig config;
        config.OversampleH = 2;
        config.OversampleV = 1;
        *slot = atlas.AddFontFromFileTTF(path.c_str(), size, &config, glyph_ranges.data());
        if (*slot == nullptr) {
            atlas.Clear();
            return std::unexpected(app::text(app::TextId::FontFileUnreadable, app::UiLanguage::English, {path}));
        }
    }
    return fonts;
}

// The atlas keeps the faces in the order they were added above.
EditorFonts current_fonts() noexcept {
    if (ImGui::GetCurrentContext() == nullptr) return {};
    const ImVector<ImFont*>& faces = ImGui::GetIO().Fonts->Fonts;
    if (faces.Size != 3) return {};
    return {faces[0], faces[1], faces[2]};
}

}  // namespace orvex::editor
