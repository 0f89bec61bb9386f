/*
 * Draws the Tools menu: the measure tool in modes with workspace tools, Settings, and a workspace
 * layout reset. Opening Settings first copies the stored language and theme into draft fields,
 * then sets the open flag, so the window starts from the saved values.
 */
#include "orvex/app/text/texts.hpp"
#include "orvex/editor/menus/menus.hpp"
#include "orvex/editor/ui/widgets.hpp"

#include <imgui.h>
#include <imgui_internal.h>

namespace orvex::editor {

namespace {

// Forgets the sizes the user gave the side and messages panels, so they come
// back at their defaults in the next frame.
void reset_workspace_layout() {
    // Windows not found by name are skipped. Both SizeFull and Size are zeroed on each window that
    // exists.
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
    if (app::mode_offers(app.ui_mode, ModeOffer::WorkspaceTools) &&
        ui::menu_item(app::text(app::TextId::MenuMeasure, language)))
        run_editor_command(app, {app::EditorCommand::MeasureTool{}});
    if (ui::menu_item(app::text(app::TextId::MenuSettings, language))) {
        app.settings_draft_language = editor_settings(app).language();
        app.settings_draft_theme = editor_settings(app).theme();
        app.settings_window_open = true;
    }
    if (ui::menu_item(app::text(app::TextId::MenuResetWorkspaceLayout, language))) {
        reset_workspace_layout();
        // The reset is confirmed with an info outcome in the interface language.
        show_outcome(app, app::Outcome::info(app::text(app::TextId::WorkspaceLayoutReset, language)));
    }
}

}  // namespace orvex::editor
