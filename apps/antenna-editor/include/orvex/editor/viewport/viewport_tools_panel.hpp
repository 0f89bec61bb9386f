#pragma once

#include "orvex/app/text/texts.hpp"
#include "orvex/app/viewport/measurement_text.hpp"
#include "orvex/app/viewport/viewport_scene.hpp"
#include "orvex/app/viewport/viewport_state.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/editor/ui/editor_app.hpp"
#include "orvex/suite/settings.hpp"

#include <optional>
#include <string_view>

namespace orvex::editor {

// The tool labels and the Cancel button under the workspace heading, drawn
// into the current row.
void show_viewport_tool_strip(ViewportUiState& state, UiLanguage language, UiMode mode,
                              const EditorSelection& selection, const domain::AntennaDocument& document);

// Suffix (in the interface language) and scale of the suite's length unit;
// the automatic unit is metres.
[[nodiscard]] app::LengthDisplayUnit measurement_length_unit(suite::SettingsLengthUnit unit,
                                                             UiLanguage language) noexcept;

// The body of the Measurement window: distance and the three differences.
void show_measurement_overlay(const app::Measurement& measurement, char separator, suite::SettingsLengthUnit unit,
                              UiLanguage language);

// One labelled value of the Measurement window.
void show_measurement_row(std::string_view value, app::TextId label, UiLanguage language);

// The Measurement window while the state holds a measurement; its close box
// drops the measurement.
void show_measurement_window(ViewportUiState& state, char separator, suite::SettingsLengthUnit unit,
                             UiLanguage language);

// The exact scene table floating over the lower left of the central area.
void show_exact_scene_table_window(UiLanguage language, const app::ViewportScene& scene, app::ViewportView view,
                                   const std::optional<domain::ObjectId>& selected);

}  // namespace orvex::editor
