/*
 * Decides which document, lumped-load or component properties a parameter may be bound to. A
 * compile-time catalogue, one row per BindableProperty in enumerator order, pairs each property id
 * string with its family and dimension, and derives from the family the target kind, component
 * type and sub-object rule. validate_property_binding_for looks an id up in the catalogue and then
 * applies the document, load and component rules in a fixed order. The component rule hands Yagi
 * parts to check_yagi_element_binding_target, check_yagi_matching_binding_target and
 * bound_matching_capacitor. check_property_binding_dimension is a separate step that compares a
 * parameter's dimension with the descriptor the validation returned.
 */
#include "orvex/domain/parameters/binding.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"

#include <algorithm>
#include <array>
#include <utility>

namespace orvex::domain {

namespace {

// Every family except Simulation and Load targets a component.
constexpr BindingTargetKind target_kind_of(PropertyFamily family) {
    switch (family) {
    case PropertyFamily::Simulation: return BindingTargetKind::Document;
    case PropertyFamily::Load: return BindingTargetKind::LumpedLoad;
    default: return BindingTargetKind::Component;
    }
}

// Families with no component type, such as Simulation and Load, get nullopt, and family_rule_holds
// then rejects any component target for them. Several families share one component type: the
// element and matching families bind inside a LoopArray or a Yagi.
constexpr std::optional<ComponentKind> component_kind_of(PropertyFamily family) {
    switch (family) {
    case PropertyFamily::Wire: return ComponentKind::StraightWire;
    case PropertyFamily::Vertical: return ComponentKind::Vertical;
    case PropertyFamily::Dipole: return ComponentKind::Dipole;
    case PropertyFamily::Radial: return ComponentKind::RadialSystem;
    case PropertyFamily::LoopArrayElement:
    case PropertyFamily::LoopArray: return ComponentKind::LoopArray;
    case PropertyFamily::Loop: return ComponentKind::Loop;
    case PropertyFamily::YagiElement:
    case PropertyFamily::YagiMatching:
    case PropertyFamily::Yagi: return ComponentKind::Yagi;
    default: return std::nullopt;
    }
}

// Only the three families that address a part inside a component need a sub-object id; every other
// family must have none.
constexpr BindingSubObject sub_object_of(PropertyFamily family) {
    switch (family) {
    case PropertyFamily::LoopArrayElement: return BindingSubObject::LoopArrayElement;
    case PropertyFamily::YagiElement: return BindingSubObject::YagiElement;
    case PropertyFamily::YagiMatching: return BindingSubObject::YagiMatchingPart;
    default: return BindingSubObject::None;
    }
}

// Derives the last three fields from the family, so a catalogue row states only property, id
// string, family and dimension and cannot contradict its family.
constexpr BindablePropertyEntry entry(BindableProperty property, std::string_view id, PropertyFamily family,
                                      ParameterDimension dimension) {
    return BindablePropertyEntry{property,
                                 id,
                                 family,
                                 dimension,
                                 target_kind_of(family),
                                 component_kind_of(family),
                                 sub_object_of(family)};
}

using P = BindableProperty;
using F = PropertyFamily;
using D = ParameterDimension;

// Row i must hold enumerator i, because bindable_property_entry indexes the array by enumerator
// value; the static_asserts below check this at compile time. validate_property_binding_for relies
// on every Simulation row's id starting with "simulation.".
constexpr std::array<BindablePropertyEntry, BINDABLE_PROPERTY_COUNT> CATALOGUE = {{
    entry(P::SimulationActiveFrequency, "simulation.activeFrequency", F::Simulation, D::Frequency),
    entry(P::SimulationReferenceImpedance, "simulation.referenceImpedance", F::Simulation, D::Resistance),
    entry(P::LoadResistance, "load.resistance", F::Load, D::Resistance),
    entry(P::WireStartX, "wire.start.x", F::Wire, D::Length),
    entry(P::WireStartY, "wire.start.y", F::Wire, D::Length),
    entry(P::WireStartZ, "wire.start.z", F::Wire, D::Length),
    entry(P::WireEndX, "wire.end.x", F::Wire, D::Length),
    entry(P::WireEndY, "wire.end.y", F::Wire, D::Length),
    entry(P::WireEndZ, "wire.end.z", F::Wire, D::Length),
    entry(P::WireDiameter, "wire.diameter", F::Wire, D::Length),
    entry(P::VerticalBaseX, "vertical.base.x", F::Vertical, D::Length),
    entry(P::VerticalBaseY, "vertical.base.y", F::Vertical, D::Length),
    entry(P::VerticalBaseZ, "vertical.base.z", F::Vertical, D::Length),
    entry(P::VerticalHeight, "vertical.height", F::Vertical, D::Length),
    entry(P::VerticalDiameter, "vertical.diameter", F::Vertical, D::Length),
    entry(P::DipoleCenterX, "dipole.center.x", F::Dipole, D::Length),
    entry(P::DipoleCenterY, "dipole.center.y", F::Dipole, D::Length),
    entry(P::DipoleCenterZ, "dipole.center.z", F::Dipole, D::Length),
    entry(P::DipoleTotalLength, "dipole.totalLength", F::Dipole, D::Length),
    entry(P::DipoleDiameter, "dipole.diameter", F::Dipole, D::Length),
    entry(P::DipoleIncludedAngle, "dipole.includedAngle", F::Dipole, D::Angle),
    entry(P::RadialCenterX, "radial.center.x", F::Radial, D::Length),
    entry(P::RadialCenterY, "radial.center.y", F::Radial, D::Length),
    entry(P::RadialCenterZ, "radial.center.z", F::Radial, D::Length),
    entry(P::RadialLength, "radial.length", F::Radial, D::Length),
    entry(P::RadialDiameter, "radial.diameter", F::Radial, D::Length),
    entry(P::RadialStartAzimuth, "radial.startAzimuth", F::Radial, D::Angle),
    entry(P::RadialElevation, "radial.elevation", F::Radial, D::Angle),
    entry(P::LoopCenterX, "loop.center.x", F::Loop, D::Length),
    entry(P::LoopCenterY, "loop.center.y", F::Loop, D::Length),
    entry(P::LoopCenterZ, "loop.center.z", F::Loop, D::Length),
    entry(P::LoopWidth, "loop.width", F::Loop, D::Length),
    entry(P::LoopHeight, "loop.height", F::Loop, D::Length),
    entry(P::LoopDiameter, "loop.diameter", F::Loop, D::Length),
    entry(P::LoopArrayBoomOriginX, "loopArray.boomOrigin.x", F::LoopArray, D::Length),
    entry(P::LoopArrayBoomOriginY, "loopArray.boomOrigin.y", F::LoopArray, D::Length),
    entry(P::LoopArrayBoomOriginZ, "loopArray.boomOrigin.z", F::LoopArray, D::Length),
    entry(P::LoopArrayElementBoomPosition, "loopArray.element.boomPosition", F::LoopArrayElement, D::Length),
    entry(P::LoopArrayElementWidth, "loopArray.element.width", F::LoopArrayElement, D::Length),
    entry(P::LoopArrayElementHeight, "loopArray.element.height", F::LoopArrayElement, D::Length),
    entry(P::LoopArrayElementDiameter, "loopArray.element.diameter", F::LoopArrayElement, D::Length),
    entry(P::YagiBoomOriginX, "yagi.boomOrigin.x", F::Yagi, D::Length),
    entry(P::YagiBoomOriginY, "yagi.boomOrigin.y", F::Yagi, D::Length),
    entry(P::YagiBoomOriginZ, "yagi.boomOrigin.z", F::Yagi, D::Length),
    entry(P::YagiElementBoomPosition, "yagi.element.boomPosition", F::YagiElement, D::Length),
    entry(P::YagiElementTotalLength, "yagi.element.totalLength", F::YagiElement, D::Length),
    entry(P::YagiElementDiameter, "yagi.element.diameter", F::YagiElement, D::Length),
    entry(P::YagiMatchingRodLength, "yagi.matching.rod.length", F::YagiMatching, D::Length),
    entry(P::YagiMatchingRodSpacing, "yagi.matching.rod.spacing", F::YagiMatching, D::Length),
    entry(P::YagiMatchingRodDiameter, "yagi.matching.rod.diameter", F::YagiMatching, D::Length),
    entry(P::YagiMatchingTapPosition, "yagi.matching.tap.position", F::YagiMatching, D::Length),
    entry(P::YagiMatchingCapacitorCapacitance, "yagi.matching.capacitor.capacitance", F::YagiMatching,
          D::Capacitance),
}};

// The table is indexed by the enumerator; keep the two in step.
constexpr bool catalogue_in_enum_order() {
    // Compile-time scan: any row whose enumerator value differs from its index, for example after
    // two rows are swapped, fails the build.
    for (std::size_t i = 0; i < CATALOGUE.size(); ++i)
        if (static_cast<std::size_t>(CATALOGUE[i].property) != i)
            return false;
    return true;
}
static_assert(catalogue_in_enum_order());
// Pins BINDABLE_PROPERTY_COUNT to one past YagiMatchingCapacitorCapacitance, the last row written,
// so the count cannot run ahead of the rows.
static_assert(static_cast<std::size_t>(P::YagiMatchingCapacitorCapacitance) + 1 == BINDABLE_PROPERTY_COUNT);

constexpr std::string_view NOT_ELIGIBLE = "Property is not eligible for parameter binding";
constexpr std::string_view DOCUMENT_TARGET_ONLY_SIMULATION = "Document target accepts only simulation properties";
// Also used when a load exists but its model kind cannot take a bound resistance.
constexpr std::string_view LOAD_TARGET_REQUIRED = "Load property requires a Lumped Load target";
constexpr std::string_view COMPONENT_TARGET_MISSING = "Component target does not exist";
constexpr std::string_view TARGET_TYPE_INVALID = "Property target type or sub-element is invalid";
constexpr std::string_view DIMENSION_MISMATCH = "Property Binding dimension does not match its semantic property";

// Every failure here carries DomainErrorCode::InvalidPropertyBinding; only the message tells the
// cases apart.
std::unexpected<DomainError> binding_failure(std::string_view message) {
    return std::unexpected(new_property_binding_error(std::string(message)));
}

bool is_radial_center(BindableProperty property) {
    return property == P::RadialCenterX || property == P::RadialCenterY || property == P::RadialCenterZ;
}

// The family's component type, sub-object rule and extra condition.
bool family_rule_holds(const BindablePropertyEntry& entry, const SemanticComponent& component,
                       const std::optional<ObjectId>& sub_object_id) {
    // Also rejects families without a component type, e.g. a simulation property aimed at a
    // component.
    if (!entry.component_kind || component.kind() != *entry.component_kind)
        return false;
    // Each get<> below runs only after the kind check above has matched, so every view is read as
    // the type its family names.
    const ComponentView view = component.as_any();
    switch (entry.sub_object) {
    case BindingSubObject::None:
        // A whole-component property given a sub-object id is rejected rather than ignored.
        if (sub_object_id)
            return false;
        // An attached Radial System's Center belongs to its parent.
        if (is_radial_center(entry.property))
            return !view.get<RadialSystemComponent>()->parent_attachment().has_value();
        return true;
    // The id must name one of the array's current elements; an empty element list rejects every
    // id.
    case BindingSubObject::LoopArrayElement: {
        if (!sub_object_id)
            return false;
        const auto& elements = view.get<LoopArrayComponent>()->elements();
        return std::any_of(elements.begin(), elements.end(),
                           [&](const LoopArrayElement& element) { return element.id == *sub_object_id; });
    }
    case BindingSubObject::YagiElement:
        if (!sub_object_id)
            return false;
        return check_yagi_element_binding_target(view.get<YagiComponent>()->elements(), entry.id, *sub_object_id);
    case BindingSubObject::YagiMatchingPart:
        // Unlike elements, a matching property may come without a sub-object id; for the capacitor
        // it is then resolved by bound_matching_capacitor.
        return check_yagi_matching_binding_target(entry.id, sub_object_id, *view.get<YagiComponent>());
    }
    // Reached only for a sub_object value outside the four handled cases.
    return false;
}

PropertyDescriptor descriptor_of(const BindablePropertyEntry& entry) {
    return PropertyDescriptor{entry.id, entry.dimension, entry.property};
}

}  // namespace

// The span views the static table and stays valid for the life of the program.
std::span<const BindablePropertyEntry> bindable_property_catalogue() noexcept { return CATALOGUE; }

// Direct index without bounds check, valid only for enumerators below BINDABLE_PROPERTY_COUNT.
const BindablePropertyEntry& bindable_property_entry(BindableProperty property) noexcept {
    return CATALOGUE[static_cast<std::size_t>(property)];
}

// Linear, exact, case-sensitive scan; an unknown id, including a prefix such as "wire.start",
// gives nullptr.
const BindablePropertyEntry* find_bindable_property(std::string_view property_id) noexcept {
    for (const auto& candidate : CATALOGUE)
        if (candidate.id == property_id)
            return &candidate;
    return nullptr;
}

// nullopt for any id outside the catalogue.
std::optional<ParameterDimension> property_dimension(std::string_view property_id) noexcept {
    const BindablePropertyEntry* found = find_bindable_property(property_id);
    if (!found)
        return std::nullopt;
    return found->dimension;
}

DomainError new_property_binding_error(std::string message) {
    return make_error(DomainErrorCode::InvalidPropertyBinding, std::move(message));
}

// Checks run in a fixed order and the first failure wins: unknown id, document target, the load
// property, then component existence and the family rule. For example "wire.diameter" with no
// semantic object fails as document-only-simulation, while "simulation.activeFrequency" aimed at
// an existing component reaches family_rule_holds and fails as an invalid target type. On success
// the descriptor carries the catalogue's id, dimension and property.
Result<PropertyDescriptor> validate_property_binding_for(const PropertyTarget& target, std::string_view property_id,
                                                         const SemanticComponent* component, const LumpedLoad* load) {
    const BindablePropertyEntry* found = find_bindable_property(property_id);
    if (!found)
        return binding_failure(NOT_ELIGIBLE);

    const PropertyTarget::SemanticObject* object = target.semantic_object();
    // A target without a semantic object is the document itself; only ids with the "simulation."
    // prefix bind there.
    if (!object) {
        if (!property_id.starts_with("simulation."))
            return binding_failure(DOCUMENT_TARGET_ONLY_SIMULATION);
        return descriptor_of(*found);
    }

    // The load resistance is the only property checked against the load pointer; its three
    // distinct failures share one message.
    if (found->property == P::LoadResistance) {
        if (object->sub_object_id)
            return binding_failure(LOAD_TARGET_REQUIRED);
        if (!load)
            return binding_failure(LOAD_TARGET_REQUIRED);
        // Only series RLC and fixed-impedance models accept a bound resistance.
        if (load->model.kind != LoadModelKind::SeriesRlc && load->model.kind != LoadModelKind::FixedImpedance)
            return binding_failure(LOAD_TARGET_REQUIRED);
        return descriptor_of(*found);
    }

    // A null component means the target did not resolve to one.
    if (!component)
        return binding_failure(COMPONENT_TARGET_MISSING);

    if (!family_rule_holds(*found, *component, object->sub_object_id))
        return binding_failure(TARGET_TYPE_INVALID);

    return descriptor_of(*found);
}

// Exact match only: a Scalar parameter cannot bind to a Length property.
Status check_property_binding_dimension(const PropertyDescriptor& descriptor, ParameterDimension dimension) {
    if (dimension != descriptor.dimension)
        return binding_failure(DIMENSION_MISMATCH);
    return {};
}

// The element is found by id, and an unknown id gives false for every property. The diameter
// property is accepted only for an element with fewer than two diameter entries; other element
// properties need just the id.
bool check_yagi_element_binding_target(std::span<const YagiElement> elements, std::string_view property_id,
                                       const ObjectId& sub_object_id) {
    const auto element = std::find_if(elements.begin(), elements.end(),
                                      [&](const YagiElement& e) { return e.id() == sub_object_id; });
    if (element == elements.end())
        return false;
    // Binding one diameter would flatten a stepped profile.
    if (property_id == "yagi.element.diameter")
        return element->diameter_profile().size() < 2;
    return true;
}

bool check_yagi_matching_binding_target(std::string_view property_id, const std::optional<ObjectId>& sub_object_id,
                                        const YagiComponent& yagi) {
    // Without matching values the Yagi has no rod, tap or capacitor, so every matching property is
    // rejected.
    const std::optional<YagiMatchingValues>& values = yagi.matching().values;
    if (!values)
        return false;
    // Rod and tap properties require exactly that part's id; a missing id or another part's id
    // fails.
    if (property_id == "yagi.matching.rod.length" || property_id == "yagi.matching.rod.spacing" ||
        property_id == "yagi.matching.rod.diameter")
        return sub_object_id && *sub_object_id == values->rod_id;
    if (property_id == "yagi.matching.tap.position")
        return sub_object_id && *sub_object_id == values->tap_id;
    // Capacitance may name the series or shunt capacitor, or omit the id when no shunt capacitor
    // exists.
    if (property_id == "yagi.matching.capacitor.capacitance")
        return bound_matching_capacitor(*values, sub_object_id).has_value();
    // Any other id string, including an element property routed here, is rejected.
    return false;
}

// Resolves which capacitor a capacitance binding addresses. With no sub-object id the series
// capacitor is chosen only when no shunt capacitor exists; when one does, an absent id matches
// neither. With an id, it must equal the series or the shunt capacitor's id.
std::optional<MatchingCapacitor> bound_matching_capacitor(const YagiMatchingValues& values,
                                                          const std::optional<ObjectId>& sub_object_id) {
    if (!sub_object_id) {
        if (values.shunt_capacitor_id)
            return std::nullopt;
        return MatchingCapacitor::Series;
    }
    if (*sub_object_id == values.series_capacitor_id)
        return MatchingCapacitor::Series;
    if (values.shunt_capacitor_id && *sub_object_id == *values.shunt_capacitor_id)
        return MatchingCapacitor::Shunt;
    return std::nullopt;
}

}  // namespace orvex::domain
