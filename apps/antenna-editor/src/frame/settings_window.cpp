/*
 * Draws the settings window, which keeps two kinds of settings apart. Language and theme are
 * drafts held in EditorApp, and they reach the editor's settings file only when Apply is pressed.
 * Scale and units are edited on a fresh copy of the applied suite settings each frame, and any
 * change is written through change_suite_settings in the same frame. poll_suite_settings runs each
 * frame and replaces the applied settings whenever the shared file changed, so the panel follows
 * edits made elsewhere. Combo boxes come from constexpr tables that pair a value with its text id.
 */
#include "orvex/editor/frame/settings_window.hpp"

#include "orvex/app/project/project_session.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/editor/ui/widgets.hpp"
#include "orvex/editor/ui/windows.hpp"

#include <imgui.h>

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace orvex::editor {

namespace {

using app::TextId;

// One entry of a combo box: its value and the text shown for it.
template <class Value>
struct Choice {
    // Compared with == against the bound value, both to mark the selected entry and to find the
    // face text.
    Value value;
    TextId text;
};

// Table order is the order shown in the list. text_of returns the text of the first matching
// entry.
constexpr std::array<Choice<ThemePreference>, 3> theme_choices{{
    {ThemePreference::System, TextId::SettingsThemeSystem},
    {ThemePreference::Light, TextId::SettingsThemeLight},
    {ThemePreference::Dark, TextId::SettingsThemeDark},
}};

constexpr std::array<Choice<suite::SettingsFrequencyUnit>, 5> frequency_choices{{
    {suite::SettingsFrequencyUnit::Automatic, TextId::SettingsUnitAutomatic},
    {suite::SettingsFrequencyUnit::Hertz, TextId::SettingsHertz},
    {suite::SettingsFrequencyUnit::Kilohertz, TextId::SettingsKilohertz},
    {suite::SettingsFrequencyUnit::Megahertz, TextId::SettingsMegahertz},
    {suite::SettingsFrequencyUnit::Gigahertz, TextId::SettingsGigahertz},
}};

constexpr std::array<Choice<suite::SettingsLengthUnit>, 7> length_choices{{
    {suite::SettingsLengthUnit::Automatic, TextId::SettingsUnitAutomatic},
    {suite::SettingsLengthUnit::Millimeter, TextId::SettingsMillimeter},
    {suite::SettingsLengthUnit::Centimeter, TextId::SettingsCentimeter},
    {suite::SettingsLengthUnit::Meter, TextId::SettingsMeter},
    {suite::SettingsLengthUnit::Kilometer, TextId::SettingsKilometer},
    {suite::SettingsLengthUnit::Inch, TextId::SettingsInch},
    {suite::SettingsLengthUnit::Foot, TextId::SettingsFoot},
}};

constexpr std::array<Choice<suite::SettingsAngleUnit>, 2> angle_choices{{
    {suite::SettingsAngleUnit::Degrees, TextId::SettingsDegrees},
    {suite::SettingsAngleUnit::Radians, TextId::SettingsRadians},
}};

// A labelled combo box with the identifier `id`; the closed face shows
// `face`. The combo is recorded under its identifier and its face, each
// entry under its text.
template <class Value>
void choice_combo(std::string_view label, std::string_view id, std::string_view face,
                  std::span<const Choice<Value>> choices, UiLanguage language, Value& value) {
    // The label is drawn as its own line above the combo, and the "##" prefix keeps the combo's
    // visible label empty. The width is 14 font heights, for example 182 px with a 13 px font. A
    // pick writes straight into `value`, so the caller sees it as soon as this returns.
    ui::label(label);
    const std::string hidden = "##" + std::string(id);
    ImGui::SetNextItemWidth(ImGui::GetFontSize() * 14.0F);
    if (ImGui::BeginCombo(hidden.c_str(), std::string(face).c_str())) {
        for (const Choice<Value>& choice : choices) {
            const std::string_view text = app::text(choice.text, language);
            const bool selected = choice.value == value;
            // Keyed by the entry's place, not its words, in either language.
            ImGui::PushID(static_cast<int>(&choice - choices.data()));
            // "###entry" fixes the hashed name whatever the text, so the pushed index alone tells
            // entries apart and a language switch keeps their ids.
            if (ImGui::Selectable((std::string(text) + "###entry").c_str(), selected)) value = choice.value;
            ImGui::PopID();
            ui::record_item(text);
            // When the list opens, keyboard focus starts on the current choice.
            if (selected) ImGui::SetItemDefaultFocus();
        }
        ImGui::EndCombo();
    }
    // Both names are recorded whether or not the list was open this frame.
    ui::record_item(id);
    ui::record_item(face);
}

// A linear search. A value missing from the table gives an empty view, which leaves the combo's
// face blank.
template <class Value>
std::string_view text_of(std::span<const Choice<Value>> choices, Value value, UiLanguage language) {
    for (const Choice<Value>& choice : choices)
        if (choice.value == value) return app::text(choice.text, language);
    return {};
}

void show_language_choice(UiLanguage language, UiLanguage& pending) {
    ui::label(app::text(TextId::SettingsLanguage, language));
    constexpr std::pair<UiLanguage, TextId> entries[] = {{UiLanguage::English, TextId::SettingsLanguageEnglish},
                                                         {UiLanguage::Ukrainian, TextId::SettingsLanguageUkrainian}};
    // The closed face reads as the chosen entry of the list: each language
    // by its own name, so a reader of either finds it.
    const std::string face(
        app::text(pending == UiLanguage::Ukrainian ? TextId::SettingsLanguageUkrainian : TextId::SettingsLanguageEnglish,
                  language));
    ImGui::SetNextItemWidth(ImGui::GetFontSize() * 14.0F);
    if (ImGui::BeginCombo("##language", face.c_str())) {
        for (const auto& [value, text] : entries) {
            const std::string_view entry = app::text(text, language);
            // Keyed by the enum value rather than the position, which likewise keeps ids stable
            // across languages.
            ImGui::PushID(static_cast<int>(value));
            // Changes only the draft; it takes effect after Apply.
            if (ImGui::Selectable((std::string(entry) + "###entry").c_str(), value == pending)) pending = value;
            ImGui::PopID();
            ui::record_item(entry);
        }
        ImGui::EndCombo();
    }
    ui::record_item("language");
    ui::record_item(face);
}

// The scale slider: the value under the pointer is kept aside while the
// slider is held and given to `copy` only when it is let go.
void show_scale_slider(EditorApp& app, UiLanguage language, suite::ApplicationSettingsFile& copy) {
    // While the slider is held, it shows the value kept aside rather than `copy`, which is rebuilt
    // from the applied settings every frame.
    float shown = app.settings_scale_drag.value_or(copy.ui_scale);
    const std::string_view text = app::text(TextId::SettingsUiScale, language);
    const std::string label = std::string(text) + "###ui_scale";
    ImGui::SetNextItemWidth(ImGui::GetFontSize() * 14.0F);
    // AlwaysClamp also keeps values typed with Ctrl+click within MIN_UI_SCALE and MAX_UI_SCALE.
    ImGui::SliderFloat(label.c_str(), &shown, suite::MIN_UI_SCALE, suite::MAX_UI_SCALE, "%.2f",
                       ImGuiSliderFlags_AlwaysClamp);
    ui::record_item(text);
    // While the slider is held, the function returns early, so `copy` stays unchanged and no suite
    // write or zoom change happens mid-drag.
    if (ImGui::IsItemActive()) {
        app.settings_scale_drag = shown;
        return;
    }
    // A release after an edit commits the value. Any other frame, or a release without an edit,
    // just drops the kept value.
    if (ImGui::IsItemDeactivatedAfterEdit()) copy.ui_scale = shown;
    app.settings_scale_drag.reset();
}

// The fields appear in this order: scale, frequency, length, angle. The "quensa_" ids are what
// record_item stores for each combo.
void show_settings_panel(EditorApp& app, UiLanguage language, suite::ApplicationSettingsFile& copy) {
    show_scale_slider(app, language, copy);
    choice_combo<suite::SettingsFrequencyUnit>(app::text(TextId::SettingsFrequencyUnit, language),
                                               "quensa_frequency_unit",
                                               text_of<suite::SettingsFrequencyUnit>(frequency_choices,
                                                                                     copy.frequency_unit, language),
                                               frequency_choices, language, copy.frequency_unit);
    choice_combo<suite::SettingsLengthUnit>(app::text(TextId::SettingsLengthUnit, language), "quensa_length_unit",
                                            text_of<suite::SettingsLengthUnit>(length_choices, copy.length_unit,
                                                                               language),
                                            length_choices, language, copy.length_unit);
    choice_combo<suite::SettingsAngleUnit>(app::text(TextId::SettingsAngleUnit, language), "quensa_angle_unit",
                                           text_of<suite::SettingsAngleUnit>(angle_choices, copy.angle_unit, language),
                                           angle_choices, language, copy.angle_unit);
}

// Stores the pending language and theme in the editor's own settings file;
// they show from the next frame on.
app::Outcome apply_editor_settings(EditorApp& app, UiLanguage language) {
    // Rebuilds the whole settings value and keeps the scale, autosave interval and recent projects
    // from the current settings, so only language and theme change. A rejected value or a failed
    // save gives an error outcome carrying the detail text.
    const io::EditorSettings& current = editor_settings(app);
    auto settings = io::make_editor_settings(app.settings_draft_language, app.settings_draft_theme, current.scale(),
                                             current.autosave_interval_minutes(), current.recent_projects());
    if (!settings) return app::Outcome::error(app::text(TextId::SettingsNotChanged, language, {settings.error().detail}));
    if (auto saved = app::save_editor_settings(app.session, std::move(*settings)); !saved)
        return app::Outcome::error(app::text(TextId::SettingsNotChanged, language, {saved.error().detail}));
    return app::Outcome::info(app::text(TextId::SettingsSaved, language));
}

void show_settings_body(EditorApp& app, FrameContext& context) {
    const UiLanguage language = interface_language(app);
    show_language_choice(language, app.settings_draft_language);
    choice_combo<ThemePreference>(app::text(TextId::SettingsTheme, language), "theme",
                                  text_of<ThemePreference>(theme_choices, app.settings_draft_theme, language),
                                  theme_choices, language, app.settings_draft_theme);
    ImGui::Separator();

    // No pending copy: the panel always shows the settings in use, so a change
    // another program made shows here at once.
    suite::ApplicationSettingsFile copy = app.applied_suite_settings;
    show_settings_panel(app, language, copy);
    // Writes only in a frame where some field changed. A failure shows a shared-settings error
    // instead of the saved outcome.
    if (copy != app.applied_suite_settings) {
        if (auto changed = suite::change_suite_settings(app.settings_watch, app.applied_suite_settings, copy,
                                                        context.now());
            !changed) {
            show_outcome(app, app::Outcome::error(app::text(TextId::SharedSettingsNotChanged, language,
                                                            {changed.error().text})));
        }
        // Reads applied_suite_settings again after the call, so the zoom matches whatever the call
        // left there.
        context.set_gui_zoom_factor(app.applied_suite_settings.ui_scale);
    }
    ImGui::Separator();

    // Apply saves only the language and the theme; the suite fields have already been written by
    // then.
    if (ui::button(app::text(TextId::SettingsApply, language))) show_outcome(app, apply_editor_settings(app, language));
}

}  // namespace

// A poll gives new settings, an error or neither. New settings replace the applied ones, an error
// shows as a warning, and neither leaves things unchanged.
void poll_suite_settings(EditorApp& app, FrameContext& context) {
    suite::SettingsPoll poll = suite::poll_shared_settings(app.settings_watch, context.now());
    if (const auto* changed = std::get_if<suite::ApplicationSettingsFile>(&poll)) {
        app.applied_suite_settings = *changed;
    } else if (const auto* error = std::get_if<suite::ApplicationSettingsError>(&poll)) {
        // The shell's own step: English only.
        show_outcome(app, app::Outcome::warning(error->text));
    }
}

void show_settings_window(EditorApp& app, FrameContext& context) {
    // Centred on the main viewport each time it appears, and sized to its content by
    // AlwaysAutoResize.
    const ui::WindowLook look{
        .title = app::text(TextId::SettingsTitle, interface_language(app)),
        .id = "settings_window",
        .flags = ImGuiWindowFlags_NoCollapse | ImGuiWindowFlags_AlwaysAutoResize,
        .closable = true,
        .size = std::nullopt,
        .size_condition = ImGuiCond_FirstUseEver,
        .position = ImGui::GetMainViewport()->GetCenter(),
        .position_condition = ImGuiCond_Appearing,
        .pivot = ImVec2(0.5F, 0.5F),
        .focus_when_appearing = true,
    };
    ui::show_window(app.settings_window_open, look, [&] { show_settings_body(app, context); });
    // Closing the window while the slider is held skips the slider's release handling, so the kept
    // value is cleared here. Otherwise a stale value would show on reopening.
    if (!app.settings_window_open) app.settings_scale_drag.reset();
}

}  // namespace orvex::editor
