// Pictures of the views a narrow or light window used to spoil, in the real
// window under a virtual display. Runs only when ORVEX_VIEWS_SHOT_DIR names a
// folder; writes there, for English and Ukrainian (-en, -uk):
//   toolbar-900x600-125-*.png   the whole window at 900 x 600, scale 1.25
//   toolbar-1280x800-*.png      the whole window at 1280 x 800
//   pattern-2d-db-*.png, pattern-2d-linear-*.png   the 2-D cut on its grid
//   pattern-2d-db-900x600-125-*.png                 the same in a small window
//   light-warning-*.png         a stale result's warning in the light theme
//   light-rx-*.png, light-smith-*.png, light-pattern-2d-*.png   charts, light
//   manual-pattern-2d-*.png     the manual's picture: two heights compared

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

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

// Last: the system headers it needs define names the editor headers use.
#include "screenshot.hpp"

namespace orvex::editor {
namespace {

enum class Work { None, Single, Sweep };

// One picture: what to show first, and the file's name without language.
struct Shot {
    std::string name;
    std::function<void(EditorApp&)> show;
};

struct Scene {
    std::string id;  // the test's name
    Work work = Work::None;
    UiMode mode = UiMode::Engineer;
    ThemePreference theme = ThemePreference::Dark;
    int width = 1280;
    int height = 800;
    float scale = 1.0F;
    float results_height = 0.0F;  // 0: the panel as it first comes
    std::vector<Shot> shots;      // taken in turn once the work is done
    float results_scroll = 0.0F;  // how far the results are scrolled down
};

std::string suffix(UiLanguage language) { return language == UiLanguage::Ukrainian ? "uk" : "en"; }

std::optional<std::filesystem::path> shot_folder() {
    const char* folder = std::getenv("ORVEX_VIEWS_SHOT_DIR");
    if (folder == nullptr || *folder == '\0') return std::nullopt;
    return std::filesystem::path(folder);
}

void shoot(const Scene& scene, UiLanguage language, const std::filesystem::path& folder) {
    const platform::TempDir home = platform::create_temp_dir({}, "orvex-views-shot-").value();
    EditorApp app = testing::make_screenshot_app(home.path(), language, scene.theme);
    app.applied_suite_settings.ui_scale = scene.scale;
    domain::AntennaDocument dipole = dipole_over_real_ground();
    dipole.name = picture_dipole_name;
    ASSERT_TRUE(domain::replace_live_document(app.session.live_document, std::move(dipole), true));
    set_ui_mode(app, scene.mode);
    app.analysis.backend_choice = app::BackendChoice::OpenNec;
    app.analysis.opennec_path_text = app.analysis.packaged_opennec_path.value_or(std::filesystem::path()).string();
    app.analysis.sweep_start_text = "12.2 MHz";
    app.analysis.sweep_stop_text = "16.2 MHz";
    // Enough points for a curve, few enough for the time limit.
    app.analysis.sweep_points_text = "21";
    app.exit_confirmed = true;

    bool started = scene.work == Work::None;
    int frames_after = 0;
    std::size_t taken = 0;
    WindowOptions options = testing::screenshot_window(800, 600);
    options.inner_width = scene.width;
    options.inner_height = scene.height;
    const auto shell = run_window_shell(options, [&](FrameContext& context) {
        if (scene.results_height > 0.0F && ImGui::FindWindowByName("antenna_messages") != nullptr)
            ImGui::SetWindowSize("antenna_messages", ImVec2(0.0F, scene.results_height));
        update_editor_frame(app, context);
        context.request_repaint(std::chrono::milliseconds(16));
        if (scene.results_scroll > 0.0F)
            for (ImGuiWindow* window : GImGui->Windows)
                if (std::string_view(window->Name).starts_with("antenna_messages/antenna_results_scroll"))
                    ImGui::SetScrollY(window, scene.results_scroll);
        if (!started) {
            started = true;
            if (scene.work == Work::Sweep)
                (void)app::start_sweep_with_chosen_backend(app.analysis, live_document(app).document(),
                                                           app::command_text_units(app));
            else
                calculate_for_mode(app);
            return;
        }
        if (app::is_analysis_work_running(app.analysis) || taken == scene.shots.size()) return;
        const Shot& shot = scene.shots[taken];
        if (frames_after == 0 && shot.show) shot.show(app);
        // A few frames to settle the layout before the picture.
        if (++frames_after < 20) return;
        EXPECT_TRUE(testing::take_screenshot((folder / (shot.name + "-" + suffix(language) + ".png")).string()))
            << shot.name;
        frames_after = 0;
        if (++taken == scene.shots.size()) context.send_close();
    });
    ASSERT_TRUE(shell.has_value()) << shell.error();
    EXPECT_EQ(taken, scene.shots.size());
}

std::function<void(EditorApp&)> show_tab(app::AnalysisTab tab) {
    return [tab](EditorApp& app) { app.analysis.selected_tab = tab; };
}

void show_linear_pattern(EditorApp& app) {
    app.analysis.selected_tab = app::AnalysisTab::Pattern2D;
    app.analysis.pattern_view.scale = app::PatternScale::LinearPower;
}

// An edit after the calculation leaves the card's result stale.
void edit_after_the_result(EditorApp& app) {
    const domain::AntennaDocument& document = live_document(app).document();
    const auto metadata = domain::new_document_metadata(document.name + " 2", document.description);
    ASSERT_TRUE(metadata);
    ASSERT_TRUE(domain::apply_edit(
        app.session.live_document,
        domain::new_edit_request(domain::EditCommand{domain::EditCommand::SetDocumentMetadata{*metadata}},
                                 "Edit project name")));
}

std::vector<Scene> scenes() {
    using app::AnalysisTab;
    const auto dark = ThemePreference::Dark;
    const auto light = ThemePreference::Light;
    return {
        {"Toolbar900Engineer", Work::None, UiMode::Engineer, dark, 900, 600, 1.25F, 0.0F,
         {{"toolbar-900x600-125", {}}}},
        {"Toolbar900Basic", Work::None, UiMode::Basic, dark, 900, 600, 1.25F, 0.0F,
         {{"toolbar-900x600-125-basic", {}}}},
        {"Toolbar1280", Work::None, UiMode::Engineer, dark, 1280, 800, 1.0F, 0.0F, {{"toolbar-1280x800", {}}}},
        {"PatternDbAndLinear", Work::Single, UiMode::Engineer, dark, 1280, 800, 1.0F, 700.0F,
         {{"pattern-2d-db", show_tab(AnalysisTab::Pattern2D)}, {"pattern-2d-linear", show_linear_pattern}}},
        {"Pattern900", Work::Single, UiMode::Engineer, dark, 900, 600, 1.25F, 0.0F,
         {{"pattern-2d-db-900x600-125", show_tab(AnalysisTab::Pattern2D)}}, 420.0F},
        {"LightWarningAndPattern", Work::Single, UiMode::Basic, light, 1280, 800, 1.0F, 700.0F,
         {{"light-warning", edit_after_the_result},
          {"light-pattern-2d",
           [](EditorApp& app) {
               set_ui_mode(app, UiMode::Engineer);
               app.analysis.selected_tab = app::AnalysisTab::Pattern2D;
           }}}},
        {"LightSweepCharts", Work::Sweep, UiMode::Engineer, light, 1280, 800, 1.0F, 560.0F,
         {{"light-rx", show_tab(AnalysisTab::ResistanceReactance)}, {"light-smith", show_tab(AnalysisTab::Smith)}}},
    };
}

// One test a scene and a language, each short enough for the time limit.
class ViewsScreenshot : public ::testing::TestWithParam<std::tuple<std::size_t, UiLanguage>> {};

TEST_P(ViewsScreenshot, Shoot) {
    const auto folder = shot_folder();
    if (!folder) GTEST_SKIP() << "ORVEX_VIEWS_SHOT_DIR is not set";
    shoot(scenes().at(std::get<0>(GetParam())), std::get<1>(GetParam()), *folder);
}

INSTANTIATE_TEST_SUITE_P(Views, ViewsScreenshot,
                         ::testing::Combine(::testing::Range<std::size_t>(0, scenes().size()),
                                            ::testing::Values(UiLanguage::English, UiLanguage::Ukrainian)),
                         [](const auto& info) {
                             return scenes().at(std::get<0>(info.param)).id +
                                    (std::get<1>(info.param) == UiLanguage::Ukrainian ? "Uk" : "En");
                         });

// The dipole over real ground with its centre `height` metres up.
domain::AntennaDocument dipole_at(double height) {
    using namespace domain;
    AntennaDocument d = dipole_over_real_ground();
    d.name = picture_dipole_name;
    d.components = {std::make_shared<const DipoleComponent>(
        new_dipole_component(d.components.front()->id(), "Dipole", new_vector3(0, 0, height).value(),
                             new_length(speed_of_light / dipole_frequency / 2.0).value(), new_length(0.002).value(),
                             new_builtin_copper().id, DipoleGeometryMode::Straight, new_angle(2.0).value(),
                             Rotation::identity(), new_manual_segmentation(21).value())
            .value())};
    return d;
}

// The manual's picture: vertical cuts of the dipole 10 m and 20 m up,
// compared on one polar grid (manual-pattern-2d-*.png).
class ManualPatternScreenshot : public ::testing::TestWithParam<UiLanguage> {};

TEST_P(ManualPatternScreenshot, TwoHeights) {
    const auto folder = shot_folder();
    if (!folder) GTEST_SKIP() << "ORVEX_VIEWS_SHOT_DIR is not set";
    const UiLanguage language = GetParam();
    const platform::TempDir home = platform::create_temp_dir({}, "orvex-views-shot-").value();
    EditorApp app = testing::make_screenshot_app(home.path(), language);
    ASSERT_TRUE(domain::replace_live_document(app.session.live_document, dipole_at(10.0), true));
    set_ui_mode(app, UiMode::Engineer);
    app.exit_confirmed = true;
    int step = 0;
    int frames = 0;
    bool shot = false;
    const auto shell = run_window_shell(testing::screenshot_window(800, 600), [&](FrameContext& context) {
        if (ImGui::FindWindowByName("antenna_messages") != nullptr)
            ImGui::SetWindowSize("antenna_messages", ImVec2(0.0F, 700.0F));
        update_editor_frame(app, context);
        context.request_repaint(std::chrono::milliseconds(16));
        if (app::is_analysis_work_running(app.analysis)) return;
        app::MeasurementHistory& history = app.analysis.measurement_history;
        ++frames;
        if (step == 0) {
            calculate_for_mode(app);
            step = 1;
        } else if (step == 1 && history.records.size() == 1) {
            (void)domain::replace_live_document(app.session.live_document, dipole_at(20.0), true);
            calculate_for_mode(app);
            step = 2;
        } else if (step == 2 && history.records.size() == 2) {
            (void)app::resolve_measurement_selection(history, {history.records[0].record_id,
                                                               history.records[1].record_id});
            app.analysis.selected_tab = app::AnalysisTab::Pattern2D;
            step = 3;
            frames = 0;
        } else if (step == 3 && frames == 5) {
            // After the view has followed the first measurement's peak.
            app.analysis.pattern_view.cut_kind = app::CutKind::Vertical;
            app.analysis.pattern_view.vertical_azimuth_deg = 90.0;
            step = 4;
            frames = 0;
        } else if (step == 4 && frames == 30) {
            shot = testing::take_screenshot((*folder / ("manual-pattern-2d-" + suffix(language) + ".png")).string());
            context.send_close();
        }
    });
    ASSERT_TRUE(shell.has_value()) << shell.error();
    EXPECT_TRUE(shot);
}

INSTANTIATE_TEST_SUITE_P(Manual, ManualPatternScreenshot, ::testing::Values(UiLanguage::English, UiLanguage::Ukrainian),
                         [](const auto& info) { return std::string(info.param == UiLanguage::Ukrainian ? "Uk" : "En"); });

}  // namespace
}  // namespace orvex::editor
