#pragma once

#include "orvex/domain/document/document.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/io/storage/json_limits.hpp"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string_view>

// The single entry of the project reader: the text of one project document
// in, a validated document out. Older formats are migrated one version at a
// time first; bound properties are always recomputed from the parameters.
namespace orvex::io {

// The format every project is read into and written in.
inline constexpr std::uint64_t CURRENT_PROJECT_FORMAT_VERSION = 15;

struct DecodedProject {
    domain::AntennaDocument document;
    // The formatVersion the text declared, before any migration.
    std::uint64_t source_format_version = 0;
};

// Parses under `limits`, migrates, decodes every section in a fixed order and
// has the document layer build and validate the result. The first failure
// ends the decode and nothing of what was decoded so far is handed back. The
// caller adds context such as the file path.
domain::Result<DecodedProject> decode_project_value(std::string_view text, const ProjectLimits& limits);

// A JSON number written as a positive unsigned integer, else
// "formatVersion must be a positive integer".
domain::Result<std::uint64_t> read_format_version(const nlohmann::json& root);

// One "wyro.component-group" entry of `components`. Whether its members stand
// earlier in the array is the caller's test.
domain::Result<domain::ComponentGroup> decode_component_group(const nlohmann::json& record);

// One element of a group's `memberIds`.
domain::Result<domain::ObjectId> read_member_id(const nlohmann::json& value);

}  // namespace orvex::io
