#pragma once

#include "orvex/domain/components/component.hpp"

#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace orvex::domain {

// ---------------------------------------------------------------------------
// Straight Wire: one conductor between two free points of its local frame.

class StraightWireComponent final : public ComponentOf<StraightWireComponent, ComponentKind::StraightWire> {
public:
    [[nodiscard]] const Point3& local_start() const noexcept { return local_start_; }
    [[nodiscard]] const Point3& local_end() const noexcept { return local_end_; }
    [[nodiscard]] Length diameter() const noexcept { return diameter_; }

    void fmt_debug(std::string& sink) const override;
    // "Start", "End"
    [[nodiscard]] Result<Point3> named_attachment_point(const AttachmentName& name) const override;

private:
    StraightWireComponent(ComponentCommon common, const Point3& local_start, const Point3& local_end,
                          Length diameter)
        : ComponentOf(std::move(common)), local_start_(local_start), local_end_(local_end),
          diameter_(diameter) {}

    Point3 local_start_;
    Point3 local_end_;
    Length diameter_;

    friend Result<StraightWireComponent> new_local_straight_wire_component(ObjectId, std::string, bool, bool,
                                                                           const Transform&, ObjectId,
                                                                           const SegmentationPreference&,
                                                                           const Point3&, const Point3&, Length);
    friend Result<StraightWireComponent> reshape_straight_wire(const StraightWireComponent&, Length);
    friend Result<StraightWireComponent> new_straight_wire_component(const StraightWireComponent&,
                                                                     const Point3&, const Point3&);
    friend Result<StraightWireComponent> replace_straight_wire_common(const StraightWireComponent&,
                                                                      ComponentCommon);

    // What ComponentOf reads.
    friend ComponentOf;
    [[nodiscard]] auto fields() const noexcept { return std::tie(local_start_, local_end_, diameter_); }
    [[nodiscard]] Result<StraightWireComponent> replace_common(ComponentCommon common) const {
        return replace_straight_wire_common(*this, std::move(common));
    }
};

// Diameter > 0, then the start-to-end vector and its length (finite, > 0).
Status validate_straight_wire(const Point3& start, const Point3& end, Length diameter);

Result<StraightWireComponent> new_local_straight_wire_component(ObjectId id, std::string name, bool enabled,
                                                                bool visible_in_design_view,
                                                                const Transform& placement, ObjectId material_id,
                                                                const SegmentationPreference& segmentation,
                                                                const Point3& local_start, const Point3& local_end,
                                                                Length diameter);

// New diameter; the end points stay.
Result<StraightWireComponent> reshape_straight_wire(const StraightWireComponent& wire, Length diameter);

// New end points given in world coordinates, mapped into the wire's own
// placement; everything else stays.
Result<StraightWireComponent> new_straight_wire_component(const StraightWireComponent& wire,
                                                          const Point3& world_start, const Point3& world_end);

Result<StraightWireComponent> replace_straight_wire_common(const StraightWireComponent& wire,
                                                           ComponentCommon common);

// Direction of the wire in the world, start to end.
Result<Angle> straight_wire_azimuth(const StraightWireComponent& wire);
Result<Angle> straight_wire_elevation(const StraightWireComponent& wire);

// ---------------------------------------------------------------------------
// Vertical: a radiator from the local origin up local +Z.

class VerticalComponent final : public ComponentOf<VerticalComponent, ComponentKind::Vertical> {
public:
    [[nodiscard]] Length height() const noexcept { return height_; }
    [[nodiscard]] Length diameter() const noexcept { return diameter_; }

    void fmt_debug(std::string& sink) const override;
    // "Base" (the placement translation, unrotated), "Top"
    [[nodiscard]] Result<Point3> named_attachment_point(const AttachmentName& name) const override;

private:
    VerticalComponent(ComponentCommon common, Length height, Length diameter)
        : ComponentOf(std::move(common)), height_(height), diameter_(diameter) {}

    Length height_;
    Length diameter_;

    friend Result<VerticalComponent> new_vertical_component(ObjectId, std::string, const Vector3&, Length, Length,
                                                            ObjectId, const Rotation&, bool, bool,
                                                            const SegmentationPreference&);
    friend Result<VerticalComponent> set_vertical_height(const VerticalComponent&, Length);
    friend Result<VerticalComponent> set_vertical_diameter(const VerticalComponent&, Length);
    friend Result<VerticalComponent> replace_vertical_common(const VerticalComponent&, ComponentCommon);

    // What ComponentOf reads.
    friend ComponentOf;
    [[nodiscard]] auto fields() const noexcept { return std::tie(height_, diameter_); }
    [[nodiscard]] Result<VerticalComponent> replace_common(ComponentCommon common) const {
        return replace_vertical_common(*this, std::move(common));
    }
};

Status validate_vertical_dimensions(Length height, Length diameter);

// Placement {rotation, translation = position}.
Result<VerticalComponent> new_vertical_component(ObjectId id, std::string name, const Vector3& position,
                                                 Length height, Length diameter, ObjectId material_id,
                                                 const Rotation& rotation, bool enabled,
                                                 bool visible_in_design_view,
                                                 const SegmentationPreference& segmentation);

Result<VerticalComponent> set_vertical_height(const VerticalComponent& vertical, Length height);
Result<VerticalComponent> set_vertical_diameter(const VerticalComponent& vertical, Length diameter);
Result<VerticalComponent> replace_vertical_common(const VerticalComponent& vertical, ComponentCommon common);

// ---------------------------------------------------------------------------
// Dipole: two legs from the local origin, in line along X or drooping
// towards -Z as an Inverted V.

// Stored in project files as "wyro.dipole.straight" and "wyro.dipole.inverted-v".
enum class DipoleGeometryMode : std::uint8_t {
    Straight = 0,
    InvertedV = 1,
};

class DipoleComponent final : public ComponentOf<DipoleComponent, ComponentKind::Dipole> {
public:
    [[nodiscard]] Length total_length() const noexcept { return total_length_; }
    [[nodiscard]] Length diameter() const noexcept { return diameter_; }
    [[nodiscard]] DipoleGeometryMode mode() const noexcept { return mode_; }
    // Kept in both modes; Straight ignores it.
    [[nodiscard]] Angle inverted_v_included_angle() const noexcept { return inverted_v_included_angle_; }
    // The editor keeps both legs symmetric while dragging; no geometry reads it.
    [[nodiscard]] bool symmetry_enabled() const noexcept { return symmetry_enabled_; }

    void fmt_debug(std::string& sink) const override;
    // "Center", "LeftEnd", "RightEnd"
    [[nodiscard]] Result<Point3> named_attachment_point(const AttachmentName& name) const override;

private:
    DipoleComponent(ComponentCommon common, Length total_length, Length diameter, DipoleGeometryMode mode,
                    Angle inverted_v_included_angle, bool symmetry_enabled)
        : ComponentOf(std::move(common)), total_length_(total_length), diameter_(diameter), mode_(mode),
          inverted_v_included_angle_(inverted_v_included_angle), symmetry_enabled_(symmetry_enabled) {}

    Length total_length_;
    Length diameter_;
    DipoleGeometryMode mode_;
    Angle inverted_v_included_angle_;
    bool symmetry_enabled_;

    friend Result<DipoleComponent> new_dipole_component(ObjectId, std::string, bool, bool, const Vector3&, Length,
                                                        Length, ObjectId, DipoleGeometryMode, Angle, bool,
                                                        const Rotation&, const SegmentationPreference&);
    friend Result<DipoleComponent> reshape_dipole(const DipoleComponent&, Length, Length, DipoleGeometryMode, Angle,
                                                  bool);
    friend Result<DipoleComponent> replace_dipole_common(const DipoleComponent&, ComponentCommon);

    // What ComponentOf reads.
    friend ComponentOf;
    [[nodiscard]] auto fields() const noexcept {
        return std::tie(total_length_, diameter_, mode_, inverted_v_included_angle_, symmetry_enabled_);
    }
    [[nodiscard]] Result<DipoleComponent> replace_common(ComponentCommon common) const {
        return replace_dipole_common(*this, std::move(common));
    }
};

// A new Dipole: enabled, visible and symmetric. Placement {rotation, position}.
Result<DipoleComponent> new_dipole_component(ObjectId id, std::string name, const Vector3& position,
                                             Length total_length, Length diameter, ObjectId material_id,
                                             DipoleGeometryMode mode, Angle inverted_v_included_angle,
                                             const Rotation& rotation, const SegmentationPreference& segmentation);

// A Dipole read back from storage: the flags come from the record.
Result<DipoleComponent> new_dipole_component(ObjectId id, std::string name, bool enabled,
                                             bool visible_in_design_view, const Vector3& position,
                                             Length total_length, Length diameter, ObjectId material_id,
                                             DipoleGeometryMode mode, Angle inverted_v_included_angle,
                                             bool symmetry_enabled, const Rotation& rotation,
                                             const SegmentationPreference& segmentation);

// Replaces the five Dipole fields at once (a Straight Dipole may become an
// Inverted V in one step).
Result<DipoleComponent> reshape_dipole(const DipoleComponent& dipole, Length total_length, Length diameter,
                                       DipoleGeometryMode mode, Angle inverted_v_included_angle,
                                       bool symmetry_enabled);

Result<DipoleComponent> replace_dipole_common(const DipoleComponent& dipole, ComponentCommon common);

Result<Point3> dipole_left_end_point(const DipoleComponent& dipole);
Result<Point3> dipole_right_end_point(const DipoleComponent& dipole);
// (world Center, world end of the right leg when `right`, else of the left).
Result<std::pair<Point3, Point3>> dipole_leg_endpoints(const DipoleComponent& dipole, bool right);

// ---------------------------------------------------------------------------
// Radial System: `count` equal radials from one Center at evenly spaced
// azimuths. The Center is a named point of a parent component, or the
// placement origin without a parent; only the document can resolve a parent,
// so the component alone never answers a named attachment point.

inline constexpr std::uint32_t RADIAL_COUNT_MIN = 1;
inline constexpr std::uint32_t RADIAL_COUNT_MAX = 1024;
inline constexpr std::uint32_t GROUND_RADIAL_COUNT = 32;
inline constexpr std::string_view GROUND_RADIALS_NAME = "Ground Radials";

class RadialSystemComponent final : public ComponentOf<RadialSystemComponent, ComponentKind::RadialSystem> {
public:
    [[nodiscard]] std::uint32_t count() const noexcept { return count_; }
    [[nodiscard]] Length length() const noexcept { return length_; }
    // Azimuth of radial 0, from local +X towards +Y, kept reduced to 0..2 pi.
    [[nodiscard]] Angle start_azimuth() const noexcept { return start_azimuth_; }
    // Above the local XY plane, -pi/2..+pi/2.
    [[nodiscard]] Angle elevation() const noexcept { return elevation_; }
    [[nodiscard]] Length diameter() const noexcept { return diameter_; }
    [[nodiscard]] const std::optional<NamedAttachmentReference>& parent_attachment() const noexcept {
        return parent_attachment_;
    }

    void fmt_debug(std::string& sink) const override;
    // Refuses every name: the Center is resolved through the owning document.
    [[nodiscard]] Result<Point3> named_attachment_point(const AttachmentName& name) const override;
    // The parent's component ID when a parent is set.
    [[nodiscard]] std::vector<ObjectId> referenced_component_ids() const override;

private:
    RadialSystemComponent(ComponentCommon common, std::uint32_t count, Length length, Angle start_azimuth,
                          Angle elevation, Length diameter, std::optional<NamedAttachmentReference> parent_attachment)
        : ComponentOf(std::move(common)), count_(count), length_(length), start_azimuth_(start_azimuth),
          elevation_(elevation), diameter_(diameter), parent_attachment_(std::move(parent_attachment)) {}

    std::uint32_t count_;
    Length length_;
    Angle start_azimuth_;
    Angle elevation_;
    Length diameter_;
    std::optional<NamedAttachmentReference> parent_attachment_;

    friend Result<RadialSystemComponent> new_radial_system_component(
        ObjectId, std::string, bool, bool, const Transform&, std::uint32_t, Length, Angle, Angle, Length, ObjectId,
        const SegmentationPreference&, std::optional<NamedAttachmentReference>);
    friend Result<RadialSystemComponent> new_ground_radials(ObjectId, const Transform&, Length, Angle, Angle,
                                                            Length, ObjectId, const SegmentationPreference&,
                                                            std::optional<NamedAttachmentReference>);
    friend Result<RadialSystemComponent> reshape_radial_system(const RadialSystemComponent&, std::uint32_t, Length,
                                                               Angle, Angle, Length);
    friend Result<RadialSystemComponent> replace_radial_system_common(const RadialSystemComponent&,
                                                                      ComponentCommon);

    // What ComponentOf reads.
    friend ComponentOf;
    [[nodiscard]] auto fields() const noexcept {
        return std::tie(count_, length_, start_azimuth_, elevation_, diameter_, parent_attachment_);
    }
    [[nodiscard]] Result<RadialSystemComponent> replace_common(ComponentCommon common) const {
        return replace_radial_system_common(*this, std::move(common));
    }
};

// Count in 1..1024, then length and diameter > 0, then |elevation| <= pi/2.
Status validate_radial_system(std::uint32_t count, Length length, Angle elevation, Length diameter);

// A new Radial System: enabled and visible. The placement is kept as given.
Result<RadialSystemComponent> new_radial_system_component(ObjectId id, std::string name, const Transform& placement,
                                                          std::uint32_t count, Length length, Angle start_azimuth,
                                                          Angle elevation, Length diameter, ObjectId material_id,
                                                          const SegmentationPreference& segmentation,
                                                          std::optional<NamedAttachmentReference> parent_attachment);

// A Radial System read back from storage: the flags come from the record.
Result<RadialSystemComponent> new_radial_system_component(ObjectId id, std::string name, bool enabled,
                                                          bool visible_in_design_view, const Transform& placement,
                                                          std::uint32_t count, Length length, Angle start_azimuth,
                                                          Angle elevation, Length diameter, ObjectId material_id,
                                                          const SegmentationPreference& segmentation,
                                                          std::optional<NamedAttachmentReference> parent_attachment);

// The 32 "Ground Radials" of the wizard's Ground-Plane Vertical.
Result<RadialSystemComponent> new_ground_radials(ObjectId id, const Transform& placement, Length length,
                                                 Angle start_azimuth, Angle elevation, Length diameter,
                                                 ObjectId material_id, const SegmentationPreference& segmentation,
                                                 std::optional<NamedAttachmentReference> parent_attachment);

// Replaces the five Radial System values; common state and parent stay.
Result<RadialSystemComponent> reshape_radial_system(const RadialSystemComponent& radial, std::uint32_t count,
                                                    Length length, Angle start_azimuth, Angle elevation,
                                                    Length diameter);

// The parent attachment is kept.
Result<RadialSystemComponent> replace_radial_system_common(const RadialSystemComponent& radial,
                                                           ComponentCommon common);

// The Center of a Radial System without a parent: its placement origin.
Result<Point3> radial_placement_center(const RadialSystemComponent& radial);

// (world start, world tip) of radial `index`, given the already resolved world
// Center. The placement's rotation turns the fan; its translation is not used
// here (the Center already carries it, or comes from the parent).
Result<std::pair<Point3, Point3>> radial_wire_endpoints_from_center(const RadialSystemComponent& radial,
                                                                    std::uint32_t index, const Point3& center);

}  // namespace orvex::domain
