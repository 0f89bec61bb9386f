/*
 * Reads the shortcut keys and the modifier state once per frame and lets decide_shortcuts choose
 * the actions. Each chosen action then runs as an editor command, in the order returned. Text
 * input focus, running analysis work and whether the mode offers workspace tools are passed in for
 * that decision.
 */
#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/editor/editor_commands.hpp"
#include "orvex/app/shell/shortcut_decisions.hpp"
#include "orvex/editor/menus/menus.hpp"

#include <GLFW/glfw3.h>
#include <imgui.h>

namespace orvex::editor {

namespace {

// Held keys repeat at the toolkit's rate; each repeat is one press.
bool pressed(int glfw_key) { return ImGui::IsKeyPressed(glfw_key, true); }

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
        .measure_offered = app::mode_offers(app.ui_mode, ModeOffer::WorkspaceTools),
    };
    // Any number of actions may come back; each becomes one command, run in order.
    for (const app::ShortcutAction action : app::decide_shortcuts(keys, state))
        run_editor_command(app, app::command_for_shortcut(action));
}

}  // namespace orvex::editor
