/*
 * Turns an OpenNEC text listing into backend results: Feed impedances always, plus currents, a
 * radiation grid and a power budget when the run settings ask for them. parse_opennec_output first
 * checks the mappings each requested result needs, then makes one pass to enforce byte and line
 * limits and a second pass that walks the lines. Each heading line sets the current section in
 * OutputParserState, and each section sends its rows to a reader that fills the shared ParseState.
 * After the walk, the finish_* helpers validate the gathered rows against the Solver Model and
 * turn them into domain results, and assemble_backend_output combines them.
 */
#include "orvex/solver/backends/opennec_output.hpp"

#include "orvex/domain/values/quantity.hpp"
#include "orvex/domain/values/total_order.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

namespace orvex::solver {

using domain::DomainErrorCode;
using domain::fail;

namespace {

// Detail texts for failures. Most are raised through malformed or over_limit; POWER_TERM_INVALID
// and PATTERN_SAMPLE_BOUNDS are raised with InvalidSolverResult by make_power_term and
// make_pattern_sample.
constexpr const char* NO_FEED_MAPPING = "OpenNEC parser has no expected Feed mapping";
constexpr const char* NO_CURRENT_MAPPING = "OpenNEC current parser lacks a valid bounded deck/model mapping";
constexpr const char* NO_POWER_MAPPING = "OpenNEC power parser requires exactly one Feed and its Solver Model";
constexpr const char* LISTING_TOO_LARGE = "OpenNEC output exceeds the parser byte limit";
constexpr const char* TOO_MANY_LINES = "OpenNEC output contains too many lines";
constexpr const char* LINE_TOO_LONG = "OpenNEC output line exceeds the parser byte limit";
constexpr const char* DUPLICATE_SECTION = "OpenNEC output contains a duplicate result section";
constexpr const char* INVALID_NUMBER = "OpenNEC output contains an invalid numeric field";
constexpr const char* NON_FINITE_NUMBER = "OpenNEC output contains a non-finite numeric field";
constexpr const char* TOO_MANY_FIELDS = "OpenNEC output row contains too many numeric fields";
constexpr const char* DUPLICATE_FEED_ROW = "OpenNEC output contains a duplicate expected Feed row";
constexpr const char* INVALID_FEED_IMPEDANCE = "OpenNEC output contains an invalid Feed impedance";
constexpr const char* BAD_CURRENT_ROW = "OpenNEC current output contains a malformed or extra row";
constexpr const char* CURRENT_REORDERED = "OpenNEC current output is reordered";
constexpr const char* CURRENT_CONTRADICTS = "OpenNEC current row contradicts its mapping or phasor";
constexpr const char* BAD_PATTERN_ROW = "OpenNEC radiation row is invalid or excessive";
constexpr const char* POWER_UNIT = "OpenNEC power row contains an invalid unit";
constexpr const char* POWER_SCALAR = "OpenNEC power row contains an invalid scalar";
constexpr const char* POWER_UNKNOWN = "OpenNEC power budget contains an unknown row";
constexpr const char* POWER_DUPLICATE = "OpenNEC power budget contains a duplicate row";
constexpr const char* POWER_NEGATIVE = "OpenNEC power budget contains a negative value";
constexpr const char* NO_INPUT_SECTION = "OpenNEC output lacks the Antenna Input Parameters section";
constexpr const char* MISSING_FEED_ROW = "OpenNEC output lacks an expected Feed impedance row";
constexpr const char* CURRENT_NO_MODEL = "OpenNEC current parser lacks a Solver Model mapping";
constexpr const char* CURRENT_INCOMPLETE = "OpenNEC output lacks the complete requested current table";
constexpr const char* CURRENT_CONTRACT = "OpenNEC current rows violate the Solver Model mapping contract";
constexpr const char* PATTERN_INCOMPLETE = "OpenNEC output lacks the complete requested radiation grid";
constexpr const char* PATTERN_NO_MAXIMUM = "OpenNEC radiation output has no maximum";
constexpr const char* PATTERN_CONTRACT = "OpenNEC radiation grid violates the result contract";
constexpr const char* POWER_NO_MODEL = "OpenNEC power parser lacks a Solver Model";
constexpr const char* POWER_INCONSISTENT = "OpenNEC power budget is inconsistent";
constexpr const char* POWER_CONTRACT = "OpenNEC power budget violates the result contract";
constexpr const char* POWER_TERM_INVALID = "Power term must be finite and non-negative";
constexpr const char* PATTERN_SAMPLE_BOUNDS = "Radiation pattern sample violates angle or gain bounds";

// Indexed by the power slots' order.
constexpr const char* POWER_MISSING[] = {
    "OpenNEC power budget lacks input power",    "OpenNEC power budget lacks radiated power",
    "OpenNEC power budget lacks structure loss", "OpenNEC power budget lacks network loss",
    "OpenNEC power budget lacks efficiency",
};

// The listing states currents in wavelengths with this speed of light.
constexpr double LISTING_SPEED_OF_LIGHT = 2.998e8;

// Wraps a detail in a SolverOutputMalformed error, so Result and Status functions can return it
// directly.
std::unexpected<DomainError> malformed(const char* detail) {
    return fail(DomainErrorCode::SolverOutputMalformed, detail);
}

// Size-limit failures get their own SolverOutputLimitExceeded code, which sets them apart from
// malformed content.
std::unexpected<DomainError> over_limit(const char* detail) {
    return fail(DomainErrorCode::SolverOutputLimitExceeded, detail);
}

bool is_digit(char c) noexcept { return c >= '0' && c <= '9'; }

// Fortran-style D exponents are accepted as well as E; read_token rewrites D to E before parsing
// because from_chars only understands E.
bool is_exponent_letter(char c) noexcept { return c == 'E' || c == 'e' || c == 'D' || c == 'd'; }

// Used to trim power-budget keys and to split their values; vertical tab is not counted as blank.
bool is_blank(char c) noexcept { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

// A digit always starts a token. A sign starts one only when a digit or a point follows, and a
// point only when a digit follows. So "-.5" starts at the '-', while "-X" and a lone "." start
// nothing.
bool starts_token(std::string_view line, std::size_t i) noexcept {
    const char c = line[i];
    const bool next_digit = i + 1 < line.size() && is_digit(line[i + 1]);
    if (is_digit(c))
        return true;
    if (c == '+' || c == '-')
        return i + 1 < line.size() && (is_digit(line[i + 1]) || line[i + 1] == '.');
    return c == '.' && next_digit;
}

// from_chars reports both overflow and underflow as out of range; the
// decimal order of the first significant digit tells them apart.
bool token_overflows(std::string_view token) noexcept {
    // Tracks the decimal order of the first significant digit: "1.5" has order 0, "123.4" has
    // order 2 and "0.001" has order -3. The value is then roughly 10^(order + exponent). For
    // example, "1.5E400" gives 400 > 0 (overflow), while "0.02E-320" gives -322 (underflow, later
    // read as zero).
    std::size_t i = (token.front() == '-' || token.front() == '+') ? 1 : 0;
    long long order = 0;
    bool significant = false;
    bool after_point = false;
    for (; i < token.size() && !is_exponent_letter(token[i]); ++i) {
        if (token[i] == '.') {
            after_point = true;
            continue;
        }
        if (!significant && token[i] != '0') {
            significant = true;
            if (after_point)
                --order;
            continue;
        }
        if (significant && !after_point)
            ++order;
        else if (!significant && after_point)
            --order;
    }
    // The exponent part is only present when the mantissa loop stopped at an exponent letter.
    long long exponent = 0;
    if (i < token.size()) {
        ++i;
        const bool negative = token[i] == '-';
        if (token[i] == '-' || token[i] == '+')
            ++i;
        for (; i < token.size(); ++i)
            exponent = std::min(exponent * 10 + (token[i] - '0'), 1'000'000'000LL);
        if (negative)
            exponent = -exponent;
    }
    return order + exponent > 0;
}

// from_chars rejects a leading '+', so the sign is dropped first. Any trailing bytes that
// from_chars does not consume make the token invalid.
Result<double> read_token(std::string_view token) {
    std::string text(token.front() == '+' ? token.substr(1) : token);
    std::ranges::replace_if(text, [](char c) { return c == 'D' || c == 'd'; }, 'E');
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) {
        if (token_overflows(token))
            return malformed(NON_FINITE_NUMBER);
        // An underflowing token becomes zero with the token's own sign, e.g. "-1E-400" gives -0.0.
        return token.front() == '-' ? -0.0 : 0.0;
    }
    if (ec != std::errc{} || end != text.data() + text.size())
        return malformed(INVALID_NUMBER);
    if (!std::isfinite(value))
        return malformed(NON_FINITE_NUMBER);
    return value;
}

// Lines without their LF (and a CR just before it); an LF at the very end
// starts no empty line.
template <class Visit>
void for_each_line(std::string_view listing, Visit&& visit) {
    // An empty listing visits no lines. "a\r\nb\n" visits "a" and "b". A CR is only removed when
    // it comes right before an LF.
    std::size_t start = 0;
    while (start < listing.size()) {
        const std::size_t lf = listing.find('\n', start);
        if (lf == std::string_view::npos) {
            visit(listing.substr(start));
            return;
        }
        std::size_t end = lf;
        if (end > start && listing[end - 1] == '\r')
            --end;
        visit(listing.substr(start, end - start));
        start = lf + 1;
    }
}

// Matches the heading text anywhere in the line, checking in this order. The caller tests headings
// before section-end markers.
OutputSection heading_of(std::string_view line) noexcept {
    if (line.find("ANTENNA INPUT PARAMETERS") != std::string_view::npos)
        return OutputSection::InputParameters;
    if (line.find("CURRENTS AND LOCATION") != std::string_view::npos)
        return OutputSection::Currents;
    if (line.find("RADIATION PATTERNS") != std::string_view::npos)
        return OutputSection::RadiationPatterns;
    if (line.find("POWER BUDGET") != std::string_view::npos)
        return OutputSection::PowerBudget;
    return OutputSection::None;
}

// Either marker returns the parser to no section, so later rows are ignored until the next
// heading.
bool ends_section(std::string_view line) noexcept {
    return line.find("DATA CARD NO.") != std::string_view::npos || line.find("RUN TIME") != std::string_view::npos;
}

// Angles are in the listing's degrees; total_gain is taken from the fifth numeric field of a
// pattern row.
struct PatternRow {
    double theta = 0.0;
    double phi = 0.0;
    double total_gain = 0.0;
};

// Holds a current phasor after the segment mapping's orientation has been applied.
struct Complex {
    double real = 0.0;
    double imag = 0.0;
};

// feed_slots runs parallel to the Feed ports. currents runs parallel to the segment mappings, in
// listing order. power_slots is indexed in the power-budget key order.
struct ParseState {
    OutputParserState sections;
    std::vector<std::optional<FeedResult>> feed_slots;
    std::vector<Complex> currents;
    std::vector<PatternRow> pattern_rows;
    PowerSlots power_slots;
};

// Linear search, since a listing can enter at most the four named sections.
bool was_entered(const OutputParserState& state, OutputSection section) {
    return std::ranges::find(state.entered, section) != state.entered.end();
}

// Lines with fewer than 11 numeric fields, such as column headings, are skipped. The first two
// fields are matched against each port's tag and row, and fields 7 and 8 are taken as resistance
// and reactance. One row can fill several slots when ports share a tag and row.
Status read_feed_row(std::string_view line, const std::vector<NecFeedPort>& feed_ports, const RunSettings& settings,
                     ParseState& state) {
    const std::vector<double> fields = ORVEX_TRY(scan_numeric_fields(line));
    if (fields.size() < 11)
        return {};
    const double resistance = fields[6];
    const double reactance = fields[7];
    for (std::size_t i = 0; i < feed_ports.size(); ++i) {
        const NecFeedPort& port = feed_ports[i];
        // A port with a tag or row below 1 never matches, so its slot stays empty and the parse
        // later fails with MISSING_FEED_ROW.
        if (port.tag < 1 || static_cast<double>(port.tag) != fields[0] || port.row < 1 ||
            static_cast<double>(port.row) != fields[1])
            continue;
        if (state.feed_slots[i]) {
            // nec2c prints one row per excitation card: two Feeds sharing a
            // port give the same row twice.
            const FeedResult& held = *state.feed_slots[i];
            if (held.resistance_ohms == resistance && held.reactance_ohms == reactance)
                continue;
            return malformed(DUPLICATE_FEED_ROW);
        }
        // Any impedance that compute_swr cannot turn into an SWR against the reference impedance
        // is reported as an invalid Feed impedance.
        auto swr = compute_swr(resistance, reactance, settings.reference_impedance_ohms);
        if (!swr)
            return malformed(INVALID_FEED_IMPEDANCE);
        state.feed_slots[i] = FeedResult{port.feed_id, resistance, reactance, *swr};
    }
    return {};
}

// Rows are matched by position: the n-th numeric row must belong to segments[n]. Lines with no
// numbers are skipped, and a row once every segment is filled is rejected.
Status read_current_row(std::string_view line, const std::vector<NecSegmentMapping>& segments,
                        const RunSettings& settings, ParseState& state) {
    const std::vector<double> fields = ORVEX_TRY(scan_numeric_fields(line));
    if (fields.empty())
        return {};
    if (fields.size() != 10 || state.currents.size() >= segments.size())
        return malformed(BAD_CURRENT_ROW);
    const NecSegmentMapping& mapping = segments[state.currents.size()];
    // The row is checked against the listing's own, unoriented values before the mapping's
    // orientation is applied to the stored phasor.
    ORVEX_CHECK(check_current_row(fields, mapping, settings.frequency_hz));
    state.currents.push_back({mapping.orientation * fields[6], mapping.orientation * fields[7]});
    return {};
}

// Lines with fewer than 11 fields are ignored. The negated range tests also reject NaN angles, and
// the row count is capped at the full grid size.
Status read_pattern_row(std::string_view line, ParseState& state) {
    const std::vector<double> fields = ORVEX_TRY(scan_numeric_fields(line));
    if (fields.size() < 11)
        return {};
    const double theta = fields[0];
    const double phi = fields[1];
    if (!(theta >= 0.0 && theta <= 180.0) || !(phi >= 0.0 && phi < 360.0) ||
        state.pattern_rows.size() >= OPENNEC_PATTERN_FULL_ROWS)
        return malformed(BAD_PATTERN_ROW);
    state.pattern_rows.push_back({theta, phi, fields[4]});
    return {};
}

// Elevation is 90 degrees minus theta, so theta 30 gives elevation 60. relative_db is the gain
// minus the grid peak, and it may exceed zero by at most 1e-9.
Result<PatternSample> make_pattern_sample(const PatternRow& row, double peak, bool absolute) {
    const domain::Angle azimuth = ORVEX_TRY(domain::angle_from_degrees(row.phi));
    const domain::Angle elevation = ORVEX_TRY(domain::angle_from_degrees(90.0 - row.theta));
    const double relative = row.total_gain - peak;
    const double elevation_degrees = 90.0 - row.theta;
    const bool in_bounds = std::isfinite(relative) && relative <= 1e-9 && row.phi >= 0.0 && row.phi < 360.0 &&
                           elevation_degrees >= -90.0 && elevation_degrees <= 90.0 &&
                           (!absolute || std::isfinite(row.total_gain));
    // Absolute gain must also be finite. Gains at or below -999.99 are kept, but marked
    // below_floor.
    if (!in_bounds)
        return fail(DomainErrorCode::InvalidSolverResult, PATTERN_SAMPLE_BOUNDS);
    return PatternSample{
        .absolute = absolute,
        .gain_db = row.total_gain,
        .azimuth_rad = azimuth.radians(),
        .elevation_rad = elevation.radians(),
        .relative_db = relative,
        .below_floor = row.total_gain <= -999.99,
    };
}

// The grid must have exactly the full-grid or the upper-grid row count, and its section must have
// appeared in the listing.
Result<RadiationPattern> finish_pattern(const ParseState& state, const RunSettings& settings) {
    const std::size_t rows = state.pattern_rows.size();
    if (!was_entered(state.sections, OutputSection::RadiationPatterns) ||
        (rows != OPENNEC_PATTERN_FULL_ROWS && rows != OPENNEC_PATTERN_UPPER_ROWS))
        return malformed(PATTERN_INCOMPLETE);
    if (state.pattern_rows.empty())
        return malformed(PATTERN_NO_MAXIMUM);
    // The peak is chosen by domain::total_order_key; because the test uses >=, the last of several
    // equal keys is kept.
    double peak = state.pattern_rows.front().total_gain;
    for (const PatternRow& row : state.pattern_rows) {
        if (domain::total_order_key(row.total_gain) >= domain::total_order_key(peak))
            peak = row.total_gain;
    }
    std::vector<PatternSample> samples;
    samples.reserve(rows);
    // Any sample or grid validation failure is reported as a single malformed PATTERN_CONTRACT
    // error.
    for (const PatternRow& row : state.pattern_rows) {
        auto sample = make_pattern_sample(row, peak, settings.absolute_gain);
        if (!sample)
            return malformed(PATTERN_CONTRACT);
        samples.push_back(*sample);
    }
    auto pattern = validate_radiation_pattern(std::move(samples));
    if (!pattern)
        return malformed(PATTERN_CONTRACT);
    return std::move(*pattern);
}

// Requires a model and exactly one parsed row per segment mapping. Only mappings of kind 1 produce
// samples directly; extra samples then reuse listed rows by 1-based index.
Result<CurrentDistribution> finish_currents(const ParseState& state, const std::vector<NecSegmentMapping>& segments,
                                            const std::vector<NecCurrentSample>& extra_samples,
                                            const RunSettings& settings, const SolverModel* model) {
    if (model == nullptr)
        return malformed(CURRENT_NO_MODEL);
    if (!was_entered(state.sections, OutputSection::Currents) || state.currents.size() != segments.size())
        return malformed(CURRENT_INCOMPLETE);
    std::vector<RawCurrentSample> raw;
    raw.reserve(segments.size());
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (segments[i].kind != 1)
            continue;  // the Gamma/Omega source branch has no Solver segment
        raw.push_back(RawCurrentSample{.position = segments[i].position,
                                       .segment_index = segments[i].solver_segment,
                                       .current_real = state.currents[i].real,
                                       .current_imag = state.currents[i].imag});
    }
    for (const NecCurrentSample& extra : extra_samples) {
        if (extra.row < 1 || extra.row > segments.size())
            return malformed(CURRENT_CONTRACT);
        // The stored current is already turned to its mapping's direction.
        const double sign = extra.orientation * segments[extra.row - 1].orientation;
        raw.push_back(RawCurrentSample{.position = extra.position,
                                       .segment_index = extra.solver_segment,
                                       .current_real = sign * state.currents[extra.row - 1].real,
                                       .current_imag = sign * state.currents[extra.row - 1].imag});
    }
    // Any validation failure is reported as a malformed CURRENT_CONTRACT error.
    auto currents = validate_current_distribution(*model, settings.frequency_hz, false, false, raw);
    if (!currents)
        return malformed(CURRENT_CONTRACT);
    return std::move(*currents);
}

// Reached only when power_budget is set, and parse_opennec_output has then already required a
// model and exactly one Feed port. That makes feed_ports.front() the single Feed.
Result<PowerBudget> finish_power(const ParseState& state, const std::vector<NecFeedPort>& feed_ports,
                                 const RunSettings& settings, const SolverModel* model) {
    if (model == nullptr)
        return malformed(POWER_NO_MODEL);
    const PowerBudgetRows rows = ORVEX_TRY(finish_power_budget_rows(state.power_slots));
    const double input = rows.input_power;
    const double sum = rows.radiated_power + rows.structure_loss + rows.network_loss;
    // The input must be positive and equal the sum of the three outputs to within 0.02 percent, or
    // 2e-12 W near zero. Efficiency must be within 0.02 points of 100 * radiated / input. For
    // example, input 100, radiated 95, structure 5 and network 0 require an efficiency between
    // 94.98 and 95.02.
    const bool consistent =
        input > 0.0 && std::fabs(input - sum) <= std::max(std::max(input, sum) * 2e-4, 2e-12) &&
        std::fabs(100.0 * rows.radiated_power / input - rows.efficiency_percent) <= 0.02;
    if (!consistent)
        return malformed(POWER_INCONSISTENT);

    // Marks terms the listing cannot supply; measured terms from make_power_term use normalization
    // 0 instead.
    const PowerTerm unavailable{.watts = 0.0, .kind = 0, .normalization = POWER_TERM_UNAVAILABLE};
    const PowerTerm accepted = ORVEX_TRY(make_power_term(rows.input_power));
    const PowerTerm radiated = ORVEX_TRY(make_power_term(rows.radiated_power));
    // With Loads the listing's structure loss includes them: no conductor loss can be told apart.
    PowerTerm conductor = unavailable;
    if (model->loads.empty())
        conductor = ORVEX_TRY(make_power_term(rows.structure_loss));
    const PowerTerm network = ORVEX_TRY(make_power_term(rows.network_loss));

    auto budget = validate_power_budget(*model, settings.frequency_hz, feed_ports.front().feed_id, conductor,
                                        unavailable, network, accepted, radiated);
    if (!budget)
        return malformed(POWER_CONTRACT);
    return std::move(*budget);
}

}  // namespace

// Scans left to right and skips bytes that cannot start a token, so digits inside words are read
// too: "SEG12" yields 12. A token is an optional sign, digits, an optional point with digits, and
// an optional E or D exponent that needs at least one digit.
Result<std::vector<double>> scan_numeric_fields(std::string_view line) {
    std::vector<double> fields;
    std::size_t i = 0;
    while (i < line.size()) {
        if (!starts_token(line, i)) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        std::size_t end = i;
        if (line[end] == '+' || line[end] == '-')
            ++end;
        while (end < line.size() && is_digit(line[end]))
            ++end;
        if (end < line.size() && line[end] == '.') {
            ++end;
            while (end < line.size() && is_digit(line[end]))
                ++end;
        }
        if (end < line.size() && is_exponent_letter(line[end])) {
            std::size_t digits = end + 1;
            if (digits < line.size() && (line[digits] == '+' || line[digits] == '-'))
                ++digits;
            // Each retry of "12E" stops at the same dangling E, so that text yields no field at
            // all.
            if (digits >= line.size() || !is_digit(line[digits])) {
                // Not a number after all: look again from the next byte.
                i = start + 1;
                continue;
            }
            end = digits;
            while (end < line.size() && is_digit(line[end]))
                ++end;
        }
        // A token is parsed before the count is checked, so a bad token reports its own error even
        // on a row that already has too many fields.
        const double value = ORVEX_TRY(read_token(line.substr(start, end - start)));
        if (fields.size() == OPENNEC_OUTPUT_MAX_FIELDS)
            return malformed(TOO_MANY_FIELDS);
        fields.push_back(value);
        i = end;
    }
    return fields;
}

// Each heading is allowed once per listing, including headings of sections whose results were not
// requested.
Status enter_output_section(OutputParserState& state, OutputSection section) {
    if (was_entered(state, section))
        return malformed(DUPLICATE_SECTION);
    state.entered.push_back(section);
    state.current = section;
    return {};
}

// Lines without '=' are ignored. The text before '=' is the trimmed key, and the text after it
// must be exactly two blank-separated tokens: a number and a unit. The unit must be PERCENT for
// EFFICIENCY and WATTS for every other key.
Status parse_power_budget_rows(std::string_view line, PowerSlots& slots) {
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return {};
    std::string_view key = line.substr(0, equals);
    while (!key.empty() && is_blank(key.front()))
        key.remove_prefix(1);
    while (!key.empty() && is_blank(key.back()))
        key.remove_suffix(1);
    const std::string_view unit = key == "EFFICIENCY" ? "PERCENT" : "WATTS";

    std::vector<std::string_view> tokens;
    const std::string_view rest = line.substr(equals + 1);
    for (std::size_t i = 0; i < rest.size();) {
        if (is_blank(rest[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < rest.size() && !is_blank(rest[end]))
            ++end;
        tokens.push_back(rest.substr(i, end - i));
        i = end;
    }
    // The unit is checked before the key is looked up, so an unknown key with a wrong unit reports
    // POWER_UNIT.
    if (tokens.size() != 2 || tokens[1] != unit)
        return malformed(POWER_UNIT);

    const std::vector<double> scalar = ORVEX_TRY(scan_numeric_fields(tokens[0]));
    if (scalar.size() != 1)
        return malformed(POWER_SCALAR);

    constexpr std::string_view keys[] = {"INPUT POWER", "RADIATED POWER", "STRUCTURE LOSS", "NETWORK LOSS",
                                         "EFFICIENCY"};
    const auto* found = std::ranges::find(keys, key);
    if (found == std::end(keys))
        return malformed(POWER_UNKNOWN);
    // The slot index is the key's position, the same order used by POWER_MISSING and
    // finish_power_budget_rows.
    std::optional<double>& slot = slots[static_cast<std::size_t>(found - std::begin(keys))];
    if (slot)
        return malformed(POWER_DUPLICATE);

    double value = scalar.front();
    // OpenNEC prints rounding noise around zero as tiny negatives.
    if (value < 0.0 && -value <= 2e-12)
        value = 0.0;
    if (value < 0.0)
        return malformed(POWER_NEGATIVE);
    slot = value;
    return {};
}

// Reports the first missing row in key order, e.g. missing input power is reported before missing
// efficiency.
Result<PowerBudgetRows> finish_power_budget_rows(const PowerSlots& slots) {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i])
            return malformed(POWER_MISSING[i]);
    }
    return PowerBudgetRows{
        .input_power = *slots[0],
        .radiated_power = *slots[1],
        .structure_loss = *slots[2],
        .network_loss = *slots[3],
        .efficiency_percent = *slots[4],
    };
}

// The first two fields must match the mapping's row and tag. Centre and length are compared in
// wavelengths: metres times frequency / 2.998e8. At 14 MHz, k is about 0.0467 per metre, so a
// centre x of 2 m must be listed within 5.1e-5 of about 0.0934.
Status check_current_row(std::span<const double> fields, const NecSegmentMapping& mapping, double frequency_hz) {
    if (fields.size() != 10)
        return malformed(BAD_CURRENT_ROW);
    if (mapping.row < 1 || static_cast<double>(mapping.row) != fields[0] || mapping.tag < 1 ||
        static_cast<double>(mapping.tag) != fields[1])
        return malformed(CURRENT_REORDERED);

    const double k = frequency_hz / LISTING_SPEED_OF_LIGHT;
    const bool centre_matches = std::fabs(mapping.centre.x() * k - fields[2]) <= 5.1e-5 &&
                                std::fabs(mapping.centre.y() * k - fields[3]) <= 5.1e-5 &&
                                std::fabs(mapping.centre.z() * k - fields[4]) <= 5.1e-5 &&
                                std::fabs(fields[5] - mapping.length * k) <= 5.1e-6;
    const double magnitude = std::hypot(fields[6], fields[7]);
    // The listed magnitude must match the hypotenuse of the real and imaginary parts to within
    // 0.05 percent, or 1e-12 absolute.
    const bool magnitude_matches =
        std::fabs(fields[8] - magnitude) <= std::max(std::max(magnitude, fields[8]) * 5e-4, 1e-12);
    bool phase_matches = true;
    // The phase is only checked for non-zero currents. The wrapped distance handles the seam: a
    // listed 179.995 against a computed -179.995 gives d = 359.99, and min(d, 360 - d) = 0.01
    // passes.
    if (magnitude > 0.0) {
        const double phase = fields[9];
        const double d = std::fmod(std::fabs(phase - std::atan2(fields[7], fields[6]) * 180.0 / std::numbers::pi),
                                   360.0);
        phase_matches = phase >= -180.0 && phase <= 180.0 && std::min(d, 360.0 - d) <= 0.02;
    }
    if (!centre_matches || !magnitude_matches || !phase_matches)
        return malformed(CURRENT_CONTRADICTS);
    return {};
}

Result<PowerTerm> make_power_term(double watts) {
    // The negated comparison also rejects NaN.
    if (!std::isfinite(watts) || !(watts >= 0.0))
        return fail(DomainErrorCode::InvalidSolverResult, POWER_TERM_INVALID);
    return PowerTerm{.watts = watts, .kind = 0, .normalization = 0};
}

// Checks the mappings each requested result needs before reading anything. Rows in sections whose
// results were not requested are skipped, while Feed rows are always read. Results are then
// finished in the order currents, pattern, power, and the first failure is returned.
Result<BackendOutput> parse_opennec_output(std::string_view listing, const std::vector<NecFeedPort>& feed_ports,
                                           const RunSettings& settings,
                                           const std::vector<NecSegmentMapping>& segments,
                                           const SolverModel* model,
                                           const std::vector<NecCurrentSample>& extra_samples) {
    if (feed_ports.empty())
        return malformed(NO_FEED_MAPPING);
    if (settings.current_distribution &&
        (model == nullptr || segments.empty() || segments.size() > OPENNEC_OUTPUT_MAX_CURRENT_ROWS))
        return malformed(NO_CURRENT_MAPPING);
    if (settings.power_budget && (model == nullptr || feed_ports.size() != 1))
        return malformed(NO_POWER_MAPPING);
    if (listing.size() > OPENNEC_OUTPUT_MAX_BYTES)
        return over_limit(LISTING_TOO_LARGE);

    // Every limit is checked over the whole listing before any line is read.
    std::size_t line_count = 0;
    bool line_too_long = false;
    for_each_line(listing, [&](std::string_view line) {
        ++line_count;
        line_too_long = line_too_long || line.size() > OPENNEC_OUTPUT_MAX_LINE_BYTES;
    });
    if (line_count > OPENNEC_OUTPUT_MAX_LINES)
        return over_limit(TOO_MANY_LINES);
    if (line_too_long)
        return over_limit(LINE_TOO_LONG);

    ParseState state;
    // Sized to the ports so read_feed_row can fill slots by port position.
    state.feed_slots.resize(feed_ports.size());
    Status status;
    // After the first failing line, the remaining lines are passed over without parsing.
    for_each_line(listing, [&](std::string_view line) {
        if (!status)
            return;
        // The immediately invoked lambda lets each case return its own Status. A heading is tested
        // before the end markers, so a line holding both enters the section.
        status = [&]() -> Status {
            if (const OutputSection heading = heading_of(line); heading != OutputSection::None)
                return enter_output_section(state.sections, heading);
            if (ends_section(line)) {
                state.sections.current = OutputSection::None;
                return {};
            }
            switch (state.sections.current) {
                case OutputSection::None: return {};
                case OutputSection::InputParameters: return read_feed_row(line, feed_ports, settings, state);
                case OutputSection::Currents:
                    return settings.current_distribution ? read_current_row(line, segments, settings, state)
                                                         : Status{};
                case OutputSection::RadiationPatterns:
                    return settings.radiation_pattern ? read_pattern_row(line, state) : Status{};
                case OutputSection::PowerBudget:
                    return settings.power_budget ? parse_power_budget_rows(line, state.power_slots) : Status{};
            }
            return {};
        }();
    });
    // Stops with the failing line's error, if there was one.
    ORVEX_CHECK(status);

    // The input section and a row for every Feed are required whatever results were requested.
    if (!was_entered(state.sections, OutputSection::InputParameters))
        return malformed(NO_INPUT_SECTION);
    std::vector<FeedResult> feed_results;
    feed_results.reserve(feed_ports.size());
    for (const std::optional<FeedResult>& slot : state.feed_slots) {
        if (!slot)
            return malformed(MISSING_FEED_ROW);
        feed_results.push_back(*slot);
    }

    std::optional<CurrentDistribution> currents;
    if (settings.current_distribution)
        currents = ORVEX_TRY(finish_currents(state, segments, extra_samples, settings, model));
    std::optional<RadiationPattern> pattern;
    if (settings.radiation_pattern)
        pattern = ORVEX_TRY(finish_pattern(state, settings));
    std::optional<PowerBudget> budget;
    if (settings.power_budget)
        budget = ORVEX_TRY(finish_power(state, feed_ports, settings, model));

    return assemble_backend_output(std::move(feed_results), std::move(pattern), std::move(currents),
                                   std::move(budget), {});
}

}  // namespace orvex::solver
