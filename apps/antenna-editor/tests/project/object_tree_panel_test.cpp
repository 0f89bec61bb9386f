// The object tree through the editor's real frame: what it lists, how a click
// selects, and that a new selection drops the half-typed Properties texts.

#include "command_fixture.hpp"

#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/editing.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::editor {
namespace {

using testing::click_in;
using testing::FrameHarness;
using testing::settings_in;

// The ImGui window name of the tree panel; row lookups and clicks are limited to items drawn in
// it.
constexpr std::string_view TREE = "antenna_object_tree";

// A row label with its designator, e.g. tagged("Pair", "G1") gives "Pair · G1".
std::string tagged(std::string_view name, std::string_view designator) {
    return std::string(name) + " · " + std::string(designator);
}

// The tree's rows as drawn in the last frame, top to bottom.
std::vector<std::string> tree_rows(const FrameHarness& h) {
    // Includes the heading and each Select row, not only rows for objects.
    std::vector<std::string> rows;
    for (const ui::RecordedItem& item : h.items_in(TREE))
        rows.push_back(item.label);
    return rows;
}

long count_rows(const FrameHarness& h, std::string_view label) {
    const auto rows = tree_rows(h);
    return std::count(rows.begin(), rows.end(), label);
}

// Clicks Add, then each label in turn, with a frame after each click so the submenu it opened is
// drawn before the next click looks for its item.
void add_template(FrameHarness& h, std::initializer_list<std::string_view> path) {
    h.click_item("Add");
    h.frame();
    for (const std::string_view label : path) {
        h.click_item(label);
        h.frame();
    }
}

// Looked up anew at each call, so checks see the document as it is after the latest frame or
// replacement.
const domain::AntennaDocument& document(FrameHarness& h) { return h.app().session.live_document.document(); }

TEST(ObjectTreePanel, FreshProjectShowsTheRootEnvironmentAndSimulationOnly) {
    FrameHarness h;
    h.frame();
    // With no components there is no Components header: just the heading, the root, its Select
    // row, Environment and Simulation.
    EXPECT_EQ(tree_rows(h),
              (std::vector<std::string>{"Object Tree", "Untitled Antenna", "Select", "Environment", "Simulation"}));
}

TEST(ObjectTreePanel, DesignatorsFollowNamesAndAGroupedComponentShowsOnlyInItsGroup) {
    FrameHarness h;
    h.frame();
    add_template(h, {"Antenna Templates", "Simple", "Half-Wave Dipole"});
    add_template(h, {"Antenna Templates", "Beam", "Yagi"});
    ASSERT_EQ(document(h).components.size(), 2U);
    // Designators follow the order components were added: the dipole is C1, the Yagi C2.
    const std::string dipole = tagged(document(h).components[0]->name(), "C1");
    const std::string yagi = tagged(document(h).components[1]->name(), "C2");
    EXPECT_EQ(count_rows(h, "Components"), 1);
    EXPECT_EQ(count_rows(h, dipole), 1);
    EXPECT_EQ(count_rows(h, yagi), 1);

    // Components start closed; opening the Yagi shows its Select row, then
    // one row per element numbered within the component.
    const auto* beam = document(h).components[1]->as_any().get<domain::YagiComponent>();
    ASSERT_NE(beam, nullptr);
    // E2.1 is the first element of component 2; its row is absent while the Yagi is closed.
    EXPECT_EQ(count_rows(h, tagged(beam->elements()[0].name(), "E2.1")), 0);
    click_in(h, TREE, yagi);
    h.frame();
    const auto rows = tree_rows(h);
    const auto at = std::find(rows.begin(), rows.end(), yagi);
    ASSERT_NE(at, rows.end());
    // From the Yagi's row on there must be room for the row itself, its Select row and one row per
    // element; with three elements, at least five rows.
    ASSERT_GE(rows.end() - at, static_cast<long>(beam->elements().size()) + 2);
    EXPECT_EQ(*(at + 1), "Select");
    // Element m, counted from 0, is tagged E2.(m+1).
    for (std::size_t m = 0; m < beam->elements().size(); ++m)
        EXPECT_EQ(*(at + 2 + static_cast<long>(m)),
                  tagged(beam->elements()[m].name(), "E2." + std::to_string(m + 1)));

    // Grouping the dipole moves it under the group, which starts closed.
    domain::AntennaDocument grouped = domain::clone_document(document(h));
    // The group is added on a clone handed over as a whole; as the first group it gets the
    // designator G1.
    grouped.component_groups.push_back(
        domain::new_component_group(domain::new_random_object_id(), "Pair", {grouped.components[0]->id()}).value());
    ASSERT_TRUE(domain::replace_live_document(h.app().session.live_document, std::move(grouped), true));
    h.frame();
    EXPECT_EQ(count_rows(h, dipole), 0);
    click_in(h, TREE, tagged("Pair", "G1"));
    h.frame();
    EXPECT_EQ(count_rows(h, dipole), 1);
    // Opening the group shows the dipole once, only inside it, while the Yagi is still listed
    // once.
    EXPECT_EQ(count_rows(h, yagi), 1);
}

TEST(ObjectTreePanel, ClicksSelectAndOnlyANewSelectionDropsHalfTypedTexts) {
    FrameHarness h;
    h.frame();
    add_template(h, {"Antenna Templates", "Simple", "Half-Wave Dipole"});
    const domain::ObjectId dipole_id = document(h).components[0]->id();
    ASSERT_EQ(h.app().selection, (EditorSelection{EditorSelection::Component{dipole_id}}));

    // The dipole's header is closed, so the only Select row drawn is the root's.
    click_in(h, TREE, "Select");  // the root's
    EXPECT_EQ(h.app().selection, EditorSelection{EditorSelection::Project{}});
    click_in(h, TREE, "Environment");
    EXPECT_EQ(h.app().selection, EditorSelection{EditorSelection::Environment{}});
    click_in(h, TREE, tagged(document(h).components[0]->name(), "C1"));
    EXPECT_EQ(h.app().selection, (EditorSelection{EditorSelection::Component{dipole_id}}));

    click_in(h, TREE, "Simulation");
    EXPECT_EQ(h.app().selection, EditorSelection{EditorSelection::Simulation{}});
    // Opening the Electrical section of the Simulation properties fills the edit buffers the next
    // checks use.
    click_in(h, "antenna_properties", "Electrical");
    h.frame();
    ASSERT_FALSE(h.app().property_edit_buffers.empty());
    // Half-typed, not committed: the panel keeps what the user changed.
    h.app().property_edit_buffers[0].text = "7.1";
    // A frame with no new selection leaves the written text in place.
    h.frame();
    ASSERT_EQ(h.app().property_edit_buffers[0].text, "7.1");

    click_in(h, TREE, "Simulation");  // already selected: nothing changes
    ASSERT_FALSE(h.app().property_edit_buffers.empty());
    EXPECT_EQ(h.app().property_edit_buffers[0].text, "7.1");

    click_in(h, TREE, "Environment");
    EXPECT_EQ(h.app().selection, EditorSelection{EditorSelection::Environment{}});
    // A different selection drops or refills every buffer, and the unchanged active frequency
    // shows 7.1 was never committed.
    for (const app::PropertyEditBuffer& buffer : h.app().property_edit_buffers)
        EXPECT_NE(buffer.text, "7.1");
    EXPECT_DOUBLE_EQ(document(h).simulation.active_frequency.hertz(), domain::DEFAULT_ACTIVE_FREQUENCY_HZ);
}

// A header is what it stands for, not its words: the project closed by the
// user stays closed when it is renamed.
TEST(ObjectTreePanel, AClosedHeaderStaysClosedWhenItsObjectIsRenamed) {
    FrameHarness h;
    h.frame();
    // Clicking the root's header closes it, hiding its children.
    click_in(h, TREE, "Untitled Antenna");
    h.frame();
    ASSERT_EQ(count_rows(h, "Environment"), 0);
    domain::LiveDocument& live = h.app().session.live_document;
    // Only the name changes; the description is carried over.
    auto metadata = domain::new_document_metadata("Field Day", live.document().description);
    ASSERT_TRUE(metadata);
    ASSERT_TRUE(domain::apply_edit(live, domain::new_edit_request(
                                             domain::EditCommand{domain::EditCommand::SetDocumentMetadata{*metadata}},
                                             "Edit project name")));
    h.frame();
    // The root stays closed after the rename: its open state follows the object, not its label.
    EXPECT_EQ(tree_rows(h), (std::vector<std::string>{"Object Tree", "Field Day"}));
    click_in(h, TREE, "Field Day");
    h.frame();
    EXPECT_EQ(count_rows(h, "Environment"), 1);
}

TEST(ObjectTreePanel, UkrainianHeadingWithEnglishSectionTitles) {
    FrameHarness h{settings_in(UiLanguage::Ukrainian)};
    h.frame();
    // Only the heading is translated; the root's name and the section titles stay as in English.
    EXPECT_EQ(tree_rows(h), (std::vector<std::string>{"Дерево об’єктів", "Untitled Antenna", "Select",
                                                      "Environment", "Simulation"}));
}

}  // namespace
}  // namespace orvex::editor
