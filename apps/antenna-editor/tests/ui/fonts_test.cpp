#include "orvex/editor/ui/fonts.hpp"

#include <gtest/gtest.h>
#include <imgui.h>

#include <string>
#include <string_view>
#include <vector>

namespace orvex::editor {
namespace {

// Code points of UTF-8 text (the texts here are well-formed).
std::vector<unsigned> code_points(std::string_view text) {
    std::vector<unsigned> points;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        unsigned point = length == 1 ? lead : lead & (0xFFu >> (length + 1));
        for (std::size_t k = 1; k < length; ++k) point = (point << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
        points.push_back(point);
        i += length;
    }
    return points;
}

// Every face of the editor has a real glyph for every character of the
// Ukrainian interface and of the unit symbols: no empty boxes.
TEST(EditorFonts, EveryFaceCoversUkrainianTextAndUnitSymbols) {
    const std::string_view texts[] = {
        "Програма Редагування Додати Вигляд Симуляція Інструменти Довідка",
        "Збережено Змінено Результати Повідомлення / Результати",
        "Незбережені зміни Налаштування Ліцензії сторонніх компонентів Згорнути все Розгорнути все",
        "ґҐєЄіІїЇʼ’ абвгдежзийклмнопрстуфхцчшщьюя АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЬЮЯ",
        "Ω λ₀ ° · — … ≤ ≥ µ → × ± − ² ³",
        "Перетягніть Feed Point на потрібне місце видимого провідника; утримуйте Ctrl для кроку 5 %.",
    };
    ImGuiContext* context = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    const auto fonts = load_editor_fonts(*io.Fonts, 1.0F);
    ASSERT_TRUE(fonts.has_value()) << fonts.error();
    ASSERT_TRUE(io.Fonts->Build());
    for (ImFont* face : {fonts->regular, fonts->bold, fonts->mono}) {
        ASSERT_NE(face, nullptr);
        for (std::string_view text : texts) {
            for (unsigned point : code_points(text)) {
                EXPECT_NE(face->FindGlyphNoFallback(static_cast<ImWchar>(point)), nullptr)
                    << "U+" << std::hex << point << " in \"" << text << "\"";
            }
        }
    }
    ImGui::DestroyContext(context);
}

TEST(EditorFonts, ScaleSetsTheFontSize) {
    ImGuiContext* context = ImGui::CreateContext();
    const auto fonts = load_editor_fonts(*ImGui::GetIO().Fonts, 1.5F);
    ASSERT_TRUE(fonts.has_value());
    ASSERT_TRUE(ImGui::GetIO().Fonts->Build());
    EXPECT_EQ(fonts->regular->FontSize, 24.0F);
    EXPECT_EQ(fonts->mono->FontSize, 24.0F);
    ImGui::DestroyContext(context);
}

// Two contexts never see each other's faces, and one without the editor's
// faces has none.
TEST(EditorFonts, CurrentFontsAreThoseOfTheCurrentContext) {
    ImGuiContext* large = ImGui::CreateContext();
    ImGui::SetCurrentContext(large);
    const auto large_fonts = load_editor_fonts(*ImGui::GetIO().Fonts, 1.5F);
    ASSERT_TRUE(large_fonts.has_value());
    ImGuiContext* small = ImGui::CreateContext();
    ImGui::SetCurrentContext(small);
    const auto small_fonts = load_editor_fonts(*ImGui::GetIO().Fonts, 1.0F);
    ASSERT_TRUE(small_fonts.has_value());
    ImGuiContext* plain = ImGui::CreateContext();
    ImGui::SetCurrentContext(plain);
    ImGui::GetIO().Fonts->AddFontDefault();

    const struct {
        ImGuiContext* context;
        EditorFonts fonts;
    } cases[] = {{large, *large_fonts}, {small, *small_fonts}, {plain, EditorFonts{}}, {large, *large_fonts}};
    for (const auto& c : cases) {
        ImGui::SetCurrentContext(c.context);
        const EditorFonts current = current_fonts();
        EXPECT_EQ(current.regular, c.fonts.regular);
        EXPECT_EQ(current.bold, c.fonts.bold);
        EXPECT_EQ(current.mono, c.fonts.mono);
    }
    ImGui::DestroyContext(plain);
    ImGui::DestroyContext(small);
    ImGui::DestroyContext(large);
}

}  // namespace
}  // namespace orvex::editor
