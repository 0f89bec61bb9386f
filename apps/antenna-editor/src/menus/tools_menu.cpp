#include "orvex/editor/shell/panels.hpp"
#include "orvex/editor/shell/widgets.hpp"

#include <imgui.h>
#include <imgui_internal.h>

namespace orvex::editor {

namespace {

// Forgets the sizes the user gave the side and messages panels, so they come
// back at their defaults in the next frame.
void reset_workspace_layout() {
    for (const char* name : {"antenna_object_tree", "antenna_properties", "antenna_messages"}) {
        if (ImGuiWindow* window = ImGui::FindWindowByName(name); window != nullptr) {
            window->SizeFull = ImVec2(0.0F, 0.0F);
            window->Size = ImVec2(0.0F, 0.0F);
        }
    }
}

}  // namespace

void show_tools_menu(EditorApp& app) {
    const UiLanguage language = interface_language(app);
    if (app.ui_mode == UiMode::Engineer && ui::menu_item(localized(language, "Measure", "Виміряти"))) {
        cancel_viewport_interaction(app.viewport);
        app.viewport.interaction = ViewportInteraction::Measure;
    }
    if (ui::menu_item(localized(language, "Settings…", "Налаштування…"))) {
        app.settings_draft_language = editor_settings(app).language();
        app.settings_draft_theme = editor_settings(app).theme();
        app.settings_window_open = true;
    }
    if (ui::menu_item(localized(language, "Reset Workspace Layout", "Скинути розташування панелей"))) {
        reset_workspace_layout();
        app.status_line = std::string(localized(language, "Workspace layout reset.", "Розташування панелей скинуто."));
    }
}

}  // namespace orvex::editor
