/*
 * Turns project-file JSON records into domain objects: feed points, lumped loads, electrical
 * junctions, materials, property bindings and parameters. Each public decoder first requires an
 * object with require_record_object, then reads fields with the shared field readers and passes
 * the values through the domain's constructors. The first failing step returns its error through
 * ORVEX_TRY, so the order of reads decides which problem is reported. The list decoders run one
 * record decoder over each element in order and fail as a whole on the first bad element. Helpers
 * in the unnamed namespace cover the load impedance variants, the built-in material checks,
 * property ID syntax, binding targets and parameter dimension words.
 */
#include "orvex/io/project_file/record_decoding.hpp"

#include "orvex/io/project_file/component_decoding.hpp"
#include "orvex/io/project_file/project_fields.hpp"

#include "orvex/domain/parameters/parameter_expression.hpp"
#include "orvex/domain/values/quantity.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace orvex::io {

namespace {

namespace d = orvex::domain;
using nlohmann::json;

// Upper bound in bytes for a property ID. A 128-byte ID can pass is_property_id_syntax, while a
// 129-byte one is refused before any character is examined.
constexpr std::size_t PROPERTY_ID_MAX_BYTES = 128;

// The member under `key`, or null when absent (`object` is known to be an object).
const json* member_of(const json& object, const char* key) {
    // The returned pointer points into `object`, so it is only usable while that JSON value lives
    // and is not modified.
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Plain function pointer to a record decoder, so the list decoders can pass the public decode_*
// functions directly.
template <class T>
using Decoder = d::Result<T> (*)(const json&);

template <class T>
d::Result<std::vector<T>> decode_each(std::span<const json> elements, Decoder<T> decode) {
    std::vector<T> records;
    records.reserve(elements.size());
    for (const json& element : elements)
        records.push_back(ORVEX_TRY(decode(element)));
    return records;
}

// Feed Point and Lumped Load alike: the key must be there, whatever it holds.
d::Result<d::SemanticAttachment> decode_required_target(const json& record, const char* missing_detail) {
    const json* target = member_of(record, "target");
    // The caller supplies the detail, so a missing target names the record kind. A present key,
    // even one holding null, is left for decode_attachment to judge.
    if (target == nullptr)
        return std::unexpected(invalid_project_data(missing_detail));
    return decode_attachment(*target);
}

// An absent value is a successful empty optional, just as in the inductance and capacitance
// readers below. A present number must still pass new_resistance, and that failure is returned
// rather than treated as absence.
d::Result<std::optional<d::Resistance>> read_optional_resistance(const json& model) {
    const auto ohms = ORVEX_TRY(read_optional_finite_number(model, "resistanceOhms"));
    if (!ohms)
        return std::optional<d::Resistance>{};
    return ORVEX_TRY(d::new_resistance(*ohms));
}

d::Result<std::optional<d::Inductance>> read_optional_inductance(const json& model) {
    const auto henries = ORVEX_TRY(read_optional_finite_number(model, "inductanceHenries"));
    if (!henries)
        return std::optional<d::Inductance>{};
    return ORVEX_TRY(d::new_inductance(*henries));
}

d::Result<std::optional<d::Capacitance>> read_optional_capacitance(const json& model) {
    const auto farads = ORVEX_TRY(read_optional_finite_number(model, "capacitanceFarads"));
    if (!farads)
        return std::optional<d::Capacitance>{};
    return ORVEX_TRY(d::new_capacitance(*farads));
}

// Unlike the optional component values, the reference frequency is required wherever it is read,
// and it must also pass new_frequency.
d::Result<d::Frequency> read_reference_frequency(const json& model) {
    return d::new_frequency(ORVEX_TRY(read_finite_number_field(model, "referenceFrequencyHz")));
}

// Dispatches on the nested model object's exact, case-sensitive type string. Each branch reads
// only its own keys, and the matching domain constructor decides whether the combination is
// acceptable.
d::Result<d::LoadImpedanceModel> decode_load_model(const json& load) {
    const json* model = ORVEX_TRY(read_object_field(load, "model"));
    const std::string type = ORVEX_TRY(read_string_field(*model, "type"));
    if (type == "seriesRlc") {
        const auto resistance = ORVEX_TRY(read_optional_resistance(*model));
        const auto inductance = ORVEX_TRY(read_optional_inductance(*model));
        const auto capacitance = ORVEX_TRY(read_optional_capacitance(*model));
        return d::new_series_rlc_model(resistance, inductance, capacitance);
    }
    // Here inductance and capacitance are optional, while the quality factor and reference
    // frequency are required.
    if (type == "qualityFactorLc") {
        const auto inductance = ORVEX_TRY(read_optional_inductance(*model));
        const auto capacitance = ORVEX_TRY(read_optional_capacitance(*model));
        const double quality_factor = ORVEX_TRY(read_finite_number_field(*model, "qualityFactor"));
        const auto reference_frequency = ORVEX_TRY(read_reference_frequency(*model));
        return d::new_lc_with_q_model(inductance, capacitance, quality_factor, reference_frequency);
    }
    if (type == "fixedImpedance") {
        // The resistance is validated as a domain resistance, but the reactance is handed on as a
        // plain finite number.
        const double ohms = ORVEX_TRY(read_finite_number_field(*model, "resistanceOhms"));
        const auto resistance = ORVEX_TRY(d::new_resistance(ohms));
        const double reactance = ORVEX_TRY(read_finite_number_field(*model, "reactanceOhms"));
        const auto reference_frequency = ORVEX_TRY(read_reference_frequency(*model));
        return d::new_fixed_impedance_model(resistance, reactance, reference_frequency);
    }
    if (type == "laplacePolynomial") {
        // Both coefficient arrays are moved into the constructor, which judges their lengths and
        // contents.
        auto numerator = ORVEX_TRY(read_finite_number_array(*model, "numeratorCoefficients"));
        auto denominator = ORVEX_TRY(read_finite_number_array(*model, "denominatorCoefficients"));
        const auto reference_frequency = ORVEX_TRY(read_reference_frequency(*model));
        return d::new_laplace_load_model(std::move(numerator), std::move(denominator), reference_frequency);
    }
    // Any type string other than the four above, including a differently cased one, ends here.
    return std::unexpected(invalid_project_data("Unsupported Load model"));
}

// Every material rejection shares this single message, so the error does not say which check
// failed.
std::unexpected<d::DomainError> invalid_material_record() {
    return std::unexpected(invalid_project_data("Material identity, kind or built-in value is invalid"));
}

// Copper and Aluminum: the record must repeat the fixed identity, name and
// conductivity exactly; the result is the domain's own built-in.
d::Result<d::Material> decode_conductive_builtin(const json& record, const d::ObjectId& id, const std::string& name,
                                                 d::Material builtin) {
    // Identity and name must both match the built-in before conductivity is even read, so a
    // renamed copper record fails here.
    if (id != builtin.id || name != builtin.name)
        return invalid_material_record();
    const auto conductivity = ORVEX_TRY(read_optional_finite_number(record, "conductivitySiemensPerMeter"));
    // The stored number must be present and compare exactly equal to the built-in's value, so a
    // number that differs only in its last digit is rejected. A built-in without a conductivity
    // also rejects.
    if (!conductivity || !builtin.conductivity || *conductivity != builtin.conductivity->siemens_per_meter())
        return invalid_material_record();
    return builtin;
}

// The ideal conductor has no conductivity: the key must be there and hold null.
d::Result<d::Material> decode_perfect_conductor(const json& record, const d::ObjectId& id, const std::string& name) {
    d::Material builtin = d::new_builtin_perfect_conductor();
    if (id != builtin.id || name != builtin.name)
        return invalid_material_record();
    // member_of is used instead of an optional-number reader so that an absent key and an explicit
    // null can be told apart. Only the null is accepted.
    const json* conductivity = member_of(record, "conductivitySiemensPerMeter");
    if (conductivity == nullptr || !conductivity->is_null())
        return invalid_material_record();
    return builtin;
}

d::Result<d::Material> decode_custom_material(const json& record, d::ObjectId id, std::string name) {
    // A custom material has no fixed identity, so only its conductivity is checked: it must be a
    // finite number that new_conductivity accepts.
    const double siemens = ORVEX_TRY(read_finite_number_field(record, "conductivitySiemensPerMeter"));
    const auto conductivity = ORVEX_TRY(d::new_conductivity(siemens));
    return d::new_custom_material(id, std::move(name), conductivity);
}

bool is_ascii_lower(char c) noexcept {
    return c >= 'a' && c <= 'z';
}

bool is_ascii_alphanumeric(char c) noexcept {
    return is_ascii_lower(c) || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Dotted segments, each starting with a-z and going on with ASCII letters and digits.
bool is_property_id_syntax(std::string_view text) noexcept {
    if (text.empty() || text.size() > PROPERTY_ID_MAX_BYTES)
        return false;
    bool at_segment_start = true;
    for (const char c : text) {
        // A dot at a segment start is either a leading dot or the second of two adjacent dots.
        if (c == '.') {
            if (at_segment_start)
                return false;
            at_segment_start = true;
        } else if (at_segment_start) {
            if (!is_ascii_lower(c))
                return false;
            at_segment_start = false;
        } else if (!is_ascii_alphanumeric(c)) {
            return false;
        }
    }
    // Ending at a segment start means the text ended with a dot.
    return !at_segment_start;
}

// Only the target's kind and, for semantic objects, its IDs are read. A document target carries no
// further fields.
d::Result<d::PropertyTarget> decode_binding_target(const json& binding) {
    const json* target = ORVEX_TRY(read_object_field(binding, "target"));
    const std::string kind = ORVEX_TRY(read_string_field(*target, "kind"));
    if (kind == "semanticObject") {
        const d::ObjectId object_id = ORVEX_TRY(read_object_id_field(*target, "objectId"));
        std::optional<d::ObjectId> sub_object_id;
        // An absent or null subObjectId means the whole object is targeted. A string must parse as
        // an object ID, and any other JSON type is refused.
        const json* sub_object = member_of(*target, "subObjectId");
        if (sub_object != nullptr && sub_object->is_string())
            sub_object_id = ORVEX_TRY(d::parse_object_id(sub_object->get_ref<const json::string_t&>()));
        else if (sub_object != nullptr && !sub_object->is_null())
            return std::unexpected(invalid_project_data("subObjectId must be UUID or null"));
        return d::PropertyTarget{d::PropertyTarget::SemanticObject{object_id, sub_object_id}};
    }
    if (kind == "document")
        return d::PropertyTarget{d::PropertyTarget::Document{}};
    return std::unexpected(invalid_project_data("Unsupported binding target"));
}

// The dimensions a file may name. A dimension missing from this array cannot be decoded, even if
// dimension_message_word has a word for it.
constexpr std::array PARAMETER_DIMENSIONS{
    d::ParameterDimension::Scalar,     d::ParameterDimension::Length,      d::ParameterDimension::Angle,
    d::ParameterDimension::Frequency,  d::ParameterDimension::Resistance,  d::ParameterDimension::Capacitance,
    d::ParameterDimension::Inductance,
};

// The stored words are the dimensions' own message words.
std::optional<d::ParameterDimension> dimension_from_word(std::string_view word) noexcept {
    // Linear scan over the seven entries; the first dimension whose word matches exactly is
    // returned.
    for (const auto dimension : PARAMETER_DIMENSIONS) {
        if (d::dimension_message_word(dimension) == word)
            return dimension;
    }
    return std::nullopt;
}

// The key is required. Null gives an empty optional and a string is copied, while an absent key or
// any other type is an error.
d::Result<std::optional<std::string>> read_display_unit(const json& record) {
    const json* unit = member_of(record, "displayUnit");
    // Null is tested first, so the combined check below covers both the absent key and the wrong
    // type.
    if (unit != nullptr && unit->is_null())
        return std::optional<std::string>{};
    if (unit == nullptr || !unit->is_string())
        return std::unexpected(invalid_project_data("displayUnit must be string or null"));
    return std::optional<std::string>{unit->get_ref<const json::string_t&>()};
}

}  // namespace

d::Result<d::FeedPoint> decode_feed_point(const json& value) {
    ORVEX_CHECK(require_record_object(value, "Feed Point"));
    const std::string source_type = ORVEX_TRY(read_string_field(value, "sourceType"));
    // The source type is checked before the ID, so an unsupported source is reported even when
    // other fields are also broken.
    if (source_type != "voltage")
        return std::unexpected(invalid_project_data("Unsupported Feed source"));
    const d::ObjectId id = ORVEX_TRY(read_object_id_field(value, "id"));
    std::string name = ORVEX_TRY(read_string_field(value, "name"));
    const bool enabled = ORVEX_TRY(read_bool_field(value, "enabled"));
    d::SemanticAttachment target = ORVEX_TRY(decode_required_target(value, "Feed target required"));
    // The inner read fails first on a missing or non-finite number, and only then does new_voltage
    // validate the value. The same two-step order applies to the phase below.
    const auto magnitude = ORVEX_TRY(d::new_voltage(ORVEX_TRY(read_finite_number_field(value, "magnitudeVolts"))));
    const auto phase = ORVEX_TRY(d::new_angle(ORVEX_TRY(read_finite_number_field(value, "phaseRadians"))));
    return d::new_feed_point(id, std::move(name), enabled, std::move(target), magnitude, phase);
}

d::Result<d::LumpedLoad> decode_lumped_load(const json& value) {
    ORVEX_CHECK(require_record_object(value, "Load"));
    const d::ObjectId id = ORVEX_TRY(read_object_id_field(value, "id"));
    std::string name = ORVEX_TRY(read_string_field(value, "name"));
    const bool enabled = ORVEX_TRY(read_bool_field(value, "enabled"));
    d::SemanticAttachment target = ORVEX_TRY(decode_required_target(value, "Load target required"));
    // The impedance model comes from the nested "model" object, not from the load record's own
    // fields.
    d::LoadImpedanceModel model = ORVEX_TRY(decode_load_model(value));
    return d::new_lumped_load(id, std::move(name), enabled, std::move(target), std::move(model));
}

d::Result<d::ElectricalJunction> decode_electrical_junction(const json& value) {
    ORVEX_CHECK(require_record_object(value, "Junction"));
    const std::string type = ORVEX_TRY(read_string_field(value, "type"));
    // The type string must be exactly "junction" before the ID or name are looked at.
    if (type != "junction")
        return std::unexpected(invalid_project_data("Unsupported connection type"));
    const d::ObjectId id = ORVEX_TRY(read_object_id_field(value, "id"));
    std::string name = ORVEX_TRY(read_string_field(value, "name"));
    const auto member_values = ORVEX_TRY(read_array_field(value, "members"));
    // Every member goes through decode_attachment, and one bad member fails the whole junction. An
    // empty array reaches the domain constructor as an empty list.
    std::vector<d::SemanticAttachment> members = ORVEX_TRY(decode_each(member_values, &decode_attachment));
    return d::new_electrical_junction(id, std::move(name), std::move(members));
}

// These three wrappers only fix the record decoder used by decode_each.
d::Result<std::vector<d::FeedPoint>> decode_feed_point_list(std::span<const json> elements) {
    return decode_each(elements, &decode_feed_point);
}

d::Result<std::vector<d::LumpedLoad>> decode_lumped_load_list(std::span<const json> elements) {
    return decode_each(elements, &decode_lumped_load);
}

d::Result<std::vector<d::ElectricalJunction>> decode_junction_list(std::span<const json> elements) {
    return decode_each(elements, &decode_electrical_junction);
}

d::Result<d::Material> decode_material(const json& value) {
    ORVEX_CHECK(require_record_object(value, "Material"));
    const d::ObjectId id = ORVEX_TRY(read_object_id_field(value, "id"));
    std::string name = ORVEX_TRY(read_string_field(value, "name"));
    const std::string kind = ORVEX_TRY(read_string_field(value, "kind"));
    // Kinds are compared with the domain's own identifier strings. The name is copied for
    // built-ins because it is only compared, and it is moved only for a custom material.
    if (kind == d::material_kind_identifier(d::MaterialKind::Copper))
        return decode_conductive_builtin(value, id, name, d::new_builtin_copper());
    if (kind == d::material_kind_identifier(d::MaterialKind::Aluminum))
        return decode_conductive_builtin(value, id, name, d::new_builtin_aluminum());
    if (kind == d::material_kind_identifier(d::MaterialKind::PerfectConductor))
        return decode_perfect_conductor(value, id, name);
    if (kind == d::material_kind_identifier(d::MaterialKind::Custom))
        return decode_custom_material(value, id, std::move(name));
    // A kind matching none of the four identifiers gets the same shared material error as a failed
    // built-in check.
    return invalid_material_record();
}

d::Result<d::PropertyBinding> decode_property_binding(const json& value) {
    ORVEX_CHECK(require_record_object(value, "Binding"));
    d::PropertyTarget target = ORVEX_TRY(decode_binding_target(value));
    const d::ObjectId id = ORVEX_TRY(read_object_id_field(value, "id"));
    std::string property_id = ORVEX_TRY(read_string_field(value, "propertyId"));
    const d::ObjectId parameter_id = ORVEX_TRY(read_object_id_field(value, "parameterId"));
    // Syntax is checked only after every field has been read, so a missing or mistyped field is
    // reported ahead of a bad property ID. This failure also uses the binding error rather than
    // invalid project data.
    if (!is_property_id_syntax(property_id))
        return std::unexpected(
            d::new_property_binding_error("Property ID must be bounded lowercase/camel-case dotted ASCII text"));
    return d::PropertyBinding{id, std::move(target), std::move(property_id), parameter_id};
}

d::Result<d::Parameter> decode_parameter(const json& value) {
    ORVEX_CHECK(require_record_object(value, "Parameter"));
    const std::string dimension_word = ORVEX_TRY(read_string_field(value, "dimension"));
    // The dimension is resolved first because a literal value below is validated against it.
    const std::optional<d::ParameterDimension> dimension = dimension_from_word(dimension_word);
    if (!dimension)
        return std::unexpected(invalid_project_data("Unsupported parameter dimension"));
    const json* source = ORVEX_TRY(read_object_field(value, "source"));
    std::optional<std::string> display_unit = ORVEX_TRY(read_display_unit(value));
    const std::string kind = ORVEX_TRY(read_string_field(*source, "kind"));
    const bool is_expression = kind == "expression";
    // Any kind other than "expression" or "literal" is refused before the ID and name are read.
    if (!is_expression && kind != "literal")
        return std::unexpected(invalid_project_data("Unsupported parameter source"));
    const d::ObjectId id = ORVEX_TRY(read_object_id_field(value, "id"));
    std::string name = ORVEX_TRY(read_string_field(value, "name"));
    // The source is filled in exactly one of the two branches below, so the dereference in the
    // final call always finds a value.
    std::optional<d::ParameterSource> parameter_source;
    if (is_expression) {
        // The expression text is stored as read; it is not parsed or checked against the dimension
        // here.
        parameter_source.emplace(d::ParameterSource::Expression{ORVEX_TRY(read_string_field(*source, "text"))});
    } else {
        const double si_number = ORVEX_TRY(read_finite_number_field(*source, "siValue"));
        // A literal is a finite number in SI units, and new_parameter_value checks it against the
        // resolved dimension.
        parameter_source.emplace(d::ParameterSource::SiValue{ORVEX_TRY(d::new_parameter_value(si_number, *dimension))});
    }
    // The description is a required string field, so an absent key fails even though it is read
    // last.
    std::string description = ORVEX_TRY(read_string_field(value, "description"));
    return d::new_parameter(id, std::move(name), *dimension, std::move(*parameter_source), std::move(description),
                            std::move(display_unit));
}

}  // namespace orvex::io
