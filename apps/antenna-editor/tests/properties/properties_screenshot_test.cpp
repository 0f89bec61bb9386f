// Pictures of the Properties panel in the real window under a virtual display,
// in English and Ukrainian: the project with Copper, a new custom material,
// the environment, the simulation, a dipole, a Gamma-matched Yagi, a Radial
// System and a Feed Point, every section open
// but the top ones of the longer views. Runs only
// when ORVEX_PROPERTIES_SCREENSHOT_DIR names the folder for the PNG files
// (ImageMagick's import takes them).

#include "frame_harness.hpp"
#include "property_scenes.hpp"

#include "orvex/app/project/add_commands.hpp"
#include "orvex/app/properties/property_panel_state.hpp"
#include "orvex/app/property_edits/property_commit.hpp"
#include "orvex/editor/frame/frame.hpp"
#include "orvex/editor/properties/properties_panel.hpp"
#include "orvex/editor/ui/window_shell.hpp"
#include "orvex/platform/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// Last: the system headers it needs define names the editor headers use.
#include "screenshot.hpp"

namespace orvex::editor {
namespace {

struct Scene {
    std::string name;
    std::function<void(EditorApp&)> select;
    // Sections left closed at the top, so that the lower ones fit the picture.
    std::size_t closed_first = 0;
};

// Opens the sections the panel shows for the current selection.
void open_sections(EditorApp& app, std::size_t closed_first) {
    const PropertiesFrame frame = prepare_properties_frame(app, false);
    for (std::size_t i = closed_first; i < frame.view.sections.size(); ++i)
        app.section_open_state.insert(
            app::property_section_key(frame.selection, frame.view.sections[i].key, frame.occurrences[i]));
}

void add_custom_material(EditorApp& app) {
    app.selection = EditorSelection{EditorSelection::Project{}};
    app::PropertyCommitContext context{app.session.live_document,
                                       app.property_edit_buffers,
                                       app.inspected_material,
                                       app.decimal_separator,
                                       property_display_units(app.applied_suite_settings),
                                       interface_language(app)};
    const app::PropertyAction add{app::PropertyAction::AddCustomMaterial{}};
    show_outcome(app, app::perform_property_action(context, add));
}

void add_dipole(EditorApp& app) {
    show_outcome(app, app::run_simple_template_command(app.session.live_document,
                                                       app::SimpleTemplateKind::HalfWaveDipole));
}

void select_last_component(EditorApp& app) {
    app.selection = EditorSelection{EditorSelection::Component{live_document(app).document().components.back()->id()}};
}

void show_gamma_yagi(EditorApp& app) {
    ASSERT_TRUE(domain::replace_live_document(app.session.live_document, testing::scenes::gamma_yagi_document(), true));
    select_last_component(app);
}

// The ground-plane template's radials, selected.
void show_radial_system(EditorApp& app) {
    show_outcome(app, app::run_simple_template_command(app.session.live_document,
                                                       app::SimpleTemplateKind::GroundPlaneVertical));
    for (const domain::ComponentPtr& component : live_document(app).document().components)
        if (component->as_any().get<domain::RadialSystemComponent>() != nullptr)
            app.selection = EditorSelection{EditorSelection::Component{component->id()}};
}

// A dipole's Feed Point added by the Add command, selected.
void show_feed_point(EditorApp& app) {
    add_dipole(app);
    const domain::ObjectId dipole = live_document(app).document().components.back()->id();
    show_outcome(app, app::run_feed_point_command(app.session.live_document, &dipole, interface_language(app)));
    app.selection = EditorSelection{EditorSelection::Component{live_document(app).document().feed_points.back().id}};
}

TEST(PropertiesScreenshot, EveryViewInBothLanguages) {
    const char* folder_text = std::getenv("ORVEX_PROPERTIES_SCREENSHOT_DIR");
    if (folder_text == nullptr || *folder_text == '\0') GTEST_SKIP() << "ORVEX_PROPERTIES_SCREENSHOT_DIR is not set";
    const std::filesystem::path out{folder_text};
    const std::vector<Scene> scenes = {
        {"project", [](EditorApp& app) { app.selection = EditorSelection{EditorSelection::Project{}}; }},
        {"material", add_custom_material},
        {"environment", [](EditorApp& app) { app.selection = EditorSelection{EditorSelection::Environment{}}; }},
        {"simulation", [](EditorApp& app) { app.selection = EditorSelection{EditorSelection::Simulation{}}; }},
        {"dipole", [](EditorApp& app) { add_dipole(app); select_last_component(app); }},
        {"gamma-yagi", show_gamma_yagi, 3},
        {"radial-system", show_radial_system, 2},
        {"feed-point", show_feed_point},
    };
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Ukrainian}) {
        const std::string tag = language == UiLanguage::Ukrainian ? "uk" : "en";
        const platform::TempDir folder = platform::create_temp_dir({}, "orvex-screenshot-").value();
        EditorApp app = testing::make_screenshot_app(folder.path(), language, io::ThemePreference::Light);
        app.ui_mode = UiMode::Engineer;
        app.exit_confirmed = true;  // the added objects leave unsaved work
        std::size_t scene = 0;
        int frame = 0;
        std::vector<bool> shots;
        const auto shell = run_window_shell(testing::screenshot_window(), [&](FrameContext& context) {
            // A scene is set up, drawn for a few frames, then taken.
            if (scene < scenes.size() && frame % 8 == 0) {
                scenes[scene].select(app);
                open_sections(app, scenes[scene].closed_first);
            }
            update_editor_frame(app, context);
            context.request_repaint(std::chrono::milliseconds(16));
            if (++frame % 8 == 0 && scene < scenes.size()) {
                shots.push_back(testing::take_screenshot(
                    (out / ("properties-" + tag + "-" + scenes[scene].name + ".png")).string()));
                if (++scene == scenes.size()) context.send_close();
            }
        });
        ASSERT_TRUE(shell.has_value()) << shell.error();
        EXPECT_EQ(shots, std::vector<bool>(scenes.size(), true)) << tag;
    }
}

// The dipole and the Gamma-matched Yagi in both languages at the smallest
// window, where the longer Ukrainian words have the least room.
TEST(PropertiesScreenshot, DipoleAndYagiAtTheSmallestWindow) {
    const char* folder_text = std::getenv("ORVEX_PROPERTIES_SCREENSHOT_DIR");
    if (folder_text == nullptr || *folder_text == '\0') GTEST_SKIP() << "ORVEX_PROPERTIES_SCREENSHOT_DIR is not set";
    const std::filesystem::path out{folder_text};
    const std::vector<Scene> scenes = {
        {"dipole", [](EditorApp& app) { add_dipole(app); select_last_component(app); }},
        {"gamma-yagi", show_gamma_yagi, 3},
    };
    const testing::ScreenshotSize size = testing::screenshot_sizes[1];
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Ukrainian}) {
        const std::string tag = testing::language_tag(language);
        const platform::TempDir folder = platform::create_temp_dir({}, "orvex-screenshot-").value();
        EditorApp app = testing::make_screenshot_app(folder.path(), language, io::ThemePreference::Light);
        app.ui_mode = UiMode::Engineer;
        app.exit_confirmed = true;
        std::size_t scene = 0;
        int frame = 0;
        std::vector<bool> shots;
        const auto shell = run_window_shell(testing::screenshot_window_of(size), [&](FrameContext& context) {
            if (scene < scenes.size() && frame % 8 == 0) {
                scenes[scene].select(app);
                open_sections(app, scenes[scene].closed_first);
            }
            update_editor_frame(app, context);
            context.request_repaint(std::chrono::milliseconds(16));
            if (++frame % 8 == 0 && scene < scenes.size()) {
                shots.push_back(testing::take_screenshot(
                    (out / ("properties-" + tag + "-" + scenes[scene].name + "-" + size.tag() + ".png")).string(),
                    size));
                if (++scene == scenes.size()) context.send_close();
            }
        });
        ASSERT_TRUE(shell.has_value()) << shell.error();
        EXPECT_EQ(shots, std::vector<bool>(scenes.size(), true)) << tag;
    }
}

}  // namespace
}  // namespace orvex::editor
