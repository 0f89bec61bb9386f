/*
 * Builds the JSON document for an RF snapshot by hand: provenance, Feed identity, reference
 * impedance and an array of samples, with keys in a fixed order. append_key looks at the last byte
 * written to decide whether a comma is needed, so members must be appended in sequence into one
 * string. Numbers are written in a form that always shows a decimal point or an exponent, and
 * non-finite values become null. Provenance is built from a solver result plus the product's own
 * name and version, and its texts are length-checked before use.
 */
#include "orvex/app/measurements/rf_snapshot.hpp"

#include "orvex/solver/contract/backend.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace orvex::app {

namespace {

constexpr std::string_view HEX_DIGITS = "0123456789abcdef";

// An empty text fails, as does one longer than the limit.
bool valid_text(std::string_view text) noexcept {
    return !text.empty() && text.size() <= RF_PROVENANCE_TEXT_MAX_BYTES;
}

void append_number(std::string& out, double value) {
    // JSON has no literal for NaN or infinity, so these become null.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    // The shortest digits come from the scientific form; its exponent decides
    // which form is written.
    std::array<char, 64> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    if (error != std::errc{}) {
        out += "null";
        return;
    }
    const std::string_view scientific(buffer.data(), end);
    const std::size_t e = scientific.find('e');
    int exponent = 0;
    // The exponent is parsed after skipping a '+', since from_chars accepts a leading '-' but not
    // '+'.
    std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+' ? 1 : 0), scientific.data() + scientific.size(),
                    exponent);
    // Exponents from -5 to 15 use fixed notation, so 1.5e7 prints "15000000" and then gains ".0".
    // Outside that range the scientific mantissa is kept and the exponent is rewritten without
    // padding, so 3e-07 becomes "3e-7" and 1e+20 stays "1e+20".
    if (value == 0.0 || (exponent >= -5 && exponent <= 15)) {
        std::array<char, 400> fixed{};
        const auto written =
            std::to_chars(fixed.data(), fixed.data() + fixed.size(), value, std::chars_format::fixed).ptr;
        const std::string_view digits(fixed.data(), written);
        out += digits;
        // Appending ".0" makes whole numbers read as floating values; for example, 0 becomes
        // "0.0".
        if (digits.find('.') == std::string_view::npos)
            out += ".0";
        return;
    }
    out += scientific.substr(0, e);
    out += exponent < 0 ? "e-" : "e+";
    std::array<char, 8> magnitude{};
    const auto magnitude_end =
        std::to_chars(magnitude.data(), magnitude.data() + magnitude.size(), std::abs(exponent)).ptr;
    out.append(magnitude.data(), magnitude_end);
}

// Escapes the quote, the backslash and control bytes below 0x20. Other bytes, including UTF-8
// multi-byte sequences, are copied unchanged.
void append_string(std::string& out, std::string_view text) {
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\f': out += "\\f"; break;
        case '\r': out += "\\r"; break;
        default:
            if (byte < 0x20) {
                out += "\\u00";
                out += HEX_DIGITS[byte >> 4];
                out += HEX_DIGITS[byte & 0x0f];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

// "key": the member's name and colon, after a comma unless it opens the object.
void append_key(std::string& out, std::string_view key) {
    // out must not be empty; every caller has already written the opening brace.
    if (out.back() != '{')
        out += ',';
    append_string(out, key);
    out += ':';
}

}  // namespace

domain::RfSnapshotProvenance make_rf_snapshot_provenance(const RfProvenance& provenance, bool stale,
                                                         bool incomplete) {
    return domain::RfSnapshotProvenance{
        .source_product = std::string(RF_SNAPSHOT_SOURCE_PRODUCT),
        .source_version = std::string(RF_SNAPSHOT_SOURCE_VERSION),
        .backend_id = provenance.backend_id,
        .backend_version = provenance.backend_version,
        .document_instance_id = provenance.document_instance_id,
        .source_revision = provenance.source_revision,
        .result_nature = provenance.result_nature,
        .stale = stale,
        .incomplete = incomplete,
    };
}

domain::Result<domain::RfSnapshotProvenance> validate_rf_provenance(domain::RfSnapshotProvenance provenance) {
    // Only the four text fields are checked; the document ID, revision and flags pass through as
    // given.
    if (!valid_text(provenance.source_product) || !valid_text(provenance.source_version) ||
        !valid_text(provenance.backend_id) || !valid_text(provenance.backend_version))
        return domain::fail(domain::DomainErrorCode::InvalidRfSeries,
                            "RF provenance text values must be non-empty and within the documented limit");
    return provenance;
}

// Exposes the same number formatting that the snapshot writer uses internally.
std::string format_rf_json_number(double value) {
    std::string text;
    append_number(text, value);
    return text;
}

domain::Result<std::string> build_rf_snapshot_json(const domain::RfSnapshot& snapshot) {
    const domain::RfSnapshotProvenance& provenance = snapshot.provenance;
    std::array<char, 24> revision{};
    const auto revision_end =
        std::to_chars(revision.data(), revision.data() + revision.size(), provenance.source_revision).ptr;

    std::string out;
    // The reserve is an estimate: 128 bytes for the header plus 96 bytes per sample.
    out.reserve(128 + 96 * snapshot.samples.size());
    out += '{';
    append_key(out, "schema");
    append_string(out, RF_SNAPSHOT_SCHEMA);
    append_key(out, "schemaVersion");
    // Written as a bare literal, so every snapshot carries schema version 1.
    out += '1';
    append_key(out, "provenance");
    out += '{';
    append_key(out, "sourceProduct");
    append_string(out, provenance.source_product);
    append_key(out, "sourceVersion");
    append_string(out, provenance.source_version);
    append_key(out, "documentInstanceId");
    append_string(out, provenance.document_instance_id.to_string());
    append_key(out, "sourceRevision");
    append_string(out, std::string_view(revision.data(), revision_end));
    append_key(out, "backendId");
    append_string(out, provenance.backend_id);
    append_key(out, "backendVersion");
    append_string(out, provenance.backend_version);
    append_key(out, "resultNature");
    append_string(out, solver::result_nature_text(provenance.result_nature));
    append_key(out, "stale");
    out += provenance.stale ? "true" : "false";
    append_key(out, "incomplete");
    out += provenance.incomplete ? "true" : "false";
    out += '}';
    append_key(out, "feedId");
    append_string(out, snapshot.feed_id.to_string());
    append_key(out, "feedName");
    append_string(out, snapshot.feed_name);
    append_key(out, "referenceImpedanceOhms");
    append_number(out, snapshot.reference_impedance_ohms);
    append_key(out, "samples");
    out += '[';
    // Samples keep the order they had in the snapshot.
    for (const domain::RfSnapshotSample& sample : snapshot.samples) {
        if (out.back() != '[')
            out += ',';
        out += '{';
        append_key(out, "frequencyHz");
        append_number(out, sample.frequency_hz);
        append_key(out, "availability");
        append_string(out, result_availability_text(sample.availability));
        // Resistance and reactance appear only for samples that carry impedance; other samples
        // show just frequency and availability.
        if (sample.has_impedance) {
            append_key(out, "resistanceOhms");
            append_number(out, sample.resistance_ohms);
            append_key(out, "reactanceOhms");
            append_number(out, sample.reactance_ohms);
        }
        out += '}';
    }
    out += "]}";
    return out;
}

}  // namespace orvex::app
