// A picture of the Optimization tab with the real engine, in the real window
// under a virtual display. Runs only when ORVEX_OPTIMIZATION_SCREENSHOT_PATH names the PNG
// to write. ORVEX_SCREENSHOT_LANGUAGE "uk" shows the Ukrainian interface;
// ORVEX_SCREENSHOT_VIEW "running" takes it while the run goes on (give the
// engine time with a slow ORVEX_NEC2C_EXECUTABLE), anything else once the
// result is in.

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/analysis/optimization_controls.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/binding_application.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/editor/frame/frame.hpp"
#include "orvex/editor/frame/startup.hpp"
#include "orvex/editor/properties/properties_panel.hpp"
#include "orvex/editor/ui/window_shell.hpp"
#include "orvex/platform/temp_dir.hpp"

#include "analysis_scenes.hpp"
#include "frame_harness.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <cstdlib>
#include <string>
#include <string_view>

// Last: the system headers it needs define names the editor headers use.
#include "screenshot.hpp"

namespace orvex::editor {
namespace {

TEST(OptimizationScreenshot, TheTabRunningOrFinished) {
    const char* path = std::getenv("ORVEX_OPTIMIZATION_SCREENSHOT_PATH");
    if (path == nullptr || *path == '\0') GTEST_SKIP() << "ORVEX_OPTIMIZATION_SCREENSHOT_PATH is not set";
    const bool running = testing::environment("ORVEX_SCREENSHOT_VIEW") == "running";
    const UiLanguage language =
        testing::environment("ORVEX_SCREENSHOT_LANGUAGE") == "uk" ? UiLanguage::Ukrainian : UiLanguage::English;
    const platform::TempDir folder = platform::create_temp_dir({}, "orvex-screenshot-").value();
    EditorApp app = testing::make_screenshot_app(folder.path(), language);
    domain::AntennaDocument dipole = parametric_dipole();
    dipole.name = picture_dipole_name;
    ASSERT_TRUE(domain::replace_live_document(app.session.live_document, std::move(dipole), false));
    set_ui_mode(app, UiMode::Engineer);
    app.exit_confirmed = true;
    app.analysis.selected_tab = app::AnalysisTab::Optimization;
    int frame = 0;
    int frames_after = -1;
    bool shot = false;
    const auto shell = run_window_shell(testing::screenshot_window(900, 600), [&](FrameContext& context) {
        // As the user would drag it: a taller results panel shows the section.
        if (ImGui::FindWindowByName("antenna_messages") != nullptr)
            ImGui::SetWindowSize("antenna_messages", ImVec2(0.0F, 560.0F));
        update_editor_frame(app, context);
        context.request_repaint(std::chrono::milliseconds(16));
        if (++frame == 2) {
            const domain::AntennaDocument& document = live_document(app).document();
            const domain::DisplayUnits units = property_display_units(app.applied_suite_settings);
            app::choose_optimization_parameter(app.analysis, document, document.parameters.front().id(), units);
            show_outcome(app, app::start_optimization(app.analysis, document, app.decimal_separator, units));
            return;
        }
        if (frame < 2) return;
        const bool busy = app::is_analysis_work_running(app.analysis);
        const bool ready = running ? (busy && app.analysis.optimization_progress &&
                                      app.analysis.optimization_progress->first >= 3)
                                   : !busy;
        if (frames_after < 0 && ready) frames_after = 0;
        if (frames_after >= 0 && ++frames_after == 10) {
            shot = testing::take_screenshot(path);
            context.send_close();
        }
    });
    ASSERT_TRUE(shell.has_value()) << shell.error();
    EXPECT_TRUE(shot);
}

}  // namespace
}  // namespace orvex::editor
