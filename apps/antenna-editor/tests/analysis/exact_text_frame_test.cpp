// A long exact text below a chart: drawn a screenful at a time, selected by
// whole lines with the pointer or Ctrl+A, copied with Ctrl+C.
#include "frame_harness.hpp"

#include "orvex/editor/analysis/pattern_views.hpp"
#include "orvex/editor/ui/fonts.hpp"

#include <gtest/gtest.h>
#include <imgui_internal.h>

#include <string>

namespace orvex::editor {
namespace {

using testing::FrameHarness;

constexpr int key_a = 65;
constexpr int key_c = 67;

std::string long_text() {
    std::string text = "vertex\tvalue\n";
    for (int i = 0; i < 20000; ++i) text += std::to_string(i) + "\t0.12345678901234567\n";
    return text;
}

// The scroll area's first line, from ImGui's record of the child window.
ImVec2 first_line() {
    for (ImGuiWindow* window : ImGui::GetCurrentContext()->Windows)
        if (std::string_view(window->Name).find("/long_exact") != std::string_view::npos)
            return ImVec2(window->DC.CursorStartPos.x + 4.0F, window->DC.CursorStartPos.y);
    ADD_FAILURE() << "no scroll area";
    return {};
}

TEST(LongExactText, LinesAreSelectedWholeAndCopied) {
    FrameHarness h;
    const std::string text = long_text();
    app::TextLines lines;
    h.set_extra_drawing([&](EditorApp&) {
        ImGui::SetNextWindowPos(ImVec2(300.0F, 300.0F), ImGuiCond_Always);
        ImGui::SetNextWindowSize(ImVec2(700.0F, 260.0F), ImGuiCond_Always);
        ImGui::Begin("long_exact_test", nullptr, ImGuiWindowFlags_NoResize);
        show_pattern_exact_text("Caption", text, "long_exact", lines);
        ImGui::End();
    });
    h.frame();
    EXPECT_TRUE(h.item("Caption"));
    EXPECT_TRUE(app::indexes(lines, text)) << "the index is kept for the next frames";
    ASSERT_EQ(lines.starts.size(), 20001U);

    const float line = current_fonts().mono->FontSize;
    const ImVec2 top = first_line();
    h.click(ImVec2(top.x, top.y + 1.5F * line));  // the second line
    h.hold_modifiers(false, true);
    h.click(ImVec2(top.x, top.y + 3.5F * line));  // to the fourth
    h.hold_modifiers(false, false);
    h.key_with(key_c, true);
    h.frame();
    EXPECT_STREQ(ImGui::GetClipboardText(), "0\t0.12345678901234567\n1\t0.12345678901234567\n2\t0.12345678901234567\n");

    h.key_with(key_a, true);
    h.key_with(key_c, true);
    h.frame();
    EXPECT_EQ(std::string(ImGui::GetClipboardText()), text);
}

}  // namespace
}  // namespace orvex::editor
