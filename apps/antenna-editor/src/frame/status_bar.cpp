/*
 * Draws the status bar row: the status line on the left and a Saved or Modified indicator at the
 * right end. The indicator text depends on whether the live document has unsaved changes.
 * show_status_text measures the indicator first, clips the status text to the space left of it,
 * then draws the indicator in the place it kept.
 */
#include "orvex/app/text/texts.hpp"
#include "orvex/editor/frame/status_bar.hpp"
#include "orvex/editor/ui/widgets.hpp"

#include <imgui.h>

#include <string>

namespace orvex::editor {

// Gives the localized Modified text while the live document has unsaved changes, otherwise Saved.
// Measuring and drawing both call it, so the measured text is the drawn text.
std::string_view saved_indicator_text(const EditorApp& app) noexcept {
    const bool unsaved = domain::has_unsaved_changes(live_document(app));
    return app::text(unsaved ? app::TextId::Modified : app::TextId::Saved, interface_language(app));
}

void show_saved_indicator(const EditorApp& app) { ui::label(saved_indicator_text(app)); }

void show_status_text(EditorApp& app) {
    // The indicator keeps its place at the right end; a long status line is
    // cut off before it rather than pushing it out of the window.
    const std::string status = app.status_line;
    const std::string_view indicator = saved_indicator_text(app);
    const float spacing = ImGui::GetStyle().ItemSpacing.x;
    const float indicator_width = ImGui::CalcTextSize(indicator.data(), indicator.data() + indicator.size()).x;
    const float row_left = ImGui::GetCursorPosX();
    const float row_right = ImGui::GetWindowContentRegionMax().x;
    // Left edge of the indicator, clamped so it never starts left of the row. With a row from 8 to
    // 400 and a 60-wide indicator it starts at 340; a 500-wide indicator would start at 8.
    const float indicator_left = std::max(row_left, row_right - indicator_width);

    const ImVec2 window_pos = ImGui::GetWindowPos();
    ImGui::AlignTextToFramePadding();
    // The clip rect is in screen coordinates, hence the window position offsets. It ends one item
    // spacing before the indicator, leaving a gap after the status text.
    ImGui::PushClipRect(ImVec2(window_pos.x + row_left, window_pos.y),
                        ImVec2(window_pos.x + indicator_left - spacing, window_pos.y + ImGui::GetWindowHeight()), true);
    ui::label(status);
    ImGui::PopClipRect();

    // SameLine with a position puts the indicator at indicator_left in window coordinates, on the
    // same row as the status text.
    ImGui::SameLine(indicator_left);
    ImGui::AlignTextToFramePadding();
    show_saved_indicator(app);
}

}  // namespace orvex::editor
