#include "orvex/app/text/texts.hpp"
#include "orvex/editor/analysis/analysis_views.hpp"
#include "orvex/editor/frame/central_area.hpp"
#include "orvex/editor/ui/panel_layout.hpp"
#include "orvex/editor/ui/widgets.hpp"
#include "orvex/editor/ui/windows.hpp"
#include "orvex/editor/viewport/viewport_panel.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>

namespace orvex::editor {

namespace {

constexpr float messages_default_height = 300.0F;
constexpr float messages_min_height = 96.0F;

// Every message of the last frame that had any, the status line last, in a
// box of fixed height: a frame with more news than the one before must not
// push the results down under the pointer (Start and Cancel of a run would
// jump). Wrapped, so a long refusal with its corrections reads to its end;
// what does not fit scrolls.
void show_frame_messages(const EditorApp& app) {
    const float height = ImGui::GetTextLineHeightWithSpacing() * 3.0F + ImGui::GetStyle().ItemSpacing.y;
    ImGui::BeginChild("frame_messages", ImVec2(0.0F, height), false);
    if (app.frame_messages.empty() || app.frame_messages.back().text != app.status_line) {
        ui::wrapped_label(app.status_line);
    } else {
        for (const app::Message& message : app.frame_messages) ui::wrapped_label(message.text);
    }
    ImGui::EndChild();
}

}  // namespace

std::string_view messages_heading(UiMode mode, UiLanguage language) noexcept {
    return app::text(mode == UiMode::Basic ? app::TextId::ResultsHeading : app::TextId::MessagesResultsHeading, language);
}

void show_messages_panel(EditorApp& app) {
    ui::heading(messages_heading(app.ui_mode, interface_language(app)));
    show_frame_messages(app);
    ImGui::BeginChild("antenna_results_scroll", ImVec2(0.0F, 0.0F), false);
    show_analysis_panel(app);
    ImGui::EndChild();
}

void show_central_area(EditorApp& app, PanelRect area, float zoom) {
    // The messages panel spans only the central width; the user drags its
    // top edge, never below the minimum height.
    const float min_height = std::min(messages_min_height * zoom, area.height());
    const float remembered =
        layout::remembered_size("antenna_messages", ImVec2(0.0F, messages_default_height * zoom)).y;
    const float max_height = std::max(min_height, area.height());
    const PanelRect messages = layout::take_bottom(area, std::clamp(remembered, min_height, max_height));
    layout::place_next_panel(messages);
    ImGui::SetNextWindowSizeConstraints(ImVec2(messages.width(), min_height), ImVec2(messages.width(), max_height));
    ui::show_panel("antenna_messages", layout::panel_flags, [&app] { show_messages_panel(app); });

    layout::place_next_panel(area);
    // The padding frames the workspace panel only, not what it draws.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(8.0F * zoom, 8.0F * zoom));
    ui::show_panel("antenna_workspace", layout::panel_flags | ImGuiWindowFlags_NoResize, [&] {
        ImGui::PopStyleVar();
        show_viewport(app, area);
    });
}

}  // namespace orvex::editor
