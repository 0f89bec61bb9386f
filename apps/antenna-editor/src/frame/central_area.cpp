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

// Every message of the last frame that had any, the status line last. On one
// line, the oldest giving way when they do not fit: a run's news must not push
// the results down under the pointer (Start and Cancel would jump). A refusal
// or a warning, or a newest text too long for the line, wraps instead in a box
// of fixed height that scrolls, so it reads to its end; a line breaks only at
// spaces, never inside a unit a message marks (a coordinate, a name with its
// reference).
void show_frame_messages(const EditorApp& app) {
    if (app.frame_messages.empty() || app.frame_messages.back().text != app.status_line) {
        ui::wrapped_message(app.status_line, {});
        return;
    }
    const auto width_of = [](const std::string& text) { return ImGui::CalcTextSize(text.c_str()).x; };
    const float spacing = ImGui::GetFontSize();
    const float room = ImGui::GetContentRegionAvail().x;
    const bool findings = std::ranges::any_of(
        app.frame_messages, [](const app::Message& message) { return message.severity != app::MessageSeverity::Info; });
    if (findings || width_of(app.frame_messages.back().text) > room) {
        const float height = ImGui::GetTextLineHeightWithSpacing() * 4.0F + ImGui::GetStyle().ItemSpacing.y;
        ImGui::BeginChild("frame_messages", ImVec2(0.0F, height), false);
        for (const app::Message& message : app.frame_messages) ui::wrapped_message(message.text, message.unbroken);
        ImGui::EndChild();
        return;
    }
    std::size_t first = app.frame_messages.size() - 1;
    float width = width_of(app.frame_messages[first].text);
    while (first > 0) {
        const float wider = width + spacing + width_of(app.frame_messages[first - 1].text);
        if (wider > room) break;
        width = wider;
        --first;
    }
    for (std::size_t index = first; index < app.frame_messages.size(); ++index) {
        if (index != first) ImGui::SameLine(0.0F, spacing);
        ui::label(app.frame_messages[index].text);
    }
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
