/*
 * Writes evaluated parameter values into an antenna document through its property bindings.
 * apply_parameter_bindings evaluates the parameters once, copies the document with the new
 * parameter list, writes each binding in list order, and then validates the whole copy. Each write
 * is routed by target: document-level simulation settings, a Lumped Load's resistance, or one of
 * seven concrete component kinds. The object is rebuilt through its own constructor or reshape
 * function and only then swapped in, so every write re-runs that object's checks. A
 * TargetPositions index, built once per pass, maps IDs to vector slots and is valid because
 * replacements keep each slot and ID.
 */
#include "orvex/domain/document/binding_application.hpp"

#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/document/settings.hpp"
#include "orvex/domain/document/validation.hpp"
#include "orvex/domain/values/quantity.hpp"

#include <algorithm>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace orvex::domain {

namespace {

using P = BindableProperty;

// Fixed failure texts. They are wrapped by binding_failure into a property binding error, except
// the fixed-impedance one, which is raised as an InvalidLumpedLoad error.
constexpr std::string_view MISSING_PARAMETER = "Binding references a missing parameter";
constexpr std::string_view DIMENSION_MISMATCH = "Binding parameter dimension does not match the semantic property";
constexpr std::string_view COMPONENT_DISAPPEARED = "Component target disappeared";
constexpr std::string_view UNSUPPORTED_COMPONENT = "Unsupported component target";
constexpr std::string_view LOAD_DISAPPEARED = "Lumped Load target disappeared";
constexpr std::string_view NO_BINDABLE_RESISTANCE = "This Lumped Load model has no bindable resistance";
constexpr std::string_view NO_COORDINATE_AXIS = "Property does not select a coordinate axis";
constexpr std::string_view NO_MATCHING_SYSTEM = "Yagi has no matching system";
constexpr std::string_view ATTACHED_RADIAL_CENTER = "Attached Radial center is owned by its parent attachment";
constexpr std::string_view NOT_ELIGIBLE = "Property is not eligible for parameter binding";
constexpr std::string_view DOCUMENT_TARGET_ONLY_SIMULATION = "Document target accepts only simulation properties";
// The check's own message, for a binding that no longer fits its target.
constexpr std::string_view TARGET_TYPE_INVALID = "Property target type or sub-element is invalid";
constexpr std::string_view FIXED_IMPEDANCE_INVALID =
    "Fixed impedance requires non-negative R, finite X and positive reference frequency";

std::unexpected<DomainError> binding_failure(std::string_view message) {
    return std::unexpected(new_property_binding_error(std::string(message)));
}

std::unexpected<DomainError> wrong_target() { return binding_failure(TARGET_TYPE_INVALID); }

// One value on its way into the document.
struct BoundWrite {
    // The catalogue's enum value selects the switch case. The text id is kept alongside it because
    // replace_coordinate_axis reads the axis from its last two characters.
    BindableProperty property;
    std::string_view property_id;  // the catalogue's text
    // Set only when the target names a sub-element, such as a loop-array element, a Yagi element
    // or a matching capacitor.
    std::optional<ObjectId> sub_object_id;
    double value;
};

// ---------------------------------------------------------------------------
// Document-level objects

Status write_simulation(AntennaDocument& document, const BoundWrite& write) {
    const SimulationSettings& current = document.simulation;
    switch (write.property) {
    // Any constructor failure returns before the assignment, so document.simulation keeps its old
    // value. The ground setting is carried over unchanged in both cases.
    case P::SimulationActiveFrequency: {
        const Frequency frequency = ORVEX_TRY(new_frequency(write.value));
        // Rebuilt through the settings constructor: frequency first, then impedance.
        document.simulation =
            ORVEX_TRY(new_simulation_settings(current.ground, frequency, current.reference_impedance));
        return {};
    }
    case P::SimulationReferenceImpedance: {
        const Resistance impedance = ORVEX_TRY(new_resistance(write.value));
        document.simulation = ORVEX_TRY(new_simulation_settings(current.ground, current.active_frequency, impedance));
        return {};
    }
    // A document-level target has no semantic object, so any property outside the two simulation
    // ones lands here.
    default:
        return binding_failure(DOCUMENT_TARGET_ONLY_SIMULATION);
    }
}

Result<LoadImpedanceModel> model_with_resistance(const LoadImpedanceModel& model, Resistance resistance) {
    switch (model.kind) {
    case LoadModelKind::SeriesRlc:
        // Series RLC keeps its inductance and capacitance and swaps only the resistance.
        return new_series_rlc_model(resistance, model.inductance, model.capacitance);
    case LoadModelKind::FixedImpedance:
        // A fixed impedance needs both the reactance and the reference frequency to rebuild. If
        // either is missing, the write fails instead of inventing a value.
        if (!model.reactance || !model.reference_frequency)
            return fail(DomainErrorCode::InvalidLumpedLoad, std::string(FIXED_IMPEDANCE_INVALID));
        return new_fixed_impedance_model(resistance, *model.reactance, *model.reference_frequency);
    // These two models have no single resistance slot, so they fall through to the
    // no-bindable-resistance failure.
    case LoadModelKind::LcWithQ:
    case LoadModelKind::LaplacePolynomial:
        break;
    }
    return binding_failure(NO_BINDABLE_RESISTANCE);
}

Status write_load_resistance(AntennaDocument& document, std::optional<std::size_t> position, double value) {
    // An empty position means no load with the target's ID was present when the index was built.
    if (!position)
        return binding_failure(LOAD_DISAPPEARED);
    LumpedLoad* load = &document.lumped_loads[*position];
    const Resistance resistance = ORVEX_TRY(new_resistance(value));
    LoadImpedanceModel model = ORVEX_TRY(model_with_resistance(load->model, resistance));
    // Rebuilt so the load's own rules are checked again.
    *load = ORVEX_TRY(new_lumped_load(load->id, load->name, load->enabled, load->target, std::move(model)));
    return {};
}

// ---------------------------------------------------------------------------
// Placement origins

Result<Point3> world_origin_of(const SemanticComponent& component) {
    // The local origin mapped through the placement gives the component's origin in world
    // coordinates, which is the frame that bound coordinates use.
    return local_to_world_point(component.common().placement(), 0.0, 0.0, 0.0);
}

// Steps shared by every origin write: one coordinate replaced, the same
// rotation, the common state built and checked again.
Result<ComponentCommon> common_with_moved_origin(const ComponentCommon& common, const Point3& world_origin,
                                                 std::string_view property_id, double value) {
    // Worked example: with a world origin of (1, 2, 3), a property id ending in ".z" and a value
    // of 5, the new translation is (1, 2, 5) and the rotation stays as it was.
    const Point3 moved = ORVEX_TRY(replace_coordinate_axis(world_origin, property_id, value));
    const Vector3 translation = ORVEX_TRY(new_vector3(moved.x(), moved.y(), moved.z()));
    const Transform placement{common.placement().rotation, translation};
    // Every other common field is passed through unchanged, so only the translation differs after
    // new_component_common re-runs its checks.
    return new_component_common(common.id(), common.type_id(), common.name(), common.enabled(),
                                common.visible_in_design_view(), placement, common.material_id(),
                                common.segmentation());
}

// ---------------------------------------------------------------------------
// Component writes, one per concrete type

Result<StraightWireComponent> write_wire(const StraightWireComponent& wire, const BoundWrite& write) {
    // Both ends in world coordinates first: the bound values are world
    // coordinates, and the unbound end must keep its world position.
    const Transform& placement = wire.common().placement();
    const Point3& local_start = wire.local_start();
    const Point3& local_end = wire.local_end();
    const Point3 start = ORVEX_TRY(local_to_world_point(placement, local_start.x(), local_start.y(), local_start.z()));
    const Point3 end = ORVEX_TRY(local_to_world_point(placement, local_end.x(), local_end.y(), local_end.z()));
    // Moving one end replaces only that world point. The wire is then rebuilt from the two world
    // end points, so the other end stays where it was in the world.
    switch (write.property) {
    case P::WireStartX:
    case P::WireStartY:
    case P::WireStartZ: {
        const Point3 moved = ORVEX_TRY(replace_coordinate_axis(start, write.property_id, write.value));
        return new_straight_wire_component(wire, moved, end);
    }
    case P::WireEndX:
    case P::WireEndY:
    case P::WireEndZ: {
        const Point3 moved = ORVEX_TRY(replace_coordinate_axis(end, write.property_id, write.value));
        return new_straight_wire_component(wire, start, moved);
    }
    case P::WireDiameter: {
        const Length diameter = ORVEX_TRY(new_length(write.value));
        // A diameter change reshapes the wire without touching its ends.
        return reshape_straight_wire(wire, diameter);
    }
    default:
        return wrong_target();
    }
}

Result<VerticalComponent> write_vertical(const VerticalComponent& vertical, const BoundWrite& write) {
    switch (write.property) {
    case P::VerticalBaseX:
    case P::VerticalBaseY:
    case P::VerticalBaseZ: {
        // The base is the translation itself, read as it is stored.
        const Vector3& t = vertical.common().placement().translation;
        const Point3 origin = ORVEX_TRY(new_point3(t.x(), t.y(), t.z()));
        ComponentCommon common =
            ORVEX_TRY(common_with_moved_origin(vertical.common(), origin, write.property_id, write.value));
        return replace_vertical_common(vertical, std::move(common));
    }
    case P::VerticalHeight: {
        const Length height = ORVEX_TRY(new_length(write.value));
        return set_vertical_height(vertical, height);
    }
    case P::VerticalDiameter: {
        const Length diameter = ORVEX_TRY(new_length(write.value));
        return set_vertical_diameter(vertical, diameter);
    }
    default:
        return wrong_target();
    }
}

Result<DipoleComponent> write_dipole(const DipoleComponent& dipole, const BoundWrite& write) {
    // The current shape values are read first, so each size case overwrites just one of them and
    // falls through to the single reshape_dipole call.
    Length total_length = dipole.total_length();
    Length diameter = dipole.diameter();
    Angle included_angle = dipole.inverted_v_included_angle();
    switch (write.property) {
    case P::DipoleCenterX:
    case P::DipoleCenterY:
    // Centre writes return early: they change only the placement and never reach the reshape.
    case P::DipoleCenterZ: {
        const Point3 origin = ORVEX_TRY(world_origin_of(dipole));
        ComponentCommon common =
            ORVEX_TRY(common_with_moved_origin(dipole.common(), origin, write.property_id, write.value));
        return replace_dipole_common(dipole, std::move(common));
    }
    case P::DipoleTotalLength:
        total_length = ORVEX_TRY(new_length(write.value));
        break;
    case P::DipoleDiameter:
        diameter = ORVEX_TRY(new_length(write.value));
        break;
    case P::DipoleIncludedAngle:
        included_angle = ORVEX_TRY(new_angle(write.value));
        break;
    default:
        return wrong_target();
    }
    // Mode and symmetry are not bindable and are passed through as they are.
    return reshape_dipole(dipole, total_length, diameter, dipole.mode(), included_angle, dipole.symmetry_enabled());
}

Result<RadialSystemComponent> write_radial_system(const RadialSystemComponent& radial, const BoundWrite& write) {
    Length length = radial.length();
    Length diameter = radial.diameter();
    Angle start_azimuth = radial.start_azimuth();
    Angle elevation = radial.elevation();
    switch (write.property) {
    case P::RadialCenterX:
    case P::RadialCenterY:
    case P::RadialCenterZ: {
        // The attachment check comes before the world origin is computed, so an attached system
        // fails without any transform work.
        if (radial.parent_attachment())
            return binding_failure(ATTACHED_RADIAL_CENTER);
        const Point3 origin = ORVEX_TRY(world_origin_of(radial));
        return move_component_origin(radial, origin, write.property_id, write.value);
    }
    case P::RadialLength:
        length = ORVEX_TRY(new_length(write.value));
        break;
    case P::RadialDiameter:
        diameter = ORVEX_TRY(new_length(write.value));
        break;
    case P::RadialStartAzimuth:
        start_azimuth = ORVEX_TRY(new_angle(write.value));
        break;
    case P::RadialElevation:
        elevation = ORVEX_TRY(new_angle(write.value));
        break;
    default:
        return wrong_target();
    }
    // The radial count is not bindable and is carried over.
    return reshape_radial_system(radial, radial.count(), length, start_azimuth, elevation, diameter);
}

Result<LoopComponent> write_loop(const LoopComponent& loop, const BoundWrite& write) {
    Length width = loop.width();
    Length height = loop.height();
    Length diameter = loop.diameter();
    switch (write.property) {
    case P::LoopCenterX:
    case P::LoopCenterY:
    case P::LoopCenterZ: {
        const Point3 origin = ORVEX_TRY(world_origin_of(loop));
        return move_component_origin(loop, origin, write.property_id, write.value);
    }
    case P::LoopWidth:
        width = ORVEX_TRY(new_length(write.value));
        break;
    case P::LoopHeight:
        height = ORVEX_TRY(new_length(write.value));
        break;
    case P::LoopDiameter:
        diameter = ORVEX_TRY(new_length(write.value));
        break;
    default:
        return wrong_target();
    }
    return resize_loop(loop, width, height, diameter);
}

Result<LoopArrayComponent> write_loop_array_element(const LoopArrayComponent& array, const BoundWrite& write) {
    // The elements are cloned, and edits go to the clone. The array passed in is left untouched
    // until replace_loop_array_elements builds the new one.
    std::vector<LoopArrayElement> elements = clone_loop_array_elements(array.elements());
    if (!write.sub_object_id)
        return wrong_target();
    const auto element = std::find_if(elements.begin(), elements.end(),
                                      [&](const LoopArrayElement& e) { return e.id == *write.sub_object_id; });
    if (element == elements.end())
        return wrong_target();
    // The value is checked as a length before the property is matched, so a bad length fails even
    // for a property that would be refused below.
    const Length length = ORVEX_TRY(new_length(write.value));
    Length boom_position = element->boom_position;
    Length width = element->width;
    Length height = element->height;
    Length diameter = element->diameter;
    switch (write.property) {
    case P::LoopArrayElementBoomPosition: boom_position = length; break;
    case P::LoopArrayElementWidth: width = length; break;
    case P::LoopArrayElementHeight: height = length; break;
    case P::LoopArrayElementDiameter: diameter = length; break;
    default: return wrong_target();
    }
    *element = ORVEX_TRY(resize_loop_array_element(*element, boom_position, width, height, diameter));
    return replace_loop_array_elements(array, std::move(elements));
}

Result<LoopArrayComponent> write_loop_array(const LoopArrayComponent& array, const BoundWrite& write) {
    switch (write.property) {
    case P::LoopArrayBoomOriginX:
    case P::LoopArrayBoomOriginY:
    case P::LoopArrayBoomOriginZ: {
        const Point3 origin = ORVEX_TRY(world_origin_of(array));
        return move_component_origin(array, origin, write.property_id, write.value);
    }
    // Element properties need a sub-object ID, which is resolved in write_loop_array_element.
    case P::LoopArrayElementBoomPosition:
    case P::LoopArrayElementWidth:
    case P::LoopArrayElementHeight:
    case P::LoopArrayElementDiameter:
        return write_loop_array_element(array, write);
    default:
        return wrong_target();
    }
}

Result<YagiComponent> write_yagi_element(const YagiComponent& yagi, const BoundWrite& write) {
    // The same clone-then-replace pattern as for loop arrays. The current matching system is
    // passed through unchanged so that replace_yagi_elements can check the new elements against
    // it.
    std::vector<YagiElement> elements = clone_yagi_elements(yagi.elements());
    if (!write.sub_object_id)
        return wrong_target();
    const auto element = std::find_if(elements.begin(), elements.end(),
                                      [&](const YagiElement& e) { return e.id() == *write.sub_object_id; });
    if (element == elements.end())
        return wrong_target();
    const Length length = ORVEX_TRY(new_length(write.value));
    switch (write.property) {
    case P::YagiElementTotalLength:
        *element = ORVEX_TRY(set_yagi_element_total_length(*element, length));
        break;
    case P::YagiElementBoomPosition:
        *element = ORVEX_TRY(set_yagi_element_boom_position(*element, length));
        break;
    case P::YagiElementDiameter:
        *element = ORVEX_TRY(set_yagi_element_diameter(*element, length));
        break;
    default:
        return wrong_target();
    }
    return replace_yagi_elements(yagi, std::move(elements), yagi.matching());
}

Result<YagiComponent> write_yagi(const YagiComponent& yagi, const BoundWrite& write) {
    switch (write.property) {
    case P::YagiBoomOriginX:
    case P::YagiBoomOriginY:
    case P::YagiBoomOriginZ: {
        const Point3 origin = ORVEX_TRY(world_origin_of(yagi));
        return move_component_origin(yagi, origin, write.property_id, write.value);
    }
    case P::YagiElementBoomPosition:
    case P::YagiElementTotalLength:
    case P::YagiElementDiameter:
        return write_yagi_element(yagi, write);
    case P::YagiMatchingRodLength:
    case P::YagiMatchingRodSpacing:
    case P::YagiMatchingRodDiameter:
    case P::YagiMatchingTapPosition:
    // Matching writes rebuild the Yagi with unchanged cloned elements and the new matching system,
    // so element and matching rules are checked together.
    case P::YagiMatchingCapacitorCapacitance: {
        YagiMatchingSystem matching =
            ORVEX_TRY(apply_matching_property(yagi.matching(), write.sub_object_id, write.property_id, write.value));
        return replace_yagi_elements(yagi, clone_yagi_elements(yagi.elements()), std::move(matching));
    }
    default:
        return wrong_target();
    }
}

// The replacement happens only once the new component exists, so a failed
// write leaves the component list as it was.
template <class T>
Status install_component(AntennaDocument& document, std::size_t index, Result<T> rebuilt) {
    if (!rebuilt)
        return std::unexpected(std::move(rebuilt).error());
    // The new object is stored as a shared pointer to const, replacing the old pointer in the same
    // slot, so the slot index and ID stay valid for TargetPositions.
    replace_component_at(document, index, std::make_shared<const T>(std::move(*rebuilt)));
    return {};
}

Status write_component(AntennaDocument& document, std::optional<std::size_t> index, const BoundWrite& write) {
    if (!index)
        return binding_failure(COMPONENT_DISAPPEARED);
    const SemanticComponent& component = *document.components[*index];
    // The kind tag selects the concrete type that view.get casts to. Each case pairs that kind
    // with its own writer.
    const ComponentView view = component.as_any();
    switch (view.kind()) {
    case ComponentKind::StraightWire:
        return install_component(document, *index, write_wire(*view.get<StraightWireComponent>(), write));
    case ComponentKind::Vertical:
        return install_component(document, *index, write_vertical(*view.get<VerticalComponent>(), write));
    case ComponentKind::Dipole:
        return install_component(document, *index, write_dipole(*view.get<DipoleComponent>(), write));
    case ComponentKind::RadialSystem:
        return install_component(document, *index, write_radial_system(*view.get<RadialSystemComponent>(), write));
    case ComponentKind::Loop:
        return install_component(document, *index, write_loop(*view.get<LoopComponent>(), write));
    case ComponentKind::LoopArray:
        return install_component(document, *index, write_loop_array(*view.get<LoopArrayComponent>(), write));
    case ComponentKind::Yagi:
        return install_component(document, *index, write_yagi(*view.get<YagiComponent>(), write));
    }
    // Reached only for a kind that none of the cases above handles.
    return binding_failure(UNSUPPORTED_COMPONENT);
}

// Positions of the first component and the first Lumped Load with each ID.
// Writes replace objects in place and never change IDs, so one index serves
// a whole binding list and keeps it linear.
class TargetPositions {
public:
    explicit TargetPositions(const AntennaDocument& document) {
        // try_emplace leaves an existing entry alone, so with duplicate IDs the first slot wins.
        components_.reserve(document.components.size());
        for (std::size_t i = 0; i < document.components.size(); ++i)
            components_.try_emplace(document.components[i]->id(), i);
        loads_.reserve(document.lumped_loads.size());
        for (std::size_t i = 0; i < document.lumped_loads.size(); ++i)
            loads_.try_emplace(document.lumped_loads[i].id, i);
    }

    [[nodiscard]] std::optional<std::size_t> component(const ObjectId& id) const { return lookup(components_, id); }
    [[nodiscard]] std::optional<std::size_t> load(const ObjectId& id) const { return lookup(loads_, id); }

private:
    // A missing ID yields nullopt, which the writers turn into a "disappeared" failure.
    static std::optional<std::size_t> lookup(const std::unordered_map<ObjectId, std::size_t>& map, const ObjectId& id) {
        const auto found = map.find(id);
        if (found == map.end())
            return std::nullopt;
        return found->second;
    }
    std::unordered_map<ObjectId, std::size_t> components_;
    std::unordered_map<ObjectId, std::size_t> loads_;
};

Status write_bound_value(AntennaDocument& document, const TargetPositions& positions, const PropertyTarget& target,
                         const BindablePropertyEntry& entry, double value) {
    const PropertyTarget::SemanticObject* object = target.semantic_object();
    // A target with no semantic object carries no sub-object ID.
    const BoundWrite write{entry.property, entry.id, object ? object->sub_object_id : std::nullopt, value};
    if (!object)
        return write_simulation(document, write);
    // Lumped Load resistance is the only property resolved against the load index; every other
    // property is looked up among components.
    if (entry.property == P::LoadResistance)
        return write_load_resistance(document, positions.load(object->object_id), value);
    return write_component(document, positions.component(object->object_id), write);
}

}  // namespace

Result<PropertyDescriptor> validate_property_binding(const AntennaDocument& document, const PropertyTarget& target,
                                                     std::string_view property_id) {
    const SemanticComponent* component = nullptr;
    const LumpedLoad* load = nullptr;
    // The same ID is searched among both components and Lumped Loads. Either pointer may stay
    // null, and validate_property_binding_for decides which one, if any, the property needs.
    if (const PropertyTarget::SemanticObject* object = target.semantic_object()) {
        component = find_component_by_id(document, object->object_id);
        const auto found = std::find_if(document.lumped_loads.begin(), document.lumped_loads.end(),
                                        [&](const LumpedLoad& l) { return l.id == object->object_id; });
        if (found != document.lumped_loads.end())
            load = &*found;
    }
    return validate_property_binding_for(target, property_id, component, load);
}

Result<PropertyDescriptor> validate_property_binding(const AntennaDocument& document, const PropertyTarget& target,
                                                     std::string_view property_id, const ParameterValue& value) {
    const PropertyDescriptor descriptor = ORVEX_TRY(validate_property_binding(document, target, property_id));
    // This overload adds a check that the parameter value's dimension fits the property the
    // descriptor names.
    ORVEX_CHECK(check_property_binding_dimension(descriptor, value.dimension()));
    return descriptor;
}

// The document passed in is never modified. All writes go to the copy, and any failure returns
// without producing a document.
Result<AntennaDocument> apply_parameter_bindings(const AntennaDocument& document, std::vector<Parameter> parameters,
                                                 std::vector<PropertyBinding> bindings) {
    // Evaluated once; every binding looks its value up here.
    const std::vector<EvaluatedParameter> evaluated = ORVEX_TRY(evaluate_parameters(parameters));
    // Every rule of the binding list holds before the first write.
    AntennaDocument working =
        ORVEX_TRY(copy_document_with_parameters(document, std::move(parameters), bindings, document.component_groups));
    // The evaluated values come from the parameter list as it stood before it was moved into the
    // copy.
    ORVEX_CHECK(write_bound_properties(working, evaluated, bindings));
    // A write can break a rule no single binding check sees (a junction whose
    // members no longer meet).
    ORVEX_CHECK(validate_document(working));
    return working;
}

Status write_bound_properties(AntennaDocument& working_copy, std::span<const EvaluatedParameter> evaluated,
                              std::span<const PropertyBinding> bindings) {
    // The map holds pointers into evaluated, so that span must outlive this call.
    std::unordered_map<ObjectId, const ParameterValue*> values;
    values.reserve(evaluated.size());
    for (const EvaluatedParameter& parameter : evaluated)
        values.emplace(parameter.id, &parameter.value);  // the first match stays

    // The index is built once for the whole list. This relies on each write replacing objects in
    // the same slot.
    const TargetPositions positions{working_copy};
    for (const PropertyBinding& binding : bindings) {
        // Against the copy as it is now, earlier writes included.
        const SemanticComponent* component = nullptr;
        const LumpedLoad* load = nullptr;
        if (const PropertyTarget::SemanticObject* object = binding.target.semantic_object()) {
            if (const auto at = positions.component(object->object_id))
                component = working_copy.components[*at].get();
            if (const auto at = positions.load(object->object_id))
                load = &working_copy.lumped_loads[*at];
        }
        // The property is re-validated against the object's current state, so a binding that an
        // earlier write has invalidated fails here instead of writing.
        const PropertyDescriptor descriptor =
            ORVEX_TRY(validate_property_binding_for(binding.target, binding.property_id, component, load));
        const auto found = values.find(binding.parameter_id);
        if (found == values.end())
            return binding_failure(MISSING_PARAMETER);
        const ParameterValue& value = *found->second;
        if (value.dimension() != descriptor.dimension)
            return binding_failure(DIMENSION_MISMATCH);
        // The write uses the catalogue entry of the resolved descriptor, not a second lookup of
        // the binding's text id.
        ORVEX_CHECK(write_bound_value(working_copy, positions, binding.target,
                                      bindable_property_entry(descriptor.property), value.value()));
    }
    return {};
}

Status apply_bound_property_value(AntennaDocument& document, const PropertyBinding& binding, double value) {
    const BindablePropertyEntry* entry = find_bindable_property(binding.property_id);
    if (!entry)
        return binding_failure(NOT_ELIGIBLE);
    // A fresh index is built per call, so each call costs time linear in the number of components
    // and loads. The raw value is written through the same dispatch, without the dimension and
    // whole-document checks that apply_parameter_bindings runs.
    return write_bound_value(document, TargetPositions{document}, binding.target, *entry, value);
}

Result<Point3> replace_coordinate_axis(const Point3& point, std::string_view property_id, double value) {
    if (property_id.size() < 2)
        return binding_failure(NO_COORDINATE_AXIS);
    // Only the last two characters are read. An id ending in ".y" replaces just the y coordinate,
    // and any other ending fails.
    const std::string_view axis = property_id.substr(property_id.size() - 2);
    if (axis == ".x")
        return new_point3(value, point.y(), point.z());
    if (axis == ".y")
        return new_point3(point.x(), value, point.z());
    if (axis == ".z")
        return new_point3(point.x(), point.y(), value);
    return binding_failure(NO_COORDINATE_AXIS);
}

Result<RadialSystemComponent> move_component_origin(const RadialSystemComponent& radial, const Point3& world_origin,
                                                    std::string_view property_id, double value) {
    // An attached system sits where its parent puts it; its own placement is not the centre.
    if (radial.parent_attachment())
        return binding_failure(ATTACHED_RADIAL_CENTER);
    // The Loop, LoopArray and Yagi overloads below follow the same steps, each with its own
    // replace function.
    ComponentCommon common = ORVEX_TRY(common_with_moved_origin(radial.common(), world_origin, property_id, value));
    return replace_radial_system_common(radial, std::move(common));
}

Result<LoopComponent> move_component_origin(const LoopComponent& loop, const Point3& world_origin,
                                            std::string_view property_id, double value) {
    ComponentCommon common = ORVEX_TRY(common_with_moved_origin(loop.common(), world_origin, property_id, value));
    return replace_loop_common(loop, std::move(common));
}

Result<LoopArrayComponent> move_component_origin(const LoopArrayComponent& array, const Point3& world_origin,
                                                 std::string_view property_id, double value) {
    ComponentCommon common = ORVEX_TRY(common_with_moved_origin(array.common(), world_origin, property_id, value));
    return replace_loop_array_common(array, std::move(common));
}

Result<YagiComponent> move_component_origin(const YagiComponent& yagi, const Point3& world_origin,
                                            std::string_view property_id, double value) {
    ComponentCommon common = ORVEX_TRY(common_with_moved_origin(yagi.common(), world_origin, property_id, value));
    return replace_yagi_common(yagi, std::move(common));
}

Result<YagiMatchingSystem> apply_matching_property(const YagiMatchingSystem& matching,
                                                   const std::optional<ObjectId>& sub_object_id,
                                                   std::string_view property_id, double value) {
    // A system of kind None, or one without values, has nothing to bind.
    if (!matching.values || matching.kind == MatchingKind::None)
        return binding_failure(NO_MATCHING_SYSTEM);
    const BindablePropertyEntry* entry = find_bindable_property(property_id);
    if (!entry)
        return wrong_target();
    // A copy of the values is edited, so the original system is unchanged whether the write
    // succeeds or fails.
    YagiMatchingValues values = *matching.values;
    switch (entry->property) {
    case P::YagiMatchingRodLength:
        values.rod_length = ORVEX_TRY(new_length(value));
        break;
    case P::YagiMatchingRodSpacing:
        values.rod_spacing = ORVEX_TRY(new_length(value));
        break;
    case P::YagiMatchingRodDiameter:
        values.rod_diameter = ORVEX_TRY(new_length(value));
        break;
    case P::YagiMatchingTapPosition:
        values.tap_position = ORVEX_TRY(new_length(value));
        break;
    case P::YagiMatchingCapacitorCapacitance: {
        // The same choice the binding check made, so the two never disagree.
        const std::optional<MatchingCapacitor> capacitor = bound_matching_capacitor(values, sub_object_id);
        if (!capacitor)
            return wrong_target();
        const Capacitance capacitance = ORVEX_TRY(new_capacitance(value));
        if (*capacitor == MatchingCapacitor::Series)
            values.series_capacitance = capacitance;
        else
            values.shunt_capacitance = capacitance;
        break;
    }
    default:
        return wrong_target();
    }
    // A Gamma match never carries the Omega's shunt part.
    if (matching.kind == MatchingKind::Gamma) {
        values.shunt_capacitor_id.reset();
        values.shunt_capacitance.reset();
    }
    // The complete edited value set goes through validate_yagi_matching again, so part-ID
    // uniqueness, positivity and the non-zero tap hold after every single-field write.
    return validate_yagi_matching(matching.kind, values);
}

}  // namespace orvex::domain
