// Pictures of messages in the real window under a virtual display, in
// English and Ukrainian, at 1280 × 800 and 900 × 600: a calculation refused
// because two templates touch (with the check's findings in the messages
// area), one refused because a template lies on the wizard's Yagi, the
// wizard's Yagi with a Gamma match after its calculation, a short lead drawn
// to a long wire calculated, a one-segment wire reaching past a dipole
// refused, and a user manual the desktop could not show. Runs only when
// ORVEX_ERRORS_SHOT_DIR names the folder for the PNG files.

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/project/add_commands.hpp"
#include "orvex/app/project/document_edits.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/app/project/new_project_wizard.hpp"
#include "orvex/app/properties/property_panel_state.hpp"
#include "orvex/app/property_edits/property_commit.hpp"
#include "orvex/app/shell/user_manual.hpp"
#include "orvex/editor/frame/frame.hpp"
#include "orvex/editor/properties/properties_panel.hpp"
#include "orvex/editor/ui/window_shell.hpp"
#include "orvex/platform/temp_dir.hpp"
#include "orvex/testing/stub_url_launcher.hpp"

#include "frame_harness.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

// Last: the system headers it needs define names the editor headers use.
#include "screenshot.hpp"

namespace orvex::editor {
namespace {

// Opens the one section of the selection's view with that title.
void open_section(EditorApp& app, std::string_view title) {
    const PropertiesFrame frame = prepare_properties_frame(app, true);
    for (std::size_t i = 0; i < frame.view.sections.size(); ++i)
        if (frame.view.sections[i].title == title)
            app.section_open_state.insert(
                app::property_section_key(frame.selection, frame.view.sections[i].key, frame.occurrences[i]));
}

// A scene sets the editor up; `ready` says when the picture may be taken,
// and `finish`, when given, puts the last touches to it then.
struct Scene {
    std::string name;
    std::function<void(EditorApp&)> set_up;
    std::function<bool(EditorApp&)> ready;
    std::function<void(EditorApp&)> finish;
};

bool idle(EditorApp& app) { return !app::is_analysis_work_running(app.analysis); }

// A dipole with its Feed Point and an Inverted V whose apex is the dipole's
// centre; the calculation is refused.
void touching_templates(EditorApp& app) {
    domain::LiveDocument& live = app.session.live_document;
    show_outcome(app, app::run_simple_template_command(live, app::SimpleTemplateKind::HalfWaveDipole));
    const domain::ObjectId dipole = live.document().components.back()->id();
    show_outcome(app, app::run_feed_point_command(live, &dipole, interface_language(app)));
    show_outcome(app, app::run_simple_template_command(live, app::SimpleTemplateKind::InvertedV));
    app.selection = EditorSelection{EditorSelection::Project{}};
    show_outcome(app, app::start_physical_calculation(app.analysis, live.document(), app::command_text_units(app)));
}

// The wizard's three-element Yagi for 14.2 MHz, 10 m up, as the project;
// its identity, or none when the wizard refused.
std::optional<domain::ObjectId> open_wizard_yagi(EditorApp& app) {
    const app::WizardFrequencyChoice frequency{app::WizardFrequencyChoice::Single{14.2e6}};
    const auto settings = app::validate_wizard_settings(app::WizardTemplate::Yagi, 3, frequency, 10.0);
    if (!settings) return std::nullopt;
    auto project = app::build_wizard_project(*settings);
    if (!project) return std::nullopt;
    const domain::ObjectId yagi = project->antenna_id;
    if (!domain::replace_live_document(app.session.live_document, std::move(project->document), true))
        return std::nullopt;
    return yagi;
}

// The wizard's Yagi with a Half-Wave Dipole added on top of its driven
// element; the calculation is refused, naming both and where.
void overlapping_antennas(EditorApp& app) {
    ASSERT_TRUE(open_wizard_yagi(app));
    domain::LiveDocument& live = app.session.live_document;
    show_outcome(app, app::run_simple_template_command(live, app::SimpleTemplateKind::HalfWaveDipole));
    app.selection = EditorSelection{EditorSelection::Project{}};
    show_outcome(app, app::start_physical_calculation(app.analysis, live.document(), app::command_text_units(app)));
}

// The wizard's three-element Yagi, given a Gamma match in Properties, then
// calculated.
void gamma_wizard_yagi(EditorApp& app) {
    const std::optional<domain::ObjectId> opened = open_wizard_yagi(app);
    ASSERT_TRUE(opened);
    const domain::ObjectId yagi = *opened;
    app.selection = EditorSelection{EditorSelection::Component{yagi}};
    app::PropertyCommitContext context{app.session.live_document,
                                       app.property_edit_buffers,
                                       app.inspected_material,
                                       app.decimal_separator,
                                       property_display_units(app.applied_suite_settings),
                                       interface_language(app)};
    show_outcome(app, app::dispatch_property_commit(
                          context, app::PropertyCommit{app::PropertyField{app::PropertyField::YagiMatchingKind{yagi}},
                                                       "gamma"}));
    show_outcome(app, app::start_physical_calculation(app.analysis, live_document(app).document(),
                                                      app::command_text_units(app)));
    app.section_open_state.clear();
    open_section(app, "Matching System");
    app.viewport.fit_requested = true;
}

// A 25 cm lead drawn to a 600 m wire rising 10 degrees, fed at the joint at
// 137 kHz, both on automatic segmentation: calculated.
void lead_beside_long_wire(EditorApp& app) {
    domain::AntennaDocument document = domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS);
    document.name = "Lead and long wire";
    document.simulation.active_frequency = domain::new_frequency(137e3).value();
    ASSERT_TRUE(domain::replace_live_document(app.session.live_document, std::move(document), true));
    domain::LiveDocument& live = app.session.live_document;
    const auto at = [](double x, double z) { return domain::new_point3(x, 0, z).value(); };
    const auto lead = app::add_straight_wire(live, app::SnappedPoint{std::nullopt, at(0, 10), 7},
                                             app::SnappedPoint{std::nullopt, at(0.25, 10), 7}, app::ADD_WIRE_DIAMETER_M);
    ASSERT_TRUE(lead);
    const double rise = 10.0 * std::numbers::pi / 180.0;
    const auto from_lead =
        app::SnappedPoint{domain::new_named_attachment_reference_from_text(lead->wire_id, "End").value(), at(0.25, 10), 0};
    ASSERT_TRUE(app::add_straight_wire(live, from_lead,
                                       app::SnappedPoint{std::nullopt,
                                                         at(0.25 + 600 * std::cos(rise), 10 + 600 * std::sin(rise)), 7},
                                       app::ADD_WIRE_DIAMETER_M));
    domain::AntennaDocument fed = domain::clone_document(live.document());
    fed.feed_points = {domain::new_feed_point(domain::new_random_object_id(), "Feed 1", true,
                                              domain::new_normalized_conductor_location(lead->wire_id, "Wire", 1.0).value(),
                                              domain::new_voltage(1).value(), domain::new_angle(0).value())
                           .value()};
    ASSERT_TRUE(domain::replace_live_document(live, std::move(fed), true));
    app.selection = EditorSelection{EditorSelection::Project{}};
    app.viewport.fit_requested = true;
    show_outcome(app, app::start_physical_calculation(app.analysis, live.document(), app::command_text_units(app)));
}

// The Half-Wave Dipole at 144 MHz, fed, with a 300 m wire of one manual
// segment drawn on from its end: refused, naming both and where.
void wire_reaching_past_dipole(EditorApp& app) {
    domain::AntennaDocument document = domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS);
    document.simulation.active_frequency = domain::new_frequency(144e6).value();
    ASSERT_TRUE(domain::replace_live_document(app.session.live_document, std::move(document), true));
    domain::LiveDocument& live = app.session.live_document;
    show_outcome(app, app::run_simple_template_command(live, app::SimpleTemplateKind::HalfWaveDipole));
    const domain::ComponentPtr dipole = live.document().components.back();
    const domain::ObjectId dipole_id = dipole->id();
    show_outcome(app, app::run_feed_point_command(live, &dipole_id, interface_language(app)));
    const domain::Point3 end = dipole->named_attachment_point(domain::new_attachment_name("RightEnd").value()).value();
    const auto from_end =
        app::SnappedPoint{domain::new_named_attachment_reference_from_text(dipole_id, "RightEnd").value(), end, 0};
    const auto wire = app::add_straight_wire(
        live, from_end, app::SnappedPoint{std::nullopt, domain::new_point3(end.x() + 300, end.y(), end.z()).value(), 7},
        app::ADD_WIRE_DIAMETER_M);
    ASSERT_TRUE(wire);
    domain::AntennaDocument manual = domain::clone_document(live.document());
    for (domain::ComponentPtr& component : manual.components)
        if (component->id() == wire->wire_id)
            component = domain::ComponentPtr{component
                                                 ->with_common(domain::set_component_segmentation(
                                                                   component->common(),
                                                                   domain::new_manual_segmentation(1).value())
                                                                   .value())
                                                 .value()};
    ASSERT_TRUE(domain::replace_live_document(live, std::move(manual), true));
    app.selection = EditorSelection{EditorSelection::Project{}};
    app.viewport.fit_requested = true;
    show_outcome(app, app::start_physical_calculation(app.analysis, live.document(), app::command_text_units(app)));
}

// The manual handed to a desktop that answers, a little later, that no
// application opens PDF files (xdg-open's exit status 3).
struct ManualScene {
    std::shared_ptr<orvex::testing::StubUrlLauncher> launcher = std::make_shared<orvex::testing::StubUrlLauncher>();
    std::filesystem::path folder;

    void set_up(EditorApp& app) const {
        const std::filesystem::path manuals = folder / "Orvex Antenna Editor" / "bin" / "Manuals";
        std::filesystem::create_directories(manuals);
        std::ofstream(manuals / "OrvexAntennaEditor.en.pdf") << "%PDF-1.7\n";
        app.url_launcher = launcher;
        app.manual_program_path = manuals.parent_path() / "OrvexAntennaEditor";
        show_outcome(app, app::open_user_manual_command(app.manual_program_path, UiLanguage::English,
                                                        interface_language(app), *launcher, app.manual_launches));
        launcher->finish_last(platform::LaunchFailure{platform::LaunchFailure::Kind::Exited, 3, {}});
    }
};

// One scene in English and Ukrainian, at 1280 x 800 and 900 x 600.
void shoot_in_both_languages_and_sizes(const Scene& scene) {
    const char* folder_text = std::getenv("ORVEX_ERRORS_SHOT_DIR");
    if (folder_text == nullptr || *folder_text == '\0') GTEST_SKIP() << "ORVEX_ERRORS_SHOT_DIR is not set";
    const std::filesystem::path out{folder_text};
    for (const UiLanguage language : {UiLanguage::English, UiLanguage::Ukrainian})
        for (const auto& [width, height] : {std::pair{1280, 800}, std::pair{900, 600}}) {
            const std::string tag = std::string(language == UiLanguage::Ukrainian ? "uk" : "en") + "-" +
                                    std::to_string(width) + "x" + std::to_string(height);
            SCOPED_TRACE(scene.name + " " + tag);
            const platform::TempDir home = platform::create_temp_dir({}, "orvex-screenshot-").value();
            EditorApp app = testing::make_screenshot_app(home.path(), language);
            app.ui_mode = UiMode::Engineer;
            app.exit_confirmed = true;
            WindowOptions options = testing::screenshot_window(800, 600);
            options.inner_width = width;
            options.inner_height = height;
            int frame = 0;
            int settled = 0;
            bool shot = false;
            const auto shell = run_window_shell(options, [&](FrameContext& context) {
                if (frame == 2) scene.set_up(app);
                if (settled == 1 && scene.finish) scene.finish(app);
                update_editor_frame(app, context);
                context.request_repaint(std::chrono::milliseconds(16));
                // A generous guard for the engine, not a speed bound.
                if (++frame > 2 && (scene.ready(app) || frame > 3000) && ++settled == 20) {
                    shot = testing::take_screenshot((out / ("errors-" + scene.name + "-" + tag + ".png")).string(),
                                                   testing::ScreenshotSize{width, height});
                    context.send_close();
                }
            });
            ASSERT_TRUE(shell.has_value()) << shell.error();
            EXPECT_TRUE(shot);
            EXPECT_TRUE(scene.ready(app)) << app.status_line;
        }
}

TEST(ErrorMessagesScreenshot, TouchingTemplatesAreRefusedWithTheirFindings) {
    shoot_in_both_languages_and_sizes({"touching-templates", touching_templates, idle, {}});
}

TEST(ErrorMessagesScreenshot, OverlappingAntennasAreRefusedNamingBothAndWhere) {
    shoot_in_both_languages_and_sizes({"overlapping-antennas", overlapping_antennas, idle, {}});
}

TEST(ErrorMessagesScreenshot, TheWizardsYagiWithAGammaMatchCalculated) {
    shoot_in_both_languages_and_sizes(
        {"gamma-yagi", gamma_wizard_yagi,
         [](EditorApp& app) { return idle(app) && app.status_line == "single-frequency result published."; },
         // The calculated impedance in the exact table.
         [](EditorApp& app) { app.analysis.selected_tab = app::AnalysisTab::ExactTable; }});
}

TEST(ErrorMessagesScreenshot, AnAutomaticLeadBesideALongWireCalculated) {
    shoot_in_both_languages_and_sizes(
        {"lead-beside-long-wire", lead_beside_long_wire,
         [](EditorApp& app) { return idle(app) && app.status_line == "single-frequency result published."; },
         [](EditorApp& app) { app.analysis.selected_tab = app::AnalysisTab::ExactTable; }});
}

TEST(ErrorMessagesScreenshot, AManualWireReachingPastTheDipoleIsRefused) {
    shoot_in_both_languages_and_sizes({"wire-reaching-past-dipole", wire_reaching_past_dipole, idle, {}});
}

TEST(ErrorMessagesScreenshot, AManualTheDesktopCouldNotShow) {
    const platform::TempDir folder = platform::create_temp_dir({}, "orvex-screenshot-").value();
    const ManualScene manual{.folder = folder.path()};
    shoot_in_both_languages_and_sizes({"manual-failure", [&manual](EditorApp& app) { manual.set_up(app); },
                                       [](EditorApp& app) { return app.manual_launches.empty(); }, {}});
}

}  // namespace
}  // namespace orvex::editor
