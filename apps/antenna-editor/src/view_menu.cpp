/*
 * Fills the View menu's body with buttons that change the camera and display flags held in
 * app.viewport, labelled in the interface language. Fit All and the view-direction buttons close
 * the popup after acting, while the engineer-only toggles leave it open. Each button is recorded
 * as an item like the other widget helpers.
 */
#include "orvex/app/camera_views.hpp"
#include "orvex/editor/panels.hpp"
#include "orvex/editor/widgets.hpp"

#include <imgui.h>

#include <string>
#include <string_view>

namespace orvex::editor {

namespace {

// A plain button of the menu body; true when clicked.
bool menu_button(std::string_view label) {
    // The label is copied into a std::string because ImGui needs a null-terminated string.
    const bool clicked = ImGui::Button(std::string(label).c_str());
    ui::record_item(label);
    return clicked;
}

}  // namespace

void show_view_menu(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    ViewportUiState& viewport = app.viewport;

    // Only sets the request flag on the viewport state; nothing is fitted here.
    if (menu_button(localized(language, "Fit All", "Показати все"))) {
        viewport.fit_requested = true;
        ImGui::CloseCurrentPopup();
    }
    // These stay open so that the user can flip them back and forth.
    if (app.ui_mode == UiMode::Engineer) {
        if (menu_button(localized(language, "Projection", "Проєкція"))) app::switch_camera_projection(viewport.camera);
        if (menu_button(localized(language, "Design / Solver View", "Вигляд проєкту / солвера")))
            viewport.solver_view = !viewport.solver_view;
        if (menu_button(localized(language, "Exact Scene Table", "Точна таблиця сцени")))
            viewport.exact_scene_visible = !viewport.exact_scene_visible;
    }
    ImGui::Separator();
    // One button per entry of VIEW_DIRECTIONS, in table order, each turning the camera to that
    // entry's direction.
    for (const app::ViewDirectionEntry& entry : app::VIEW_DIRECTIONS) {
        if (menu_button(localized(language, entry.english, entry.ukrainian))) {
            app::turn_camera_to(viewport.camera, entry.direction);
            ImGui::CloseCurrentPopup();
        }
    }
}

}  // namespace orvex::editor
