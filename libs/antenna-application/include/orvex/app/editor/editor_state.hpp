#pragma once

#include "orvex/app/analysis/analysis_runtime.hpp"
#include "orvex/app/analysis/finding_text.hpp"
#include "orvex/app/editor/mode_offers.hpp"
#include "orvex/app/project/new_wizard_state.hpp"
#include "orvex/app/project/project_session.hpp"
#include "orvex/app/project/project_transition.hpp"
#include "orvex/app/properties/property_panel_state.hpp"
#include "orvex/app/shell/selection.hpp"
#include "orvex/app/viewport/viewport_state.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/suite/settings.hpp"

#include <chrono>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

namespace orvex::app {

// What the editor remembers between frames that its rules read and change:
// the project, the analysis, the selection and the typed texts. The window
// adds only what drawing needs. Lives on the main thread only.
struct EditorState {
    ProjectSession session;
    ViewportUiState viewport{};
    AnalysisRuntime analysis{};
    // The Properties texts being typed, one per field.
    std::vector<PropertyEditBuffer> property_edit_buffers{};
    // The name field open under a bindable row; it goes with the texts above.
    std::optional<ParameterNameForm> parameter_name_form{};
    // The newest parked transition; parking another drops it.
    std::optional<ProjectTransition> pending_action{};
    // The open New Antenna wizard.
    std::optional<NewAntennaWizardState> wizard{};
    std::chrono::steady_clock::time_point last_recovery_attempt{};
    // The suite settings in use.
    suite::ApplicationSettingsFile applied_suite_settings{};
    std::unordered_set<std::uint64_t> section_open_state{};
    domain::ObjectId inspected_material;
    // The separator of every number shown and typed.
    char decimal_separator = '.';
    UiMode ui_mode = UiMode::Basic;
    EditorSelection selection{EditorSelection::Project{}};
    // Exit was confirmed (Exit on a clean project, or a Close that ran): the
    // window's close request is let through from now on.
    bool exit_confirmed = false;
};

// A fresh state around the session: the analysis of its document, nothing
// selected but the project, copper inspected, the recovery clock started `now`.
[[nodiscard]] EditorState create_editor_state(ProjectSession session, std::chrono::steady_clock::time_point now);

// Brings the state in line with a project that has just replaced the
// previous one: selection, typed texts, inspected material, view and
// analysis start over.
void reset_editor_state_after_transition(EditorState& state);

// The document units the preferred suite units give: automatic length is
// metres, automatic frequency hertz.
[[nodiscard]] domain::DisplayUnits property_display_units(const suite::ApplicationSettingsFile& settings) noexcept;

// The separator and length unit the run commands read and show numbers in.
[[nodiscard]] TextUnits command_text_units(const EditorState& state) noexcept;

// The unit of the analysis area's frequency texts; automatic leaves the
// choice to the text.
[[nodiscard]] FrequencyTextUnit preferred_frequency_unit(const suite::ApplicationSettingsFile& settings) noexcept;

}  // namespace orvex::app
