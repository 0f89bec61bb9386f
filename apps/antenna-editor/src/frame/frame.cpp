/*
 * Draws one whole editor frame and sets the colours it is drawn with. update_editor_frame runs
 * once per frame. It first polls shared settings and then sets zoom, theme and title. It sends a
 * close request through the exit command, then runs shortcuts, autosave and analysis polling.
 * Layout starts from a PanelRect covering the whole display, and each panel takes a strip off it:
 * menu, toolbar and status bar from the top and bottom, object tree and properties from the sides,
 * and the rest goes to the central area. The palettes are built at compile time from the app's
 * 0xRRGGBB theme tables.
 */
#include "orvex/editor/frame/frame.hpp"

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/project/autosave.hpp"
#include "orvex/app/shell/theme_colours.hpp"
#include "orvex/app/shell/user_manual.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/editor/analysis/analysis_views.hpp"
#include "orvex/editor/frame/central_area.hpp"
#include "orvex/editor/frame/info_windows.hpp"
#include "orvex/editor/frame/settings_window.hpp"
#include "orvex/editor/frame/status_bar.hpp"
#include "orvex/editor/menus/menus.hpp"
#include "orvex/editor/project/new_wizard.hpp"
#include "orvex/editor/project/object_tree_panel.hpp"
#include "orvex/editor/project/unsaved_changes_window.hpp"
#include "orvex/editor/properties/properties_panel.hpp"
#include "orvex/editor/ui/panel_layout.hpp"
#include "orvex/editor/ui/windows.hpp"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <chrono>
#include <utility>

namespace orvex::editor {

namespace {

// Unpacks a 0xRRGGBB value into an opaque ImGui colour, and the masks drop any bits above 24.
// Example: 0x336699 gives red 0x33, green 0x66, blue 0x99 and alpha 0xFF.
constexpr ImU32 rgb(unsigned value) {
    return IM_COL32((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, 0xFF);
}

// Converts both colours of one theme entry, fill first and border second.
constexpr PaletteEntry entry(const app::ThemePaletteEntry& e) { return {rgb(e.fill), rgb(e.border)}; }

// The braces fill EditorPalette by position, so these five states must stay in the order of its
// members.
constexpr EditorPalette palette_of(const app::ThemePalette& p) {
    return {entry(p.noninteractive), entry(p.inactive), entry(p.hovered), entry(p.active), entry(p.open)};
}

// Both palettes are computed at compile time, so light_palette and dark_palette hand out
// references to these constants.
constexpr EditorPalette light = palette_of(app::light_theme_palette);
constexpr EditorPalette dark = palette_of(app::dark_theme_palette);

// Logical sizes of the side panels, before the zoom factor.
constexpr float object_tree_default_width = 250.0F;
// A remembered width outside these bounds is clamped into them every frame, after both bounds are
// scaled by the zoom.
constexpr float object_tree_min_width = 190.0F;
constexpr float object_tree_max_width = 380.0F;
constexpr float properties_default_width = 290.0F;
constexpr float properties_min_width = 200.0F;
constexpr float properties_max_width = 480.0F;

// Takes the menu, toolbar and status rows off `space` in that order, so the side panels and the
// central area get only what is left.
void show_top_and_bottom_panels(EditorApp& app, PanelRect& space) {
    const ImGuiStyle& style = ImGui::GetStyle();

    // The menu bar alone fills its panel.
    const PanelRect menu = layout::take_top(space, ImGui::GetFontSize() + 2.0F * style.FramePadding.y);
    // The height is one line of text plus the frame padding above and below it. Example: a 13 px
    // font with 3 px padding gives 19 px.
    layout::place_next_panel(menu);
    // Zero padding and border let the menu bar reach the panel's edges. Both values are popped
    // once the panel is shown.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0.0F, 0.0F));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0F);
    ui::show_panel("antenna_menu",
                   layout::panel_flags | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_MenuBar |
                       ImGuiWindowFlags_NoScrollbar | ImGuiWindowFlags_NoScrollWithMouse,
                   [&app] {
                       // EndMenuBar may only be called when BeginMenuBar returned true.
                       if (ImGui::BeginMenuBar()) {
                           show_menu_bar(app);
                           ImGui::EndMenuBar();
                       }
                   });
    // The count must match the two pushes above.
    ImGui::PopStyleVar(2);

    // The toolbar height is asked for with the full width that remains after the menu row.
    const PanelRect toolbar = layout::take_top(space, toolbar_panel_height(app, space.width()));
    layout::place_next_panel(toolbar);
    ui::show_panel("antenna_toolbar",
                   layout::panel_flags | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar |
                       ImGuiWindowFlags_NoScrollWithMouse,
                   [&app] { show_toolbar(app); });

    // Taken after the top rows, so the status bar lies below everything else and spans the full
    // width.
    const PanelRect status = layout::take_bottom(space, layout::single_row_panel_height());
    layout::place_next_panel(status);
    ui::show_panel("antenna_status",
                   layout::panel_flags | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar |
                       ImGuiWindowFlags_NoScrollWithMouse,
                   [&app] { show_status_text(app); });
}

// A side panel whose inner edge the user may drag within [min, max].
PanelRect side_panel_rect(PanelRect& space, const char* id, bool left, float default_width, float min_width,
                          float max_width, float zoom) {
    // Scaling the bounds, the default and the clamp by the same zoom keeps them in one unit.
    // Example: at zoom 1.5 the object tree gets min 285, max 570 and default 375, and a remembered
    // width of 600 clamps to 570.
    min_width *= zoom;
    max_width *= zoom;
    const float remembered = layout::remembered_size(id, ImVec2(default_width * zoom, 0.0F)).x;
    const float width = std::clamp(remembered, min_width, max_width);
    const PanelRect rect = left ? layout::take_left(space, width) : layout::take_right(space, width);
    layout::place_next_panel(rect);
    // Min and max height are both the rect's height, so a drag can change only the width, within
    // the same bounds as the clamp.
    ImGui::SetNextWindowSizeConstraints(ImVec2(min_width, rect.height()), ImVec2(max_width, rect.height()));
    return rect;
}

}  // namespace

// Always English, whatever the interface language. Example: an unsaved document "Dipole" gives
// "Dipole*", then an em dash, then the application title.
std::string editor_window_title(const domain::AntennaDocument& document, bool unsaved_changes) {
    std::string title = document.name;
    if (unsaved_changes) title += '*';
    title += " \xE2\x80\x94 ";  // em dash
    title += app::text(app::TextId::ApplicationTitle, UiLanguage::English);
    return title;
}

const EditorPalette& light_palette() noexcept { return light; }
const EditorPalette& dark_palette() noexcept { return dark; }

// An explicit Light or Dark choice wins. System defers to the platform, and an unknown answer
// falls back to dark.
bool theme_is_dark(ThemePreference theme, std::optional<bool> system_prefers_dark) noexcept {
    switch (theme) {
        case ThemePreference::Light:
            return false;
        case ThemePreference::Dark:
            return true;
        case ThemePreference::System:
            break;
    }
    return system_prefers_dark.value_or(true);  // ImGui's own look is dark
}

// Starts from ImGui's stock light or dark style, so every colour slot not set below still suits
// the theme. Called every frame, so a new theme shows on the next frame.
void apply_editor_theme(ImGuiStyle& style, bool dark_theme) {
    if (dark_theme) {
        ImGui::StyleColorsDark(&style);
    } else {
        ImGui::StyleColorsLight(&style);
    }
    const EditorPalette& palette = dark_theme ? dark : light;
    // ImGui keeps style colours as floats, so each packed value is converted before it is stored.
    const auto colour = [&style](ImGuiCol slot, ImU32 value) { style.Colors[slot] = ImGui::ColorConvertU32ToFloat4(value); };
    colour(ImGuiCol_Text, rgb(app::theme_text_colour(dark_theme)));
    colour(ImGuiCol_TextDisabled, rgb(app::theme_weak_text_colour(dark_theme)));
    colour(ImGuiCol_PopupBg, rgb(app::theme_popup_colour(dark_theme)));
    colour(ImGuiCol_WindowBg, palette.noninteractive.fill);
    colour(ImGuiCol_ChildBg, palette.noninteractive.fill);
    colour(ImGuiCol_MenuBarBg, palette.noninteractive.fill);
    colour(ImGuiCol_Border, palette.noninteractive.border);
    colour(ImGuiCol_Separator, palette.noninteractive.border);
    colour(ImGuiCol_Button, palette.inactive.fill);
    colour(ImGuiCol_FrameBg, palette.inactive.fill);
    colour(ImGuiCol_ButtonHovered, palette.hovered.fill);
    colour(ImGuiCol_FrameBgHovered, palette.hovered.fill);
    colour(ImGuiCol_HeaderHovered, palette.hovered.fill);
    colour(ImGuiCol_SeparatorHovered, palette.hovered.border);
    colour(ImGuiCol_ResizeGripHovered, palette.hovered.border);
    colour(ImGuiCol_ButtonActive, palette.active.fill);
    colour(ImGuiCol_FrameBgActive, palette.active.fill);
    colour(ImGuiCol_HeaderActive, palette.active.fill);
    colour(ImGuiCol_SeparatorActive, palette.active.border);
    colour(ImGuiCol_ResizeGripActive, palette.active.border);
    // ImGui uses the Header slot for selected selectables and open headers, which is why it takes
    // the open state's fill.
    colour(ImGuiCol_Header, palette.open.fill);
    // Panels resize from their edges; the corner grip would only clutter.
    style.Colors[ImGuiCol_ResizeGrip] = ImVec4(0.0F, 0.0F, 0.0F, 0.0F);
    // Draws a one-pixel outline in the Border colour around buttons and input frames.
    style.FrameBorderSize = 1.0F;
}

// The order of steps matters. Settings are polled before zoom and theme read them, the theme is
// set before any widget is drawn, and the exit flag is captured before anything this frame can set
// it.
void update_editor_frame(EditorApp& app, FrameContext& context) {
    // Messages of this frame replace those of an earlier one when the first arrives.
    ++app.frame_number;
    // An exit confirmed during the frame closes the window at its end.
    const bool exit_confirmed_before = app.exit_confirmed;

    // Runs first, so zoom and theme below already use settings another program has just changed.
    poll_suite_settings(app, context);

    // Keeps polls, autosave and workers going while the user is idle.
    context.request_repaint(idle_repaint_interval);

    // The zoom follows the suite's shared ui_scale, not the editor's own settings file.
    context.set_gui_zoom_factor(app.applied_suite_settings.ui_scale);

    apply_editor_theme(ImGui::GetStyle(), theme_is_dark(editor_settings(app).theme(), context.system_prefers_dark()));
    follow_interface_separator(app);

    const domain::LiveDocument& live = live_document(app);
    // Recomputed every frame, so the title's star appears and clears with each edit or save.
    const bool unsaved = domain::has_unsaved_changes(live);
    context.set_title(editor_window_title(live.document(), unsaved));

    // The close button or key goes by Exit's rule: unsaved work may keep the
    // window open and ask first.
    if (context.close_requested()) {
        // The command decides whether the window may close. Its outcome is shown either way, for
        // example a prompt about unsaved work.
        app::Outcome closing = app::run_command(app, {app::EditorCommand::WindowCloseRequest{}});
        if (closing.keep_window_open) context.refuse_close();
        show_outcome(app, std::move(closing));
    }

    handle_keyboard_shortcuts(app);

    // Called every frame. autosave_when_due itself decides from the current time whether anything
    // is written.
    show_outcome(app, app::autosave_when_due(app.session, app.last_recovery_attempt, context.now()));

    // Work in progress keeps the frames coming until it ends.
    poll_analysis_work(app, context);

    // The desktop's verdict on a manual comes when it comes.
    if (app.url_launcher)
        show_outcome(app,
                     app::poll_user_manual_launches(*app.url_launcher, app.manual_launches, interface_language(app)));

    const ImGuiIO& io = ImGui::GetIO();
    const float zoom = context.zoom_factor();
    // Starts as the whole display, and each take_* call below shrinks it.
    PanelRect space{ImVec2(0.0F, 0.0F), io.DisplaySize};
    show_top_and_bottom_panels(app, space);

    // Uses the same id as the show_panel call that follows, so the position and size constraints
    // set here apply to that panel.
    side_panel_rect(space, "antenna_object_tree", true, object_tree_default_width, object_tree_min_width,
                    object_tree_max_width, zoom);
    ui::show_panel("antenna_object_tree", layout::panel_flags, [&app] { show_object_tree(app); });

    // The inspected material may have left the document with an edit.
    const auto& materials = live.document().materials;
    // Runs before the properties frame is prepared, so that panel never looks up a missing
    // material. Example: deleting the inspected material makes the next frame inspect the built-in
    // copper.
    if (std::none_of(materials.begin(), materials.end(),
                     [&app](const domain::Material& m) { return m.id == app.inspected_material; })) {
        app.inspected_material = domain::new_builtin_copper().id;
    }

    side_panel_rect(space, "antenna_properties", false, properties_default_width, properties_min_width,
                    properties_max_width, zoom);
    // Prepared outside the lambda; the lambda only draws the prepared frame.
    const PropertiesFrame properties =
        prepare_properties_frame(app, app::chosen_backend_supports_matching_networks(app.analysis));
    ui::show_panel("antenna_properties", layout::panel_flags, [&] { show_properties_panel_body(app, properties); });

    // The central area gets whatever is left of `space` after three bars and two side panels.
    show_central_area(app, space, zoom);

    show_new_antenna_wizard_step(app);
    show_unsaved_changes_window(app);
    show_settings_window(app, context);
    show_about_window(app);
    show_licences_window(app);
    show_calculation_setup_window(app);

    // The close is sent only in the frame where exit became confirmed, so it goes out once even
    // though the flag stays set.
    if (app.exit_confirmed && !exit_confirmed_before) context.send_close();
}

}  // namespace orvex::editor
