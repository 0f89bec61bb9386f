#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/shell/shortcut_decisions.hpp"
#include "orvex/editor/analysis/analysis_views.hpp"
#include "orvex/editor/project/project_commands.hpp"
#include "orvex/editor/shell/panels.hpp"

#include <GLFW/glfw3.h>
#include <imgui.h>

namespace orvex::editor {

namespace {

// Held keys repeat at the toolkit's rate; each repeat is one press.
bool pressed(int glfw_key) { return ImGui::IsKeyPressed(glfw_key, true); }

app::Outcome run_shortcut(EditorApp& app, app::ShortcutAction action) {
    using app::ShortcutAction;
    switch (action) {
        case ShortcutAction::NewAntenna:
            open_new_antenna_wizard(app);
            break;
        case ShortcutAction::Open:
            return choose_and_open_project(app);
        case ShortcutAction::Save:
            return save_or_save_as(app, false);
        case ShortcutAction::SaveAs:
            return save_or_save_as(app, true);
        case ShortcutAction::Undo:
            return undo_last_edit(app);
        case ShortcutAction::Redo:
            return redo_last_edit(app);
        case ShortcutAction::ResetTool:
            cancel_viewport_interaction(app.viewport);
            break;
        case ShortcutAction::CancelWork:
            cancel_analysis(app);
            break;
        case ShortcutAction::Calculate:
            calculate_for_mode(app);
            break;
        case ShortcutAction::FitView:
            app.viewport.fit_requested = true;
            break;
        case ShortcutAction::MeasureTool:
            cancel_viewport_interaction(app.viewport);
            app.viewport.tool = ViewportTool::Measure;
            break;
    }
    return app::Outcome::none();
}

}  // namespace

void handle_keyboard_shortcuts(EditorApp& app) {
    const ImGuiIO& io = ImGui::GetIO();
    const app::ShortcutKeys keys{
        .n = pressed(GLFW_KEY_N),
        .o = pressed(GLFW_KEY_O),
        .s = pressed(GLFW_KEY_S),
        .z = pressed(GLFW_KEY_Z),
        .y = pressed(GLFW_KEY_Y),
        .escape = pressed(GLFW_KEY_ESCAPE),
        .f5 = pressed(GLFW_KEY_F5),
        .f = pressed(GLFW_KEY_F),
        .m = pressed(GLFW_KEY_M),
    };
    const app::ShortcutState state{
        .ctrl = io.KeyCtrl,
        .shift = io.KeyShift,
        .text_input_focused = io.WantTextInput,
        .busy = app::is_analysis_work_running(app.analysis),
        .engineer = app.ui_mode == UiMode::Engineer,
    };
    for (const app::ShortcutAction action : app::decide_shortcuts(keys, state))
        show_outcome(app, run_shortcut(app, action));
}

}  // namespace orvex::editor
