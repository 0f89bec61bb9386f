/*
 * Tests the material rules: the three built-in materials have a fixed identity, kind, name and
 * conductivity; only those three identities are reserved; new_custom_material and
 * validate_material_catalog each report a single failure, chosen by a fixed order of checks; and
 * material equality compares every field, with conductivity compared exactly. Each test builds
 * materials through the factories or by editing a copy. It then compares the result against the
 * InvalidMaterial code and the detail strings declared once near the top.
 */
#include "orvex/domain/document/material.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace orvex::domain {
namespace {

using test_support::id_of;

// Unwraps with value(). The cases below pass 0.0, -0.0 and -1.0 through this helper, so
// new_conductivity must accept them; refusing non-positive values is left to the material
// functions.
Conductivity siemens(double value) { return new_conductivity(value).value(); }

const ObjectId CUSTOM_ID = id_of("5b0e4f0c-3c1a-4d7e-9a61-2f4c8b9d0e11");

// Detail texts are compared byte for byte with the library's messages, so any change of wording
// there must be repeated here.
constexpr std::string_view RESERVED_ID = "Custom material ID must not use a reserved built-in identity";
constexpr std::string_view NAME_RULE = "Custom material name must contain visible text and be at most 256 bytes";
constexpr std::string_view CONDUCTIVITY_RULE = "Custom material conductivity must be positive and finite";
constexpr std::string_view IMMUTABLE = "Built-in material identity, name and conductivity are immutable";
constexpr std::string_view MISSING_CONDUCTIVITY = "Custom material requires finite conductivity";

TEST(Material, BuiltinsHaveFixedIdentityKindNameAndConductivity) {
    // The expected conductivity is optional because the perfect conductor carries none.
    struct Case {
        Material material;
        std::string_view id;
        MaterialKind kind;
        std::string_view name;
        std::optional<double> conductivity;
        std::string_view identifier;
    };
    const Case cases[] = {
        {new_builtin_copper(), "00000000-0000-4000-8000-000000000001", MaterialKind::Copper, "Copper", 58000000.0,
         "wyro.material.copper"},
        {new_builtin_aluminum(), "00000000-0000-4000-8000-000000000002", MaterialKind::Aluminum, "Aluminum",
         35000000.0, "wyro.material.aluminum"},
        {new_builtin_perfect_conductor(), "00000000-0000-4000-8000-000000000003", MaterialKind::PerfectConductor,
         "Perfect Conductor", std::nullopt, "wyro.material.perfect-conductor"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.material.id.to_string(), c.id);
        EXPECT_EQ(c.material.kind, c.kind);
        EXPECT_EQ(c.material.name, c.name);
        // ASSERT returns from the whole test on a mismatch, so the dereference below never runs on
        // an empty optional.
        ASSERT_EQ(c.material.conductivity.has_value(), c.conductivity.has_value()) << c.name;
        if (c.conductivity) {
            EXPECT_EQ(c.material.conductivity->siemens_per_meter(), *c.conductivity);
        }
        EXPECT_EQ(material_kind_identifier(c.material.kind), c.identifier);
        EXPECT_TRUE(is_builtin_material_id(c.material.id));
        EXPECT_TRUE(validate_material_catalog(c.material)) << c.name;
    }
    EXPECT_EQ(material_kind_identifier(MaterialKind::Custom), "wyro.material.custom");
    // Pins Custom at the numeric value 3, after the three built-in kinds, so reordering the
    // enumerators fails here.
    EXPECT_EQ(static_cast<int>(MaterialKind::Custom), 3);
}

TEST(Material, OnlyTheThreeBuiltinIdsAreReserved) {
    // Each text differs from a reserved identity in one place only: the last digit, a higher byte,
    // the first group or the variant group. is_builtin_material_id must therefore compare the
    // whole identity.
    const std::string_view others[] = {
        "00000000-0000-4000-8000-000000000004",
        "00000000-0000-4000-8000-000000000000",  // not nil: a non-zero version byte
        "00000000-0000-4000-8000-000000000101",
        "10000000-0000-4000-8000-000000000001",
        "00000000-0000-4000-8001-000000000001",
    };
    for (const auto text : others)
        EXPECT_FALSE(is_builtin_material_id(id_of(text))) << text;
    EXPECT_FALSE(is_builtin_material_id(CUSTOM_ID));
}

TEST(Material, NewCustomMaterialChecksInOrder) {
    struct Case {
        std::string_view id;
        std::string name;
        double conductivity;
        std::string_view detail;  // empty: accepted
    };
    // Each refused row also breaks rules that are checked later. The first row fails identity,
    // name and conductivity, yet only the identity detail is reported.
    const Case cases[] = {
        // The identity is examined first, even with an empty name and zero conductivity.
        {"00000000-0000-4000-8000-000000000002", "", 0.0, RESERVED_ID},
        {"00000000-0000-4000-8000-000000000001", "Brass", 1.5e7, RESERVED_ID},
        {"5b0e4f0c-3c1a-4d7e-9a61-2f4c8b9d0e11", "", 0.0, NAME_RULE},
        {"5b0e4f0c-3c1a-4d7e-9a61-2f4c8b9d0e11", std::string(257, 'b'), 1.5e7, NAME_RULE},
        {"5b0e4f0c-3c1a-4d7e-9a61-2f4c8b9d0e11", " \t\r\n", 1.5e7, NAME_RULE},
        {"5b0e4f0c-3c1a-4d7e-9a61-2f4c8b9d0e11", "Brass", 0.0, CONDUCTIVITY_RULE},
        {"5b0e4f0c-3c1a-4d7e-9a61-2f4c8b9d0e11", "Brass", -0.0, CONDUCTIVITY_RULE},
        {"5b0e4f0c-3c1a-4d7e-9a61-2f4c8b9d0e11", "Brass", -1.0, CONDUCTIVITY_RULE},
        {"5b0e4f0c-3c1a-4d7e-9a61-2f4c8b9d0e11", std::string(256, 'b'), 1.5e7, ""},
        {"5b0e4f0c-3c1a-4d7e-9a61-2f4c8b9d0e11", " Brass ", 4.9e-324, ""},
    };
    for (const auto& c : cases) {
        // Boundaries traced by the rows: 256 bytes is accepted and 257 refused; whitespace-only
        // text counts as no visible text; -0.0 is refused like 0.0; the smallest positive double,
        // 4.9e-324, counts as positive.
        const auto r = new_custom_material(id_of(c.id), c.name, siemens(c.conductivity));
        if (c.detail.empty()) {
            ASSERT_TRUE(r) << c.name << ": " << r.error().detail;
            // The stored name is compared with the input unchanged, so " Brass " keeps its
            // surrounding spaces.
            EXPECT_EQ(*r, (Material{id_of(c.id), MaterialKind::Custom, c.name, siemens(c.conductivity)}));
            EXPECT_TRUE(validate_material_catalog(*r));
            continue;
        }
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().code, DomainErrorCode::InvalidMaterial);
        EXPECT_EQ(r.error().detail, c.detail) << c.name;
    }
}

TEST(Material, CatalogEntryChecksInOrder) {
    // Returns an edited copy of valid built-in copper, so each row differs from a valid entry in
    // exactly the field the lambda changes.
    auto copper_changed = [](auto change) {
        Material m = new_builtin_copper();
        change(m);
        return m;
    };
    // The perfect conductor has no conductivity, so adding any value, even 1e99, counts as
    // changing an immutable field.
    Material perfect_with_conductivity = new_builtin_perfect_conductor();
    perfect_with_conductivity.conductivity = siemens(1e99);
    // Swapping identities between built-ins is refused even though the id is still a reserved one.
    Material aluminum_with_copper_id = new_builtin_aluminum();
    aluminum_with_copper_id.id = new_builtin_copper().id;
    Material copper_without_conductivity = new_builtin_copper();
    copper_without_conductivity.conductivity.reset();

    struct Case {
        std::string_view label;
        Material material;
        std::string_view detail;
    };
    // For a built-in kind, every change of id, name or conductivity yields the single IMMUTABLE
    // detail. For the Custom kind, the checks run in this order: missing conductivity, reserved
    // id, name, then conductivity value.
    const Case cases[] = {
        {"copper 5.9e7", copper_changed([](Material& m) { m.conductivity = siemens(5.9e7); }), IMMUTABLE},
        {"copper renamed", copper_changed([](Material& m) { m.name = "copper"; }), IMMUTABLE},
        {"copper other id", copper_changed([](Material& m) { m.id = CUSTOM_ID; }), IMMUTABLE},
        {"copper without conductivity", copper_without_conductivity, IMMUTABLE},
        {"perfect conductor with conductivity", perfect_with_conductivity, IMMUTABLE},
        {"aluminum with copper id", aluminum_with_copper_id, IMMUTABLE},
        // Missing conductivity is reported before the reserved ID and the empty name.
        {"custom without conductivity",
         Material{new_builtin_aluminum().id, MaterialKind::Custom, "", std::nullopt}, MISSING_CONDUCTIVITY},
        {"custom with built-in id", Material{new_builtin_aluminum().id, MaterialKind::Custom, "", siemens(0.0)},
         RESERVED_ID},
        {"custom blank name", Material{CUSTOM_ID, MaterialKind::Custom, "\t", siemens(0.0)}, NAME_RULE},
        {"custom zero conductivity", Material{CUSTOM_ID, MaterialKind::Custom, "Brass", siemens(0.0)},
         CONDUCTIVITY_RULE},
        // A copy of Copper relabelled as custom is judged as a custom entry.
        {"copper as custom", copper_changed([](Material& m) { m.kind = MaterialKind::Custom; }), RESERVED_ID},
    };
    // Every row is expected to fail, so no accepted entry is tested here.
    for (const auto& c : cases) {
        const auto r = validate_material_catalog(c.material);
        ASSERT_FALSE(r) << c.label;
        EXPECT_EQ(r.error().code, DomainErrorCode::InvalidMaterial) << c.label;
        EXPECT_EQ(r.error().detail, c.detail) << c.label;
    }
}

// One step of nextafter in conductivity makes two materials unequal, so there is no tolerance.
// Names are compared case-sensitively.
TEST(Material, EqualityIsFieldByFieldWithExactConductivity) {
    const Material a = new_custom_material(CUSTOM_ID, "Brass", siemens(1.5e7)).value();
    EXPECT_EQ(a, new_custom_material(CUSTOM_ID, "Brass", siemens(1.5e7)).value());
    EXPECT_NE(a, new_custom_material(CUSTOM_ID, "Brass", siemens(std::nextafter(1.5e7, 2e7))).value());
    EXPECT_NE(a, new_custom_material(CUSTOM_ID, "brass", siemens(1.5e7)).value());
    EXPECT_NE(new_builtin_copper(), new_builtin_aluminum());
}

}  // namespace
}  // namespace orvex::domain
