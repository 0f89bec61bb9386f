// Every property a named parameter can drive offers Bind… where the Properties
// panel shows it, the simulation settings included; a bound simulation value
// is read-only wherever it is shown and follows its parameter.

#include "object_commit_fixture.hpp"

#include "orvex/app/property_edits/property_actions.hpp"
#include "orvex/app/property_sections/property_sections.hpp"
#include "orvex/domain/parameters/binding.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace orvex::app {
namespace {

using namespace testing;
using A = PropertyAction;
using F = PropertyField;

// Fixed ids for the lumped load and for the two parameters bound in bound_simulation_document.
const ObjectId LOAD = id("70000000-0000-4000-8000-000000000001");
const ObjectId PARAM_F = id("70000000-0000-4000-8000-0000000000f1");
const ObjectId PARAM_Z = id("70000000-0000-4000-8000-0000000000f2");

// The document-level target that both simulation settings bind to.
const PropertyTarget DOCUMENT{PropertyTarget::Document{}};

// One component of every type, the Dipole bent (a straight one has no angle to
// bind), the Yagi matched, and a Series RLC load on the wire.
AntennaDocument every_bindable_document() {
    // Starts from one component of every kind and shows values in the units that the expected row
    // texts below are written in.
    AntennaDocument d = every_component_document();
    d.display_units = METRES_MHZ_DEGREES;
    // Inverted-V with a 120-degree included angle, so dipole.includedAngle gets a row.
    d.components[0] = std::make_shared<const DipoleComponent>(must(new_dipole_component(
        DIPOLE, "Dipole", new_vector3(0, 0, 10).value(), metres(10), metres(0.002), COPPER,
        DipoleGeometryMode::InvertedV, angle_from_degrees(120).value(), Rotation::identity(),
        new_manual_segmentation(21).value())));
    // An omega-matched yagi, so the matching-system rows exist.
    d.components[1] = std::make_shared<const YagiComponent>(matched_yagi(YAGI, "Yagi", 5, MatchingKind::Omega, true));
    // A 50 ohm series resistance at the middle of the wire gives load.resistance a row.
    d.lumped_loads = {must(new_lumped_load(
        LOAD, "Load", true, must(new_normalized_conductor_location(WIRE, STRAIGHT_WIRE_CONDUCTOR_LABEL, 0.5)),
        must(new_series_rlc_model(new_resistance(50).value(), std::nullopt, std::nullopt))))};
    return d;
}

// Where a catalogued property is shown: the selection (none: Simulation), the
// section by its key, the row's label and the target its binding names.
struct Shown {
    std::string property_id;
    std::optional<ObjectId> selection;
    // section and section_object together form the PropertySectionKey that find_row compares.
    TextId section;
    std::optional<ObjectId> section_object;
    std::string label;
    PropertyTarget target;
};

// Lists every place a catalogued bindable property appears, including the same frequency under
// several components. The first test checks that this list reaches every catalogue entry.
std::vector<Shown> every_catalogued_row() {
    std::vector<Shown> rows;
    const auto add = [&](std::string property_id, std::optional<ObjectId> selection, TextId section,
                         std::optional<ObjectId> section_object, std::string label, PropertyTarget target) {
        rows.push_back(Shown{std::move(property_id), selection, section, section_object, std::move(label), target});
    };
    // "<prefix>.x/.y/.z" shown as "<label> X/Y/Z" on the component itself.
    const auto axes = [&](const std::string& prefix, const ObjectId& component, TextId section,
                          const std::string& label) {
        // Upper-cases the axis letter for the label, so "wire.start.x" is labelled "Start X".
        for (const char* axis : {"x", "y", "z"}) {
            std::string upper{axis};
            upper[0] = static_cast<char>(upper[0] - 'a' + 'A');
            add(prefix + '.' + axis, component, section, std::nullopt, label + ' ' + upper, object_target(component));
        }
    };
    // Adds several properties from one section of one selection, all bound to the same target.
    const auto on = [&](const ObjectId& component, TextId section, std::optional<ObjectId> section_object,
                        std::initializer_list<std::pair<std::string, std::string>> shown, PropertyTarget target) {
        for (const auto& [property_id, label] : shown)
            add(property_id, component, section, section_object, label, target);
    };
    using T = TextId;

    // With no selection these rows come from the Simulation view, and both settings bind to the
    // document.
    add("simulation.activeFrequency", std::nullopt, T::PropertySectionElectrical, std::nullopt, "Active frequency",
        DOCUMENT);
    add("simulation.referenceImpedance", std::nullopt, T::PropertySectionElectrical, std::nullopt,
        "Reference impedance", DOCUMENT);
    // The same frequency where a component's size is read against it.
    for (const ObjectId& component : {WIRE, VERTICAL, DIPOLE, RADIAL, LOOP})
        add("simulation.activeFrequency", component, T::PropertySectionElectricalSize, std::nullopt,
            "Design frequency", DOCUMENT);
    // The loop shows the design frequency in its geometry section as well, so it is listed twice.
    add("simulation.activeFrequency", LOOP, T::PropertySectionTypeGeometry, std::nullopt, "Design frequency", DOCUMENT);
    add("simulation.activeFrequency", LOOP_ARRAY, T::PropertySectionLoopArrayBoomFrame, std::nullopt,
        "Design frequency", DOCUMENT);
    // The loop array and the yagi show it inside one element's section, keyed by that element.
    add("simulation.activeFrequency", LOOP_ARRAY, T::PropertySectionRoleElement, ARRAY_DIRECTOR, "Design frequency",
        DOCUMENT);
    add("simulation.activeFrequency", YAGI, T::PropertySectionRoleElement, DRIVEN, "Design frequency", DOCUMENT);

    add("load.resistance", LOAD, T::PropertySectionLumpedLoad, std::nullopt, "Resistance", object_target(LOAD));

    axes("wire.start", WIRE, T::PropertySectionStraightWireGeometry, "Start");
    axes("wire.end", WIRE, T::PropertySectionStraightWireGeometry, "End");
    on(WIRE, T::PropertySectionStraightWireGeometry, std::nullopt, {{"wire.diameter", "Diameter"}},
       object_target(WIRE));

    axes("vertical.base", VERTICAL, T::PropertySectionVerticalGeometry, "Base");
    on(VERTICAL, T::PropertySectionVerticalGeometry, std::nullopt,
       {{"vertical.height", "Height"}, {"vertical.diameter", "Diameter"}}, object_target(VERTICAL));

    axes("dipole.center", DIPOLE, T::PropertySectionDipoleGeometry, "Center");
    on(DIPOLE, T::PropertySectionDipoleGeometry, std::nullopt,
       {{"dipole.totalLength", "Total length"},
        {"dipole.diameter", "Diameter"},
        {"dipole.includedAngle", "Included angle"}},
       object_target(DIPOLE));

    axes("radial.center", RADIAL, T::PropertySectionRadialSystemGeometry, "Center");
    on(RADIAL, T::PropertySectionRadialSystemGeometry, std::nullopt,
       {{"radial.length", "Length"},
        {"radial.diameter", "Diameter"},
        {"radial.startAzimuth", "Start azimuth"},
        {"radial.elevation", "Elevation"}},
       object_target(RADIAL));

    axes("loop.center", LOOP, T::PropertySectionTypeGeometry, "Center");
    on(LOOP, T::PropertySectionTypeGeometry, std::nullopt,
       {{"loop.width", "Width"}, {"loop.height", "Height"}, {"loop.diameter", "Conductor diameter"}},
       object_target(LOOP));

    axes("loopArray.boomOrigin", LOOP_ARRAY, T::PropertySectionLoopArrayBoomFrame, "Origin");
    // Element rows bind to the component together with the element, here the reflector.
    on(LOOP_ARRAY, T::PropertySectionRoleElement, ARRAY_REFLECTOR,
       {{"loopArray.element.boomPosition", "Boom position"},
        {"loopArray.element.width", "Width"},
        {"loopArray.element.height", "Height"},
        {"loopArray.element.diameter", "Diameter"}},
       object_target(LOOP_ARRAY, ARRAY_REFLECTOR));

    axes("yagi.boomOrigin", YAGI, T::PropertySectionYagiBoomFrame, "Origin");
    on(YAGI, T::PropertySectionRoleElement, REFLECTOR,
       {{"yagi.element.boomPosition", "Boom position"},
        {"yagi.element.totalLength", "Total length"},
        {"yagi.element.diameter", "Diameter"}},
       object_target(YAGI, REFLECTOR));
    // Matching rows share one section but bind to different sub-objects: rod, tap, series and
    // shunt parts.
    on(YAGI, T::PropertySectionMatchingSystem, std::nullopt,
       {{"yagi.matching.rod.length", "Rod length"},
        {"yagi.matching.rod.spacing", "Rod spacing"},
        {"yagi.matching.rod.diameter", "Rod diameter"}},
       object_target(YAGI, MATCH_ROD));
    on(YAGI, T::PropertySectionMatchingSystem, std::nullopt, {{"yagi.matching.tap.position", "Tap position"}},
       object_target(YAGI, MATCH_TAP));
    on(YAGI, T::PropertySectionMatchingSystem, std::nullopt,
       {{"yagi.matching.capacitor.capacitance", "Series capacitance"}}, object_target(YAGI, MATCH_SERIES));
    // Capacitance is listed twice under the same property id, told apart by its label and target.
    on(YAGI, T::PropertySectionMatchingSystem, std::nullopt,
       {{"yagi.matching.capacitor.capacitance", "Shunt capacitance"}}, object_target(YAGI, MATCH_SHUNT));
    return rows;
}

// A missing selection means the Simulation view; the other arguments are the same for every view
// in this file.
PropertyView view_of(const AntennaDocument& document, const std::optional<ObjectId>& selection) {
    return build_property_sections(document,
                                   selection ? PropertySelection::object(*selection) : PropertySelection::simulation(),
                                   '.', std::nullopt, true);
}

// Returns the first row with the label in the section whose key matches, or null so the caller can
// assert.
const PropertyRow* find_row(const PropertyView& view, const Shown& shown) {
    for (const PropertySection& section : view.sections)
        if (section.key == PropertySectionKey{shown.section, shown.section_object})
            for (const PropertyRow& row : section.rows)
                if (row.label == shown.label)
                    return &row;
    return nullptr;
}

// Builds a readable label naming the property, the selection and the row, for failure traces.
std::string trace(const Shown& shown) {
    return shown.property_id + " at " + (shown.selection ? shown.selection->to_string() : "Simulation") + " / " +
           shown.label;
}

TEST(BindableRows, EveryCataloguedPropertyShownOffersBindAndBindsInOneStep) {
    const AntennaDocument document = every_bindable_document();
    const std::vector<Shown> table = every_catalogued_row();

    // The table reaches every entry of the catalogue.
    std::set<std::string> listed;
    // Collects the listed ids, so that a catalogue entry missing from the table is reported.
    for (const Shown& shown : table)
        listed.insert(shown.property_id);
    for (const BindablePropertyEntry& entry : bindable_property_catalogue())
        EXPECT_TRUE(listed.contains(std::string{entry.id})) << entry.id << " is shown nowhere in the table";

    for (const Shown& shown : table) {
        SCOPED_TRACE(trace(shown));
        const PropertyView unbound = view_of(document, shown.selection);
        const PropertyRow* row = find_row(unbound, shown);
        ASSERT_NE(row, nullptr);
        // Before binding, each row is editable text.
        EXPECT_NE(row->editor.get<PropertyEditor::Text>(), nullptr);
        // Every row without the button is listed, not only the first.
        const auto* bind = row->parameter_action
                               ? std::get_if<A::BindNewParameter>(&row->parameter_action->action.value)
                               : nullptr;
        if (bind == nullptr) {
            ADD_FAILURE() << "no Bind… beside " << trace(shown);
            continue;
        }
        EXPECT_EQ(row->parameter_action->caption, "Bind…");
        EXPECT_EQ(bind->property_id, shown.property_id);
        EXPECT_EQ(bind->target, shown.target);
        // The dimension in the action must match the catalogue entry for this id.
        EXPECT_EQ(bind->dimension, find_bindable_property(shown.property_id)->dimension);
        // The parameter starts at the value the row shows.
        EXPECT_EQ(format_dimension_value(bind->value, bind->dimension, document.display_units, '.').value(),
                  row->value);

        // Pressed: one step, after which the row is driven by the parameter.
        LiveDocument live = new_live_document(clone_document(document));
        // A fresh live copy for each row keeps the binds independent, so the undo count is exactly
        // one.
        const auto bound = apply_properties_action(live, row->parameter_action->action);
        ASSERT_TRUE(bound) << bound.error().detail;
        EXPECT_EQ(live.undo_count(), 1u);
        // The undo text names the property id and the new parameter's name.
        EXPECT_EQ(last_description(live), "Bind " + shown.property_id + " to new parameter " + bind->name);
        const PropertyView bound_view = view_of(live.document(), shown.selection);
        const PropertyRow* driven = find_row(bound_view, shown);
        ASSERT_NE(driven, nullptr);
        EXPECT_NE(driven->editor.get<PropertyEditor::ReadOnly>(), nullptr);
        EXPECT_EQ(driven->note, "Controlled by named parameter " + bind->name + "; edit that parameter instead.");
        // The shown value does not change, because the parameter starts at the value the row
        // showed.
        EXPECT_EQ(driven->value, row->value);
        ASSERT_TRUE(driven->parameter_action);
        // The parameter button now unbinds the same target and property.
        EXPECT_EQ(driven->parameter_action->action,
                  (PropertyAction{A::UnbindProperty{shown.target, shown.property_id}}));
    }
}

// "f" drives the active frequency and "z0" the reference impedance.
AntennaDocument bound_simulation_document() {
    // f is 7.1 MHz and z0 is 75 ohm. apply_parameter_bindings writes them into the simulation
    // settings, as the first test below asserts.
    AntennaDocument d = every_bindable_document();
    d.parameters = {literal_parameter(PARAM_F, "f", ParameterDimension::Frequency, 7.1e6),
                    literal_parameter(PARAM_Z, "z0", ParameterDimension::Resistance, 75)};
    d.property_bindings = {PropertyBinding{BINDING_A, DOCUMENT, "simulation.activeFrequency", PARAM_F},
                           PropertyBinding{BINDING_B, DOCUMENT, "simulation.referenceImpedance", PARAM_Z}};
    return must(domain::apply_parameter_bindings(d, d.parameters, d.property_bindings));
}

TEST(BindableRows, BoundSimulationValuesAreReadOnlyWhereverShown) {
    const AntennaDocument document = bound_simulation_document();
    ASSERT_EQ(document.simulation.active_frequency.hertz(), 7.1e6);
    ASSERT_EQ(document.simulation.reference_impedance.ohms(), 75.0);
    // Only document-target rows are simulation settings. Each of them shows the bound value
    // read-only, named after its parameter, with Unbind offered.
    for (const Shown& shown : every_catalogued_row()) {
        if (!shown.target.is_document())
            continue;
        SCOPED_TRACE(trace(shown));
        const PropertyView view = view_of(document, shown.selection);
        const PropertyRow* row = find_row(view, shown);
        ASSERT_NE(row, nullptr);
        EXPECT_NE(row->editor.get<PropertyEditor::ReadOnly>(), nullptr);
        const bool frequency = shown.property_id == "simulation.activeFrequency";
        EXPECT_EQ(row->value, frequency ? "7.1" : "75");
        EXPECT_EQ(row->unit, frequency ? "MHz" : "\u03a9");
        EXPECT_EQ(row->note,
                  std::string{"Controlled by named parameter "} + (frequency ? "f" : "z0") +
                      "; edit that parameter instead.");
        ASSERT_TRUE(row->parameter_action);
        EXPECT_EQ(row->parameter_action->caption, "Unbind");
    }
}

struct BoundSimulation : ObjectCommitTest {
    // Replaces the fixture's live document with the bound one before each test.
    BoundSimulation() { live = new_live_document(bound_simulation_document()); }
};

// A bound value typed into a field kept from before the binding (or sent
// by any other way) is refused: only its parameter moves it.
TEST_F(BoundSimulation, ItsOwnFieldsRefuseAValue) {
    const PropertyField fields[] = {F{F::SimulationFrequency{}}, F{F::SimulationReferenceImpedance{}}};
    const AntennaDocument before = clone_document(live.document());
    for (const PropertyField& field : fields) {
        SCOPED_TRACE(property_field_text(field));
        // Each refusal carries the binding error code and leaves the undo count and the simulation
        // settings unchanged.
        const auto refused = commit(field, "10");
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error().code, DomainErrorCode::InvalidPropertyBinding);
        EXPECT_EQ(refused.error().detail, "This property is controlled by a named parameter");
        EXPECT_EQ(live.undo_count(), 0u);
        EXPECT_EQ(live.document().simulation, before.simulation);
    }
    // Unbound, the impedance takes a value again; the frequency stays bound.
    ASSERT_TRUE(apply_properties_action(live, A{A::UnbindProperty{DOCUMENT, "simulation.referenceImpedance"}}));
    ASSERT_TRUE(commit(F{F::SimulationReferenceImpedance{}}, "50"));
    EXPECT_EQ(live.document().simulation.reference_impedance.ohms(), 50.0);
    EXPECT_FALSE(commit(F{F::SimulationFrequency{}}, "10"));
}

// Uses the fixture's own document; the undo at the end shows its frequency starts at 14.2 MHz.
TEST_F(ObjectCommitTest, ABoundActiveFrequencyFollowsItsParameter) {
    // The panel shows megahertz, so the new parameter takes MHz as its display unit.
    units = METRES_MHZ_DEGREES;
    const PropertyView simulation = build_property_sections_in_display_units(
        live, PropertySelection::simulation(), '.', std::nullopt, true, units);
    const PropertyRow* row =
        find_row(simulation, Shown{"simulation.activeFrequency", std::nullopt, TextId::PropertySectionElectrical,
                                   std::nullopt, "Active frequency", DOCUMENT});
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(row->parameter_action);
    // Binding appends the parameter at the end of the parameter list and returns its id as the one
    // to follow.
    const auto made = apply_properties_action(live, row->parameter_action->action);
    ASSERT_TRUE(made) << made.error().detail;
    const Parameter& parameter = live.document().parameters.back();
    EXPECT_EQ(made->follow_id, parameter.id());
    EXPECT_EQ(parameter.name(), "activeFrequency");
    EXPECT_EQ(parameter.dimension(), ParameterDimension::Frequency);
    EXPECT_EQ(parameter.display_unit(), "MHz");
    EXPECT_EQ(last_description(live), "Bind simulation.activeFrequency to new parameter activeFrequency");

    // The parameter's value, in the panel's unit, is the frequency now.
    ASSERT_TRUE(commit(F{F::NamedParameter{parameter.id()}}, "7.1"));
    // The commit to the parameter reads "7.1" in MHz, sets 7.1e6 Hz and is the second undo step.
    EXPECT_EQ(live.document().simulation.active_frequency.hertz(), 7.1e6);
    EXPECT_EQ(live.undo_count(), 2u);
    // Undoing that parameter edit returns the frequency to 14.2 MHz.
    ASSERT_TRUE(undo_edit(live));
    EXPECT_EQ(live.document().simulation.active_frequency.hertz(), 14.2e6);
}

}  // namespace
}  // namespace orvex::app
