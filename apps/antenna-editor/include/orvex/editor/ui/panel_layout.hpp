#pragma once

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>

namespace orvex::editor {

// A rectangle of the window in GUI pixels.
struct PanelRect {
    ImVec2 min;
    ImVec2 max;
    [[nodiscard]] float width() const noexcept { return max.x - min.x; }
    [[nodiscard]] float height() const noexcept { return max.y - min.y; }
};

}  // namespace orvex::editor

// The window's panels as fixed ImGui windows cut from the space that is left,
// outside in, the way a panel layout does it.
namespace orvex::editor::layout {

inline constexpr ImGuiWindowFlags panel_flags =
    ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoCollapse |
    ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus | ImGuiWindowFlags_NoFocusOnAppearing;

// The size the user last gave a resizable panel, or `fallback` before it
// was first shown; ImGui keeps it per identifier.
inline ImVec2 remembered_size(const char* id, ImVec2 fallback) {
    const ImGuiWindow* window = ImGui::FindWindowByName(id);
    // A size of zero was forgotten on purpose (Reset Workspace Layout).
    if (window == nullptr || (window->SizeFull.x <= 0.0F && window->SizeFull.y <= 0.0F)) return fallback;
    return window->SizeFull;
}

inline void place_next_panel(PanelRect rect) {
    ImGui::SetNextWindowPos(rect.min, ImGuiCond_Always);
    ImGui::SetNextWindowSize(ImVec2(std::max(rect.width(), 0.0F), std::max(rect.height(), 0.0F)), ImGuiCond_Always);
}

// Cuts a strip of `height` from the top or the bottom of `space`.
inline PanelRect take_top(PanelRect& space, float height) {
    height = std::min(height, space.height());
    const PanelRect strip{space.min, ImVec2(space.max.x, space.min.y + height)};
    space.min.y += height;
    return strip;
}

inline PanelRect take_bottom(PanelRect& space, float height) {
    height = std::min(height, space.height());
    const PanelRect strip{ImVec2(space.min.x, space.max.y - height), space.max};
    space.max.y -= height;
    return strip;
}

inline PanelRect take_left(PanelRect& space, float width) {
    width = std::min(width, space.width());
    const PanelRect strip{space.min, ImVec2(space.min.x + width, space.max.y)};
    space.min.x += width;
    return strip;
}

inline PanelRect take_right(PanelRect& space, float width) {
    width = std::min(width, space.width());
    const PanelRect strip{ImVec2(space.max.x - width, space.min.y), space.max};
    space.max.x -= width;
    return strip;
}

// Height of a panel that holds one row of widgets.
inline float single_row_panel_height() {
    return ImGui::GetFrameHeight() + 2.0F * ImGui::GetStyle().WindowPadding.y;
}

}  // namespace orvex::editor::layout
