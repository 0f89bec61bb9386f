/*
 * Exercises the property sections built for single loops and loop arrays, checking section titles,
 * row labels, formatted values, units, editors and notes. Small helpers build fixtures with fixed
 * IDs: a loop centred at a chosen position, and an array whose first element is Driven and whose
 * others are Directors, each spaced half a metre along the boom. Sections come either straight
 * from the loop and loop-array builders or from build_property_sections with an object selection,
 * which routes the selected ID to the sections for its type. Row and section lookups such as
 * row_of and section_of come from the included lookup helpers.
 */
#include "orvex/app/property_sections/loop_yagi_radial_sections.hpp"
#include "orvex/app/property_sections/property_sections.hpp"

#include "../property_fixture.hpp"
#include "section_lookup.hpp"

#include "orvex/domain/components/loop_components.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace orvex::app {
namespace {

using namespace testing;

// Fixed IDs let expected field targets and actions be compared by value; PARAMETER fills both ID
// slots of the bindings built below.
const ObjectId LOOP = id("20000000-0000-4000-8000-000000000001");
const ObjectId ARRAY = id("20000000-0000-4000-8000-000000000002");
const ObjectId PARAMETER = id("20000000-0000-4000-8000-0000000000b1");

// The element IDs of generated arrays: 3000...0000 + index.
ObjectId element_id(std::size_t index) {
    // The buffer holds the 36-character UUID text plus the terminating NUL.
    char text[40];
    // %012zx writes the index as twelve lowercase hex digits, so index 1 gives ...000000000001 and
    // index 26 gives ...00000000001a; these are the IDs the element helper assigns.
    std::snprintf(text, sizeof text, "30000000-0000-4000-8000-%012zx", index);
    return id(text);
}

// Builds a copper loop with a 2 mm conductor and 21 manual segments; position is the loop's
// centre, as the Delta test shows: at Z 10 with height 3 the feed Z is 8.50 and the apex Z is
// 11.50.
LoopComponent loop(LoopShape shape, double width, double height, Vector3 position = new_vector3(0, 0, 0).value()) {
    return must(new_loop_component(LOOP, "Loop", shape, position, metres(width), metres(height), metres(0.002),
                                   COPPER, Rotation::identity(), new_manual_segmentation(21).value()));
}

// Each element is a 1 m by 1 m loop of 2 mm conductor placed 0.5 × index metres along the boom;
// the index also fixes its ID through element_id.
LoopArrayElement element(std::size_t index, ElementRole role, std::string name = "Element") {
    return must(new_loop_array_element(element_id(index), std::move(name), role, metres(0.5 * index), metres(1),
                                       metres(1), metres(0.002)));
}

// A Driven element first, then `passive` directors.
LoopArrayComponent array(LoopShape shape, std::size_t passive) {
    // Index 0 is the driven element, so directors take indices 1 to passive and the array holds
    // passive + 1 elements.
    std::vector<LoopArrayElement> elements{element(0, ElementRole::Driven, "Driven 1")};
    for (std::size_t i = 1; i <= passive; ++i)
        elements.push_back(element(i, ElementRole::Director));
    // The boom origin is at Z 10, so the driven element's 1 m height puts its feed at Z 9.50.
    return must(new_loop_array_component(ARRAY, "Beam", shape, new_vector3(0, 0, 10).value(), std::move(elements),
                                         COPPER, Rotation::identity(), new_manual_segmentation(11).value()));
}

AntennaDocument document_with(std::vector<ComponentPtr> components) {
    // Starts from the default document so the active frequency and display units keep their
    // defaults; only the component list is replaced.
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.components = std::move(components);
    return d;
}

// Each case builds a 1 m by 1 m loop; the separator changes only the decimal mark, so a Quad shows
// 2.83 with '.' and 2,83 with ','.
TEST(LoopSections, PerimeterByShapeAndSeparator) {
    struct Case {
        LoopShape shape;
        char separator;
        std::string_view title;
        std::string_view perimeter;
    };
    const Case cases[] = {
        {LoopShape::Quad, '.', "Quad Loop Geometry", "2.83"},
        {LoopShape::Delta, '.', "Delta Loop Geometry", "3.24"},
        {LoopShape::Quad, ',', "Quad Loop Geometry", "2,83"},
    };
    const AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    for (const Case& c : cases) {
        const auto sections = build_loop_property_sections(d, loop(c.shape, 1, 1), c.separator);
        EXPECT_EQ(titles_of(sections),
                  (std::vector<std::string>{std::string{c.title}, "Advanced Segmentation", "Derived semantic vertices",
                                            "Electrical Size Adjustment"}));
        // The perimeter appears in both the derived section and the electrical size section, and
        // the two must agree.
        const PropertyRow& perimeter = row_of(sections, "Derived semantic vertices", "Loop perimeter");
        EXPECT_EQ(perimeter.value, c.perimeter);
        EXPECT_EQ(perimeter.unit, "m");
        EXPECT_EQ(row_of(sections, "Electrical Size Adjustment", "Perimeter").value, c.perimeter);
    }
}

TEST(LoopSections, DeltaShowsApexQuadShowsTop) {
    const AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    const Vector3 at = new_vector3(1, 2, 10).value();
    // At (1, 2, 10) with width 2 and height 3, the feed sits half the height below the centre (10
    // − 1.5 = 8.50) and the apex half above it (11.50), directly over the centre in X and Y.
    const auto delta = build_loop_property_sections(d, loop(LoopShape::Delta, 2, 3, at), '.');
    EXPECT_EQ(labels_of(section_of(delta, "Derived semantic vertices")),
              (std::vector<std::string>{"Loop perimeter", "Feed X", "Feed Y", "Feed Z", "Apex X", "Apex Y",
                                        "Apex Z"}));
    EXPECT_EQ(row_of(delta, "Derived semantic vertices", "Feed Z").value, "8.50");
    EXPECT_EQ(row_of(delta, "Derived semantic vertices", "Apex X").value, "1.00");
    EXPECT_EQ(row_of(delta, "Derived semantic vertices", "Apex Y").value, "2.00");
    EXPECT_EQ(row_of(delta, "Derived semantic vertices", "Apex Z").value, "11.50");

    // A quad reports the same upper point as Top Z and has no Apex rows.
    const auto quad = build_loop_property_sections(d, loop(LoopShape::Quad, 2, 3, at), '.');
    EXPECT_EQ(row_of(quad, "Derived semantic vertices", "Top Z").value, "11.50");
    EXPECT_FALSE(has_row(section_of(quad, "Derived semantic vertices"), "Apex Z"));
    EXPECT_EQ(labels_of(section_of(quad, "Quad Loop Geometry")),
              (std::vector<std::string>{"Center X", "Center Y", "Center Z", "Width", "Height", "Conductor diameter",
                                        "Design frequency", "Starting geometry"}));
    // Centre rows edit the loop through semantic keys such as loop.center.z on the loop's object
    // target.
    EXPECT_EQ(text_field(row_of(quad, "Quad Loop Geometry", "Center Z")),
              semantic_field(object_target(LOOP), "loop.center.z"));
    EXPECT_EQ(row_of(quad, "Quad Loop Geometry", "Center Z").value, "10.00");
}

TEST(LoopSections, BoundWidthIsReadOnlyOthersStayEditable) {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    // Binding loop.width to a parameter must make only that row read-only with the parameter note;
    // the unbound height keeps its semantic text field and has no note.
    d.property_bindings.push_back(PropertyBinding{PARAMETER, object_target(LOOP), "loop.width", PARAMETER});
    const auto sections = build_loop_property_sections(d, loop(LoopShape::Quad, 1, 1), '.');
    const PropertyRow& width = row_of(sections, "Quad Loop Geometry", "Width");
    EXPECT_NE(width.editor.get<PropertyEditor::ReadOnly>(), nullptr);
    EXPECT_EQ(width.note, "Controlled by a named parameter; edit that parameter instead.");
    const PropertyRow& height = row_of(sections, "Quad Loop Geometry", "Height");
    EXPECT_EQ(text_field(height), semantic_field(object_target(LOOP), "loop.height"));
    EXPECT_FALSE(height.note);
}

TEST(LoopSections, EveryDesignFrequencyRowEditsTheActiveFrequency) {
    AntennaDocument d = document_with({});
    // In megahertz the default active frequency reads 14.2; all four design-frequency rows, across
    // loop and array sections, must edit that same simulation frequency field.
    d.display_units.frequency = FrequencyUnit::Megahertz;
    const PropertyField frequency{PropertyField::SimulationFrequency{}};
    const auto loop_sections = build_loop_property_sections(d, loop(LoopShape::Quad, 1, 1), '.');
    const auto array_sections =
        build_loop_array_property_sections(d, array(LoopShape::Quad, 1), '.', ObjectDisplayNames{d});
    // Pointers into the two section vectors stay valid because both vectors outlive the loop.
    for (const PropertyRow* row : {&row_of(loop_sections, "Quad Loop Geometry", "Design frequency"),
                                   &row_of(loop_sections, "Electrical Size Adjustment", "Design frequency"),
                                   &row_of(array_sections, "Loop Array Boom Frame", "Design frequency"),
                                   &row_of(array_sections, "Director element", "Design frequency")}) {
        EXPECT_EQ(text_field(*row), frequency);
        EXPECT_EQ(row->value, "14.2");
        EXPECT_EQ(row->unit, "MHz");
    }
}

TEST(LoopSections, SegmentationRowsFollowTheMode) {
    const AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    // Manual segmentation shows only the mode and the segment count given at construction (21).
    const auto manual = build_loop_property_sections(d, loop(LoopShape::Quad, 1, 1), '.');
    EXPECT_EQ(labels_of(section_of(manual, "Advanced Segmentation")),
              (std::vector<std::string>{"Mode", "Segments per edge"}));
    EXPECT_EQ(row_of(manual, "Advanced Segmentation", "Segments per edge").value, "21");

    // The growth multiplier 1.5 and the 2 end segments are checked in the rows below, where the
    // ',' separator turns 1.5 into 1,5.
    const auto automatic_preference = new_automatic_segmentation(
        SegmentDistribution::TaperBothEnds, new_automatic_segmentation_controls(300, 30, 1.5, 2).value());
    const LoopComponent automatic_loop =
        must(new_loop_component(LOOP, "Loop", LoopShape::Quad, Vector3{}, metres(1), metres(1), metres(0.002), COPPER,
                                Rotation::identity(), automatic_preference.value()));
    const auto automatic = build_loop_property_sections(d, automatic_loop, ',');
    const PropertySection& section = section_of(automatic, "Advanced Segmentation");
    EXPECT_EQ(labels_of(section),
              (std::vector<std::string>{"Mode", "Distribution", "Fine segments / wavelength",
                                        "Coarse segments / wavelength", "Growth multiplier", "Fine segments at end"}));
    EXPECT_EQ(row_in(section, "Mode").value, "Automatic");
    // The choice editor holds the key both-ends while the row value shows its readable label.
    EXPECT_EQ(row_in(section, "Distribution").editor.get<PropertyEditor::Choice>()->current, "both-ends");
    EXPECT_EQ(row_in(section, "Distribution").value, "Fine at both ends");
    EXPECT_EQ(row_in(section, "Growth multiplier").value, "1,5");
    EXPECT_EQ(row_in(section, "Fine segments at end").value, "2");
}

TEST(LoopArraySections, AddButtonsStopAtTheElementLimit) {
    struct Case {
        std::size_t elements;
        bool enabled;
    };
    // c.elements is the total count: the helper adds one driven element to c.elements − 1
    // directors, so 1023 leaves room for one more and 1024 reaches the limit.
    for (const Case c : {Case{1023, true}, Case{1024, false}}) {
        const LoopArrayComponent beam = array(LoopShape::Quad, c.elements - 1);
        const AntennaDocument d = document_with({});
        const auto sections = build_loop_array_property_sections(d, beam, '.', ObjectDisplayNames{d});
        const PropertySection& add = section_of(sections, "Add Passive Element");
        ASSERT_EQ(labels_of(add), (std::vector<std::string>{"Reflector", "Director"}));
        const auto* reflector = row_in(add, "Reflector").editor.get<PropertyEditor::Action>();
        const auto* director = row_in(add, "Director").editor.get<PropertyEditor::Action>();
        EXPECT_EQ(reflector->caption, "Add Reflector");
        EXPECT_EQ(director->caption, "Add Director");
        EXPECT_EQ(reflector->action,
                  (PropertyAction{PropertyAction::AddLoopArrayElement{ARRAY, ElementRole::Reflector}}));
        EXPECT_EQ(director->action, (PropertyAction{PropertyAction::AddLoopArrayElement{ARRAY, ElementRole::Director}}));
        // Both add actions share the same enabled state, and a disabled reason is present exactly
        // when the action is disabled.
        for (const auto* action : {reflector, director}) {
            EXPECT_EQ(action->enabled, c.enabled) << c.elements;
            EXPECT_EQ(action->disabled_reason.has_value(), !c.enabled);
        }
        if (!c.enabled) {
            EXPECT_EQ(row_in(add, "Director").note, "The bounded 1024-element limit is reached");
        }
    }
}

// With one director the only passive element cannot be removed; with two, removing one still
// leaves a passive element, so Remove is enabled. The driven element never offers Remove.
TEST(LoopArraySections, RemoveOnlyForPassiveElementsAndNotTheLastOne) {
    struct Case {
        std::size_t passive;
        bool enabled;
    };
    for (const Case c : {Case{1, false}, Case{2, true}}) {
        const LoopArrayComponent beam = array(LoopShape::Quad, c.passive);
        const AntennaDocument d = document_with({std::make_shared<const LoopArrayComponent>(beam)});
        const auto sections = build_loop_array_property_sections(d, beam, '.', ObjectDisplayNames{d});
        EXPECT_FALSE(has_row(section_of(sections, "Driven element"), "Remove"));
        // The first Director element section matched belongs to element index 1, the ID the remove
        // action must carry.
        const PropertyRow& remove = row_of(sections, "Director element", "Remove");
        const auto* action = remove.editor.get<PropertyEditor::Action>();
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->caption, "Remove Element");
        EXPECT_EQ(action->action, (PropertyAction{PropertyAction::RemoveLoopArrayElement{ARRAY, element_id(1)}}));
        EXPECT_EQ(action->enabled, c.enabled);
        if (c.enabled) {
            EXPECT_FALSE(remove.note);
        } else {
            EXPECT_EQ(remove.note, "A Loop Array requires at least one passive element");
        }
    }
}

TEST(LoopArraySections, ElementSectionsAreTitledByRole) {
    const LoopArrayComponent beam = array(LoopShape::Quad, 2);
    const AntennaDocument d = document_with({std::make_shared<const LoopArrayComponent>(beam)});
    const auto sections = build_loop_array_property_sections(d, beam, '.', ObjectDisplayNames{d});
    // Element sections follow element order with role-based titles, so two directors give two
    // Director element sections; the trailing Driven Element section holds the feed coordinates.
    EXPECT_EQ(titles_of(sections),
              (std::vector<std::string>{"Loop Array Boom Frame", "Driven element", "Director element",
                                        "Director element", "Add Passive Element", "Advanced Segmentation",
                                        "Driven Element"}));
    // Sections[1] is the driven element's section, right after the boom frame.
    const PropertySection& driven = sections[1];
    EXPECT_EQ(labels_of(driven),
              (std::vector<std::string>{"Reference", "Role", "Name", "Boom position", "Width", "Height", "Diameter",
                                        "Size adjustment", "Design frequency", "Free-space wavelength λ₀",
                                        "Loop perimeter", "Loop perimeter / λ₀", "Target P / λ₀"}));
    EXPECT_EQ(row_in(driven, "Reference").value, "E1.1");
    EXPECT_EQ(row_in(driven, "Role").value, "Driven");
    // A 1 m by 1 m quad element shows the same 2.83 perimeter as the single 1 m quad loop.
    EXPECT_EQ(row_in(driven, "Loop perimeter").value, "2.83");
    EXPECT_EQ(text_field(row_in(driven, "Name")),
              (PropertyField{PropertyField::LoopArrayElementName{ARRAY, element_id(0)}}));
    // Element fields target the array together with the element's ID, not the element alone.
    EXPECT_EQ(text_field(row_in(driven, "Width")),
              semantic_field(object_target(ARRAY, element_id(0)), "loopArray.element.width"));
    const auto* adjust = row_in(driven, "Target P / λ₀").editor.get<PropertyEditor::Adjust>();
    ASSERT_NE(adjust, nullptr);
    EXPECT_EQ(adjust->field, (PropertyField{PropertyField::LoopArrayTargetRatio{ARRAY, element_id(0)}}));
    EXPECT_EQ(labels_of(section_of(sections, "Driven Element")),
              (std::vector<std::string>{"Feed X", "Feed Y", "Feed Z"}));
    // The feed is half the 1 m height below the boom origin at Z 10.
    EXPECT_EQ(row_of(sections, "Driven Element", "Feed Z").value, "9.50");
    EXPECT_EQ(text_field(row_of(sections, "Loop Array Boom Frame", "Origin Z")),
              semantic_field(object_target(ARRAY), "loopArray.boomOrigin.z"));
}

TEST(LoopArraySections, SelectedElementHasItsOwnView) {
    struct Case {
        LoopShape shape;
        std::string_view array_type;
    };
    // The array type shown under Ownership follows the array's shape.
    for (const Case c : {Case{LoopShape::Quad, "Quad Beam"}, Case{LoopShape::Delta, "Delta Beam"}}) {
        const AntennaDocument d = document_with({std::make_shared<const LoopArrayComponent>(array(c.shape, 1))});
        // Selecting an element ID rather than the array yields a view of that element plus its
        // owner.
        const PropertyView view =
            build_property_sections(d, PropertySelection::object(element_id(0)), '.', std::nullopt, true);
        // The heading joins the element name and its reference with a middle dot.
        EXPECT_EQ(view.heading, "Driven 1 \u00b7 E1.1");
        EXPECT_EQ(titles_of(view.sections), (std::vector<std::string>{"Driven element", "Ownership"}));
        EXPECT_EQ(labels_of(view.sections[1]), (std::vector<std::string>{"Owner", "Array type"}));
        EXPECT_EQ(row_of(view.sections, "Ownership", "Owner").value, "Beam");
        EXPECT_EQ(row_of(view.sections, "Ownership", "Array type").value, c.array_type);
    }
}

TEST(LoopArraySections, SelectedLoopComponentsGetTheirTypeSections) {
    const AntennaDocument d = document_with({std::make_shared<const LoopComponent>(loop(LoopShape::Delta, 1, 1)),
                                             std::make_shared<const LoopArrayComponent>(array(LoopShape::Quad, 1))});
    // Builds the view for an object selection and keeps only its section titles.
    const auto titles = [&d](const ObjectId& selected) {
        return titles_of(build_property_sections(d, PropertySelection::object(selected), '.', std::nullopt, true)
                             .sections);
    };
    // Only membership is checked: each selected ID must reach the sections of its own component
    // type.
    const auto loop_titles = titles(LOOP);
    EXPECT_NE(std::find(loop_titles.begin(), loop_titles.end(), "Delta Loop Geometry"), loop_titles.end());
    const auto array_titles = titles(ARRAY);
    EXPECT_NE(std::find(array_titles.begin(), array_titles.end(), "Loop Array Boom Frame"), array_titles.end());
}

}  // namespace
}  // namespace orvex::app
