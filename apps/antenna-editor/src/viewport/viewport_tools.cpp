/*
 * Draws the workspace tool strip, the measurement window and the exact scene table, with English
 * or Ukrainian labels picked through localized. The tool strip writes the chosen interaction into
 * ViewportUiState and drops the pending point whenever the interaction changes. The measurement
 * window exists only while state.measurement holds a value, and closing it empties that value. The
 * exact scene table is an undecorated, fixed window anchored just inside the bottom-left of the
 * central area, showing the formatted scene in a read-only multiline field.
 */
#include "orvex/editor/viewport/viewport_tools.hpp"

#include "orvex/editor/shell/fonts.hpp"
#include "orvex/editor/shell/widgets.hpp"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <string>

namespace orvex::editor {

namespace {

// Gap in pixels between the table window and the corner it is anchored to.
constexpr float exact_scene_offset = 12.0F;
// Minimum width of the text field, and the fixed width of its scroll area.
constexpr float exact_scene_width = 620.0F;
// Height cap of the scroll area; taller tables scroll.
constexpr float exact_scene_max_height = 180.0F;

// A tool label of the strip, as wide as its text; true when clicked.
bool tool_label(std::string_view label, bool selected, bool enabled = true) {
    const std::string text(label);
    if (!enabled) ImGui::BeginDisabled();
    const bool clicked = ImGui::Selectable(text.c_str(), selected, ImGuiSelectableFlags_None,
                                           ImGui::CalcTextSize(text.c_str(), nullptr, true));
    if (!enabled) ImGui::EndDisabled();
    ui::record_item(label, enabled);
    return clicked && enabled;
}

// True only when the selection has an id and that id names a component in the document.
bool selects_document_component(const EditorSelection& selection, const domain::AntennaDocument& document) {
    const auto id = selection.object_id();
    return id && domain::find_component_by_id(document, *id) != nullptr;
}

}  // namespace

bool show_viewport_tool_strip(ViewportUiState& state, UiLanguage language, UiMode mode,
                              const EditorSelection& selection, const domain::AntennaDocument& document) {
    // Snapshot used to tell whether a label or Cancel changed the interaction.
    const ViewportInteraction before = state.interaction;
    ImGui::AlignTextToFramePadding();  // the labels on the Cancel button's line
    // Each tool sets the interaction when its label is clicked, then stays on the same line, so
    // Cancel ends up on that line too.
    const auto tool = [&](std::string_view english, std::string_view ukrainian, ViewportInteraction value,
                          bool enabled = true) {
        if (tool_label(localized(language, english, ukrainian), state.interaction == value, enabled))
            state.interaction = value;
        ImGui::SameLine();
    };
    tool("Select", "Вибір", ViewportInteraction::Select);
    // Add Wire and Measure appear only in Engineer mode.
    if (mode == UiMode::Engineer) {
        tool("Add Wire", "Додати провід", ViewportInteraction::AddWire);
        tool("Measure", "Виміряти", ViewportInteraction::Measure);
    }
    // Move is disabled unless a document component is selected.
    tool("Move", "Перемістити", ViewportInteraction::MoveComponent, selects_document_component(selection, document));

    const std::string_view cancel = localized(language, "Cancel", "Скасувати");
    const bool cancel_clicked = ImGui::Button(std::string(cancel).c_str());
    ui::record_item(cancel);
    if (cancel_clicked) cancel_viewport_interaction(state);

    // A half-finished Add Wire or Measure belongs to the tool it was begun with.
    const bool changed = state.interaction != before;
    if (changed) state.pending_point.reset();
    // True when either a tool label or Cancel changed the interaction.
    return changed;
}

// Pairs a unit symbol with that unit's length in metres; Automatic shows metres. The final return
// covers a value outside the listed cases.
app::LengthDisplayUnit measurement_length_unit(suite::SettingsLengthUnit unit) noexcept {
    switch (unit) {
    case suite::SettingsLengthUnit::Automatic: return {"m", 1.0};
    case suite::SettingsLengthUnit::Millimeter: return {"mm", 0.001};
    case suite::SettingsLengthUnit::Centimeter: return {"cm", 0.01};
    case suite::SettingsLengthUnit::Meter: return {"m", 1.0};
    case suite::SettingsLengthUnit::Kilometer: return {"km", 1000.0};
    case suite::SettingsLengthUnit::Inch: return {"in", 0.0254};
    case suite::SettingsLengthUnit::Foot: return {"ft", 0.3048};
    }
    return {"m", 1.0};
}

// The label goes first, with the value on the same line.
void show_measurement_row(std::string_view value, std::string_view english, std::string_view ukrainian,
                          UiLanguage language) {
    ui::label(localized(language, english, ukrainian));
    ImGui::SameLine();
    ui::label(value);
}

// One label-value row for each MeasurementRow, in the order measurement_rows returns them.
void show_measurement_overlay(const app::Measurement& measurement, char separator, suite::SettingsLengthUnit unit,
                              UiLanguage language) {
    for (const app::MeasurementRow& row : app::measurement_rows(measurement, separator, measurement_length_unit(unit)))
        show_measurement_row(row.value, row.english, row.ukrainian, language);
}

std::string_view measurement_window_title(UiLanguage language) noexcept {
    return localized(language, "Measurement", "Результат вимірювання");
}

void show_measurement_window(ViewportUiState& state, char separator, suite::SettingsLengthUnit unit,
                             UiLanguage language) {
    // Without a measurement, no window is created at all.
    if (!state.measurement) return;
    bool open = true;
    // First shown near the top of the workspace, clear of the side panels and
    // of the middle, where the measured points usually are.
    ImGui::SetNextWindowPos(ImVec2(ImGui::GetIO().DisplaySize.x * 0.5F, 120.0F), ImGuiCond_FirstUseEver);
    // ImGui identifies the window by the text after "###", so the visible title can change with
    // the language while the window keeps its identity and position.
    const std::string title = std::string(measurement_window_title(language)) + "###workspace_measurement";
    if (ImGui::Begin(title.c_str(), &open,
                     ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize |
                         ImGuiWindowFlags_NoSavedSettings)) {
        show_measurement_overlay(*state.measurement, separator, unit, language);
    }
    ImGui::End();
    // Closing the window with its close box drops the measurement, so the window is gone from the
    // next frame on.
    if (!open) state.measurement.reset();
}

void show_exact_scene_table_window(UiLanguage language, const app::ViewportScene& scene, app::ViewportView view,
                                   const std::optional<domain::ObjectId>& selected) {
    // The central area ends where the messages panel ends.
    ImVec2 corner(0.0F, ImGui::GetIO().DisplaySize.y);
    if (const ImGuiWindow* messages = ImGui::FindWindowByName("antenna_messages"); messages != nullptr)
        corner = ImVec2(messages->Pos.x, messages->Pos.y + messages->Size.y);
    // Pivot (0, 1) makes the position the window's bottom-left. Example: if the messages panel
    // ends at (0, 700), the window's bottom-left lands at (12, 688).
    ImGui::SetNextWindowPos(ImVec2(corner.x + exact_scene_offset, corner.y - exact_scene_offset), ImGuiCond_Always,
                            ImVec2(0.0F, 1.0F));
    constexpr ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                                       ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings |
                                       ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    // nullptr for the open flag, so the window has no close box.
    if (ImGui::Begin("exact_scene_overlay", nullptr, flags)) {
        ui::label(localized(language, "Exact scene table", "Точна таблиця сцени"));
        // Formatted again each frame. The string is non-const because InputTextMultiline takes a
        // char buffer.
        std::string table = app::format_scene_table(scene, view, selected);

        ImFont* mono = current_fonts().mono;
        // The monospace font is pushed only if it is loaded; the matching pop comes after
        // EndChild.
        if (mono != nullptr) ImGui::PushFont(mono);
        const ImVec2 padding = ImGui::GetStyle().FramePadding;
        const ImVec2 text_size = ImGui::CalcTextSize(table.data(), table.data() + table.size());
        // The field is at least 620 px wide, and its height is the text plus padding plus one
        // extra line. Example: text 800 px wide with 4 px padding gives 809 px.
        const ImVec2 field(std::max(text_size.x + 2.0F * padding.x + 1.0F, exact_scene_width),
                           text_size.y + 2.0F * padding.y + ImGui::GetTextLineHeight());
        // The scroll area fits the field, the window padding and a scrollbar, up to the 180 px
        // cap.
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
    }
    ImGui::End();
}

}  // namespace orvex::editor
