/*
 * Builds the property view for whatever object an ID names in an antenna document.
 * build_component_property_sections searches parameters, components, feed points, lumped loads,
 * junctions, groups and then element selections, and hands the first match to that kind's view
 * builder. A component view holds the Common section, the Orientation section and the sections of
 * the component's own kind. One SectionRowsGate, built from the caller's wanted rows, sees the
 * Common and Orientation keys and is passed to the loop-array and Yagi builders. Orientation
 * angles are decomposed from the placement's rotation matrix by orientation_of.
 */
#include "orvex/app/property_sections/component_sections.hpp"

#include "orvex/app/property_sections/property_sections.hpp"
#include "orvex/app/property_sections/loop_yagi_radial_sections.hpp"
#include "orvex/domain/parameters/parameter.hpp"

#include <algorithm>
#include <cmath>

namespace orvex::app {

namespace {

// Linear search by ID. The explicit cast makes the not-found null pointer have the same type as
// &object, so both returns deduce one auto type.
template <class List>
const auto* find_in(const List& list, const domain::ObjectId& id) {
    for (const auto& object : list)
        if (object.id == id)
            return &object;
    return static_cast<const typename List::value_type*>(nullptr);
}

// Any unit other than radians is shown in degrees.
std::string_view angle_unit_of(const domain::DisplayUnits& units) noexcept {
    return units.angle == domain::AngleUnit::Radian ? "rad" : "deg";
}

// Converts to degrees unless the display uses radians, then snaps the result. For example, 0.5 rad
// with degree display gives about 28.65 before snapping.
double shown_angle(double radians, const domain::DisplayUnits& units) noexcept {
    return snap_angle(units.angle == domain::AngleUnit::Radian ? radians : radians * domain::DEGREES_PER_RADIAN);
}

// Rows: editable name, type ID, reference, visibility and enabled toggles, and a material choice
// listing every document material. Each choice key is the material ID text, and the label adds the
// reference when one exists. The row's current value is the component's material ID in that same
// text form.
PropertySection common_section(const domain::AntennaDocument& document, const domain::SemanticComponent& component,
                               const ObjectDisplayNames& names) {
    using F = PropertyField;
    const domain::ObjectId& id = component.id();
    PropertySection section = titled_section(TextId::PropertySectionCommon);
    section.rows.push_back(make_text_edit_property_row(property_text(TextId::PropertyRowName), component.name(),
                                                       F{F::ComponentName{id}}, false));
    section.rows.push_back(
        make_text_property_row(property_text(TextId::PropertyRowType), component.type_id().text(), ""));
    section.rows.push_back(
        make_text_property_row(property_text(TextId::PropertyRowReference), names.reference(id), ""));
    section.rows.push_back(make_property_row(property_text(TextId::PropertyRowDisplay),
                                             property_text(TextId::ComponentVisibleCaption),
                                             component.visible_in_design_view(), F{F::ComponentVisibility{id}}));
    section.rows.push_back(make_property_row(property_text(TextId::PropertyRowCalculation),
                                             property_text(TextId::ComponentEnabledCaption), component.enabled(),
                                             F{F::ComponentEnabled{id}}));
    std::vector<PropertyChoice> materials;
    materials.reserve(document.materials.size());
    for (const domain::Material& material : document.materials) {
        const std::string* reference = names.find(material.id);
        materials.push_back(PropertyChoice{
            material.id.to_string(),
            reference ? fill_text(property_text(TextId::PropertyNameWithReference), {material.name, *reference})
                      : material.name});
    }
    section.rows.push_back(make_choice_property_row(property_text(TextId::PropertyRowMaterial),
                                                    component.material_id().to_string(), std::move(materials),
                                                    F{F::ComponentMaterial{id}}));
    return section;
}

// Three editable angle rows from the decomposed rotation, all in the document's display angle unit
// and written back to the roll, pitch and yaw fields.
PropertySection orientation_section(const domain::AntennaDocument& document,
                                    const domain::SemanticComponent& component, char separator) {
    using F = PropertyField;
    const domain::ObjectId& id = component.id();
    const ComponentOrientation angles = orientation_of(component.placement().rotation);
    const domain::DisplayUnits& units = document.display_units;
    const std::string_view unit = angle_unit_of(units);
    PropertySection section = titled_section(TextId::PropertySectionOrientation);
    section.rows.push_back(make_number_property_row(property_text(TextId::PropertyRowRoll),
                                                    shown_angle(angles.roll, units), unit, F{F::ComponentRoll{id}},
                                                    separator));
    section.rows.push_back(make_number_property_row(property_text(TextId::PropertyRowPitch),
                                                    shown_angle(angles.pitch, units), unit, F{F::ComponentPitch{id}},
                                                    separator));
    section.rows.push_back(make_number_property_row(property_text(TextId::PropertyRowYaw),
                                                    shown_angle(angles.yaw, units), unit, F{F::ComponentYaw{id}},
                                                    separator));
    return section;
}

// The sections of the component's own type, appended after Orientation.
std::vector<PropertySection> type_sections(const domain::AntennaDocument& document,
                                           const domain::SemanticComponent& component, char separator,
                                           bool matching_networks_supported, const ObjectDisplayNames& names,
                                           SectionRowsGate& gate) {
    const domain::ComponentView any = component.as_any();
    switch (any.kind()) {
        case domain::ComponentKind::StraightWire:
            return build_straight_wire_property_sections(document, *any.get<domain::StraightWireComponent>(),
                                                         separator);
        case domain::ComponentKind::Vertical:
            return build_vertical_property_sections(document, *any.get<domain::VerticalComponent>(), separator);
        case domain::ComponentKind::Dipole:
            return build_dipole_property_sections(document, *any.get<domain::DipoleComponent>(), separator);
        case domain::ComponentKind::Loop:
            return build_loop_property_sections(document, *any.get<domain::LoopComponent>(), separator);
        case domain::ComponentKind::LoopArray:
            // Only the loop-array and Yagi builders receive the names table and the gate.
            return build_loop_array_property_sections(document, *any.get<domain::LoopArrayComponent>(), separator,
                                                      names, &gate);
        case domain::ComponentKind::Yagi:
            return build_yagi_property_sections(document, *any.get<domain::YagiComponent>(), separator,
                                                matching_networks_supported, names, &gate);
        case domain::ComponentKind::RadialSystem:
            return build_radial_system_property_sections(document, *any.get<domain::RadialSystemComponent>(),
                                                         separator);
    }
    // Reached only for a kind outside the listed cases; such a component gets no type sections.
    return {};
}

PropertyView component_view(const domain::AntennaDocument& document, const domain::SemanticComponent& component,
                            char separator, bool matching_networks_supported, const ObjectDisplayNames& names,
                            const SectionRowsWanted& rows_wanted) {
    const std::string* reference = names.find(component.id());
    // The view title is the component name, with its reference added when the names table holds
    // one.
    PropertyView view{reference ? fill_text(property_text(TextId::PropertyNameWithReference),
                                            {component.name(), *reference})
                                : component.name(),
                      {}};
    // The beam builders ask the gate about their element sections; the view's
    // own gate pass then drops the rows of the other rejected sections.
    SectionRowsGate gate{rows_wanted};
    view.sections.push_back(common_section(document, component, names));
    (void)gate.admit(view.sections.back().key);
    view.sections.push_back(orientation_section(document, component, separator));
    (void)gate.admit(view.sections.back().key);
    // The gate is passed by reference, so the type builders' admit calls reach the same gate that
    // saw the Common and Orientation keys.
    for (PropertySection& section :
         type_sections(document, component, separator, matching_networks_supported, names, gate))
        view.sections.push_back(std::move(section));
    return view;
}

}  // namespace

// Decomposes R = Rz(yaw)·Ry(pitch)·Rx(roll). m[6] is -sin(pitch), so asin(-m[6]) gives pitch in
// [-π/2, π/2]. The clamp stops rounding just past ±1 from turning asin into NaN.
ComponentOrientation orientation_of(const domain::Rotation& rotation) noexcept {
    // Row-major: R[i][j] is m[3 * i + j].
    const domain::Rotation::Matrix& m = rotation.matrix();
    ComponentOrientation angles;
    angles.pitch = std::asin(std::clamp(-m[6], -1.0, 1.0));
    // Away from gimbal lock, roll and yaw come from element pairs in which cos(pitch) cancels. For
    // example, the identity matrix gives pitch 0, roll atan2(0, 1) = 0 and yaw atan2(0, 1) = 0.
    if (std::fabs(std::cos(angles.pitch)) > 1e-10) {
        angles.roll = std::atan2(m[7], m[8]);
        angles.yaw = std::atan2(m[3], m[0]);
    } else {
        // At pitch ±90° roll and yaw cannot be separated. Roll keeps ComponentOrientation's
        // default, and the whole turn about the vertical is read into yaw from the upper-left
        // block.
        angles.yaw = std::atan2(-m[1], m[4]);
    }
    return angles;
}

// The first list holding the ID decides which view is built.
PropertyView build_component_property_sections(const domain::AntennaDocument& document, const domain::ObjectId& id,
                                               char separator, bool matching_networks_supported,
                                               const ObjectDisplayNames& names, const SectionRowsWanted& rows_wanted) {
    if (const domain::Parameter* parameter = domain::find_parameter_by_id(document.parameters, id))
        return build_parameter_property_view(document, *parameter, separator, names);
    if (const domain::SemanticComponent* component = domain::find_component_by_id(document, id))
        return component_view(document, *component, separator, matching_networks_supported, names, rows_wanted);
    if (const auto* feed = find_in(document.feed_points, id))
        return build_feed_point_property_view(document, *feed, separator, names);
    if (const auto* load = find_in(document.lumped_loads, id))
        return build_lumped_load_property_view(document, *load, separator, names);
    if (const auto* junction = find_in(document.junctions, id))
        return build_junction_property_view(*junction, names);
    if (const auto* group = find_in(document.component_groups, id))
        return build_group_property_view(*group, names);
    // Element selections are tried last and may not match. When no list holds the ID, the view has
    // a placeholder title and no sections.
    if (std::optional<PropertyView> element = build_element_selection_view(document, id, separator, names))
        return std::move(*element);
    return PropertyView{std::string{property_text(TextId::PropertyViewUnavailable)}, {}};
}

}  // namespace orvex::app
