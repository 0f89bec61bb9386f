/*
 * Tests apply_parameter_bindings and the helpers it builds on: write_bound_properties,
 * apply_bound_property_value, replace_coordinate_axis, move_component_origin and
 * apply_matching_property. They run against one fixture document that holds a target for every
 * bindable property. The builders at the top make components, loads and parameters under constant
 * IDs. The Row table from every_property pairs each catalogue property with two new values and a
 * reader that returns the stored SI value. The tests check that a bound property follows its
 * parameter and that only its owning object is replaced. They also check that bindings are written
 * in list order on a working copy, and that a refusal returns an error while the given document
 * still equals a clone taken beforehand.
 */
#include "orvex/domain/document/binding_application.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/validation.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace orvex::domain {
namespace {

using test_support::id_of;
using test_support::metres;
using test_support::segments;
using test_support::copper;

// Components
const ObjectId WIRE = id_of("10000000-0000-4000-8000-000000000001");
const ObjectId VERTICAL = id_of("10000000-0000-4000-8000-000000000002");
const ObjectId DIPOLE = id_of("10000000-0000-4000-8000-000000000003");
const ObjectId RADIALS = id_of("10000000-0000-4000-8000-000000000004");
const ObjectId ATTACHED_RADIALS = id_of("10000000-0000-4000-8000-000000000005");
const ObjectId LOOP = id_of("10000000-0000-4000-8000-000000000006");
const ObjectId LOOP_ARRAY = id_of("10000000-0000-4000-8000-000000000007");
const ObjectId OMEGA_YAGI = id_of("10000000-0000-4000-8000-000000000008");
const ObjectId GAMMA_YAGI = id_of("10000000-0000-4000-8000-000000000009");
const ObjectId SECOND_WIRE = id_of("10000000-0000-4000-8000-00000000000a");
// Lumped Loads and a junction
const ObjectId RLC_LOAD = id_of("10000000-0000-4000-8000-000000000101");
const ObjectId FIXED_LOAD = id_of("10000000-0000-4000-8000-000000000102");
const ObjectId LCQ_LOAD = id_of("10000000-0000-4000-8000-000000000103");
const ObjectId JUNCTION = id_of("10000000-0000-4000-8000-000000000104");
// Sub-objects
const ObjectId ARRAY_DRIVEN = id_of("10000000-0000-4000-8000-000000000201");
const ObjectId ARRAY_REFLECTOR = id_of("10000000-0000-4000-8000-000000000202");
const ObjectId YAGI_REFLECTOR = id_of("10000000-0000-4000-8000-000000000301");
const ObjectId YAGI_DRIVEN = id_of("10000000-0000-4000-8000-000000000302");
const ObjectId YAGI_STEPPED_DIRECTOR = id_of("10000000-0000-4000-8000-000000000303");
const ObjectId ROD = id_of("10000000-0000-4000-8000-000000000401");
const ObjectId TAP = id_of("10000000-0000-4000-8000-000000000402");
const ObjectId SERIES_CAP = id_of("10000000-0000-4000-8000-000000000403");
const ObjectId INPUT = id_of("10000000-0000-4000-8000-000000000404");
const ObjectId SHUNT_CAP = id_of("10000000-0000-4000-8000-000000000405");
// Parameters and bindings
const ObjectId PARAM_A = id_of("10000000-0000-4000-8000-000000000501");
const ObjectId PARAM_B = id_of("10000000-0000-4000-8000-000000000502");
const ObjectId PARAM_C = id_of("10000000-0000-4000-8000-000000000503");
const ObjectId BINDING_A = id_of("10000000-0000-4000-8000-000000000601");
const ObjectId BINDING_B = id_of("10000000-0000-4000-8000-000000000602");
const ObjectId BINDING_C = id_of("10000000-0000-4000-8000-000000000603");
// No component, load, parameter or sub-object in the fixture carries this ID, so any lookup
// through it fails. The tests use it for a missing parameter, a target that has disappeared and an
// unknown sub-element.
const ObjectId NOWHERE = id_of("10000000-0000-4000-8000-000000000999");

// Builds a vector from literal coordinates by taking value() of new_vector3; every call here
// passes finite literals.
Vector3 at(double x, double y, double z) { return new_vector3(x, y, z).value(); }

// A quarter turn about world z: local +X points along world +Y.
Rotation quarter_turn_about_z() { return new_rotation(0, -1, 0, 1, 0, 0, 0, 0, 1).value(); }

// World start (1, 2, 3), world end (1, 3, 3).
ComponentPtr make_turned_wire() {
    // Local start (0,0,0) lands on the translation (1,2,3), and local end (1,0,0) is turned onto
    // world +Y, giving (1,3,3). Local and world endpoint coordinates therefore differ, which the
    // wire endpoint tests depend on.
    const Transform placement{quarter_turn_about_z(), at(1, 2, 3)};
    return std::make_shared<const StraightWireComponent>(
        new_local_straight_wire_component(WIRE, "Wire", true, true, placement, copper(), segments(),
                                          new_point3(0, 0, 0).value(), new_point3(1, 0, 0).value(), metres(0.002))
            .value());
}

// Vertical standing at (1,2,0), 10 m tall and 0.02 m thick. ATTACHED_RADIALS hangs from its base
// attachment, and FailingThirdWriteLeavesNothingBehind drives its height negative.
ComponentPtr make_vertical() {
    return std::make_shared<const VerticalComponent>(new_vertical_component(VERTICAL, "Vertical", at(1, 2, 0),
                                                                            metres(10), metres(0.02), copper(),
                                                                            Rotation::identity(), true, true,
                                                                            segments())
                                                         .value());
}

// Inverted V dipole centred at (0,0,10), 10 m long, with a 2.0 rad included angle. All three
// Lumped Loads sit on its centre attachment.
ComponentPtr make_dipole() {
    return std::make_shared<const DipoleComponent>(
        new_dipole_component(DIPOLE, "Dipole", at(0, 0, 10), metres(10), metres(0.002), copper(),
                             DipoleGeometryMode::InvertedV, new_angle(2.0).value(), Rotation::identity(), segments())
            .value());
}

// Four 5 m radials at zero start azimuth and zero elevation. With a parent the system is attached,
// and its centre then refuses binding, as the MoveComponentOrigin and ApplyBoundPropertyValue
// cases show.
ComponentPtr make_radials(ObjectId id, std::optional<NamedAttachmentReference> parent) {
    return std::make_shared<const RadialSystemComponent>(
        new_radial_system_component(id, "Radials", Transform::identity(), 4, metres(5), new_angle(0).value(),
                                    new_angle(0).value(), metres(0.002), copper(), segments(), std::move(parent))
            .value());
}

// A 5 m by 5 m Quad loop centred at (20,0,0); MoveComponentOrigin passes that same point as the
// origin.
ComponentPtr make_loop() {
    return std::make_shared<const LoopComponent>(new_loop_component(LOOP, "Loop", LoopShape::Quad, at(20, 0, 0),
                                                                    metres(5), metres(5), metres(0.002), copper(),
                                                                    Rotation::identity(), segments())
                                                     .value());
}

ComponentPtr make_loop_array() {
    // Driven element at boom position 0 (5 m by 5 m), Reflector at -2 m (5.2 m by 5.2 m).
    // array_reflector reads index 1, so this order matters.
    std::vector<LoopArrayElement> elements{
        new_loop_array_element(ARRAY_DRIVEN, "Driven", ElementRole::Driven, metres(0), metres(5), metres(5),
                               metres(0.002))
            .value(),
        new_loop_array_element(ARRAY_REFLECTOR, "Reflector", ElementRole::Reflector, metres(-2), metres(5.2),
                               metres(5.2), metres(0.002))
            .value(),
    };
    return std::make_shared<const LoopArrayComponent>(new_loop_array_component(LOOP_ARRAY, "Array",
                                                                               LoopShape::Delta, at(0, 20, 0),
                                                                               std::move(elements), copper(),
                                                                               Rotation::identity(), segments())
                                                          .value());
}

// Reflector (uniform), continuous Driven, Director with a two-step profile.
ComponentPtr make_yagi(ObjectId id, MatchingKind kind) {
    // Element order is Reflector, Driven, Director. yagi_reflector reads index 0 and
    // SteppedYagiElementTakesATotalLength reads index 2. The Director's two sections have half
    // lengths of 2 m and 2.5 m.
    std::vector<YagiElement> elements{
        new_passive_yagi_element(YAGI_REFLECTOR, "Reflector", ElementRole::Reflector, metres(-2), metres(10.5),
                                 metres(0.01))
            .value(),
        new_uniform_yagi_element(YAGI_DRIVEN, "Driven", ElementRole::Driven, YagiElementGeometry::ContinuousLinear,
                                 metres(0), metres(10), metres(0.01))
            .value(),
        new_yagi_element(YAGI_STEPPED_DIRECTOR, "Director", ElementRole::Director, YagiElementGeometry::LinearRod,
                         metres(2),
                         {new_yagi_diameter_section(metres(2), metres(0.012)).value(),
                          new_yagi_diameter_section(metres(2.5), metres(0.008)).value()})
            .value(),
    };
    // Positional matching values shared by both kinds: part IDs ROD, TAP, SERIES_CAP and INPUT,
    // the rod and tap dimensions, and a 100 pF series capacitor. Gamma keeps no shunt capacitance.
    YagiMatchingValues values{ROD,          TAP,          SERIES_CAP,
                              INPUT,        std::nullopt, metres(1),
                              metres(0.1),  metres(0.005), metres(1.2),
                              new_capacitance(100e-12).value(), std::nullopt};
    // Only the Omega gets a shunt capacitor, 50 pF under SHUNT_CAP. This is why a capacitor
    // binding without a sub-object is ambiguous on OMEGA_YAGI but not on GAMMA_YAGI.
    if (kind == MatchingKind::Omega) {
        values.shunt_capacitor_id = SHUNT_CAP;
        values.shunt_capacitance = new_capacitance(50e-12).value();
    }
    // The matching values are validated for their kind before new_yagi_component takes them.
    return std::make_shared<const YagiComponent>(new_yagi_component(id, "Yagi", at(0, -20, 0), Rotation::identity(),
                                                                    std::move(elements),
                                                                    validate_yagi_matching(kind, values).value(),
                                                                    copper(), segments())
                                                     .value());
}

// Every fixture load is enabled and targets the dipole's centre attachment; only the impedance
// model differs between them.
LumpedLoad make_load(ObjectId id, LoadImpedanceModel model) {
    return new_lumped_load(id, "Load", true, center_attachment_of(DIPOLE), std::move(model)).value();
}

// One target of every bindable kind, valid as a whole.
AntennaDocument make_document() {
    // Only components and Lumped Loads are set here; everything else comes from
    // new_default_document. FixtureIsAValidDocument checks that the whole result validates.
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    // This order fixes the indices. LOOP sits at index 5, which ReplacesTheComponentAtItsIndex
    // checks.
    d.components = {
        make_turned_wire(),
        make_vertical(),
        make_dipole(),
        make_radials(RADIALS, std::nullopt),
        make_radials(ATTACHED_RADIALS, base_attachment_of(VERTICAL)),
        make_loop(),
        make_loop_array(),
        make_yagi(OMEGA_YAGI, MatchingKind::Omega),
        make_yagi(GAMMA_YAGI, MatchingKind::Gamma),
    };
    // 14 MHz is the reference frequency for the fixed-impedance and L-with-Q models.
    const Frequency f = new_frequency(14e6).value();
    // RLC_LOAD has only R = 10 ohm. FIXED_LOAD is 50 ohm with reactance 5.0 at 14 MHz. LCQ_LOAD is
    // 1 µH with Q 100 and has no resistance that a binding can reach.
    d.lumped_loads = {
        make_load(RLC_LOAD, new_series_rlc_model(new_resistance(10).value(), std::nullopt, std::nullopt).value()),
        make_load(FIXED_LOAD, new_fixed_impedance_model(new_resistance(50).value(), 5.0, f).value()),
        make_load(LCQ_LOAD, new_lc_with_q_model(new_inductance(1e-6).value(), std::nullopt, 100, f).value()),
    };
    return d;
}

// A parameter whose source is a literal SI value, wrapped by new_parameter_value for the given
// dimension and unwrapped with value().
Parameter fixed_parameter(ObjectId id, std::string name, ParameterDimension dimension, double value) {
    return new_parameter(id, std::move(name), dimension,
                         ParameterSource{ParameterSource::SiValue{new_parameter_value(value, dimension).value()}}, "")
        .value();
}

// A parameter whose value comes from evaluating the text. The text may name other parameters, as
// "len / 2" does.
Parameter expression_parameter(ObjectId id, std::string name, ParameterDimension dimension, std::string text) {
    return new_parameter(id, std::move(name), dimension, ParameterSource{ParameterSource::Expression{std::move(text)}},
                         "")
        .value();
}

// Targets for document-level properties (simulation.*) and for a component or Lumped Load. The
// optional sub-object can be an array element, a Yagi element or a matching part.
PropertyTarget document_target() { return PropertyTarget{PropertyTarget::Document{}}; }
PropertyTarget object_target(ObjectId id, std::optional<ObjectId> sub = std::nullopt) {
    return PropertyTarget{PropertyTarget::SemanticObject{id, sub}};
}

// Builds a binding directly as an aggregate with no checks; refusing bad bindings is left to the
// functions under test.
PropertyBinding bind(ObjectId binding_id, PropertyTarget target, std::string property_id, ObjectId parameter_id) {
    return PropertyBinding{binding_id, std::move(target), std::move(property_id), parameter_id};
}

template <class T>
const T& component_of(const AntennaDocument& document, const ObjectId& id) {
    const SemanticComponent* component = find_component_by_id(document, id);
    // Throws rather than asserting, so a missing or wrongly typed component ends the current test.
    // This also works inside the Reader lambdas, which return double and so cannot use gtest
    // ASSERT macros.
    if (component == nullptr || component->as_any().get<T>() == nullptr)
        throw std::logic_error("component missing or of another type");
    return *component->as_any().get<T>();
}

// Linear search by ID over the Lumped Loads; throws the same way as component_of when none
// matches.
const LumpedLoad& load_of(const AntennaDocument& document, const ObjectId& id) {
    for (const LumpedLoad& load : document.lumped_loads)
        if (load.id == id)
            return load;
    throw std::logic_error("load missing");
}

// Maps a local point to world through the component's placement. The wire.* endpoint properties
// are stated in world coordinates, so this is how the tests read them.
Point3 world_point(const SemanticComponent& component, const Point3& local) {
    return local_to_world_point(component.common().placement(), local.x(), local.y(), local.z()).value();
}

// World endpoints of WIRE; with the fixture placement they are (1,2,3) and (1,3,3).
Point3 wire_world_start(const AntennaDocument& d) {
    const auto& wire = component_of<StraightWireComponent>(d, WIRE);
    return world_point(wire, wire.local_start());
}
Point3 wire_world_end(const AntennaDocument& d) {
    const auto& wire = component_of<StraightWireComponent>(d, WIRE);
    return world_point(wire, wire.local_end());
}

// Any axis character other than 'x' or 'y' reads z.
double axis_of(const Vector3& v, char axis) { return axis == 'x' ? v.x() : axis == 'y' ? v.y() : v.z(); }

using Reader = std::function<double(const AntennaDocument&)>;

// Reader for one axis of a component's placement translation, which is what the center, base and
// boomOrigin rows bind. id and axis are captured by value, so the lambda does not depend on this
// call's arguments.
Reader translation_axis(ObjectId id, char axis) {
    return [id, axis](const AntennaDocument& d) {
        return axis_of(find_component_by_id(d, id)->common().placement().translation, axis);
    };
}

// Index 1 is the Reflector as ordered in make_loop_array.
const LoopArrayElement& array_reflector(const AntennaDocument& d) {
    return component_of<LoopArrayComponent>(d, LOOP_ARRAY).elements()[1];
}
const YagiElement& yagi_reflector(const AntennaDocument& d) {
    return component_of<YagiComponent>(d, OMEGA_YAGI).elements()[0];
}
// Both fixture Yagis are built with matching values, which this reader dereferences directly.
const YagiMatchingValues& matching_of(const AntennaDocument& d, const ObjectId& yagi) {
    return *component_of<YagiComponent>(d, yagi).matching().values;
}

// The persistent objects that differ between two documents: "simulation",
// or the ID text of a Lumped Load or component.
std::set<std::string> changed_objects(const AntennaDocument& before, const AntennaDocument& after) {
    std::set<std::string> changed;
    // The simulation settings are compared as one object, so a change to either simulation
    // property reports only "simulation".
    if (!(before.simulation == after.simulation))
        changed.insert("simulation");
    // Compares the lists pairwise by index, which presumes the apply keeps each list's length and
    // order.
    for (std::size_t i = 0; i < before.lumped_loads.size(); ++i)
        if (!(before.lumped_loads[i] == after.lumped_loads[i]))
            changed.insert(before.lumped_loads[i].id.to_string());
    // Components are compared entry by entry with != on their ComponentPtr values. An untouched
    // component has to compare equal there in both documents, or it is reported as changed.
    for (std::size_t i = 0; i < before.components.size(); ++i)
        if (before.components[i] != after.components[i])
            changed.insert(before.components[i]->id().to_string());
    return changed;
}

// Used after a failed apply to show that every listed part of the input is as it was, including
// revision, parameters and bindings.
void expect_same_document(const AntennaDocument& a, const AntennaDocument& b) {
    EXPECT_EQ(a.simulation, b.simulation);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.materials, b.materials);
    EXPECT_EQ(a.components, b.components);  // the very same component values
    EXPECT_EQ(a.feed_points, b.feed_points);
    EXPECT_EQ(a.lumped_loads, b.lumped_loads);
    EXPECT_EQ(a.junctions, b.junctions);
    EXPECT_EQ(a.parameters, b.parameters);
    EXPECT_EQ(a.property_bindings, b.property_bindings);
    EXPECT_EQ(a.component_groups, b.component_groups);
    EXPECT_EQ(a.revision, b.revision);
    EXPECT_EQ(a.revision_source, b.revision_source);
}

void expect_error(const Status& status, DomainErrorCode code, std::string_view detail) {
    // A result that wrongly succeeds ends only this helper; the calling test keeps running. The
    // detail text is matched exactly, so rewording an error message fails these tests.
    ASSERT_FALSE(status);
    EXPECT_EQ(status.error().code, code) << status.error().display();
    EXPECT_EQ(status.error().detail, detail);
}

template <class T>
void expect_error(const Result<T>& result, DomainErrorCode code, std::string_view detail) {
    // The same check for a Result<T>, for functions that return a value on success.
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error().code, code) << result.error().display();
    EXPECT_EQ(result.error().detail, detail);
}

using D = ParameterDimension;

// One bindable property: where it lives, its dimension, two values to write, and a Reader that
// returns the stored value.
struct Row {
    std::string_view property_id;
    std::optional<ObjectId> object;  // none: the document itself
    // The array element, Yagi element or matching part when the property lives below the
    // component.
    std::optional<ObjectId> sub_object;
    D dimension;
    // Written by the first apply. The test asserts that the fixture value differs from it, so the
    // write is visible.
    double first;
    // Written by the second apply on top of the first, and differs from first in every row. For
    // load.resistance it is 0, which makes the relative EXPECT_NEAR tolerance zero, so that read
    // must be exact.
    double second;
    // Returns the stored value in SI units: hertz, ohms, metres, radians or farads.
    Reader read;
};

// One row per catalogue property ID, plus two extra rows for the capacitor property addressed
// through SHUNT_CAP and through a Gamma with no sub-object. TableCoversTheWholeCatalogue compares
// sets, so the repeated ID collapses into one entry.
std::vector<Row> every_property() {
    using AD = const AntennaDocument&;
    return {
        {"simulation.activeFrequency", std::nullopt, std::nullopt, D::Frequency, 7.1e6, 21.2e6,
         [](AD d) { return d.simulation.active_frequency.hertz(); }},
        {"simulation.referenceImpedance", std::nullopt, std::nullopt, D::Resistance, 75, 100,
         [](AD d) { return d.simulation.reference_impedance.ohms(); }},
        {"load.resistance", RLC_LOAD, std::nullopt, D::Resistance, 22, 0,
         [](AD d) { return load_of(d, RLC_LOAD).model.resistance->ohms(); }},
        {"wire.start.x", WIRE, std::nullopt, D::Length, 0.25, -4, [](AD d) { return wire_world_start(d).x(); }},
        {"wire.start.y", WIRE, std::nullopt, D::Length, -0.5, 7, [](AD d) { return wire_world_start(d).y(); }},
        {"wire.start.z", WIRE, std::nullopt, D::Length, 6, -3, [](AD d) { return wire_world_start(d).z(); }},
        {"wire.end.x", WIRE, std::nullopt, D::Length, 2.5, -2.5, [](AD d) { return wire_world_end(d).x(); }},
        {"wire.end.y", WIRE, std::nullopt, D::Length, 1.5, 9, [](AD d) { return wire_world_end(d).y(); }},
        {"wire.end.z", WIRE, std::nullopt, D::Length, -1, 0.5, [](AD d) { return wire_world_end(d).z(); }},
        {"wire.diameter", WIRE, std::nullopt, D::Length, 0.003, 0.0015,
         [](AD d) { return component_of<StraightWireComponent>(d, WIRE).diameter().meters(); }},
        {"vertical.base.x", VERTICAL, std::nullopt, D::Length, 1.5, -1, translation_axis(VERTICAL, 'x')},
        {"vertical.base.y", VERTICAL, std::nullopt, D::Length, -2.5, 3, translation_axis(VERTICAL, 'y')},
        {"vertical.base.z", VERTICAL, std::nullopt, D::Length, 0.75, -0.25, translation_axis(VERTICAL, 'z')},
        {"vertical.height", VERTICAL, std::nullopt, D::Length, 12, 8.5,
         [](AD d) { return component_of<VerticalComponent>(d, VERTICAL).height().meters(); }},
        {"vertical.diameter", VERTICAL, std::nullopt, D::Length, 0.03, 0.01,
         [](AD d) { return component_of<VerticalComponent>(d, VERTICAL).diameter().meters(); }},
        {"dipole.center.x", DIPOLE, std::nullopt, D::Length, 3, -3, translation_axis(DIPOLE, 'x')},
        {"dipole.center.y", DIPOLE, std::nullopt, D::Length, 4, -4, translation_axis(DIPOLE, 'y')},
        {"dipole.center.z", DIPOLE, std::nullopt, D::Length, 5, 15, translation_axis(DIPOLE, 'z')},
        {"dipole.totalLength", DIPOLE, std::nullopt, D::Length, 9.5, 11,
         [](AD d) { return component_of<DipoleComponent>(d, DIPOLE).total_length().meters(); }},
        {"dipole.diameter", DIPOLE, std::nullopt, D::Length, 0.004, 0.001,
         [](AD d) { return component_of<DipoleComponent>(d, DIPOLE).diameter().meters(); }},
        {"dipole.includedAngle", DIPOLE, std::nullopt, D::Angle, 2.5, 1.5,
         [](AD d) { return component_of<DipoleComponent>(d, DIPOLE).inverted_v_included_angle().radians(); }},
        {"radial.center.x", RADIALS, std::nullopt, D::Length, -1, 2, translation_axis(RADIALS, 'x')},
        {"radial.center.y", RADIALS, std::nullopt, D::Length, -2, 1, translation_axis(RADIALS, 'y')},
        {"radial.center.z", RADIALS, std::nullopt, D::Length, 0.5, -0.5, translation_axis(RADIALS, 'z')},
        {"radial.length", RADIALS, std::nullopt, D::Length, 6, 4.5,
         [](AD d) { return component_of<RadialSystemComponent>(d, RADIALS).length().meters(); }},
        {"radial.diameter", RADIALS, std::nullopt, D::Length, 0.0025, 0.003,
         [](AD d) { return component_of<RadialSystemComponent>(d, RADIALS).diameter().meters(); }},
        {"radial.startAzimuth", RADIALS, std::nullopt, D::Angle, 0.5, 1.25,
         [](AD d) { return component_of<RadialSystemComponent>(d, RADIALS).start_azimuth().radians(); }},
        {"radial.elevation", RADIALS, std::nullopt, D::Angle, -0.3, 0.2,
         [](AD d) { return component_of<RadialSystemComponent>(d, RADIALS).elevation().radians(); }},
        {"loop.center.x", LOOP, std::nullopt, D::Length, 7, -7, translation_axis(LOOP, 'x')},
        {"loop.center.y", LOOP, std::nullopt, D::Length, 8, -8, translation_axis(LOOP, 'y')},
        {"loop.center.z", LOOP, std::nullopt, D::Length, 9, -9, translation_axis(LOOP, 'z')},
        {"loop.width", LOOP, std::nullopt, D::Length, 4, 6,
         [](AD d) { return component_of<LoopComponent>(d, LOOP).width().meters(); }},
        {"loop.height", LOOP, std::nullopt, D::Length, 6, 4.5,
         [](AD d) { return component_of<LoopComponent>(d, LOOP).height().meters(); }},
        {"loop.diameter", LOOP, std::nullopt, D::Length, 0.003, 0.0025,
         [](AD d) { return component_of<LoopComponent>(d, LOOP).diameter().meters(); }},
        {"loopArray.boomOrigin.x", LOOP_ARRAY, std::nullopt, D::Length, 10, -10, translation_axis(LOOP_ARRAY, 'x')},
        {"loopArray.boomOrigin.y", LOOP_ARRAY, std::nullopt, D::Length, 11, -11, translation_axis(LOOP_ARRAY, 'y')},
        {"loopArray.boomOrigin.z", LOOP_ARRAY, std::nullopt, D::Length, 12, -12, translation_axis(LOOP_ARRAY, 'z')},
        {"loopArray.element.boomPosition", LOOP_ARRAY, ARRAY_REFLECTOR, D::Length, -2.5, -1.5,
         [](AD d) { return array_reflector(d).boom_position.meters(); }},
        {"loopArray.element.width", LOOP_ARRAY, ARRAY_REFLECTOR, D::Length, 5.5, 5.3,
         [](AD d) { return array_reflector(d).width.meters(); }},
        {"loopArray.element.height", LOOP_ARRAY, ARRAY_REFLECTOR, D::Length, 5.4, 5.6,
         [](AD d) { return array_reflector(d).height.meters(); }},
        {"loopArray.element.diameter", LOOP_ARRAY, ARRAY_REFLECTOR, D::Length, 0.0035, 0.0045,
         [](AD d) { return array_reflector(d).diameter.meters(); }},
        {"yagi.boomOrigin.x", OMEGA_YAGI, std::nullopt, D::Length, -5, 5, translation_axis(OMEGA_YAGI, 'x')},
        {"yagi.boomOrigin.y", OMEGA_YAGI, std::nullopt, D::Length, -6, 6, translation_axis(OMEGA_YAGI, 'y')},
        {"yagi.boomOrigin.z", OMEGA_YAGI, std::nullopt, D::Length, -7, 7, translation_axis(OMEGA_YAGI, 'z')},
        {"yagi.element.boomPosition", OMEGA_YAGI, YAGI_REFLECTOR, D::Length, -2.2, -1.8,
         [](AD d) { return yagi_reflector(d).boom_position().meters(); }},
        {"yagi.element.totalLength", OMEGA_YAGI, YAGI_REFLECTOR, D::Length, 10.8, 10.2,
         [](AD d) { return yagi_reflector(d).total_length().meters(); }},
        {"yagi.element.diameter", OMEGA_YAGI, YAGI_REFLECTOR, D::Length, 0.011, 0.009,
         [](AD d) { return yagi_reflector(d).diameter_profile().at(0).diameter.meters(); }},
        {"yagi.matching.rod.length", OMEGA_YAGI, ROD, D::Length, 1.1, 0.9,
         [](AD d) { return matching_of(d, OMEGA_YAGI).rod_length.meters(); }},
        {"yagi.matching.rod.spacing", OMEGA_YAGI, ROD, D::Length, 0.12, 0.15,
         [](AD d) { return matching_of(d, OMEGA_YAGI).rod_spacing.meters(); }},
        {"yagi.matching.rod.diameter", OMEGA_YAGI, ROD, D::Length, 0.006, 0.004,
         [](AD d) { return matching_of(d, OMEGA_YAGI).rod_diameter.meters(); }},
        {"yagi.matching.tap.position", OMEGA_YAGI, TAP, D::Length, 1.3, -1.1,
         [](AD d) { return matching_of(d, OMEGA_YAGI).tap_position.meters(); }},
        {"yagi.matching.capacitor.capacitance", OMEGA_YAGI, SERIES_CAP, D::Capacitance, 120e-12, 80e-12,
         [](AD d) { return matching_of(d, OMEGA_YAGI).series_capacitance.farads(); }},
        // The same property through the other two ways of naming a capacitor.
        {"yagi.matching.capacitor.capacitance", OMEGA_YAGI, SHUNT_CAP, D::Capacitance, 60e-12, 40e-12,
         [](AD d) { return matching_of(d, OMEGA_YAGI).shunt_capacitance->farads(); }},
        {"yagi.matching.capacitor.capacitance", GAMMA_YAGI, std::nullopt, D::Capacitance, 150e-12, 90e-12,
         [](AD d) { return matching_of(d, GAMMA_YAGI).series_capacitance.farads(); }},
    };
}

PropertyTarget target_of(const Row& row) {
    // A row with no object binds a document-level property.
    return row.object ? object_target(*row.object, row.sub_object) : document_target();
}

// The name changed_objects reports for the row's owner: the ID text, or "simulation" for document
// rows.
std::string changed_name(const Row& row) { return row.object ? row.object->to_string() : "simulation"; }

TEST(ApplyParameterBindings, FixtureIsAValidDocument) {
    // The later tests assume the fixture starts valid, so any refusal they see comes from the
    // bindings they apply.
    const Status valid = validate_document(make_document());
    EXPECT_TRUE(valid) << valid.error().display();
}

TEST(ApplyParameterBindings, TableCoversTheWholeCatalogue) {
    std::set<std::string_view> covered;
    for (const Row& row : every_property())
        covered.insert(row.property_id);
    std::set<std::string_view> catalogue;
    for (const BindablePropertyEntry& entry : bindable_property_catalogue())
        catalogue.insert(entry.id);
    // Every catalogue ID needs a row, and no row may name an ID outside the catalogue. Adding a
    // bindable property without a row therefore fails here.
    EXPECT_EQ(covered, catalogue);
}

// Bind, apply, change the parameter, apply again: the property follows, and
// only its own object is replaced.
TEST(ApplyParameterBindings, EveryBoundPropertyFollowsItsParameter) {
    const AntennaDocument original = make_document();
    for (const Row& row : every_property()) {
        SCOPED_TRACE(std::string(row.property_id) + " on " + changed_name(row));
        // If the fixture already held this value, the write could not be observed.
        ASSERT_NE(row.read(original), row.first);
        const std::vector<PropertyBinding> bindings{
            bind(BINDING_A, target_of(row), std::string(row.property_id), PARAM_A)};

        // Only PARAM_A is supplied. The binding list passed in must come back unchanged on the
        // result.
        const auto first = apply_parameter_bindings(
            original, {fixed_parameter(PARAM_A, "p", row.dimension, row.first)}, bindings);
        ASSERT_TRUE(first) << first.error().display();
        // The relative tolerance of 1e-12 covers values such as wire endpoints, which are stored
        // in local form and read back through a conversion to world coordinates.
        EXPECT_NEAR(row.read(*first), row.first, 1e-12 * std::abs(row.first));
        // Exactly one object is replaced: the row's component or load, or the simulation settings
        // for document rows.
        EXPECT_EQ(changed_objects(original, *first), std::set<std::string>{changed_name(row)});
        EXPECT_EQ(first->property_bindings, bindings);

        // Reapplies with the bindings read off the first result. This shows they were stored and
        // still resolve after the first write.
        const auto second = apply_parameter_bindings(
            *first, {fixed_parameter(PARAM_A, "p", row.dimension, row.second)}, first->property_bindings);
        ASSERT_TRUE(second) << second.error().display();
        EXPECT_NEAR(row.read(*second), row.second, 1e-12 * std::abs(row.second));
        EXPECT_EQ(changed_objects(*first, *second), std::set<std::string>{changed_name(row)});
    }
}

TEST(ApplyParameterBindings, ExpressionParametersDriveTheirBindings) {
    const AntennaDocument original = make_document();
    // PARAM_B is an expression on PARAM_A. Changing only "len" from 10 to 12 therefore moves the
    // vertical height from 5 to 6 on the next apply.
    std::vector<Parameter> parameters{
        fixed_parameter(PARAM_A, "len", D::Length, 10),
        expression_parameter(PARAM_B, "half", D::Length, "len / 2"),
    };
    const std::vector<PropertyBinding> bindings{
        bind(BINDING_A, object_target(DIPOLE), "dipole.totalLength", PARAM_A),
        bind(BINDING_B, object_target(VERTICAL), "vertical.height", PARAM_B),
    };
    const auto first = apply_parameter_bindings(original, parameters, bindings);
    ASSERT_TRUE(first) << first.error().display();
    EXPECT_EQ(component_of<DipoleComponent>(*first, DIPOLE).total_length().meters(), 10);
    EXPECT_EQ(component_of<VerticalComponent>(*first, VERTICAL).height().meters(), 5);

    // Only the fixed parameter changes; the expression parameter is evaluated again from it.
    parameters[0] = fixed_parameter(PARAM_A, "len", D::Length, 12);
    const auto second = apply_parameter_bindings(*first, parameters, first->property_bindings);
    ASSERT_TRUE(second) << second.error().display();
    EXPECT_EQ(component_of<DipoleComponent>(*second, DIPOLE).total_length().meters(), 12);
    EXPECT_EQ(component_of<VerticalComponent>(*second, VERTICAL).height().meters(), 6);
}

TEST(ApplyParameterBindings, OneParameterDrivesSeveralProperties) {
    // One parameter may feed several bindings; both diameters become 0.004 m.
    const auto result = apply_parameter_bindings(
        make_document(), {fixed_parameter(PARAM_A, "d", D::Length, 0.004)},
        {bind(BINDING_A, object_target(DIPOLE), "dipole.diameter", PARAM_A),
         bind(BINDING_B, object_target(LOOP), "loop.diameter", PARAM_A)});
    ASSERT_TRUE(result) << result.error().display();
    EXPECT_EQ(component_of<DipoleComponent>(*result, DIPOLE).diameter().meters(), 0.004);
    EXPECT_EQ(component_of<LoopComponent>(*result, LOOP).diameter().meters(), 0.004);
}

TEST(ApplyParameterBindings, EmptyBindingListOnlyInstallsTheParameters) {
    AntennaDocument original = make_document();
    // Revision 7 and the Edit source are set so the test can show that the apply leaves them as
    // they are.
    original.revision = 7;
    original.revision_source = RevisionSource::Edit;
    const std::vector<Parameter> parameters{fixed_parameter(PARAM_A, "p", D::Length, 1)};
    // With no bindings, the parameters are still stored on the result, and no component, load or
    // simulation value is replaced.
    const auto result = apply_parameter_bindings(original, parameters, {});
    ASSERT_TRUE(result) << result.error().display();
    EXPECT_EQ(result->parameters, parameters);
    EXPECT_TRUE(result->property_bindings.empty());
    EXPECT_TRUE(changed_objects(original, *result).empty());
    // Installing the result is the caller's business.
    EXPECT_EQ(result->revision, 7u);
    EXPECT_EQ(result->revision_source, RevisionSource::Edit);
}

// ---------------------------------------------------------------------------
// Straight Wire values are world coordinates.

TEST(ApplyParameterBindings, WireEndpointValuesAreWorldCoordinates) {
    const AntennaDocument original = make_document();
    // The placement is saved so the test can show that an endpoint write leaves it alone.
    const Transform placement = find_component_by_id(original, WIRE)->common().placement();
    ASSERT_EQ(wire_world_start(original), new_point3(1, 2, 3).value());
    ASSERT_EQ(wire_world_end(original), new_point3(1, 3, 3).value());

    // PARAM_B is supplied but bound to nothing yet; an unbound parameter is accepted.
    const auto result = apply_parameter_bindings(
        original, {fixed_parameter(PARAM_A, "y", D::Length, 5), fixed_parameter(PARAM_B, "x", D::Length, -2)},
        {bind(BINDING_A, object_target(WIRE), "wire.end.y", PARAM_A)});
    ASSERT_TRUE(result) << result.error().display();
    // Only the world y of the end moves; the start stays where it was.
    EXPECT_EQ(wire_world_end(*result), new_point3(1, 5, 3).value());
    EXPECT_EQ(wire_world_start(*result), new_point3(1, 2, 3).value());
    // The endpoint change goes into local coordinates, not the placement. World y 5 minus
    // translation y 2 gives 3 along the turned local x, so the local end becomes (3,0,0).
    EXPECT_EQ(find_component_by_id(*result, WIRE)->common().placement(), placement);
    // In the turned frame that is a change of local x.
    EXPECT_EQ(component_of<StraightWireComponent>(*result, WIRE).local_end(), new_point3(3, 0, 0).value());

    // Adds start.x = -2 while keeping end.y = 5. The start moves to world (-2,2,3) and the end
    // stays at (1,5,3), so each endpoint property writes only its own point.
    const auto moved_start = apply_parameter_bindings(
        *result, result->parameters,
        {bind(BINDING_A, object_target(WIRE), "wire.end.y", PARAM_A),
         bind(BINDING_B, object_target(WIRE), "wire.start.x", PARAM_B)});
    ASSERT_TRUE(moved_start) << moved_start.error().display();
    EXPECT_EQ(wire_world_start(*moved_start), new_point3(-2, 2, 3).value());
    EXPECT_EQ(wire_world_end(*moved_start), new_point3(1, 5, 3).value());
}

// ---------------------------------------------------------------------------
// Failures leave the given document as it was.

TEST(ApplyParameterBindings, BindingThatBreaksTheDocumentLeavesTheInputAlone) {
    // A second wire starts where the first one ends, joined by a junction.
    AntennaDocument document = make_document();
    // A second wire in the world frame, from (1,3,3), the first wire's world end, to (1,3,5). The
    // junction below requires these two points to coincide.
    document.components.push_back(std::make_shared<const StraightWireComponent>(
        new_local_straight_wire_component(SECOND_WIRE, "Second", true, true, Transform::identity(), copper(),
                                          segments(), new_point3(1, 3, 3).value(), new_point3(1, 3, 5).value(),
                                          metres(0.002))
            .value()));
    // Joins the End attachment of WIRE to the Start attachment of SECOND_WIRE.
    document.junctions.push_back(
        new_electrical_junction(JUNCTION, "Joint",
                                {new_named_attachment_reference(WIRE, "End").value(),
                                 new_named_attachment_reference(SECOND_WIRE, "Start").value()})
            .value());
    // Something already bound, so the lists are part of what must stay.
    const auto bound = apply_parameter_bindings(document, {fixed_parameter(PARAM_A, "w", D::Length, 0.003)},
                                                {bind(BINDING_A, object_target(WIRE), "wire.diameter", PARAM_A)});
    // The input to the failing apply already carries a parameter and a binding, so the check
    // covers those lists as well.
    ASSERT_TRUE(bound) << bound.error().display();
    // A deep copy taken before the failing call, to compare the input against afterwards.
    const AntennaDocument snapshot = clone_document(*bound);

    // Each write is fine on its own; only the whole document sees the gap.
    const auto result = apply_parameter_bindings(
        *bound, {fixed_parameter(PARAM_A, "w", D::Length, 0.003), fixed_parameter(PARAM_B, "x", D::Length, 2)},
        {bind(BINDING_A, object_target(WIRE), "wire.diameter", PARAM_A),
         bind(BINDING_B, object_target(WIRE), "wire.end.x", PARAM_B)});
    // wire.end.x = 2 moves WIRE's world end from (1,3,3) to (2,3,3), 1 m away from SECOND_WIRE's
    // start. The diameter write and the coordinate are each valid alone; only the junction check
    // on the whole document refuses the result.
    expect_error(result, DomainErrorCode::JunctionPositionMismatch,
                 "Junction members do not coincide within the 1 nm tolerance");
    expect_same_document(*bound, snapshot);
}

TEST(ApplyParameterBindings, FailingThirdWriteLeavesNothingBehind) {
    const AntennaDocument original = make_document();
    const AntennaDocument snapshot = clone_document(original);
    // The first two writes (dipole length 9 m, loop width 4 m) are valid, and the third sets the
    // vertical height to -1 m. After the refusal the input holds neither of the earlier writes.
    const auto result = apply_parameter_bindings(
        original,
        {fixed_parameter(PARAM_A, "a", D::Length, 9), fixed_parameter(PARAM_B, "b", D::Length, 4),
         fixed_parameter(PARAM_C, "c", D::Length, -1)},
        {bind(BINDING_A, object_target(DIPOLE), "dipole.totalLength", PARAM_A),
         bind(BINDING_B, object_target(LOOP), "loop.width", PARAM_B),
         bind(BINDING_C, object_target(VERTICAL), "vertical.height", PARAM_C)});
    expect_error(result, DomainErrorCode::InvalidComponent, "Vertical height and diameter must be positive");
    expect_same_document(original, snapshot);
}

TEST(ApplyParameterBindings, RefusedListsLeaveTheInputAlone) {
    const AntennaDocument original = make_document();
    // Each case is applied to the same input. After every refusal the input must still equal this
    // snapshot.
    const AntennaDocument snapshot = clone_document(original);
    struct Case {
        std::vector<Parameter> parameters;
        std::vector<PropertyBinding> bindings;
        DomainErrorCode code;
        std::string_view detail;
    };
    // The cases run in this order. First, an expression naming an unknown parameter fails
    // evaluation. Next come bindings refused before any write: a wrong dimension, an unknown
    // parameter, a duplicate target and property, and the diameter of the two-section Director.
    // Last come writes refused by the rebuilt object. π rad is exactly 180 degrees, outside the
    // open range. wire.end.y = 2 puts the world end at (1,2,3), on top of the start.
    const Case cases[] = {
        // The parameter list must evaluate before anything else.
        {{expression_parameter(PARAM_A, "a", D::Length, "b + 1 m")},
         {},
         DomainErrorCode::ParameterEvaluationFailed,
         "Unknown parameter 'b'"},
        // The validated copy refuses these before any write.
        {{fixed_parameter(PARAM_A, "a", D::Angle, 1)},
         {bind(BINDING_A, object_target(DIPOLE), "dipole.totalLength", PARAM_A)},
         DomainErrorCode::InvalidPropertyBinding,
         "Property Binding dimension does not match its semantic property"},
        {{fixed_parameter(PARAM_A, "a", D::Length, 1)},
         {bind(BINDING_A, object_target(DIPOLE), "dipole.totalLength", NOWHERE)},
         DomainErrorCode::InvalidPropertyBinding,
         "Property Binding IDs, parameters and targets must be unique and reachable"},
        {{fixed_parameter(PARAM_A, "a", D::Length, 1)},
         {bind(BINDING_A, object_target(DIPOLE), "dipole.totalLength", PARAM_A),
          bind(BINDING_B, object_target(DIPOLE), "dipole.totalLength", PARAM_A)},
         DomainErrorCode::InvalidPropertyBinding,
         "Property Binding IDs, parameters and targets must be unique and reachable"},
        {{fixed_parameter(PARAM_A, "a", D::Length, 0.02)},
         {bind(BINDING_A, object_target(OMEGA_YAGI, YAGI_STEPPED_DIRECTOR), "yagi.element.diameter", PARAM_A)},
         DomainErrorCode::InvalidPropertyBinding,
         "Property target type or sub-element is invalid"},
        // Writes refused by the objects they change.
        {{fixed_parameter(PARAM_A, "a", D::Resistance, 0)},
         {bind(BINDING_A, document_target(), "simulation.referenceImpedance", PARAM_A)},
         DomainErrorCode::InvalidDocumentSettings,
         "Reference impedance must be positive"},
        {{fixed_parameter(PARAM_A, "a", D::Frequency, -1)},
         {bind(BINDING_A, document_target(), "simulation.activeFrequency", PARAM_A)},
         DomainErrorCode::InvalidDocumentSettings,
         "Active simulation frequency must be positive"},
        {{fixed_parameter(PARAM_A, "a", D::Resistance, -1)},
         {bind(BINDING_A, object_target(RLC_LOAD), "load.resistance", PARAM_A)},
         DomainErrorCode::InvalidLumpedLoad,
         "Series RLC requires at least one non-negative R, L or C"},
        {{fixed_parameter(PARAM_A, "a", D::Resistance, -1)},
         {bind(BINDING_A, object_target(FIXED_LOAD), "load.resistance", PARAM_A)},
         DomainErrorCode::InvalidLumpedLoad,
         "Fixed impedance requires non-negative R, finite X and positive reference frequency"},
        {{fixed_parameter(PARAM_A, "a", D::Angle, std::numbers::pi)},
         {bind(BINDING_A, object_target(DIPOLE), "dipole.includedAngle", PARAM_A)},
         DomainErrorCode::InvalidComponent,
         "Inverted V included angle must be strictly between 0 and 180 degrees"},
        {{fixed_parameter(PARAM_A, "a", D::Length, 0)},
         {bind(BINDING_A, object_target(WIRE), "wire.diameter", PARAM_A)},
         DomainErrorCode::InvalidComponent,
         "Straight Wire diameter must be positive"},
        {{fixed_parameter(PARAM_A, "a", D::Length, 2)},
         {bind(BINDING_A, object_target(WIRE), "wire.end.y", PARAM_A)},
         DomainErrorCode::InvalidComponent,
         "Straight Wire start and end must not be equal"},
    };
    for (const Case& c : cases) {
        // Labels any failure with the expected detail text.
        SCOPED_TRACE(c.detail);
        expect_error(apply_parameter_bindings(original, c.parameters, c.bindings), c.code, c.detail);
        expect_same_document(original, snapshot);
    }
}

// ---------------------------------------------------------------------------
// List order and the changing copy

TEST(ApplyParameterBindings, SamePropertyOnTwoElementsKeepsBothWrites) {
    // Each write rebuilds the array from the copy as the previous one left it.
    const auto result = apply_parameter_bindings(
        make_document(),
        {fixed_parameter(PARAM_A, "driven", D::Length, 4.8), fixed_parameter(PARAM_B, "reflector", D::Length, 5.6)},
        {bind(BINDING_A, object_target(LOOP_ARRAY, ARRAY_DRIVEN), "loopArray.element.width", PARAM_A),
         bind(BINDING_B, object_target(LOOP_ARRAY, ARRAY_REFLECTOR), "loopArray.element.width", PARAM_B)});
    // If the second write had started from the original array, the Driven width would be back at 5
    // m. Checking both widths shows that each write builds on the previous one.
    ASSERT_TRUE(result) << result.error().display();
    const auto& elements = component_of<LoopArrayComponent>(*result, LOOP_ARRAY).elements();
    EXPECT_EQ(elements[0].width.meters(), 4.8);
    EXPECT_EQ(elements[1].width.meters(), 5.6);
}

TEST(ApplyParameterBindings, BindingsAreWrittenInListOrder) {
    // A tap at 5.5 m fits only once the Driven element has grown to 12 m.
    const std::vector<Parameter> parameters{fixed_parameter(PARAM_A, "driven", D::Length, 12),
                                            fixed_parameter(PARAM_B, "tap", D::Length, 5.5)};
    // Growing the Driven element from 10 m to 12 m raises its half length from 5 m to 6 m, so a
    // 5.5 m tap fits only after the growth.
    const PropertyBinding grow =
        bind(BINDING_A, object_target(OMEGA_YAGI, YAGI_DRIVEN), "yagi.element.totalLength", PARAM_A);
    const PropertyBinding tap = bind(BINDING_B, object_target(OMEGA_YAGI, TAP), "yagi.matching.tap.position", PARAM_B);

    const auto grown_first = apply_parameter_bindings(make_document(), parameters, {grow, tap});
    ASSERT_TRUE(grown_first) << grown_first.error().display();
    EXPECT_EQ(matching_of(*grown_first, OMEGA_YAGI).tap_position.meters(), 5.5);

    // In reversed order the tap is written against the 10 m element first and is refused, although
    // the final state would be valid. Each write is checked as it is made.
    expect_error(apply_parameter_bindings(make_document(), parameters, {tap, grow}), DomainErrorCode::InvalidComponent,
                 "Yagi matching tap must be strictly inside the Driven tips");
}

// ---------------------------------------------------------------------------
// Individual writes

TEST(ApplyParameterBindings, VerticalBaseMovesOnlyTheTranslation) {
    const AntennaDocument original = make_document();
    // Binding one axis of the base replaces only that coordinate, so (1,2,0) becomes (1,2,2.5).
    // The rotation and every concrete field are carried over.
    const auto result = apply_parameter_bindings(original, {fixed_parameter(PARAM_A, "z", D::Length, 2.5)},
                                                 {bind(BINDING_A, object_target(VERTICAL), "vertical.base.z", PARAM_A)});
    ASSERT_TRUE(result) << result.error().display();
    const auto& before = component_of<VerticalComponent>(original, VERTICAL);
    const auto& after = component_of<VerticalComponent>(*result, VERTICAL);
    EXPECT_EQ(after.common().placement().translation, at(1, 2, 2.5));
    EXPECT_EQ(after.common().placement().rotation, before.common().placement().rotation);
    EXPECT_EQ(after.height(), before.height());
    EXPECT_EQ(after.diameter(), before.diameter());
    EXPECT_EQ(after.name(), before.name());
    EXPECT_EQ(after.material_id(), before.material_id());
    EXPECT_EQ(after.segmentation(), before.segmentation());
}

TEST(ApplyParameterBindings, RadialStartAzimuthIsStoredWrapped) {
    // 7 rad is more than a full turn. It is stored as 7 - 2π, about 0.7168 rad.
    const auto result = apply_parameter_bindings(
        make_document(), {fixed_parameter(PARAM_A, "az", D::Angle, 7)},
        {bind(BINDING_A, object_target(RADIALS), "radial.startAzimuth", PARAM_A)});
    ASSERT_TRUE(result) << result.error().display();
    EXPECT_DOUBLE_EQ(component_of<RadialSystemComponent>(*result, RADIALS).start_azimuth().radians(),
                     7 - 2 * std::numbers::pi);
}

TEST(ApplyParameterBindings, SteppedYagiElementTakesATotalLength) {
    const AntennaDocument original = make_document();
    // The Director's sections have half lengths of 2 m and 2.5 m, a 9 m total. Asking for 13.5 m
    // scales each by 1.5, giving 3.0 m and 3.75 m, and both sections are kept.
    const auto result = apply_parameter_bindings(
        original, {fixed_parameter(PARAM_A, "len", D::Length, 13.5)},
        {bind(BINDING_A, object_target(OMEGA_YAGI, YAGI_STEPPED_DIRECTOR), "yagi.element.totalLength", PARAM_A)});
    ASSERT_TRUE(result) << result.error().display();
    const YagiElement& director = component_of<YagiComponent>(*result, OMEGA_YAGI).elements()[2];
    ASSERT_EQ(director.diameter_profile().size(), 2u);
    EXPECT_DOUBLE_EQ(director.total_length().meters(), 13.5);
    EXPECT_DOUBLE_EQ(director.diameter_profile()[0].half_length.meters(), 3.0);
    EXPECT_DOUBLE_EQ(director.diameter_profile()[1].half_length.meters(), 3.75);
}

TEST(ApplyParameterBindings, YagiElementDiameterLeavesOneSection) {
    // Setting a diameter leaves one section at 0.02 m. Its half length is half the 10.5 m
    // Reflector length, 5.25 m.
    const auto result = apply_parameter_bindings(
        make_document(), {fixed_parameter(PARAM_A, "d", D::Length, 0.02)},
        {bind(BINDING_A, object_target(OMEGA_YAGI, YAGI_REFLECTOR), "yagi.element.diameter", PARAM_A)});
    ASSERT_TRUE(result) << result.error().display();
    const YagiElement& reflector = component_of<YagiComponent>(*result, OMEGA_YAGI).elements()[0];
    ASSERT_EQ(reflector.diameter_profile().size(), 1u);
    EXPECT_EQ(reflector.diameter_profile()[0].diameter.meters(), 0.02);
    EXPECT_EQ(reflector.diameter_profile()[0].half_length.meters(), 5.25);
}

TEST(ApplyParameterBindings, ShuntCapacitanceLeavesTheSeriesOne) {
    // Addressing SHUNT_CAP changes only the shunt capacitor; the series one keeps its 100 pF.
    const auto result = apply_parameter_bindings(
        make_document(), {fixed_parameter(PARAM_A, "c", D::Capacitance, 75e-12)},
        {bind(BINDING_A, object_target(OMEGA_YAGI, SHUNT_CAP), "yagi.matching.capacitor.capacitance", PARAM_A)});
    ASSERT_TRUE(result) << result.error().display();
    const YagiMatchingValues& values = matching_of(*result, OMEGA_YAGI);
    EXPECT_EQ(values.shunt_capacitance->farads(), 75e-12);
    EXPECT_EQ(values.series_capacitance.farads(), 100e-12);
}

TEST(ApplyParameterBindings, LoadResistanceKeepsTheRestOfTheModel) {
    const AntennaDocument original = make_document();
    // A resistance of 0 is accepted on the series RLC load, which keeps its kind and its empty L
    // and C. The fixed-impedance load keeps its reactance, reference frequency, name and target,
    // and feed points and junctions stay as they were.
    const auto result = apply_parameter_bindings(
        original, {fixed_parameter(PARAM_A, "r", D::Resistance, 0), fixed_parameter(PARAM_B, "f", D::Resistance, 33)},
        {bind(BINDING_A, object_target(RLC_LOAD), "load.resistance", PARAM_A),
         bind(BINDING_B, object_target(FIXED_LOAD), "load.resistance", PARAM_B)});
    ASSERT_TRUE(result) << result.error().display();
    const LumpedLoad& rlc = load_of(*result, RLC_LOAD);
    EXPECT_EQ(rlc.model.kind, LoadModelKind::SeriesRlc);
    EXPECT_EQ(rlc.model.resistance->ohms(), 0);
    EXPECT_FALSE(rlc.model.inductance);
    EXPECT_FALSE(rlc.model.capacitance);
    const LumpedLoad& fixed = load_of(*result, FIXED_LOAD);
    const LumpedLoad& fixed_before = load_of(original, FIXED_LOAD);
    EXPECT_EQ(fixed.model.resistance->ohms(), 33);
    EXPECT_EQ(fixed.model.reactance, fixed_before.model.reactance);
    EXPECT_EQ(fixed.model.reference_frequency, fixed_before.model.reference_frequency);
    EXPECT_EQ(fixed.name, fixed_before.name);
    EXPECT_EQ(fixed.target, fixed_before.target);
    EXPECT_EQ(result->feed_points, original.feed_points);
    EXPECT_EQ(result->junctions, original.junctions);
}

// ---------------------------------------------------------------------------
// The write loop on its own

TEST(WriteBoundProperties, LooksValuesUpByParameterId) {
    // Works on a mutable copy using already evaluated parameters. Each binding's parameter is
    // found by ID, and a binding is refused if the ID is absent or its dimension differs from the
    // property's.
    AntennaDocument copy = make_document();
    const std::vector<Parameter> parameters{fixed_parameter(PARAM_A, "a", D::Length, 9),
                                            fixed_parameter(PARAM_B, "b", D::Angle, 1)};
    // write_bound_properties reads these evaluated values, not the Parameter sources.
    const std::vector<EvaluatedParameter> evaluated = evaluate_parameters(parameters).value();

    // PARAM_C is not in the evaluated list.
    const std::vector<PropertyBinding> missing{bind(BINDING_A, object_target(DIPOLE), "dipole.totalLength", PARAM_C)};
    expect_error(write_bound_properties(copy, evaluated, missing), DomainErrorCode::InvalidPropertyBinding,
                 "Binding references a missing parameter");

    // PARAM_B is an Angle but is bound to a Length property.
    const std::vector<PropertyBinding> mismatched{
        bind(BINDING_A, object_target(DIPOLE), "dipole.totalLength", PARAM_B)};
    expect_error(write_bound_properties(copy, evaluated, mismatched), DomainErrorCode::InvalidPropertyBinding,
                 "Binding parameter dimension does not match the semantic property");

    const std::vector<PropertyBinding> good{bind(BINDING_A, object_target(DIPOLE), "dipole.totalLength", PARAM_A)};
    ASSERT_TRUE(write_bound_properties(copy, evaluated, good));
    EXPECT_EQ(component_of<DipoleComponent>(copy, DIPOLE).total_length().meters(), 9);
}

TEST(WriteBoundProperties, ChecksEachBindingAgainstTheCopyAsItIsNow) {
    AntennaDocument copy = make_document();
    // No validation pass runs first here, so the write loop itself must notice a target that is
    // not in the copy.
    const std::vector<EvaluatedParameter> evaluated =
        evaluate_parameters(std::vector<Parameter>{fixed_parameter(PARAM_A, "a", D::Length, 1)}).value();
    const std::vector<PropertyBinding> bindings{bind(BINDING_A, object_target(NOWHERE), "wire.diameter", PARAM_A)};
    expect_error(write_bound_properties(copy, evaluated, bindings), DomainErrorCode::InvalidPropertyBinding,
                 "Component target does not exist");
}

// ---------------------------------------------------------------------------
// One write, including the guards a validated binding never reaches

TEST(ApplyBoundPropertyValue, RefusesWhatValidationWouldHaveRefused) {
    struct Case {
        PropertyTarget target;
        std::string_view property_id;
        double value;
        DomainErrorCode code;
        std::string_view detail;
    };
    // Each case targets something full validation would have refused, so it reaches the guards
    // inside the single write. A NOWHERE target gets a component or a Lumped Load message
    // depending on the property ID. Property IDs are matched case-sensitively (wire.Diameter is
    // refused). Non-finite values fail when the quantity or point is built.
    const Case cases[] = {
        {object_target(NOWHERE), "wire.diameter", 1, DomainErrorCode::InvalidPropertyBinding,
         "Component target disappeared"},
        {object_target(NOWHERE), "load.resistance", 1, DomainErrorCode::InvalidPropertyBinding,
         "Lumped Load target disappeared"},
        {object_target(LCQ_LOAD), "load.resistance", 1, DomainErrorCode::InvalidPropertyBinding,
         "This Lumped Load model has no bindable resistance"},
        {object_target(ATTACHED_RADIALS), "radial.center.x", 1, DomainErrorCode::InvalidPropertyBinding,
         "Attached Radial center is owned by its parent attachment"},
        {object_target(WIRE), "vertical.height", 1, DomainErrorCode::InvalidPropertyBinding,
         "Property target type or sub-element is invalid"},
        {object_target(LOOP_ARRAY, NOWHERE), "loopArray.element.width", 1, DomainErrorCode::InvalidPropertyBinding,
         "Property target type or sub-element is invalid"},
        {object_target(WIRE), "wire.Diameter", 1, DomainErrorCode::InvalidPropertyBinding,
         "Property is not eligible for parameter binding"},
        // Non-finite values fail in the quantity or point they become.
        {object_target(VERTICAL), "vertical.height", std::numeric_limits<double>::quiet_NaN(),
         DomainErrorCode::NonFiniteValue, "Length must contain a finite SI value"},
        {object_target(DIPOLE), "dipole.includedAngle", std::numeric_limits<double>::infinity(),
         DomainErrorCode::NonFiniteValue, "Angle must contain a finite SI value"},
        {object_target(OMEGA_YAGI, SERIES_CAP), "yagi.matching.capacitor.capacitance",
         std::numeric_limits<double>::quiet_NaN(), DomainErrorCode::NonFiniteValue,
         "Capacitance must contain a finite SI value"},
        {document_target(), "simulation.activeFrequency", std::numeric_limits<double>::infinity(),
         DomainErrorCode::NonFiniteValue, "Frequency must contain a finite SI value"},
        {object_target(RLC_LOAD), "load.resistance", std::numeric_limits<double>::quiet_NaN(),
         DomainErrorCode::NonFiniteValue, "Resistance must contain a finite SI value"},
        {object_target(WIRE), "wire.start.x", std::numeric_limits<double>::quiet_NaN(),
         DomainErrorCode::NonFiniteValue, "Point coordinates must be finite"},
        {object_target(LOOP), "loop.center.z", -std::numeric_limits<double>::infinity(),
         DomainErrorCode::NonFiniteValue, "Point coordinates must be finite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property_id);
        // A fresh document for each case, so one case's writes cannot affect the next.
        AntennaDocument copy = make_document();
        const AntennaDocument snapshot = clone_document(copy);
        expect_error(apply_bound_property_value(copy, bind(BINDING_A, c.target, std::string(c.property_id), PARAM_A),
                                                c.value),
                     c.code, c.detail);
        // Nothing is replaced unless the new value exists.
        expect_same_document(copy, snapshot);
    }
}

TEST(ApplyBoundPropertyValue, ReplacesTheComponentAtItsIndex) {
    AntennaDocument copy = make_document();
    const AntennaDocument before = clone_document(copy);
    // The rebuilt loop goes back to index 5, where LOOP sits in the fixture, and the component
    // count is unchanged; only LOOP is reported as changed.
    ASSERT_TRUE(apply_bound_property_value(copy, bind(BINDING_A, object_target(LOOP), "loop.height", PARAM_A), 6.5));
    ASSERT_EQ(copy.components.size(), before.components.size());
    EXPECT_EQ(copy.components[5]->id(), LOOP);
    EXPECT_EQ(component_of<LoopComponent>(copy, LOOP).height().meters(), 6.5);
    EXPECT_EQ(changed_objects(before, copy), std::set<std::string>{LOOP.to_string()});
}

// ---------------------------------------------------------------------------
// Helpers

TEST(ReplaceCoordinateAxis, PicksTheAxisFromTheLastTwoCharacters) {
    const Point3 p = new_point3(1, 2, 3).value();
    // Only a ".x", ".y" or ".z" suffix selects an axis. "x" alone, upper-case "X" and "startx"
    // without the dot are all refused. A value of -0.0 keeps its sign bit in the written
    // coordinate.
    EXPECT_EQ(replace_coordinate_axis(p, "wire.start.x", 9).value(), new_point3(9, 2, 3).value());
    EXPECT_EQ(replace_coordinate_axis(p, ".y", 9).value(), new_point3(1, 9, 3).value());
    EXPECT_EQ(replace_coordinate_axis(p, "loop.center.z", -0.0).value(), new_point3(1, 2, -0.0).value());
    EXPECT_TRUE(std::signbit(replace_coordinate_axis(p, "loop.center.z", -0.0).value().z()));

    for (const std::string_view id : {"", "x", "wire.diameter", "wire.start.X", "wire.startx"})
        expect_error(replace_coordinate_axis(p, id, 9), DomainErrorCode::InvalidPropertyBinding,
                     "Property does not select a coordinate axis");
    // An infinite coordinate fails when the point is rebuilt.
    expect_error(replace_coordinate_axis(p, "wire.end.y", std::numeric_limits<double>::infinity()),
                 DomainErrorCode::NonFiniteValue, "Point coordinates must be finite");
}

TEST(MoveComponentOrigin, KeepsRotationAndConcreteFields) {
    const AntennaDocument document = make_document();
    const auto& loop = component_of<LoopComponent>(document, LOOP);
    // The origin is passed in separately from the component. The loop's own origin (20,0,0) with y
    // set to 4 gives translation (20,4,0).
    const auto moved = move_component_origin(loop, new_point3(20, 0, 0).value(), "loop.center.y", 4);
    ASSERT_TRUE(moved) << moved.error().display();
    EXPECT_EQ(moved->common().placement().translation, at(20, 4, 0));
    EXPECT_EQ(moved->common().placement().rotation, loop.common().placement().rotation);
    EXPECT_EQ(moved->width(), loop.width());
    EXPECT_EQ(moved->shape(), loop.shape());
    EXPECT_EQ(moved->id(), loop.id());

    // An attached Radial System's centre belongs to its parent, even when
    // called directly.
    const auto& attached = component_of<RadialSystemComponent>(document, ATTACHED_RADIALS);
    // Refused even on a direct call, not only through binding validation.
    expect_error(move_component_origin(attached, new_point3(0, 0, 0).value(), "radial.center.x", 1),
                 DomainErrorCode::InvalidPropertyBinding, "Attached Radial center is owned by its parent attachment");
    const auto& free = component_of<RadialSystemComponent>(document, RADIALS);
    // A free system moved from origin (0,0,0) with x = 1 ends at translation (1,0,0).
    const auto free_moved = move_component_origin(free, new_point3(0, 0, 0).value(), "radial.center.x", 1);
    ASSERT_TRUE(free_moved) << free_moved.error().display();
    EXPECT_EQ(free_moved->common().placement().translation, at(1, 0, 0));
}

TEST(ApplyMatchingProperty, WritesOnePartAndChecksTheNetworkAgain) {
    const AntennaDocument document = make_document();
    const YagiMatchingSystem& omega = component_of<YagiComponent>(document, OMEGA_YAGI).matching();
    const YagiMatchingSystem& gamma = component_of<YagiComponent>(document, GAMMA_YAGI).matching();

    // Writing the Omega's shunt capacitor keeps the Omega kind and the 100 pF series value.
    const auto shunt = apply_matching_property(omega, SHUNT_CAP, "yagi.matching.capacitor.capacitance", 30e-12);
    ASSERT_TRUE(shunt) << shunt.error().display();
    EXPECT_EQ(shunt->kind, MatchingKind::Omega);
    EXPECT_EQ(shunt->values->shunt_capacitance->farads(), 30e-12);
    EXPECT_EQ(shunt->values->series_capacitance.farads(), 100e-12);

    // Without a sub-object a Gamma's only capacitor is meant.
    const auto series = apply_matching_property(gamma, std::nullopt, "yagi.matching.capacitor.capacitance", 30e-12);
    ASSERT_TRUE(series) << series.error().display();
    EXPECT_EQ(series->values->series_capacitance.farads(), 30e-12);
    EXPECT_FALSE(series->values->shunt_capacitance);
    // ... but on an Omega it would be ambiguous.
    expect_error(apply_matching_property(omega, std::nullopt, "yagi.matching.capacitor.capacitance", 30e-12),
                 DomainErrorCode::InvalidPropertyBinding, "Property target type or sub-element is invalid");

    // A zero rod length is refused with the whole-network matching message, not a message about
    // the rod alone.
    expect_error(apply_matching_property(gamma, ROD, "yagi.matching.rod.length", 0), DomainErrorCode::InvalidComponent,
                 "Yagi matching requires unique part IDs and valid positive dimensions/capacitances with a non-zero "
                 "tap");
    // A default YagiMatchingSystem has no values to write into.
    expect_error(apply_matching_property(YagiMatchingSystem{}, ROD, "yagi.matching.rod.length", 1),
                 DomainErrorCode::InvalidPropertyBinding, "Yagi has no matching system");
}

}  // namespace
}  // namespace orvex::domain
