#pragma once

#include "orvex/domain/components/component.hpp"
#include "orvex/domain/components/element_kinds.hpp"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace orvex::domain {

// The four corners of a loop, in the order its outline runs:
// Feed (bottom), Left, Top, Right, back to Feed.
enum class LoopPoint : std::uint8_t {
    Feed = 0,
    Left = 1,
    Top = 2,
    Right = 3,
};

inline constexpr std::array<LoopPoint, 4> LOOP_POINTS = {LoopPoint::Feed, LoopPoint::Left, LoopPoint::Top,
                                                        LoopPoint::Right};

inline constexpr std::size_t LOOP_ARRAY_MIN_ELEMENTS = 2;
inline constexpr std::size_t LOOP_ARRAY_MAX_ELEMENTS = 1024;
inline constexpr std::size_t LOOP_ARRAY_ELEMENT_NAME_MAX_BYTES = 256;

// "Feed", then "LeftCorner"/"Apex"/"RightCorner" for a Delta and
// "Left"/"Top"/"Right" for a Quad.
[[nodiscard]] std::string_view loop_point_name(LoopShape shape, LoopPoint point) noexcept;

// wyro.delta-loop / wyro.quad-loop and wyro.delta-loop-array / wyro.quad-loop-array.
[[nodiscard]] std::string_view loop_type_id(LoopShape shape) noexcept;
[[nodiscard]] std::string_view loop_array_type_id(LoopShape shape) noexcept;

// "Element/<lower-case id>/<point name for the shape>"
[[nodiscard]] std::string loop_array_element_attachment_name(const ObjectId& element_id, LoopShape shape,
                                                             LoopPoint point);

// ---------------------------------------------------------------------------
// Single loop: one Delta or Quad outline in the local plane y = 0, centred on
// the local Z axis; the placement translation is the middle of its extent.

class LoopComponent final : public ComponentOf<LoopComponent, ComponentKind::Loop> {
public:
    [[nodiscard]] LoopShape shape() const noexcept { return shape_; }
    [[nodiscard]] Length width() const noexcept { return width_; }
    [[nodiscard]] Length height() const noexcept { return height_; }
    [[nodiscard]] Length diameter() const noexcept { return diameter_; }

    void fmt_debug(std::string& sink) const override;
    // "Feed" and the three corner names of its shape.
    [[nodiscard]] Result<Point3> named_attachment_point(const AttachmentName& name) const override;

private:
    LoopComponent(ComponentCommon common, LoopShape shape, Length width, Length height, Length diameter)
        : ComponentOf(std::move(common)), shape_(shape), width_(width), height_(height),
          diameter_(diameter) {}

    LoopShape shape_;
    Length width_;
    Length height_;
    Length diameter_;

    friend Result<LoopComponent> new_loop_component(ObjectId, std::string, bool, bool, LoopShape, const Vector3&,
                                                    Length, Length, Length, ObjectId, const Rotation&,
                                                    const SegmentationPreference&);
    friend Result<LoopComponent> resize_loop(const LoopComponent&, Length, Length, Length);
    friend Result<LoopComponent> replace_loop_common(const LoopComponent&, ComponentCommon);

    // What ComponentOf reads.
    friend ComponentOf;
    [[nodiscard]] auto fields() const noexcept { return std::tie(shape_, width_, height_, diameter_); }
    [[nodiscard]] Result<LoopComponent> replace_common(ComponentCommon common) const {
        return replace_loop_common(*this, std::move(common));
    }
};

// ---------------------------------------------------------------------------
// Loop Array: loops of one shape standing along the boom (local +Y from the
// placement translation), exactly one of them Driven.

// A plain record: the array's constructors check the list as a whole, and
// new_loop_array_element / resize_loop_array_element check one element.
struct LoopArrayElement {
    ObjectId id;
    std::string name;
    ElementRole role;
    Length boom_position;  // any value; no sign or order rule
    Length width;
    Length height;
    Length diameter;

    friend bool operator==(const LoopArrayElement&, const LoopArrayElement&) = default;
};

class LoopArrayComponent final : public ComponentOf<LoopArrayComponent, ComponentKind::LoopArray> {
public:
    [[nodiscard]] LoopShape shape() const noexcept { return shape_; }
    // In the order given at construction; never sorted.
    [[nodiscard]] const std::vector<LoopArrayElement>& elements() const noexcept { return elements_; }

    void fmt_debug(std::string& sink) const override;
    // "Feed" (the Driven element's feed) and "Element/<id>/<point name>".
    [[nodiscard]] Result<Point3> named_attachment_point(const AttachmentName& name) const override;

private:
    LoopArrayComponent(ComponentCommon common, LoopShape shape, std::vector<LoopArrayElement> elements)
        : ComponentOf(std::move(common)), shape_(shape), elements_(std::move(elements)) {}

    LoopShape shape_;
    std::vector<LoopArrayElement> elements_;

    friend Result<LoopArrayComponent> new_loop_array_component(ObjectId, std::string, bool, bool, LoopShape,
                                                               const Vector3&, std::vector<LoopArrayElement>,
                                                               ObjectId, const Rotation&,
                                                               const SegmentationPreference&);
    friend Result<LoopArrayComponent> replace_loop_array_elements(const LoopArrayComponent&,
                                                                  std::vector<LoopArrayElement>);
    friend Result<LoopArrayComponent> replace_loop_array_common(const LoopArrayComponent&, ComponentCommon);

    // What ComponentOf reads.
    friend ComponentOf;
    [[nodiscard]] auto fields() const noexcept { return std::tie(shape_, elements_); }
    [[nodiscard]] Result<LoopArrayComponent> replace_common(ComponentCommon common) const {
        return replace_loop_array_common(*this, std::move(common));
    }
};

// ---------------------------------------------------------------------------
// Validators

// Width, height and diameter all > 0.
Status validate_loop_dimensions(Length width, Length height, Length diameter);

// Count 2..1024, exactly one Driven, then element by element: ID not seen
// before, dimensions > 0. Names and boom positions are not looked at.
Status validate_loop_array(const std::vector<LoopArrayElement>& elements);

// ---------------------------------------------------------------------------
// Constructors

// A new loop, enabled and visible. Placement {rotation, translation = position}.
Result<LoopComponent> new_loop_component(ObjectId id, std::string name, LoopShape shape, const Vector3& position,
                                         Length width, Length height, Length diameter, ObjectId material_id,
                                         const Rotation& rotation, const SegmentationPreference& segmentation);

// A loop read back from storage: the flags come from the record.
Result<LoopComponent> new_loop_component(ObjectId id, std::string name, bool enabled, bool visible_in_design_view,
                                         LoopShape shape, const Vector3& position, Length width, Length height,
                                         Length diameter, ObjectId material_id, const Rotation& rotation,
                                         const SegmentationPreference& segmentation);

// A new loop array, enabled and visible; the element list is taken over.
Result<LoopArrayComponent> new_loop_array_component(ObjectId id, std::string name, LoopShape shape,
                                                    const Vector3& position, std::vector<LoopArrayElement> elements,
                                                    ObjectId material_id, const Rotation& rotation,
                                                    const SegmentationPreference& segmentation);

// A loop array read back from storage: the flags come from the record.
Result<LoopArrayComponent> new_loop_array_component(ObjectId id, std::string name, bool enabled,
                                                    bool visible_in_design_view, LoopShape shape,
                                                    const Vector3& position, std::vector<LoopArrayElement> elements,
                                                    ObjectId material_id, const Rotation& rotation,
                                                    const SegmentationPreference& segmentation);

// Name 1..256 bytes of visible text, then dimensions > 0. Role and boom
// position are taken as given.
Result<LoopArrayElement> new_loop_array_element(ObjectId id, std::string name, ElementRole role,
                                                Length boom_position, Length width, Length height,
                                                Length diameter);

// ---------------------------------------------------------------------------
// Loop geometry, shared by both types

struct LoopDimensions {
    Length width;
    Length height;

    friend bool operator==(const LoopDimensions&, const LoopDimensions&) = default;
};

// Quad: 2 hypot(w, h); Delta: 2 hypot(w/2, h) + w.
Result<Length> loop_perimeter(LoopShape shape, Length width, Length height);

// Each dimension to the nearest whole multiple of the increment, halves away
// from zero.
Result<LoopDimensions> round_loop_dimensions(Length width, Length height, Length increment);

// Width and height scaled by one factor so that the perimeter becomes
// ratio x free-space wavelength; the proportions stay.
Result<LoopDimensions> scale_loop_to_frequency(LoopShape shape, Length width, Length height, Frequency frequency,
                                               double target_perimeter_ratio);

// World position of one corner.
Result<Point3> loop_attachment_point(const LoopComponent& loop, LoopPoint point);
// World position of one corner of the first element with this ID.
Result<Point3> loop_array_element_attachment_point(const LoopArrayComponent& array, const ObjectId& element_id,
                                                   LoopPoint point);

// ---------------------------------------------------------------------------
// Copies

// Same common state and shape, new dimensions.
Result<LoopComponent> resize_loop(const LoopComponent& loop, Length width, Length height, Length diameter);

// Same ID, name and role; the name rule is checked again.
Result<LoopArrayElement> resize_loop_array_element(const LoopArrayElement& element, Length boom_position,
                                                   Length width, Length height, Length diameter);

// Same common state and shape with the new list, checked as a whole.
Result<LoopArrayComponent> replace_loop_array_elements(const LoopArrayComponent& array,
                                                       std::vector<LoopArrayElement> elements);

// The identifier must be the one of the loop's own shape: the shape never
// changes through a common-state replacement.
Result<LoopComponent> replace_loop_common(const LoopComponent& loop, ComponentCommon common);
Result<LoopArrayComponent> replace_loop_array_common(const LoopArrayComponent& array, ComponentCommon common);

// An independent copy, element by element in order.
[[nodiscard]] std::vector<LoopArrayElement> clone_loop_array_elements(const std::vector<LoopArrayElement>& elements);

}  // namespace orvex::domain
