/*
 * Turns text typed into a component's property fields into committed document edits. Each commit
 * parses the text, looks the component up by id in the live document, builds a replacement with
 * one value changed and hands it to detail::replace_component with a description of the edit. The
 * public replace_component_* functions only build a replacement and leave committing to their
 * caller. Orientation edits split the current rotation into roll, pitch and yaw, change one angle
 * and rebuild the matrix. Electrical-size edits turn a wavelength ratio at the active simulation
 * frequency into new dimensions. A failing step returns its error through ORVEX_TRY before
 * replace_component is reached.
 */
#include "orvex/app/property_edits/object_commits.hpp"

#include "orvex/app/properties/property_value_text.hpp"
#include "orvex/app/text/number_text.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/document/material.hpp"
#include "property_edits/commit_support.hpp"
#include "text/unicode_properties.hpp"

#include <algorithm>
#include <cmath>
#include <string>

namespace orvex::app {

using domain::ComponentPtr;
using domain::DomainErrorCode;
using domain::EditOutcome;
using domain::fail;
using domain::LiveDocument;
using domain::ObjectId;
using domain::ParameterDimension;
using domain::Result;
using domain::SemanticComponent;

namespace {

using Components = std::span<const ComponentPtr>;

// The component rebuilt with new common state, which with_common checks.
Result<ComponentPtr> with_common(const SemanticComponent& component, Result<domain::ComponentCommon> common) {
    // An error from building the common state is returned unchanged, before the component's own
    // with_common is called.
    if (!common)
        return fail(std::move(common).error());
    std::unique_ptr<SemanticComponent> replaced = ORVEX_TRY(component.with_common(std::move(*common)));
    // Moves the uniquely owned rebuild into a ComponentPtr, the type that replace_component takes.
    return ComponentPtr{std::move(replaced)};
}

// Takes a builder's Result directly. A failed replacement is returned as is, and only a built one
// reaches replace_component.
Result<EditOutcome> commit_replacement(LiveDocument& live, const ObjectId& id, Result<ComponentPtr> replacement,
                                       std::string_view description) {
    if (!replacement)
        return fail(std::move(replacement).error());
    return detail::replace_component(live, id, std::move(*replacement), description);
}

// Rebuilds the common state from every current field (id, type, enabled, visibility, placement,
// material, segmentation) and changes only the name.
Result<EditOutcome> rename_component(LiveDocument& live, const ObjectId& id, std::string_view text) {
    const SemanticComponent* component = ORVEX_TRY(detail::find_component(live.document().components, id));
    const domain::ComponentCommon& common = component->common();
    // The new name is the text after trim_unicode_white_space, copied into a std::string for the
    // common state.
    const std::string_view trimmed = detail::trim_unicode_white_space(text);
    return commit_replacement(
        live, id,
        with_common(*component, domain::new_component_common(common.id(), common.type_id(), std::string{trimmed},
                                                             common.enabled(), common.visible_in_design_view(),
                                                             common.placement(), common.material_id(),
                                                             common.segmentation())),
        "Rename component");
}

// The text must parse as an object id that names a material already in the document. Otherwise the
// edit fails and the component is left as it was.
Result<EditOutcome> assign_material(LiveDocument& live, const ObjectId& id, std::string_view text) {
    const ObjectId material_id = ORVEX_TRY(domain::parse_object_id(text));
    const auto& materials = live.document().materials;
    if (std::none_of(materials.begin(), materials.end(),
                     [&](const domain::Material& m) { return m.id == material_id; }))
        return fail(DomainErrorCode::MaterialNotFound, "Selected component material no longer exists");
    // The material existence check above runs first, because replace_component_material itself
    // only sets the id.
    return commit_replacement(live, id, replace_component_material(live.document().components, id, material_id),
                              "Assign component material");
}

// Builds a 3x3 rotation about one axis from an angle in radians (std::cos and std::sin take
// radians), passed row by row: Roll about x, Pitch about y, Yaw about z. Example: Yaw by pi/2
// gives rows (0,-1,0), (1,0,0), (0,0,1), which maps x onto y.
Result<domain::Rotation> axis_rotation(OrientationAxis axis, double angle) {
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    switch (axis) {
        case OrientationAxis::Roll: return domain::new_rotation(1, 0, 0, 0, c, -s, 0, s, c);
        case OrientationAxis::Pitch: return domain::new_rotation(c, 0, s, 0, 1, 0, -s, 0, c);
        case OrientationAxis::Yaw: return domain::new_rotation(c, -s, 0, s, c, 0, 0, 0, 1);
    }
    // Reached only by an enum value outside the three cases, for example one cast from an integer.
    return fail(DomainErrorCode::InvalidArgument, "Unknown rotation axis");
}

// Only the count changes. The current length, start azimuth, elevation and diameter are passed
// back so reshape_radial_system keeps them.
Result<EditOutcome> edit_radial_count(LiveDocument& live, const ObjectId& id, std::string_view text,
                                      char separator) {
    const std::uint32_t count = ORVEX_TRY(parse_whole_number(text, separator, "Radial count"));
    const auto* radial = ORVEX_TRY(detail::find_component_as<domain::RadialSystemComponent>(
        live.document().components, id, "Selected component is not a Radial System"));
    domain::RadialSystemComponent reshaped = ORVEX_TRY(domain::reshape_radial_system(
        *radial, count, radial->length(), radial->start_azimuth(), radial->elevation(), radial->diameter()));
    return detail::replace_component(live, id, detail::share(std::move(reshaped)), "Edit Radial count");
}

// Keys match exactly. Any other key, including a different case such as "Straight", fails with
// InvalidDocumentSettings.
Result<domain::DipoleGeometryMode> parse_dipole_mode(std::string_view key) {
    if (key == "straight")
        return domain::DipoleGeometryMode::Straight;
    if (key == "inverted-v")
        return domain::DipoleGeometryMode::InvertedV;
    return fail(DomainErrorCode::InvalidDocumentSettings, "Unknown Dipole configuration");
}

// The wire keeps its start; its end moves along the wire to the new length.
Result<ComponentPtr> straight_wire_of_length(const domain::StraightWireComponent& wire, domain::Length length) {
    // Works in world coordinates. Both local end points go through the placement, and the
    // replacement wire is built from the world start and the moved end.
    const domain::Transform placement = wire.placement();
    const domain::Point3& ls = wire.local_start();
    const domain::Point3& le = wire.local_end();
    const domain::Point3 start = ORVEX_TRY(domain::local_to_world_point(placement, ls.x(), ls.y(), ls.z()));
    const domain::Point3 end = ORVEX_TRY(domain::local_to_world_point(placement, le.x(), le.y(), le.z()));
    // The unit direction runs from start to end. When the ends coincide, the vector is zero and
    // normalize_vector is given a 1e-15 tolerance for that case.
    const domain::Vector3 direction =
        ORVEX_TRY(domain::normalize_vector(ORVEX_TRY(domain::vector_between_points(start, end)), 1e-15));
    // Example: start (0,0,0), end (2,0,0) and a length of 5 m give direction (1,0,0) and a new end
    // at (5,0,0).
    const domain::Point3 new_end =
        ORVEX_TRY(domain::translate_point(start, ORVEX_TRY(domain::scale_vector(direction, length.meters()))));
    return detail::share(ORVEX_TRY(domain::new_straight_wire_component(wire, start, new_end)));
}

// The ratio is parsed as a plain scalar and sized against the document's active simulation
// frequency. Loop is handled first because it scales width and height. The other kinds share one
// length computed from the ratio.
Result<EditOutcome> adjust_electrical_size(LiveDocument& live, detail::SizedComponent kind, const ObjectId& id,
                                           std::string_view text, char separator) {
    using detail::SizedComponent;
    const double ratio = ORVEX_TRY(parse_property_number(text, separator, ParameterDimension::Scalar));
    const domain::Frequency frequency = live.document().simulation.active_frequency;
    const Components components = live.document().components;
    if (kind == SizedComponent::Loop) {
        const auto* loop = ORVEX_TRY(
            detail::find_component_as<domain::LoopComponent>(components, id, "Selected component is not a Loop"));
        const domain::LoopDimensions scaled = ORVEX_TRY(
            domain::scale_loop_to_frequency(loop->shape(), loop->width(), loop->height(), frequency, ratio));
        // Both scaled dimensions are rounded to a 0.01 length step before resizing, and the loop's
        // diameter is kept.
        const domain::LoopDimensions rounded = ORVEX_TRY(
            domain::round_loop_dimensions(scaled.width, scaled.height, ORVEX_TRY(domain::new_length(0.01))));
        domain::LoopComponent resized =
            ORVEX_TRY(domain::resize_loop(*loop, rounded.width, rounded.height, loop->diameter()));
        return detail::replace_component(live, id, detail::share(std::move(resized)), "Adjust Loop size");
    }
    // Computed once here and shared by the straight wire, vertical, dipole and radial branches
    // below.
    const domain::Length length = ORVEX_TRY(wavelength_ratio_to_length(ratio, frequency.hertz()));
    if (kind == SizedComponent::StraightWire) {
        const auto* wire = ORVEX_TRY(detail::find_component_as<domain::StraightWireComponent>(
            components, id, "Selected component is not a Straight Wire"));
        return commit_replacement(live, id, straight_wire_of_length(*wire, length),
                                  "Adjust Straight Wire electrical size");
    }
    if (kind == SizedComponent::Vertical) {
        const auto* vertical = ORVEX_TRY(detail::find_component_as<domain::VerticalComponent>(
            components, id, "Selected component is not a Vertical"));
        // Only the vertical's height is set, to the computed length.
        domain::VerticalComponent resized = ORVEX_TRY(domain::set_vertical_height(*vertical, length));
        return detail::replace_component(live, id, detail::share(std::move(resized)),
                                         "Adjust Vertical electrical size");
    }
    if (kind == SizedComponent::Dipole) {
        const auto* dipole = ORVEX_TRY(detail::find_component_as<domain::DipoleComponent>(
            components, id, "Selected component is not a Dipole"));
        // Only the total length changes. Diameter, mode, included angle and symmetry are passed
        // back unchanged.
        domain::DipoleComponent resized =
            ORVEX_TRY(domain::reshape_dipole(*dipole, length, dipole->diameter(), dipole->mode(),
                                             dipole->inverted_v_included_angle(), dipole->symmetry_enabled()));
        return detail::replace_component(live, id, detail::share(std::move(resized)),
                                         "Adjust Dipole electrical size");
    }
    // Any kind not matched above falls through to here. A component that is not a Radial System
    // then fails with this message.
    const auto* radial = ORVEX_TRY(detail::find_component_as<domain::RadialSystemComponent>(
        components, id, "Selected component is not a Radial System"));
    // The count is kept and only the radial length changes.
    domain::RadialSystemComponent resized = ORVEX_TRY(domain::reshape_radial_system(
        *radial, radial->count(), length, radial->start_azimuth(), radial->elevation(), radial->diameter()));
    return detail::replace_component(live, id, detail::share(std::move(resized)),
                                     "Adjust Radial System electrical size");
}

}  // namespace

// Builds the replacement without committing it, so callers can commit it or combine it with other
// changes.
Result<ComponentPtr> replace_component_visibility(Components components, const ObjectId& component_id,
                                                  bool visible) {
    const SemanticComponent* component = ORVEX_TRY(detail::find_component(components, component_id));
    return with_common(*component, domain::set_component_visibility(component->common(), visible));
}

Result<ComponentPtr> replace_component_enabled(Components components, const ObjectId& component_id, bool enabled) {
    const SemanticComponent* component = ORVEX_TRY(detail::find_component(components, component_id));
    return with_common(*component, domain::set_component_enabled(component->common(), enabled));
}

Result<ComponentPtr> replace_component_material(Components components, const ObjectId& component_id,
                                                const ObjectId& material_id) {
    const SemanticComponent* component = ORVEX_TRY(detail::find_component(components, component_id));
    return with_common(*component, domain::set_component_material(component->common(), material_id));
}

// Replaces the whole placement with the given rotation and translation.
Result<ComponentPtr> replace_component_placement(Components components, const ObjectId& component_id,
                                                 const domain::Rotation& rotation,
                                                 const domain::Vector3& translation) {
    const SemanticComponent* component = ORVEX_TRY(detail::find_component(components, component_id));
    return with_common(*component,
                       domain::set_component_placement(component->common(), domain::Transform{rotation, translation}));
}

// These formulas invert R = Rz(yaw)·Ry(pitch)·Rx(roll), reading at(row, column). Example: the
// identity matrix gives pitch asin(0) = 0, roll atan2(0,1) = 0 and yaw atan2(0,1) = 0.
OrientationAngles decompose_orientation(const domain::Rotation& r) noexcept {
    OrientationAngles angles;
    // The clamp keeps rounding error just past ±1 from making asin return NaN.
    angles.pitch = std::asin(std::clamp(-r.at(2, 0), -1.0, 1.0));
    // When cos(pitch) is near zero (pitch near ±90°), roll and yaw turn about the same line and
    // cannot be separated. Roll is then set to 0, and the whole turn is read into yaw from the
    // first two columns.
    if (std::abs(std::cos(angles.pitch)) > 1e-10) {
        angles.roll = std::atan2(r.at(2, 1), r.at(2, 2));
        angles.yaw = std::atan2(r.at(1, 0), r.at(0, 0));
    } else {
        angles.roll = 0.0;
        angles.yaw = std::atan2(-r.at(0, 1), r.at(1, 1));
    }
    return angles;
}

Result<EditOutcome> commit_component_orientation(LiveDocument& live, const ObjectId& component_id,
                                                 OrientationAxis axis, std::string_view text, char separator,
                                                 domain::AngleUnit angle_unit) {
    // The display angle unit is appended so that a bare number is read in the user's unit. The
    // parsed value then feeds std::cos and std::sin, so it is in radians.
    const double value = ORVEX_TRY(
        parse_property_number(append_angle_unit(text, angle_unit), separator, ParameterDimension::Angle));
    const Components components = live.document().components;
    const SemanticComponent* component = ORVEX_TRY(detail::find_component(components, component_id));
    // The two angles not being edited come from the current rotation, so they are kept. At pitch
    // ±90° roll reads back as 0 and its turn moves into yaw.
    OrientationAngles angles = decompose_orientation(component->placement().rotation);
    switch (axis) {
        case OrientationAxis::Roll: angles.roll = value; break;
        case OrientationAxis::Pitch: angles.pitch = value; break;
        case OrientationAxis::Yaw: angles.yaw = value; break;
    }
    // All three angles, including the two read back, must pass new_angle. A rejected angle ends
    // the edit.
    for (const double angle : {angles.roll, angles.pitch, angles.yaw})
        ORVEX_CHECK(domain::new_angle(angle));
    const domain::Rotation rx = ORVEX_TRY(axis_rotation(OrientationAxis::Roll, angles.roll));
    const domain::Rotation ry = ORVEX_TRY(axis_rotation(OrientationAxis::Pitch, angles.pitch));
    const domain::Rotation rz = ORVEX_TRY(axis_rotation(OrientationAxis::Yaw, angles.yaw));
    // Roll first, then pitch, then yaw.
    const domain::Rotation rotation = ORVEX_TRY(domain::compose_rotations(ORVEX_TRY(domain::compose_rotations(rx, ry)), rz));
    // The current translation is kept, so an orientation edit never moves the component.
    return commit_replacement(
        live, component_id,
        replace_component_placement(components, component_id, rotation, component->placement().translation),
        "Edit component orientation");
}

// An empty optional keeps the dipole's current value. Length, diameter and included angle are
// always kept.
Result<EditOutcome> commit_dipole_configuration(LiveDocument& live, const ObjectId& component_id,
                                                std::optional<domain::DipoleGeometryMode> mode,
                                                std::optional<bool> symmetry) {
    const auto* dipole = ORVEX_TRY(detail::find_component_as<domain::DipoleComponent>(
        live.document().components, component_id, "Selected component is not a Dipole"));
    domain::DipoleComponent reshaped = ORVEX_TRY(domain::reshape_dipole(
        *dipole, dipole->total_length(), dipole->diameter(), mode.value_or(dipole->mode()),
        dipole->inverted_v_included_angle(), symmetry.value_or(dipole->symmetry_enabled())));
    return detail::replace_component(live, component_id, detail::share(std::move(reshaped)), "Edit Dipole geometry");
}

namespace detail {

Result<EditOutcome> commit_component_name(LiveDocument& live, const ObjectId& id, std::string_view text) {
    return rename_component(live, id, text);
}

Result<EditOutcome> commit_component_visibility(LiveDocument& live, const ObjectId& id, std::string_view text) {
    // parse_switch turns the text into a bool. Text it rejects ends the edit before the component
    // is looked up.
    const bool visible = ORVEX_TRY(parse_switch(text));
    return commit_replacement(live, id, replace_component_visibility(live.document().components, id, visible),
                              "Change component visibility");
}

Result<EditOutcome> commit_component_enabled(LiveDocument& live, const ObjectId& id, std::string_view text) {
    const bool enabled = ORVEX_TRY(parse_switch(text));
    return commit_replacement(live, id, replace_component_enabled(live.document().components, id, enabled),
                              "Change component calculation state");
}

Result<EditOutcome> commit_component_material(LiveDocument& live, const ObjectId& id, std::string_view text) {
    return assign_material(live, id, text);
}

Result<EditOutcome> commit_radial_count(LiveDocument& live, const ObjectId& id, std::string_view text,
                                        char separator) {
    return edit_radial_count(live, id, text, separator);
}

Result<EditOutcome> commit_dipole_mode(LiveDocument& live, const ObjectId& id, std::string_view key) {
    // Only the mode is given, so symmetry keeps its current value.
    return commit_dipole_configuration(live, id, ORVEX_TRY(parse_dipole_mode(key)), std::nullopt);
}

Result<EditOutcome> commit_dipole_symmetry(LiveDocument& live, const ObjectId& id, std::string_view text) {
    // Only symmetry is given, so the mode keeps its current value.
    return commit_dipole_configuration(live, id, std::nullopt, ORVEX_TRY(parse_switch(text)));
}

Result<EditOutcome> commit_electrical_size(LiveDocument& live, SizedComponent kind, const ObjectId& id,
                                           std::string_view text, char separator) {
    return adjust_electrical_size(live, kind, id, text, separator);
}

}  // namespace detail

}  // namespace orvex::app
