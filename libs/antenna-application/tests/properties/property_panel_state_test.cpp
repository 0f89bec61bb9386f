/*
 * Tests the Properties panel's state helpers. It covers which section titles count as regular in
 * Basic mode, and shows that remove_engineering_sections decides by section key, not by title
 * text. It also covers how repeated section keys get occurrence numbers and per-selection panel
 * keys, and how fold-all acts on the shown keys. Last, it checks that edit buffers follow the
 * document until typed into, and that they commit only changed text. The open-section set and the
 * buffer vector are plain values passed into each helper, so the tests own and inspect them
 * directly.
 */
#include "orvex/app/properties/property_panel_state.hpp"
#include "orvex/app/property_sections/property_sections.hpp"

#include "property_fixture.hpp"

#include <gtest/gtest.h>

namespace orvex::app {
namespace {

using namespace testing;

// Each engineering title is reported as not regular.
TEST(PropertyPanel, BasicModeHidesEngineeringSectionsByTheirKeys) {
    for (const TextId title : {TextId::PropertySectionDerived, TextId::PropertySectionDerivedVertices,
                               TextId::PropertySectionOwnership, TextId::PropertySectionDesignView,
                               TextId::PropertySectionMatchingSystem, TextId::PropertySectionSemanticComponent,
                               TextId::PropertySectionConductorMaterials, TextId::PropertySectionAdvancedSegmentation})
        EXPECT_FALSE(is_regular_section_title(title)) << property_text(title);
    // The everyday titles are regular, and TextId::Count is treated as regular too.
    for (const TextId title : {TextId::PropertySectionMetadata, TextId::PropertySectionCommon,
                               TextId::PropertySectionElectricalSize, TextId::PropertySectionRoleElement,
                               TextId::PropertySectionYagiBoomFrame, TextId::Count})
        EXPECT_TRUE(is_regular_section_title(title)) << property_text(title);

    // Removal keeps the order and any repeats: the conductor-materials section goes, and both
    // metadata sections stay.
    PropertyView view{"Project",
                      {titled_section(TextId::PropertySectionMetadata),
                       titled_section(TextId::PropertySectionConductorMaterials),
                       titled_section(TextId::PropertySectionMetadata)}};
    remove_engineering_sections(view);
    ASSERT_EQ(view.sections.size(), 2u);
    EXPECT_EQ(view.sections[1].title, "Metadata");
}

// The words of a title decide nothing: an element its user named "Derived
// twin" keeps its section in Basic mode, and keeps its key when renamed.
TEST(PropertyPanel, AnElementSectionIsKeyedByTheElementNotItsName) {
    // Replaces the sample's second component with a three-element yagi whose director gets the
    // given name, then builds the yagi's property view.
    const auto element_named = [](std::string name) {
        AntennaDocument d = sample_document();
        d.components[1] = yagi(YAGI, {yagi_element(REFLECTOR, ElementRole::Reflector, -2, 5.2),
                                      yagi_element(DRIVEN, ElementRole::Driven, 0, 5),
                                      must(new_yagi_element(DIRECTOR, std::move(name), ElementRole::Director,
                                                            YagiElementGeometry::LinearRod, metres(2),
                                                            {new_yagi_diameter_section(metres(4.8), metres(0.01))
                                                                 .value()}))});
        return build_property_sections(d, PropertySelection::object(YAGI), '.', std::nullopt, true);
    };
    const auto titles = [](const PropertyView& view) {
        std::vector<std::string> out;
        for (const PropertySection& s : view.sections) out.push_back(s.title);
        return out;
    };
    // A director named "Derived twin" keeps its section in Basic mode. Its title is built from
    // that name and the element's label.
    PropertyView basic = element_named("Derived twin");
    remove_engineering_sections(basic);
    EXPECT_EQ(titles(basic), (std::vector<std::string>{"Common", "Orientation (Z-Y-X)", "Yagi Boom Frame",
                                                       "Element · E2.1", "Element · E2.2", "Derived twin · E2.3",
                                                       "Add Passive Element"}));
    // Renaming the director changes only titles; every section key stays the same, position by
    // position.
    const PropertyView before = element_named("Director");
    const PropertyView after = element_named("Derived twin");
    ASSERT_EQ(before.sections.size(), after.sections.size());
    for (std::size_t i = 0; i < before.sections.size(); ++i)
        EXPECT_EQ(before.sections[i].key, after.sections[i].key) << before.sections[i].title;
    // The director's section is found by its key's object and carries the role-element title id,
    // not anything from its name.
    const auto director = std::find_if(after.sections.begin(), after.sections.end(), [](const PropertySection& s) {
        return s.key.object == DIRECTOR;
    });
    ASSERT_NE(director, after.sections.end());
    EXPECT_EQ(director->key.title, TextId::PropertySectionRoleElement);
}

// Two sections share the director key, so the second gets occurrence 1. The reflector section has
// its own key and starts at 0.
TEST(PropertyPanel, EqualKeysGetOccurrencesAndTheirOwnPanelKeys) {
    const PropertySection element{"Element", {}, {TextId::PropertySectionRoleElement, DIRECTOR}};
    const std::vector<PropertySection> sections{element, titled_section(TextId::PropertySectionCommon), element,
                                                {"Element", {}, {TextId::PropertySectionRoleElement, REFLECTOR}}};
    EXPECT_EQ(section_occurrences(sections), (std::vector<std::size_t>{0, 0, 1, 0}));
    const auto project = PropertySelection::project();
    const PropertySectionKey common{TextId::PropertySectionCommon, std::nullopt};
    // Panel keys differ for another occurrence, another section object, an object-less key or
    // another selection, and they repeat for equal inputs.
    EXPECT_NE(property_section_key(project, element.key, 0), property_section_key(project, element.key, 1));
    EXPECT_EQ(property_section_key(project, element.key, 0), property_section_key(project, element.key, 0));
    EXPECT_NE(property_section_key(project, element.key, 0), property_section_key(project, sections[3].key, 0));
    EXPECT_NE(property_section_key(project, element.key, 0),
              property_section_key(project, {TextId::PropertySectionRoleElement, std::nullopt}, 0));
    EXPECT_NE(property_section_key(PropertySelection::object(DIPOLE), common, 0),
              property_section_key(PropertySelection::object(WIRE), common, 0));
    EXPECT_NE(property_section_key(project, common, 0), property_section_key(PropertySelection::environment(),
                                                                             common, 0));
}

// Open keys are 64-bit numbers. Key 99 stands for a section of another selection, which fold-all
// must leave alone.
TEST(PropertyPanel, FoldAllTouchesOnlyTheShownKeys) {
    OpenPropertySections open;
    const std::vector<std::uint64_t> shown{1, 2};
    // With no shown keys, neither flag is set.
    EXPECT_FALSE(fold_all_state({}, open).any_open);
    EXPECT_FALSE(fold_all_state({}, open).any_closed);
    open.insert(99);  // another selection's section
    // Opening key 1 leaves key 2 closed, so both flags hold at once.
    toggle_section(1, open);
    FoldAllState state = fold_all_state(shown, open);
    EXPECT_TRUE(state.any_open && state.any_closed);
    expand_all_sections(shown, open);
    EXPECT_FALSE(fold_all_state(shown, open).any_closed);
    // Collapsing removes only the shown keys 1 and 2, leaving 99 in the set.
    collapse_all_sections(shown, open);
    EXPECT_EQ(open, (OpenPropertySections{99}));
}

// A buffer whose text still equals the last shown value takes the new shown text. Once typed into,
// it keeps its text and error and only records the new shown value.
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
    // The shown value moves to 60, but the typed 75 and the old error stay, and no second buffer
    // is made for the same field.
    const PropertyEditBuffer& kept = find_or_create_edit_buffer(buffers, impedance, "60");
    EXPECT_EQ(kept.text, "75");
    EXPECT_EQ(kept.last_value, "60");
    EXPECT_EQ(kept.error, "old failure");
    EXPECT_EQ(buffers.size(), 2u);
}

// A text commit is due only when one is requested and the text differs from the last shown value.
TEST(PropertyPanel, CommitOnlyWhenRequestedAndChanged) {
    // Text and the last shown value start equal at 14.2, so nothing is due even when a commit is
    // requested.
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
