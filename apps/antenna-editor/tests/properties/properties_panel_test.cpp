/*
 * Each test drives the real Properties panel through a FrameHarness, which draws one editor frame
 * per call and records the items drawn. A test sets a selection, opens a section by clicking its
 * title, retypes a field and presses Enter, then checks the status line, the undo count and the
 * live document. Sections start closed, so every test opens one before reading its rows. Failed
 * input is checked by where its message is drawn: below the field's rectangle. Settings are
 * changed either through the Settings window or by saving editor settings, and the new decimal
 * separator and captions apply from the next frame.
 */
#include "frame_harness.hpp"

#include "orvex/app/project/add_commands.hpp"
#include "orvex/app/project/project_session.hpp"
#include "orvex/domain/components/conductor_labels.hpp"
#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/editor/frame/central_area.hpp"
#include "orvex/editor/properties/properties_panel.hpp"
#include "orvex/editor/ui/editor_app.hpp"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace orvex::editor {
namespace {

using testing::FrameHarness;

// The English status after a successful commit.
constexpr std::string_view committed = "Property committed; Undo is available.";
// The message shown under a field whose text is not one finite number.
constexpr std::string_view not_a_number = "Property input must contain one finite number";

// The text field of a row: recorded after the row's label.
ui::RecordedItem field_of(const FrameHarness& h, std::string_view label) {
    // The row's caption is recorded first and its field second, so the field is the last of
    // exactly two items. An empty result gives a default item.
    const auto found = h.items(label);
    EXPECT_EQ(found.size(), 2U) << label;
    return found.empty() ? ui::RecordedItem{} : found.back();
}


// The simulation's active frequency in hertz.
double active_frequency(FrameHarness& h) { return h.app().session.live_document.document().simulation.active_frequency.hertz(); }

TEST(PropertiesPanel, TypedFrequencyIsOneUndoStepAndBadTextStaysUnderTheField) {
    FrameHarness h;
    h.app().selection = EditorSelection{EditorSelection::Simulation{}};
    h.frame();
    ASSERT_TRUE(h.item("Simulation").has_value());
    EXPECT_FALSE(h.item("Active frequency").has_value());  // sections start closed
    // Sections start closed, so Electrical must be opened before its rows exist.
    h.click_item("Electrical");
    h.frame();

    h.retype_field("Active frequency", "7.1");
    h.key(GLFW_KEY_ENTER);
    h.frame();
    EXPECT_EQ(h.app().status_line, committed);
    EXPECT_EQ(h.app().session.live_document.undo_count(), 1U);
    EXPECT_DOUBLE_EQ(active_frequency(h), 7.1e6);  // the shown unit, MHz, completed the bare number

    // The failing text leaves the status line and undo count unchanged. Its message must lie below
    // the field: its top is at or under the field's bottom.
    h.retype_field("Active frequency", "abc");
    h.key(GLFW_KEY_ENTER);
    h.frame();
    EXPECT_EQ(h.app().status_line, committed);  // unchanged: the failure shows under the field
    const auto failure = h.item(not_a_number);
    ASSERT_TRUE(failure.has_value());
    EXPECT_GE(failure->min.y, field_of(h, "Active frequency").max.y);
    EXPECT_EQ(h.app().session.live_document.undo_count(), 1U);
    EXPECT_DOUBLE_EQ(active_frequency(h), 7.1e6);
    // Focus loss after a failed Enter commits nothing more.
    // (on the messages heading: a click in the workspace would select the Project)
    h.click_item(messages_heading(h.app().ui_mode, interface_language(h.app())));
    EXPECT_EQ(h.app().session.live_document.undo_count(), 1U);

    // Undoes the 7.1 MHz edit directly. The buffers are cleared so the next frame rebuilds them
    // from the document, which shows the original 14.2 MHz as "14.2".
    ASSERT_TRUE(domain::undo_edit(h.app().session.live_document));
    h.app().property_edit_buffers.clear();
    h.frame();
    EXPECT_DOUBLE_EQ(active_frequency(h), 14.2e6);
    EXPECT_FALSE(h.item(not_a_number).has_value());
    ASSERT_EQ(h.app().property_edit_buffers.size(), 2U);
    EXPECT_EQ(h.app().property_edit_buffers[0].text, "14.2");
}

TEST(PropertiesPanel, BasicModeHidesConductorMaterialsAndSectionsRememberTheirState) {
    FrameHarness h;
    h.frame();
    EXPECT_TRUE(h.item("Metadata").has_value());
    EXPECT_FALSE(h.item("Conductor Materials").has_value());
    ASSERT_TRUE(h.item("Collapse all").has_value());
    // All sections start closed, so Collapse all is disabled; after Expand all, Expand all is
    // disabled in its turn.
    EXPECT_FALSE(h.item("Collapse all")->enabled);
    h.click_item("Expand all");
    h.frame();
    EXPECT_TRUE(h.item("Name").has_value());
    EXPECT_FALSE(h.item("Expand all")->enabled);

    h.app().ui_mode = UiMode::Engineer;
    h.frame();
    ASSERT_TRUE(h.item("Conductor Materials").has_value());
    EXPECT_TRUE(h.item("Expand all")->enabled);  // the new section is closed
    h.click_item("Conductor Materials");
    h.frame();
    EXPECT_TRUE(h.item("Built-in materials are read-only and cannot be removed").has_value());
    EXPECT_FALSE(h.item("Remove Selected Material")->enabled);

    // Another selection has its own sections; coming back finds them open.
    h.app().selection = EditorSelection{EditorSelection::Environment{}};
    h.frame();
    EXPECT_FALSE(h.item("Ground model").has_value());
    h.app().selection = EditorSelection{EditorSelection::Project{}};
    h.frame();
    EXPECT_TRUE(h.item("Solver interpretation").has_value());
}

TEST(PropertiesPanel, CaptionsFollowTheInterfaceLanguageSectionTextsStayEnglish) {
    // The editor starts with Ukrainian settings, so the panel's own captions are in Ukrainian from
    // the first frame.
    FrameHarness h{io::make_editor_settings(UiLanguage::Ukrainian, io::ThemePreference::System,
                                            io::EditorScale::Percent100, 5, {})
                       .value()};
    h.frame();
    EXPECT_TRUE(h.item("Властивості").has_value());
    EXPECT_TRUE(h.item("Згорнути все").has_value());
    h.click_item("Розгорнути все");
    h.frame();
    // The section titles and row labels also name the open sections and the
    // text fields, so they read the same in both languages.
    EXPECT_TRUE(h.item("Metadata").has_value());
    EXPECT_TRUE(h.item("Description").has_value());

    h.app().selection = EditorSelection{EditorSelection::Simulation{}};
    h.frame();
    h.click_item("Electrical");
    h.frame();
    h.retype_field("Active frequency", "7.1");
    h.key(GLFW_KEY_ENTER);
    h.frame();
    // The Ukrainian status confirms the commit. "7.1" is read with a point even under this
    // language.
    EXPECT_EQ(h.app().status_line, "Властивість застосовано; можна відмінити.");
    EXPECT_DOUBLE_EQ(active_frequency(h), 7.1e6);
}

TEST(PropertiesPanel, NewDipoleShowsItsSectionsAndItsFeedPointMovesByTypedPercent) {
    FrameHarness h;
    show_outcome(h.app(), app::run_simple_template_command(h.app().session.live_document,
                                                           app::SimpleTemplateKind::HalfWaveDipole));
    h.frame();
    // A new template dipole is selected, and its sections are drawn closed.
    for (const char* title : {"Common", "Orientation (Z-Y-X)", "Dipole Geometry", "Electrical Size Adjustment"})
        EXPECT_TRUE(h.item(title).has_value()) << title;
    h.click_item("Dipole Geometry");
    h.frame();
    EXPECT_EQ(h.items("Total length").size(), 2U);  // the label and its text field
    EXPECT_TRUE(h.item("Configuration choice").has_value());
    EXPECT_TRUE(h.item("Keep legs symmetric").has_value());

    // A Feed Point at the middle of the left leg, moved to three quarters.
    domain::LiveDocument& live = h.app().session.live_document;
    const domain::ObjectId dipole_id = live.document().components.front()->id();
    // A new Feed Point at the middle of the left leg is added by a direct edit. The undo count is
    // taken after that edit, so only the panel's edits are counted.
    const domain::ObjectId feed_id = domain::new_random_object_id();
    domain::FeedPoint feed =
        domain::new_feed_point(feed_id, "Feed", true,
                               domain::new_normalized_conductor_location(dipole_id, domain::DIPOLE_LEFT_LEG_LABEL,
                                                                         0.5)
                                   .value(),
                               domain::new_voltage(1).value(), domain::new_angle(0).value())
            .value();
    ASSERT_TRUE(domain::apply_edit(live, domain::new_edit_request(
                                             domain::EditCommand{domain::EditCommand::AddFeedPoint{feed}},
                                             "Add Feed Point")));
    const std::size_t undo_before = live.undo_count();
    h.app().selection = EditorSelection{EditorSelection::Component{feed_id}};
    h.frame();
    h.click_item("Placement");
    h.frame();
    // "75" percent becomes 0.75 in one undo step.
    h.retype_field("Position", "75");
    h.key(GLFW_KEY_ENTER);
    h.frame();
    EXPECT_EQ(h.app().status_line, committed);
    EXPECT_EQ(live.undo_count(), undo_before + 1);
    const auto& location =
        std::get<domain::NormalizedConductorLocation>(live.document().feed_points.back().target.location);
    EXPECT_EQ(location.normalized_position, 0.75);

    // 150 is outside 0 to 100, so it is refused under the field and adds no undo step.
    h.retype_field("Position", "150");
    h.key(GLFW_KEY_ENTER);
    h.frame();
    EXPECT_TRUE(h.item("Feed Point position must be between 0 and 100 percent").has_value());
    EXPECT_EQ(live.undo_count(), undo_before + 1);
}

// The text a field of this property shows.
std::string field_text(FrameHarness& h, std::string_view property_id) {
    // Finds the buffer whose field is the semantic property with this id; a buffer of any other
    // field kind gives a null pointer and is skipped.
    for (const app::PropertyEditBuffer& buffer : h.app().property_edit_buffers)
        if (const auto* f = buffer.field.get<app::PropertyField::SemanticProperty>(); f && f->property_id == property_id)
            return buffer.text;
    ADD_FAILURE() << "no field of " << property_id;
    return {};
}

TEST(PropertiesPanel, AThinWireReadsItsSizeAndALengthNoModelTakesIsRefusedUnderTheField) {
    FrameHarness h;
    // Metres as the display unit, so the expected texts below are in metres.
    h.app().applied_suite_settings.length_unit = suite::SettingsLengthUnit::Meter;
    show_outcome(h.app(), app::run_simple_template_command(h.app().session.live_document,
                                                           app::SimpleTemplateKind::HalfWaveDipole));
    h.frame();
    h.click_item("Dipole Geometry");
    h.frame();
    EXPECT_EQ(field_text(h, "dipole.diameter"), "0.002");  // a 2 mm wire, not "0.00"
    EXPECT_EQ(field_text(h, "dipole.totalLength"), "10.03");  // two decimals where they read right

    domain::LiveDocument& live = h.app().session.live_document;
    const std::size_t undo_before = live.undo_count();
    const std::uint64_t revision = live.document().revision;
    // 1000000 km is 1e9 m, beyond the 1000000 m bound. The edit is refused before it reaches the
    // document: no undo step is added and the revision does not change.
    h.retype_field("Total length", "1000000 km");
    h.key(GLFW_KEY_ENTER);
    h.frame();
    const auto reason = h.item("Generated coordinate exceeds the supported scale; move or resize the model within "
                               "1000000 m");
    ASSERT_TRUE(reason.has_value());
    EXPECT_GE(reason->min.y, field_of(h, "Total length").max.y);
    EXPECT_EQ(live.undo_count(), undo_before);
    EXPECT_EQ(live.document().revision, revision);
}

TEST(PropertiesPanel, TheUkrainianInterfaceReadsItsCommaAndItsUnits) {
    FrameHarness h;
    // An English platform: the interface language alone decides.
    h.app().platform_decimal_separator = '.';
    h.app().decimal_separator = '.';
    h.app().selection = EditorSelection{EditorSelection::Simulation{}};
    h.frame();
    h.click_item("Electrical");
    h.frame();
    h.retype_field("Active frequency", "14,2 МГц");
    h.key(GLFW_KEY_ENTER);
    h.frame();
    EXPECT_TRUE(h.item("Property input has an ambiguous decimal separator").has_value());

    // Ukrainian chosen in Settings: its comma from the next frame on.
    h.click_menu("Tools", "Settings…");
    h.frame();
    // The draft language is set directly instead of through the combo, and the window flag is
    // cleared after Apply so that the next frame draws the panel alone.
    h.app().settings_draft_language = UiLanguage::Ukrainian;
    h.click_item("Apply Settings");
    h.app().settings_window_open = false;
    h.frame();
    EXPECT_EQ(h.app().decimal_separator, ',');
    h.retype_field("Active frequency", "7,1 МГц");
    h.key(GLFW_KEY_ENTER);
    h.frame();
    EXPECT_EQ(h.app().status_line, "Властивість застосовано; можна відмінити.");
    EXPECT_DOUBLE_EQ(active_frequency(h), 7.1e6);
    h.retype_field("Active frequency", "14.2");  // the point is still read
    h.key(GLFW_KEY_ENTER);
    h.frame();
    EXPECT_DOUBLE_EQ(active_frequency(h), 14.2e6);
    // The buffers are cleared so they are rebuilt from the document, and the value is then written
    // with the Ukrainian comma as "14,2".
    h.app().property_edit_buffers.clear();
    h.frame();
    EXPECT_EQ(h.app().property_edit_buffers.front().text, "14,2");

    // Back to English: the platform's point again.
    ASSERT_TRUE(app::save_editor_settings(h.app().session,
                                          io::make_editor_settings(UiLanguage::English, io::ThemePreference::System,
                                                                   io::EditorScale::Percent100, 5, {})
                                              .value()));
    h.frame();
    EXPECT_EQ(h.app().decimal_separator, '.');
}

}  // namespace
}  // namespace orvex::editor
