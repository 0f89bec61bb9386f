/*
 * Draws the workspace tool strip, the measurement window and the exact scene table, taking every
 * label from app::text by TextId. The app layer decides which strip entries exist, whether they
 * appear selected or enabled, and what a click does, through viewport_tool_strip and
 * choose_viewport_tool. This code only lays the entries out, wrapping to a new line when the next
 * one would pass the window's right edge. Both windows are described by a ui::WindowLook and drawn
 * through ui::show_window_of or ui::show_window, and the measurement window is tied to
 * state.measurement.
 */
#include "orvex/editor/viewport/viewport_tools_panel.hpp"

#include "orvex/app/shell/row_wrap.hpp"
#include "orvex/app/viewport/viewport_tools_model.hpp"
#include "orvex/editor/ui/fonts.hpp"
#include "orvex/editor/ui/widgets.hpp"
#include "orvex/editor/ui/windows.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

namespace orvex::editor {

namespace {

using app::TextId;

// Anchor gap, minimum field width and scroll-area height cap for the exact scene table, all in
// pixels.
constexpr float exact_scene_offset = 12.0F;
constexpr float exact_scene_width = 620.0F;
constexpr float exact_scene_max_height = 180.0F;

// A tool label of the strip, as wide as its text; true when clicked.
bool tool_label(std::string_view label, bool selected, bool enabled) {
    const std::string text(label);
    if (!enabled) ImGui::BeginDisabled();
    const bool clicked = ImGui::Selectable(text.c_str(), selected, ImGuiSelectableFlags_None,
                                           ImGui::CalcTextSize(text.c_str(), nullptr, true));
    if (!enabled) ImGui::EndDisabled();
    ui::record_item(label, enabled);
    return clicked && enabled;
}

// The bottom-left corner of the central area: where the messages panel ends.
ImVec2 central_area_bottom_left() {
    if (const ImGuiWindow* messages = ImGui::FindWindowByName("antenna_messages"); messages != nullptr)
        return ImVec2(messages->Pos.x, messages->Pos.y + messages->Size.y);
    return ImVec2(0.0F, ImGui::GetIO().DisplaySize.y);
}

}  // namespace

void show_viewport_tool_strip(ViewportUiState& state, UiLanguage language, UiMode mode,
                              const EditorSelection& selection, const domain::AntennaDocument& document) {
    // A narrow workspace wraps the strip rather than cutting off Cancel.
    const float right_edge = ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x;
    bool first = true;
    // The first item stays at the start of the line. Every later item first joins the line, then
    // moves to a new line if its width, starting at the cursor, would pass right_edge.
    const auto place = [&](float width) {
        if (!first) {
            ImGui::SameLine();
            if (app::wraps_to_next_line(ImGui::GetCursorScreenPos().x, width, right_edge)) ImGui::NewLine();
        }
        first = false;
        ImGui::AlignTextToFramePadding();  // the labels on the Cancel button's line
    };
    const bool workspace_tools = app::mode_offers(mode, ModeOffer::WorkspaceTools);
    for (const app::ToolStripEntry& entry : app::viewport_tool_strip(state, workspace_tools, selection, document)) {
        const std::string_view label = app::text(entry.label, language);
        place(ImGui::CalcTextSize(label.data(), label.data() + label.size()).x);
        // A click hands the entry's tool to the app layer; the result is discarded.
        if (tool_label(label, entry.shown_selected, entry.enabled)) (void)app::choose_viewport_tool(state, entry.tool);
    }
    const std::string_view cancel = app::text(TextId::CommandCancel, language);
    // Cancel is a button, so its width includes frame padding on both sides. Example: 50 px of
    // text with 4 px padding reserves 58 px.
    place(ImGui::CalcTextSize(cancel.data(), cancel.data() + cancel.size()).x + ImGui::GetStyle().FramePadding.x * 2.0F);
    if (ui::button(cancel)) cancel_viewport_interaction(state);
}

// Pairs the localized unit symbol with that unit's length in metres; Automatic shows metres. The
// final return covers a value outside the listed cases.
app::LengthDisplayUnit measurement_length_unit(suite::SettingsLengthUnit unit, UiLanguage language) noexcept {
    const auto symbol = [language](TextId id) { return app::text(id, language); };
    switch (unit) {
        case suite::SettingsLengthUnit::Automatic: return {symbol(TextId::MetreSymbol), 1.0};
        case suite::SettingsLengthUnit::Millimeter: return {symbol(TextId::MillimetreSymbol), 0.001};
        case suite::SettingsLengthUnit::Centimeter: return {symbol(TextId::CentimetreSymbol), 0.01};
        case suite::SettingsLengthUnit::Meter: return {symbol(TextId::MetreSymbol), 1.0};
        case suite::SettingsLengthUnit::Kilometer: return {symbol(TextId::KilometreSymbol), 1000.0};
        case suite::SettingsLengthUnit::Inch: return {symbol(TextId::InchSymbol), 0.0254};
        case suite::SettingsLengthUnit::Foot: return {symbol(TextId::FootSymbol), 0.3048};
    }
    return {symbol(TextId::MetreSymbol), 1.0};
}

// The localized label goes first, with the value on the same line.
void show_measurement_row(std::string_view value, TextId label, UiLanguage language) {
    ui::label(app::text(label, language));
    ImGui::SameLine();
    ui::label(value);
}

void show_measurement_overlay(const app::Measurement& measurement, char separator, suite::SettingsLengthUnit unit,
                              UiLanguage language) {
    for (const app::MeasurementRow& row : app::measurement_rows(measurement, separator, measurement_length_unit(unit, language)))
        show_measurement_row(row.value, row.label, language);
}

void show_measurement_window(ViewportUiState& state, char separator, suite::SettingsLengthUnit unit,
                             UiLanguage language) {
    ui::WindowLook look;
    look.title = app::text(TextId::MeasurementTitle, language);
    look.id = "workspace_measurement";
    look.flags = ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
                 ImGuiWindowFlags_NoSavedSettings;
    // First shown near the top of the workspace, clear of the side panels and
    // of the middle, where the measured points usually are.
    look.position = ImVec2(ImGui::GetIO().DisplaySize.x * 0.5F, 120.0F);
    // The window is bound to the optional state.measurement, and its body draws the held
    // measurement's rows.
    ui::show_window_of(state.measurement, look, [&](const app::Measurement& measurement) {
        show_measurement_overlay(measurement, separator, unit, language);
    });
}

void show_exact_scene_table_window(UiLanguage language, const app::ViewportScene& scene, app::ViewportView view,
                                   const std::optional<domain::ObjectId>& selected) {
    const ImVec2 corner = central_area_bottom_left();
    ui::WindowLook look;
    look.id = "exact_scene_overlay";
    look.flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_AlwaysAutoResize |
                 ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    look.closable = false;
    // With the bottom-left pivot set below, the window sits 12 px right of and 12 px above the
    // corner.
    look.position = ImVec2(corner.x + exact_scene_offset, corner.y - exact_scene_offset);
    look.position_condition = ImGuiCond_Always;
    look.pivot = ImVec2(0.0F, 1.0F);
    // Shown while the View menu's toggle is on; it has no close box of its own.
    bool shown = true;
    ui::show_window(shown, look, [&] {
        ui::label(app::text(TextId::ExactSceneTableTitle, language));
        // Formatted again each frame. The string is non-const because InputTextMultiline takes a
        // char buffer.
        std::string table = app::format_scene_table(scene, view, selected);

        ImFont* mono = current_fonts().mono;
        if (mono != nullptr) ImGui::PushFont(mono);
        const ImVec2 padding = ImGui::GetStyle().FramePadding;
        const ImVec2 text_size = ImGui::CalcTextSize(table.data(), table.data() + table.size());
        // At least 620 px wide, with one spare line of height beyond the text and its padding.
        const ImVec2 field(std::max(text_size.x + 2.0F * padding.x + 1.0F, exact_scene_width),
                           text_size.y + 2.0F * padding.y + ImGui::GetTextLineHeight());
        // Enough for the field, the window padding and a scrollbar, capped at 180 px.
        const float scroll_height =
            std::min(field.y + 2.0F * ImGui::GetStyle().WindowPadding.y + ImGui::GetStyle().ScrollbarSize,
                     exact_scene_max_height);
        ImGui::BeginChild("exact_scene_scroll", ImVec2(exact_scene_width, scroll_height), false,
                          ImGuiWindowFlags_HorizontalScrollbar);
        // A read-only text field: the toolkit's own selection and copy work in it.
        ImGui::InputTextMultiline("##exact_scene_text", table.data(), table.size() + 1, field,
                                  ImGuiInputTextFlags_ReadOnly);
        ui::record_item(table);
        ImGui::EndChild();
        if (mono != nullptr) ImGui::PopFont();
    });
}

}  // namespace orvex::editor
