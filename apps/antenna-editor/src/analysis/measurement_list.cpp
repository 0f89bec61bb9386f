/*
 * Draws the measurement history as a scrolling list of selectable rows, each followed by a button
 * that asks to restore the model from that record. show_measurement_history works on a copy of the
 * stored selection. Rows toggle entries in the copy, then resolve_measurement_selection is handed
 * the copy, and any error it returns is shown in the error colour. A Restore press is only
 * returned to the caller, not acted on here.
 */
#include "orvex/app/measurements/measurement_rows.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/editor/analysis/analysis_views.hpp"
#include "orvex/editor/ui/widgets.hpp"

#include <imgui.h>

#include <string>

namespace orvex::editor {

namespace {

void show_measurement_row(const app::MeasurementHistory& history, const app::MeasurementRecord& record,
                          std::vector<domain::ObjectId>& selection, UiLanguage language,
                          app::RestoreRequest& restore) {
    // The record id scopes the row's widget ids, so rows with the same text and the repeated
    // Restore label do not clash.
    ImGui::PushID(record.record_id.to_string().c_str());
    const std::string row = app::measurement_row_text(history, record, language);
    bool selected = app::is_measurement_selected(selection, record.record_id);
    // Sizing the selectable to its own text keeps the click area off the rest of the line, where
    // the Restore button sits.
    const ImVec2 size = ImGui::CalcTextSize(row.c_str());
    if (ImGui::Selectable(row.c_str(), &selected, 0, size)) app::toggle_measurement_selection(selection, record.record_id);
    ui::record_item(row);
    ImGui::SameLine();
    // A later row's press overwrites an earlier one, so at most one request leaves the frame.
    if (ui::button(app::text(app::TextId::RestoreModel, language))) restore = record.record_id;
    ImGui::PopID();
}

}  // namespace

void show_measurement_list(const app::MeasurementHistory& history, std::vector<domain::ObjectId>& selection,
                           UiLanguage language, app::RestoreRequest& restore) {
    for (const app::MeasurementRecord& record : history.records)
        show_measurement_row(history, record, selection, language, restore);
}

app::RestoreRequest show_measurement_history(app::MeasurementHistory& history, UiLanguage language) {
    app::RestoreRequest restore;
    std::vector<domain::ObjectId> selection = history.selection;
    // At most 300 points high; a short history takes only its own height.
    const float rows_height = ImGui::GetFrameHeightWithSpacing() * static_cast<float>(history.records.size()) +
                              ImGui::GetStyle().WindowPadding.y * 2.0F;
    // With a frame height of 25 and padding of 8, four records give 4 × 25 + 16 = 116 points.
    // Twenty give 516, which is held at 300 and scrolls.
    const float height = rows_height < 300.0F ? rows_height : 300.0F;
    if (ImGui::BeginChild("antenna_measurement_scroll", ImVec2(0.0F, height), false,
                          ImGuiWindowFlags_HorizontalScrollbar))
        show_measurement_list(history, selection, language, restore);
    // EndChild is called whatever BeginChild returned, as ImGui requires.
    ImGui::EndChild();
    // The copy is handed back every frame, whether or not a row was clicked.
    if (const domain::Status stored = app::resolve_measurement_selection(history, selection); !stored) {
        ImGui::PushStyleColor(ImGuiCol_Text, ui::error_colour());
        ui::wrapped_label(stored.error().detail);
        ImGui::PopStyleColor();
    }
    ui::wrapped_label(app::measurement_history_alternative(history, language));
    return restore;
}

}  // namespace orvex::editor
