#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/shell/command_availability.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/editor/analysis/analysis_views.hpp"
#include "orvex/editor/project/project_commands.hpp"
#include "orvex/editor/shell/panels.hpp"
#include "orvex/editor/shell/widgets.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace orvex::editor {

namespace {

// Undo and Cancel share their Ukrainian label, so each button carries its
// own identity.
bool toolbar_button(std::string_view label, std::string_view id, bool enabled = true) {
    std::string text(label);
    text += "###toolbar_";
    text += id;
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::Button(text.c_str());
    ImGui::EndDisabled();
    ui::record_item(label, enabled);
    return clicked && enabled;
}

void hover_text_when_disabled(std::string_view text) {
    if (text.empty() || !ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
    ImGui::BeginTooltip();
    ui::label(text);
    ImGui::EndTooltip();
}

void group_separator() {
    ImGui::SameLine();
    ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
}

// The mode name at the right end of the row; English in both languages.
void show_mode_label_at_right(UiMode mode, UiLanguage language) {
    const std::string_view text =
        app::text(mode == UiMode::Engineer ? app::TextId::EngineerModeLabel : app::TextId::BasicModeLabel, language);
    const float width = ImGui::CalcTextSize(text.data(), text.data() + text.size()).x;
    const float right = ImGui::GetWindowContentRegionMax().x;
    ImGui::SameLine();
    const float x = std::max(ImGui::GetCursorPosX(), right - width);
    ImGui::SetCursorPosX(x);
    ImGui::AlignTextToFramePadding();
    ui::label(text);
}

// The same tool switch as the M key: a fresh Measure without pending points
// or drags.
void start_measure_tool(ViewportUiState& viewport) {
    cancel_viewport_interaction(viewport);
    viewport.tool = ViewportTool::Measure;
}

}  // namespace

void show_toolbar(EditorApp& app) {
    using app::TextId;
    const UiLanguage language = interface_language(app);
    const bool basic = app.ui_mode == UiMode::Basic;

    // Each control reads its state after the buttons to its left have acted.
    if (toolbar_button(app::text(TextId::CommandNew, language), "new")) open_new_antenna_wizard(app);
    ImGui::SameLine();
    if (toolbar_button(app::text(TextId::ToolbarOpen, language), "open"))
        show_outcome(app, choose_and_open_project(app));
    ImGui::SameLine();
    if (toolbar_button(app::text(TextId::CommandSave, language), "save"))
        show_outcome(app, save_or_save_as(app, false));
    group_separator();
    ImGui::SameLine();
    if (toolbar_button(app::text(TextId::CommandUndo, language), "undo", live_document(app).undo_count() > 0))
        show_outcome(app, undo_last_edit(app));
    ImGui::SameLine();
    if (toolbar_button(app::text(TextId::CommandRedo, language), "redo", live_document(app).redo_count() > 0))
        show_outcome(app, redo_last_edit(app));
    group_separator();
    ImGui::SameLine();
    if (toolbar_button(app::text(TextId::ToolbarFit, language), "fit")) app.viewport.fit_requested = true;
    if (!basic) {
        ImGui::SameLine();
        if (toolbar_button(app::text(TextId::MenuMeasure, language), "measure")) start_measure_tool(app.viewport);
    }
    group_separator();
    ImGui::SameLine();

    const app::CalculateBlock block = app::calculate_block(basic, app::is_analysis_work_running(app.analysis),
                                                           app.analysis.packaged_opennec_path.has_value());
    if (toolbar_button(app::text(basic ? TextId::CalculateAntenna : TextId::Calculate, language), "calculate",
                       block == app::CalculateBlock::None))
        calculate_for_mode(app);
    hover_text_when_disabled(app::calculate_block_text(block, language));
    ImGui::SameLine();

    if (toolbar_button(app::text(TextId::CommandCancel, language), "cancel",
                       app::is_analysis_work_running(app.analysis)))
        cancel_analysis(app);

    show_mode_label_at_right(app.ui_mode, language);
}

}  // namespace orvex::editor
