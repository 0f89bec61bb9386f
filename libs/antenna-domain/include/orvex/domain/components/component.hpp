#pragma once

#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/geometry.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/domain/values/quantity.hpp"
#include "orvex/domain/values/segmentation.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace orvex::domain {

inline constexpr std::size_t COMPONENT_NAME_MAX_BYTES = 256;
inline constexpr std::size_t COMPONENT_TYPE_ID_MAX_BYTES = 128;

// The persistent type identifiers. Stored in project files: never change them.
inline constexpr std::string_view STRAIGHT_WIRE_TYPE_ID = "wyro.straight-wire";
inline constexpr std::string_view VERTICAL_TYPE_ID = "wyro.vertical";
inline constexpr std::string_view DIPOLE_TYPE_ID = "wyro.dipole";
inline constexpr std::string_view RADIAL_SYSTEM_TYPE_ID = "wyro.radial-system";
inline constexpr std::string_view DELTA_LOOP_TYPE_ID = "wyro.delta-loop";
inline constexpr std::string_view QUAD_LOOP_TYPE_ID = "wyro.quad-loop";
inline constexpr std::string_view DELTA_LOOP_ARRAY_TYPE_ID = "wyro.delta-loop-array";
inline constexpr std::string_view QUAD_LOOP_ARRAY_TYPE_ID = "wyro.quad-loop-array";
inline constexpr std::string_view YAGI_TYPE_ID = "wyro.yagi";

// Detail shared by the common-state replacement of several types.
inline constexpr std::string_view REPLACEMENT_TYPE_MISMATCH_DETAIL =
    "Replacement common state must preserve the concrete component type";

// The type identity: one per concrete class. Both loop shapes share Loop and
// both loop-array shapes share LoopArray; the shape lives in the type_id text.
enum class ComponentKind : std::uint8_t {
    StraightWire,
    Vertical,
    Dipole,
    RadialSystem,
    Loop,
    LoopArray,
    Yagi,
};

// The concrete class name ("DipoleComponent").
[[nodiscard]] std::string_view component_kind_name(ComponentKind kind) noexcept;

// Lowercase dotted text, 1..128 bytes, compared byte for byte.
class ComponentTypeId {
public:
    [[nodiscard]] const std::string& text() const noexcept { return text_; }
    friend bool operator==(const ComponentTypeId&, const ComponentTypeId&) = default;

private:
    explicit ComponentTypeId(std::string text) : text_(std::move(text)) {}
    std::string text_;
    friend Result<ComponentTypeId> new_component_type_id(std::string text);
};

Result<ComponentTypeId> new_component_type_id(std::string text);

// One of the fixed identifiers above. They always pass the grammar; a failure
// is a bug and throws std::logic_error("static component type is valid").
[[nodiscard]] ComponentTypeId fixed_component_type_id(std::string_view text);

// The state every component carries. Only new_component_common builds one, so
// every value has a valid name and segmentation preference.
class ComponentCommon {
public:
    [[nodiscard]] const ObjectId& id() const noexcept { return id_; }
    [[nodiscard]] const ComponentTypeId& type_id() const noexcept { return type_id_; }
    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    [[nodiscard]] bool enabled() const noexcept { return enabled_; }
    [[nodiscard]] bool visible_in_design_view() const noexcept { return visible_in_design_view_; }
    [[nodiscard]] const Transform& placement() const noexcept { return placement_; }
    [[nodiscard]] const ObjectId& material_id() const noexcept { return material_id_; }
    [[nodiscard]] const SegmentationPreference& segmentation() const noexcept { return segmentation_; }

    // Texts byte for byte, numbers numerically (-0 equals +0).
    friend bool operator==(const ComponentCommon&, const ComponentCommon&) = default;

private:
    ComponentCommon(ObjectId id, ComponentTypeId type_id, std::string name, bool enabled,
                    bool visible_in_design_view, const Transform& placement, ObjectId material_id,
                    const SegmentationPreference& segmentation)
        : id_(id),
          type_id_(std::move(type_id)),
          name_(std::move(name)),
          enabled_(enabled),
          visible_in_design_view_(visible_in_design_view),
          placement_(placement),
          material_id_(material_id),
          segmentation_(segmentation) {}

    ObjectId id_;
    ComponentTypeId type_id_;
    std::string name_;
    bool enabled_;
    bool visible_in_design_view_;
    Transform placement_;
    ObjectId material_id_;
    SegmentationPreference segmentation_;

    friend Result<ComponentCommon> new_component_common(ObjectId, ComponentTypeId, std::string, bool, bool,
                                                        const Transform&, ObjectId,
                                                        const SegmentationPreference&);
};

// Checks the name, then the segmentation preference.
Result<ComponentCommon> new_component_common(ObjectId id, ComponentTypeId type_id, std::string name, bool enabled,
                                             bool visible_in_design_view, const Transform& placement,
                                             ObjectId material_id, const SegmentationPreference& segmentation);

// Another name for new_component_common.
inline Result<ComponentCommon> build_component_common(ObjectId id, ComponentTypeId type_id, std::string name,
                                                      bool enabled, bool visible_in_design_view,
                                                      const Transform& placement, ObjectId material_id,
                                                      const SegmentationPreference& segmentation) {
    return new_component_common(id, std::move(type_id), std::move(name), enabled, visible_in_design_view,
                                placement, material_id, segmentation);
}

// Copies with one new value, rebuilt through new_component_common.
Result<ComponentCommon> set_component_enabled(const ComponentCommon& common, bool enabled);
Result<ComponentCommon> set_component_material(const ComponentCommon& common, ObjectId material_id);
Result<ComponentCommon> set_component_placement(const ComponentCommon& common, const Transform& placement);
Result<ComponentCommon> set_component_visibility(const ComponentCommon& common, bool visible_in_design_view);
Result<ComponentCommon> set_component_segmentation(const ComponentCommon& common,
                                                   const SegmentationPreference& segmentation);

class SemanticComponent;

// Read-only type-erased view of a component (as_any). Every concrete class
// declares `static constexpr ComponentKind KIND` and returns it from kind().
class ComponentView {
public:
    [[nodiscard]] ComponentKind kind() const noexcept { return kind_; }

    template <class T>
    [[nodiscard]] bool is() const noexcept {
        return kind_ == T::KIND;
    }

    // The concrete component, or nullptr when it is of another type.
    template <class T>
    [[nodiscard]] const T* get() const noexcept {
        static_assert(std::is_base_of_v<SemanticComponent, T>);
        if (kind_ != T::KIND)
            return nullptr;
        return static_cast<const T*>(component_);
    }

private:
    friend class SemanticComponent;
    ComponentView(ComponentKind kind, const SemanticComponent* component) noexcept
        : kind_(kind), component_(component) {}
    ComponentKind kind_;
    const SemanticComponent* component_;
};

// The one dynamic interface over the seven component types. Components are
// immutable: every change builds a new component. Documents share them as
// std::shared_ptr<const SemanticComponent>.
class SemanticComponent {
public:
    virtual ~SemanticComponent() = default;

    // Diagnostic text: the class name and every field by name. Appending to a
    // string cannot fail short of allocation failure, so nothing is returned.
    virtual void fmt_debug(std::string& sink) const = 0;
    [[nodiscard]] const ComponentCommon& common() const noexcept { return common_; }
    [[nodiscard]] virtual std::unique_ptr<SemanticComponent> clone_boxed() const = 0;
    // Same concrete type with the given common state; refuses an identifier of
    // another type (or loop shape), then rechecks the segmentation preference.
    [[nodiscard]] virtual Result<std::unique_ptr<SemanticComponent>> with_common(ComponentCommon common) const = 0;
    [[nodiscard]] virtual bool same_semantics(const SemanticComponent& other) const = 0;
    [[nodiscard]] ComponentView as_any() const noexcept { return ComponentView{kind(), this}; }
    [[nodiscard]] virtual Result<Point3> named_attachment_point(const AttachmentName& name) const = 0;
    // Components this one depends on; only a Radial System with a parent has any.
    [[nodiscard]] virtual std::vector<ObjectId> referenced_component_ids() const { return {}; }
    [[nodiscard]] const ObjectId& id() const noexcept { return common_.id(); }
    [[nodiscard]] const ComponentTypeId& type_id() const noexcept { return common_.type_id(); }
    [[nodiscard]] const std::string& name() const noexcept { return common_.name(); }
    [[nodiscard]] bool enabled() const noexcept { return common_.enabled(); }
    [[nodiscard]] bool visible_in_design_view() const noexcept { return common_.visible_in_design_view(); }
    [[nodiscard]] Transform placement() const noexcept { return common_.placement(); }
    [[nodiscard]] const ObjectId& material_id() const noexcept { return common_.material_id(); }
    [[nodiscard]] SegmentationPreference segmentation() const { return common_.segmentation(); }
    [[nodiscard]] bool takes_part_in_generation() const noexcept { return common_.enabled(); }
    // A copy under another identity and name; everything else is kept.
    [[nodiscard]] Result<std::unique_ptr<SemanticComponent>> duplicate_with_id(ObjectId new_id,
                                                                               std::string_view new_name) const;

    // The type identity behind as_any.
    [[nodiscard]] virtual ComponentKind kind() const noexcept = 0;

    // Debug text as a string (fmt_debug into a fresh string).
    [[nodiscard]] std::string debug_string() const;

protected:
    explicit SemanticComponent(ComponentCommon common) : common_(std::move(common)) {}
    // Copies only through concrete types, so nothing is sliced.
    SemanticComponent(const SemanticComponent&) = default;
    SemanticComponent(SemanticComponent&&) = default;
    SemanticComponent& operator=(const SemanticComponent&) = default;
    SemanticComponent& operator=(SemanticComponent&&) = default;

private:
    ComponentCommon common_;
};

// The part of the interface every concrete component answers the same way,
// written once: its kind, clone_boxed, with_common and same_semantics.
// Derived (which befriends this class) provides
//   fields()                   its own fields as a tuple of references, compared
//                              after the common state by same_semantics;
//   replace_common(common)     its with_common rule, the type's replace_*_common.
template <class Derived, ComponentKind Kind>
class ComponentOf : public SemanticComponent {
public:
    static constexpr ComponentKind KIND = Kind;

    [[nodiscard]] ComponentKind kind() const noexcept final { return KIND; }

    [[nodiscard]] std::unique_ptr<SemanticComponent> clone_boxed() const final {
        return std::make_unique<Derived>(self());
    }

    [[nodiscard]] Result<std::unique_ptr<SemanticComponent>> with_common(ComponentCommon common) const final {
        Derived replaced = ORVEX_TRY(self().replace_common(std::move(common)));
        return std::unique_ptr<SemanticComponent>(std::make_unique<Derived>(std::move(replaced)));
    }

    [[nodiscard]] bool same_semantics(const SemanticComponent& other) const final {
        const Derived* same = other.as_any().template get<Derived>();
        return same != nullptr && common() == same->common() && self().fields() == same->fields();
    }

protected:
    explicit ComponentOf(ComponentCommon common) : SemanticComponent(std::move(common)) {}

private:
    [[nodiscard]] const Derived& self() const noexcept { return static_cast<const Derived&>(*this); }
};

// The first step of every with_common: the identifier must be exactly
// `expected_type_id`, else (code, detail); then the segmentation preference.
Status check_replacement_common(const ComponentCommon& common, std::string_view expected_type_id,
                                DomainErrorCode code, std::string_view detail);

// A component's position given to a constructor. A Vector3 is finite by
// construction, so this cannot fail today; it keeps the constructors' check
// order readable should positions ever arrive raw.
Status validate_component_position(const Vector3& position);

// A computed local point: "Point coordinates must be finite" when it is not,
// else mapped through the placement (local_to_world_point).
Result<Point3> map_local_point_to_world(const Transform& placement, double x, double y, double z);

// Writes "Name { field: value, ... }" for fmt_debug. Numbers print in the
// shortest form that reads back exactly, independent of the locale.
class DebugStruct {
public:
    DebugStruct(std::string& sink, std::string_view type_name);

    DebugStruct& number_field(std::string_view name, double value);
    DebugStruct& count_field(std::string_view name, std::uint64_t value);
    DebugStruct& flag_field(std::string_view name, bool value);
    DebugStruct& text_field(std::string_view name, std::string_view value);  // quoted
    DebugStruct& symbol_field(std::string_view name, std::string_view value);  // as given
    DebugStruct& field(std::string_view name, const ObjectId& value);
    DebugStruct& field(std::string_view name, const ComponentTypeId& value);
    DebugStruct& field(std::string_view name, Length value);
    DebugStruct& field(std::string_view name, Angle value);
    DebugStruct& field(std::string_view name, const Point3& value);
    DebugStruct& field(std::string_view name, const Vector3& value);
    DebugStruct& field(std::string_view name, const Transform& value);
    DebugStruct& field(std::string_view name, const SegmentationPreference& value);
    DebugStruct& field(std::string_view name, const ComponentCommon& value);
    // Starts a field whose value the caller appends to the returned sink.
    std::string& begin_field(std::string_view name);
    void finish();

private:
    std::string& sink_;
    bool first_ = true;
};

void append_debug_number(std::string& sink, double value);
void append_debug_text(std::string& sink, std::string_view text);

}  // namespace orvex::domain
