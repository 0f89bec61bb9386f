/*
 * Tests the catalogue of bindable properties and the rules that decide whether a property may be
 * bound on a given target. make_document builds one document holding each kind of component and
 * load, each with a fixed ID, and the tests address objects through those IDs. target_accepting
 * maps each catalogue row to a target that should accept it. expect_cases runs
 * validate_property_binding over tables of cases and compares the exact error text, so the tables
 * also pin the order in which rejections are reported. Each test builds its own document, so no
 * state is shared between tests.
 */
#include "orvex/domain/document/binding_application.hpp"
#include "orvex/domain/parameters/binding.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/document.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <set>

namespace orvex::domain {
namespace {

using test_support::id_of;
using test_support::metres;
using test_support::segments;
using test_support::copper;

// Component IDs
const ObjectId WIRE = id_of("00000000-0000-4000-8000-000000000001");
const ObjectId VERTICAL = id_of("00000000-0000-4000-8000-000000000002");
const ObjectId DIPOLE = id_of("00000000-0000-4000-8000-000000000003");
const ObjectId FREE_RADIALS = id_of("00000000-0000-4000-8000-000000000004");
const ObjectId ATTACHED_RADIALS = id_of("00000000-0000-4000-8000-000000000005");
const ObjectId LOOP = id_of("00000000-0000-4000-8000-000000000006");
const ObjectId LOOP_ARRAY = id_of("00000000-0000-4000-8000-000000000007");
// A second Loop Array with its own element IDs, so a test can offer one array's element to the
// other array.
const ObjectId OTHER_LOOP_ARRAY = id_of("00000000-0000-4000-8000-000000000008");
// The three Yagis are built alike and differ only in matching kind: none, Gamma and Omega.
const ObjectId SPLIT_YAGI = id_of("00000000-0000-4000-8000-000000000009");
const ObjectId GAMMA_YAGI = id_of("00000000-0000-4000-8000-00000000000a");
const ObjectId OMEGA_YAGI = id_of("00000000-0000-4000-8000-00000000000b");
// Lumped Load IDs
const ObjectId RLC_LOAD = id_of("00000000-0000-4000-8000-000000000101");
// The RLC and fixed-impedance loads accept load.resistance; the LC-with-Q and Laplace loads are
// refused it with NEEDS_LOAD.
const ObjectId FIXED_LOAD = id_of("00000000-0000-4000-8000-000000000102");
const ObjectId LCQ_LOAD = id_of("00000000-0000-4000-8000-000000000103");
const ObjectId LAPLACE_LOAD = id_of("00000000-0000-4000-8000-000000000104");
// Sub-objects
const ObjectId ARRAY_DRIVEN = id_of("00000000-0000-4000-8000-000000000201");
const ObjectId ARRAY_REFLECTOR = id_of("00000000-0000-4000-8000-000000000202");
const ObjectId OTHER_ARRAY_DRIVEN = id_of("00000000-0000-4000-8000-000000000203");
const ObjectId OTHER_ARRAY_REFLECTOR = id_of("00000000-0000-4000-8000-000000000204");
// make_yagi gives every Yagi these same element IDs, so an element ID alone does not say which
// Yagi it is in; only the component ID of the target does.
const ObjectId YAGI_REFLECTOR = id_of("00000000-0000-4000-8000-000000000301");
const ObjectId YAGI_DRIVEN = id_of("00000000-0000-4000-8000-000000000302");
const ObjectId YAGI_STEPPED_DIRECTOR = id_of("00000000-0000-4000-8000-000000000303");
// Matching part IDs, shared by the Gamma and Omega Yagis; SHUNT_CAP is filled in only on the Omega
// one.
const ObjectId ROD = id_of("00000000-0000-4000-8000-000000000401");
const ObjectId TAP = id_of("00000000-0000-4000-8000-000000000402");
const ObjectId SERIES_CAP = id_of("00000000-0000-4000-8000-000000000403");
const ObjectId INPUT = id_of("00000000-0000-4000-8000-000000000404");
const ObjectId SHUNT_CAP = id_of("00000000-0000-4000-8000-000000000405");
// Matches no object in the document; used to test targets that name nothing.
const ObjectId NOWHERE = id_of("00000000-0000-4000-8000-000000000999");

// value() unwraps the result; the fixtures assume every construction here succeeds.
Vector3 origin() { return new_vector3(0, 0, 0).value(); }

// A straight wire from the origin to one metre along x, 2 mm in diameter.
ComponentPtr make_wire() {
    return std::make_shared<const StraightWireComponent>(
        new_local_straight_wire_component(WIRE, "Wire", true, true, Transform::identity(), copper(), segments(),
                                          new_point3(0, 0, 0).value(), new_point3(1, 0, 0).value(), metres(0.002))
            .value());
}

// Ten metres tall; ATTACHED_RADIALS uses the base of this vertical as its parent.
ComponentPtr make_vertical() {
    return std::make_shared<const VerticalComponent>(new_vertical_component(VERTICAL, "Vertical", origin(),
                                                                            metres(10), metres(0.02), copper(),
                                                                            Rotation::identity(), true, true,
                                                                            segments())
                                                         .value());
}

// Ten metres long, straight, with an included angle of 2.0. Every lumped load is attached at the
// centre of this dipole.
ComponentPtr make_dipole() {
    return std::make_shared<const DipoleComponent>(
        new_dipole_component(DIPOLE, "Dipole", origin(), metres(10), metres(0.002), copper(),
                             DipoleGeometryMode::Straight, new_angle(2.0).value(), Rotation::identity(), segments())
            .value());
}

// With no parent the radial system stands free and its centre is bindable; with a parent the
// centre belongs to the parent and radial.center.* is refused.
ComponentPtr make_radials(ObjectId id, std::optional<NamedAttachmentReference> parent) {
    return std::make_shared<const RadialSystemComponent>(
        new_radial_system_component(id, "Radials", Transform::identity(), 4, metres(5), new_angle(0).value(),
                                    new_angle(0).value(), metres(0.002), copper(), segments(), std::move(parent))
            .value());
}

// A 5 m by 5 m quad loop at the origin.
ComponentPtr make_loop() {
    return std::make_shared<const LoopComponent>(new_loop_component(LOOP, "Loop", LoopShape::Quad, origin(),
                                                                    metres(5), metres(5), metres(0.002), copper(),
                                                                    Rotation::identity(), segments())
                                                     .value());
}

// Two elements, a driven one at boom position 0 and a reflector at -2 m that is slightly larger,
// each taking the ID the caller gives.
ComponentPtr make_loop_array(ObjectId id, ObjectId driven, ObjectId reflector) {
    std::vector<LoopArrayElement> elements{
        new_loop_array_element(driven, "Driven", ElementRole::Driven, metres(0), metres(5), metres(5), metres(0.002))
            .value(),
        new_loop_array_element(reflector, "Reflector", ElementRole::Reflector, metres(-2), metres(5.2), metres(5.2),
                               metres(0.002))
            .value(),
    };
    return std::make_shared<const LoopArrayComponent>(new_loop_array_component(id, "Array", LoopShape::Delta,
                                                                               origin(), std::move(elements),
                                                                               copper(), Rotation::identity(),
                                                                               segments())
                                                          .value());
}

// The reflector and the driven element each have one diameter, while the director has two diameter
// sections. That stepped profile is what makes yagi.element.diameter refuse the director.
ComponentPtr make_yagi(ObjectId id, MatchingKind kind) {
    // With no matching network the driven element is a split dipole; with Gamma or Omega matching
    // it is continuous.
    const YagiElementGeometry driven_geometry =
        kind == MatchingKind::None ? YagiElementGeometry::SplitDipole : YagiElementGeometry::ContinuousLinear;
    std::vector<YagiElement> elements{
        new_passive_yagi_element(YAGI_REFLECTOR, "Reflector", ElementRole::Reflector, metres(-2), metres(10.5),
                                 metres(0.01))
            .value(),
        new_uniform_yagi_element(YAGI_DRIVEN, "Driven", ElementRole::Driven, driven_geometry, metres(0), metres(10),
                                 metres(0.01))
            .value(),
        new_yagi_element(YAGI_STEPPED_DIRECTOR, "Director", ElementRole::Director, YagiElementGeometry::LinearRod,
                         metres(2),
                         {new_yagi_diameter_section(metres(2), metres(0.012)).value(),
                          new_yagi_diameter_section(metres(2.5), metres(0.008)).value()})
            .value(),
    };
    // With MatchingKind::None the matching system keeps no values, so every yagi.matching.*
    // property is refused on SPLIT_YAGI.
    YagiMatchingSystem matching{kind, std::nullopt};
    if (kind != MatchingKind::None) {
        // Part IDs for rod, tap, series capacitor and input, then the geometry and a 100 pF
        // capacitance. The shunt fields stay empty unless the kind is Omega.
        YagiMatchingValues values{ROD,
                                  TAP,
                                  SERIES_CAP,
                                  INPUT,
                                  std::nullopt,
                                  metres(1),
                                  metres(0.1),
                                  metres(0.005),
                                  metres(1.2),
                                  new_capacitance(100e-12).value(),
                                  std::nullopt};
        // Only Omega gets a shunt capacitor. With two capacitors, a capacitance binding with no
        // sub-object no longer says which one is meant.
        if (kind == MatchingKind::Omega) {
            values.shunt_capacitor_id = SHUNT_CAP;
            values.shunt_capacitance = new_capacitance(50e-12).value();
        }
        // The values pass through validate_yagi_matching, so the matching system held by the Yagi
        // is the validated one.
        matching = validate_yagi_matching(kind, values).value();
    }
    return std::make_shared<const YagiComponent>(new_yagi_component(id, "Yagi", origin(), Rotation::identity(),
                                                                    std::move(elements), std::move(matching),
                                                                    copper(), segments())
                                                     .value());
}

// Every load is attached at the dipole centre and is named the same; only the ID and the impedance
// model change, and the model decides whether load.resistance applies.
LumpedLoad make_load(ObjectId id, LoadImpedanceModel model) {
    return LumpedLoad{id, "Load", true, center_attachment_of(DIPOLE), std::move(model)};
}

// One object of every bindable kind. The check only reads, so the document
// need not be a valid antenna as a whole.
AntennaDocument make_document() {
    // Starts from the default document and replaces its component and load lists.
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.components = {
        make_wire(),
        make_vertical(),
        make_dipole(),
        make_radials(FREE_RADIALS, std::nullopt),
        make_radials(ATTACHED_RADIALS, base_attachment_of(VERTICAL)),
        make_loop(),
        make_loop_array(LOOP_ARRAY, ARRAY_DRIVEN, ARRAY_REFLECTOR),
        make_loop_array(OTHER_LOOP_ARRAY, OTHER_ARRAY_DRIVEN, OTHER_ARRAY_REFLECTOR),
        make_yagi(SPLIT_YAGI, MatchingKind::None),
        make_yagi(GAMMA_YAGI, MatchingKind::Gamma),
        make_yagi(OMEGA_YAGI, MatchingKind::Omega),
    };
    // Shared 14 MHz frequency for the load models that take one.
    const Frequency f = new_frequency(14e6).value();
    // Loads: RLC with a 10 Ω resistance only, fixed 50 Ω with 5.0, 1 µH LC with Q 100, and a
    // Laplace model with numerator and denominator both {1.0}.
    d.lumped_loads = {
        make_load(RLC_LOAD, new_series_rlc_model(new_resistance(10).value(), std::nullopt, std::nullopt).value()),
        make_load(FIXED_LOAD, new_fixed_impedance_model(new_resistance(50).value(), 5.0, f).value()),
        make_load(LCQ_LOAD, new_lc_with_q_model(new_inductance(1e-6).value(), std::nullopt, 100, f).value()),
        make_load(LAPLACE_LOAD, new_laplace_load_model({1.0}, {1.0}, f).value()),
    };
    return d;
}

// The target that stands for the document as a whole.
PropertyTarget document_target() { return PropertyTarget{PropertyTarget::Document{}}; }
// A target naming an object by ID, with an optional sub-object ID such as an element or a matching
// part.
PropertyTarget object_target(ObjectId id, std::optional<ObjectId> sub = std::nullopt) {
    return PropertyTarget{PropertyTarget::SemanticObject{id, sub}};
}

using D = ParameterDimension;
using T = BindingTargetKind;
using S = BindingSubObject;
using K = ComponentKind;

// Expected catalogue data for one property ID. component is set only for rows whose target is a
// component.
struct CatalogueRow {
    std::string_view id;
    T target;
    std::optional<K> component;
    S sub_object;
    D dimension;
};

// The catalogue as published, one row per ID.
const CatalogueRow CATALOGUE_ROWS[] = {
    {"simulation.activeFrequency", T::Document, std::nullopt, S::None, D::Frequency},
    {"simulation.referenceImpedance", T::Document, std::nullopt, S::None, D::Resistance},
    {"load.resistance", T::LumpedLoad, std::nullopt, S::None, D::Resistance},
    {"wire.start.x", T::Component, K::StraightWire, S::None, D::Length},
    {"wire.start.y", T::Component, K::StraightWire, S::None, D::Length},
    {"wire.start.z", T::Component, K::StraightWire, S::None, D::Length},
    {"wire.end.x", T::Component, K::StraightWire, S::None, D::Length},
    {"wire.end.y", T::Component, K::StraightWire, S::None, D::Length},
    {"wire.end.z", T::Component, K::StraightWire, S::None, D::Length},
    {"wire.diameter", T::Component, K::StraightWire, S::None, D::Length},
    {"vertical.base.x", T::Component, K::Vertical, S::None, D::Length},
    {"vertical.base.y", T::Component, K::Vertical, S::None, D::Length},
    {"vertical.base.z", T::Component, K::Vertical, S::None, D::Length},
    {"vertical.height", T::Component, K::Vertical, S::None, D::Length},
    {"vertical.diameter", T::Component, K::Vertical, S::None, D::Length},
    {"dipole.center.x", T::Component, K::Dipole, S::None, D::Length},
    {"dipole.center.y", T::Component, K::Dipole, S::None, D::Length},
    {"dipole.center.z", T::Component, K::Dipole, S::None, D::Length},
    {"dipole.totalLength", T::Component, K::Dipole, S::None, D::Length},
    {"dipole.diameter", T::Component, K::Dipole, S::None, D::Length},
    {"dipole.includedAngle", T::Component, K::Dipole, S::None, D::Angle},
    {"radial.center.x", T::Component, K::RadialSystem, S::None, D::Length},
    {"radial.center.y", T::Component, K::RadialSystem, S::None, D::Length},
    {"radial.center.z", T::Component, K::RadialSystem, S::None, D::Length},
    {"radial.length", T::Component, K::RadialSystem, S::None, D::Length},
    {"radial.diameter", T::Component, K::RadialSystem, S::None, D::Length},
    {"radial.startAzimuth", T::Component, K::RadialSystem, S::None, D::Angle},
    {"radial.elevation", T::Component, K::RadialSystem, S::None, D::Angle},
    {"loop.center.x", T::Component, K::Loop, S::None, D::Length},
    {"loop.center.y", T::Component, K::Loop, S::None, D::Length},
    {"loop.center.z", T::Component, K::Loop, S::None, D::Length},
    {"loop.width", T::Component, K::Loop, S::None, D::Length},
    {"loop.height", T::Component, K::Loop, S::None, D::Length},
    {"loop.diameter", T::Component, K::Loop, S::None, D::Length},
    {"loopArray.boomOrigin.x", T::Component, K::LoopArray, S::None, D::Length},
    {"loopArray.boomOrigin.y", T::Component, K::LoopArray, S::None, D::Length},
    {"loopArray.boomOrigin.z", T::Component, K::LoopArray, S::None, D::Length},
    {"loopArray.element.boomPosition", T::Component, K::LoopArray, S::LoopArrayElement, D::Length},
    {"loopArray.element.width", T::Component, K::LoopArray, S::LoopArrayElement, D::Length},
    {"loopArray.element.height", T::Component, K::LoopArray, S::LoopArrayElement, D::Length},
    {"loopArray.element.diameter", T::Component, K::LoopArray, S::LoopArrayElement, D::Length},
    {"yagi.boomOrigin.x", T::Component, K::Yagi, S::None, D::Length},
    {"yagi.boomOrigin.y", T::Component, K::Yagi, S::None, D::Length},
    {"yagi.boomOrigin.z", T::Component, K::Yagi, S::None, D::Length},
    {"yagi.element.boomPosition", T::Component, K::Yagi, S::YagiElement, D::Length},
    {"yagi.element.totalLength", T::Component, K::Yagi, S::YagiElement, D::Length},
    {"yagi.element.diameter", T::Component, K::Yagi, S::YagiElement, D::Length},
    {"yagi.matching.rod.length", T::Component, K::Yagi, S::YagiMatchingPart, D::Length},
    {"yagi.matching.rod.spacing", T::Component, K::Yagi, S::YagiMatchingPart, D::Length},
    {"yagi.matching.rod.diameter", T::Component, K::Yagi, S::YagiMatchingPart, D::Length},
    {"yagi.matching.tap.position", T::Component, K::Yagi, S::YagiMatchingPart, D::Length},
    {"yagi.matching.capacitor.capacitance", T::Component, K::Yagi, S::YagiMatchingPart, D::Capacitance},
};

// Checks both directions. Each published row must be found with the same fields, and each
// catalogue entry must be among the published rows.
TEST(Binding, CatalogueHoldsExactlyThePublishedEntries) {
    // Both counts must equal BINDABLE_PROPERTY_COUNT before the loop, so a missing or extra row
    // fails at once.
    ASSERT_EQ(std::size(CATALOGUE_ROWS), BINDABLE_PROPERTY_COUNT);
    ASSERT_EQ(bindable_property_catalogue().size(), BINDABLE_PROPERTY_COUNT);
    std::set<std::string_view> published;
    for (const auto& row : CATALOGUE_ROWS) {
        published.insert(row.id);
        const BindablePropertyEntry* entry = find_bindable_property(row.id);
        // ASSERT stops the test here, so entry is never dereferenced as null below.
        ASSERT_NE(entry, nullptr) << row.id;
        EXPECT_EQ(entry->id, row.id);
        EXPECT_EQ(entry->target_kind, row.target) << row.id;
        EXPECT_EQ(entry->component_kind, row.component) << row.id;
        EXPECT_EQ(entry->sub_object, row.sub_object) << row.id;
        EXPECT_EQ(entry->dimension, row.dimension) << row.id;
        EXPECT_EQ(property_dimension(row.id), row.dimension) << row.id;
        // Looking up by the entry's enum value must return the same stored entry, not a copy,
        // which ties each enum value to one row.
        EXPECT_EQ(&bindable_property_entry(entry->property), entry) << row.id;
    }
    // A repeated ID in CATALOGUE_ROWS would shrink the set, so this catches duplicates in the
    // table itself.
    EXPECT_EQ(published.size(), BINDABLE_PROPERTY_COUNT);
    for (const auto& entry : bindable_property_catalogue())
        EXPECT_TRUE(published.contains(entry.id)) << entry.id;
}

// Lookup matches the whole text exactly: empty text, prefixes, a trailing dot, changed case and
// surrounding spaces all miss.
TEST(Binding, LookupIsExactText) {
    const std::string_view near_misses[] = {
        "",
        "wire",
        "wire.",
        "Wire.diameter",
        "wire.Diameter",
        "wire.diameter ",
        " wire.diameter",
        "wire.start",
        "wire.start.",
        "wire.start.w",
        "loopArray.element",
        "yagi.matching.capacitor",
        "simulation.activefrequency",
        "simulation.",
    };
    for (const auto id : near_misses) {
        EXPECT_EQ(find_bindable_property(id), nullptr) << id;
        EXPECT_FALSE(property_dimension(id)) << id;
    }
    // The 16-character string ends in an embedded NUL. It must miss, which shows lookup compares
    // the full length and does not stop at the NUL.
    const std::string with_nul("load.resistance\0", 16);
    EXPECT_FALSE(property_dimension(with_nul));
}

// For every ID, a target of the document on which it is bindable.
PropertyTarget target_accepting(const CatalogueRow& row) {
    // Document rows go to the document target and load rows to RLC_LOAD; component rows are chosen
    // by component kind below.
    if (row.target == T::Document)
        return document_target();
    if (row.target == T::LumpedLoad)
        return object_target(RLC_LOAD);
    switch (*row.component) {
    case K::StraightWire: return object_target(WIRE);
    case K::Vertical: return object_target(VERTICAL);
    case K::Dipole: return object_target(DIPOLE);
    case K::RadialSystem: return object_target(FREE_RADIALS);
    case K::Loop: return object_target(LOOP);
    case K::LoopArray:
        // Element properties need an element sub-object, so they take the array's reflector;
        // array-level properties take the bare array.
        return row.sub_object == S::None ? object_target(LOOP_ARRAY) : object_target(LOOP_ARRAY, ARRAY_REFLECTOR);
    // Yagi rows fall through to the second switch, which chooses by sub-object kind.
    case K::Yagi: break;
    }
    switch (row.sub_object) {
    // The split Yagi's driven element has one uniform diameter, so all three element properties
    // accept it.
    case S::YagiElement: return object_target(SPLIT_YAGI, YAGI_DRIVEN);
    case S::YagiMatchingPart:
        // Rod and tap rows use the Gamma Yagi's own parts. The only other matching row is the
        // capacitance, which goes to the Omega shunt capacitor so the shunt path is covered too.
        if (row.id.starts_with("yagi.matching.rod."))
            return object_target(GAMMA_YAGI, ROD);
        if (row.id.starts_with("yagi.matching.tap."))
            return object_target(GAMMA_YAGI, TAP);
        return object_target(OMEGA_YAGI, SHUNT_CAP);
    // The remaining Yagi rows are the boom origin coordinates, which take the Yagi with no
    // sub-object.
    default: return object_target(SPLIT_YAGI);
    }
}

// Each catalogue row must be accepted on the target chosen by target_accepting, and the returned
// descriptor must match the catalogue entry.
TEST(Binding, EveryPropertyIsAcceptedOnItsTarget) {
    const AntennaDocument d = make_document();
    for (const auto& row : CATALOGUE_ROWS) {
        // The caller's text may die; the descriptor keeps the catalogue's own.
        const std::string caller_text(row.id);
        const auto r = validate_property_binding(d, target_accepting(row), caller_text);
        // r.error() is only streamed when the assertion fails, so it is never read from a
        // successful result.
        ASSERT_TRUE(r) << row.id << ": " << r.error().detail;
        EXPECT_EQ(r->property_id, row.id);
        // Same data pointer as the catalogue entry, so property_id views the catalogue's storage
        // and not caller_text.
        EXPECT_EQ(r->property_id.data(), find_bindable_property(row.id)->id.data());
        EXPECT_EQ(r->dimension, row.dimension);
        EXPECT_EQ(r->property, find_bindable_property(row.id)->property);
    }
}

// Error texts are compared verbatim, so any change in wording breaks these tests.
constexpr std::string_view NOT_ELIGIBLE = "Property is not eligible for parameter binding";
constexpr std::string_view DOCUMENT_ONLY = "Document target accepts only simulation properties";
constexpr std::string_view NEEDS_LOAD = "Load property requires a Lumped Load target";
constexpr std::string_view NO_COMPONENT = "Component target does not exist";
constexpr std::string_view WRONG_TARGET = "Property target type or sub-element is invalid";

// One binding attempt and the error text it must produce.
struct CheckCase {
    std::string_view property_id;
    PropertyTarget target;
    std::string_view detail;  // empty: accepted
};

// An empty detail means the binding must succeed. Otherwise it must fail with the
// InvalidPropertyBinding code and exactly that detail.
void expect_cases(const AntennaDocument& d, std::span<const CheckCase> cases) {
    for (const auto& c : cases) {
        const auto r = validate_property_binding(d, c.target, c.property_id);
        if (c.detail.empty()) {
            // The streamed r.error() runs only when r holds no value, so a successful r is never
            // asked for an error.
            EXPECT_TRUE(r) << c.property_id << ": " << r.error().detail;
            continue;
        }
        // ASSERT_FALSE returns from expect_cases only, so the remaining cases of that table are
        // skipped.
        ASSERT_FALSE(r) << c.property_id;
        EXPECT_EQ(r.error().code, DomainErrorCode::InvalidPropertyBinding) << c.property_id;
        EXPECT_EQ(r.error().detail, c.detail) << c.property_id;
    }
}

// The cases fix the order of the checks: catalogue first, then the document target, then load
// properties, then whether the component exists, and only then the component's type.
TEST(Binding, DocumentAndLoadTargetsInCheckOrder) {
    const AntennaDocument d = make_document();
    // A simulation property on WIRE gets WRONG_TARGET but on NOWHERE gets NO_COMPONENT, so
    // existence is checked before type. A load ID is not a component, so component properties
    // aimed at RLC_LOAD get NO_COMPONENT.
    const CheckCase cases[] = {
        // The catalogue comes first, whatever the target.
        {"simulation.ActiveFrequency", document_target(), NOT_ELIGIBLE},
        {"wire.radius", object_target(WIRE), NOT_ELIGIBLE},
        {"load.resistance ", object_target(RLC_LOAD), NOT_ELIGIBLE},
        // The document takes the simulation properties and nothing else.
        {"simulation.activeFrequency", document_target(), ""},
        {"simulation.referenceImpedance", document_target(), ""},
        {"load.resistance", document_target(), DOCUMENT_ONLY},
        {"wire.diameter", document_target(), DOCUMENT_ONLY},
        {"yagi.matching.capacitor.capacitance", document_target(), DOCUMENT_ONLY},
        // load.resistance: a sub-object-free target naming a load with a resistance.
        {"load.resistance", object_target(RLC_LOAD), ""},
        {"load.resistance", object_target(FIXED_LOAD), ""},
        {"load.resistance", object_target(RLC_LOAD, ROD), NEEDS_LOAD},
        {"load.resistance", object_target(LCQ_LOAD), NEEDS_LOAD},
        {"load.resistance", object_target(LAPLACE_LOAD), NEEDS_LOAD},
        {"load.resistance", object_target(DIPOLE), NEEDS_LOAD},
        {"load.resistance", object_target(NOWHERE), NEEDS_LOAD},
        // Everything else needs a component.
        {"wire.diameter", object_target(RLC_LOAD), NO_COMPONENT},
        {"wire.diameter", object_target(NOWHERE), NO_COMPONENT},
        {"wire.diameter", object_target(NOWHERE, ROD), NO_COMPONENT},
        {"simulation.activeFrequency", object_target(NOWHERE), NO_COMPONENT},
        {"simulation.activeFrequency", object_target(WIRE), WRONG_TARGET},
        {"simulation.referenceImpedance", object_target(RLC_LOAD), NO_COMPONENT},
    };
    // All cases run against the same freshly built document.
    expect_cases(d, cases);
}

// Rules applied once the target component exists: its concrete type, whether a sub-object is
// allowed, and which sub-objects belong to it.
TEST(Binding, ComponentFamilyRules) {
    const AntennaDocument d = make_document();
    // Every refusal here reports the same WRONG_TARGET text, so these cases tell accepted from
    // refused but not which rule refused.
    const CheckCase cases[] = {
        // The concrete type decides.
        {"wire.diameter", object_target(VERTICAL), WRONG_TARGET},
        {"vertical.height", object_target(WIRE), WRONG_TARGET},
        {"dipole.includedAngle", object_target(VERTICAL), WRONG_TARGET},
        {"radial.length", object_target(DIPOLE), WRONG_TARGET},
        {"loop.width", object_target(LOOP_ARRAY), WRONG_TARGET},
        {"loopArray.boomOrigin.x", object_target(LOOP), WRONG_TARGET},
        {"loopArray.element.width", object_target(LOOP, ARRAY_DRIVEN), WRONG_TARGET},
        {"yagi.boomOrigin.x", object_target(LOOP_ARRAY), WRONG_TARGET},
        {"yagi.element.totalLength", object_target(LOOP_ARRAY, ARRAY_DRIVEN), WRONG_TARGET},
        // Properties without a sub-object refuse one.
        {"dipole.diameter", object_target(DIPOLE, ROD), WRONG_TARGET},
        {"wire.start.x", object_target(WIRE, WIRE), WRONG_TARGET},
        {"loopArray.boomOrigin.y", object_target(LOOP_ARRAY, ARRAY_DRIVEN), WRONG_TARGET},
        {"yagi.boomOrigin.z", object_target(SPLIT_YAGI, YAGI_DRIVEN), WRONG_TARGET},
        // An attached Radial System's Center belongs to its parent.
        {"radial.center.x", object_target(ATTACHED_RADIALS), WRONG_TARGET},
        {"radial.center.z", object_target(ATTACHED_RADIALS), WRONG_TARGET},
        {"radial.length", object_target(ATTACHED_RADIALS), ""},
        {"radial.startAzimuth", object_target(ATTACHED_RADIALS), ""},
        {"radial.center.y", object_target(FREE_RADIALS), ""},
        // Loop Array elements: one of this array's own.
        {"loopArray.element.width", object_target(LOOP_ARRAY, ARRAY_DRIVEN), ""},
        {"loopArray.element.width", object_target(OTHER_LOOP_ARRAY, OTHER_ARRAY_DRIVEN), ""},
        {"loopArray.element.width", object_target(LOOP_ARRAY), WRONG_TARGET},
        {"loopArray.element.width", object_target(LOOP_ARRAY, OTHER_ARRAY_DRIVEN), WRONG_TARGET},
        {"loopArray.element.height", object_target(LOOP_ARRAY, LOOP_ARRAY), WRONG_TARGET},
        // Yagi elements; a stepped profile cannot take one diameter.
        {"yagi.element.boomPosition", object_target(GAMMA_YAGI, YAGI_STEPPED_DIRECTOR), ""},
        {"yagi.element.totalLength", object_target(GAMMA_YAGI, YAGI_STEPPED_DIRECTOR), ""},
        {"yagi.element.diameter", object_target(GAMMA_YAGI, YAGI_REFLECTOR), ""},
        {"yagi.element.diameter", object_target(GAMMA_YAGI, YAGI_STEPPED_DIRECTOR), WRONG_TARGET},
        {"yagi.element.boomPosition", object_target(GAMMA_YAGI), WRONG_TARGET},
        {"yagi.element.boomPosition", object_target(GAMMA_YAGI, ROD), WRONG_TARGET},
        {"yagi.element.totalLength", object_target(GAMMA_YAGI, ARRAY_DRIVEN), WRONG_TARGET},
    };
    // The loop array cases include OTHER_ARRAY_DRIVEN offered to LOOP_ARRAY, which is refused even
    // though it is a real element of another array.
    expect_cases(d, cases);
}

// Matching properties need a Yagi that has matching values, and each property needs the right kind
// of part.
TEST(Binding, YagiMatchingParts) {
    const AntennaDocument d = make_document();
    // The split Yagi has no matching values, so it refuses every matching property. With Gamma,
    // the lone series capacitor may be bound with no sub-object. With Omega, the shunt capacitor
    // makes the bare target ambiguous and it is refused.
    const CheckCase cases[] = {
        // No network, no matching property.
        {"yagi.matching.rod.length", object_target(SPLIT_YAGI, ROD), WRONG_TARGET},
        {"yagi.matching.capacitor.capacitance", object_target(SPLIT_YAGI), WRONG_TARGET},
        {"yagi.matching.capacitor.capacitance", object_target(SPLIT_YAGI, SERIES_CAP), WRONG_TARGET},
        // Rod and tap properties name their own part.
        {"yagi.matching.rod.length", object_target(GAMMA_YAGI, ROD), ""},
        {"yagi.matching.rod.spacing", object_target(OMEGA_YAGI, ROD), ""},
        {"yagi.matching.rod.diameter", object_target(GAMMA_YAGI, ROD), ""},
        {"yagi.matching.rod.length", object_target(GAMMA_YAGI), WRONG_TARGET},
        {"yagi.matching.rod.length", object_target(GAMMA_YAGI, TAP), WRONG_TARGET},
        {"yagi.matching.rod.diameter", object_target(GAMMA_YAGI, YAGI_DRIVEN), WRONG_TARGET},
        {"yagi.matching.tap.position", object_target(GAMMA_YAGI, TAP), ""},
        {"yagi.matching.tap.position", object_target(GAMMA_YAGI, ROD), WRONG_TARGET},
        {"yagi.matching.tap.position", object_target(GAMMA_YAGI), WRONG_TARGET},
        // Capacitors: series, or shunt when there is one; no sub-object only
        // while the series capacitor is the only one.
        {"yagi.matching.capacitor.capacitance", object_target(GAMMA_YAGI, SERIES_CAP), ""},
        {"yagi.matching.capacitor.capacitance", object_target(GAMMA_YAGI), ""},
        {"yagi.matching.capacitor.capacitance", object_target(GAMMA_YAGI, SHUNT_CAP), WRONG_TARGET},
        {"yagi.matching.capacitor.capacitance", object_target(GAMMA_YAGI, INPUT), WRONG_TARGET},
        {"yagi.matching.capacitor.capacitance", object_target(OMEGA_YAGI, SERIES_CAP), ""},
        {"yagi.matching.capacitor.capacitance", object_target(OMEGA_YAGI, SHUNT_CAP), ""},
        {"yagi.matching.capacitor.capacitance", object_target(OMEGA_YAGI), WRONG_TARGET},
        {"yagi.matching.capacitor.capacitance", object_target(OMEGA_YAGI, ROD), WRONG_TARGET},
    };
    // ROD is accepted on both Gamma and Omega Yagis because the two share the same part IDs.
    expect_cases(d, cases);
}

// Chooses the capacitor from the sub-object. A bare target means the series capacitor only while
// no shunt capacitor exists, and an ID that is not a capacitor yields nullopt.
TEST(Binding, MatchingCapacitorChosenBySubObject) {
    const AntennaDocument d = make_document();
    // Dereferences the lookup and the get<> cast without checks; the document from make_document
    // has both Yagis with these IDs.
    const auto& gamma = *find_component_by_id(d, GAMMA_YAGI)->as_any().get<YagiComponent>();
    const auto& omega = *find_component_by_id(d, OMEGA_YAGI)->as_any().get<YagiComponent>();
    // values is set because these Yagis were built with a matching kind other than None.
    const YagiMatchingValues& g = *gamma.matching().values;
    const YagiMatchingValues& o = *omega.matching().values;
    EXPECT_EQ(bound_matching_capacitor(g, std::nullopt), MatchingCapacitor::Series);
    EXPECT_EQ(bound_matching_capacitor(g, SERIES_CAP), MatchingCapacitor::Series);
    EXPECT_EQ(bound_matching_capacitor(g, SHUNT_CAP), std::nullopt);
    // The Omega Yagi has two capacitors, so no sub-object resolves to neither.
    EXPECT_EQ(bound_matching_capacitor(o, std::nullopt), std::nullopt);
    EXPECT_EQ(bound_matching_capacitor(o, SERIES_CAP), MatchingCapacitor::Series);
    EXPECT_EQ(bound_matching_capacitor(o, SHUNT_CAP), MatchingCapacitor::Shunt);
    // TAP is a real matching part but not a capacitor.
    EXPECT_EQ(bound_matching_capacitor(o, TAP), std::nullopt);
}

// Calls the Yagi checks directly, without the document. The element check takes only the element
// list, while the matching check takes the whole Yagi so it can see whether matching values exist.
TEST(Binding, YagiTargetChecksOnTheirOwn) {
    const AntennaDocument d = make_document();
    const auto& gamma = *find_component_by_id(d, GAMMA_YAGI)->as_any().get<YagiComponent>();
    const auto& split = *find_component_by_id(d, SPLIT_YAGI)->as_any().get<YagiComponent>();
    EXPECT_TRUE(check_yagi_element_binding_target(gamma.elements(), "yagi.element.diameter", YAGI_DRIVEN));
    EXPECT_FALSE(check_yagi_element_binding_target(gamma.elements(), "yagi.element.diameter", YAGI_STEPPED_DIRECTOR));
    // NOWHERE is not one of the elements, so even a property that every element takes is refused.
    EXPECT_FALSE(check_yagi_element_binding_target(gamma.elements(), "yagi.element.boomPosition", NOWHERE));
    EXPECT_TRUE(check_yagi_matching_binding_target("yagi.matching.tap.position", TAP, gamma));
    // The split Yagi has no matching values, so the tap is refused even though its ID is valid on
    // the Gamma Yagi.
    EXPECT_FALSE(check_yagi_matching_binding_target("yagi.matching.tap.position", TAP, split));
    // An ID outside the matching family is refused, whatever the part.
    EXPECT_FALSE(check_yagi_matching_binding_target("yagi.matching.input", INPUT, gamma));
    // A non-matching ID is refused even with no part given.
    EXPECT_FALSE(check_yagi_matching_binding_target("yagi.boomOrigin.x", std::nullopt, gamma));
}

// The optional bound value is checked against the property's dimension only after the property and
// target pass.
TEST(Binding, DimensionOfTheBoundValueIsCheckedLast) {
    const AntennaDocument d = make_document();
    // One value for each of three dimensions. Each case offers a value whose dimension differs
    // from its property's, or pairs it with a failing property or target.
    const ParameterValue length = new_parameter_value(1.5, D::Length).value();
    const ParameterValue angle = new_parameter_value(0.5, D::Angle).value();
    const ParameterValue hertz = new_parameter_value(7e6, D::Frequency).value();

    // The right dimension on an accepted target succeeds and reports Angle.
    const auto accepted = validate_property_binding(d, object_target(DIPOLE), "dipole.includedAngle", angle);
    ASSERT_TRUE(accepted);
    EXPECT_EQ(accepted->dimension, D::Angle);

    struct Case {
        std::string_view property_id;
        PropertyTarget target;
        ParameterValue value;
        std::string_view detail;
    };
    // The first three fail only on dimension. The last three would also fail on dimension, yet
    // they report the earlier target or catalogue error instead.
    const Case cases[] = {
        {"dipole.includedAngle", object_target(DIPOLE), length,
         "Property Binding dimension does not match its semantic property"},
        {"simulation.activeFrequency", document_target(), length,
         "Property Binding dimension does not match its semantic property"},
        {"simulation.referenceImpedance", document_target(), hertz,
         "Property Binding dimension does not match its semantic property"},
        // The target is judged before the value.
        {"dipole.includedAngle", object_target(WIRE), length, WRONG_TARGET},
        {"load.resistance", document_target(), hertz, DOCUMENT_ONLY},
        {"dipole.angle", object_target(DIPOLE), angle, NOT_ELIGIBLE},
    };
    for (const auto& c : cases) {
        const auto r = validate_property_binding(d, c.target, c.property_id, c.value);
        ASSERT_FALSE(r) << c.property_id;
        EXPECT_EQ(r.error().code, DomainErrorCode::InvalidPropertyBinding) << c.property_id;
        EXPECT_EQ(r.error().detail, c.detail) << c.property_id;
    }

    // A descriptor built by hand, so the dimension check is tested apart from catalogue lookup and
    // targets.
    const PropertyDescriptor wire_diameter{"wire.diameter", D::Length, BindableProperty::WireDiameter};
    EXPECT_TRUE(check_property_binding_dimension(wire_diameter, D::Length));
    const auto scalar = check_property_binding_dimension(wire_diameter, D::Scalar);
    ASSERT_FALSE(scalar);
    // The error equals what the shared constructor builds, code and detail both.
    EXPECT_EQ(scalar.error(), new_property_binding_error(
                                  "Property Binding dimension does not match its semantic property"));
}

// The constructor puts the InvalidPropertyBinding code on whatever detail text it is given.
TEST(Binding, ErrorConstructorUsesBindingCode) {
    const DomainError e = new_property_binding_error("Unsupported component target");
    EXPECT_EQ(e.code, DomainErrorCode::InvalidPropertyBinding);
    EXPECT_EQ(e.detail, "Unsupported component target");
}

}  // namespace
}  // namespace orvex::domain
