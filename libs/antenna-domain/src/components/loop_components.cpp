/*
 * Builds, validates, resizes and places single loop antennas and loop arrays, each in delta or
 * quad shape. Constructors check dimensions, element rules and position, then build the shared
 * component record with the type id for the shape. The copy functions run the relevant checks
 * again and keep the shape unchanged. Geometry works in a local frame where each loop lies in x–z
 * with its feed at the bottom, and array elements are spread along y by boom position; corners are
 * then mapped through the component's placement. Attachment names resolve to a plain point name,
 * or for arrays to "Feed" or an element text.
 */
#include "orvex/domain/components/loop_components.hpp"

#include "orvex/domain/components/conductor_labels.hpp"

#include "orvex/domain/values/text.hpp"

#include <cmath>
#include <optional>
#include <unordered_set>

namespace orvex::domain {

namespace {

// Metres per second; the free-space wavelength is this over the frequency.
constexpr double SPEED_OF_LIGHT = 299792458.0;

// Written so that NaN fails.
bool is_positive(double value) noexcept { return value > 0.0; }

DomainError dimensions_error() {
    return make_error(DomainErrorCode::InvalidComponent, "Loop width, height and diameter must be positive");
}

// Element names are checked here and by the element constructors, not by validate_loop_array,
// which never looks at them.
Status validate_element_name(std::string_view name) {
    if (!is_bounded_visible_text(name, LOOP_ARRAY_ELEMENT_NAME_MAX_BYTES))
        return fail(DomainErrorCode::InvalidComponent, "Loop Array element name must contain bounded visible text");
    return {};
}

std::string_view shape_name(LoopShape shape) noexcept {
    switch (shape) {
        case LoopShape::Delta: return "Delta";
        case LoopShape::Quad: return "Quad";
    }
    // Reached only for a value outside the enum.
    return "Unknown";
}

// The local (x, z) of a corner of a loop of this size; y is the loop's plane.
std::pair<double, double> local_corner(LoopShape shape, Length width, Length height, LoopPoint point) noexcept {
    // The feed sits at bottom centre. A delta puts its side corners on the bottom line and a quad
    // puts them at mid-height. With width 2 and height 1, the delta has Left (−1, −0.5) and Apex
    // (0, 0.5), and the quad has Left (−1, 0).
    const double hw = width.meters() * 0.5;
    const double hh = height.meters() * 0.5;
    const double side_z = shape == LoopShape::Delta ? -hh : 0.0;
    switch (point) {
        case LoopPoint::Feed: return {0.0, -hh};
        case LoopPoint::Left: return {-hw, side_z};
        case LoopPoint::Top: return {0.0, hh};
        case LoopPoint::Right: return {hw, side_z};
    }
    // Fallback for a value outside the enum: the feed corner.
    return {0.0, -hh};
}

// Matches against the shape's own names, so "Apex" resolves on a delta but not on a quad, and
// "Top" does the reverse.
std::optional<LoopPoint> loop_point_named(LoopShape shape, std::string_view name) noexcept {
    for (const LoopPoint point : LOOP_POINTS)
        if (loop_point_name(shape, point) == name)
            return point;
    return std::nullopt;
}

void append_element_debug(std::string& sink, const LoopArrayElement& element) {
    DebugStruct{sink, "LoopArrayElement"}
        .field("id", element.id)
        .text_field("name", element.name)
        .symbol_field("role", element_role_name(element.role))
        .field("boom_position", element.boom_position)
        .field("width", element.width)
        .field("height", element.height)
        .field("diameter", element.diameter)
        .finish();
}

}  // namespace

std::string_view loop_point_name(LoopShape shape, LoopPoint point) noexcept {
    const bool delta = shape == LoopShape::Delta;
    switch (point) {
        case LoopPoint::Feed: return "Feed";
        case LoopPoint::Left: return delta ? "LeftCorner" : "Left";
        case LoopPoint::Top: return delta ? "Apex" : "Top";
        case LoopPoint::Right: return delta ? "RightCorner" : "Right";
    }
    return "Feed";
}

std::string_view loop_type_id(LoopShape shape) noexcept {
    return shape == LoopShape::Delta ? DELTA_LOOP_TYPE_ID : QUAD_LOOP_TYPE_ID;
}

std::string_view loop_array_type_id(LoopShape shape) noexcept {
    return shape == LoopShape::Delta ? DELTA_LOOP_ARRAY_TYPE_ID : QUAD_LOOP_ARRAY_TYPE_ID;
}

// Gives, for example, "Element/<id>/Apex" for a delta. LoopArrayComponent::named_attachment_point
// parses this form back.
std::string loop_array_element_attachment_name(const ObjectId& element_id, LoopShape shape, LoopPoint point) {
    return element_text(element_id, loop_point_name(shape, point));
}

// ---------------------------------------------------------------------------
// Validators

Status validate_loop_dimensions(Length width, Length height, Length diameter) {
    // is_positive rejects zero, negative values and NaN alike.
    if (!is_positive(width.meters()) || !is_positive(height.meters()) || !is_positive(diameter.meters()))
        return fail(dimensions_error());
    return {};
}

Status validate_loop_array(const std::vector<LoopArrayElement>& elements) {
    // The element count is checked first, so the later loops only ever see a bounded list.
    if (elements.size() < LOOP_ARRAY_MIN_ELEMENTS || elements.size() > LOOP_ARRAY_MAX_ELEMENTS)
        return fail(DomainErrorCode::InvalidComponent, "Loop Array requires between 2 and 1024 elements");
    // There must be exactly one Driven element, because the bare "Feed" attachment resolves to it.
    std::size_t driven = 0;
    for (const LoopArrayElement& element : elements)
        driven += element.role == ElementRole::Driven ? 1 : 0;
    if (driven != 1)
        return fail(DomainErrorCode::InvalidComponent, "Loop Array requires exactly one Driven element");
    // Uniqueness and dimensions are checked in one pass, so the first offending element in list
    // order decides which error is returned.
    std::unordered_set<ObjectId> seen;
    seen.reserve(elements.size());
    for (const LoopArrayElement& element : elements) {
        if (!seen.insert(element.id).second)
            return fail(DomainErrorCode::InvalidComponent, "Loop Array element IDs must be unique");
        ORVEX_CHECK(validate_loop_dimensions(element.width, element.height, element.diameter));
    }
    return {};
}

// ---------------------------------------------------------------------------
// Constructors

Result<LoopComponent> new_loop_component(ObjectId id, std::string name, LoopShape shape, const Vector3& position,
                                         Length width, Length height, Length diameter, ObjectId material_id,
                                         const Rotation& rotation, const SegmentationPreference& segmentation) {
    // Delegates to the full constructor with enabled and visible-in-design-view both set to true.
    return new_loop_component(id, std::move(name), true, true, shape, position, width, height, diameter,
                              material_id, rotation, segmentation);
}

Result<LoopComponent> new_loop_component(ObjectId id, std::string name, bool enabled, bool visible_in_design_view,
                                         LoopShape shape, const Vector3& position, Length width, Length height,
                                         Length diameter, ObjectId material_id, const Rotation& rotation,
                                         const SegmentationPreference& segmentation) {
    ORVEX_CHECK(validate_loop_dimensions(width, height, diameter));
    ORVEX_CHECK(validate_component_position(position));
    // The type id comes from the shape, so a delta and a quad get different component types.
    ComponentCommon common = ORVEX_TRY(new_component_common(id, fixed_component_type_id(loop_type_id(shape)),
                                                            std::move(name), enabled, visible_in_design_view,
                                                            Transform{rotation, position}, material_id,
                                                            segmentation));
    return LoopComponent{std::move(common), shape, width, height, diameter};
}

Result<LoopArrayComponent> new_loop_array_component(ObjectId id, std::string name, LoopShape shape,
                                                    const Vector3& position, std::vector<LoopArrayElement> elements,
                                                    ObjectId material_id, const Rotation& rotation,
                                                    const SegmentationPreference& segmentation) {
    return new_loop_array_component(id, std::move(name), true, true, shape, position, std::move(elements),
                                    material_id, rotation, segmentation);
}

Result<LoopArrayComponent> new_loop_array_component(ObjectId id, std::string name, bool enabled,
                                                    bool visible_in_design_view, LoopShape shape,
                                                    const Vector3& position, std::vector<LoopArrayElement> elements,
                                                    ObjectId material_id, const Rotation& rotation,
                                                    const SegmentationPreference& segmentation) {
    ORVEX_CHECK(validate_loop_array(elements));
    ORVEX_CHECK(validate_component_position(position));
    ComponentCommon common = ORVEX_TRY(new_component_common(id, fixed_component_type_id(loop_array_type_id(shape)),
                                                            std::move(name), enabled, visible_in_design_view,
                                                            Transform{rotation, position}, material_id,
                                                            segmentation));
    return LoopArrayComponent{std::move(common), shape, std::move(elements)};
}

Result<LoopArrayElement> new_loop_array_element(ObjectId id, std::string name, ElementRole role,
                                                Length boom_position, Length width, Length height,
                                                Length diameter) {
    ORVEX_CHECK(validate_element_name(name));
    ORVEX_CHECK(validate_loop_dimensions(width, height, diameter));
    return LoopArrayElement{id, std::move(name), role, boom_position, width, height, diameter};
}

// ---------------------------------------------------------------------------
// Loop geometry

Result<Length> loop_perimeter(LoopShape shape, Length width, Length height) {
    const double w = width.meters();
    const double h = height.meters();
    if (!is_positive(w) || !is_positive(h))
        return fail(DomainErrorCode::InvalidComponent, "Loop width and height must be positive");
    // A quad has four sides of hypot(w/2, h/2), which totals 2·hypot(w, h); w = h = 1 gives about
    // 2.83 m. A delta has a base w and two sloped sides of hypot(w/2, h); w = 2, h = 1 gives 2 +
    // 2·1.414 ≈ 4.83 m.
    const double perimeter = shape == LoopShape::Quad ? 2.0 * std::hypot(w, h) : 2.0 * std::hypot(w * 0.5, h) + w;
    return new_length(perimeter);
}

Result<LoopDimensions> round_loop_dimensions(Length width, Length height, Length increment) {
    const double w = width.meters();
    const double h = height.meters();
    const double step = increment.meters();
    if (!is_positive(w) || !is_positive(h) || !is_positive(step))
        return fail(DomainErrorCode::InvalidComponent, "Loop dimensions and rounding increment must be positive");
    // std::round takes halves away from zero.
    const double rounded_w = std::round(w / step) * step;
    const double rounded_h = step * std::round(h / step);
    // A dimension below half a step rounds to zero, so 0.04 m with a 0.1 m step fails here.
    if (!is_positive(rounded_w) || !is_positive(rounded_h))
        return fail(DomainErrorCode::InvalidComponent, "Rounded Loop dimensions must remain positive");
    const Length new_width = ORVEX_TRY(new_length(rounded_w));
    const Length new_height = ORVEX_TRY(new_length(rounded_h));
    return LoopDimensions{new_width, new_height};
}

Result<LoopDimensions> scale_loop_to_frequency(LoopShape shape, Length width, Length height, Frequency frequency,
                                               double target_perimeter_ratio) {
    const double f = frequency.hertz();
    const double ratio = target_perimeter_ratio;
    if (!is_positive(f) || !std::isfinite(ratio) || !is_positive(ratio))
        return fail(DomainErrorCode::InvalidComponent, "Loop frequency and target perimeter ratio must be positive");
    const Length perimeter = ORVEX_TRY(loop_perimeter(shape, width, height));
    // The target perimeter is ratio wavelengths. At f = 299792458 Hz and ratio 1 it is 1 m, so a
    // loop with a 2 m perimeter gets scale 0.5 on both width and height, keeping its proportions.
    const double target = (ratio * SPEED_OF_LIGHT) / f;
    const double scale = target / perimeter.meters();
    // A very small frequency or perimeter can push these out of the finite range.
    if (!std::isfinite(target) || !std::isfinite(scale))
        return fail(DomainErrorCode::NumericOverflow, "Scaled Loop dimensions exceed the finite numeric range");
    const Length new_width = ORVEX_TRY(new_length(width.meters() * scale));
    const Length new_height = ORVEX_TRY(new_length(height.meters() * scale));
    return LoopDimensions{new_width, new_height};
}

Result<Point3> loop_attachment_point(const LoopComponent& loop, LoopPoint point) {
    // A single loop sits in its local x–z plane at y = 0.
    const auto [x, z] = local_corner(loop.shape(), loop.width(), loop.height(), point);
    return map_local_point_to_world(loop.common().placement(), x, 0.0, z);
}

Result<Point3> loop_array_element_attachment_point(const LoopArrayComponent& array, const ObjectId& element_id,
                                                   LoopPoint point) {
    // Linear search by id that uses the first match; validate_loop_array keeps ids unique.
    for (const LoopArrayElement& element : array.elements()) {
        if (element.id != element_id)
            continue;
        const auto [x, z] = local_corner(array.shape(), element.width, element.height, point);
        return map_local_point_to_world(array.common().placement(), x, element.boom_position.meters(), z);
    }
    return fail(DomainErrorCode::AttachmentTargetNotFound, "Loop Array element was not found");
}

// ---------------------------------------------------------------------------
// Copies

Result<LoopComponent> resize_loop(const LoopComponent& loop, Length width, Length height, Length diameter) {
    ORVEX_CHECK(validate_loop_dimensions(width, height, diameter));
    // Common and shape are kept, and only the three sizes change.
    return LoopComponent{loop.common(), loop.shape_, width, height, diameter};
}

Result<LoopArrayElement> resize_loop_array_element(const LoopArrayElement& element, Length boom_position,
                                                   Length width, Length height, Length diameter) {
    // The kept name is checked again, as new_loop_array_element does.
    ORVEX_CHECK(validate_element_name(element.name));
    ORVEX_CHECK(validate_loop_dimensions(width, height, diameter));
    return LoopArrayElement{element.id, element.name, element.role, boom_position, width, height, diameter};
}

Result<LoopArrayComponent> replace_loop_array_elements(const LoopArrayComponent& array,
                                                       std::vector<LoopArrayElement> elements) {
    ORVEX_CHECK(validate_loop_array(elements));
    return LoopArrayComponent{array.common(), array.shape_, std::move(elements)};
}

Result<LoopComponent> replace_loop_common(const LoopComponent& loop, ComponentCommon common) {
    // The type id passed here is the one for the loop's unchanged shape, so the new common is
    // checked against it.
    ORVEX_CHECK(check_replacement_common(common, loop_type_id(loop.shape_), DomainErrorCode::InvalidComponent,
                                         "Loop replacement must preserve its shape type"));
    return LoopComponent{std::move(common), loop.shape_, loop.width_, loop.height_, loop.diameter_};
}

Result<LoopArrayComponent> replace_loop_array_common(const LoopArrayComponent& array, ComponentCommon common) {
    ORVEX_CHECK(check_replacement_common(common, loop_array_type_id(array.shape_), DomainErrorCode::InvalidComponent,
                                         "Loop Array replacement must preserve its shape type"));
    return LoopArrayComponent{std::move(common), array.shape_, array.elements_};
}

std::vector<LoopArrayElement> clone_loop_array_elements(const std::vector<LoopArrayElement>& elements) {
    // Returns a copy by value and leaves the source untouched.
    return elements;
}

// ---------------------------------------------------------------------------
// Loop: component interface

void LoopComponent::fmt_debug(std::string& sink) const {
    DebugStruct{sink, "LoopComponent"}
        .field("common", common())
        .symbol_field("shape", shape_name(shape_))
        .field("width", width_)
        .field("height", height_)
        .field("diameter", diameter_)
        .finish();
}

Result<Point3> LoopComponent::named_attachment_point(const AttachmentName& name) const {
    const std::optional<LoopPoint> point = loop_point_named(shape_, name.text());
    // Names follow loop_point_name for this loop's shape; anything else is unsupported.
    if (!point)
        return fail(DomainErrorCode::UnsupportedAttachment, "Loop attachment is not supported");
    return loop_attachment_point(*this, *point);
}

// ---------------------------------------------------------------------------
// Loop Array: component interface

void LoopArrayComponent::fmt_debug(std::string& sink) const {
    DebugStruct debug{sink, "LoopArrayComponent"};
    debug.field("common", common()).symbol_field("shape", shape_name(shape_));
    // Elements are written into the field's text as a bracketed list separated by commas.
    std::string& list = debug.begin_field("elements");
    list.push_back('[');
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        if (i != 0)
            list.append(", ");
        append_element_debug(list, elements_[i]);
    }
    list.push_back(']');
    debug.finish();
}

Result<Point3> LoopArrayComponent::named_attachment_point(const AttachmentName& name) const {
    const std::string_view text = name.text();
    // A bare "Feed" means the feed point of the Driven element.
    if (text == "Feed") {
        for (const LoopArrayElement& element : elements_)
            if (element.role == ElementRole::Driven)
                return loop_array_element_attachment_point(*this, element.id, LoopPoint::Feed);
    }
    // Otherwise the name must be an element text whose rest is a point name of this shape and
    // whose id is in the array, for example "Element/<id>/Top" on a quad array.
    if (const std::optional<ElementText> element_name = split_element_text(text)) {
        const std::optional<LoopPoint> point = loop_point_named(shape_, element_name->rest);
        if (point) {
            for (const LoopArrayElement& element : elements_)
                if (element.id == element_name->element_id)
                    return loop_array_element_attachment_point(*this, element.id, *point);
        }
    }
    return fail(DomainErrorCode::UnsupportedAttachment, "Loop Array attachment is not supported");
}

}  // namespace orvex::domain
