/*
 * Defines the three built-in conductor materials with fixed IDs, names and conductivities, builds
 * user-defined materials, and checks materials found in a catalog. Built-ins are made fresh from
 * constants on each call, and validation compares a material against such a copy. Custom materials
 * pass the same three checks whether created or validated: an ID outside the reserved range, a
 * bounded visible name, and a positive conductivity.
 */
#include "orvex/domain/document/material.hpp"

#include "orvex/domain/values/text.hpp"

#include <array>

namespace orvex::domain {
namespace {

constexpr std::string_view COPPER_ID = "00000000-0000-4000-8000-000000000001";
constexpr std::string_view ALUMINUM_ID = "00000000-0000-4000-8000-000000000002";
constexpr std::string_view PERFECT_CONDUCTOR_ID = "00000000-0000-4000-8000-000000000003";

constexpr double COPPER_CONDUCTIVITY = 58000000.0;
constexpr double ALUMINUM_CONDUCTIVITY = 35000000.0;

// The built-in IDs share every byte but the last (1, 2 or 3).
constexpr std::array<std::uint8_t, 15> BUILTIN_ID_PREFIX = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x40, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
};

Material make_builtin(std::string_view id_text, MaterialKind kind, std::string name,
                      std::optional<double> conductivity) {
    // The texts above are constants: a parse failure is a bug, and value() says so loudly.
    Material material{parse_object_id(id_text).value(), kind, std::move(name), std::nullopt};
    // Perfect Conductor passes nullopt and so carries no conductivity value.
    if (conductivity)
        material.conductivity = new_conductivity(*conductivity).value();
    return material;
}

Status check_custom_name(std::string_view name) {
    if (!is_bounded_visible_text(name, MATERIAL_NAME_MAX_BYTES))
        return fail(DomainErrorCode::InvalidMaterial,
                    "Custom material name must contain visible text and be at most 256 bytes");
    return {};
}

Status check_custom_conductivity(Conductivity conductivity) {
    // Written as a negated comparison so that a NaN, which compares false, is refused along with
    // zero and negative values.
    if (!(conductivity.siemens_per_meter() > 0.0))
        return fail(DomainErrorCode::InvalidMaterial, "Custom material conductivity must be positive and finite");
    return {};
}

Status check_not_builtin_id(const ObjectId& id) {
    if (is_builtin_material_id(id))
        return fail(DomainErrorCode::InvalidMaterial, "Custom material ID must not use a reserved built-in identity");
    return {};
}

}  // namespace

std::string_view material_kind_identifier(MaterialKind kind) noexcept {
    switch (kind) {
    case MaterialKind::Copper: return "wyro.material.copper";
    case MaterialKind::Aluminum: return "wyro.material.aluminum";
    case MaterialKind::PerfectConductor: return "wyro.material.perfect-conductor";
    case MaterialKind::Custom: return "wyro.material.custom";
    }
    // A kind value outside the enum falls through the switch to an empty view.
    return {};
}

Material new_builtin_copper() {
    return make_builtin(COPPER_ID, MaterialKind::Copper, "Copper", COPPER_CONDUCTIVITY);
}

Material new_builtin_aluminum() {
    return make_builtin(ALUMINUM_ID, MaterialKind::Aluminum, "Aluminum", ALUMINUM_CONDUCTIVITY);
}

Material new_builtin_perfect_conductor() {
    return make_builtin(PERFECT_CONDUCTOR_ID, MaterialKind::PerfectConductor, "Perfect Conductor", std::nullopt);
}

// An ID is reserved when its first 15 bytes match the shared prefix and the byte after them is 1,
// 2 or 3.
bool is_builtin_material_id(const ObjectId& id) noexcept {
    const auto& bytes = id.bytes();
    for (std::size_t i = 0; i < BUILTIN_ID_PREFIX.size(); ++i) {
        if (bytes[i] != BUILTIN_ID_PREFIX[i])
            return false;
    }
    return bytes[15] >= 1 && bytes[15] <= 3;
}

Result<Material> new_custom_material(ObjectId id, std::string name, Conductivity conductivity) {
    // The checks run ID, then name, then conductivity, and the first failure is the one returned.
    ORVEX_CHECK(check_not_builtin_id(id));
    ORVEX_CHECK(check_custom_name(name));
    ORVEX_CHECK(check_custom_conductivity(conductivity));
    return Material{id, MaterialKind::Custom, std::move(name), conductivity};
}

Status validate_material_catalog(const Material& material) {
    // A built-in must equal a freshly made copy, so any change to its ID, name or conductivity is
    // refused.
    const auto must_equal = [&material](const Material& builtin) -> Status {
        if (material != builtin)
            return fail(DomainErrorCode::InvalidMaterial, "Built-in material identity, name and conductivity are immutable");
        return {};
    };
    switch (material.kind) {
    case MaterialKind::Copper: return must_equal(new_builtin_copper());
    case MaterialKind::Aluminum: return must_equal(new_builtin_aluminum());
    case MaterialKind::PerfectConductor: return must_equal(new_builtin_perfect_conductor());
    case MaterialKind::Custom: break;
    default:
        // A kind byte outside the list can only come from a cast; no built-in matches it.
        return fail(DomainErrorCode::InvalidMaterial, "Built-in material identity, name and conductivity are immutable");
    }
    // Custom materials must have a conductivity; among the built-ins only Perfect Conductor goes
    // without one.
    if (!material.conductivity)
        return fail(DomainErrorCode::InvalidMaterial, "Custom material requires finite conductivity");
    // A Custom material may not borrow a built-in ID, even with its own name and conductivity.
    ORVEX_CHECK(check_not_builtin_id(material.id));
    ORVEX_CHECK(check_custom_name(material.name));
    ORVEX_CHECK(check_custom_conductivity(*material.conductivity));
    return {};
}

}  // namespace orvex::domain
