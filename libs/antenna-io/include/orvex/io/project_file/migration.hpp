#pragma once

#include "orvex/domain/values/error.hpp"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace orvex::io {

// One row of a legacy identifier table: the older `z5ka.` text and its `wyro.` form.
struct LegacyIdentifier {
    std::string_view old_identifier;
    std::string_view new_identifier;
};

using LegacyIdentifierTable = std::span<const LegacyIdentifier>;

inline constexpr std::array<LegacyIdentifier, 4> LEGACY_MATERIAL_KINDS{{
    {"z5ka.material.copper", "wyro.material.copper"},
    {"z5ka.material.aluminum", "wyro.material.aluminum"},
    {"z5ka.material.perfect-conductor", "wyro.material.perfect-conductor"},
    {"z5ka.material.custom", "wyro.material.custom"},
}};

inline constexpr std::array<LegacyIdentifier, 10> LEGACY_COMPONENT_TYPES{{
    {"z5ka.straight-wire", "wyro.straight-wire"},
    {"z5ka.vertical", "wyro.vertical"},
    {"z5ka.dipole", "wyro.dipole"},
    {"z5ka.radial-system", "wyro.radial-system"},
    {"z5ka.delta-loop", "wyro.delta-loop"},
    {"z5ka.quad-loop", "wyro.quad-loop"},
    {"z5ka.delta-loop-array", "wyro.delta-loop-array"},
    {"z5ka.quad-loop-array", "wyro.quad-loop-array"},
    {"z5ka.yagi", "wyro.yagi"},
    {"z5ka.component-group", "wyro.component-group"},
}};

inline constexpr std::array<LegacyIdentifier, 2> LEGACY_DIPOLE_MODES{{
    {"z5ka.dipole.straight", "wyro.dipole.straight"},
    {"z5ka.dipole.inverted-v", "wyro.dipole.inverted-v"},
}};

// Replaces the text under `key` of `object` by its new identifier from `table`.
// Fails with "<label> must be a string" when the key is absent or not text, and
// "<label> is unsupported" when no row matches the whole text; the object is
// left as it was on failure.
domain::Status map_legacy_identifier(nlohmann::json& object, std::string_view key, LegacyIdentifierTable table,
                                     std::string_view label);

// Brings the root object of a format-`version` project up to format `version` + 1
// (1 <= version <= 14). Pure: works on the JSON value alone and builds no document.
// Every failure carries `ProjectMigrationFailed` with the step's own detail; the
// caller wraps it with the version it started from.
domain::Result<nlohmann::json> migrate_project_one_version(std::uint64_t version, nlohmann::json root);

}  // namespace orvex::io
