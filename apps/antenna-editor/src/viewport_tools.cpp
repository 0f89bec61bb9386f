/*
 * Defines the viewport tool functions with empty bodies. The tool strip reports no change, and
 * only the measurement window title returns text.
 */
#include "orvex/editor/viewport_tools.hpp"

namespace orvex::editor {

bool show_viewport_tool_strip(ViewportUiState&, UiLanguage, UiMode, const EditorSelection&,
                              const domain::AntennaDocument&) {
    // Nothing is drawn, so the interaction never changes.
    return false;
}

void show_measurement_overlay(const app::Measurement&, char, suite::SettingsLengthUnit, UiLanguage) {}

void show_measurement_row(std::string_view, std::string_view, std::string_view, UiLanguage) {}

std::string_view measurement_window_title(UiLanguage language) noexcept {
    return localized(language, "Measurement", "Результат вимірювання");
}

void show_exact_scene_table_window(UiLanguage, const app::ViewportScene&, app::ViewportView,
                                   const std::optional<domain::ObjectId>&) {}

}  // namespace orvex::editor
