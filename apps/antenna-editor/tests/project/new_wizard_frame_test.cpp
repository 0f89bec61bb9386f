/*
 * Drives the new-antenna wizard through the editor's real frame: choosing a template, the element
 * count for beams, frequency and height, then Create or Cancel. Helpers open the wizard as New
 * does and walk it to the frequency step. Tests then click labels, write the wizard's text fields
 * directly, and read back the wizard state, status line and live document. When the project has
 * unsaved changes, Create parks a New project transition in pending_action instead of replacing
 * the document, and several tests use this to inspect the built project. Each loop case gets its
 * own harness.
 */
#include "frame_harness.hpp"

#include "orvex/app/project/new_project_wizard.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/editor/ui/file_choosers.hpp"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>
#include <imgui.h>
#include <imgui_internal.h>

#include <string>
#include <string_view>

namespace orvex::editor {
namespace {

using app::WizardStep;
using app::WizardTemplate;
using testing::FrameHarness;

// Settings that differ only in language. value() throws if the settings are refused.
io::EditorSettings settings_in(UiLanguage language) {
    return io::make_editor_settings(language, ThemePreference::System, io::EditorScale::Percent100, 5, {}).value();
}

// Gives the project the name "Yagi for 20 m". Later checks compare against it to show that the
// current project was left untouched.
void make_unsaved(EditorApp& app) {
    domain::AntennaDocument renamed = app.session.live_document.document();
    renamed.name = "Yagi for 20 m";
    ASSERT_TRUE(domain::replace_live_document(app.session.live_document, std::move(renamed), true));
}

// Opens the wizard as New does and lets its window settle.
void open_wizard(FrameHarness& h) {
    // Two frames, since a new window shows its content only from its second frame.
    open_new_antenna_wizard(h.app());
    h.frames(2);
}

// Chooses the template and walks to the frequency step.
void walk_to_frequency_step(FrameHarness& h, std::string_view template_name, bool beam) {
    open_wizard(h);
    // The template and Next are clicked without a frame between them. The chosen template is
    // already in place when Next is handled.
    h.click_item(template_name);
    h.click_item("Next");
    h.frame();
    // Beams have an extra element-count step. Asserting its field first shows the step was
    // actually reached.
    if (beam) {
        ASSERT_TRUE(h.item("Total elements"));
        h.click_item("Next");
        h.frame();
    }
    ASSERT_EQ(h.app().wizard->step, WizardStep::FrequencyAndHeight);
}

TEST(NewWizardFrame, NewShowsTheTemplateStep) {
    FrameHarness h;
    h.frames(2);
    // No wizard window exists before New.
    EXPECT_FALSE(h.item("New Antenna"));
    open_wizard(h);
    ASSERT_TRUE(h.item("New Antenna"));
    EXPECT_TRUE(h.item("Choose an antenna template"));
    for (const std::string_view name : {"Simple", "Loop", "Beam", "Half-Wave Dipole", "Ground-Plane Vertical",
                                        "Quad Loop", "Yagi"})
        EXPECT_TRUE(h.item(name)) << name;
    const auto next = h.item("Next");
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->enabled);  // nothing chosen yet
    h.click_item("Next");
    h.frame();
    // Clicking the disabled Next leaves the wizard on the template step.
    EXPECT_EQ(h.app().wizard->step, WizardStep::TemplateChoice);
}

TEST(NewWizardFrame, UkrainianNamesTheTemplatesAndTheWindow) {
    FrameHarness h(settings_in(UiLanguage::Ukrainian));
    open_wizard(h);
    EXPECT_TRUE(h.item("Нова антена"));
    for (const std::string_view name : {"Спрямовані", "Дельта-бім", "Квадратний бім", "Ягі", "Далі", "Скасувати"})
        EXPECT_TRUE(h.item(name)) << name;
}

TEST(NewWizardFrame, StepsThroughTemplateCountAndFrequency) {
    FrameHarness h;
    open_wizard(h);
    h.click_item("Quad Beam");
    h.frame();
    EXPECT_EQ(h.app().wizard->chosen_template, WizardTemplate::QuadBeam);
    EXPECT_TRUE(h.item("Next")->enabled);
    h.click_item("Next");
    h.frame();
    EXPECT_EQ(h.app().wizard->step, WizardStep::ElementCount);
    EXPECT_TRUE(h.item("Choose the element count"));
    EXPECT_TRUE(h.item("Total elements"));
    h.click_item("Next");
    h.frame();
    EXPECT_TRUE(h.item("Choose frequency and installation height"));
    EXPECT_TRUE(h.item("Target frequency"));
    EXPECT_FALSE(h.item("Range start"));
    EXPECT_TRUE(h.item("Installation height"));

    // Range mode replaces the single target field with start and stop fields.
    h.click_item("Frequency range");
    h.frame();
    EXPECT_TRUE(h.item("Range start"));
    EXPECT_TRUE(h.item("Range stop"));
    EXPECT_FALSE(h.item("Target frequency"));

    // Back goes to the count step for a beam, then to the templates; the
    // choices survive.
    h.click_item("Back");
    h.frame();
    EXPECT_EQ(h.app().wizard->step, WizardStep::ElementCount);
    h.click_item("Back");
    h.frame();
    EXPECT_EQ(h.app().wizard->step, WizardStep::TemplateChoice);
    EXPECT_EQ(h.app().wizard->chosen_template, WizardTemplate::QuadBeam);
    EXPECT_EQ(h.app().wizard->frequency_mode, app::WizardFrequencyMode::Range);

    // A simple template skips the count both ways.
    h.click_item("Delta Loop");
    h.click_item("Next");
    h.frame();
    EXPECT_EQ(h.app().wizard->step, WizardStep::FrequencyAndHeight);
    h.click_item("Back");
    h.frame();
    EXPECT_EQ(h.app().wizard->step, WizardStep::TemplateChoice);
}

TEST(NewWizardFrame, FailedCreationShowsTheReasonAndStaysOpen) {
    FrameHarness h;
    walk_to_frequency_step(h, "Inverted V", false);
    // The height is written directly, then drawn once, so the field holds it before Create.
    h.app().wizard->height_text = "-1 m";
    h.frame();
    h.click_item("Create Antenna");
    h.frame();
    ASSERT_TRUE(h.app().wizard);
    // error_text holds the bare reason, and the window shows it prefixed with "Cannot create
    // antenna: ".
    EXPECT_EQ(h.app().wizard->error_text, "Antenna installation height cannot be negative");
    EXPECT_TRUE(h.item("Cannot create antenna: Antenna installation height cannot be negative"));
    // A failed Create parks no transition.
    EXPECT_FALSE(h.app().pending_action);
    h.click_item("Back");
    h.frame();
    // Back clears the error.
    EXPECT_FALSE(h.app().wizard->error_text);
}

TEST(NewWizardFrame, CtrlNOpensAFreshWizard) {
    FrameHarness h;
    h.frame();
    h.key_with(GLFW_KEY_N, true);
    h.frame();
    ASSERT_TRUE(h.app().wizard);
    EXPECT_TRUE(h.item("New Antenna"));
    h.click_item("Yagi");
    h.click_item("Next");
    h.frame();
    ASSERT_EQ(h.app().wizard->step, WizardStep::ElementCount);
    h.key_with(GLFW_KEY_N, true);  // New again starts over
    h.frame();
    EXPECT_EQ(h.app().wizard->step, WizardStep::TemplateChoice);
    // The restarted wizard has no template chosen.
    EXPECT_FALSE(h.app().wizard->chosen_template);
}

TEST(NewWizardFrame, CreateOnACleanProjectReplacesItAtOnce) {
    FrameHarness h;
    walk_to_frequency_step(h, "Half-Wave Dipole", false);
    h.click_item("Frequency range");
    h.frame();
    h.click_item("Create Antenna");
    // Checked with no further frame: on a clean project the click itself replaces the document and
    // closes the wizard.
    EXPECT_FALSE(h.app().wizard);
    EXPECT_FALSE(h.app().pending_action);  // nothing to ask about
    h.frame();
    EXPECT_FALSE(h.item("New Antenna"));
    const domain::AntennaDocument& document = h.app().session.live_document.document();
    ASSERT_EQ(document.components.size(), 1U);
    const domain::SemanticComponent& dipole = *document.components.front();
    EXPECT_EQ(dipole.name(), "Half-Wave Dipole");
    // 14.175 MHz is the midpoint of the range the sweep texts show: (14.000 + 14.350) / 2 =
    // 14.175.
    EXPECT_EQ(document.simulation.active_frequency.hertz(), 14.175e6);
    EXPECT_EQ(document.feed_points.size(), 1U);
    // The new antenna becomes the selected component.
    EXPECT_EQ(h.app().selection, EditorSelection{EditorSelection::Component{dipole.id()}});
    EXPECT_EQ(h.app().status_line, "New feed-ready antenna created from an approximate wavelength-based template.");
    EXPECT_EQ(h.app().analysis.sweep_start_text, "14.000 MHz");
    EXPECT_EQ(h.app().analysis.sweep_stop_text, "14.350 MHz");
}

TEST(NewWizardFrame, CreateWithUnsavedChangesParksTheNewTransition) {
    FrameHarness h;
    make_unsaved(h.app());
    walk_to_frequency_step(h, "Yagi", true);
    h.click_item("Frequency range");
    h.frame();
    h.click_item("Create Antenna");
    h.frame();
    EXPECT_FALSE(h.app().wizard);
    ASSERT_TRUE(h.app().pending_action);
    // get_if returns null unless the parked transition is New, so the ASSERT checks its kind.
    const auto* parked = std::get_if<app::ProjectTransition::New>(&h.app().pending_action->value);
    ASSERT_NE(parked, nullptr);
    const auto& project = parked->project;
    const auto* yagi = domain::find_component_by_id(project.document, project.antenna_id);
    ASSERT_NE(yagi, nullptr);
    EXPECT_EQ(yagi->name(), "Yagi");
    // The Yagi template's default count gives three elements.
    EXPECT_EQ(yagi->as_any().get<domain::YagiComponent>()->elements().size(), 3U);
    EXPECT_EQ(project.document.simulation.active_frequency.hertz(), 14.175e6);
    ASSERT_TRUE(project.sweep_range);
    EXPECT_EQ(project.sweep_range->start_hz, 14.0e6);
    EXPECT_EQ(project.sweep_range->stop_hz, 14.35e6);
    // The current project is untouched until the question is answered, and
    // the question comes in the same frame.
    EXPECT_EQ(h.app().session.live_document.document().name, "Yagi for 20 m");
    h.frame();  // a new window shows its content from its second frame
    EXPECT_FALSE(h.labels_in("Unsaved changes###unsaved_changes").empty());
    h.click_item_in("Unsaved changes###unsaved_changes", "Discard");
    h.frame();
    EXPECT_FALSE(h.app().pending_action);
    const domain::AntennaDocument& now = h.app().session.live_document.document();
    ASSERT_EQ(now.components.size(), 1U);
    EXPECT_EQ(now.components.front()->name(), "Yagi");
    // After Discard, the document takes the default name, not the old "Yagi for 20 m".
    EXPECT_EQ(now.name, "Untitled Antenna");
}

TEST(NewWizardFrame, DecimalCommaEntriesBuildTheDefaults) {
    FrameHarness h;
    // With a comma separator, the wizard writes its defaults with commas and still reads them back
    // as 14.2 MHz and 10 m.
    h.app().decimal_separator = ',';
    make_unsaved(h.app());  // parks the result where the test can read it
    walk_to_frequency_step(h, "Half-Wave Dipole", false);
    EXPECT_EQ(h.app().wizard->target_frequency_text, "14,200 MHz");
    EXPECT_EQ(h.app().wizard->height_text, "10,00 m");
    h.click_item("Create Antenna");
    h.frame();
    ASSERT_TRUE(h.app().pending_action);
    const auto& project = std::get<app::ProjectTransition::New>(h.app().pending_action->value).project;
    EXPECT_EQ(project.document.simulation.active_frequency.hertz(), 14.2e6);
    const auto* dipole =
        domain::find_component_by_id(project.document, project.antenna_id)->as_any().get<domain::DipoleComponent>();
    ASSERT_NE(dipole, nullptr);
    // The 1e-12 tolerance pins the template's computed dipole length almost exactly.
    EXPECT_NEAR(dipole->total_length().meters(), 9.50046521830986, 1e-12);
    EXPECT_EQ(dipole->placement().translation.z(), 10.0);
    // Target mode sets only the active frequency and leaves sweep_range empty.
    EXPECT_FALSE(project.sweep_range);
}

TEST(NewWizardFrame, CancelAndTheCloseButtonKeepTheProject) {
    struct Case {
        UiLanguage language;
        bool close_button;
        std::string_view status;
        std::string_view dipole, window, cancel;
    };
    const Case cases[] = {
        {UiLanguage::English, false, "New antenna canceled; current project preserved.", "Half-Wave Dipole",
         "New Antenna", "Cancel"},
        {UiLanguage::English, true, "New antenna canceled; current project preserved.", "Half-Wave Dipole",
         "New Antenna", "Cancel"},
        {UiLanguage::Ukrainian, false, "Створення нової антени скасовано; поточний проєкт збережено.",
         "Півхвильовий диполь", "Нова антена", "Скасувати"},
    };
    for (const Case& c : cases) {
        FrameHarness h(settings_in(c.language));
        make_unsaved(h.app());
        open_wizard(h);
        h.click_item(c.dipole);
        if (c.close_button) {
            const ImGuiWindow* window = ImGui::FindWindowByName("New Antenna###new_antenna_wizard");
            ASSERT_NE(window, nullptr);
            const ImRect title = window->TitleBarRect();
            const float button = ImGui::GetFontSize();
            // The click lands half a font size plus the frame padding left of the title bar's
            // right end, at its vertical centre. The test takes this point for the window's close
            // button.
            h.click(ImVec2(title.Max.x - ImGui::GetStyle().FramePadding.x - button * 0.5F, title.GetCenter().y));
        } else {
            h.click_item_in(c.window, c.cancel);
        }
        h.frame();
        EXPECT_FALSE(h.app().wizard);
        EXPECT_EQ(h.app().status_line, c.status);
        EXPECT_FALSE(h.app().pending_action);
        EXPECT_EQ(h.app().session.live_document.document().name, "Yagi for 20 m");
        // The next New starts again from the defaults.
        open_wizard(h);
        EXPECT_EQ(h.app().wizard->step, WizardStep::TemplateChoice);
        EXPECT_FALSE(h.app().wizard->chosen_template);
    }
}

// value() throws if no action is parked, and std::get throws if the parked transition is not New.
const app::WizardProject& parked_project(FrameHarness& h) {
    return std::get<app::ProjectTransition::New>(h.app().pending_action.value().value).project;
}

TEST(NewWizardFrame, ABareFrequencyIsMegahertzAndAFailureNamesItsEntry) {
    struct Case {
        UiLanguage language;
        std::string_view yagi, next, create, typed;
        std::string_view empty_failure, height_failure;
    };
    const Case cases[] = {
        {UiLanguage::English, "Yagi", "Next", "Create Antenna", "14.2",
         "Cannot create antenna: Target frequency: Property input is empty",
         "Cannot create antenna: Installation height: Property unit does not match the expected dimension"},
        // The Ukrainian interface writes a decimal comma and reads its own units.
        {UiLanguage::Ukrainian, "Ягі", "Далі", "Створити антену", "14,2",
         "Неможливо створити антену: Цільова частота: Property input is empty",
         "Неможливо створити антену: Висота встановлення: Property unit does not match the expected dimension"},
    };
    for (const Case& c : cases) {
        FrameHarness h(settings_in(c.language));
        make_unsaved(h.app());  // parks the result where the test can read it
        open_wizard(h);
        h.click_item(c.yagi);
        h.click_item(c.next);
        h.frame();
        h.click_item(c.next);
        h.frame();
        ASSERT_EQ(h.app().wizard->step, WizardStep::FrequencyAndHeight);

        // As the user left them; typing itself is the toolkit's.
        h.app().wizard->target_frequency_text = "";
        h.frame();
        h.click_item(c.create);
        h.frame();
        EXPECT_TRUE(h.item(c.empty_failure)) << c.empty_failure;
        h.app().wizard->target_frequency_text = c.typed;
        // A height in a unit of the wrong dimension. The expected failure names the height entry,
        // not the frequency.
        h.app().wizard->height_text = "10 МГц";
        h.frame();
        h.click_item(c.create);
        h.frame();
        EXPECT_TRUE(h.item(c.height_failure)) << c.height_failure;
        EXPECT_FALSE(h.app().pending_action);

        // This length unit is accepted in both languages and places the Yagi at z = 12.0.
        h.app().wizard->height_text = "12 м";
        h.frame();
        h.click_item(c.create);
        h.frame();
        // The message is built only when the assertion fails, that is, while the wizard is still
        // open and error_text exists.
        ASSERT_FALSE(h.app().wizard) << h.app().wizard->error_text.value_or("");
        const app::WizardProject& project = parked_project(h);
        // A bare "14.2" (or "14,2") is read as megahertz.
        EXPECT_EQ(project.document.simulation.active_frequency.hertz(), 14.2e6);  // not 14.2 Hz
        const auto* yagi = domain::find_component_by_id(project.document, project.antenna_id);
        ASSERT_NE(yagi, nullptr);
        EXPECT_EQ(yagi->placement().translation.z(), 12.0);
    }
}

}  // namespace
}  // namespace orvex::editor
