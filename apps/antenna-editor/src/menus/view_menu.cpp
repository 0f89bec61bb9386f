#include "orvex/app/viewport/camera_views.hpp"
#include "orvex/editor/shell/panels.hpp"
#include "orvex/editor/shell/widgets.hpp"

#include <imgui.h>

#include <algorithm>
#include <string>
#include <string_view>

namespace orvex::editor {

namespace {

struct EntryText {
    std::string_view english;
    std::string_view ukrainian;
};

constexpr EntryText fit_all{"Fit All", "Показати все"};
constexpr EntryText projection{"Projection", "Проєкція"};
constexpr EntryText solver_view{"Design / Solver View", "Вигляд проєкту / солвера"};
constexpr EntryText exact_scene{"Exact Scene Table", "Точна таблиця сцени"};

// The widest entry's button width, so that all entries line up.
float entry_width(UiLanguage language) {
    float widest = 0.0F;
    const auto measure = [&](std::string_view english, std::string_view ukrainian) {
        const std::string_view text = localized(language, english, ukrainian);
        widest = std::max(widest, ImGui::CalcTextSize(text.data(), text.data() + text.size()).x);
    };
    for (const EntryText& entry : {fit_all, projection, solver_view, exact_scene})
        measure(entry.english, entry.ukrainian);
    for (const app::ViewDirectionEntry& entry : app::VIEW_DIRECTIONS)
        measure(app::text(entry.label, language), app::text(entry.label, language));
    return widest + 2.0F * ImGui::GetStyle().FramePadding.x;
}

// A plain button of the menu body, text at the left; true when clicked.
bool menu_button(std::string_view label, float width) {
    ImGui::PushStyleVar(ImGuiStyleVar_ButtonTextAlign, ImVec2(0.0F, 0.5F));
    const bool clicked = ImGui::Button(std::string(label).c_str(), ImVec2(width, 0.0F));
    ImGui::PopStyleVar();
    ui::record_item(label);
    return clicked;
}

}  // namespace

void show_view_menu(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    ViewportUiState& viewport = app.viewport;
    const float width = entry_width(language);
    const auto button = [&](const EntryText& entry) {
        return menu_button(localized(language, entry.english, entry.ukrainian), width);
    };

    if (button(fit_all)) {
        viewport.fit_requested = true;
        ImGui::CloseCurrentPopup();
    }
    // These stay open so that the user can flip them back and forth.
    if (app.ui_mode == UiMode::Engineer) {
        if (button(projection)) app::switch_camera_projection(viewport.camera);
        if (button(solver_view)) viewport.solver_view = !viewport.solver_view;
        if (button(exact_scene)) viewport.exact_scene_visible = !viewport.exact_scene_visible;
    }
    ImGui::Separator();
    for (const app::ViewDirectionEntry& entry : app::VIEW_DIRECTIONS) {
        if (menu_button(app::text(entry.label, language), width)) {
            app::turn_camera_to(viewport.camera, entry.direction);
            ImGui::CloseCurrentPopup();
        }
    }
}

}  // namespace orvex::editor
