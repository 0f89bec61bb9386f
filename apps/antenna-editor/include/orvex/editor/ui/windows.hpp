#pragma once

// The one way the editor shows a window: the helper owns Begin/End and the
// open flag, the caller writes only the body. Panels are fixed windows cut
// from the layout; floating windows have a title and may close themselves.

#include "orvex/editor/ui/widgets.hpp"

#include <imgui.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orvex::editor::ui {

// How a floating window shows itself.
struct WindowLook {
    std::string_view title;  // the title bar text, in the interface language; empty: no title
    std::string_view id;     // the identity that stays when the title changes
    ImGuiWindowFlags flags = ImGuiWindowFlags_None;
    bool closable = true;  // a close button in the title bar clears the open flag
    std::optional<ImVec2> size;
    ImGuiCond size_condition = ImGuiCond_FirstUseEver;
    std::optional<ImVec2> position;
    ImGuiCond position_condition = ImGuiCond_FirstUseEver;
    ImVec2 pivot{0.0F, 0.0F};
    bool focus_when_appearing = false;  // comes to the front when it opens
};

// Draws the window while `open` is true: Begin, the body when the window is
// not collapsed, End. The close button, when it has one, clears `open`.
template <class Body>
void show_window(bool& open, const WindowLook& look, Body&& body) {
    if (!open) return;
    if (look.size) ImGui::SetNextWindowSize(*look.size, look.size_condition);
    if (look.position) ImGui::SetNextWindowPos(*look.position, look.position_condition, look.pivot);
    // A window without a title goes by its identity alone.
    const std::string name =
        look.title.empty() ? std::string(look.id) : std::string(look.title) + "###" + std::string(look.id);
    const bool shown = ImGui::Begin(name.c_str(), look.closable ? &open : nullptr, look.flags);
    if (!look.title.empty()) record_title_bar(look.title);
    if (shown) {
        if (look.focus_when_appearing && ImGui::IsWindowAppearing()) ImGui::SetWindowFocus();
        std::forward<Body>(body)();
    }
    ImGui::End();
}

// A window that is open while `value` holds something; closing it empties
// `value`.
template <class T, class Body>
void show_window_of(std::optional<T>& value, const WindowLook& look, Body&& body) {
    bool open = value.has_value();
    show_window(open, look, [&] { std::forward<Body>(body)(*value); });
    if (!open) value.reset();
}

// A fixed panel of the layout, placed by the caller (layout::place_next_panel).
template <class Body>
void show_panel(const char* id, ImGuiWindowFlags flags, Body&& body) {
    ImGui::Begin(id, nullptr, flags);
    std::forward<Body>(body)();
    ImGui::End();
}

}  // namespace orvex::editor::ui
