#include "orvex/app/properties/property_panel_state.hpp"

#include "property_fixture.hpp"

#include <gtest/gtest.h>

namespace orvex::app {
namespace {

using namespace testing;

TEST(PropertyPanel, BasicModeHidesEngineeringTitles) {
    struct Case {
        std::string_view title;
        bool regular;
    };
    const Case cases[] = {
        {"Derived", false},          {"Derived Geometry", false},  {"Derivedx", true},
        {"Derived", false},          {"Design View", false},       {"design view", true},
        {"Conductor Materials", false}, {"Advanced Segmentation", false}, {"Matching System", false},
        {"Semantic component", false}, {"Ownership", false},       {"Metadata", true},
        {"Common", true},            {"", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_regular_section_title(c.title), c.regular) << c.title;

    PropertyView view{"Project", {{"Metadata", {}}, {"Conductor Materials", {}}, {"Metadata", {}}}};
    remove_engineering_sections(view);
    ASSERT_EQ(view.sections.size(), 2u);
    EXPECT_EQ(view.sections[1].title, "Metadata");
}

TEST(PropertyPanel, EqualTitlesGetOccurrencesAndTheirOwnKeys) {
    const std::vector<PropertySection> sections{{"Element", {}}, {"Common", {}}, {"Element", {}}};
    EXPECT_EQ(section_occurrences(sections), (std::vector<std::size_t>{0, 0, 1}));
    const auto project = PropertySelection::project();
    EXPECT_NE(property_section_key(project, "Element", 0), property_section_key(project, "Element", 1));
    EXPECT_EQ(property_section_key(project, "Element", 0), property_section_key(project, "Element", 0));
    EXPECT_NE(property_section_key(PropertySelection::object(DIPOLE), "Common", 0),
              property_section_key(PropertySelection::object(WIRE), "Common", 0));
    EXPECT_NE(property_section_key(project, "Common", 0), property_section_key(PropertySelection::environment(),
                                                                               "Common", 0));
}

TEST(PropertyPanel, FoldAllTouchesOnlyTheShownKeys) {
    OpenPropertySections open;
    const std::vector<std::uint64_t> shown{1, 2};
    EXPECT_FALSE(fold_all_state({}, open).any_open);
    EXPECT_FALSE(fold_all_state({}, open).any_closed);
    open.insert(99);  // another selection's section
    toggle_section(1, open);
    FoldAllState state = fold_all_state(shown, open);
    EXPECT_TRUE(state.any_open && state.any_closed);
    expand_all_sections(shown, open);
    EXPECT_FALSE(fold_all_state(shown, open).any_closed);
    collapse_all_sections(shown, open);
    EXPECT_EQ(open, (OpenPropertySections{99}));
}

TEST(PropertyPanel, UntouchedBufferFollowsTheDocumentTypedTextStays) {
    std::vector<PropertyEditBuffer> buffers;
    const PropertyField frequency{PropertyField::SimulationFrequency{}};
    const PropertyField impedance{PropertyField::SimulationReferenceImpedance{}};
    find_or_create_edit_buffer(buffers, frequency, "14.2");
    find_or_create_edit_buffer(buffers, impedance, "50");
    ASSERT_EQ(buffers.size(), 2u);

    // A viewport change moves the untouched field along.
    EXPECT_EQ(find_or_create_edit_buffer(buffers, frequency, "7.1").text, "7.1");

    PropertyEditBuffer& typed = find_or_create_edit_buffer(buffers, impedance, "50");
    typed.text = "75";
    typed.error = "old failure";
    const PropertyEditBuffer& kept = find_or_create_edit_buffer(buffers, impedance, "60");
    EXPECT_EQ(kept.text, "75");
    EXPECT_EQ(kept.last_value, "60");
    EXPECT_EQ(kept.error, "old failure");
    EXPECT_EQ(buffers.size(), 2u);
}

TEST(PropertyPanel, CommitOnlyWhenRequestedAndChanged) {
    PropertyEditBuffer buffer{"14.2", "14.2", std::nullopt, PropertyField{PropertyField::SimulationFrequency{}}};
    EXPECT_FALSE(due_text_commit(buffer, true));
    buffer.text = "7.1";
    EXPECT_FALSE(due_text_commit(buffer, false));
    const auto commit = due_text_commit(buffer, true);
    ASSERT_TRUE(commit);
    EXPECT_EQ(commit->text, "7.1");
    buffer.text = "14.2";  // typed back by hand
    EXPECT_FALSE(due_text_commit(buffer, true));
}

}  // namespace
}  // namespace orvex::app
