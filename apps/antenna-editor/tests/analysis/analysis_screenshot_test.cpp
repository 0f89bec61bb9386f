// A picture of the analysis area after a real calculation, in the real
// window under a virtual display. Runs only when ORVEX_SCREENSHOT_PATH names
// the PNG to write (ImageMagick's import takes it). ORVEX_SCREENSHOT_LANGUAGE
// "uk" shows the Ukrainian interface; ORVEX_SCREENSHOT_VIEW picks what is
// shown: the Basic card (by default), "summary", "exact" or "power" of
// Engineer mode, the "pattern2d", "pattern3d" or "currents" tab, or the
// set-up window of either mode ("setup", "sweep").
// ORVEX_SCREENSHOT_SIZE "900x600" opens the window at that size with the
// panels as they first come, without the taller results panel.

#include "orvex/app/analysis/analysis_commands.hpp"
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

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <tuple>
#include <utility>
#include <string>
#include <string_view>

// Last: the system headers it needs define names the editor headers use.
#include "screenshot.hpp"

namespace orvex::editor {
namespace {

// What the picture shows once the result is in.
void show_chosen_view(EditorApp& app, std::string_view view) {
    if (view == "summary") app.analysis.selected_tab = app::AnalysisTab::Summary;
    if (view == "exact") app.analysis.selected_tab = app::AnalysisTab::ExactTable;
    if (view == "power") app.analysis.selected_tab = app::AnalysisTab::Power;
    if (view == "pattern2d") app.analysis.selected_tab = app::AnalysisTab::Pattern2D;
    if (view == "pattern3d") app.analysis.selected_tab = app::AnalysisTab::Pattern3D;
    if (view == "currents") app.analysis.selected_tab = app::AnalysisTab::Currents;
    if (view == "setup" || view == "sweep")
        app::open_calculation_setup_window(app.analysis,
                                           live_document(app).document().simulation.active_frequency.hertz(),
                                           app.decimal_separator, preferred_frequency_unit(app));
}

// "900x600" as a width and a height; none for anything else.
std::optional<std::pair<int, int>> window_size(std::string_view text) {
    const std::size_t by = text.find('x');
    if (by == std::string_view::npos) return std::nullopt;
    int width = 0;
    int height = 0;
    const auto [width_end, width_error] = std::from_chars(text.data(), text.data() + by, width);
    const auto [height_end, height_error] = std::from_chars(text.data() + by + 1, text.data() + text.size(), height);
    if (width_error != std::errc{} || height_error != std::errc{} || width_end != text.data() + by ||
        height_end != text.data() + text.size() || width <= 0 || height <= 0)
        return std::nullopt;
    return std::pair{width, height};
}

// Calculates the dipole, shows the view and takes the picture; the status
// line the calculation left. A window of `size` is shot at its own size.
std::string shoot_after_calculation(std::string_view view, UiLanguage language,
                                    const std::optional<std::pair<int, int>>& size, const std::string& path) {
    const platform::TempDir folder = platform::create_temp_dir({}, "orvex-screenshot-").value();
    EditorApp app = testing::make_screenshot_app(folder.path(), language);
    // Over real ground the pattern has a shape worth a picture.
    domain::AntennaDocument dipole = view.starts_with("pattern") || view == "currents" ? dipole_over_real_ground()
                                                                                      : dipole_over_default_ground();
    dipole.name = picture_dipole_name;
    EXPECT_TRUE(domain::replace_live_document(app.session.live_document, std::move(dipole), true));
    if (!view.empty() && view != "card" && view != "sweep") set_ui_mode(app, UiMode::Engineer);
    app.exit_confirmed = true;
    int frames_after_result = -1;
    bool shot = false;
    WindowOptions options = testing::screenshot_window(900, 600);
    if (size) std::tie(options.inner_width, options.inner_height) = *size;
    const auto shell = run_window_shell(options, [&](FrameContext& context) {
        // As the user would drag it: a taller results panel shows the whole card.
        if (!size && ImGui::FindWindowByName("antenna_messages") != nullptr)
            ImGui::SetWindowSize("antenna_messages", ImVec2(0.0F, view.starts_with("pattern") ? 700.0F : 560.0F));
        update_editor_frame(app, context);
        context.request_repaint(std::chrono::milliseconds(16));
        if (frames_after_result < 0 && !app::is_analysis_work_running(app.analysis) &&
            app.analysis.result_source == app::AnalysisOperation::None) {
            calculate_for_mode(app);
            return;
        }
        if (frames_after_result == 0) show_chosen_view(app, view);
        if (!app::is_analysis_work_running(app.analysis) && ++frames_after_result == 30) {
            shot = size ? testing::take_screenshot(path, testing::ScreenshotSize{size->first, size->second})
                        : testing::take_screenshot(path);
            context.send_close();
        }
    });
    EXPECT_TRUE(shell.has_value()) << shell.error();
    EXPECT_TRUE(shot) << path;
    return app.status_line;
}

TEST(AnalysisScreenshot, ResultCardAfterARealCalculation) {
    const char* path = std::getenv("ORVEX_SCREENSHOT_PATH");
    if (path == nullptr || *path == '\0') GTEST_SKIP() << "ORVEX_SCREENSHOT_PATH is not set";
    const UiLanguage language =
        testing::environment("ORVEX_SCREENSHOT_LANGUAGE") == "uk" ? UiLanguage::Ukrainian : UiLanguage::English;
    EXPECT_EQ(shoot_after_calculation(testing::environment("ORVEX_SCREENSHOT_VIEW"), language,
                                      window_size(testing::environment("ORVEX_SCREENSHOT_SIZE")), path),
              "single-frequency result published.");
}

// The status line after a calculation, in both languages, as the window opens
// and at its smallest, named after ORVEX_SCREENSHOT_PATH's folder.
TEST(AnalysisScreenshot, StatusLineAfterACalculationInBothLanguages) {
    const char* path = std::getenv("ORVEX_SCREENSHOT_PATH");
    if (path == nullptr || *path == '\0') GTEST_SKIP() << "ORVEX_SCREENSHOT_PATH is not set";
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Ukrainian}) {
        for (const testing::ScreenshotSize size : testing::screenshot_sizes) {
            const std::string picture =
                "status-after-calculation-" + testing::language_tag(language) + "-" + size.tag() + ".png";
            // The outcome of the poll is English in both languages.
            EXPECT_EQ(shoot_after_calculation("card", language, std::pair{size.width, size.height},
                                              (folder / picture).string()),
                      "single-frequency result published.");
        }
    }
}

}  // namespace
}  // namespace orvex::editor
