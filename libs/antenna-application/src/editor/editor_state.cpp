/*
 * Builds the editor's initial state, resets it after a project transition, and turns application
 * settings into display and text units. create_editor_state and
 * reset_editor_state_after_transition both put selection, edit buffers, name form and inspected
 * material back to fixed starting values. The unit helpers read only the settings passed to them.
 */
#include "orvex/app/editor/editor_state.hpp"

#include "orvex/app/analysis/calculation_dispatch.hpp"
#include "orvex/domain/document/material.hpp"

#include <utility>

namespace orvex::app {

EditorState create_editor_state(ProjectSession session, std::chrono::steady_clock::time_point now) {
    // The runtime is built from the live document before the session is moved into the struct,
    // because the move would leave nothing to read.
    AnalysisRuntime analysis = create_analysis_runtime(session.live_document);
    return EditorState{
        .session = std::move(session),
        .viewport = {},
        .analysis = std::move(analysis),
        .property_edit_buffers = {},
        .parameter_name_form = std::nullopt,
        .pending_action = std::nullopt,
        .wizard = std::nullopt,
        .last_recovery_attempt = now,
        .applied_suite_settings = {},
        .section_open_state = {},
        .inspected_material = domain::new_builtin_copper().id,
    };
}

// The selection returns to the project, and the recovery attempt time restarts at now. A fit is
// requested for the new content. The analysis is reset last, against the session's current live
// document.
void reset_editor_state_after_transition(EditorState& state) {
    state.selection = EditorSelection{EditorSelection::Project{}};
    state.property_edit_buffers.clear();
    state.parameter_name_form.reset();
    state.inspected_material = domain::new_builtin_copper().id;
    state.last_recovery_attempt = std::chrono::steady_clock::now();
    cancel_viewport_interaction(state.viewport);
    state.viewport.fit_requested = true;
    reset_analysis_for_new_context(state.analysis, state.session.live_document);
}

// Automatic maps to metres and hertz here, while preferred_frequency_unit gives no unit for
// Automatic. Any angle setting other than Radians becomes degrees.
domain::DisplayUnits property_display_units(const suite::ApplicationSettingsFile& settings) noexcept {
    domain::DisplayUnits units;
    switch (settings.length_unit) {
        case suite::SettingsLengthUnit::Automatic:
        case suite::SettingsLengthUnit::Meter: units.length = domain::LengthUnit::Meter; break;
        case suite::SettingsLengthUnit::Millimeter: units.length = domain::LengthUnit::Millimeter; break;
        case suite::SettingsLengthUnit::Centimeter: units.length = domain::LengthUnit::Centimeter; break;
        case suite::SettingsLengthUnit::Kilometer: units.length = domain::LengthUnit::Kilometer; break;
        case suite::SettingsLengthUnit::Inch: units.length = domain::LengthUnit::Inch; break;
        case suite::SettingsLengthUnit::Foot: units.length = domain::LengthUnit::Foot; break;
    }
    switch (settings.frequency_unit) {
        case suite::SettingsFrequencyUnit::Automatic:
        case suite::SettingsFrequencyUnit::Hertz: units.frequency = domain::FrequencyUnit::Hertz; break;
        case suite::SettingsFrequencyUnit::Kilohertz: units.frequency = domain::FrequencyUnit::Kilohertz; break;
        case suite::SettingsFrequencyUnit::Megahertz: units.frequency = domain::FrequencyUnit::Megahertz; break;
        case suite::SettingsFrequencyUnit::Gigahertz: units.frequency = domain::FrequencyUnit::Gigahertz; break;
    }
    units.angle = settings.angle_unit == suite::SettingsAngleUnit::Radians ? domain::AngleUnit::Radian
                                                                           : domain::AngleUnit::Degree;
    return units;
}

// Automatic yields nullopt, so callers choose a unit themselves.
FrequencyTextUnit preferred_frequency_unit(const suite::ApplicationSettingsFile& settings) noexcept {
    switch (settings.frequency_unit) {
        case suite::SettingsFrequencyUnit::Hertz:
            return domain::FrequencyUnit::Hertz;
        case suite::SettingsFrequencyUnit::Kilohertz:
            return domain::FrequencyUnit::Kilohertz;
        case suite::SettingsFrequencyUnit::Megahertz:
            return domain::FrequencyUnit::Megahertz;
        case suite::SettingsFrequencyUnit::Gigahertz:
            return domain::FrequencyUnit::Gigahertz;
        case suite::SettingsFrequencyUnit::Automatic:
            break;
    }
    return std::nullopt;
}

// Only the length unit and the decimal separator are carried; the frequency and angle settings are
// ignored.
TextUnits command_text_units(const EditorState& state) noexcept {
    return TextUnits{property_display_units(state.applied_suite_settings).length, state.decimal_separator};
}

}  // namespace orvex::app
