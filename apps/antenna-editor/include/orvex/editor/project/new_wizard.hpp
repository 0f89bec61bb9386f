#pragma once

#include "orvex/app/project/new_project_wizard.hpp"
#include "orvex/editor/ui/editor_app.hpp"

#include <span>
#include <string>
#include <string_view>

namespace orvex::editor {

// The New Antenna window while the wizard is open, and what its outcome asks.
void show_new_antenna_wizard_step(EditorApp& app);

// The "New Antenna" window around the wizard's steps; its close button
// cancels like the Cancel button.
[[nodiscard]] app::WizardOutcome show_new_antenna_window(app::NewAntennaWizardState& state, char decimal_separator,
                                                         UiLanguage language);

// The current step of the wizard, drawn inside its window.
[[nodiscard]] app::WizardOutcome show_new_antenna_wizard(app::NewAntennaWizardState& state, UiLanguage language,
                                                         char decimal_separator);

// One row of a two-column table: the label, then a one-line field editing
// `text` in place. True when the text changed.
bool show_labelled_text_field(std::string_view label, std::string& text);

// A heading, then one selectable label per template; a click on another
// template chooses it. True when the choice changed.
bool show_template_choice_column(std::string_view title, std::span<const app::WizardTemplate> templates,
                                 std::optional<app::WizardTemplate>& chosen, UiLanguage language);

}  // namespace orvex::editor
