/*
 * Tests build_yagi_property_sections on copies of sample_document whose component at index 1 is
 * replaced by a Yagi built for each case, and build_property_sections for a selected element. Each
 * test builds the sections, then finds them by title and rows by label with the section_lookup
 * helpers and checks labels, values, units, notes and the editor each row carries. The cases cover
 * matching-network choices under backend support and the targets of the network's parts,
 * per-section diameter profiles, element section order and derived wavelength values, enabling of
 * Remove and Add actions, and the separate view of one selected element.
 */
#include "orvex/app/property_sections/loop_yagi_radial_sections.hpp"
#include "orvex/app/property_sections/property_sections.hpp"

#include "../property_fixture.hpp"
#include "section_lookup.hpp"

#include <gtest/gtest.h>

#include <cstdio>

namespace orvex::app {
namespace {

using namespace testing;

// Id of the matched Yagi that replaces component 1 in the matching-network tests.
const ObjectId MATCHED = id("40000000-0000-4000-8000-000000000001");

// Puts the index, zero-padded to twelve hex digits, in the last group of the id; for example, 10
// gives ...-00000000000a. Distinct indices give distinct ids.
ObjectId director_id(std::size_t index) {
    char text[40];
    std::snprintf(text, sizeof text, "50000000-0000-4000-8000-%012zx", index);
    return id(text);
}

// The get result is dereferenced unchecked, so the component at index must be a YagiComponent;
// each test here first puts one at index 1.
const YagiComponent& yagi_of(const AntennaDocument& d, std::size_t index) {
    return *d.components[index]->as_any().get<YagiComponent>();
}

// The row must have a Choice editor, because the pointer from get is dereferenced unchecked.
std::vector<std::string> choice_keys(const PropertyRow& row) {
    std::vector<std::string> out;
    for (const PropertyChoice& choice : row.editor.get<PropertyEditor::Choice>()->choices)
        out.push_back(choice.key);
    return out;
}

TEST(YagiSections, MatchingTypeChoicesFollowBackendSupport) {
    // Rows of any Gamma or Omega network, in view order; the loop below treats everything from
    // index 3 (Rod length) onward as editable parameters.
    const std::vector<std::string> network_rows{"Type",          "Reference",    "Feed target",
                                                "Rod length",    "Rod spacing",  "Rod diameter",
                                                "Tap position",  "Series capacitance"};
    // Only an Omega network with a shunt capacitor adds a Shunt capacitance row, and it comes
    // last.
    std::vector<std::string> omega_rows = network_rows;
    omega_rows.push_back("Shunt capacitance");
    const std::string supported_note = "Gamma and Omega are editable construction inputs, not tuned or optimized values.";
    const std::string unsupported_note =
        "The active backend cannot add Gamma/Omega networks; an existing network remains editable and removable.";
    struct Case {
        std::optional<MatchingKind> kind;  // none: the sample Yagi without a network
        bool shunt;
        bool supported;
        std::vector<std::string> keys;
        std::string current;
        std::vector<std::string> rows;
        std::string note;
    };
    // With support, all three types are offered. Without it, only "none" and the current kind
    // remain. For example, an unsupported backend with a Gamma network gets {"none", "gamma"}, so
    // the network can be kept or removed but not switched. Omega without a shunt has no Shunt
    // capacitance row.
    const Case cases[] = {
        {std::nullopt, false, true, {"none", "gamma", "omega"}, "none", {"Type"}, supported_note},
        {std::nullopt, false, false, {"none"}, "none", {"Type"}, unsupported_note},
        {MatchingKind::Gamma, false, true, {"none", "gamma", "omega"}, "gamma", network_rows, supported_note},
        {MatchingKind::Gamma, false, false, {"none", "gamma"}, "gamma", network_rows, unsupported_note},
        {MatchingKind::Omega, false, false, {"none", "omega"}, "omega", network_rows, unsupported_note},
        {MatchingKind::Omega, true, true, {"none", "gamma", "omega"}, "omega", omega_rows, supported_note},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh document, so a replacement from one case never leaks into
        // the next.
        AntennaDocument d = sample_document();
        // With no kind, the sample Yagi stays and has no network, so Type is the only row.
        if (c.kind)
            d.components[1] =
                std::make_shared<const YagiComponent>(matched_yagi(MATCHED, "Matched", 10, *c.kind, c.shunt));
        const auto sections =
            build_yagi_property_sections(d, yagi_of(d, 1), '.', c.supported, ObjectDisplayNames{d});
        const PropertySection& matching = section_of(sections, "Matching System");
        EXPECT_EQ(labels_of(matching), c.rows) << c.current << c.supported;
        const PropertyRow& type = row_in(matching, "Type");
        EXPECT_EQ(choice_keys(type), c.keys) << c.current << c.supported;
        EXPECT_EQ(type.editor.get<PropertyEditor::Choice>()->current, c.current);
        EXPECT_EQ(type.note, c.note);
        // An existing network stays editable whatever the backend.
        for (std::size_t i = 3; i < matching.rows.size(); ++i)
            EXPECT_TRUE(text_field(matching.rows[i])) << matching.rows[i].label;
    }
}

TEST(YagiSections, NetworkRowsTargetTheirParts) {
    AntennaDocument d = sample_document();
    d.components[1] =
        std::make_shared<const YagiComponent>(matched_yagi(MATCHED, "Matched", 10, MatchingKind::Omega, true));
    // Lengths switch to centimetres, but the capacitance rows below stay in farads: 2e-11 F is
    // shown as "0.00000000002".
    d.display_units.length = LengthUnit::Centimeter;
    const auto sections = build_yagi_property_sections(d, yagi_of(d, 1), '.', true, ObjectDisplayNames{d});
    const PropertySection& matching = section_of(sections, "Matching System");
    EXPECT_EQ(row_in(matching, "Reference").value, "C2.matching");
    EXPECT_EQ(row_in(matching, "Feed target").value, "Yagi matching input C2.matching");
    EXPECT_EQ(row_in(matching, "Rod length").value, "84.50");
    EXPECT_EQ(row_in(matching, "Rod length").unit, "cm");
    // Each network part is its own sub-object of MATCHED. The two capacitors share one property id
    // and differ only in sub-object and in their Capacitance dimension.
    EXPECT_EQ(text_field(row_in(matching, "Rod spacing")),
              semantic_field(object_target(MATCHED, MATCH_ROD), "yagi.matching.rod.spacing"));
    EXPECT_EQ(text_field(row_in(matching, "Tap position")),
              semantic_field(object_target(MATCHED, MATCH_TAP), "yagi.matching.tap.position"));
    const PropertyRow& shunt = row_in(matching, "Shunt capacitance");
    EXPECT_EQ(text_field(shunt),
              semantic_field(object_target(MATCHED, MATCH_SHUNT), "yagi.matching.capacitor.capacitance",
                             ParameterDimension::Capacitance));
    EXPECT_EQ(shunt.value, "0.00000000002");
    EXPECT_EQ(shunt.unit, "F");
    EXPECT_EQ(text_field(row_in(matching, "Series capacitance")),
              semantic_field(object_target(MATCHED, MATCH_SERIES), "yagi.matching.capacitor.capacitance",
                             ParameterDimension::Capacitance));
}

TEST(YagiSections, DiameterProfileRowsBySectionCount) {
    AntennaDocument d = sample_document();
    // A tapered director with three diameter sections; the reflector and driven element keep a
    // single uniform diameter.
    const YagiElement tapered = must(new_yagi_element(
        DIRECTOR, "Tapered", ElementRole::Director, YagiElementGeometry::LinearRod, metres(2),
        {new_yagi_diameter_section(metres(1), metres(0.02)).value(),
         new_yagi_diameter_section(metres(1.5), metres(0.015)).value(),
         new_yagi_diameter_section(metres(2), metres(0.01)).value()}));
    d.components[1] = yagi(YAGI, {yagi_element(REFLECTOR, ElementRole::Reflector, -2, 5.2),
                                  yagi_element(DRIVEN, ElementRole::Driven, 0, 5), tapered});
    const auto sections = build_yagi_property_sections(d, yagi_of(d, 1), '.', true, ObjectDisplayNames{d});

    // A uniform element gets one Diameter row bound to the semantic property, and no profile row.
    const PropertySection& uniform = section_of(sections, "Element \u00b7 E2.1");
    EXPECT_EQ(text_field(row_in(uniform, "Diameter")),
              semantic_field(object_target(YAGI, REFLECTOR), "yagi.element.diameter"));
    EXPECT_FALSE(has_row(uniform, "Diameter profile"));

    // A profiled element loses the Diameter row. Its three sections become one centre section plus
    // two outer sections per side, each with a half-length row and a diameter row.
    const PropertySection& profile = section_of(sections, "Tapered \u00b7 E2.3");
    EXPECT_FALSE(has_row(profile, "Diameter"));
    EXPECT_EQ(row_in(profile, "Diameter profile").value, "3 symmetric section(s) per side");
    const std::vector<std::string> labels = labels_of(profile);
    // Finds the first profile row, then checks the six labels that follow it in pairs (half-length
    // then diameter), so the order between them is tested too.
    const auto first = std::find(labels.begin(), labels.end(), "Center section half-length");
    ASSERT_NE(first, labels.end());
    EXPECT_EQ(std::vector<std::string>(first, first + 6),
              (std::vector<std::string>{"Center section half-length", "Center section diameter",
                                        "Outer section 1 half-length", "Outer section 1 diameter",
                                        "Outer section 2 half-length", "Outer section 2 diameter"}));
    const PropertyRow& outer = row_in(profile, "Outer section 2 diameter");
    EXPECT_EQ(outer.value, "0.01");
    EXPECT_EQ(outer.unit, "m");
    // Profile fields carry the Yagi, the element and the section index: 0 is the centre section
    // and 2 is the outermost, whose diameter is 0.01 m.
    EXPECT_EQ(text_field(outer), (PropertyField{PropertyField::YagiProfileDiameter{YAGI, DIRECTOR, 2}}));
    EXPECT_EQ(text_field(row_in(profile, "Center section half-length")),
              (PropertyField{PropertyField::YagiProfileHalfLength{YAGI, DIRECTOR, 0}}));
}

TEST(YagiSections, ElementRowsInOrder) {
    AntennaDocument d = sample_document();
    // Frequency display is set to megahertz while lengths stay in metres.
    d.display_units.frequency = FrequencyUnit::Megahertz;
    const auto sections = build_yagi_property_sections(d, yagi_of(d, 1), '.', true, ObjectDisplayNames{d});
    // Order: the frame, the matching system, one section per element in Yagi order, then Add and
    // segmentation sections.
    EXPECT_EQ(titles_of(sections),
              (std::vector<std::string>{"Yagi Boom Frame", "Matching System", "Element \u00b7 E2.1",
                                        "Element \u00b7 E2.2", "Element \u00b7 E2.3", "Add Passive Element",
                                        "Advanced Segmentation"}));
    // Position 3 is E2.2, the sample's driven element.
    const PropertySection& driven = sections[3];
    EXPECT_EQ(labels_of(driven),
              (std::vector<std::string>{"Reference", "Role", "Geometry", "Name", "Boom position", "Total length",
                                        "Diameter", "Size adjustment", "Design frequency",
                                        "Free-space wavelength λ₀", "Element length", "Element length / λ₀",
                                        "Target L / λ₀"}));
    EXPECT_EQ(row_in(driven, "Geometry").value, "Split dipole");
    EXPECT_EQ(row_in(driven, "Total length").value, "10.00");
    EXPECT_EQ(row_in(driven, "Free-space wavelength λ₀").value, "21.11");
    // 10.00 / 21.11 is about 0.474, shown to two decimals as 0.47.
    EXPECT_EQ(row_in(driven, "Element length / λ₀").value, "0.47");
    EXPECT_EQ(row_in(driven, "Target L / λ₀").value, "0.47");
    EXPECT_EQ(row_in(driven, "Target L / λ₀").note,
              "Adjust validates this positive target and performs deterministic geometric scaling rounded to 0.01 m; "
              "editing, pressing Enter or leaving the field does not change geometry. This is not solver tuning or "
              "guaranteed resonance.");
    EXPECT_EQ(text_field(row_in(driven, "Name")), (PropertyField{PropertyField::YagiElementName{YAGI, DRIVEN}}));
    EXPECT_EQ(labels_of(section_of(sections, "Yagi Boom Frame")),
              (std::vector<std::string>{"Origin X", "Origin Y", "Origin Z", "Local axes", "Conductive boom"}));
    EXPECT_EQ(row_of(sections, "Advanced Segmentation", "Segments per element conductor").value, "11");
}

// Remove appears only on passive elements and is enabled only while another passive element
// remains. With a reflector and a driven element only, the reflector's Remove is disabled and
// carries a note; adding a director enables it with no note.
TEST(YagiSections, RemoveOnlyForPassiveElementsAndNotTheLastOne) {
    struct Case {
        std::vector<YagiElement> elements;
        bool enabled;
    };
    const Case cases[] = {
        {{yagi_element(REFLECTOR, ElementRole::Reflector, -2, 5.2), yagi_element(DRIVEN, ElementRole::Driven, 0, 5)},
         false},
        {{yagi_element(REFLECTOR, ElementRole::Reflector, -2, 5.2), yagi_element(DRIVEN, ElementRole::Driven, 0, 5),
          yagi_element(DIRECTOR, ElementRole::Director, 2, 4.8)},
         true},
    };
    for (const Case& c : cases) {
        AntennaDocument d = sample_document();
        d.components[1] = yagi(YAGI, c.elements);
        const auto sections = build_yagi_property_sections(d, yagi_of(d, 1), '.', true, ObjectDisplayNames{d});
        // The driven element E2.2 gets no Remove row at all, in either case.
        EXPECT_FALSE(has_row(section_of(sections, "Element \u00b7 E2.2"), "Remove"));
        const PropertyRow& remove = row_of(sections, "Element \u00b7 E2.1", "Remove");
        const auto* action = remove.editor.get<PropertyEditor::Action>();
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->action, (PropertyAction{PropertyAction::RemoveYagiElement{YAGI, REFLECTOR}}));
        EXPECT_EQ(action->enabled, c.enabled);
        if (c.enabled) {
            EXPECT_FALSE(remove.note);
        } else {
            EXPECT_EQ(remove.note, "A Yagi requires at least one passive element");
        }
    }
}

TEST(YagiSections, AddButtonsStopAtTheElementLimit) {
    // Counts include the driven element: 1023 elements leave room for one more, and 1024 is the
    // limit.
    for (const std::size_t count : {std::size_t{1023}, std::size_t{1024}}) {
        std::vector<YagiElement> elements{yagi_element(DRIVEN, ElementRole::Driven, 0, 5)};
        // Directors get ids from director_id(1) upward and positions 0.5 m apart, so every element
        // is distinct.
        for (std::size_t i = 1; i < count; ++i)
            elements.push_back(yagi_element(director_id(i), ElementRole::Director, 0.5 * static_cast<double>(i), 4));
        AntennaDocument d = sample_document();
        d.components[1] = yagi(YAGI, std::move(elements));
        const auto sections = build_yagi_property_sections(d, yagi_of(d, 1), '.', true, ObjectDisplayNames{d});
        const PropertySection& add = section_of(sections, "Add Passive Element");
        for (const PropertyRow& row : add.rows) {
            const auto* action = row.editor.get<PropertyEditor::Action>();
            // Each Add row must have an Action editor (the pointer is dereferenced unchecked); all
            // of them are enabled below the limit and disabled at it.
            EXPECT_EQ(action->enabled, count == 1023) << count;
            if (count == 1024) {
                EXPECT_EQ(row.note, "The bounded 1024-element limit is reached");
            }
        }
        // The action's target stays the same whether or not it is enabled.
        EXPECT_EQ(row_in(add, "Reflector").editor.get<PropertyEditor::Action>()->action,
                  (PropertyAction{PropertyAction::AddYagiElement{YAGI, ElementRole::Reflector}}));
    }
}

TEST(YagiSections, SelectedElementHasItsOwnView) {
    const AntennaDocument d = sample_document();
    // Selecting an element on its own gives a view headed by its reference, with the element's
    // section and an Ownership section naming the owning Yagi.
    const PropertyView view =
        build_property_sections(d, PropertySelection::object(DIRECTOR), '.', std::nullopt, true);
    EXPECT_EQ(view.heading, "Element \u00b7 E2.3");
    EXPECT_EQ(titles_of(view.sections), (std::vector<std::string>{"Director element", "Ownership"}));
    EXPECT_EQ(labels_of(view.sections[1]), (std::vector<std::string>{"Owner"}));
    EXPECT_EQ(row_of(view.sections, "Ownership", "Owner").value, "Yagi");
    EXPECT_EQ(row_of(view.sections, "Director element", "Reference").value, "E2.3");

    // The Yagi's own view still lists its Matching System section.
    const auto yagi_titles =
        titles_of(build_property_sections(d, PropertySelection::object(YAGI), '.', std::nullopt, false).sections);
    EXPECT_NE(std::find(yagi_titles.begin(), yagi_titles.end(), "Matching System"), yagi_titles.end());
}

}  // namespace
}  // namespace orvex::app
