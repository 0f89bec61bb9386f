/*
 * Holds the machinery shared by all components: dotted lowercase type IDs, the ComponentCommon
 * record each component carries and its setters that copy it with one change, duplication under a
 * new ID, and a DebugStruct writer that renders values as "Type { field: value, ... }". Every
 * setter rebuilds through new_component_common, so the name and segmentation are rechecked on each
 * change. DebugStruct appends into a caller's string. A nested value opens its own DebugStruct on
 * the sink returned by begin_field and must be finished before the outer writer continues.
 */
#include "orvex/domain/components/component.hpp"

#include "orvex/domain/values/text.hpp"

#include <charconv>
#include <stdexcept>

namespace orvex::domain {

namespace {

bool is_lower_letter(char c) noexcept { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// A segment starts with a lowercase letter, holds only a-z, 0-9 and '-', and does not end with
// '-'. Example: "straight-wire" passes, while "2d" and "wire-" fail.
bool is_valid_type_id_segment(std::string_view segment) noexcept {
    if (segment.empty() || !is_lower_letter(segment.front()) || segment.back() == '-')
        return false;
    for (const char c : segment) {
        if (!is_lower_letter(c) && !is_digit(c) && c != '-')
            return false;
    }
    return true;
}

// Splits on '.' and requires each segment to be valid and at least two segments in all. "a.b"
// passes and "vertical" fails. "a..b", a leading dot or a trailing dot yields an empty segment and
// fails.
bool is_valid_type_id(std::string_view text) noexcept {
    if (text.empty() || text.size() > COMPONENT_TYPE_ID_MAX_BYTES)
        return false;
    std::size_t segments = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view segment =
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (!is_valid_type_id_segment(segment))
            return false;
        ++segments;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    return segments >= 2;
}

std::string_view segmentation_mode_name(SegmentationMode mode) noexcept {
    switch (mode) {
        case SegmentationMode::Automatic: return "Automatic";
        case SegmentationMode::Manual: return "Manual";
    }
    return "Unknown";
}

std::string_view distribution_name(SegmentDistribution distribution) noexcept {
    switch (distribution) {
        case SegmentDistribution::Uniform: return "Uniform";
        case SegmentDistribution::TaperBothEnds: return "TaperBothEnds";
        case SegmentDistribution::TaperAtStart: return "TaperAtStart";
        case SegmentDistribution::TaperAtEnd: return "TaperAtEnd";
    }
    return "Unknown";
}

void append_debug_count(std::string& sink, std::uint64_t value) {
    // 24 bytes hold the 20 digits of the largest uint64 with room to spare, so to_chars cannot run
    // short.
    char buffer[24];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    sink.append(buffer, r.ptr);
}

}  // namespace

std::string_view component_kind_name(ComponentKind kind) noexcept {
    switch (kind) {
        case ComponentKind::StraightWire: return "StraightWireComponent";
        case ComponentKind::Vertical: return "VerticalComponent";
        case ComponentKind::Dipole: return "DipoleComponent";
        case ComponentKind::RadialSystem: return "RadialSystemComponent";
        case ComponentKind::Loop: return "LoopComponent";
        case ComponentKind::LoopArray: return "LoopArrayComponent";
        case ComponentKind::Yagi: return "YagiComponent";
    }
    return "UnknownComponent";
}

Result<ComponentTypeId> new_component_type_id(std::string text) {
    if (!is_valid_type_id(text))
        return fail(DomainErrorCode::InvalidComponentType, "Component type must be bounded lowercase dotted text");
    return ComponentTypeId{std::move(text)};
}

// Meant for the built-in type ID constants, so an invalid one throws logic_error instead of
// returning a Result.
ComponentTypeId fixed_component_type_id(std::string_view text) {
    auto type_id = new_component_type_id(std::string{text});
    if (!type_id)
        throw std::logic_error("static component type is valid");
    return std::move(type_id).value();
}

Result<ComponentCommon> new_component_common(ObjectId id, ComponentTypeId type_id, std::string name, bool enabled,
                                             bool visible_in_design_view, const Transform& placement,
                                             ObjectId material_id, const SegmentationPreference& segmentation) {
    // The name is checked before the segmentation, so a preference error is reported only for a
    // well-formed name.
    if (!is_bounded_visible_text(name, COMPONENT_NAME_MAX_BYTES))
        return fail(DomainErrorCode::InvalidComponent,
                    "Component name must contain visible text and be at most 256 bytes");
    ORVEX_CHECK(validate_segmentation_preference(segmentation));
    return ComponentCommon{id,        std::move(type_id), std::move(name), enabled, visible_in_design_view,
                           placement, material_id,        segmentation};
}

// Each setter copies every field except the one named and revalidates through
// new_component_common; the ID and type never change.
Result<ComponentCommon> set_component_enabled(const ComponentCommon& c, bool enabled) {
    return new_component_common(c.id(), c.type_id(), c.name(), enabled, c.visible_in_design_view(), c.placement(),
                                c.material_id(), c.segmentation());
}

Result<ComponentCommon> set_component_material(const ComponentCommon& c, ObjectId material_id) {
    return new_component_common(c.id(), c.type_id(), c.name(), c.enabled(), c.visible_in_design_view(),
                                c.placement(), material_id, c.segmentation());
}

Result<ComponentCommon> set_component_placement(const ComponentCommon& c, const Transform& placement) {
    return new_component_common(c.id(), c.type_id(), c.name(), c.enabled(), c.visible_in_design_view(), placement,
                                c.material_id(), c.segmentation());
}

Result<ComponentCommon> set_component_visibility(const ComponentCommon& c, bool visible_in_design_view) {
    return new_component_common(c.id(), c.type_id(), c.name(), c.enabled(), visible_in_design_view, c.placement(),
                                c.material_id(), c.segmentation());
}

Result<ComponentCommon> set_component_segmentation(const ComponentCommon& c,
                                                   const SegmentationPreference& segmentation) {
    return new_component_common(c.id(), c.type_id(), c.name(), c.enabled(), c.visible_in_design_view(),
                                c.placement(), c.material_id(), segmentation);
}

// Copies the common fields under the new ID and name and lets the concrete type rebuild itself
// through with_common.
Result<std::unique_ptr<SemanticComponent>> SemanticComponent::duplicate_with_id(ObjectId new_id,
                                                                                std::string_view new_name) const {
    // Reusing the same ID would give two components the same identity.
    if (new_id == id())
        return fail(DomainErrorCode::InvalidComponent, "Component duplicate requires a different stable ID");
    ComponentCommon common = ORVEX_TRY(new_component_common(new_id, type_id(), std::string{new_name}, enabled(),
                                                            visible_in_design_view(), placement(), material_id(),
                                                            segmentation()));
    std::unique_ptr<SemanticComponent> duplicate = ORVEX_TRY(with_common(std::move(common)));
    // A with_common that swapped the type or identity would corrupt the document.
    if (duplicate->id() != new_id || duplicate->type_id() != type_id())
        return fail(DomainErrorCode::HistoryInvariantViolation,
                    "Component duplicate did not preserve its concrete semantic type");
    return duplicate;
}

std::string SemanticComponent::debug_string() const {
    std::string text;
    fmt_debug(text);
    return text;
}

// The type text must match exactly. The detail string is copied into the error, and the
// segmentation check runs only when the types match.
Status check_replacement_common(const ComponentCommon& common, std::string_view expected_type_id,
                                DomainErrorCode code, std::string_view detail) {
    if (common.type_id().text() != expected_type_id)
        return fail(code, std::string{detail});
    return validate_segmentation_preference(common.segmentation());
}

// Reuses new_vector3's rules by rebuilding the vector and returns its error unchanged.
Status validate_component_position(const Vector3& position) {
    if (auto checked = new_vector3(position.x(), position.y(), position.z()); !checked)
        return fail(std::move(checked).error());
    return {};
}

// The coordinates pass through new_point3 first, so a rejected local point fails before the
// placement is applied.
Result<Point3> map_local_point_to_world(const Transform& placement, double x, double y, double z) {
    const Point3 local = ORVEX_TRY(new_point3(x, y, z));
    return local_to_world_point(placement, local.x(), local.y(), local.z());
}

void append_debug_number(std::string& sink, double value) {
    // to_chars without a format writes the shortest text that reads back to the same double, which
    // fits within 32 bytes.
    char buffer[32];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    sink.append(buffer, r.ptr);
}

// Quotes and backslashes get a backslash, and control bytes and DEL become lowercase \xHH, so a
// newline prints as \x0a. Bytes at or above 0x80 are copied raw, so UTF-8 text stays readable.
void append_debug_text(std::string& sink, std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    sink.push_back('"');
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            sink.push_back('\\');
            sink.push_back(c);
        } else if (byte < 0x20 || byte == 0x7f) {
            sink.append("\\x");
            sink.push_back(HEX[byte >> 4]);
            sink.push_back(HEX[byte & 0x0f]);
        } else {
            sink.push_back(c);
        }
    }
    sink.push_back('"');
}

// Writes "Name {" immediately; fields and finish append the rest to the same sink.
DebugStruct::DebugStruct(std::string& sink, std::string_view type_name) : sink_(sink) {
    sink_.append(type_name);
    sink_.append(" {");
}

// The first field is preceded by a space and later ones by ", ". The sink is returned so the
// caller writes the value right after "name: ".
std::string& DebugStruct::begin_field(std::string_view name) {
    sink_.append(first_ ? " " : ", ");
    first_ = false;
    sink_.append(name);
    sink_.append(": ");
    return sink_;
}

// An empty struct ends as "Name {}", and one with fields as "Name { a: 1 }".
void DebugStruct::finish() { sink_.append(first_ ? "}" : " }"); }

DebugStruct& DebugStruct::number_field(std::string_view name, double value) {
    append_debug_number(begin_field(name), value);
    return *this;
}

DebugStruct& DebugStruct::count_field(std::string_view name, std::uint64_t value) {
    append_debug_count(begin_field(name), value);
    return *this;
}

DebugStruct& DebugStruct::flag_field(std::string_view name, bool value) {
    begin_field(name).append(value ? "true" : "false");
    return *this;
}

DebugStruct& DebugStruct::text_field(std::string_view name, std::string_view value) {
    append_debug_text(begin_field(name), value);
    return *this;
}

DebugStruct& DebugStruct::symbol_field(std::string_view name, std::string_view value) {
    begin_field(name).append(value);
    return *this;
}

DebugStruct& DebugStruct::field(std::string_view name, const ObjectId& value) {
    begin_field(name).append(value.debug_string());
    return *this;
}

DebugStruct& DebugStruct::field(std::string_view name, const ComponentTypeId& value) {
    append_debug_text(begin_field(name), value.text());
    return *this;
}

DebugStruct& DebugStruct::field(std::string_view name, Length value) {
    std::string& sink = begin_field(name);
    sink.append("Length(");
    append_debug_number(sink, value.meters());
    sink.append(" m)");
    return *this;
}

DebugStruct& DebugStruct::field(std::string_view name, Angle value) {
    std::string& sink = begin_field(name);
    sink.append("Angle(");
    append_debug_number(sink, value.radians());
    sink.append(" rad)");
    return *this;
}

DebugStruct& DebugStruct::field(std::string_view name, const Point3& value) {
    // The nested writer shares the same sink and is finished before this call returns, so the
    // outer field list continues correctly.
    DebugStruct point{begin_field(name), "Point3"};
    point.number_field("x", value.x()).number_field("y", value.y()).number_field("z", value.z()).finish();
    return *this;
}

DebugStruct& DebugStruct::field(std::string_view name, const Vector3& value) {
    DebugStruct vector{begin_field(name), "Vector3"};
    vector.number_field("x", value.x()).number_field("y", value.y()).number_field("z", value.z()).finish();
    return *this;
}

DebugStruct& DebugStruct::field(std::string_view name, const Transform& value) {
    DebugStruct transform{begin_field(name), "Transform"};
    std::string& matrix = transform.begin_field("rotation");
    matrix.push_back('[');
    bool first = true;
    // Entries are written in the order matrix() yields them, comma-separated inside brackets,
    // before the translation field.
    for (const double entry : value.rotation.matrix()) {
        if (!first)
            matrix.append(", ");
        first = false;
        append_debug_number(matrix, entry);
    }
    matrix.push_back(']');
    transform.field("translation", value.translation).finish();
    return *this;
}

DebugStruct& DebugStruct::field(std::string_view name, const SegmentationPreference& value) {
    DebugStruct preference{begin_field(name), "SegmentationPreference"};
    preference.symbol_field("mode", segmentation_mode_name(value.mode));
    // Absent optional parts print as the bare symbol None, so every preference shows all four
    // fields.
    if (value.segment_count)
        preference.count_field("segment_count", *value.segment_count);
    else
        preference.symbol_field("segment_count", "None");
    preference.symbol_field("distribution", value.distribution ? distribution_name(*value.distribution) : "None");
    if (value.controls) {
        DebugStruct controls{preference.begin_field("controls"), "AutomaticSegmentationControls"};
        controls.count_field("fine_denominator", value.controls->fine_denominator)
            .count_field("coarse_denominator", value.controls->coarse_denominator)
            .number_field("growth_multiplier", value.controls->growth_multiplier)
            .count_field("fine_end_count", value.controls->fine_end_count)
            .finish();
    } else {
        preference.symbol_field("controls", "None");
    }
    preference.finish();
    return *this;
}

DebugStruct& DebugStruct::field(std::string_view name, const ComponentCommon& value) {
    DebugStruct common{begin_field(name), "ComponentCommon"};
    // Fields print in a fixed order; only the name is quoted and escaped, since it is free text.
    common.field("id", value.id())
        .field("type_id", value.type_id())
        .text_field("name", value.name())
        .flag_field("enabled", value.enabled())
        .flag_field("visible_in_design_view", value.visible_in_design_view())
        .field("placement", value.placement())
        .field("material_id", value.material_id())
        .field("segmentation", value.segmentation())
        .finish();
    return *this;
}

}  // namespace orvex::domain
