/*
 * Writes an antenna document as the project-file JSON text that the decoder in this library reads
 * back. encode_project_value builds an nlohmann::json tree: the components first, then component
 * groups stored as extra component records, then the junctions, feed points, loads, materials,
 * parameters, bindings and settings sections. encode_project turns that tree into text with
 * serialize_pretty_json, which uses its own writer: four-space indentation, its own string
 * escaping and the number spelling of append_json_number. Every component record shares one
 * envelope, type_properties adds the per-type properties, and materialId plus segmentation are
 * merged in last. The only failure is a component kind that type_properties does not handle.
 */
#include "orvex/io/project_file/encoder.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/components/element_kinds.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/domain/document/settings.hpp"
#include "orvex/domain/parameters/binding.hpp"
#include "orvex/domain/parameters/parameter.hpp"
#include "orvex/io/project_file/project_words.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>

namespace orvex::io {

namespace {

using nlohmann::json;
namespace d = domain;

// Written as formatVersion at the root of every encoded project.
constexpr std::uint64_t FORMAT_VERSION = 15;
// Groups are written as records in the components array and told apart by this type identifier.
constexpr std::string_view COMPONENT_GROUP_TYPE_ID = "wyro.component-group";
constexpr std::size_t INDENT_WIDTH = 4;

// ---------------------------------------------------------------------------
// Text form

void append_indent(std::string& out, std::size_t level) {
    // Four spaces per nesting level, so level 2 gives eight spaces.
    out.append(level * INDENT_WIDTH, ' ');
}

void append_json_string(std::string& out, std::string_view text) {
    static constexpr char HEX[] = "0123456789abcdef";
    out.push_back('"');
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Quote and backslash must be escaped inside JSON strings, and the five control characters
        // that have short escapes use them.
        switch (byte) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case 0x08: out += "\\b"; break;
        case 0x09: out += "\\t"; break;
        case 0x0A: out += "\\n"; break;
        case 0x0C: out += "\\f"; break;
        case 0x0D: out += "\\r"; break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out.push_back(HEX[byte >> 4]);
                out.push_back(HEX[byte & 0x0F]);
            } else {
                // Solidus, DEL and every byte of a multi-byte character as they are.
                out.push_back(c);
            }
        }
    }
    out.push_back('"');
}

template <class Integer>
void append_integer(std::string& out, Integer value) {
    // 24 characters hold any 64-bit integer, which needs at most 20 digits plus a sign, so
    // to_chars cannot run out of room.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

// Recursive pretty printer: each member or element goes on its own line, one level deeper than its
// container, and the closing bracket returns to the container's level. For example, {"a":[1]} at
// level 0 becomes "{", then "    \"a\": [", then eight spaces and "1", then "    ]", then "}".
// Members come out in the object's iteration order, which for the default nlohmann::json object is
// sorted by key.
void append_value(std::string& out, const json& value, std::size_t level) {
    switch (value.type()) {
    case json::value_t::object: {
        // An empty container stays on one line as {} or [] rather than opening a block with
        // nothing inside.
        if (value.empty()) {
            out += "{}";
            return;
        }
        out.push_back('{');
        bool first = true;
        for (auto member = value.begin(); member != value.end(); ++member) {
            out += first ? "\n" : ",\n";
            first = false;
            append_indent(out, level + 1);
            append_json_string(out, member.key());
            out += ": ";
            append_value(out, member.value(), level + 1);
        }
        out.push_back('\n');
        append_indent(out, level);
        out.push_back('}');
        return;
    }
    case json::value_t::array: {
        if (value.empty()) {
            out += "[]";
            return;
        }
        out.push_back('[');
        bool first = true;
        for (const json& element : value) {
            out += first ? "\n" : ",\n";
            first = false;
            append_indent(out, level + 1);
            append_value(out, element, level + 1);
        }
        out.push_back('\n');
        append_indent(out, level);
        out.push_back(']');
        return;
    }
    case json::value_t::string:
        append_json_string(out, value.get_ref<const std::string&>());
        return;
    case json::value_t::boolean:
        out += value.get<bool>() ? "true" : "false";
        return;
    // Integers are printed exactly with to_chars, and only floats go through append_json_number,
    // so an unsigned count of 12 stays "12" while the double 12.0 becomes "12.0".
    case json::value_t::number_unsigned:
        append_integer(out, value.get<std::uint64_t>());
        return;
    case json::value_t::number_integer:
        append_integer(out, value.get<std::int64_t>());
        return;
    case json::value_t::number_float:
        append_json_number(out, value.get<double>());
        return;
    case json::value_t::null:
    case json::value_t::binary:     // no JSON text exists for these two;
    case json::value_t::discarded:  // the editor never builds them
        out += "null";
        return;
    }
    // Reached only for a value type the switch does not list, so the output stays valid JSON.
    out += "null";
}

// ---------------------------------------------------------------------------
// Vocabulary of the file format

json number_or_null(const std::optional<double>& value) {
    // An absent optional still writes its key, with null, rather than leaving the key out.
    return value ? json(*value) : json(nullptr);
}

template <class Quantity, class Read>
json quantity_or_null(const std::optional<Quantity>& value, Read read) {
    return value ? json(read(*value)) : json(nullptr);
}

// ---------------------------------------------------------------------------
// Document sections

json encode_material(const d::Material& material) {
    // Keys are assigned in alphabetical order, the order in which the sorted object writes them
    // anyway.
    json record = json::object();
    record["conductivitySiemensPerMeter"] =
        quantity_or_null(material.conductivity, [](d::Conductivity c) { return c.siemens_per_meter(); });
    record["id"] = material.id.to_string();
    record["kind"] = d::material_kind_identifier(material.kind);
    record["name"] = material.name;
    return record;
}

json encode_simulation(const d::SimulationSettings& simulation) {
    json ground = json::object();
    // Conductivity and permittivity are written only for RealGround; in any other ground mode the
    // ground object holds just the mode word.
    ground["mode"] = word_of(GROUND_MODE_WORDS, simulation.ground.mode);
    if (simulation.ground.mode == d::GroundMode::RealGround) {
        ground["conductivitySiemensPerMeter"] = quantity_or_null(
            simulation.ground.conductivity, [](d::Conductivity c) { return c.siemens_per_meter(); });
        ground["relativePermittivity"] = number_or_null(simulation.ground.relative_permittivity);
    }
    json section = json::object();
    section["activeFrequencyHz"] = simulation.active_frequency.hertz();
    section["ground"] = std::move(ground);
    section["referenceImpedanceOhms"] = simulation.reference_impedance.ohms();
    return section;
}

json encode_units(const d::DisplayUnits& units) {
    json section = json::object();
    section["angle"] = word_of(ANGLE_UNIT_WORDS, units.angle);
    section["frequency"] = word_of(FREQUENCY_UNIT_WORDS, units.frequency);
    section["length"] = word_of(LENGTH_UNIT_WORDS, units.length);
    return section;
}

json encode_feed_point(const d::FeedPoint& feed) {
    json record = json::object();
    record["enabled"] = feed.enabled;
    record["id"] = feed.id.to_string();
    record["magnitudeVolts"] = feed.voltage_magnitude.volts();
    record["name"] = feed.name;
    record["phaseRadians"] = feed.phase.radians();
    // Always "voltage"; no FeedPoint field used here selects another source type.
    record["sourceType"] = "voltage";
    record["target"] = encode_attachment(feed.target);
    return record;
}

// One JSON value per item, in list order.
template <class List, class Encode>
json encode_each(const List& list, Encode encode) {
    json array = json::array();
    // An empty list gives an empty array, which append_value prints as [].
    for (const auto& item : list)
        array.push_back(encode(item));
    return array;
}

json coefficient_array(const std::vector<double>& coefficients) {
    return encode_each(coefficients, [](double coefficient) { return json(coefficient); });
}

json encode_load_model(const d::LoadImpedanceModel& model) {
    json record = json::object();
    record["type"] = word_of(LOAD_MODEL_WORDS, model.kind);
    // SeriesRlc and LcWithQ leave out the key of any absent R, L or C, whereas FixedImpedance
    // writes null for an absent resistance or reactance. LcWithQ adds the quality factor and
    // reference frequency on top of the RLC keys.
    switch (model.kind) {
    case d::LoadModelKind::SeriesRlc:
    case d::LoadModelKind::LcWithQ:
        if (model.resistance)
            record["resistanceOhms"] = model.resistance->ohms();
        if (model.inductance)
            record["inductanceHenries"] = model.inductance->henries();
        if (model.capacitance)
            record["capacitanceFarads"] = model.capacitance->farads();
        if (model.kind == d::LoadModelKind::LcWithQ) {
            record["qualityFactor"] = number_or_null(model.quality_factor);
            record["referenceFrequencyHz"] =
                quantity_or_null(model.reference_frequency, [](d::Frequency f) { return f.hertz(); });
        }
        break;
    case d::LoadModelKind::FixedImpedance:
        record["resistanceOhms"] = quantity_or_null(model.resistance, [](d::Resistance r) { return r.ohms(); });
        record["reactanceOhms"] = number_or_null(model.reactance);
        record["referenceFrequencyHz"] =
            quantity_or_null(model.reference_frequency, [](d::Frequency f) { return f.hertz(); });
        break;
    case d::LoadModelKind::LaplacePolynomial:
        // Coefficients keep their vector order, index 0 first.
        record["denominatorCoefficients"] = coefficient_array(model.denominator);
        record["numeratorCoefficients"] = coefficient_array(model.numerator);
        record["referenceFrequencyHz"] =
            quantity_or_null(model.reference_frequency, [](d::Frequency f) { return f.hertz(); });
        break;
    }
    return record;
}

json encode_load(const d::LumpedLoad& load) {
    json record = json::object();
    record["enabled"] = load.enabled;
    record["id"] = load.id.to_string();
    record["model"] = encode_load_model(load.model);
    record["name"] = load.name;
    record["target"] = encode_attachment(load.target);
    return record;
}

json encode_junction(const d::ElectricalJunction& junction) {
    json record = json::object();
    record["id"] = junction.id.to_string();
    record["members"] = encode_each(junction.members, [](const d::SemanticAttachment& member) {
        return encode_attachment(member);
    });
    record["name"] = junction.name;
    record["type"] = "junction";
    return record;
}

json encode_parameter(const d::Parameter& parameter) {
    json source = json::object();
    // A literal source stores its SI value; otherwise the expression text is stored, and "kind"
    // tells the two apart on reading.
    if (const auto* fixed = parameter.source().si_value()) {
        source["kind"] = "literal";
        source["siValue"] = fixed->value.value();
    } else {
        source["kind"] = "expression";
        source["text"] = parameter.source().expression()->text;
    }
    json record = json::object();
    record["description"] = parameter.description();
    record["dimension"] = word_of(PARAMETER_DIMENSION_WORDS, parameter.dimension());
    // An absent display unit is written as null, so the key is always present.
    record["displayUnit"] = parameter.display_unit() ? json(*parameter.display_unit()) : json(nullptr);
    record["id"] = parameter.id().to_string();
    record["name"] = parameter.name();
    record["source"] = std::move(source);
    return record;
}

json encode_binding(const d::PropertyBinding& binding) {
    json target = json::object();
    // A document-level target writes only its kind. For a semantic object, subObjectId is left out
    // rather than set to null when it is absent.
    if (const auto* object = binding.target.semantic_object()) {
        target["kind"] = "semanticObject";
        target["objectId"] = object->object_id.to_string();
        if (object->sub_object_id)
            target["subObjectId"] = object->sub_object_id->to_string();
    } else {
        target["kind"] = "document";
    }
    json record = json::object();
    record["id"] = binding.id.to_string();
    record["parameterId"] = binding.parameter_id.to_string();
    record["propertyId"] = binding.property_id;
    record["target"] = std::move(target);
    return record;
}

json encode_group(const d::ComponentGroup& group) {
    json properties = json::object();
    // Member ids are written as strings in the group's list order.
    properties["memberIds"] =
        encode_each(group.member_ids, [](const d::ObjectId& member) { return json(member.to_string()); });
    json record = json::object();
    // The envelope fields that every component record carries are filled with fixed values:
    // enabled and visible are true, and the placement is the identity transform.
    record["enabled"] = true;
    record["id"] = group.id.to_string();
    record["name"] = group.name;
    record["placement"] = encode_placement(d::Transform::identity());
    record["properties"] = std::move(properties);
    record["type"] = COMPONENT_GROUP_TYPE_ID;
    record["visibleInDesignView"] = true;
    return record;
}

// ---------------------------------------------------------------------------
// Component properties, one function per concrete type

json straight_wire_properties(const d::StraightWireComponent& wire) {
    json properties = json::object();
    properties["diameterMeters"] = wire.diameter().meters();
    properties["localEndMeters"] = encode_point(wire.local_end());
    properties["localStartMeters"] = encode_point(wire.local_start());
    return properties;
}

json vertical_properties(const d::VerticalComponent& vertical) {
    json properties = json::object();
    properties["diameterMeters"] = vertical.diameter().meters();
    properties["heightMeters"] = vertical.height().meters();
    return properties;
}

json dipole_properties(const d::DipoleComponent& dipole) {
    json properties = json::object();
    properties["diameterMeters"] = dipole.diameter().meters();
    // Kept in the straight mode too, so switching back restores the angle.
    properties["invertedVIncludedAngleRadians"] = dipole.inverted_v_included_angle().radians();
    properties["mode"] = word_of(DIPOLE_MODE_WORDS, dipole.mode());
    properties["symmetryEnabled"] = dipole.symmetry_enabled();
    properties["totalLengthMeters"] = dipole.total_length().meters();
    return properties;
}

json radial_system_properties(const d::RadialSystemComponent& radial) {
    json properties = json::object();
    // A radial system without a parent writes null, which read_radial_parent reads back as no
    // parent; a missing key would be rejected there.
    properties["centerAttachment"] =
        radial.parent_attachment() ? encode_named_attachment(*radial.parent_attachment()) : json(nullptr);
    properties["count"] = radial.count();
    properties["diameterMeters"] = radial.diameter().meters();
    properties["elevationRadians"] = radial.elevation().radians();
    properties["lengthMeters"] = radial.length().meters();
    properties["startAzimuthRadians"] = radial.start_azimuth().radians();
    return properties;
}

json loop_properties(const d::LoopComponent& loop) {
    // The shape travels in the type identifier only.
    json properties = json::object();
    properties["diameterMeters"] = loop.diameter().meters();
    properties["heightMeters"] = loop.height().meters();
    // The shape is not written here; only the type identifier carries it.
    properties["widthMeters"] = loop.width().meters();
    return properties;
}

json loop_array_properties(const d::LoopArrayComponent& array) {
    json elements = json::array();
    // Each element becomes its own record with the same keys that decode_loop_array_element reads.
    for (const d::LoopArrayElement& element : array.elements()) {
        json record = json::object();
        record["boomPositionMeters"] = element.boom_position.meters();
        record["diameterMeters"] = element.diameter.meters();
        record["heightMeters"] = element.height.meters();
        record["id"] = element.id.to_string();
        record["name"] = element.name;
        record["role"] = word_of(ELEMENT_ROLE_WORDS, element.role);
        record["widthMeters"] = element.width.meters();
        elements.push_back(std::move(record));
    }
    json properties = json::object();
    properties["elements"] = std::move(elements);
    return properties;
}

json yagi_properties(const d::YagiComponent& yagi) {
    json properties = json::object();
    // The shared encoders are used here so that other callers write the same element and matching
    // format.
    properties["elements"] = encode_yagi_elements(yagi.elements());
    properties["matching"] = encode_yagi_matching(yagi.matching());
    return properties;
}

std::optional<json> type_properties(const d::SemanticComponent& component) {
    // Dispatches on the component's kind tag and downcasts through the view. A kind not listed
    // gives nullopt, which encode_component reports as an error.
    const d::ComponentView view = component.as_any();
    switch (view.kind()) {
    case d::ComponentKind::StraightWire: return straight_wire_properties(*view.get<d::StraightWireComponent>());
    case d::ComponentKind::Vertical: return vertical_properties(*view.get<d::VerticalComponent>());
    case d::ComponentKind::Dipole: return dipole_properties(*view.get<d::DipoleComponent>());
    case d::ComponentKind::RadialSystem: return radial_system_properties(*view.get<d::RadialSystemComponent>());
    case d::ComponentKind::Loop: return loop_properties(*view.get<d::LoopComponent>());
    case d::ComponentKind::LoopArray: return loop_array_properties(*view.get<d::LoopArrayComponent>());
    case d::ComponentKind::Yagi: return yagi_properties(*view.get<d::YagiComponent>());
    }
    return std::nullopt;
}

}  // namespace

// ---------------------------------------------------------------------------

void append_json_number(std::string& out, double value) {
    // NaN and the infinities have no JSON form, so they are written as null.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The sign is taken from the sign bit, so -0.0 is written as "-0.0", and a negative value gets
    // its minus before the magnitude is formatted.
    if (std::signbit(value))
        out.push_back('-');
    const double magnitude = std::fabs(value);
    // Zero is written as "0.0" directly; to_chars would write it as "0e+00", which the steps below
    // do not expect.
    if (magnitude == 0.0) {
        out += "0.0";
        return;
    }

    // The shortest round-trip digits, as "d[.ddd]e<sign><exponent>".
    char buffer[40];
    // With scientific format and no precision, to_chars gives the shortest digits that read back
    // to the same double; for example, 1234.5 gives "1.2345e+03".
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific);
    const std::string_view text(buffer, static_cast<std::size_t>(written.ptr - buffer));
    const std::size_t e = text.find('e');

    // The mantissa digits are gathered without the point, so "1.2345e+03" yields "12345". A
    // one-digit mantissa such as "1e+02" has e == 1 and keeps just "1".
    std::string digits(1, text[0]);
    if (e > 1)
        digits.append(text.substr(2, e - 2));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    // The exponent text is parsed with its sign handled separately, so "+03" gives 3 and "-04"
    // gives -4.
    std::string_view exponent_text = text.substr(e + 1);
    const bool negative_exponent = exponent_text.front() == '-';
    if (exponent_text.front() == '-' || exponent_text.front() == '+')
        exponent_text.remove_prefix(1);
    int exponent = 0;
    std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), exponent);
    if (negative_exponent)
        exponent = -exponent;

    const int n = static_cast<int>(digits.size());
    // Exponents from -5 to 15 are written in plain decimal; outside that range the scientific form
    // is kept.
    if (exponent >= -5 && exponent <= 15) {
        // Negative exponent: leading zeros follow "0.", so 1.2e-4 becomes "0." plus "000" plus
        // "12", which gives "0.00012".
        if (exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-exponent - 1), '0');
            out += digits;
        } else if (exponent <= n - 2) {
            // The point falls inside the digits: 12345 with exponent 3 becomes "1234" plus "."
            // plus "5", which gives "1234.5".
            out.append(digits, 0, static_cast<std::size_t>(exponent + 1));
            out.push_back('.');
            out.append(digits, static_cast<std::size_t>(exponent + 1));
        } else {
            // The point falls after the digits, so the number is padded with exponent - n + 1
            // zeros and ends in ".0": 1e+02 becomes "1" plus "00" plus ".0", which gives "100.0".
            // Whole numbers therefore always keep a ".0".
            out += digits;
            out.append(static_cast<std::size_t>(exponent - n + 1), '0');
            out += ".0";
        }
        return;
    }

    // Scientific output: the mantissa gets a point only when it has more than one digit, and the
    // exponent gets an explicit sign and no leading zeros, so 1.5e-7 gives "1.5e-7" and 1e16 gives
    // "1e+16".
    out.push_back(digits[0]);
    if (n > 1) {
        out.push_back('.');
        out.append(digits, 1);
    }
    out.push_back('e');
    out.push_back(exponent < 0 ? '-' : '+');
    append_integer(out, exponent < 0 ? -exponent : exponent);
}

std::string format_json_number(double value) {
    std::string text;
    append_json_number(text, value);
    return text;
}

std::string serialize_pretty_json(const nlohmann::json& value) {
    std::string out;
    append_value(out, value, 0);
    // A trailing newline ends the text with a line break.
    out.push_back('\n');
    return out;
}

json encode_point(const d::Point3& point) {
    // Written as [x, y, z] in meters, the array that read_point3_array expects.
    return json::array({point.x(), point.y(), point.z()});
}

json encode_placement(const d::Transform& placement) {
    json rotation = json::array();
    // Rotation entries are written in matrix() order, which read_rotation_array reads back by
    // position.
    for (const double entry : placement.rotation.matrix())
        rotation.push_back(entry);
    json record = json::object();
    // The translation is written as positionMeters in the same [x, y, z] form as a point.
    record["positionMeters"] =
        json::array({placement.translation.x(), placement.translation.y(), placement.translation.z()});
    record["rotationMatrix"] = std::move(rotation);
    return record;
}

json encode_attachment(const d::SemanticAttachment& attachment) {
    json record = json::object();
    record["componentId"] = attachment.component_id.to_string();
    // A named attachment writes componentId, kind and name; any other location is taken as a
    // normalized conductor.
    if (const auto* name = std::get_if<d::AttachmentName>(&attachment.location)) {
        record["kind"] = "named";
        record["name"] = name->text();
    } else {
        const auto& conductor = std::get<d::NormalizedConductorLocation>(attachment.location);
        record["kind"] = "normalizedConductor";
        record["normalizedPosition"] = conductor.normalized_position;
        record["subElementId"] = conductor.sub_element_id;
    }
    return record;
}

// Gives the same JSON shape as a named attachment from encode_attachment, so decode_attachment can
// read it back.
json encode_named_attachment(const d::NamedAttachmentReference& reference) {
    json record = json::object();
    record["componentId"] = reference.component_id.to_string();
    record["kind"] = "named";
    record["name"] = reference.attachment.text();
    return record;
}

json encode_segmentation(const d::SegmentationPreference& preference) {
    json record = json::object();
    // Only the active mode's values: a manual preference may still carry
    // automatic controls from before the switch.
    if (preference.mode == d::SegmentationMode::Manual) {
        record["mode"] = "manual";
        // An absent segment count is written as null.
        record["segmentCount"] = preference.segment_count ? json(*preference.segment_count) : json(nullptr);
        return record;
    }
    record["mode"] = "automatic";
    record["distribution"] =
        preference.distribution ? json(word_of(SEGMENT_DISTRIBUTION_WORDS, *preference.distribution)) : json(nullptr);
    // The controls are all or nothing: either all four values are written or four nulls, never a
    // mix.
    if (preference.controls) {
        record["coarseDenominator"] = preference.controls->coarse_denominator;
        record["fineDenominator"] = preference.controls->fine_denominator;
        record["fineEndCount"] = preference.controls->fine_end_count;
        record["growthMultiplier"] = preference.controls->growth_multiplier;
    } else {
        record["coarseDenominator"] = nullptr;
        record["fineDenominator"] = nullptr;
        record["fineEndCount"] = nullptr;
        record["growthMultiplier"] = nullptr;
    }
    return record;
}

json encode_yagi_elements(const std::vector<d::YagiElement>& elements) {
    json array = json::array();
    for (const d::YagiElement& element : elements) {
        json profile = json::array();
        // Diameter sections keep the order of the element's profile, which decode_yagi_element
        // reads back in that order.
        for (const d::YagiDiameterSection& section : element.diameter_profile()) {
            json record = json::object();
            record["diameterMeters"] = section.diameter.meters();
            record["halfLengthMeters"] = section.half_length.meters();
            profile.push_back(std::move(record));
        }
        json record = json::object();
        record["boomPositionMeters"] = element.boom_position().meters();
        record["diameterProfile"] = std::move(profile);
        record["geometry"] = word_of(YAGI_GEOMETRY_WORDS, element.geometry());
        record["id"] = element.id().to_string();
        record["name"] = element.name();
        record["role"] = word_of(ELEMENT_ROLE_WORDS, element.role());
        array.push_back(std::move(record));
    }
    return array;
}

json encode_yagi_matching(const d::YagiMatchingSystem& matching) {
    json record = json::object();
    record["type"] = word_of(MATCHING_KIND_WORDS, matching.kind);
    // Kind None, or a gamma or omega system without values, writes only the type word.
    if (matching.kind == d::MatchingKind::None || !matching.values)
        return record;
    const d::YagiMatchingValues& values = *matching.values;

    json input = json::object();
    input["id"] = values.input_id.to_string();
    json rod = json::object();
    rod["diameterMeters"] = values.rod_diameter.meters();
    rod["id"] = values.rod_id.to_string();
    rod["lengthMeters"] = values.rod_length.meters();
    rod["spacingMeters"] = values.rod_spacing.meters();
    json series = json::object();
    series["capacitanceFarads"] = values.series_capacitance.farads();
    series["id"] = values.series_capacitor_id.to_string();
    json tap = json::object();
    tap["id"] = values.tap_id.to_string();
    tap["positionMeters"] = values.tap_position.meters();

    record["input"] = std::move(input);
    record["rod"] = std::move(rod);
    record["seriesCapacitor"] = std::move(series);
    record["tap"] = std::move(tap);
    // Only omega adds shuntCapacitor; an absent id or capacitance is written as null rather than
    // as a missing key.
    if (matching.kind == d::MatchingKind::Omega) {
        json shunt = json::object();
        shunt["capacitanceFarads"] =
            quantity_or_null(values.shunt_capacitance, [](d::Capacitance c) { return c.farads(); });
        shunt["id"] = values.shunt_capacitor_id ? json(values.shunt_capacitor_id->to_string()) : json(nullptr);
        record["shuntCapacitor"] = std::move(shunt);
    }
    return record;
}

domain::Result<json> encode_component(const d::SemanticComponent& component) {
    json record = json::object();
    record["enabled"] = component.enabled();
    record["id"] = component.id().to_string();
    record["name"] = component.name();
    record["placement"] = encode_placement(component.placement());
    // This type text is what record_type_of matches when the file is decoded.
    record["type"] = component.type_id().text();
    record["visibleInDesignView"] = component.visible_in_design_view();

    // materialId and segmentation are added after the type-specific properties, into the
    // properties object where decode_component_record looks for them.
    std::optional<json> properties = type_properties(component);
    if (!properties)
        return d::fail(d::DomainErrorCode::InvalidProjectData,
                       "Cannot encode unsupported component type " + component.type_id().text());
    (*properties)["materialId"] = component.material_id().to_string();
    (*properties)["segmentation"] = encode_segmentation(component.segmentation());
    record["properties"] = std::move(*properties);
    return record;
}

domain::Result<std::string> encode_project(const d::AntennaDocument& document) {
    // An encoding error from any component is returned instead of text.
    return serialize_pretty_json(ORVEX_TRY(encode_project_value(document)));
}

domain::Result<json> encode_project_value(const d::AntennaDocument& document) {
    json components = json::array();
    // Components keep document order, and the first component whose kind cannot be encoded stops
    // the whole project.
    for (const d::ComponentPtr& component : document.components)
        components.push_back(ORVEX_TRY(encode_component(*component)));
    // Groups follow every component, whatever order they were made in.
    for (const d::ComponentGroup& group : document.component_groups)
        components.push_back(encode_group(group));

    // Each section is an array in list order, and an empty list still writes its key with [].
    json connections = encode_each(document.junctions, encode_junction);
    json feed_points = encode_each(document.feed_points, encode_feed_point);
    json loads = encode_each(document.lumped_loads, encode_load);
    json materials = encode_each(document.materials, encode_material);
    json parameters = encode_each(document.parameters, encode_parameter);
    json bindings = encode_each(document.property_bindings, encode_binding);

    json environment = json::object();
    environment["visualGroundPlaneVisible"] = document.visual_ground_plane_visible;
    json metadata = json::object();
    metadata["description"] = document.description;
    metadata["name"] = document.name;

    // Root keys are assigned alphabetically; with the sorted default object they are written in
    // that order anyway.
    json root = json::object();
    root["components"] = std::move(components);
    root["connections"] = std::move(connections);
    root["environment"] = std::move(environment);
    root["feedPoints"] = std::move(feed_points);
    root["formatVersion"] = FORMAT_VERSION;
    root["loads"] = std::move(loads);
    root["materials"] = std::move(materials);
    root["metadata"] = std::move(metadata);
    root["parameters"] = std::move(parameters);
    root["propertyBindings"] = std::move(bindings);
    root["simulation"] = encode_simulation(document.simulation);
    root["units"] = encode_units(document.display_units);
    return root;
}

}  // namespace orvex::io
