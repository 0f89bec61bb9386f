/*
 * Draws the View menu's body as a column of equal-width buttons with left-aligned text. The
 * buttons are, in order: fit-all, three view toggles that appear only in modes that offer them,
 * and one button per entry of app::VIEW_DIRECTIONS. entry_width measures every one of these labels
 * in the current language before anything is drawn, so the buttons line up whatever the
 * translation. Fit-all and the direction buttons close the popup after acting.
 */
#include "orvex/app/text/texts.hpp"
#include "orvex/app/viewport/camera_views.hpp"
#include "orvex/editor/menus/menus.hpp"
#include "orvex/editor/ui/widgets.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace orvex::editor {

namespace {

using app::TextId;

// The widest entry's button width, so that all entries line up.
float entry_width(UiLanguage language) {
    float widest = 0.0F;
    const auto measure = [&](TextId entry) {
        const std::string_view text = app::text(entry, language);
        // The end pointer is passed explicitly because a string_view need not end in a null
        // character.
        widest = std::max(widest, ImGui::CalcTextSize(text.data(), text.data() + text.size()).x);
    };
    for (const TextId entry :
         {TextId::MenuFitAll, TextId::MenuProjection, TextId::MenuDesignSolverView, TextId::MenuExactSceneTable})
        measure(entry);
    for (const app::ViewDirectionEntry& entry : app::VIEW_DIRECTIONS) measure(entry.label);
    // Frame padding is added on both sides: for example, a widest text of 100 with padding 4 gives
    // 108.
    return widest + 2.0F * ImGui::GetStyle().FramePadding.x;
}

// A plain button of the menu body, text at the left; true when clicked.
bool menu_button(std::string_view label, float width) {
    // Alignment (0, 0.5) puts the text at the left and centres it vertically. It is popped right
    // after, so other buttons keep their own alignment.
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.0F, 0.5F));
    // Copied into a std::string because ImGui takes a null-terminated label.
    const bool clicked = ImGui::Button(std::string(label).c_str(), ImVec2(width, 0.0F));
    ImGui::PopStyleVar();
    ui::record_item(label);
    return clicked;
}

}  // namespace

void show_view_menu(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    ViewportUiState& viewport = app.viewport;
    // Measured every frame, so a change of interface language resizes the buttons at once.
    const float width = entry_width(language);
    const auto button = [&](TextId entry) { return menu_button(app::text(entry, language), width); };

    if (button(TextId::MenuFitAll)) {
        run_editor_command(app, {app::EditorCommand::FitView{}});
        ImGui::CloseCurrentPopup();
    }
    // These stay open so that the user can flip them back and forth.
    if (app::mode_offers(app.ui_mode, ModeOffer::ViewToggles)) {
        if (button(TextId::MenuProjection)) app::switch_camera_projection(viewport.camera);
        if (button(TextId::MenuDesignSolverView)) viewport.solver_view = !viewport.solver_view;
        if (button(TextId::MenuExactSceneTable)) viewport.exact_scene_visible = !viewport.exact_scene_visible;
    }
    ImGui::Separator();
    for (const app::ViewDirectionEntry& entry : app::VIEW_DIRECTIONS) {
        if (button(entry.label)) {
            // The camera turn and the close happen in the same frame as the click.
            app::turn_camera_to(viewport.camera, entry.direction);
            ImGui::CloseCurrentPopup();
        }
    }
}

}  // namespace orvex::editor
