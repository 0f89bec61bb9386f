#pragma once

#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/components/component.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/geometry.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Decoders of the component records of a project file and of the records
// nested in them. They check the JSON shape and the closed vocabularies; every
// value rule is the domain constructors', whose failures pass on unchanged.
// Nothing in a result refers back into the JSON tree except
// ComponentCommonFields::properties.
namespace orvex::io {

// ---------------------------------------------------------------------------
// Attachments

// A "named" or "normalizedConductor" attachment object.
domain::Result<domain::SemanticAttachment> decode_attachment(const nlohmann::json& value);

// ---------------------------------------------------------------------------
// Yagi and Loop Array records

// Item by item; the first failing item's error, unchanged.
domain::Result<std::vector<domain::YagiElement>> decode_yagi_elements(std::span<const nlohmann::json> items);
domain::Result<domain::YagiElement> decode_yagi_element(const nlohmann::json& item);
domain::Result<domain::YagiDiameterSection> decode_yagi_section(const nlohmann::json& item);

// `matching` must already be known to be an object.
domain::Result<domain::YagiMatchingSystem> decode_yagi_matching(const nlohmann::json& matching);

domain::Result<std::vector<domain::LoopArrayElement>> decode_loop_array_elements(
    std::span<const nlohmann::json> items);
domain::Result<domain::LoopArrayElement> decode_loop_array_element(const nlohmann::json& item);

// ---------------------------------------------------------------------------
// Component records

// The keys every component record (and every component group record) has.
struct ComponentCommonFields {
    domain::ObjectId id;
    std::string name;  // as stored; the constructors check it
    bool enabled = false;
    bool visible_in_design_view = false;
    domain::Point3 position;
    domain::Rotation rotation;
    // The record's `properties` object; points into the record.
    const nlohmann::json* properties = nullptr;
};

domain::Result<ComponentCommonFields> read_component_common_fields(const nlohmann::json& record);

// One entry of `components` that is not a component group.
domain::Result<std::unique_ptr<domain::SemanticComponent>> decode_component_record(const nlohmann::json& record);

// "{key} must be unsigned integer" unless the value is written as an unsigned
// integer; "{key} exceeds u32" above 4294967295.
domain::Result<std::uint32_t> read_u32_field(const nlohmann::json& object, std::string_view key);

// Exactly three finite numbers ("Point requires three numbers",
// "Expected finite number").
domain::Result<domain::Point3> read_point3_array(std::span<const nlohmann::json> elements);

// Exactly nine finite numbers, row-major, checked by new_rotation
// ("Rotation requires nine numbers", "Expected finite number").
domain::Result<domain::Rotation> read_rotation_array(std::span<const nlohmann::json> elements);

}  // namespace orvex::io
