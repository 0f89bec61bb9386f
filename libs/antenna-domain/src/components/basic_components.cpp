/*
 * Implements the straight wire, vertical, dipole and radial system components as immutable values:
 * every constructor and edit validates the shape, builds a ComponentCommon through
 * new_component_common and returns a new component instead of changing one. Shapes are stored in
 * the component's local frame and mapped to world coordinates through the placement only when an
 * attachment point, endpoint or direction is asked for. Each component answers the attachment
 * names it knows and fails with UnsupportedAttachment otherwise. Replacing the common part checks
 * that its type ID still matches the concrete component.
 */
#include "orvex/domain/components/basic_components.hpp"

#include <cmath>
#include <numbers>

namespace orvex::domain {

namespace {

// Written so that NaN fails.
bool is_positive(double value) noexcept { return value > 0.0; }

// Uses check_replacement_common: a type ID that differs from the component being rebuilt fails
// with InvalidComponentType, and otherwise the segmentation preference is revalidated.
Status check_same_type(const ComponentCommon& common, std::string_view type_id) {
    return check_replacement_common(common, type_id, DomainErrorCode::InvalidComponentType,
                                    REPLACEMENT_TYPE_MISMATCH_DETAIL);
}

// The included angle is checked even in Straight mode, so a straight dipole must still carry an
// angle inside (0, pi).
Status validate_dipole_shape(Length total_length, Length diameter, Angle included_angle) {
    if (!is_positive(total_length.meters()) || !is_positive(diameter.meters()))
        return fail(DomainErrorCode::InvalidComponent, "Dipole total length and diameter must be positive");
    const double theta = included_angle.radians();
    // Written as a negated test so NaN fails. Pi is excluded because an Inverted V would then
    // match a straight dipole; 0 is excluded because both legs would fold onto -Z.
    if (!(theta > 0.0 && theta < std::numbers::pi))
        return fail(DomainErrorCode::InvalidComponent,
                    "Inverted V included angle must be strictly between 0 and 180 degrees");
    return {};
}

// Names for debug output; "Unknown" covers a value cast into the enum from outside its listed
// members.
std::string_view dipole_mode_name(DipoleGeometryMode mode) noexcept {
    switch (mode) {
        case DipoleGeometryMode::Straight: return "Straight";
        case DipoleGeometryMode::InvertedV: return "InvertedV";
    }
    return "Unknown";
}

// Local end of one leg: (-h, 0, 0) / (h, 0, 0) straight, drooping by theta/2
// from -Z as an Inverted V.
Result<Point3> dipole_end_point(const DipoleComponent& dipole, bool right) {
    // Each leg is half the total length. Example: total 10 m with a 90 degree included angle gives
    // half_theta 45 degrees, so the right end lies at (5 sin 45, 0, -5 cos 45), about (3.536, 0,
    // -3.536), before placement.
    const double h = dipole.total_length().meters() * 0.5;
    double x = h;
    double z = 0.0;
    if (dipole.mode() == DipoleGeometryMode::InvertedV) {
        const double half_theta = dipole.inverted_v_included_angle().radians() * 0.5;
        x = h * std::sin(half_theta);
        z = -(h * std::cos(half_theta));
    }
    // The left end mirrors the right by negating x only; z is shared, so both legs droop equally.
    return map_local_point_to_world(dipole.common().placement(), right ? x : -x, 0.0, z);
}

// The feed center is the placement origin, so it moves with the translation and is unaffected by
// the rotation.
Result<Point3> dipole_center_point(const DipoleComponent& dipole) {
    return map_local_point_to_world(dipole.common().placement(), 0.0, 0.0, 0.0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Straight Wire

Status validate_straight_wire(const Point3& start, const Point3& end, Length diameter) {
    // Diameter is checked before the endpoints, so a bad diameter is reported even when the
    // endpoints are also bad.
    if (!is_positive(diameter.meters()))
        return fail(DomainErrorCode::InvalidComponent, "Straight Wire diameter must be positive");
    // Failures from vector_between_points and vector_length are returned unchanged instead of
    // being replaced by a wire-specific message.
    const Vector3 span = ORVEX_TRY(vector_between_points(start, end));
    const double length = ORVEX_TRY(vector_length(span));
    // Equal endpoints would leave the wire without a direction, and straight_wire_azimuth and
    // straight_wire_elevation depend on one.
    if (!is_positive(length))
        return fail(DomainErrorCode::InvalidComponent, "Straight Wire start and end must not be equal");
    return {};
}

Result<StraightWireComponent> new_local_straight_wire_component(ObjectId id, std::string name, bool enabled,
                                                                bool visible_in_design_view,
                                                                const Transform& placement, ObjectId material_id,
                                                                const SegmentationPreference& segmentation,
                                                                const Point3& local_start, const Point3& local_end,
                                                                Length diameter) {
    // Shape validation runs before the common part is built, so a bad shape is reported ahead of a
    // bad name or segmentation.
    ORVEX_CHECK(validate_straight_wire(local_start, local_end, diameter));
    ComponentCommon common = ORVEX_TRY(new_component_common(id, fixed_component_type_id(STRAIGHT_WIRE_TYPE_ID),
                                                            std::move(name), enabled, visible_in_design_view,
                                                            placement, material_id, segmentation));
    return StraightWireComponent{std::move(common), local_start, local_end, diameter};
}

// Only the diameter changes. It is revalidated together with the existing endpoints, and the
// common part is copied as it is.
Result<StraightWireComponent> reshape_straight_wire(const StraightWireComponent& wire, Length diameter) {
    ORVEX_CHECK(validate_straight_wire(wire.local_start_, wire.local_end_, diameter));
    return StraightWireComponent{wire.common(), wire.local_start_, wire.local_end_, diameter};
}

// World endpoints are converted into the wire's current local frame, so the placement stays fixed
// and only the shape moves to the requested world points.
Result<StraightWireComponent> new_straight_wire_component(const StraightWireComponent& wire,
                                                          const Point3& world_start, const Point3& world_end) {
    const ComponentCommon& c = wire.common();
    const Point3 local_start = ORVEX_TRY(world_to_local_point(c.placement(), world_start));
    const Point3 local_end = ORVEX_TRY(world_to_local_point(c.placement(), world_end));
    ORVEX_CHECK(validate_straight_wire(local_start, local_end, wire.diameter_));
    // The common part is rebuilt field by field, so the name and segmentation pass
    // new_component_common's checks again.
    ComponentCommon common = ORVEX_TRY(new_component_common(c.id(), fixed_component_type_id(STRAIGHT_WIRE_TYPE_ID),
                                                            c.name(), c.enabled(), c.visible_in_design_view(),
                                                            c.placement(), c.material_id(), c.segmentation()));
    return StraightWireComponent{std::move(common), local_start, local_end, wire.diameter_};
}

Result<StraightWireComponent> replace_straight_wire_common(const StraightWireComponent& wire,
                                                           ComponentCommon common) {
    // The endpoints and diameter are kept, so a placement change in the new common part moves the
    // wire in world space.
    ORVEX_CHECK(check_same_type(common, STRAIGHT_WIRE_TYPE_ID));
    return StraightWireComponent{std::move(common), wire.local_start_, wire.local_end_, wire.diameter_};
}

namespace {

// Maps both stored endpoints through the placement and returns end minus start, which drives the
// azimuth and elevation queries.
Result<Vector3> straight_wire_world_direction(const StraightWireComponent& wire) {
    const Transform& placement = wire.common().placement();
    const Point3 start = ORVEX_TRY(
        local_to_world_point(placement, wire.local_start().x(), wire.local_start().y(), wire.local_start().z()));
    const Point3 end = ORVEX_TRY(
        local_to_world_point(placement, wire.local_end().x(), wire.local_end().y(), wire.local_end().z()));
    return vector_between_points(start, end);
}

}  // namespace

Result<Angle> straight_wire_azimuth(const StraightWireComponent& wire) {
    const Vector3 direction = ORVEX_TRY(straight_wire_world_direction(wire));
    return vector_azimuth(direction);
}

Result<Angle> straight_wire_elevation(const StraightWireComponent& wire) {
    const Vector3 direction = ORVEX_TRY(straight_wire_world_direction(wire));
    return vector_elevation(direction);
}

void StraightWireComponent::fmt_debug(std::string& sink) const {
    DebugStruct{sink, "StraightWireComponent"}
        .field("common", common())
        .field("local_start", local_start_)
        .field("local_end", local_end_)
        .field("diameter", diameter_)
        .finish();
}

// Names match exactly and are case-sensitive; each endpoint is returned in world coordinates
// through the placement.
Result<Point3> StraightWireComponent::named_attachment_point(const AttachmentName& name) const {
    const Transform& placement = common().placement();
    if (name.text() == "Start")
        return local_to_world_point(placement, local_start_.x(), local_start_.y(), local_start_.z());
    if (name.text() == "End")
        return local_to_world_point(placement, local_end_.x(), local_end_.y(), local_end_.z());
    return fail(DomainErrorCode::UnsupportedAttachment, "Straight Wire supports only Start and End attachments");
}

// ---------------------------------------------------------------------------
// Vertical

Status validate_vertical_dimensions(Length height, Length diameter) {
    if (!is_positive(height.meters()) || !is_positive(diameter.meters()))
        return fail(DomainErrorCode::InvalidComponent, "Vertical height and diameter must be positive");
    return {};
}

// Position and rotation become the placement Transform. The radiator runs from that origin along
// local +Z, as named_attachment_point shows.
Result<VerticalComponent> new_vertical_component(ObjectId id, std::string name, const Vector3& position,
                                                 Length height, Length diameter, ObjectId material_id,
                                                 const Rotation& rotation, bool enabled,
                                                 bool visible_in_design_view,
                                                 const SegmentationPreference& segmentation) {
    // Dimensions are validated before the position, and both are validated before the name and
    // segmentation checks inside new_component_common.
    ORVEX_CHECK(validate_vertical_dimensions(height, diameter));
    ORVEX_CHECK(validate_component_position(position));
    ComponentCommon common = ORVEX_TRY(new_component_common(id, fixed_component_type_id(VERTICAL_TYPE_ID),
                                                            std::move(name), enabled, visible_in_design_view,
                                                            Transform{rotation, position}, material_id,
                                                            segmentation));
    return VerticalComponent{std::move(common), height, diameter};
}

// The diameter is kept and rechecked alongside the new height.
Result<VerticalComponent> set_vertical_height(const VerticalComponent& vertical, Length height) {
    ORVEX_CHECK(validate_vertical_dimensions(height, vertical.diameter_));
    return VerticalComponent{vertical.common(), height, vertical.diameter_};
}

// The height is kept and rechecked alongside the new diameter.
Result<VerticalComponent> set_vertical_diameter(const VerticalComponent& vertical, Length diameter) {
    ORVEX_CHECK(validate_vertical_dimensions(vertical.height_, diameter));
    return VerticalComponent{vertical.common(), vertical.height_, diameter};
}

Result<VerticalComponent> replace_vertical_common(const VerticalComponent& vertical, ComponentCommon common) {
    ORVEX_CHECK(check_same_type(common, VERTICAL_TYPE_ID));
    return VerticalComponent{std::move(common), vertical.height_, vertical.diameter_};
}

void VerticalComponent::fmt_debug(std::string& sink) const {
    DebugStruct{sink, "VerticalComponent"}
        .field("common", common())
        .field("height", height_)
        .field("diameter", diameter_)
        .finish();
}

Result<Point3> VerticalComponent::named_attachment_point(const AttachmentName& name) const {
    const Transform& placement = common().placement();
    // Top is local (0, 0, height), so a rotated placement tilts it away from vertical.
    if (name.text() == "Top")
        return map_local_point_to_world(placement, 0.0, 0.0, height_.meters());
    if (name.text() == "Base") {
        // The foot of the radiator is the placement origin, whatever the rotation.
        const Vector3& t = placement.translation;
        return new_point3(t.x(), t.y(), t.z());
    }
    return fail(DomainErrorCode::UnsupportedAttachment, "Vertical supports only Base and Top attachments");
}

// ---------------------------------------------------------------------------
// Dipole

Result<DipoleComponent> new_dipole_component(ObjectId id, std::string name, const Vector3& position,
                                             Length total_length, Length diameter, ObjectId material_id,
                                             DipoleGeometryMode mode, Angle inverted_v_included_angle,
                                             const Rotation& rotation, const SegmentationPreference& segmentation) {
    // Shorthand overload: the dipole is enabled, visible and has symmetry switched on.
    return new_dipole_component(id, std::move(name), true, true, position, total_length, diameter, material_id,
                                mode, inverted_v_included_angle, true, rotation, segmentation);
}

Result<DipoleComponent> new_dipole_component(ObjectId id, std::string name, bool enabled,
                                             bool visible_in_design_view, const Vector3& position,
                                             Length total_length, Length diameter, ObjectId material_id,
                                             DipoleGeometryMode mode, Angle inverted_v_included_angle,
                                             bool symmetry_enabled, const Rotation& rotation,
                                             const SegmentationPreference& segmentation) {
    // Shape first, then position, then name and segmentation; the first failure is the one
    // returned.
    ORVEX_CHECK(validate_dipole_shape(total_length, diameter, inverted_v_included_angle));
    ORVEX_CHECK(validate_component_position(position));
    ComponentCommon common = ORVEX_TRY(new_component_common(id, fixed_component_type_id(DIPOLE_TYPE_ID),
                                                            std::move(name), enabled, visible_in_design_view,
                                                            Transform{rotation, position}, material_id,
                                                            segmentation));
    return DipoleComponent{std::move(common), total_length, diameter, mode, inverted_v_included_angle,
                           symmetry_enabled};
}

// Keeps the common part and replaces the whole shape, including the mode and the symmetry flag.
Result<DipoleComponent> reshape_dipole(const DipoleComponent& dipole, Length total_length, Length diameter,
                                       DipoleGeometryMode mode, Angle inverted_v_included_angle,
                                       bool symmetry_enabled) {
    ORVEX_CHECK(validate_dipole_shape(total_length, diameter, inverted_v_included_angle));
    return DipoleComponent{dipole.common(), total_length, diameter, mode, inverted_v_included_angle,
                           symmetry_enabled};
}

Result<DipoleComponent> replace_dipole_common(const DipoleComponent& dipole, ComponentCommon common) {
    ORVEX_CHECK(check_same_type(common, DIPOLE_TYPE_ID));
    return DipoleComponent{std::move(common), dipole.total_length_, dipole.diameter_, dipole.mode_,
                           dipole.inverted_v_included_angle_, dipole.symmetry_enabled_};
}

Result<Point3> dipole_left_end_point(const DipoleComponent& dipole) { return dipole_end_point(dipole, false); }

Result<Point3> dipole_right_end_point(const DipoleComponent& dipole) { return dipole_end_point(dipole, true); }

// The pair runs from the feed center to the chosen leg's end, with the center first.
Result<std::pair<Point3, Point3>> dipole_leg_endpoints(const DipoleComponent& dipole, bool right) {
    const Point3 end = ORVEX_TRY(dipole_end_point(dipole, right));
    const Point3 center = ORVEX_TRY(dipole_center_point(dipole));
    return std::pair{center, end};
}

void DipoleComponent::fmt_debug(std::string& sink) const {
    DebugStruct{sink, "DipoleComponent"}
        .field("common", common())
        .field("total_length", total_length_)
        .field("diameter", diameter_)
        .symbol_field("mode", dipole_mode_name(mode_))
        .field("inverted_v_included_angle", inverted_v_included_angle_)
        .flag_field("symmetry_enabled", symmetry_enabled_)
        .finish();
}

// Center, LeftEnd and RightEnd match exactly and are resolved through the same helpers as the
// public endpoint functions.
Result<Point3> DipoleComponent::named_attachment_point(const AttachmentName& name) const {
    if (name.text() == "Center")
        return dipole_center_point(*this);
    if (name.text() == "LeftEnd")
        return dipole_end_point(*this, false);
    if (name.text() == "RightEnd")
        return dipole_end_point(*this, true);
    return fail(DomainErrorCode::UnsupportedAttachment,
                "Dipole supports only Center, LeftEnd and RightEnd attachments");
}

// ---------------------------------------------------------------------------
// Radial System

namespace {

// The double nearest to 6.283185307179586.
constexpr double TWO_PI = 2.0 * std::numbers::pi;
// Bound for radial elevation, checked inclusively.
constexpr double HALF_PI = 0.5 * std::numbers::pi;

// fmod keeps the sign of the angle, so a negative remainder is lifted by one
// turn; a tiny negative angle therefore lands on exactly 2 pi.
Result<Angle> reduce_azimuth(double radians) {
    // Example: -0.5 rad gives an fmod result of -0.5, which is lifted to about 5.783; 7.0 rad
    // reduces to about 0.717.
    double reduced = std::fmod(radians, TWO_PI);
    if (reduced < 0.0)
        reduced += TWO_PI;
    return new_angle(reduced);
}

Status validate_radial_dimensions(Length length, Angle elevation, Length diameter) {
    if (!is_positive(length.meters()) || !is_positive(diameter.meters()))
        return fail(DomainErrorCode::InvalidComponent, "Radial length and diameter must be positive");
    // Negated comparison so NaN fails; exactly -90 and +90 degrees are allowed.
    if (!(std::fabs(elevation.radians()) <= HALF_PI))
        return fail(DomainErrorCode::InvalidComponent, "Radial elevation must be between -90 and +90 degrees");
    return {};
}

// Writes "None" or "Some(NamedAttachmentReference { ... })", with the attachment name quoted and
// escaped as text.
void append_parent_attachment(std::string& sink, const std::optional<NamedAttachmentReference>& parent) {
    if (!parent) {
        sink.append("None");
        return;
    }
    sink.append("Some(");
    DebugStruct{sink, "NamedAttachmentReference"}
        .field("component_id", parent->component_id)
        .text_field("attachment", parent->attachment.text())
        .finish();
    sink.push_back(')');
}

}  // namespace

// Count limits are checked before the dimensions.
Status validate_radial_system(std::uint32_t count, Length length, Angle elevation, Length diameter) {
    if (count < RADIAL_COUNT_MIN || count > RADIAL_COUNT_MAX)
        return fail(DomainErrorCode::InvalidComponent, "Radial count must be between 1 and 1024 inclusive");
    return validate_radial_dimensions(length, elevation, diameter);
}

Result<RadialSystemComponent> new_radial_system_component(ObjectId id, std::string name, const Transform& placement,
                                                          std::uint32_t count, Length length, Angle start_azimuth,
                                                          Angle elevation, Length diameter, ObjectId material_id,
                                                          const SegmentationPreference& segmentation,
                                                          std::optional<NamedAttachmentReference> parent_attachment) {
    // Shorthand overload that makes the system enabled and visible.
    return new_radial_system_component(id, std::move(name), true, true, placement, count, length, start_azimuth,
                                       elevation, diameter, material_id, segmentation, std::move(parent_attachment));
}

Result<RadialSystemComponent> new_radial_system_component(ObjectId id, std::string name, bool enabled,
                                                          bool visible_in_design_view, const Transform& placement,
                                                          std::uint32_t count, Length length, Angle start_azimuth,
                                                          Angle elevation, Length diameter, ObjectId material_id,
                                                          const SegmentationPreference& segmentation,
                                                          std::optional<NamedAttachmentReference> parent_attachment) {
    ORVEX_CHECK(validate_radial_system(count, length, elevation, diameter));
    ComponentCommon common = ORVEX_TRY(new_component_common(id, fixed_component_type_id(RADIAL_SYSTEM_TYPE_ID),
                                                            std::move(name), enabled, visible_in_design_view,
                                                            placement, material_id, segmentation));
    // Azimuth is reduced only after every check passes, so the stored start azimuth always lies
    // within one turn from 0.
    const Angle reduced = ORVEX_TRY(reduce_azimuth(start_azimuth.radians()));
    return RadialSystemComponent{std::move(common), count,    length, reduced,
                                 elevation,         diameter, std::move(parent_attachment)};
}

// Ground radials always get GROUND_RADIALS_NAME and GROUND_RADIAL_COUNT and are always enabled and
// visible. Only the dimensions are validated here, so the count is not compared against
// RADIAL_COUNT_MIN and RADIAL_COUNT_MAX.
Result<RadialSystemComponent> new_ground_radials(ObjectId id, const Transform& placement, Length length,
                                                 Angle start_azimuth, Angle elevation, Length diameter,
                                                 ObjectId material_id, const SegmentationPreference& segmentation,
                                                 std::optional<NamedAttachmentReference> parent_attachment) {
    ORVEX_CHECK(validate_radial_dimensions(length, elevation, diameter));
    ComponentCommon common = ORVEX_TRY(new_component_common(id, fixed_component_type_id(RADIAL_SYSTEM_TYPE_ID),
                                                            std::string{GROUND_RADIALS_NAME}, true, true, placement,
                                                            material_id, segmentation));
    const Angle reduced = ORVEX_TRY(reduce_azimuth(start_azimuth.radians()));
    return RadialSystemComponent{std::move(common), GROUND_RADIAL_COUNT, length, reduced,
                                 elevation,         diameter,            std::move(parent_attachment)};
}

// Count, dimensions and azimuth are replaced and revalidated; the common part and the parent
// attachment are kept.
Result<RadialSystemComponent> reshape_radial_system(const RadialSystemComponent& radial, std::uint32_t count,
                                                    Length length, Angle start_azimuth, Angle elevation,
                                                    Length diameter) {
    ORVEX_CHECK(validate_radial_system(count, length, elevation, diameter));
    const Angle reduced = ORVEX_TRY(reduce_azimuth(start_azimuth.radians()));
    return RadialSystemComponent{radial.common(), count, length, reduced, elevation, diameter,
                                 radial.parent_attachment_};
}

Result<RadialSystemComponent> replace_radial_system_common(const RadialSystemComponent& radial,
                                                           ComponentCommon common) {
    ORVEX_CHECK(check_same_type(common, RADIAL_SYSTEM_TYPE_ID));
    return RadialSystemComponent{std::move(common),   radial.count_,    radial.length_,
                                 radial.start_azimuth_, radial.elevation_, radial.diameter_,
                                 radial.parent_attachment_};
}

// The local origin of the placement, in world coordinates.
Result<Point3> radial_placement_center(const RadialSystemComponent& radial) {
    return local_to_world_point(radial.common().placement(), 0.0, 0.0, 0.0);
}

Result<std::pair<Point3, Point3>> radial_wire_endpoints_from_center(const RadialSystemComponent& radial,
                                                                    std::uint32_t index, const Point3& center) {
    // index must be below count; the first radial is index 0.
    if (index >= radial.count())
        return fail(DomainErrorCode::InvalidComponent, "Radial index must be smaller than the configured count");
    // Multiply, then divide: every radial's direction depends on this rounding.
    const double step = (static_cast<double>(index) * TWO_PI) / static_cast<double>(radial.count());
    const Angle azimuth = ORVEX_TRY(reduce_azimuth(step + radial.start_azimuth().radians()));
    const double az = azimuth.radians();
    const double el = radial.elevation().radians();
    const Vector3 local_direction =
        ORVEX_TRY(new_vector3(std::cos(az) * std::cos(el), std::sin(az) * std::cos(el), std::sin(el)));
    // Only the rotation is applied, not the translation, because the direction is added to a
    // center that is already in world coordinates.
    const Vector3 direction = ORVEX_TRY(rotate_vector(radial.common().placement().rotation, local_direction));
    const Vector3 reach = ORVEX_TRY(scale_vector(direction, radial.length().meters()));
    // The caller supplies the center rather than it being read from the placement, so the wires
    // can start from a point resolved elsewhere.
    const Point3 tip = ORVEX_TRY(translate_point(center, reach));
    return std::pair{center, tip};
}

void RadialSystemComponent::fmt_debug(std::string& sink) const {
    // Built step by step because the parent attachment needs its own writer on the sink that
    // begin_field returns.
    DebugStruct debug{sink, "RadialSystemComponent"};
    debug.field("common", common())
        .count_field("count", count_)
        .field("length", length_)
        .field("start_azimuth", start_azimuth_)
        .field("elevation", elevation_)
        .field("diameter", diameter_);
    append_parent_attachment(debug.begin_field("parent_attachment"), parent_attachment_);
    debug.finish();
}

// Always fails for every name, because the center depends on the document that holds the parent
// component.
Result<Point3> RadialSystemComponent::named_attachment_point(const AttachmentName&) const {
    return fail(DomainErrorCode::UnsupportedAttachment, "Radial Center resolution requires its owning document");
}

// Lists the parent component so that references to it can be found; a system without a parent
// lists none.
std::vector<ObjectId> RadialSystemComponent::referenced_component_ids() const {
    if (!parent_attachment_)
        return {};
    return {parent_attachment_->component_id};
}

}  // namespace orvex::domain
