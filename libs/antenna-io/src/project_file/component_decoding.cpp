/*
 * Turns the JSON records of a project file into domain values and components.
 * decode_component_record is the entry point for one component: it checks that the record is an
 * object and reads the fields every type shares through read_component_common_fields. It then
 * reads the material and segmentation from "properties", maps the type text to a RecordType and
 * reads that type's own properties before handing everything to the matching domain factory.
 * Attachments, Yagi elements, matching systems and loop array elements have their own decoders,
 * which the component branches and other callers reuse. Fields are read in a fixed order and the
 * first failing read ends decoding, so that order decides which error is reported.
 */
#include "orvex/io/project_file/component_decoding.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/values/quantity.hpp"
#include "orvex/domain/values/segmentation.hpp"
#include "orvex/io/project_file/project_fields.hpp"
#include "orvex/io/project_file/project_words.hpp"

#include <array>
#include <limits>
#include <optional>
#include <utility>
#include <variant>

namespace orvex::io {

namespace {

using domain::DomainError;
using domain::Result;
using nlohmann::json;

// Wraps a message as the invalid-project-data error, so every rejection in this file has the same
// error kind and differs only in its text.
std::unexpected<DomainError> reject(std::string detail) {
    return std::unexpected(invalid_project_data(std::move(detail)));
}

// Lengths are stored as plain meters; the field must hold a finite number, and new_length then
// decides whether that value is an acceptable length.
Result<domain::Length> read_length_field(const json& object, std::string_view key) {
    const double meters = ORVEX_TRY(read_finite_number_field(object, key));
    return domain::new_length(meters);
}

// Angles are stored in radians; the finite-number check comes first and new_angle applies any
// further rule.
Result<domain::Angle> read_angle_field(const json& object, std::string_view key) {
    const double radians = ORVEX_TRY(read_finite_number_field(object, key));
    return domain::new_angle(radians);
}

// Capacitance is stored in farads and goes through the same finite-number read before
// new_capacitance.
Result<domain::Capacitance> read_capacitance_field(const json& object, std::string_view key) {
    const double farads = ORVEX_TRY(read_finite_number_field(object, key));
    return domain::new_capacitance(farads);
}

// A role text of a beam element; `unsupported` is the caller's own detail.
Result<domain::ElementRole> read_element_role(const json& item, std::string_view unsupported) {
    // Yagi elements and Loop Array elements share ELEMENT_ROLE_WORDS but pass different messages,
    // so the error text shows which kind of element held the unknown role.
    return read_word_field(item, "role", ELEMENT_ROLE_WORDS, unsupported);
}

Result<domain::YagiElementGeometry> read_yagi_geometry(const json& item) {
    return read_word_field(item, "geometry", YAGI_GEOMETRY_WORDS, "Unsupported Yagi geometry");
}

Result<domain::SegmentDistribution> read_segment_distribution(const json& segmentation) {
    return read_word_field(segmentation, "distribution", SEGMENT_DISTRIBUTION_WORDS,
                           "Unsupported segmentation distribution");
}

// The mode decides which keys must exist: "manual" needs only segmentCount, "automatic" needs
// distribution and four controls. Keys that belong to the other mode are ignored, and any other
// mode text is rejected.
Result<domain::SegmentationPreference> decode_segmentation(const json& properties) {
    const json& segmentation = *ORVEX_TRY(read_object_field(properties, "segmentation"));
    const std::string mode = ORVEX_TRY(read_string_field(segmentation, "mode"));
    if (mode == "manual") {
        // segmentCount must be a JSON unsigned integer that fits in 32 bits; whether zero is
        // allowed is left to new_manual_segmentation.
        const std::uint32_t segment_count = ORVEX_TRY(read_u32_field(segmentation, "segmentCount"));
        return domain::new_manual_segmentation(segment_count);
    }
    if (mode == "automatic") {
        const domain::SegmentDistribution distribution = ORVEX_TRY(read_segment_distribution(segmentation));
        const std::uint32_t fine_denominator = ORVEX_TRY(read_u32_field(segmentation, "fineDenominator"));
        const std::uint32_t coarse_denominator = ORVEX_TRY(read_u32_field(segmentation, "coarseDenominator"));
        const double growth_multiplier = ORVEX_TRY(read_finite_number_field(segmentation, "growthMultiplier"));
        const std::uint32_t fine_end_count = ORVEX_TRY(read_u32_field(segmentation, "fineEndCount"));
        // The two denominators, growth multiplier and fine end count are validated together by the
        // domain constructor before being combined with the distribution.
        const domain::AutomaticSegmentationControls controls = ORVEX_TRY(domain::new_automatic_segmentation_controls(
            fine_denominator, coarse_denominator, growth_multiplier, fine_end_count));
        return domain::new_automatic_segmentation(distribution, controls);
    }
    return reject("Unsupported segmentation mode");
}

Result<domain::DipoleGeometryMode> read_dipole_mode(const json& properties) {
    return read_word_field(properties, "mode", DIPOLE_MODE_WORDS, "Unsupported Dipole mode");
}

// The field must be an array, and read_point3_array then requires exactly three finite numbers in
// it.
Result<domain::Point3> read_point3_field(const json& object, std::string_view key) {
    const auto elements = ORVEX_TRY(read_array_field(object, key));
    return read_point3_array(elements);
}

// The parent of a Radial System: null means none; only a named point can be one.
Result<std::optional<domain::NamedAttachmentReference>> read_radial_parent(const json& properties) {
    // A missing key and an explicit null mean different things: a missing key is rejected, while
    // null decodes as a radial system with no parent.
    const json* center = find_field(properties, "centerAttachment");
    if (center == nullptr)
        return reject("Radial centerAttachment is required");
    if (center->is_null())
        return std::optional<domain::NamedAttachmentReference>{};
    const domain::SemanticAttachment attachment = ORVEX_TRY(decode_attachment(*center));
    // A normalizedConductor attachment decodes without error but cannot act as a parent, so it is
    // refused here.
    const auto* name = std::get_if<domain::AttachmentName>(&attachment.location);
    if (name == nullptr)
        return reject("Radial centerAttachment must be named");
    // The reference is rebuilt from the name text through the domain factory, so the
    // named-reference rules apply on top of the plain attachment-name rules that decode_attachment
    // already checked.
    const domain::SemanticAttachment parent =
        ORVEX_TRY(domain::new_named_attachment_reference_from_text(attachment.component_id, name->text()));
    return std::optional<domain::NamedAttachmentReference>{
        domain::NamedAttachmentReference{parent.component_id, std::get<domain::AttachmentName>(parent.location)}};
}

// Internal tag for the nine component type identifiers this decoder understands. DeltaLoop and
// QuadLoop share one decoding branch, as do the two loop array types; within each pair only the
// LoopShape differs.
enum class RecordType : std::uint8_t {
    StraightWire,
    Vertical,
    Dipole,
    RadialSystem,
    DeltaLoop,
    QuadLoop,
    DeltaLoopArray,
    QuadLoopArray,
    Yagi,
};

std::optional<RecordType> record_type_of(std::string_view type) {
    // A linear search over nine fixed pairs. Type text not listed gives nullopt, which
    // decode_component_record turns into "Unknown required component type".
    static constexpr std::array<std::pair<std::string_view, RecordType>, 9> TYPES{{
        {domain::STRAIGHT_WIRE_TYPE_ID, RecordType::StraightWire},
        {domain::VERTICAL_TYPE_ID, RecordType::Vertical},
        {domain::DIPOLE_TYPE_ID, RecordType::Dipole},
        {domain::RADIAL_SYSTEM_TYPE_ID, RecordType::RadialSystem},
        {domain::DELTA_LOOP_TYPE_ID, RecordType::DeltaLoop},
        {domain::QUAD_LOOP_TYPE_ID, RecordType::QuadLoop},
        {domain::DELTA_LOOP_ARRAY_TYPE_ID, RecordType::DeltaLoopArray},
        {domain::QUAD_LOOP_ARRAY_TYPE_ID, RecordType::QuadLoopArray},
        {domain::YAGI_TYPE_ID, RecordType::Yagi},
    }};
    for (const auto& [text, record_type] : TYPES) {
        if (text == type)
            return record_type;
    }
    return std::nullopt;
}

// Lifts a Result of a concrete component into a Result of an owning base-class pointer, so that
// every switch branch returns the same type. An error passes through unchanged; a success is moved
// into a new heap object.
template <class Component>
Result<std::unique_ptr<domain::SemanticComponent>> boxed(Result<Component> built) {
    if (!built)
        return std::unexpected(std::move(built).error());
    return std::unique_ptr<domain::SemanticComponent>(std::make_unique<Component>(std::move(*built)));
}

}  // namespace

// ---------------------------------------------------------------------------
// Attachments

Result<domain::SemanticAttachment> decode_attachment(const json& value) {
    // Needs an object with componentId and kind. "named" adds a name checked by
    // new_attachment_name. "normalizedConductor" adds subElementId and a finite
    // normalizedPosition, whose range is left to new_normalized_conductor_location. Any other kind
    // is rejected.
    ORVEX_CHECK(require_record_object(value, "Attachment"));
    const domain::ObjectId component_id = ORVEX_TRY(read_object_id_field(value, "componentId"));
    const std::string kind = ORVEX_TRY(read_string_field(value, "kind"));
    if (kind == "named") {
        std::string name_text = ORVEX_TRY(read_string_field(value, "name"));
        domain::AttachmentName name = ORVEX_TRY(domain::new_attachment_name(std::move(name_text)));
        return domain::SemanticAttachment{component_id, std::move(name)};
    }
    if (kind == "normalizedConductor") {
        const std::string sub_element_id = ORVEX_TRY(read_string_field(value, "subElementId"));
        const double position = ORVEX_TRY(read_finite_number_field(value, "normalizedPosition"));
        return domain::new_normalized_conductor_location(component_id, sub_element_id, position);
    }
    return reject("Unsupported attachment kind");
}

// ---------------------------------------------------------------------------
// Yagi and Loop Array records

Result<domain::YagiDiameterSection> decode_yagi_section(const json& item) {
    // A section needs halfLengthMeters and diameterMeters; whether they are positive or ordered is
    // judged by new_yagi_diameter_section.
    ORVEX_CHECK(require_record_object(item, "Yagi section"));
    const domain::Length half_length = ORVEX_TRY(read_length_field(item, "halfLengthMeters"));
    const domain::Length diameter = ORVEX_TRY(read_length_field(item, "diameterMeters"));
    return domain::new_yagi_diameter_section(half_length, diameter);
}

Result<domain::YagiElement> decode_yagi_element(const json& item) {
    ORVEX_CHECK(require_record_object(item, "Yagi element"));
    // Role, geometry and the diameter profile are read before id and name, so a record with
    // several bad fields reports the first of these.
    const domain::ElementRole role = ORVEX_TRY(read_element_role(item, "Unsupported Yagi role"));
    const domain::YagiElementGeometry geometry = ORVEX_TRY(read_yagi_geometry(item));
    const auto profile_items = ORVEX_TRY(read_array_field(item, "diameterProfile"));
    std::vector<domain::YagiDiameterSection> profile;
    // Sections keep their file order, and the first bad section ends the whole element with that
    // section's error.
    profile.reserve(profile_items.size());
    for (const json& section_item : profile_items)
        profile.push_back(ORVEX_TRY(decode_yagi_section(section_item)));
    const domain::ObjectId id = ORVEX_TRY(read_object_id_field(item, "id"));
    std::string name = ORVEX_TRY(read_string_field(item, "name"));
    const domain::Length boom_position = ORVEX_TRY(read_length_field(item, "boomPositionMeters"));
    return domain::new_yagi_element(id, std::move(name), role, geometry, boom_position, std::move(profile));
}

// All or nothing: one failing element makes the whole list fail. An empty span gives an empty
// vector, and whether that is allowed is up to the Yagi factory.
Result<std::vector<domain::YagiElement>> decode_yagi_elements(std::span<const json> items) {
    std::vector<domain::YagiElement> elements;
    elements.reserve(items.size());
    for (const json& item : items)
        elements.push_back(ORVEX_TRY(decode_yagi_element(item)));
    return elements;
}

Result<domain::YagiMatchingSystem> decode_yagi_matching(const json& matching) {
    // "none" returns at once without looking for rod, tap or capacitor objects. Only "gamma" and
    // "omega" require the rod, tap, seriesCapacitor and input objects, and omega also requires
    // shuntCapacitor.
    const std::string type = ORVEX_TRY(read_string_field(matching, "type"));
    if (type == "none")
        return domain::YagiMatchingSystem{domain::MatchingKind::None, std::nullopt};
    if (type != "gamma" && type != "omega")
        return reject("Unsupported Yagi matching type");
    const bool omega = type == "omega";

    const json& rod = *ORVEX_TRY(read_object_field(matching, "rod"));
    const json& tap = *ORVEX_TRY(read_object_field(matching, "tap"));
    const json& series_capacitor = *ORVEX_TRY(read_object_field(matching, "seriesCapacitor"));
    const json& input = *ORVEX_TRY(read_object_field(matching, "input"));

    // Designated initializers are evaluated in declaration order, so the four ids are read before
    // the lengths and the capacitance. The shunt fields start empty and are filled only for omega.
    domain::YagiMatchingValues values{
        .rod_id = ORVEX_TRY(read_object_id_field(rod, "id")),
        .tap_id = ORVEX_TRY(read_object_id_field(tap, "id")),
        .series_capacitor_id = ORVEX_TRY(read_object_id_field(series_capacitor, "id")),
        .input_id = ORVEX_TRY(read_object_id_field(input, "id")),
        .shunt_capacitor_id = std::nullopt,
        .rod_length = ORVEX_TRY(read_length_field(rod, "lengthMeters")),
        .rod_spacing = ORVEX_TRY(read_length_field(rod, "spacingMeters")),
        .rod_diameter = ORVEX_TRY(read_length_field(rod, "diameterMeters")),
        .tap_position = ORVEX_TRY(read_length_field(tap, "positionMeters")),
        .series_capacitance = ORVEX_TRY(read_capacitance_field(series_capacitor, "capacitanceFarads")),
        .shunt_capacitance = std::nullopt,
    };
    if (omega) {
        const json& shunt_capacitor = *ORVEX_TRY(read_object_field(matching, "shuntCapacitor"));
        values.shunt_capacitor_id = ORVEX_TRY(read_object_id_field(shunt_capacitor, "id"));
        values.shunt_capacitance = ORVEX_TRY(read_capacitance_field(shunt_capacitor, "capacitanceFarads"));
    }
    // The kind and the collected values are checked together by validate_yagi_matching, and its
    // result is returned as it is.
    return domain::validate_yagi_matching(omega ? domain::MatchingKind::Omega : domain::MatchingKind::Gamma, values);
}

// Unlike a Yagi element, id and name are read first here. Role, boom position and the three
// lengths follow, and all of them are judged together by new_loop_array_element.
Result<domain::LoopArrayElement> decode_loop_array_element(const json& item) {
    ORVEX_CHECK(require_record_object(item, "Loop Array element"));
    const domain::ObjectId id = ORVEX_TRY(read_object_id_field(item, "id"));
    std::string name = ORVEX_TRY(read_string_field(item, "name"));
    const domain::ElementRole role = ORVEX_TRY(read_element_role(item, "Unsupported array role"));
    const domain::Length boom_position = ORVEX_TRY(read_length_field(item, "boomPositionMeters"));
    const domain::Length width = ORVEX_TRY(read_length_field(item, "widthMeters"));
    const domain::Length height = ORVEX_TRY(read_length_field(item, "heightMeters"));
    const domain::Length diameter = ORVEX_TRY(read_length_field(item, "diameterMeters"));
    return domain::new_loop_array_element(id, std::move(name), role, boom_position, width, height, diameter);
}

// Same all-or-nothing rule as decode_yagi_elements: the first bad element fails the list.
Result<std::vector<domain::LoopArrayElement>> decode_loop_array_elements(std::span<const json> items) {
    std::vector<domain::LoopArrayElement> elements;
    elements.reserve(items.size());
    for (const json& item : items)
        elements.push_back(ORVEX_TRY(decode_loop_array_element(item)));
    return elements;
}

// ---------------------------------------------------------------------------
// Small readers

Result<std::uint32_t> read_u32_field(const json& object, std::string_view key) {
    // Only a JSON unsigned integer is accepted. nlohmann stores negative numbers as
    // number_integer, and numbers with a fraction or exponent (for example 1e3) as number_float,
    // so both fail here, as does a missing key.
    const json* value = find_field(object, key);
    if (value == nullptr || !value->is_number_unsigned())
        return reject(std::string(key) + " must be unsigned integer");
    const auto number = value->get_ref<const json::number_unsigned_t&>();
    // Example: 4294967295 is accepted, while 4294967296 fails with "<key> exceeds u32" instead of
    // wrapping around in the cast below.
    if (number > std::numeric_limits<std::uint32_t>::max())
        return reject(std::string(key) + " exceeds u32");
    return static_cast<std::uint32_t>(number);
}

namespace {

// Exactly N finite numbers, else `wrong_count`.
template <std::size_t N>
Result<std::array<double, N>> read_numbers(std::span<const json> elements, std::string_view wrong_count) {
    // The count is checked before any element, so a point written as [1, "x"] reports the wrong
    // count rather than the non-number.
    if (elements.size() != N)
        return reject(std::string(wrong_count));
    std::array<double, N> numbers{};
    for (std::size_t i = 0; i < N; ++i) {
        // Any element that finite_number_value does not accept ends the read with the same
        // message, whatever its position.
        const std::optional<double> number = finite_number_value(elements[i]);
        if (!number)
            return reject("Expected finite number");
        numbers[i] = *number;
    }
    return numbers;
}

}  // namespace

Result<domain::Point3> read_point3_array(std::span<const json> elements) {
    const std::array<double, 3> c = ORVEX_TRY(read_numbers<3>(elements, "Point requires three numbers"));
    // The array is read as x, y, z in meters, and new_point3 decides whether the point is valid.
    return domain::new_point3(c[0], c[1], c[2]);
}

Result<domain::Rotation> read_rotation_array(std::span<const json> elements) {
    // The nine numbers go to new_rotation in file order, which is the order in which
    // encode_placement writes rotation.matrix().
    const std::array<double, 9> m = ORVEX_TRY(read_numbers<9>(elements, "Rotation requires nine numbers"));
    return domain::new_rotation(m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7], m[8]);
}

// ---------------------------------------------------------------------------
// Component records

Result<ComponentCommonFields> read_component_common_fields(const json& record) {
    ORVEX_CHECK(require_record_object(record, "Component"));
    // placement is fetched before id, name and the flags, so a record that lacks it reports the
    // missing placement first.
    const json& placement = *ORVEX_TRY(read_object_field(record, "placement"));
    const domain::ObjectId id = ORVEX_TRY(read_object_id_field(record, "id"));
    std::string name = ORVEX_TRY(read_string_field(record, "name"));
    const bool enabled = ORVEX_TRY(read_bool_field(record, "enabled"));
    const bool visible_in_design_view = ORVEX_TRY(read_bool_field(record, "visibleInDesignView"));
    // positionMeters and rotationMatrix both live inside the placement object, not at the record's
    // top level.
    const domain::Point3 position = ORVEX_TRY(read_point3_field(placement, "positionMeters"));
    const auto rotation_items = ORVEX_TRY(read_array_field(placement, "rotationMatrix"));
    const domain::Rotation rotation = ORVEX_TRY(read_rotation_array(rotation_items));
    // properties is kept as a pointer for the type-specific readers. decode_component_record
    // dereferences it while record is still in scope.
    const json* properties = ORVEX_TRY(read_object_field(record, "properties"));
    return ComponentCommonFields{
        .id = id,
        .name = std::move(name),
        .enabled = enabled,
        .visible_in_design_view = visible_in_design_view,
        .position = position,
        .rotation = rotation,
        .properties = properties,
    };
}

Result<std::unique_ptr<domain::SemanticComponent>> decode_component_record(const json& record) {
    ORVEX_CHECK(require_record_object(record, "Component"));
    // The type text is read first but checked only after the common fields, material and
    // segmentation. An unknown type whose record also has a broken common field therefore reports
    // the broken field.
    const std::string type = ORVEX_TRY(read_string_field(record, "type"));
    ComponentCommonFields common = ORVEX_TRY(read_component_common_fields(record));
    const json& properties = *common.properties;
    // Every component type must have materialId and a segmentation object in properties, whatever
    // its type.
    const domain::ObjectId material_id = ORVEX_TRY(read_object_id_field(properties, "materialId"));
    const domain::SegmentationPreference segmentation = ORVEX_TRY(decode_segmentation(properties));
    const std::optional<RecordType> record_type = record_type_of(type);
    if (!record_type)
        return reject("Unknown required component type");

    // The stored point becomes a Vector3 because the factories take the translation in that form;
    // new_vector3 can fail, and that ends decoding.
    const domain::Vector3 position =
        ORVEX_TRY(domain::new_vector3(common.position.x(), common.position.y(), common.position.z()));
    // StraightWire and RadialSystem take this Transform. The other types get position and rotation
    // as separate arguments.
    const domain::Transform placement{common.rotation, position};

    switch (*record_type) {
    case RecordType::StraightWire: {
        const domain::Point3 local_start = ORVEX_TRY(read_point3_field(properties, "localStartMeters"));
        const domain::Point3 local_end = ORVEX_TRY(read_point3_field(properties, "localEndMeters"));
        const domain::Length diameter = ORVEX_TRY(read_length_field(properties, "diameterMeters"));
        return boxed(domain::new_local_straight_wire_component(
            common.id, std::move(common.name), common.enabled, common.visible_in_design_view, placement, material_id,
            segmentation, local_start, local_end, diameter));
    }
    case RecordType::Vertical: {
        const domain::Length height = ORVEX_TRY(read_length_field(properties, "heightMeters"));
        const domain::Length diameter = ORVEX_TRY(read_length_field(properties, "diameterMeters"));
        return boxed(domain::new_vertical_component(common.id, std::move(common.name), position, height, diameter,
                                                    material_id, common.rotation, common.enabled,
                                                    common.visible_in_design_view, segmentation));
    }
    case RecordType::Dipole: {
        const domain::Length total_length = ORVEX_TRY(read_length_field(properties, "totalLengthMeters"));
        const domain::Length diameter = ORVEX_TRY(read_length_field(properties, "diameterMeters"));
        const domain::DipoleGeometryMode mode = ORVEX_TRY(read_dipole_mode(properties));
        const domain::Angle included_angle = ORVEX_TRY(read_angle_field(properties, "invertedVIncludedAngleRadians"));
        const bool symmetry_enabled = ORVEX_TRY(read_bool_field(properties, "symmetryEnabled"));
        return boxed(domain::new_dipole_component(common.id, std::move(common.name), common.enabled,
                                                  common.visible_in_design_view, position, total_length, diameter,
                                                  material_id, mode, included_angle, symmetry_enabled,
                                                  common.rotation, segmentation));
    }
    case RecordType::RadialSystem: {
        // count must be an unsigned integer within 32 bits; which counts are meaningful is decided
        // by new_radial_system_component.
        const std::uint32_t count = ORVEX_TRY(read_u32_field(properties, "count"));
        const domain::Length length = ORVEX_TRY(read_length_field(properties, "lengthMeters"));
        const domain::Angle start_azimuth = ORVEX_TRY(read_angle_field(properties, "startAzimuthRadians"));
        const domain::Angle elevation = ORVEX_TRY(read_angle_field(properties, "elevationRadians"));
        const domain::Length diameter = ORVEX_TRY(read_length_field(properties, "diameterMeters"));
        // parent stays empty when centerAttachment is null; read_radial_parent has already
        // rejected a missing key.
        std::optional<domain::NamedAttachmentReference> parent = ORVEX_TRY(read_radial_parent(properties));
        // A parent carries the Center, so the stored translation is not used.
        domain::Transform radial_placement = placement;
        if (parent)
            radial_placement.translation = domain::Vector3{};
        return boxed(domain::new_radial_system_component(
            common.id, std::move(common.name), common.enabled, common.visible_in_design_view, radial_placement,
            count, length, start_azimuth, elevation, diameter, material_id, segmentation, std::move(parent)));
    }
    case RecordType::DeltaLoop:
    case RecordType::QuadLoop: {
        // Loop records have no shape field, so the shape comes only from the record type.
        const domain::LoopShape shape =
            *record_type == RecordType::DeltaLoop ? domain::LoopShape::Delta : domain::LoopShape::Quad;
        const domain::Length width = ORVEX_TRY(read_length_field(properties, "widthMeters"));
        const domain::Length height = ORVEX_TRY(read_length_field(properties, "heightMeters"));
        const domain::Length diameter = ORVEX_TRY(read_length_field(properties, "diameterMeters"));
        return boxed(domain::new_loop_component(common.id, std::move(common.name), common.enabled,
                                                common.visible_in_design_view, shape, position, width, height,
                                                diameter, material_id, common.rotation, segmentation));
    }
    case RecordType::DeltaLoopArray:
    case RecordType::QuadLoopArray: {
        const domain::LoopShape shape =
            *record_type == RecordType::DeltaLoopArray ? domain::LoopShape::Delta : domain::LoopShape::Quad;
        // elements must be an array. An empty one decodes as an empty vector, and
        // new_loop_array_component decides whether that is allowed.
        const auto items = ORVEX_TRY(read_array_field(properties, "elements"));
        std::vector<domain::LoopArrayElement> elements = ORVEX_TRY(decode_loop_array_elements(items));
        return boxed(domain::new_loop_array_component(common.id, std::move(common.name), common.enabled,
                                                      common.visible_in_design_view, shape, position,
                                                      std::move(elements), material_id, common.rotation,
                                                      segmentation));
    }
    case RecordType::Yagi: {
        const auto items = ORVEX_TRY(read_array_field(properties, "elements"));
        std::vector<domain::YagiElement> elements = ORVEX_TRY(decode_yagi_elements(items));
        // A Yagi record needs a matching object even when its type is "none".
        const json& matching_object = *ORVEX_TRY(read_object_field(properties, "matching"));
        domain::YagiMatchingSystem matching = ORVEX_TRY(decode_yagi_matching(matching_object));
        return boxed(domain::new_yagi_component(common.id, std::move(common.name), common.enabled,
                                                common.visible_in_design_view, position, common.rotation,
                                                std::move(elements), std::move(matching), material_id,
                                                segmentation));
    }
    }
    // Reached only if the switch ends without returning; every RecordType case above returns, so
    // this line only completes the function.
    return reject("Unknown required component type");
}

}  // namespace orvex::io
