#pragma once

#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/components/component.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/geometry.hpp"
#include "orvex/domain/values/segmentation.hpp"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace orvex::io {

// The bytes of a format-15 project file for the document: every object with
// its keys in ascending byte order, the pretty text form of
// serialize_pretty_json, one trailing LF. A pure function of the document;
// the only failure is a component of a type outside the seven known ones
// (InvalidProjectData). The document's own invariants are not checked again.
domain::Result<std::string> encode_project(const domain::AntennaDocument& document);

// The JSON value encode_project writes out, for callers that need to measure
// it before writing.
domain::Result<nlohmann::json> encode_project_value(const domain::AntennaDocument& document);

// The pretty text form every JSON file of the editor is written in: four
// spaces per level, one member or element per line, "{}" and "[]" for empty
// containers, keys in the value's (byte) order, only the escapes JSON
// requires, numbers as append_json_number writes them, one LF at the end.
// Writing into memory cannot fail.
[[nodiscard]] std::string serialize_pretty_json(const nlohmann::json& value);

// Appends a double in the fixed, locale-free number form of the files: the
// shortest digits that read back exactly, positional for decimal exponents
// -5..15 with at least one digit after the point ("2.0", "0.00001"),
// otherwise exponent notation ("1e-6", "2.5e+16"); "-0.0" for negative zero;
// "null" for a value that is not finite.
void append_json_number(std::string& out, double value);

// The number form of append_json_number as a string of its own.
[[nodiscard]] std::string format_json_number(double value);

// The pieces encode_project is built from, each giving one JSON object or
// array of the file format.
domain::Result<nlohmann::json> encode_component(const domain::SemanticComponent& component);
[[nodiscard]] nlohmann::json encode_placement(const domain::Transform& placement);
[[nodiscard]] nlohmann::json encode_point(const domain::Point3& point);
[[nodiscard]] nlohmann::json encode_attachment(const domain::SemanticAttachment& attachment);
[[nodiscard]] nlohmann::json encode_named_attachment(const domain::NamedAttachmentReference& reference);
[[nodiscard]] nlohmann::json encode_segmentation(const domain::SegmentationPreference& preference);
[[nodiscard]] nlohmann::json encode_yagi_elements(const std::vector<domain::YagiElement>& elements);
[[nodiscard]] nlohmann::json encode_yagi_matching(const domain::YagiMatchingSystem& matching);

}  // namespace orvex::io
