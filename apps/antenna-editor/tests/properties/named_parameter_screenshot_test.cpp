// Pictures of named parameters in the Properties panel, in the real window
// under a virtual display, in English and Ukrainian at 1280 x 800 and 900 x 600:
// a Dipole's bindable rows, the name field under Total length, the bound
// rows, and the view of a parameter given by an expression. Runs only when
// ORVEX_PROPERTIES_SCREENSHOT_DIR names the folder for the PNG files.

#include "frame_harness.hpp"

#include "orvex/app/project/add_commands.hpp"
#include "orvex/app/properties/property_panel_state.hpp"
#include "orvex/app/property_edits/property_commit.hpp"
#include "orvex/domain/parameters/parameter.hpp"
#include "orvex/editor/frame/frame.hpp"
#include "orvex/editor/properties/properties_panel.hpp"
#include "orvex/editor/ui/window_shell.hpp"
#include "orvex/platform/temp_dir.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Last: the system headers it needs define names the editor headers use.
#include "screenshot.hpp"

namespace orvex::editor {
namespace {

// One screenshot step. set_up runs on the app at the start of the step's first frame, and name
// becomes the end of the PNG file name.
struct Scene {
    std::string name;
    std::function<void(EditorApp&)> set_up;
};

// Built anew on each call, so the commit sees the app's current buffers, decimal separator,
// display units and interface language rather than those of an earlier frame.
app::PropertyCommitContext context_of(EditorApp& app) {
    return app::PropertyCommitContext{app.session.live_document,
                                      app.property_edit_buffers,
                                      app.inspected_material,
                                      app.decimal_separator,
                                      property_display_units(app.applied_suite_settings),
                                      interface_language(app)};
}

// Takes the first component of the live document. The scenes run in order and the first one adds
// the Dipole, so a component exists by the time later scenes call this.
const domain::ObjectId& dipole_id(const EditorApp& app) { return live_document(app).document().components.front()->id(); }

// Only the Dipole's geometry section open.
void show_dipole_geometry(EditorApp& app) {
    // The selection is set first because the prepared frame's sections, and so their keys, come
    // from the selection.
    app.selection = EditorSelection{EditorSelection::Component{dipole_id(app)}};
    const PropertiesFrame frame = prepare_properties_frame(app, false);
    for (std::size_t i = 0; i < frame.view.sections.size(); ++i) {
        // The key combines the selection, the section's own key and its occurrence index, so two
        // sections with the same key get distinct open states.
        const std::uint64_t key =
            app::property_section_key(frame.selection, frame.view.sections[i].key, frame.occurrences[i]);
        // Matched by the English title, which the panel test shows stays the same under the
        // Ukrainian interface. Every other section is erased, so only this one is drawn open.
        if (frame.view.sections[i].title == "Dipole Geometry")
            app.section_open_state.insert(key);
        else
            app.section_open_state.erase(key);
    }
}

// The Bind action of a Dipole Geometry row.
app::PropertyAction::BindNewParameter bind_of(EditorApp& app, std::string_view label) {
    // The frame is prepared on each call, so after one bind the rows and their actions reflect the
    // new document.
    const PropertiesFrame frame = prepare_properties_frame(app, false);
    for (const app::PropertySection& section : frame.view.sections)
        for (const app::PropertyRow& row : section.rows)
            if (row.label == label && row.parameter_action)
                if (const auto* bind =
                        std::get_if<app::PropertyAction::BindNewParameter>(&row.parameter_action->action.value))
                    return *bind;
    // The failure is recorded but the test goes on, with a default-constructed action returned.
    ADD_FAILURE() << "no Bind action on " << label;
    return {};
}

// Opens the name form from the row's Bind action, types the name and submits it with a fresh
// commit context; show_outcome puts the result on the status line.
void bind(EditorApp& app, std::string_view label, std::string name) {
    app::ParameterNameForm form = app::open_parameter_name_form(bind_of(app, label));
    form.name = std::move(name);
    app::PropertyCommitContext context = context_of(app);
    show_outcome(app, app::submit_parameter_name(context, form, bind_of(app, label)));
}

// Leaves the form open in app state with "len" typed but not submitted, so the picture shows the
// name field under Total length.
void open_name_form(EditorApp& app) {
    show_dipole_geometry(app);
    app.parameter_name_form = app::open_parameter_name_form(bind_of(app, "Total length"));
    app.parameter_name_form->name = "len";
}

// Two binds, in this order: "len" first and "height" second. This makes "height" the last
// parameter, which the next scene relies on.
void bind_two(EditorApp& app) {
    show_dipole_geometry(app);
    bind(app, "Total length", "len");
    bind(app, "Center Z", "height");
}

// "height" becomes an expression of "len"; its view is shown.
void show_expression_parameter(EditorApp& app) {
    // bind_two created "height" after "len", so back() is "height".
    const domain::AntennaDocument& document = live_document(app).document();
    const domain::ObjectId height = document.parameters.back().id();
    app::PropertyCommitContext context = context_of(app);
    // Commits the text "len / 2 + 5 m" to the parameter's own field, which turns "height" into an
    // expression of "len" without adding a parameter.
    show_outcome(app, app::dispatch_property_commit(
                          context, app::PropertyCommit{app::PropertyField{app::PropertyField::NamedParameter{height}},
                                                       "len / 2 + 5 m"}));
    // The parameter is selected, and all of its sections are opened so its whole view is in the
    // picture.
    app.selection = EditorSelection{EditorSelection::Component{height}};
    const PropertiesFrame frame = prepare_properties_frame(app, false);
    for (std::size_t i = 0; i < frame.view.sections.size(); ++i)
        app.section_open_state.insert(
            app::property_section_key(frame.selection, frame.view.sections[i].key, frame.occurrences[i]));
}

TEST(NamedParameterScreenshot, BindingAndParameterViewsInBothLanguagesAndSizes) {
    const char* folder_text = std::getenv("ORVEX_PROPERTIES_SCREENSHOT_DIR");
    // An unset or empty variable skips the test, so ordinary runs write no files.
    if (folder_text == nullptr || *folder_text == '\0') GTEST_SKIP() << "ORVEX_PROPERTIES_SCREENSHOT_DIR is not set";
    const std::filesystem::path out{folder_text};
    const std::vector<Scene> scenes = {
        {"bindable",
         [](EditorApp& app) {
             show_outcome(app, app::run_simple_template_command(app.session.live_document,
                                                                app::SimpleTemplateKind::HalfWaveDipole));
             show_dipole_geometry(app);
         }},
        {"name-field", open_name_form},
        {"bound", bind_two},
        {"parameter-view", show_expression_parameter},
    };
    // Each size is run in each language, which makes four runs and sixteen PNG files.
    const std::pair<int, int> sizes[] = {{1280, 800}, {900, 600}};
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Ukrainian}) {
        for (const auto& [width, height] : sizes) {
            // For example, Ukrainian at 900 x 600 gives the tag "uk-900x600", and the first
            // scene's file is then named "named-parameter-uk-900x600-bindable.png".
            const std::string tag = std::string{language == UiLanguage::Ukrainian ? "uk" : "en"} + "-" +
                                    std::to_string(width) + "x" + std::to_string(height);
            // A new temporary folder for each run, so each app starts from its own empty state.
            const platform::TempDir folder = platform::create_temp_dir({}, "orvex-screenshot-").value();
            EditorApp app = testing::make_screenshot_app(folder.path(), language, io::ThemePreference::Light);
            app.exit_confirmed = true;  // the added objects leave unsaved work
            // The window starts from the screenshot defaults, and its inner size is then set to
            // the run's size.
            WindowOptions options = testing::screenshot_window(900, 600);
            options.inner_width = width;
            options.inner_height = height;
            std::size_t scene = 0;
            int frame = 0;
            std::vector<bool> shots;
            // The callback runs once per frame. With eight frames per scene, scene 0 is set up
            // when frame is 0 and shot once frame reaches 8. Scene 1 is set up at frame 8 and shot
            // at 16, and so on, until the fourth shot at frame 32 closes the window.
            const auto shell = run_window_shell(options, [&](FrameContext& context) {
                // A scene is set up, drawn for a few frames, then taken.
                if (scene < scenes.size() && frame % 8 == 0) scenes[scene].set_up(app);
                update_editor_frame(app, context);
                // A repaint is asked for every frame so that the loop keeps advancing without any
                // input.
                context.request_repaint(std::chrono::milliseconds(16));
                if (++frame % 8 == 0 && scene < scenes.size()) {
                    shots.push_back(testing::take_screenshot(
                        (out / ("named-parameter-" + tag + "-" + scenes[scene].name + ".png")).string()));
                    // The window closes only after the last scene's shot. Until then scene <
                    // scenes.size(), so neither set_up nor a shot runs past the end.
                    if (++scene == scenes.size()) context.send_close();
                }
            });
            // The window must run to its close; if it does not, the error is printed and the run
            // stops.
            ASSERT_TRUE(shell.has_value()) << shell.error();
            // Each take_screenshot must return true, one per scene.
            EXPECT_EQ(shots, std::vector<bool>(scenes.size(), true)) << tag;
            // The expression commit changes "height" in place, so only the two bound parameters
            // exist.
            EXPECT_EQ(live_document(app).document().parameters.size(), 2U) << tag;
        }
    }
}

}  // namespace
}  // namespace orvex::editor
