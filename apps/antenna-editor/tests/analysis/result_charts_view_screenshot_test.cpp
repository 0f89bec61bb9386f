// Pictures of the SWR, R / X and Smith charts after a real sweep, in the real
// window under a virtual display. Runs only when ORVEX_CHART_SHOT_DIR names a
// folder; writes chart-swr-<lang>.png, chart-rx-<lang>.png and
// chart-smith-<lang>.png there, for English and Ukrainian.

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/shell/outcome.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/editor/analysis/analysis_views.hpp"
#include "orvex/editor/frame/frame.hpp"
#include "orvex/editor/frame/startup.hpp"
#include "orvex/editor/ui/window_shell.hpp"
#include "orvex/platform/temp_dir.hpp"

#include "analysis_scenes.hpp"
#include "frame_harness.hpp"

#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

// Last: the system headers it needs define names the editor headers use.
#include "screenshot.hpp"

namespace orvex::editor {
namespace {

void shoot_charts(UiLanguage language, const std::filesystem::path& folder) {
    const std::string suffix = language == UiLanguage::Ukrainian ? "uk" : "en";
    const platform::TempDir home = platform::create_temp_dir({}, "orvex-chart-shot-").value();
    EditorApp app = testing::make_screenshot_app(home.path(), language);
    domain::AntennaDocument dipole = dipole_over_real_ground();
    dipole.name = picture_dipole_name;
    ASSERT_TRUE(domain::replace_live_document(app.session.live_document, std::move(dipole), true));
    set_ui_mode(app, UiMode::Engineer);
    app.analysis.backend_choice = app::BackendChoice::OpenNec;
    app.analysis.opennec_path_text = app.analysis.packaged_opennec_path.value_or(std::filesystem::path()).string();
    app.analysis.sweep_start_text = "12.2 MHz";
    app.analysis.sweep_stop_text = "16.2 MHz";
    app.analysis.sweep_points_text = "51";
    app.exit_confirmed = true;

    const std::array<std::pair<app::AnalysisTab, std::string>, 3> shots{
        {{app::AnalysisTab::Swr, "swr"}, {app::AnalysisTab::ResistanceReactance, "rx"}, {app::AnalysisTab::Smith, "smith"}}};
    bool started = false;
    int frames_after_result = 0;
    std::size_t taken = 0;
    const auto shell = run_window_shell(testing::screenshot_window(), [&](FrameContext& context) {
        // As the user would drag it: a taller results panel shows the whole chart.
        if (ImGui::FindWindowByName("antenna_messages") != nullptr)
            ImGui::SetWindowSize("antenna_messages", ImVec2(0.0F, 560.0F));
        update_editor_frame(app, context);
        context.request_repaint(std::chrono::milliseconds(16));
        if (!started) {
            started = true;
            const app::Outcome outcome =
                app::start_sweep_with_chosen_backend(app.analysis, live_document(app).document(),
                                                     app::command_text_units(app));
            EXPECT_FALSE(outcome.messages.empty());
            return;
        }
        if (app::is_analysis_work_running(app.analysis)) return;
        ++frames_after_result;
        if (taken < shots.size()) app.analysis.selected_tab = shots[taken].first;
        // A tab needs a few frames to settle its layout before the picture.
        if (frames_after_result % 20 == 0 && taken < shots.size()) {
            EXPECT_TRUE(testing::take_screenshot((folder / ("chart-" + shots[taken].second + "-" + suffix + ".png")).string()));
            ++taken;
        }
        if (taken == shots.size()) context.send_close();
    });
    ASSERT_TRUE(shell.has_value()) << shell.error();
    EXPECT_EQ(taken, shots.size());
    EXPECT_EQ(app.status_line, "frequency-sweep result published.");
}

TEST(ChartScreenshot, SwrImpedanceAndSmithAfterARealSweep) {
    const char* folder = std::getenv("ORVEX_CHART_SHOT_DIR");
    if (folder == nullptr || *folder == '\0') GTEST_SKIP() << "ORVEX_CHART_SHOT_DIR is not set";
    shoot_charts(UiLanguage::English, folder);
    shoot_charts(UiLanguage::Ukrainian, folder);
}

}  // namespace
}  // namespace orvex::editor
