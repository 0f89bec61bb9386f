/*
 * Turns project file text into an antenna document. The JSON is parsed under size limits and its
 * formatVersion is checked. Older files are then migrated forward one version at a time until they
 * reach the current format, and each root section is read in a fixed order. Metadata, units,
 * environment and simulation become value types, while the arrays of materials, components, feed
 * points, loads, connections, parameters and bindings are decoded element by element. The pieces
 * are assembled into a document, and bound property values are then recomputed from the
 * parameters. The first failure stops decoding and is returned as the error; on success the
 * version the file was written in is returned with the document.
 */
#include "orvex/io/project_file/project_decoding.hpp"

#include "orvex/domain/document/binding_application.hpp"
#include "orvex/domain/document/validation.hpp"
#include "orvex/domain/values/text.hpp"
#include "orvex/io/project_file/component_decoding.hpp"
#include "orvex/io/project_file/migration.hpp"
#include "orvex/io/project_file/project_fields.hpp"
#include "orvex/io/project_file/project_words.hpp"
#include "orvex/io/project_file/record_decoding.hpp"

#include <charconv>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <utility>
#include <vector>

namespace orvex::io {

namespace {

using domain::DomainErrorCode;
using json = nlohmann::json;

// Exact value of a record's "type" that marks a component group; any other value, a non-string
// type or no type at all sends the record to the component decoder instead.
constexpr std::string_view COMPONENT_GROUP_TYPE = "wyro.component-group";

// ---------------------------------------------------------------------------
// Sections of the root object, each read in the order the format lists its keys

struct Metadata {
    std::string name;
    std::string description;
};

// The strings kept are the ones new_document_metadata hands back, not the raw strings read from
// the file.
domain::Result<Metadata> read_metadata(const json& root) {
    const json& metadata = *ORVEX_TRY(read_object_field(root, "metadata"));
    std::string name = ORVEX_TRY(read_string_field(metadata, "name"));
    std::string description = ORVEX_TRY(read_string_field(metadata, "description"));
    // Name before description, and only once both have been read.
    domain::DocumentMetadata checked =
        ORVEX_TRY(domain::new_document_metadata(std::move(name), std::move(description)));
    return Metadata{std::move(checked.name), std::move(checked.description)};
}

domain::Result<domain::DisplayUnits> read_display_units(const json& root) {
    const json& units = *ORVEX_TRY(read_object_field(root, "units"));
    // Each word is mapped right after it is read, so a bad length unit is
    // reported even when the later keys are missing.
    const domain::LengthUnit length =
        ORVEX_TRY(read_word_field(units, "length", LENGTH_UNIT_WORDS, "Unsupported length unit"));
    const domain::FrequencyUnit frequency =
        ORVEX_TRY(read_word_field(units, "frequency", FREQUENCY_UNIT_WORDS, "Unsupported frequency unit"));
    const domain::AngleUnit angle =
        ORVEX_TRY(read_word_field(units, "angle", ANGLE_UNIT_WORDS, "Unsupported angle unit"));
    return domain::DisplayUnits{length, frequency, angle};
}

// Only the visibility flag is read from the environment object; no other key there is looked at.
domain::Result<bool> read_visual_ground_plane(const json& root) {
    const json& environment = *ORVEX_TRY(read_object_field(root, "environment"));
    return read_bool_field(environment, "visualGroundPlaneVisible");
}

// Modes are compared exactly, so a differently cased word such as "FreeSpace" ends in the
// unsupported-mode error.
domain::Result<domain::GroundSettings> read_ground(const json& simulation) {
    const json& ground = *ORVEX_TRY(read_object_field(simulation, "ground"));
    const std::string mode = ORVEX_TRY(read_string_field(ground, "mode"));
    // The values of real ground are not looked at for the other modes, so a
    // stale value left behind by an edit never blocks loading.
    if (mode == "freeSpace")
        return domain::new_free_space_ground_settings();
    if (mode == "perfectGround")
        return domain::new_perfect_ground_settings();
    if (mode == "realGround") {
        // Both numbers must be present and finite before conductivity is range-checked by
        // new_conductivity; permittivity is handed on to new_real_ground_settings as read.
        const double permittivity = ORVEX_TRY(read_finite_number_field(ground, "relativePermittivity"));
        const double conductivity_value = ORVEX_TRY(read_finite_number_field(ground, "conductivitySiemensPerMeter"));
        const domain::Conductivity conductivity = ORVEX_TRY(domain::new_conductivity(conductivity_value));
        return domain::new_real_ground_settings(permittivity, conductivity);
    }
    return std::unexpected(invalid_project_data("Unsupported ground mode"));
}

domain::Result<domain::SimulationSettings> read_simulation(const json& root) {
    const json& simulation = *ORVEX_TRY(read_object_field(root, "simulation"));
    domain::GroundSettings ground = ORVEX_TRY(read_ground(simulation));
    // Ground is read first, so a bad ground mode is reported before any problem with the frequency
    // or impedance. Both numbers are read before either is range-checked, so a missing impedance
    // is reported ahead of an out-of-range frequency.
    const double frequency_value = ORVEX_TRY(read_finite_number_field(simulation, "activeFrequencyHz"));
    const double impedance_value = ORVEX_TRY(read_finite_number_field(simulation, "referenceImpedanceOhms"));
    const domain::Frequency frequency = ORVEX_TRY(domain::new_frequency(frequency_value));
    const domain::Resistance impedance = ORVEX_TRY(domain::new_resistance(impedance_value));
    return domain::new_simulation_settings(std::move(ground), frequency, impedance);
}

// Element by element in array order; the first failing element ends the read
// with its own error.
template <class Decode>
auto decode_each(std::span<const json> elements, Decode decode)
    -> domain::Result<std::vector<typename std::invoke_result_t<Decode, const json&>::value_type>> {
    // The element type is the value_type of the Result the decoder returns; for example, a decoder
    // returning Result<Material> yields a vector of Material.
    std::vector<typename std::invoke_result_t<Decode, const json&>::value_type> decoded;
    decoded.reserve(elements.size());
    for (const json& element : elements)
        decoded.push_back(ORVEX_TRY(decode(element)));
    return decoded;
}

// Components and groups share one array in the file but are kept apart here because the document
// parts take them as separate lists.
struct ComponentSection {
    std::vector<domain::ComponentPtr> components;
    std::vector<domain::ComponentGroup> groups;
};

// Only a string "type" equal to the group marker counts; everything else is decoded as a
// component.
bool is_component_group_record(const json& element) {
    const json* type = find_field(element, "type");
    return type != nullptr && type->is_string() && type->get_ref<const std::string&>() == COMPONENT_GROUP_TYPE;
}

// Members are checked against the components seen so far in array order. For [A, G{A,B}, B], B is
// not yet in the set when G is read, so loading stops there.
domain::Result<ComponentSection> read_components(const json& root) {
    const std::span<const json> elements = ORVEX_TRY(read_array_field(root, "components"));
    ComponentSection section;
    // Only components enter the set, so a group can never name another group.
    std::unordered_set<domain::ObjectId> preceding_components;
    preceding_components.reserve(elements.size());
    for (const json& element : elements) {
        if (is_component_group_record(element)) {
            domain::ComponentGroup group = ORVEX_TRY(decode_component_group(element));
            for (const domain::ObjectId& member : group.member_ids) {
                if (!preceding_components.contains(member))
                    return std::unexpected(
                        invalid_project_data("Component Group members must reference preceding components"));
            }
            section.groups.push_back(std::move(group));
            continue;
        }
        std::unique_ptr<domain::SemanticComponent> component = ORVEX_TRY(decode_component_record(element));
        // The id is taken from the fully decoded component, so it enters the set only after the
        // whole record decoded without error.
        preceding_components.insert(component->id());
        section.components.emplace_back(std::move(component));
    }
    return section;
}

}  // namespace

// Only an unsigned JSON integer passes: nlohmann stores negative literals as signed and 1.0 as a
// float, so -1, 1.0 and "1" are all rejected, and 0 is rejected explicitly.
domain::Result<std::uint64_t> read_format_version(const json& root) {
    const json* version = find_field(root, "formatVersion");
    if (version == nullptr || !version->is_number_unsigned() || version->get<std::uint64_t>() == 0)
        return std::unexpected(invalid_project_data("formatVersion must be a positive integer"));
    return version->get<std::uint64_t>();
}

// Decodes one entry of a group's memberIds; a non-string entry gets this message, and a string
// goes to parse_object_id.
domain::Result<domain::ObjectId> read_member_id(const json& value) {
    if (!value.is_string())
        return std::unexpected(invalid_project_data("ID must be string"));
    return domain::parse_object_id(value.get_ref<const std::string&>());
}

domain::Result<domain::ComponentGroup> decode_component_group(const json& record) {
    ComponentCommonFields common = ORVEX_TRY(read_component_common_fields(record));
    // A group has no placement or state of its own; anything else in the file
    // would be lost on the next save. Compared by value, so -0.0 counts as 0.
    const bool at_identity = common.position.x() == 0.0 && common.position.y() == 0.0 &&
                             common.position.z() == 0.0 && common.rotation == domain::Rotation::identity();
    if (!common.enabled || !common.visible_in_design_view || !at_identity)
        return std::unexpected(
            invalid_project_data("Component Group common state must be identity and enabled/visible"));
    // memberIds is read from the record's properties object, not from the record's top level.
    const std::span<const json> member_elements = ORVEX_TRY(read_array_field(*common.properties, "memberIds"));
    std::vector<domain::ObjectId> members = ORVEX_TRY(decode_each(member_elements, read_member_id));
    // Name and member count, then uniqueness.
    return domain::new_component_group(common.id, std::move(common.name), std::move(members));
}

// The text is parsed under the given limits before any field is read, and the root must be an
// object before its version can be looked up.
domain::Result<DecodedProject> decode_project_value(std::string_view text, const ProjectLimits& limits) {
    json root = ORVEX_TRY(parse_json_with_limits(text, limits));
    if (!root.is_object())
        return std::unexpected(invalid_project_data("Project root must be an object"));

    const std::uint64_t source_format_version = ORVEX_TRY(read_format_version(root));
    // A file already at the current version skips the migration loop entirely.
    if (source_format_version > CURRENT_PROJECT_FORMAT_VERSION)
        return domain::fail(DomainErrorCode::UnsupportedProjectFormat,
                            "Project format is newer than this Orvex Antenna Editor reader");

    std::uint64_t version = source_format_version;
    // Each step must leave formatVersion exactly one higher. From v1 with current v3, the loop
    // migrates to 2 and checks that it reads 2, then migrates to 3 and checks 3. A step that
    // leaves 1 or jumps straight to 3 fails.
    while (version < CURRENT_PROJECT_FORMAT_VERSION) {
        // root is moved into the migration; every failing path afterwards returns at once, so the
        // moved-from value is never read.
        auto migrated = migrate_project_one_version(version, std::move(root));
        if (!migrated)
            return domain::fail(DomainErrorCode::ProjectMigrationFailed,
                                "Migration from v" + domain::decimal_text(version) + " failed: " + migrated.error().detail);
        root = std::move(*migrated);
        const std::uint64_t next = ORVEX_TRY(read_format_version(root));
        if (next != version + 1)
            return domain::fail(DomainErrorCode::ProjectMigrationFailed,
                                "Migration did not advance exactly one version");
        version = next;
    }

    // Sections are read in this fixed order, so when several are broken only the first of them in
    // this order is reported.
    Metadata metadata = ORVEX_TRY(read_metadata(root));
    const domain::DisplayUnits display_units = ORVEX_TRY(read_display_units(root));
    const bool visual_ground_plane_visible = ORVEX_TRY(read_visual_ground_plane(root));
    domain::SimulationSettings simulation = ORVEX_TRY(read_simulation(root));

    const std::span<const json> material_elements = ORVEX_TRY(read_array_field(root, "materials"));
    std::vector<domain::Material> materials = ORVEX_TRY(decode_each(material_elements, decode_material));

    ComponentSection components = ORVEX_TRY(read_components(root));

    const std::span<const json> feed_elements = ORVEX_TRY(read_array_field(root, "feedPoints"));
    std::vector<domain::FeedPoint> feed_points = ORVEX_TRY(decode_feed_point_list(feed_elements));

    const std::span<const json> load_elements = ORVEX_TRY(read_array_field(root, "loads"));
    std::vector<domain::LumpedLoad> lumped_loads = ORVEX_TRY(decode_lumped_load_list(load_elements));

    const std::span<const json> junction_elements = ORVEX_TRY(read_array_field(root, "connections"));
    std::vector<domain::ElectricalJunction> junctions = ORVEX_TRY(decode_junction_list(junction_elements));

    const std::span<const json> parameter_elements = ORVEX_TRY(read_array_field(root, "parameters"));
    // The set as a whole is validated only after every parameter decodes, so per-element errors
    // are reported before set-wide ones.
    std::vector<domain::Parameter> decoded_parameters = ORVEX_TRY(decode_each(parameter_elements, decode_parameter));
    std::vector<domain::Parameter> parameters =
        ORVEX_TRY(domain::validate_parameter_set(std::move(decoded_parameters)));

    const std::span<const json> binding_elements = ORVEX_TRY(read_array_field(root, "propertyBindings"));
    std::vector<domain::PropertyBinding> bindings = ORVEX_TRY(decode_each(binding_elements, decode_property_binding));

    // parameters and bindings are copied into parts, not moved, because the same vectors are moved
    // into apply_parameter_bindings below.
    domain::DocumentParts parts{
        .name = std::move(metadata.name),
        .description = std::move(metadata.description),
        .display_units = display_units,
        .visual_ground_plane_visible = visual_ground_plane_visible,
        .simulation = std::move(simulation),
        .materials = std::move(materials),
        .components = std::move(components.components),
        .feed_points = std::move(feed_points),
        .lumped_loads = std::move(lumped_loads),
        .junctions = std::move(junctions),
        .parameters = parameters,
        .property_bindings = bindings,
        .component_groups = std::move(components.groups),
    };
    const domain::AntennaDocument built = ORVEX_TRY(domain::build_document_from_parts(std::move(parts)));
    // Bound values in the file are never trusted: they are recomputed from the
    // parameters, so a hand-edited or stale value cannot survive a load.
    domain::AntennaDocument document =
        ORVEX_TRY(domain::apply_parameter_bindings(built, std::move(parameters), std::move(bindings)));
    // The version returned is the one the file was written in, not the current version it was
    // migrated to.
    return DecodedProject{std::move(document), source_format_version};
}

}  // namespace orvex::io
