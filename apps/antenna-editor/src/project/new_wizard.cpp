/*
 * Draws the new-antenna wizard as a centred window with three steps: template, element count, then
 * frequency and height. Each frame turns the user's clicks into a WizardOutcome, which is Open
 * while the wizard goes on, Canceled, or Create with settings read from the entries.
 * show_new_antenna_wizard_step is the per-frame entry and shows the window only while app.wizard
 * holds state. On cancel it drops that state, and on Create it builds the project. If the build
 * fails, the error goes back into the state and the wizard returns to the frequency step. Steps
 * move through advance_wizard_step and return_wizard_step on the shared state, so each frame draws
 * whichever step the state names.
 */
#include "orvex/editor/project/new_wizard.hpp"

#include "orvex/app/project/project_commands_model.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/editor/ui/fonts.hpp"
#include "orvex/editor/ui/widgets.hpp"
#include "orvex/editor/ui/windows.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace orvex::editor {

namespace {

using app::NewAntennaWizardState;
using app::TextId;
using app::WizardFrequencyMode;
using app::WizardOutcome;
using app::WizardStep;
using app::WizardTemplate;

// This width applies at base_font_size and is scaled by the current font size, so at twice the
// base size the window is 1440 wide.
constexpr float window_width_points = 720.0F;

// Every step ends the same way: space, a line, then its buttons.
void begin_button_row() {
    ImGui::Dummy(ImVec2(0.0F, 12.0F));
    ImGui::Separator();
}

bool cancel_button(UiLanguage language) {
    return ui::button(app::text(TextId::CommandCancel, language));
}

// Each array fills one column of the template table. The three arrays together list nine
// templates, in the order they appear.
constexpr std::array<WizardTemplate, 4> simple_templates{WizardTemplate::HalfWaveDipole, WizardTemplate::InvertedV,
                                                         WizardTemplate::QuarterWaveVertical,
                                                         WizardTemplate::GroundPlaneVertical};
constexpr std::array<WizardTemplate, 2> loop_templates{WizardTemplate::DeltaLoop, WizardTemplate::QuadLoop};
constexpr std::array<WizardTemplate, 3> beam_templates{WizardTemplate::DeltaBeam, WizardTemplate::QuadBeam,
                                                       WizardTemplate::Yagi};

WizardOutcome show_template_step(NewAntennaWizardState& state, UiLanguage language) {
    ui::heading(app::text(TextId::WizardChooseTemplate, language));
    ui::wrapped_label(app::text(TextId::WizardTemplateHint, language));
    ImGui::Dummy(ImVec2(0.0F, 8.0F));
    // SizingStretchSame gives the three category columns equal widths.
    if (ImGui::BeginTable("new_antenna_templates", 3, ImGuiTableFlags_SizingStretchSame)) {
        ImGui::TableNextColumn();
        show_template_choice_column(app::text(TextId::TemplateCategorySimple, language), simple_templates,
                                    state.chosen_template, language);
        ImGui::TableNextColumn();
        show_template_choice_column(app::text(TextId::TemplateCategoryLoop, language), loop_templates,
                                    state.chosen_template, language);
        ImGui::TableNextColumn();
        show_template_choice_column(app::text(TextId::TemplateCategoryBeam, language), beam_templates,
                                    state.chosen_template, language);
        ImGui::EndTable();
    }
    begin_button_row();
    // Cancel is checked first, and returning at once skips Next for this frame.
    if (cancel_button(language)) return WizardOutcome{WizardOutcome::Canceled{}};
    ImGui::SameLine();
    // The second argument ties Next to a template having been chosen. A step change takes effect
    // when the next frame's switch reads the state.
    if (ui::button(app::text(TextId::WizardNext, language), state.chosen_template.has_value()))
        app::advance_wizard_step(state);
    return WizardOutcome{WizardOutcome::Open{}};
}

WizardOutcome show_element_count_step(NewAntennaWizardState& state, UiLanguage language) {
    ui::heading(app::text(TextId::WizardChooseElementCount, language));
    ui::wrapped_label(app::text(TextId::WizardElementCountHint, language));
    const std::string_view label = app::text(TextId::WizardTotalElements, language);
    // The stored count is capped at the maximum before it is narrowed to int, so a large unsigned
    // value cannot wrap into a negative slider position.
    int count = static_cast<int>(std::min<std::uint32_t>(state.element_count, app::WIZARD_MAX_ELEMENTS));
    // Only the text before ### is shown. The fixed part after it keys the slider, so a change of
    // language keeps its identity.
    const std::string slider_label = std::string(label) + "###new_antenna_element_count";
    if (ImGui::SliderInt(slider_label.c_str(), &count, static_cast<int>(app::WIZARD_MIN_ELEMENTS),
                         static_cast<int>(app::WIZARD_MAX_ELEMENTS), "%d", ImGuiSliderFlags_AlwaysClamp))
        state.element_count = static_cast<std::uint32_t>(std::max(count, 0));
    ui::record_item(label);
    begin_button_row();
    if (cancel_button(language)) return WizardOutcome{WizardOutcome::Canceled{}};
    ImGui::SameLine();
    if (ui::button(app::text(TextId::WizardBack, language))) app::return_wizard_step(state);
    ImGui::SameLine();
    if (ui::button(app::text(TextId::WizardNext, language))) app::advance_wizard_step(state);
    return WizardOutcome{WizardOutcome::Open{}};
}

void frequency_mode_radio(NewAntennaWizardState& state, std::string_view label, WizardFrequencyMode mode) {
    const std::string text(label);
    // The mode changes only on a click. The button reads as selected whenever the state's mode
    // matches this one.
    if (ImGui::RadioButton(text.c_str(), state.frequency_mode == mode)) state.frequency_mode = mode;
    ui::record_item(label);
}

WizardOutcome show_frequency_step(NewAntennaWizardState& state, UiLanguage language, char separator) {
    ui::heading(app::text(TextId::WizardChooseFrequency, language));
    frequency_mode_radio(state, app::text(TextId::WizardSingleFrequency, language), WizardFrequencyMode::Single);
    ImGui::SameLine();
    frequency_mode_radio(state, app::text(TextId::WizardFrequencyRange, language), WizardFrequencyMode::Range);

    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(6.0F, 4.0F));  // 12 x 8 between cells
    if (ImGui::BeginTable("new_antenna_frequency_height", 2, ImGuiTableFlags_SizingFixedFit)) {
        // Single mode shows one frequency field and range mode shows two. The height field is
        // shown in both.
        if (state.frequency_mode == WizardFrequencyMode::Single) {
            show_labelled_text_field(app::text(TextId::WizardTargetFrequency, language), state.target_frequency_text);
        } else {
            show_labelled_text_field(app::text(TextId::WizardRangeStart, language), state.range_start_text);
            show_labelled_text_field(app::text(TextId::WizardRangeStop, language), state.range_stop_text);
        }
        show_labelled_text_field(app::text(TextId::WizardInstallationHeight, language), state.height_text);
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();

    ui::wrapped_label(app::text(TextId::WizardUnitHint, language));
    ui::wrapped_label(app::text(TextId::WizardDimensionsHint, language));
    // error_text is set when building the project from the entries fails. It is shown in the error
    // colour, inside the WizardCannotCreate text.
    if (state.error_text) {
        const std::string line = app::text(TextId::WizardCannotCreate, language, {*state.error_text});
        ImGui::PushStyleColor(ImGuiCol_Text, ui::error_colour());
        ui::wrapped_label(line);
        ImGui::PopStyleColor();
    }

    begin_button_row();
    if (cancel_button(language)) return WizardOutcome{WizardOutcome::Canceled{}};
    ImGui::SameLine();
    if (ui::button(app::text(TextId::WizardBack, language))) app::return_wizard_step(state);
    ImGui::SameLine();
    // Create returns settings only when read_wizard_entries yields them. Otherwise the call falls
    // through and the wizard stays Open on this step.
    if (ui::button(app::text(TextId::WizardCreateAntenna, language)))
        if (auto settings = app::read_wizard_entries(state, separator, language))
            return WizardOutcome{WizardOutcome::Create{std::move(*settings)}};
    return WizardOutcome{WizardOutcome::Open{}};
}

}  // namespace

// Fills one row of the caller's two-column table: the label goes in the first column, aligned to
// the field's frame padding, and the text field in the second. Returns true when the text changed
// this frame.
bool show_labelled_text_field(std::string_view label, std::string& text) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    ui::label(label);
    ImGui::TableNextColumn();
    // Keyed by the text it edits, which lives as long as the wizard, not by
    // the label's words.
    ImGui::PushID(&text);
    // Fourteen font heights wide, so the field grows and shrinks with the font.
    ImGui::SetNextItemWidth(ImGui::GetFontSize() * 14.0F);
    const bool changed = ImGui::InputText("##field", &text);
    ImGui::PopID();
    ui::record_item(std::string(label) + " field");
    return changed;
}

// Lists one Selectable per template under the column title. A click on a template not yet chosen
// makes it the choice and returns true. A click on the chosen one changes nothing and returns
// false.
bool show_template_choice_column(std::string_view title, std::span<const WizardTemplate> templates,
                                 std::optional<WizardTemplate>& chosen, UiLanguage language) {
    ui::heading(title);
    bool changed = false;
    for (const WizardTemplate kind : templates) {
        const std::string_view name = app::wizard_template_display_name(kind, language);
        const bool selected = chosen == kind;
        // The part after ### is the enum value, so a change of language keeps each row's identity.
        // For example, a template with value 2 gets "###template_2".
        const std::string id = std::string(name) + "###template_" + std::to_string(static_cast<int>(kind));
        if (ImGui::Selectable(id.c_str(), selected) && !selected) {
            chosen = kind;
            changed = true;
        }
        ui::record_item(name);
    }
    return changed;
}

WizardOutcome show_new_antenna_wizard(NewAntennaWizardState& state, UiLanguage language, char decimal_separator) {
    // Dispatches on the state's current step. The step only changes through the step functions, so
    // the next frame picks up the new step.
    switch (state.step) {
        case WizardStep::TemplateChoice: return show_template_step(state, language);
        case WizardStep::ElementCount: return show_element_count_step(state, language);
        case WizardStep::FrequencyAndHeight: return show_frequency_step(state, language, decimal_separator);
    }
    // Reached only for a step value outside the three cases, and it keeps the wizard open.
    return WizardOutcome{WizardOutcome::Open{}};
}

WizardOutcome show_new_antenna_window(NewAntennaWizardState& state, char decimal_separator, UiLanguage language) {
    // The height follows the step shown: the steps differ in length, and an
    // error line or the range rows must never push the buttons out of sight.
    const ui::WindowLook look{
        .title = app::text(TextId::NewAntennaTitle, language),
        .id = "new_antenna_wizard",
        .flags = ImGuiWindowFlags_NoCollapse,
        .closable = true,
        .size = ImVec2(window_width_points * ImGui::GetFontSize() / base_font_size, 0.0F),
        .size_condition = ImGuiCond_Always,
        .position = ImGui::GetMainViewport()->GetCenter(),
        .position_condition = ImGuiCond_Appearing,
        .pivot = ImVec2(0.5F, 0.5F),
        .focus_when_appearing = false,
    };
    // If show_window leaves open false, the close counts as Cancel, whatever the step returned.
    bool open = true;
    WizardOutcome outcome{WizardOutcome::Open{}};
    // The step is drawn only inside the window callback. If the callback does not run, outcome
    // stays Open.
    ui::show_window(open, look, [&] { outcome = show_new_antenna_wizard(state, language, decimal_separator); });
    if (!open) return WizardOutcome{WizardOutcome::Canceled{}};
    return outcome;
}

void show_new_antenna_wizard_step(EditorApp& app) {
    // Without wizard state no window is shown.
    if (!app.wizard) return;
    const UiLanguage language = interface_language(app);
    WizardOutcome outcome = show_new_antenna_window(*app.wizard, app.decimal_separator, language);
    if (std::holds_alternative<WizardOutcome::Canceled>(outcome.value)) {
        // The state is dropped before the message is shown, so the next frame draws no window.
        app.wizard.reset();
        show_outcome(app, app::new_antenna_canceled(language));
        return;
    }
    auto* create = std::get_if<WizardOutcome::Create>(&outcome.value);
    // An Open outcome needs no action this frame.
    if (create == nullptr) return;
    auto project = app::build_wizard_project(create->settings);
    if (!project) {
        // The window stays open on the step with the entries.
        app.wizard->error_text = project.error().detail;
        // Set explicitly because the failed project's entries are on that step, and the error line
        // is shown there.
        app.wizard->step = WizardStep::FrequencyAndHeight;
        return;
    }
    // The wizard is closed before the command runs.
    app.wizard.reset();
    // Replaces any parked action when the project has unsaved work.
    run_editor_command(app, {app::EditorCommand::StartNewProject{std::move(*project)}});
}

}  // namespace orvex::editor
