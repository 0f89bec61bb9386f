// Pictures of the views a narrow or light window used to spoil, in the real
// window under a virtual display. Runs only when ORVEX_VIEWS_SHOT_DIR names a
// folder; writes there, for English and Ukrainian (-en, -uk):
//   toolbar-900x600-125-*.png   the whole window at 900 x 600, scale 1.25
//   toolbar-1280x800-*.png      the whole window at 1280 x 800
//   pattern-2d-db-*.png, pattern-2d-linear-*.png   the 2-D cut on its grid
//   light-warning-*.png         a stale result's warning in the light theme
//   light-rx-*.png, light-smith-*.png, light-pattern-2d-*.png   charts, light

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/editor/analysis/analysis_views.hpp"
#include "orvex/editor/shell/frame.hpp"
#include "orvex/editor/shell/startup.hpp"
#include "orvex/editor/shell/window_shell.hpp"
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
#include <utility>
#include <vector>

// Last: the system headers it needs define names the editor headers use.
#include "screenshot.hpp"

namespace orvex::editor {
namespace {

enum class Work { None, Single, Sweep };

struct Scene {
    std::string name;
    Work work = Work::None;
    UiMode mode = UiMode::Engineer;
    ThemePreference theme = ThemePreference::Dark;
    int width = 1280;
    int height = 800;
    float scale = 1.0F;
    float results_height = 0.0F;  // 0: the panel as it first comes
    std::function<void(EditorApp&)> after;  // once the work is done
};

std::string suffix(UiLanguage language) { return language == UiLanguage::Ukrainian ? "uk" : "en"; }

void shoot(const Scene& scene, UiLanguage language, const std::filesystem::path& folder) {
    SCOPED_TRACE(scene.name);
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
    app.analysis.sweep_points_text = "51";
    app.exit_confirmed = true;

    bool started = scene.work == Work::None;
    int frames_after = 0;
    bool shot = false;
    WindowOptions options = testing::screenshot_window(800, 600);
    options.inner_width = scene.width;
    options.inner_height = scene.height;
    const auto shell = run_window_shell(options, [&](FrameContext& context) {
        if (scene.results_height > 0.0F && ImGui::FindWindowByName("antenna_messages") != nullptr)
            ImGui::SetWindowSize("antenna_messages", ImVec2(0.0F, scene.results_height));
        update_editor_frame(app, context);
        context.request_repaint(std::chrono::milliseconds(16));
        if (!started) {
            started = true;
            if (scene.work == Work::Sweep)
                (void)app::start_sweep_with_chosen_backend(app.analysis, live_document(app).document(), '.');
            else
                calculate_for_mode(app);
            return;
        }
        if (app::is_analysis_work_running(app.analysis)) return;
        if (frames_after == 0 && scene.after) scene.after(app);
        // A few frames to settle the layout before the picture.
        if (++frames_after == 30) {
            shot = testing::take_screenshot((folder / (scene.name + "-" + suffix(language) + ".png")).string());
            context.send_close();
        }
    });
    ASSERT_TRUE(shell.has_value()) << shell.error();
    EXPECT_TRUE(shot);
}

std::optional<std::filesystem::path> shot_folder() {
    const char* folder = std::getenv("ORVEX_VIEWS_SHOT_DIR");
    if (folder == nullptr || *folder == '\0') return std::nullopt;
    return std::filesystem::path(folder);
}

void shoot_in_both_languages(const std::vector<Scene>& scenes) {
    const auto folder = shot_folder();
    if (!folder) GTEST_SKIP() << "ORVEX_VIEWS_SHOT_DIR is not set";
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Ukrainian})
        for (const Scene& scene : scenes) shoot(scene, language, *folder);
}

std::function<void(EditorApp&)> show_tab(app::AnalysisTab tab) {
    return [tab](EditorApp& app) { app.analysis.selected_tab = tab; };
}

TEST(ViewsScreenshot, ToolbarAtNineHundredByScaleOneAndAQuarterAndWide) {
    shoot_in_both_languages({
        {"toolbar-900x600-125", Work::None, UiMode::Engineer, ThemePreference::Dark, 900, 600, 1.25F, 0.0F, {}},
        {"toolbar-900x600-125-basic", Work::None, UiMode::Basic, ThemePreference::Dark, 900, 600, 1.25F, 0.0F, {}},
        {"toolbar-1280x800", Work::None, UiMode::Engineer, ThemePreference::Dark, 1280, 800, 1.0F, 0.0F, {}},
    });
}

TEST(ViewsScreenshot, PatternCutOnItsPolarGridInDbAndLinear) {
    const auto linear = [](EditorApp& app) {
        app.analysis.selected_tab = app::AnalysisTab::Pattern2D;
        app.analysis.pattern_view.scale = app::PatternScale::LinearPower;
    };
    shoot_in_both_languages({
        {"pattern-2d-db", Work::Single, UiMode::Engineer, ThemePreference::Dark, 1280, 800, 1.0F, 700.0F,
         show_tab(app::AnalysisTab::Pattern2D)},
        {"pattern-2d-linear", Work::Single, UiMode::Engineer, ThemePreference::Dark, 1280, 800, 1.0F, 700.0F, linear},
    });
}

TEST(ViewsScreenshot, WarningAndPatternInTheLightTheme) {
    // An edit after the calculation leaves the card's result stale.
    const auto stale = [](EditorApp& app) {
        const domain::AntennaDocument& document = live_document(app).document();
        const auto metadata = domain::new_document_metadata(document.name + " 2", document.description);
        ASSERT_TRUE(metadata);
        ASSERT_TRUE(domain::apply_edit(app.session.live_document,
                                       domain::new_edit_request(
                                           domain::EditCommand{domain::EditCommand::SetDocumentMetadata{*metadata}},
                                           "Edit project name")));
    };
    shoot_in_both_languages({
        {"light-warning", Work::Single, UiMode::Basic, ThemePreference::Light, 1280, 800, 1.0F, 560.0F, stale},
        {"light-pattern-2d", Work::Single, UiMode::Engineer, ThemePreference::Light, 1280, 800, 1.0F, 700.0F,
         show_tab(app::AnalysisTab::Pattern2D)},
    });
}

TEST(ViewsScreenshot, SweepChartsInTheLightTheme) {
    shoot_in_both_languages({
        {"light-rx", Work::Sweep, UiMode::Engineer, ThemePreference::Light, 1280, 800, 1.0F, 560.0F,
         show_tab(app::AnalysisTab::ResistanceReactance)},
        {"light-smith", Work::Sweep, UiMode::Engineer, ThemePreference::Light, 1280, 800, 1.0F, 560.0F,
         show_tab(app::AnalysisTab::Smith)},
    });
}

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
TEST(ViewsScreenshot, ManualPatternOfTwoHeights) {
    const auto folder = shot_folder();
    if (!folder) GTEST_SKIP() << "ORVEX_VIEWS_SHOT_DIR is not set";
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Ukrainian}) {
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
}

}  // namespace
}  // namespace orvex::editor
