#include "orvex/editor/project/new_wizard.hpp"

#include "orvex/domain/document/editing.hpp"
#include "orvex/editor/project/project_commands.hpp"
#include "orvex/editor/shell/fonts.hpp"
#include "orvex/editor/shell/panels.hpp"
#include "orvex/editor/shell/widgets.hpp"

#include <imgui.h>
#include <imgui_stdlib.h>

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace orvex::editor {

namespace {

using app::NewAntennaWizardState;
using app::WizardFrequencyMode;
using app::WizardOutcome;
using app::WizardStep;
using app::WizardTemplate;

constexpr float window_width_points = 720.0F;


bool button(std::string_view label, bool enabled = true) {
    const std::string text(label);
    if (!enabled) ImGui::BeginDisabled();
    const bool clicked = ImGui::Button(text.c_str());
    if (!enabled) ImGui::EndDisabled();
    ui::record_item(label, enabled);
    return clicked && enabled;
}

// Every step ends the same way: space, a line, then its buttons.
void begin_button_row() {
    ImGui::Dummy(ImVec2(0.0F, 12.0F));
    ImGui::Separator();
}

bool cancel_button(UiLanguage language) {
    return button(localized(language, "Cancel", "Скасувати"));
}

constexpr std::array<WizardTemplate, 4> simple_templates{WizardTemplate::HalfWaveDipole, WizardTemplate::InvertedV,
                                                         WizardTemplate::QuarterWaveVertical,
                                                         WizardTemplate::GroundPlaneVertical};
constexpr std::array<WizardTemplate, 2> loop_templates{WizardTemplate::DeltaLoop, WizardTemplate::QuadLoop};
constexpr std::array<WizardTemplate, 3> beam_templates{WizardTemplate::DeltaBeam, WizardTemplate::QuadBeam,
                                                       WizardTemplate::Yagi};

WizardOutcome show_template_step(NewAntennaWizardState& state, UiLanguage language) {
    ui::heading(localized(language, "Choose an antenna template", "Виберіть шаблон антени"));
    ui::wrapped_label(localized(language, "Choose one starting geometry. Nothing changes until Create Antenna.",
                      "Виберіть одну початкову геометрію. До натискання «Створити антену» нічого не зміниться."));
    ImGui::Dummy(ImVec2(0.0F, 8.0F));
    if (ImGui::BeginTable("new_antenna_templates", 3, ImGuiTableFlags_SizingStretchSame)) {
        ImGui::TableNextColumn();
        show_template_choice_column(localized(language, "Simple", "Прості"), simple_templates, state.chosen_template,
                                    language);
        ImGui::TableNextColumn();
        show_template_choice_column(localized(language, "Loop", "Петльові"), loop_templates, state.chosen_template,
                                    language);
        ImGui::TableNextColumn();
        show_template_choice_column(localized(language, "Beam", "Спрямовані"), beam_templates, state.chosen_template,
                                    language);
        ImGui::EndTable();
    }
    begin_button_row();
    if (cancel_button(language)) return WizardOutcome{WizardOutcome::Canceled{}};
    ImGui::SameLine();
    if (button(localized(language, "Next", "Далі"), state.chosen_template.has_value())) app::advance_wizard_step(state);
    return WizardOutcome{WizardOutcome::Open{}};
}

WizardOutcome show_element_count_step(NewAntennaWizardState& state, UiLanguage language) {
    ui::heading(localized(language, "Choose the element count", "Виберіть кількість елементів"));
    ui::wrapped_label(localized(language, "The total includes one reflector, one driven element and the remaining directors.",
                      "Загальна кількість включає один рефлектор, один активний елемент і решту директорів."));
    const std::string_view label = localized(language, "Total elements", "Усього елементів");
    int count = static_cast<int>(std::min<std::uint32_t>(state.element_count, app::WIZARD_MAX_ELEMENTS));
    const std::string slider_label = std::string(label) + "##new_antenna_element_count";
    if (ImGui::SliderInt(slider_label.c_str(), &count, static_cast<int>(app::WIZARD_MIN_ELEMENTS),
                         static_cast<int>(app::WIZARD_MAX_ELEMENTS), "%d", ImGuiSliderFlags_AlwaysClamp))
        state.element_count = static_cast<std::uint32_t>(std::max(count, 0));
    ui::record_item(label);
    begin_button_row();
    if (cancel_button(language)) return WizardOutcome{WizardOutcome::Canceled{}};
    ImGui::SameLine();
    if (button(localized(language, "Back", "Назад"))) app::return_wizard_step(state);
    ImGui::SameLine();
    if (button(localized(language, "Next", "Далі"))) app::advance_wizard_step(state);
    return WizardOutcome{WizardOutcome::Open{}};
}

void frequency_mode_radio(NewAntennaWizardState& state, std::string_view label, WizardFrequencyMode mode) {
    const std::string text(label);
    if (ImGui::RadioButton(text.c_str(), state.frequency_mode == mode)) state.frequency_mode = mode;
    ui::record_item(label);
}

WizardOutcome show_frequency_step(NewAntennaWizardState& state, UiLanguage language, char separator) {
    ui::heading(localized(language, "Choose frequency and installation height",
                          "Виберіть частоту та висоту встановлення"));
    frequency_mode_radio(state, localized(language, "Single frequency", "Одна частота"), WizardFrequencyMode::Single);
    ImGui::SameLine();
    frequency_mode_radio(state, localized(language, "Frequency range", "Діапазон частот"), WizardFrequencyMode::Range);

    ImGui::PushStyleVar(ImGuiStyleVar_CellPadding, ImVec2(6.0F, 4.0F));  // 12 x 8 between cells
    if (ImGui::BeginTable("new_antenna_frequency_height", 2, ImGuiTableFlags_SizingFixedFit)) {
        if (state.frequency_mode == WizardFrequencyMode::Single) {
            show_labelled_text_field(localized(language, "Target frequency", "Цільова частота"),
                                     state.target_frequency_text);
        } else {
            show_labelled_text_field(localized(language, "Range start", "Початок діапазону"), state.range_start_text);
            show_labelled_text_field(localized(language, "Range stop", "Кінець діапазону"), state.range_stop_text);
        }
        show_labelled_text_field(localized(language, "Installation height", "Висота встановлення"), state.height_text);
        ImGui::EndTable();
    }
    ImGui::PopStyleVar();

    ui::wrapped_label(localized(language,
                      "Enter an explicit unit such as MHz and m. A range uses its arithmetic midpoint for initial "
                      "geometry and preserves both endpoints for Frequency Sweep.",
                      "Укажіть одиниці, наприклад MHz і m. Для початкової геометрії використовується середина "
                      "діапазону, а обидві межі зберігаються для Frequency Sweep."));
    ui::wrapped_label(localized(language,
                      "Dimensions are only a wavelength-based starting point, not an optimized or resonant antenna.",
                      "Розміри є лише початковою оцінкою за довжиною хвилі, а не оптимізованою чи гарантовано "
                      "резонансною антеною."));
    if (state.error_text) {
        const std::string line =
            std::string(localized(language, "Cannot create antenna", "Неможливо створити антену")) + ": " +
            *state.error_text;
        ImGui::PushStyleColor(ImGuiCol_Text, ui::error_colour());
        ui::wrapped_label(line);
        ImGui::PopStyleColor();
    }

    begin_button_row();
    if (cancel_button(language)) return WizardOutcome{WizardOutcome::Canceled{}};
    ImGui::SameLine();
    if (button(localized(language, "Back", "Назад"))) app::return_wizard_step(state);
    ImGui::SameLine();
    if (button(localized(language, "Create Antenna", "Створити антену")))
        if (auto settings = app::read_wizard_entries(state, separator))
            return WizardOutcome{WizardOutcome::Create{std::move(*settings)}};
    return WizardOutcome{WizardOutcome::Open{}};
}

}  // namespace

bool show_labelled_text_field(std::string_view label, std::string& text) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::AlignTextToFramePadding();
    ui::label(label);
    ImGui::TableNextColumn();
    const std::string id = "##" + std::string(label);
    ImGui::SetNextItemWidth(ImGui::GetFontSize() * 14.0F);
    const bool changed = ImGui::InputText(id.c_str(), &text);
    ui::record_item(std::string(label) + " field");
    return changed;
}

bool show_template_choice_column(std::string_view title, std::span<const WizardTemplate> templates,
                                 std::optional<WizardTemplate>& chosen, UiLanguage language) {
    ui::heading(title);
    bool changed = false;
    for (const WizardTemplate kind : templates) {
        const std::string_view name = app::wizard_template_display_name(kind, language);
        const bool selected = chosen == kind;
        if (ImGui::Selectable(std::string(name).c_str(), selected) && !selected) {
            chosen = kind;
            changed = true;
        }
        ui::record_item(name);
    }
    return changed;
}

WizardOutcome show_new_antenna_wizard(NewAntennaWizardState& state, UiLanguage language, char decimal_separator) {
    switch (state.step) {
        case WizardStep::TemplateChoice: return show_template_step(state, language);
        case WizardStep::ElementCount: return show_element_count_step(state, language);
        case WizardStep::FrequencyAndHeight: return show_frequency_step(state, language, decimal_separator);
    }
    return WizardOutcome{WizardOutcome::Open{}};
}

WizardOutcome show_new_antenna_window(NewAntennaWizardState& state, char decimal_separator, UiLanguage language) {
    const std::string_view title = localized(language, "New Antenna", "Нова антена");
    const std::string window_name = std::string(title) + "###new_antenna_wizard";
    const float width = window_width_points * ImGui::GetFontSize() / base_font_size;
    // The height follows the step shown: the steps differ in length, and an
    // error line or the range rows must never push the buttons out of sight.
    ImGui::SetNextWindowSize(ImVec2(width, 0.0F), ImGuiCond_Always);
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5F, 0.5F));
    bool open = true;
    WizardOutcome outcome{WizardOutcome::Open{}};
    const bool shown = ImGui::Begin(window_name.c_str(), &open, ImGuiWindowFlags_NoCollapse);
    ui::record_item(title);  // the title bar
    if (shown) outcome = show_new_antenna_wizard(state, language, decimal_separator);
    ImGui::End();
    if (!open) return WizardOutcome{WizardOutcome::Canceled{}};
    return outcome;
}

void show_new_antenna_wizard_step(EditorApp& app) {
    if (!app.wizard) return;
    const UiLanguage language = interface_language(app);
    WizardOutcome outcome = show_new_antenna_window(*app.wizard, app.decimal_separator, language);
    if (std::holds_alternative<WizardOutcome::Canceled>(outcome.value)) {
        app.wizard.reset();
        app.status_line = localized(language, "New antenna canceled; current project preserved.",
                                    "Створення нової антени скасовано; поточний проєкт збережено.");
        return;
    }
    auto* create = std::get_if<WizardOutcome::Create>(&outcome.value);
    if (create == nullptr) return;
    auto project = app::build_wizard_project(create->settings);
    if (!project) {
        // The window stays open on the step with the entries.
        app.wizard->error_text = project.error().detail;
        app.wizard->step = WizardStep::FrequencyAndHeight;
        return;
    }
    app.wizard.reset();
    app::ProjectTransition transition{app::ProjectTransition::New{std::move(*project)}};
    if (domain::has_unsaved_changes(live_document(app)))
        app.pending_action = std::move(transition);  // replaces any parked action
    else
        perform_project_transition(app, std::move(transition), app::UnsavedChangesDecision::discard());
}

}  // namespace orvex::editor
