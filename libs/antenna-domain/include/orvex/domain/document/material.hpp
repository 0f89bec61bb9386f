#pragma once

#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/domain/values/quantity.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvex::domain {

// Stored as one byte; never reorder.
enum class MaterialKind : std::uint8_t {
    Copper,
    Aluminum,
    PerfectConductor,
    Custom,
};

// A catalog entry. Build it with the constructors below; entries that arrive
// from files or history are judged again by validate_material_catalog.
struct Material {
    ObjectId id;
    MaterialKind kind{MaterialKind::Custom};
    std::string name;
    // Absent only for the ideal conductor.
    std::optional<Conductivity> conductivity;

    friend bool operator==(const Material&, const Material&) = default;
};

inline constexpr std::size_t MATERIAL_NAME_MAX_BYTES = 256;

// "wyro.material.copper", "wyro.material.aluminum",
// "wyro.material.perfect-conductor" or "wyro.material.custom".
[[nodiscard]] std::string_view material_kind_identifier(MaterialKind kind) noexcept;

// The fixed built-ins, identical in every document (catalog positions 0, 1, 2).
[[nodiscard]] Material new_builtin_copper();
[[nodiscard]] Material new_builtin_aluminum();
[[nodiscard]] Material new_builtin_perfect_conductor();

[[nodiscard]] bool is_builtin_material_id(const ObjectId& id) noexcept;

Result<Material> new_custom_material(ObjectId id, std::string name, Conductivity conductivity);

// Is this one entry acceptable? Catalog order and ID uniqueness are the
// document's business.
Status validate_material_catalog(const Material& material);

}  // namespace orvex::domain
