/*
 * Tests property views for the project, environment, simulation and unknown-object selections
 * built from the shared sample document. Local helpers find rows by section title and label and
 * list labels and titles, and project() builds the project view with an optional inspected
 * material. The material tests move from built-in Copper to a custom material, counting
 * assignments and allowing removal only when unused; the ground and frequency tests check which
 * rows appear and how separator and display unit format values. One test checks that building in
 * other display units leaves the live document's revision, history and saved state unchanged.
 */
#include "orvex/app/property_sections/property_sections.hpp"

#include "property_fixture.hpp"

#include <gtest/gtest.h>

namespace orvex::app {
namespace {

using namespace testing;

// Returns the first row whose section title and label both match.
const PropertyRow& row_of(const PropertyView& view, std::string_view section, std::string_view label) {
    for (const PropertySection& s : view.sections)
        if (s.title == section)
            for (const PropertyRow& r : s.rows)
                if (r.label == label)
                    return r;
    // On a miss it records a non-fatal failure and returns a shared default row, so the caller
    // still gets a valid reference and the test goes on to report its own mismatches.
    ADD_FAILURE() << "no row " << section << " / " << label;
    static const PropertyRow none;
    return none;
}

std::vector<std::string> labels_of(const PropertySection& section) {
    std::vector<std::string> out;
    for (const PropertyRow& r : section.rows)
        out.push_back(r.label);
    return out;
}

std::vector<std::string> titles_of(const PropertyView& view) {
    std::vector<std::string> out;
    for (const PropertySection& s : view.sections)
        out.push_back(s.title);
    return out;
}

// Always the project selection with the '.' separator; inspected picks the material the Conductor
// Materials section shows, and std::nullopt leaves the default.
PropertyView project(const AntennaDocument& d, std::optional<ObjectId> inspected = std::nullopt) {
    return build_property_sections(d, PropertySelection::project(), '.', inspected, true);
}

// With no inspected material the section shows Copper read-only, and the sample document assigns
// it to three components.
TEST(ProjectView, WithoutInspectedMaterialShowsReadOnlyCopper) {
    const PropertyView view = project(sample_document());
    EXPECT_EQ(view.heading, "Project");
    EXPECT_EQ(titles_of(view), (std::vector<std::string>{"Metadata", "Conductor Materials"}));
    EXPECT_EQ(labels_of(view.sections[1]),
              (std::vector<std::string>{"Material", "Kind", "Reference", "Name", "Conductivity", "Assignments",
                                        "Create", "Remove", "Solver interpretation"}));
    const PropertyRow& material = row_of(view, "Conductor Materials", "Material");
    EXPECT_EQ(material.value, "Copper");
    EXPECT_EQ(material.note, "Select a document material to inspect or edit.");
    const auto* choice = material.editor.get<PropertyEditor::Choice>();
    ASSERT_NE(choice, nullptr);
    // The choice's current value is the material ID, while each choice label joins name and
    // reference with a middle dot.
    EXPECT_EQ(choice->current, "00000000-0000-4000-8000-000000000001");
    ASSERT_EQ(choice->choices.size(), 3u);
    EXPECT_EQ(choice->choices[1].label, "Aluminum \u00b7 M2");
    EXPECT_EQ(row_of(view, "Conductor Materials", "Kind").value, "Built-in Copper");
    EXPECT_EQ(row_of(view, "Conductor Materials", "Reference").value, "M1");
    EXPECT_NE(row_of(view, "Conductor Materials", "Name").editor.get<PropertyEditor::ReadOnly>(), nullptr);
    const PropertyRow& conductivity = row_of(view, "Conductor Materials", "Conductivity");
    EXPECT_NE(conductivity.editor.get<PropertyEditor::ReadOnly>(), nullptr);
    EXPECT_EQ(conductivity.unit, "S/m");
    EXPECT_EQ(row_of(view, "Conductor Materials", "Assignments").value, "Used by 3 component(s)");
    const PropertyRow& remove = row_of(view, "Conductor Materials", "Remove");
    EXPECT_FALSE(remove.editor.get<PropertyEditor::Action>()->enabled);
    EXPECT_EQ(remove.note, "Built-in materials are read-only and cannot be removed");
    EXPECT_TRUE(row_of(view, "Conductor Materials", "Create").editor.get<PropertyEditor::Action>()->enabled);
    const auto* description = row_of(view, "Metadata", "Description").editor.get<PropertyEditor::Text>();
    ASSERT_NE(description, nullptr);
    EXPECT_TRUE(description->multiline);
    EXPECT_FALSE(row_of(view, "Metadata", "Name").editor.get<PropertyEditor::Text>()->multiline);
}

TEST(ProjectView, PerfectConductorHasNoFiniteConductivity) {
    const PropertyView view = project(sample_document(), PERFECT);
    const PropertyRow& row = row_of(view, "Conductor Materials", "Conductivity");
    EXPECT_EQ(row.value, "Ideal; no finite conductivity");
    EXPECT_EQ(row.unit, "");
}

TEST(ProjectView, CustomMaterialIsEditableAndRemovableOnlyWhenUnused) {
    AntennaDocument d = sample_document();
    // Steel at 1.45e6 S/m replaces the material of components 0 and 2, so its assignment count
    // reads 2.
    d.materials.push_back(custom_material(CUSTOM, "Steel", 1.45e6));
    d.components[0] = dipole(DIPOLE, CUSTOM);
    d.components[2] = wire(WIRE, CUSTOM);
    PropertyView view = project(d, CUSTOM);
    EXPECT_EQ(row_of(view, "Conductor Materials", "Kind").value, "Custom");
    EXPECT_EQ(row_of(view, "Conductor Materials", "Assignments").value, "Used by 2 component(s)");
    EXPECT_NE(row_of(view, "Conductor Materials", "Name").editor.get<PropertyEditor::Text>(), nullptr);
    const PropertyRow& conductivity = row_of(view, "Conductor Materials", "Conductivity");
    // 1.45e6 prints as 1450000, with no exponent.
    EXPECT_EQ(conductivity.value, "1450000");
    EXPECT_EQ(conductivity.editor.get<PropertyEditor::Text>()->field,
              PropertyField{PropertyField::MaterialConductivity{CUSTOM}});
    EXPECT_EQ(row_of(view, "Conductor Materials", "Remove").note,
              "Reassign every using component before removing this material");

    // Rebuilding both components without the custom material leaves it unused, which enables
    // Remove and clears its note.
    d.components[0] = dipole(DIPOLE);
    d.components[2] = wire(WIRE);
    view = project(d, CUSTOM);
    EXPECT_EQ(row_of(view, "Conductor Materials", "Assignments").value, "Not assigned to a component");
    const PropertyRow& remove = row_of(view, "Conductor Materials", "Remove");
    EXPECT_TRUE(remove.editor.get<PropertyEditor::Action>()->enabled);
    EXPECT_FALSE(remove.note);
}

TEST(ProjectView, MissingInspectedMaterialFallsBackToCopper) {
    // CUSTOM is not among the sample document's materials, so the section falls back to Copper.
    const PropertyView view = project(sample_document(), CUSTOM);
    EXPECT_EQ(row_of(view, "Conductor Materials", "Kind").value, "Built-in Copper");
}

TEST(EnvironmentView, RealGroundRowsOnlyForRealGround) {
    AntennaDocument d = sample_document();
    PropertyView view = build_property_sections(d, PropertySelection::environment(), '.', std::nullopt, true);
    EXPECT_EQ(view.heading, "Environment");
    EXPECT_EQ(titles_of(view), (std::vector<std::string>{"Design View", "Electromagnetic Ground"}));
    EXPECT_EQ(labels_of(view.sections[1]), (std::vector<std::string>{"Ground model", "Solver support"}));

    // Real ground adds permittivity and conductivity rows between the model and solver support
    // rows; the ',' separator formats 0.001 as 0,001.
    d.simulation.ground = new_real_ground_settings(5, new_conductivity(0.001).value()).value();
    view = build_property_sections(d, PropertySelection::environment(), ',', std::nullopt, true);
    EXPECT_EQ(labels_of(view.sections[1]), (std::vector<std::string>{"Ground model", "Relative permittivity",
                                                                     "Conductivity", "Solver support"}));
    EXPECT_EQ(row_of(view, "Electromagnetic Ground", "Ground model").value, "Real Ground");
    EXPECT_EQ(row_of(view, "Electromagnetic Ground", "Conductivity").value, "0,001");
    EXPECT_EQ(row_of(view, "Electromagnetic Ground", "Relative permittivity").value, "5");
}

TEST(SimulationView, FrequencyInDisplayUnitAndGroundRepeated) {
    AntennaDocument d = sample_document();
    d.display_units.frequency = FrequencyUnit::Megahertz;
    const PropertyView view = build_property_sections(d, PropertySelection::simulation(), '.', std::nullopt, true);
    const PropertyRow& frequency = row_of(view, "Electrical", "Active frequency");
    EXPECT_EQ(frequency.value, "14.2");
    EXPECT_EQ(frequency.unit, "MHz");
    EXPECT_EQ(row_of(view, "Electrical", "Reference impedance").unit, "\u03a9");
    // The simulation section repeats the ground model as a read-only row.
    const PropertyRow& ground = row_of(view, "Electrical", "Ground model");
    EXPECT_EQ(ground.value, "Free Space");
    EXPECT_NE(ground.editor.get<PropertyEditor::ReadOnly>(), nullptr);
}

TEST(DisplayUnitView, BuiltOnAThrowawayCopy) {
    LiveDocument live = new_live_document(sample_document());
    // One applied edit followed by mark_saved gives undo count 1, redo count 0 and no unsaved
    // changes, so any edit made while building the view would show up in the checks below.
    ASSERT_TRUE(apply_edit(live, new_edit_request(EditCommand{EditCommand::SetDocumentMetadata{
                                                      new_document_metadata("Saved", "").value()}},
                                                  "Edit project name")));
    ASSERT_TRUE(mark_saved(live));
    const auto revision = live.document().revision;
    const auto state = live.current_state_id();
    const DisplayUnits before = live.document().display_units;
    // These units differ from the document's own, so the view must show 14.2 MHz as 14200000 Hz
    // without writing these units into the document.
    const DisplayUnits shown{LengthUnit::Millimeter, FrequencyUnit::Hertz, AngleUnit::Radian};

    const PropertyView view = build_property_sections_in_display_units(live, PropertySelection::simulation(), '.',
                                                                       std::nullopt, true, shown);
    EXPECT_EQ(row_of(view, "Electrical", "Active frequency").value, "14200000");
    EXPECT_EQ(row_of(view, "Electrical", "Active frequency").unit, "Hz");
    EXPECT_EQ(live.document().revision, revision);
    EXPECT_EQ(live.current_state_id(), state);
    EXPECT_EQ(live.undo_count(), 1u);
    EXPECT_EQ(live.redo_count(), 0u);
    EXPECT_FALSE(has_unsaved_changes(live));
    EXPECT_EQ(live.document().display_units, before);
}

TEST(ObjectView, UnknownIdIsUnavailable) {
    // CUSTOM names no object in the sample document.
    const PropertyView view =
        build_property_sections(sample_document(), PropertySelection::object(CUSTOM), '.', std::nullopt, true);
    EXPECT_EQ(view.heading, "Unavailable selection");
    EXPECT_TRUE(view.sections.empty());
}

}  // namespace
}  // namespace orvex::app
