/*
 * Starts the calculation for the current mode on a fresh F5 press (key repeat ignored), but only
 * while no analysis work is running.
 */
#include "orvex/app/analysis_commands.hpp"
#include "orvex/editor/analysis_views.hpp"
#include "orvex/editor/panels.hpp"

#include <GLFW/glfw3.h>
#include <imgui.h>

namespace orvex::editor {

void handle_keyboard_shortcuts(EditorApp& app) {
    if (ImGui::IsKeyPressed(GLFW_KEY_F5, false) && !app::is_analysis_work_running(app.analysis))
        calculate_for_mode(app);
}

}  // namespace orvex::editor
