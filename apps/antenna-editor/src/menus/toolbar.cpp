/*
 * Draws the toolbar as one row of buttons that wraps onto more lines in a narrow window.
 * toolbar_entries lists what the row holds for the current mode. toolbar_layout measures each
 * entry and lets wrap_row place it. show_toolbar walks that layout with a ToolbarPlacer while
 * drawing the buttons in the same order. toolbar_panel_height uses the same layout so the panel
 * can be sized to its line count; each placer.next() consumes one place, so the entry list and the
 * drawing sequence must match one to one.
 */
#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/shell/command_availability.hpp"
#include "orvex/app/shell/row_wrap.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/editor/menus/menus.hpp"
#include "orvex/editor/ui/widgets.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvex::editor {

namespace {

// Undo and Cancel share their Ukrainian label, so each button carries its
// own identity.
bool toolbar_button(std::string_view label, std::string_view id, bool enabled = true) {
    // The ### suffix makes ImGui build the id from "toolbar_" plus id alone, so the visible label
    // can change with the language without changing the button's identity.
    std::string text(label);
    text += "###toolbar_";
    text += id;
    ImGui::BeginDisabled(!enabled);
    const bool clicked = ImGui::Button(text.c_str());
    ImGui::EndDisabled();
    ui::record_item(label, enabled);
    // A click is reported only for an enabled button.
    return clicked && enabled;
}

void hover_text_when_disabled(std::string_view text) {
    if (text.empty() || !ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
    ImGui::BeginTooltip();
    ui::label(text);
    ImGui::EndTooltip();
}

// What the row holds in this frame, in drawing order: the buttons' labels,
// the separators between groups and the mode name at the right end.
struct ToolbarEntry {
    // Control is the default. Separator takes no width, and RightEnd marks the mode name.
    app::RowItemKind kind = app::RowItemKind::Control;
    std::string_view label;
};

std::string_view mode_label(UiMode mode, UiLanguage language) {
    return app::text(mode == UiMode::Engineer ? app::TextId::EngineerModeLabel : app::TextId::BasicModeLabel, language);
}

std::vector<ToolbarEntry> toolbar_entries(const EditorApp& app) {
    using app::RowItemKind;
    using app::TextId;
    const UiLanguage language = interface_language(app);
    const bool chosen_backend = app::mode_offers(app.ui_mode, ModeOffer::ChosenBackend);
    // Each control is measured from the same localized text that show_toolbar draws, so the widths
    // match.
    const auto control = [&](TextId id) { return ToolbarEntry{RowItemKind::Control, app::text(id, language)}; };
    const ToolbarEntry separator{RowItemKind::Separator, {}};
    std::vector<ToolbarEntry> entries{control(TextId::CommandNew), control(TextId::ToolbarOpen),
                                      control(TextId::CommandSave), separator,
                                      control(TextId::CommandUndo), control(TextId::CommandRedo),
                                      separator, control(TextId::ToolbarFit)};
    // Added under the same mode condition that show_toolbar uses for its Measure button; otherwise
    // the places after it would shift by one.
    if (app::mode_offers(app.ui_mode, ModeOffer::WorkspaceTools)) entries.push_back(control(TextId::MenuMeasure));
    entries.push_back(separator);
    entries.push_back(control(chosen_backend ? TextId::Calculate : TextId::CalculateAntenna));
    entries.push_back(control(TextId::CommandCancel));
    entries.push_back({RowItemKind::RightEnd, mode_label(app.ui_mode, language)});
    return entries;
}

// Where each entry goes in a row `width` wide: a narrow window wraps the
// row, as the workspace's tool strip does, rather than cutting off its end.
app::RowLayout toolbar_layout(const EditorApp& app, float width) {
    const ImGuiStyle& style = ImGui::GetStyle();
    std::vector<app::RowItem> items;
    for (const ToolbarEntry& entry : toolbar_entries(app)) {
        const float text = ImGui::CalcTextSize(entry.label.data(), entry.label.data() + entry.label.size()).x;
        switch (entry.kind) {
            // A button is its text width plus frame padding on both sides; 50 px of text with 4 px
            // padding takes 58 px.
            case app::RowItemKind::Control: items.push_back({text + style.FramePadding.x * 2.0F, entry.kind}); break;
            // A vertical separator is drawn one pixel wide but takes no room.
            case app::RowItemKind::Separator: items.push_back({0.0F, entry.kind}); break;
            // The mode name is plain text, so it gets no padding.
            case app::RowItemKind::RightEnd: items.push_back({text, entry.kind}); break;
        }
    }
    // Item spacing goes to wrap_row as the gap between entries.
    return app::wrap_row(items, style.ItemSpacing.x, width);
}

// Moves the cursor to the row's next entry; false when it is not shown.
class ToolbarPlacer {
public:
    explicit ToolbarPlacer(app::RowLayout layout) : layout_(std::move(layout)) {}

    // Each call takes the next place whether or not it is shown, so later entries stay matched to
    // their own places.
    bool next() {
        if (next_ >= layout_.places.size()) return false;
        const app::RowPlace& place = layout_.places[next_++];
        if (!place.shown) return false;
        // After an item ImGui stands on the next line already.
        if (line_ && *line_ == place.line) ImGui::SameLine();
        // Place x is measured from the left edge of the content region.
        ImGui::SetCursorPosX(ImGui::GetWindowContentRegionMin().x + place.x);
        line_ = place.line;
        return true;
    }

private:
    app::RowLayout layout_;
    std::size_t next_ = 0;
    // Line of the last shown place; it is empty before the first, so the first entry never calls
    // SameLine.
    std::optional<std::size_t> line_;
};

void group_separator(ToolbarPlacer& placer) {
    // Drawn only when its place is shown.
    if (placer.next()) ImGui::SeparatorEx(ImGuiSeparatorFlags_Vertical);
}

}  // namespace

float toolbar_panel_height(const EditorApp& app, float panel_width) {
    const ImGuiStyle& style = ImGui::GetStyle();
    // The layout width is the panel width minus the window padding on both sides.
    const auto lines = static_cast<float>(toolbar_layout(app, panel_width - style.WindowPadding.x * 2.0F).lines);
    // Lines of frame height, spacing between lines, and vertical padding. For 2 lines with frame
    // 20, spacing 4 and padding 8, the height is 40 + 4 + 16 = 60.
    return lines * ImGui::GetFrameHeight() + (lines - 1.0F) * style.ItemSpacing.y + style.WindowPadding.y * 2.0F;
}

void show_toolbar(EditorApp& app) {
    using app::TextId;
    const UiLanguage language = interface_language(app);
    const bool chosen_backend = app::mode_offers(app.ui_mode, ModeOffer::ChosenBackend);
    ToolbarPlacer placer(
        toolbar_layout(app, ImGui::GetWindowContentRegionMax().x - ImGui::GetWindowContentRegionMin().x));

    // Each control reads its state after the buttons to its left have acted.
    placer.next();
    if (toolbar_button(app::text(TextId::CommandNew, language), "new"))
        run_editor_command(app, {app::EditorCommand::NewAntenna{}});
    placer.next();
    if (toolbar_button(app::text(TextId::ToolbarOpen, language), "open"))
        run_editor_command(app, {app::EditorCommand::Open{}});
    placer.next();
    if (toolbar_button(app::text(TextId::CommandSave, language), "save"))
        run_editor_command(app, {app::EditorCommand::Save{}});
    group_separator(placer);
    placer.next();
    // Undo and Redo read the history counts after any New, Open or Save click above has run.
    if (toolbar_button(app::text(TextId::CommandUndo, language), "undo", live_document(app).undo_count() > 0))
        run_editor_command(app, {app::EditorCommand::Undo{}});
    placer.next();
    if (toolbar_button(app::text(TextId::CommandRedo, language), "redo", live_document(app).redo_count() > 0))
        run_editor_command(app, {app::EditorCommand::Redo{}});
    group_separator(placer);
    placer.next();
    if (toolbar_button(app::text(TextId::ToolbarFit, language), "fit"))
        run_editor_command(app, {app::EditorCommand::FitView{}});
    // Same condition as in toolbar_entries, which keeps the places aligned.
    if (app::mode_offers(app.ui_mode, ModeOffer::WorkspaceTools)) {
        placer.next();
        if (toolbar_button(app::text(TextId::MenuMeasure, language), "measure"))
            run_editor_command(app, {app::EditorCommand::MeasureTool{}});
    }
    group_separator(placer);

    // The first argument is true exactly when the mode has no chosen backend, matching the
    // simulation menu's first branch.
    const app::CalculateBlock block = app::calculate_block(!chosen_backend, app::is_analysis_work_running(app.analysis),
                                                           app.analysis.packaged_opennec_path.has_value());
    placer.next();
    if (toolbar_button(app::text(chosen_backend ? TextId::Calculate : TextId::CalculateAntenna, language), "calculate",
                       block == app::CalculateBlock::None))
        run_editor_command(app, {app::EditorCommand::Calculate{}});
    // Must directly follow the calculate button, so the hover test refers to it.
    hover_text_when_disabled(app::calculate_block_text(block, language));

    placer.next();
    if (toolbar_button(app::text(TextId::CommandCancel, language), "cancel",
                       app::is_analysis_work_running(app.analysis)))
        run_editor_command(app, {app::EditorCommand::CancelWork{}});

    // The mode name at the right end of the row.
    placer.next();
    // Aligned to frame padding, so the text sits level with the buttons.
    ImGui::AlignTextToFramePadding();
    ui::label(mode_label(app.ui_mode, language));
}

}  // namespace orvex::editor
