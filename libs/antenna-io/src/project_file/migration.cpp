/*
 * Upgrades a project document, held as nlohmann JSON, by exactly one format version, for versions
 * 1 through 14. migrate_project_one_version checks the range and that the root is an object, then
 * hands the tree to migrate_from. migrate_from picks the step for that version; each step edits
 * the tree in place or only checks it. When a step succeeds, the new version is stamped into
 * `formatVersion`. Every refusal carries ProjectMigrationFailed, for example when a field is
 * missing or has the wrong kind, or when a newer-format field is already present. The
 * member/has_member/is_text helpers return null or false for non-objects, so callers never use
 * keyed access on the wrong JSON kind.
 */
#include "orvex/io/project_file/migration.hpp"

#include <cmath>
#include <string>
#include <utility>

namespace orvex::io {

namespace {

using domain::DomainErrorCode;
using domain::Status;
using nlohmann::json;

constexpr std::string_view COMPONENTS_MUST_BE_ARRAY = "components must be an array";
constexpr std::string_view NO_ADJACENT_MIGRATION = "No adjacent migration is registered";
// Inclusive upper bound for a manual segmentCount in the format 13 to 14 step: 100000 passes and
// 100001 is refused.
constexpr std::uint64_t MAX_MANUAL_SEGMENT_COUNT = 100'000;

// Each refusal in this file uses this one error code; only the detail text tells them apart.
std::unexpected<domain::DomainError> migration_failed(std::string detail) {
    return domain::fail(DomainErrorCode::ProjectMigrationFailed, std::move(detail));
}

// Only objects are searched: nlohmann's keyed accessors throw on other kinds.
json* member(json& object, std::string_view key) {
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

bool has_member(const json& object, std::string_view key) {
    return object.is_object() && object.contains(key);
}

// A null pointer, a non-string or different text all give false, so callers pass member() results
// straight in without checking them first.
bool is_text(const json* value, std::string_view text) {
    return value != nullptr && value->is_string() && value->get_ref<const std::string&>() == text;
}

// The `type` text of a component, or empty when it has none.
std::string_view type_text(json& component) {
    const json* type = member(component, "type");
    if (type == nullptr || !type->is_string())
        return {};
    return type->get_ref<const std::string&>();
}

// Components of these types must carry segmentation when upgrading from format 13; components of
// any other type are skipped by that step.
bool is_conductive_type(std::string_view type) {
    return type == "z5ka.straight-wire" || type == "z5ka.vertical" || type == "z5ka.dipole" ||
           type == "z5ka.radial-system" || type == "z5ka.delta-loop" || type == "z5ka.quad-loop" ||
           type == "z5ka.delta-loop-array" || type == "z5ka.quad-loop-array" || type == "z5ka.yagi";
}

// A missing key, a non-array and a non-empty array are all refused. Nothing is added, because a
// reserved field had no content to carry forward.
Status require_empty_reserved_array(json& root, std::string_view key, std::string_view label) {
    const json* value = member(root, key);
    if (value == nullptr || !value->is_array() || !value->empty())
        return migration_failed(std::string(label) + " must be an empty array");
    return {};
}

// The array under `key`; `message` when it is missing or no array.
domain::Result<json*> array_member(json& root, std::string_view key, std::string_view message) {
    json* array = member(root, key);
    if (array == nullptr || !array->is_array())
        return migration_failed(std::string(message));
    return array;
}

// The type text of a component record; `version` ("v5") opens the detail of
// each refusal.
domain::Result<std::string_view> component_type_text(json& component, std::string_view version) {
    if (!component.is_object())
        return migration_failed(std::string(version) + " component must be an object");
    const json* type = member(component, "type");
    if (type == nullptr || !type->is_string())
        return migration_failed(std::string(version) + " component type must be a string");
    return std::string_view{type->get_ref<const std::string&>()};
}

// Format 5 to 6: straight components without a preference become automatic.
Status add_automatic_segmentation(json& root) {
    json* components = ORVEX_TRY(array_member(root, "components", COMPONENTS_MUST_BE_ARRAY));
    for (json& component : *components) {
        const std::string_view kind = ORVEX_TRY(component_type_text(component, "v5"));
        json* properties = member(component, "properties");
        if (properties == nullptr || !properties->is_object())
            return migration_failed("v5 component properties must be an object");
        // An existing preference is kept as it is, whatever it holds; only absent ones are filled.
        if (has_member(*properties, "segmentation"))
            continue;
        // Only these three types get the automatic default. A Radial System must already hold a
        // preference, and every other type passes unchanged.
        if (kind == "z5ka.straight-wire" || kind == "z5ka.vertical" || kind == "z5ka.dipole")
            (*properties)["segmentation"] = json::object({{"mode", "automatic"}});
        else if (kind == "z5ka.radial-system")
            return migration_failed("v5 Radial System must contain segmentation");
    }
    return {};
}

// Removes `key` from the element and returns it as a finite positive quantity.
domain::Result<double> take_positive_length(json& element, std::string_view key) {
    json* value = member(element, key);
    double quantity = 0.0;
    const bool present_number = value != nullptr && value->is_number();
    if (present_number)
        quantity = value->get<double>();
    // The key is erased even when its value is then refused. On failure the edited tree is
    // dropped, because migrate_project_one_version returns only the error.
    if (value != nullptr)
        element.erase(element.find(key));
    // Zero, negatives, infinities, NaN and non-numbers are all refused; for example, 0.0 gives the
    // "must be finite and positive" detail.
    if (!present_number || !std::isfinite(quantity) || !(quantity > 0.0))
        return migration_failed(std::string(key) + " must be finite and positive");
    return quantity;
}

// Format 7 to 8: a Yagi element's total length and diameter become a one-section profile.
Status add_yagi_diameter_profiles(json& root) {
    json* components = ORVEX_TRY(array_member(root, "components", COMPONENTS_MUST_BE_ARRAY));
    for (json& component : *components) {
        if (!component.is_object())
            return migration_failed("v7 component must be an object");
        if (type_text(component) != "z5ka.yagi")
            continue;
        json* properties = member(component, "properties");
        json* elements = properties != nullptr ? member(*properties, "elements") : nullptr;
        if (elements == nullptr || !elements->is_array())
            return migration_failed("v7 Yagi elements must be an array");
        for (json& element : *elements) {
            if (!element.is_object())
                return migration_failed("v7 Yagi element must be an object");
            // A profile that is already there would mix formats, so the step refuses rather than
            // overwrite it.
            if (has_member(element, "diameterProfile"))
                return migration_failed("v7 Yagi diameterProfile conflicts with v8");
            const double total_length = ORVEX_TRY(take_positive_length(element, "totalLengthMeters"));
            const double diameter = ORVEX_TRY(take_positive_length(element, "diameterMeters"));
            // The profile holds one section of half the total length. For example,
            // totalLengthMeters 10 with diameterMeters 0.01 becomes [{diameterMeters 0.01,
            // halfLengthMeters 5}], and both old keys are gone.
            element["diameterProfile"] = json::array({json::object({
                {"diameterMeters", diameter},
                {"halfLengthMeters", total_length * 0.5},
            })});
        }
    }
    return {};
}

// Format 10 to 11: parameters were reserved; bindings arrive empty.
Status add_property_bindings(json& root) {
    // Parameters had to be empty in format 10, so there can be nothing to bind and the new
    // bindings array starts empty.
    ORVEX_CHECK(require_empty_reserved_array(root, "parameters", "v10 reserved parameters"));
    if (has_member(root, "propertyBindings"))
        return migration_failed("v10 propertyBindings conflicts with v11");
    root["propertyBindings"] = json::array();
    return {};
}

// Accepts only one Yagi shape. The matching must be exactly {type: none}. Each element must be a
// reflector or director with linearRod geometry, or a driven element with splitDipole geometry,
// and there must be exactly one driven element. The component is read but never changed.
Status verify_yagi_topology(json& yagi) {
    json* properties = member(yagi, "properties");
    if (properties == nullptr || !properties->is_object())
        return migration_failed("v11 Yagi properties must be an object");
    json* matching = member(*properties, "matching");
    if (matching == nullptr || !matching->is_object())
        return migration_failed("v11 Yagi matching must be an object");
    // The size check refuses extra matching keys even when type is "none".
    if (matching->size() != 1 || !is_text(member(*matching, "type"), "none"))
        return migration_failed("v11 Yagi supports only None matching");
    json* elements = member(*properties, "elements");
    if (elements == nullptr || !elements->is_array())
        return migration_failed("v11 Yagi elements must be an array");
    std::size_t driven_count = 0;
    for (json& element : *elements) {
        if (!element.is_object())
            return migration_failed("v11 Yagi element must be an object");
        const json* role = member(element, "role");
        if (role == nullptr || !role->is_string())
            return migration_failed("v11 Yagi role must be a string");
        const json* geometry = member(element, "geometry");
        if (geometry == nullptr || !geometry->is_string())
            return migration_failed("v11 Yagi geometry must be a string");
        const std::string_view role_text = role->get_ref<const std::string&>();
        const std::string_view geometry_text = geometry->get_ref<const std::string&>();
        const bool driven = role_text == "driven";
        if (!driven && role_text != "reflector" && role_text != "director")
            return migration_failed("v11 Yagi role is unsupported");
        if (geometry_text != (driven ? "splitDipole" : "linearRod"))
            return migration_failed("v11 Yagi topology is unsupported");
        if (driven)
            ++driven_count;
    }
    // Zero or two driven elements are both refused; for example, reflector, driven, director
    // passes.
    if (driven_count != 1)
        return migration_failed("v11 Yagi requires one Driven");
    return {};
}

// Format 11 to 12: verification only; format 12 widened what a Yagi may hold.
Status verify_yagi_topologies(json& root) {
    json* components = ORVEX_TRY(array_member(root, "components", "v11 components must be an array"));
    for (json& component : *components) {
        if (!component.is_object())
            return migration_failed("v11 component must be an object");
        if (type_text(component) == "z5ka.yagi")
            ORVEX_CHECK(verify_yagi_topology(component));
    }
    return {};
}

// Moves the load's series values into a `model` object of type seriesRlc, leaving any other keys
// at the top level of the load.
Status move_load_into_series_model(json& load) {
    if (!load.is_object())
        return migration_failed("v12 Load must be an object");
    if (has_member(load, "model"))
        return migration_failed("v12 Load conflicts with v13 model");
    // A series RLC model has no place for these; carrying on would load
    // 50 + j10 ohm as 50 ohm without a word.
    if (has_member(load, "reactanceOhms") || has_member(load, "qualityFactor"))
        return migration_failed("v12 Load reactance or quality factor cannot be migrated into a series RLC model");
    json model = json::object({{"type", "seriesRlc"}});
    bool any_element = false;
    // Each key that is present is moved into the model and erased from the load; absent keys are
    // skipped. For example, {resistanceOhms: 50} becomes {model: {type: seriesRlc, resistanceOhms:
    // 50}}.
    for (const std::string_view key : {"resistanceOhms", "inductanceHenries", "capacitanceFarads"}) {
        const auto it = load.find(key);
        if (it == load.end())
            continue;
        // The value is taken out before erasing, because erase invalidates the iterator that
        // refers to it.
        json value = std::move(*it);
        load.erase(it);
        // -0.0 passes: zero of either sign is a valid element value.
        if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0.0)
            return migration_failed("v12 Load contains invalid RLC value");
        model[std::string(key)] = std::move(value);
        any_element = true;
    }
    // A load with none of the three keys, such as an empty object, is refused instead of getting
    // an empty model.
    if (!any_element)
        return migration_failed("v12 Load requires at least one RLC value");
    load["model"] = std::move(model);
    return {};
}

// Format 12 to 13: sources get the old implicit 1 V at 0 rad; loads get an explicit series model.
Status add_excitation_and_load_models(json& root) {
    json* feed_points = ORVEX_TRY(array_member(root, "feedPoints", "v12 feedPoints must be an array"));
    for (json& feed : *feed_points) {
        if (!feed.is_object())
            return migration_failed("v12 Feed must be an object");
        // Either field already being present means the file mixes formats, so the step refuses
        // rather than overwrite a chosen excitation.
        if (has_member(feed, "magnitudeVolts") || has_member(feed, "phaseRadians"))
            return migration_failed("v12 Feed conflicts with v13 fields");
        feed["magnitudeVolts"] = 1.0;
        feed["phaseRadians"] = 0.0;
    }
    // Loads are handled after feeds. If a load is refused, the feeds already edited are dropped
    // along with the rest of the tree.
    json* loads = ORVEX_TRY(array_member(root, "loads", "v12 loads must be an array"));
    for (json& load : *loads)
        ORVEX_CHECK(move_load_into_series_model(load));
    return {};
}

bool is_manual_segment_count(const json& count) {
    // The parser gives non-negative integers the unsigned form; a signed one is
    // only ever negative there, but accept a positive one built in memory.
    if (count.is_number_unsigned())
        return count.get<std::uint64_t>() >= 1 && count.get<std::uint64_t>() <= MAX_MANUAL_SEGMENT_COUNT;
    // Floating values such as 3.0 are neither unsigned nor integer, so they fall through to false.
    if (count.is_number_integer())
        return count.get<std::int64_t>() >= 1 &&
               count.get<std::int64_t>() <= static_cast<std::int64_t>(MAX_MANUAL_SEGMENT_COUNT);
    return false;
}

// Format 13 to 14: automatic preferences gain the controls that format 14 made explicit.
Status complete_segmentation(json& root) {
    json* components = ORVEX_TRY(array_member(root, "components", COMPONENTS_MUST_BE_ARRAY));
    for (json& component : *components) {
        // component_type_text runs for every component, so a non-object or an untyped component is
        // refused even if its type would not be conductive.
        if (!is_conductive_type(ORVEX_TRY(component_type_text(component, "v13"))))
            continue;
        json* properties = member(component, "properties");
        json* segmentation = properties != nullptr ? member(*properties, "segmentation") : nullptr;
        if (segmentation == nullptr || !segmentation->is_object())
            return migration_failed("v13 conductive component needs segmentation");
        const json* mode = member(*segmentation, "mode");
        const json* count = member(*segmentation, "segmentCount");
        // Only a preference holding just {mode: automatic} is filled in; automatic with any extra
        // key is refused. A manual preference must hold exactly mode and segmentCount, and it
        // passes unchanged. For example, {mode: manual, segmentCount: 12} passes, and segmentCount
        // 0 is refused.
        if (is_text(mode, "automatic") && segmentation->size() == 1) {
            (*segmentation)["distribution"] = "uniform";
            (*segmentation)["fineDenominator"] = std::uint64_t{400};
            (*segmentation)["coarseDenominator"] = std::uint64_t{20};
            (*segmentation)["growthMultiplier"] = 2.0;
            (*segmentation)["fineEndCount"] = std::uint64_t{1};
        } else if (!(is_text(mode, "manual") && segmentation->size() == 2 && count != nullptr &&
                     is_manual_segment_count(*count))) {
            return migration_failed("v13 segmentation is invalid or conflicts with v14");
        }
    }
    return {};
}

// Format 14 to 15: identifiers leave the older namespace.
Status rename_identifiers(json& root) {
    // Every material kind is mapped through its table before any component is touched; the first
    // unknown kind stops the step.
    json* materials = ORVEX_TRY(array_member(root, "materials", "v14 materials must be an array"));
    for (json& material : *materials) {
        if (!material.is_object())
            return migration_failed("v14 material must be an object");
        ORVEX_CHECK(map_legacy_identifier(material, "kind", LEGACY_MATERIAL_KINDS, "v14 material kind"));
    }
    json* components = ORVEX_TRY(array_member(root, "components", COMPONENTS_MUST_BE_ARRAY));
    for (json& component : *components) {
        // The type is read before it is renamed, because the Dipole test compares against the old
        // identifier, which is gone after the mapping.
        const bool was_dipole = ORVEX_TRY(component_type_text(component, "v14")) == "z5ka.dipole";
        ORVEX_CHECK(map_legacy_identifier(component, "type", LEGACY_COMPONENT_TYPES, "v14 component type"));
        if (!was_dipole)
            continue;
        json* properties = member(component, "properties");
        if (properties == nullptr || !properties->is_object())
            return migration_failed("v14 Dipole properties must be an object");
        // Only Dipoles carry a mode to rename; other components keep their properties untouched.
        ORVEX_CHECK(map_legacy_identifier(*properties, "mode", LEGACY_DIPOLE_MODES, "v14 Dipole mode"));
    }
    return {};
}

// The change from format `version` to the next one.
Status migrate_from(std::uint64_t version, json& root) {
    // Versions 1, 6, 8 and 9 change nothing beyond the version number, and versions 2 to 4 only
    // check a reserved array. Any version outside 1 to 14 falls to the default and is refused.
    switch (version) {
    case 1:
    case 6:
    case 8:
    case 9:
        return {};
    case 2:
        return require_empty_reserved_array(root, "feedPoints", "v2 reserved feedPoints");
    case 3:
        return require_empty_reserved_array(root, "loads", "v3 reserved loads");
    case 4:
        return require_empty_reserved_array(root, "connections", "v4 reserved connections");
    case 5:
        return add_automatic_segmentation(root);
    case 7:
        return add_yagi_diameter_profiles(root);
    case 10:
        return add_property_bindings(root);
    case 11:
        return verify_yagi_topologies(root);
    case 12:
        return add_excitation_and_load_models(root);
    case 13:
        return complete_segmentation(root);
    case 14:
        return rename_identifiers(root);
    default:
        return migration_failed(std::string(NO_ADJACENT_MIGRATION));
    }
}

}  // namespace

// Replaces the string under `key` with the new identifier of the first table row whose old
// identifier matches exactly. A missing or non-string value is refused as "must be a string".
// Unmatched text is refused as "unsupported" and left unchanged.
Status map_legacy_identifier(json& object, std::string_view key, LegacyIdentifierTable table, std::string_view label) {
    json* value = member(object, key);
    if (value == nullptr || !value->is_string())
        return migration_failed(std::string(label) + " must be a string");
    const std::string& text = value->get_ref<const std::string&>();
    for (const LegacyIdentifier& row : table) {
        if (row.old_identifier == text) {
            *value = std::string(row.new_identifier);
            return {};
        }
    }
    return migration_failed(std::string(label) + " is unsupported");
}

// The root is taken by value, so a step that fails partway leaves no half-edited document; only
// the error comes back.
domain::Result<json> migrate_project_one_version(std::uint64_t version, json root) {
    // Version 0 and versions from 15 up have no next step and are refused before any edit.
    if (version < 1 || version > 14)
        return migration_failed(std::string(NO_ADJACENT_MIGRATION));
    // The decoding driver hands over an object; anything else would make the
    // keyed edits below throw, so it is refused as the driver refuses it.
    if (!root.is_object())
        return migration_failed("Project root must be an object");
    ORVEX_CHECK(migrate_from(version, root));
    // Written only after the step succeeds, as an unsigned number; for example, input version 12
    // leaves formatVersion 13.
    root["formatVersion"] = version + 1;
    return root;
}

}  // namespace orvex::io
