/*
 * Tests for the OpenNEC listing parser. parse_opennec_output takes a text listing, the expected
 * Feed ports, the run settings, the deck's segment mappings and an optional Solver Model, and
 * builds a BackendOutput with Feed results, current samples, a radiation pattern and a power
 * budget. Most tests load the complete.out fixture, append a radiation grid built by
 * pattern_section, change one substring with replace_once, and expect either a matching output or
 * a given error code and message. Smaller pieces are also tested on their own:
 * scan_numeric_fields, check_current_row, make_power_term, parse_power_budget_rows and
 * finish_power_budget_rows. results_fixture supplies the model, the constants and the comparison
 * helpers.
 */
#include "orvex/solver/backends/opennec_output.hpp"

#include "results_fixture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace orvex::solver {
namespace {

using namespace testing;

// Error messages shared by several cases below, so the table entries and the direct
// check_current_row test expect the same text.
constexpr const char* MALFORMED_CURRENT_ROW = "OpenNEC current output contains a malformed or extra row";
constexpr const char* CURRENT_CONTRADICTS = "OpenNEC current row contradicts its mapping or phasor";
constexpr const char* INCOMPLETE_GRID = "OpenNEC output lacks the complete requested radiation grid";

// Binary mode keeps CR bytes as they are, so the CRLF test controls its line endings itself. The
// whole file is read into one string.
std::string read_fixture(const std::string& name) {
    std::ifstream in(std::string(ORVEX_TEST_DATA_DIR) + "/opennec/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Formats with std::to_chars in fixed notation, which ignores the locale. For example, fixed(5.0,
// 2) gives "5.00" and fixed(1.85, 2) gives "1.85", matching the pattern columns. The error code is
// not checked, and 64 bytes is enough for the small angles and gains used here.
std::string fixed(double value, int precision) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision).ptr;
    return {buffer, end};
}

// Only the first occurrence is replaced. If `from` is not found, the gtest fatal assertion fails
// the test but only returns from this helper, so the caller goes on with the text unchanged.
void replace_once(std::string& text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// A plane that falls with both angles, so the largest gain, 2.15 dB, is at theta 0 and phi 0. For
// example, theta 5 and phi 5 give 2.15 - 0.25 - 0.05 = 1.85.
double total_gain_at(double theta, double phi) { return 2.15 - theta * 0.05 - phi * 0.01; }

// A pattern section of `rows` rows: phi 0..355 in 5 degree steps within each
// theta, theta 0, 5, ... wrapping after theta_count values.
std::string pattern_section(int theta_count, int rows) {
    // Four heading lines that open the radiation section, followed by one data row per direction.
    std::string text =
        "                             ---------- RADIATION PATTERNS -----------\n"
        " ---- ANGLES -----     --- POWER GAINS ---       ---- POLARIZATION ----   ---- E(THETA) ----\n"
        "  THETA      PHI       VERTC   HORIZ   TOTAL      AXIAL     TILT  SENSE   MAGNITUDE   PHASE\n"
        " DEGREES   DEGREES       DB      DB      DB       RATIO     DEG.            VOLTS     DEGREES\n";
    // Each theta has 72 phi values (0 to 355). Full grids are 19 × 72 = 1368 rows (theta 0 to 90)
    // or 37 × 72 = 2664 rows (theta 0 to 180).
    for (int i = 0; i < rows; ++i) {
        // i / 72 is the theta index and i % 72 is the phi index. For example, i = 73 gives theta 5
        // and phi 5. If rows exceeds theta_count × 72, theta wraps back to 0 and directions
        // repeat.
        const double theta = 5.0 * ((i / 72) % theta_count);
        const double phi = 5.0 * (i % 72);
        // The VERTC column is always -999.99. HORIZ and TOTAL both carry total_gain_at, and the
        // polarization and E-field columns are constant.
        text += "  " + fixed(theta, 2) + "    " + fixed(phi, 2) + "   -999.99  " + fixed(total_gain_at(theta, phi), 2) +
                "  " + fixed(total_gain_at(theta, phi), 2) + "   0.00000   90.00 LINEAR   1.0000E-01    0.00   0.0000E+00    0.00\n";
    }
    return text;
}

// Builds one deck-to-model mapping. Kind 1 gets position 0.5 and any other kind gets 0.0. The tag
// always equals the row, and segment_number is always 1.
NecSegmentMapping mapping(std::uint32_t kind, std::uint32_t solver_segment, domain::Point3 centre, double length,
                          double orientation, std::uint32_t row) {
    return NecSegmentMapping{.kind = kind,
                             .solver_segment = solver_segment,
                             .position = kind == 1 ? 0.5 : 0.0,
                             .centre = centre,
                             .length = length,
                             .orientation = orientation,
                             .row = row,
                             .tag = row,
                             .segment_number = 1};
}

// The deck of the fixture: three Solver segments, the second printed against
// its direction, and a source-branch segment that belongs to no Solver segment.
std::vector<NecSegmentMapping> fixture_segments() {
    // The tests expect three current samples from these four entries, so the kind 0 entry (the
    // fourth) produces none. Orientation -1.0 on the second entry is what flips the sign of its
    // stored current.
    return {mapping(1, 0, point(0.5, 0, 0), 1.0, 1.0, 1), mapping(1, 1, point(1.5, 0, 0), 1.0, -1.0, 2),
            mapping(1, 2, point(0, 1, 1), 2.0, 1.0, 3), mapping(0, 2, point(0, 1.5, 0), 0.5, 1.0, 4)};
}

// The power-budget path requires exactly one Feed and its model, as the precondition messages
// state. Dropping the last Feed of test_model gives a model that the full parse_all accepts.
SolverModel single_feed_model() {
    SolverModel model = test_model();
    model.feeds.pop_back();
    return model;
}

// absolute_gain follows the pattern flag, so every requested pattern is read as absolute gain.
RunSettings settings_with(bool currents, bool pattern, bool power) {
    return RunSettings{.frequency_hz = MODEL_FREQUENCY,
                       .reference_impedance_ohms = REFERENCE_OHMS,
                       .current_distribution = currents,
                       .radiation_pattern = pattern,
                       .absolute_gain = pattern,
                       .power_budget = power};
}

// A single expected port whose numbers, 1 and 1, match the first two fields of the fixture's Feed
// row for FEED_A.
const std::vector<NecFeedPort> PORT_A = {NecFeedPort{FEED_A, 1, 1}};

// Requests currents, pattern and power together with the fixture segments. The result must
// therefore pass every section's checks at once.
Result<BackendOutput> parse_all(const std::string& listing, const SolverModel& model,
                                const std::vector<NecFeedPort>& ports = PORT_A) {
    return parse_opennec_output(listing, ports, settings_with(true, true, true), fixture_segments(), &model);
}

TEST(OpenNecOutput, CompleteListingParsesIntoCheckedOutput) {
    const SolverModel model = single_feed_model();
    const RunSettings settings = settings_with(true, true, true);
    // 1368 rows is the full 19-theta grid. A smaller or uneven count fails as an incomplete grid
    // (see PatternRowCounts).
    const auto output = parse_all(read_fixture("complete.out") + pattern_section(19, 1368), model);
    ASSERT_TRUE(output) << output.error().display();

    ASSERT_EQ(output->feed_results.size(), 1u);
    // Resistance 70 Ω and reactance 10 Ω, taken from the Feed row whose fields include 7.0000E+01
    // and 1.0000E+01.
    EXPECT_EQ(output->feed_results[0], feed_result(FEED_A, 70.0, 10.0));
    EXPECT_TRUE(output->diagnostics.empty());

    ASSERT_TRUE(output->current_distribution);
    const auto& samples = output->current_distribution->samples;
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_EQ(samples[0].segment_index, 0u);
    EXPECT_EQ(samples[0].current_real, 1.0e-2);
    EXPECT_EQ(samples[0].current_imag, 0.0);
    // Printed against the segment's direction: stored with its sign flipped.
    EXPECT_EQ(samples[1].current_real, -2.0e-3);
    EXPECT_EQ(samples[1].current_imag, 2.0e-3);
    EXPECT_EQ(samples[2].current_real, 0.0);
    // Position 0.5 comes from the kind 1 mapping and not from the listing.
    EXPECT_EQ(samples[2].position, 0.5);
    EXPECT_FALSE(output->current_distribution->relative_only);
    EXPECT_FALSE(output->current_distribution->partial);

    ASSERT_TRUE(output->radiation_pattern);
    const auto& pattern = *output->radiation_pattern;
    ASSERT_EQ(pattern.samples.size(), 1368u);
    // Sample 0 is theta 0, phi 0, where total_gain_at is largest, so it is the peak and its
    // relative gain is 0 dB.
    EXPECT_EQ(pattern.peak_index, 0u);
    EXPECT_TRUE(pattern.samples[0].absolute);
    EXPECT_EQ(pattern.samples[0].gain_db, 2.15);
    EXPECT_EQ(pattern.samples[0].relative_db, 0.0);
    // Theta 0 maps to an elevation of 90 degrees, so elevation is measured up from the horizon
    // while theta is measured from the zenith.
    EXPECT_EQ(pattern.samples[0].elevation_rad, 90.0 * domain::RADIANS_PER_DEGREE);
    // Index 73 is the second row of the theta 5 block (phi 5), so the azimuth is 5 degrees and the
    // gain is 2.15 - 0.25 - 0.05 = 1.85 dB.
    EXPECT_EQ(pattern.samples[73].azimuth_rad, 5.0 * domain::RADIANS_PER_DEGREE);
    EXPECT_EQ(pattern.samples[73].gain_db, 1.85);
    EXPECT_FALSE(pattern.samples[73].below_floor);

    ASSERT_TRUE(output->power_budget);
    const PowerBudget& budget = *output->power_budget;
    EXPECT_EQ(budget.feed_id, FEED_A);
    // In the fixture budget, accepted = radiated + structure loss + network loss: 1.0e-2 = 9.5e-3
    // + 5.0e-4 + 0. The listing gives no ground term, so that term is unavailable.
    EXPECT_EQ(budget.accepted_power, term(1.0e-2));
    EXPECT_EQ(budget.radiated_power, term(9.5e-3));
    EXPECT_EQ(budget.conductor_loss, term(5.0e-4));
    EXPECT_EQ(budget.network_loss, term(0.0));
    EXPECT_EQ(budget.ground_loss.normalization, POWER_TERM_UNAVAILABLE);

    // The parsed output must also pass the shared result validation against the same model and
    // settings.
    const auto checked = validate_complete_output(CONTEXT_ID, model, settings, *output, false);
    EXPECT_TRUE(checked) << checked.error().display();
}

TEST(OpenNecOutput, CrLfListingParsesLikeLf) {
    const SolverModel model = single_feed_model();
    // Uses the 37-theta grid (theta 0 to 180) so the CRLF case also covers the larger row count.
    const std::string lf = read_fixture("complete.out") + pattern_section(37, 2664);
    std::string crlf;
    // Every LF becomes CRLF, including those in the fixture text and the pattern rows.
    for (char c : lf)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    const auto a = parse_all(lf, model);
    const auto b = parse_all(crlf, model);
    ASSERT_TRUE(a) << a.error().display();
    ASSERT_TRUE(b) << b.error().display();
    // Equal outputs show that a trailing CR changes no field, heading or row count.
    EXPECT_EQ(*a, *b);
    EXPECT_EQ(a->radiation_pattern->samples.size(), 2664u);
}

TEST(OpenNecOutput, FeedRowsFillEveryMatchingPort) {
    const std::string listing = read_fixture("complete.out");
    const RunSettings none = settings_with(false, false, false);

    // With nothing requested, an empty mapping and a null model are accepted, since only the Feed
    // rows are read.
    const auto both = parse_opennec_output(listing, {{FEED_A, 1, 1}, {FEED_B, 3, 3}}, none, {}, nullptr);
    ASSERT_TRUE(both) << both.error().display();
    ASSERT_EQ(both->feed_results.size(), 2u);
    // The fixture prints this reactance as 5.0D+01's negative-zero companion, so it is read as
    // -0.0. The result compares equal to +0.0, so the next line checks the sign bit separately.
    EXPECT_EQ(both->feed_results[1], feed_result(FEED_B, 50.0, -0.0));  // Fortran 5.0D+01
    EXPECT_TRUE(std::signbit(both->feed_results[1].reactance_ohms));
    EXPECT_FALSE(both->current_distribution || both->radiation_pattern || both->power_budget);

    // Two Feeds on one port both receive the row.
    const auto shared = parse_opennec_output(listing, {{FEED_A, 1, 1}, {FEED_B, 1, 1}}, none, {}, nullptr);
    ASSERT_TRUE(shared) << shared.error().display();
    EXPECT_EQ(shared->feed_results[1], feed_result(FEED_B, 70.0, 10.0));

    // A zero input resistance is a total reflection, not an error.
    std::string open = listing;
    // With R = 0 the Feed's SWR becomes infinite instead of the parse failing.
    replace_once(open, "7.0000E+01  1.0000E+01", "0.0000E+00  1.0000E+01");
    const auto reflected = parse_opennec_output(open, PORT_A, none, {}, nullptr);
    ASSERT_TRUE(reflected) << reflected.error().display();
    EXPECT_TRUE(reflected->feed_results[0].swr.is_infinite());
}

TEST(OpenNecOutput, LoadsHideTheConductorLoss) {
    SolverModel model = single_feed_model();
    // Adding any load to the model makes the parser report conductor loss as unavailable. The
    // network loss still comes from the listing.
    model.loads.push_back(SolverLoad{.load_id = FEED_ABSENT,
                                      .target = domain::center_attachment_of(COMPONENT),
                                      .model = domain::LoadImpedanceModel{},
                                      .node = 2});
    const auto output = parse_all(read_fixture("complete.out") + pattern_section(19, 1368), model);
    ASSERT_TRUE(output) << output.error().display();
    EXPECT_EQ(output->power_budget->conductor_loss.normalization, POWER_TERM_UNAVAILABLE);
    EXPECT_EQ(output->power_budget->network_loss, term(0.0));
}

TEST(OpenNecOutput, PreconditionsAreCheckedInOrder) {
    const SolverModel model = test_model();
    // The input is one byte over the size limit. Each case except the last fails on an earlier
    // precondition, which shows that those checks run before the byte limit is applied.
    const std::string too_big(OPENNEC_OUTPUT_MAX_BYTES + 1, ' ');
    const std::vector<NecFeedPort> two = {{FEED_A, 1, 1}, {FEED_B, 3, 3}};
    const std::vector<NecSegmentMapping> no_segments;
    struct Case {
        std::vector<NecFeedPort> ports;
        RunSettings settings;
        const std::vector<NecSegmentMapping>* segments;
        const SolverModel* model;
        DomainErrorCode code;
        std::string_view detail;
    };
    const std::vector<NecSegmentMapping> segments = fixture_segments();
    // One mapping more than the current-row limit, which counts as an invalid mapping like a null
    // model or an empty list.
    const std::vector<NecSegmentMapping> too_many(OPENNEC_OUTPUT_MAX_CURRENT_ROWS + 1, segments[0]);
    // The cases in order: no ports, currents with no model, currents with no mappings, too many
    // mappings, power with two ports, power with no model, and finally valid arguments, where only
    // the byte limit remains to fail.
    const Case cases[] = {
        {{}, settings_with(true, false, true), &no_segments, nullptr, DomainErrorCode::SolverOutputMalformed,
         "OpenNEC parser has no expected Feed mapping"},
        {two, settings_with(true, false, true), &segments, nullptr, DomainErrorCode::SolverOutputMalformed,
         "OpenNEC current parser lacks a valid bounded deck/model mapping"},
        {two, settings_with(true, false, true), &no_segments, &model, DomainErrorCode::SolverOutputMalformed,
         "OpenNEC current parser lacks a valid bounded deck/model mapping"},
        {two, settings_with(true, false, true), &too_many, &model, DomainErrorCode::SolverOutputMalformed,
         "OpenNEC current parser lacks a valid bounded deck/model mapping"},
        {two, settings_with(false, false, true), &no_segments, &model, DomainErrorCode::SolverOutputMalformed,
         "OpenNEC power parser requires exactly one Feed and its Solver Model"},
        {PORT_A, settings_with(false, false, true), &no_segments, nullptr, DomainErrorCode::SolverOutputMalformed,
         "OpenNEC power parser requires exactly one Feed and its Solver Model"},
        {PORT_A, settings_with(true, false, true), &segments, &model, DomainErrorCode::SolverOutputLimitExceeded,
         "OpenNEC output exceeds the parser byte limit"},
    };
    for (const Case& c : cases) {
        expect_error(parse_opennec_output(too_big, c.ports, c.settings, *c.segments, c.model), c.code, c.detail,
                     c.detail);
    }
}

TEST(OpenNecOutput, SizeAndLineLimits) {
    const SolverModel model = single_feed_model();
    const std::string base = read_fixture("complete.out") + pattern_section(19, 1368);

    // Exactly 8 MiB is parsed; one byte more is refused before any line is read.
    std::string exact = base;
    // Each filler line is exactly 100 bytes (99 spaces and an LF). Trailing spaces then pad the
    // text to the exact byte limit.
    const std::string filler = std::string(99, ' ') + "\n";
    while (exact.size() + filler.size() <= OPENNEC_OUTPUT_MAX_BYTES)
        exact += filler;
    exact.append(OPENNEC_OUTPUT_MAX_BYTES - exact.size(), ' ');
    ASSERT_EQ(exact.size(), OPENNEC_OUTPUT_MAX_BYTES);
    const auto accepted = parse_all(exact, model);
    EXPECT_TRUE(accepted) << accepted.error().display();
    expect_error(parse_all(exact + " ", model), DomainErrorCode::SolverOutputLimitExceeded,
                 "OpenNEC output exceeds the parser byte limit", "8 MiB + 1");

    // 100000 lines pass (a final LF starts no line); one more does not.
    std::string lines = base;
    // Counts LF bytes. Because a final LF starts no new line, appending LFs until the count
    // reaches the limit gives exactly the maximum number of lines.
    const std::size_t base_lines = static_cast<std::size_t>(std::count(base.begin(), base.end(), '\n'));
    lines.append(OPENNEC_OUTPUT_MAX_LINES - base_lines, '\n');
    EXPECT_TRUE(parse_all(lines, model));
    expect_error(parse_all(lines + "x", model), DomainErrorCode::SolverOutputLimitExceeded,
                 "OpenNEC output contains too many lines", "100001 lines");

    // The line count is tested before any line length.
    const std::string long_line(OPENNEC_OUTPUT_MAX_LINE_BYTES, 'x');
    EXPECT_TRUE(parse_all(base + long_line + "\n", model));
    expect_error(parse_all(base + long_line + "x\n", model), DomainErrorCode::SolverOutputLimitExceeded,
                 "OpenNEC output line exceeds the parser byte limit", "long line");
    // The over-long line comes after the extra line, so the line-count error wins.
    expect_error(parse_all(lines + "x\n" + long_line + "x", model), DomainErrorCode::SolverOutputLimitExceeded,
                 "OpenNEC output contains too many lines", "both limits");
}

TEST(OpenNecOutput, ScansEveryNumberFormThatIsAllowed) {
    struct Case {
        std::string_view line;
        std::vector<double> fields;
    };
    // From these cases: D, d, e and E all mark an exponent, and a sign right after digits starts a
    // new field ("1-2"). Letters only separate fields ("SEGM3X" gives 3). A token whose exponent
    // has no digits yields no field. Underflow becomes a zero that keeps its sign.
    const Case cases[] = {
        {"", {}},
        {"TAG NO. SEG", {}},
        {"1.5D-03", {0.0015}},
        {"2.5d+2 -1e1 +3E0", {250.0, -10.0, 3.0}},
        {"-0 -0.0E+00", {-0.0, -0.0}},
        {"5. .25 -.5 +7", {5.0, 0.25, -0.5, 7.0}},
        {"1.5E", {}},
        {"1.5E+", {}},
        {"7 1.5Ex", {7.0}},
        {"SEGM3X", {3.0}},
        {"1.0E-02-3.0E-01", {0.01, -0.3}},
        {"1-2", {1.0, -2.0}},
        {"1.2.3", {1.2, 0.3}},
        {"E(THETA) . - + -x", {}},
        {"1E-999", {0.0}},
        {"-1E-999", {-0.0}},
    };
    for (const Case& c : cases) {
        const auto fields = scan_numeric_fields(c.line);
        ASSERT_TRUE(fields) << c.line << ": " << fields.error().display();
        ASSERT_EQ(fields->size(), c.fields.size()) << c.line;
        for (std::size_t i = 0; i < c.fields.size(); ++i) {
            EXPECT_EQ((*fields)[i], c.fields[i]) << c.line << " #" << i;
            // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign bit is compared separately.
            EXPECT_EQ(std::signbit((*fields)[i]), std::signbit(c.fields[i])) << c.line << " #" << i;
        }
    }

    // Sixty-four fields are allowed on one row, and a sixty-fifth fails.
    std::string sixty_four;
    for (int i = 0; i < 64; ++i)
        sixty_four += "1 ";
    ASSERT_TRUE(scan_numeric_fields(sixty_four));
    EXPECT_EQ(scan_numeric_fields(sixty_four)->size(), 64u);

    struct Failure {
        std::string line;
        std::string_view detail;
    };
    // A dot or sign that begins a number but has no digits is an error. Overflow past the double
    // range is reported as non-finite and is not clamped.
    const Failure failures[] = {
        {"1 -. 2", "OpenNEC output contains an invalid numeric field"},
        {"+.E5", "OpenNEC output contains an invalid numeric field"},
        {"1E999", "OpenNEC output contains a non-finite numeric field"},
        {"-1.0D+400", "OpenNEC output contains a non-finite numeric field"},
        {sixty_four + "1", "OpenNEC output row contains too many numeric fields"},
    };
    for (const Failure& f : failures) {
        expect_error(scan_numeric_fields(f.line), DomainErrorCode::SolverOutputMalformed, f.detail, f.line);
    }
}

TEST(OpenNecOutput, MalformedListingsFailWithTheirMessages) {
    const SolverModel model = single_feed_model();
    const std::string good = read_fixture("complete.out") + pattern_section(19, 1368);
    struct Case {
        std::string_view what;
        std::string_view from;
        std::string_view to;
        std::string_view detail;
        // Every case in this table uses this code except where a case sets its own.
        DomainErrorCode code = DomainErrorCode::SolverOutputMalformed;
    };
    // Each case changes the first match in a listing that parses cleanly, so the expected message
    // belongs to that one change. The "centre off" shift of 5.2e-5 is just past the tolerance
    // shown in CurrentRowCheck. "Radiated above accepted" puts radiated power at 1.0004e-2 W
    // against 1.0e-2 W of input with zero structure loss.
    const Case cases[] = {
        {"second power heading", "  RUN TIME", "  POWER BUDGET\n  RUN TIME",
         "OpenNEC output contains a duplicate result section"},
        {"bad number in a feed row", "1.4000E-02 -2.0000E-03  7.0", "1.4000E-02 -. 7.0",
         "OpenNEC output contains an invalid numeric field"},
        {"duplicate feed row", "    3     3  1.0000E+00", "    1     1  1.0000E+00",
         "OpenNEC output contains a duplicate expected Feed row"},
        {"negative resistance", "7.0000E+01  1.0000E+01", "-7.0000E+01  1.0000E+01",
         "OpenNEC output contains an invalid Feed impedance"},
        {"current row with 9 fields", "  0.0000E+00   77.000", "   77.000", MALFORMED_CURRENT_ROW},
        {"extra current row", "  180.000\n", "  180.000\n     4    4  0.0  0.0  0.0  0.0  0.0  0.0  0.0  0.0\n",
         MALFORMED_CURRENT_ROW},
        {"reordered current rows", "     2    2  7.1047E-02", "     2    3  7.1047E-02",
         "OpenNEC current output is reordered"},
        {"centre off by 5.2e-5", "     2    2  7.1047E-02", "     2    2  7.1099E-02", CURRENT_CONTRADICTS},
        {"length off", "0.0000E+00  4.7365E-02  2.0000E-03", "0.0000E+00  4.7375E-02  2.0000E-03",
         CURRENT_CONTRADICTS},
        {"magnitude off", "2.8284E-03", "2.8384E-03", CURRENT_CONTRADICTS},
        {"phase off", "-45.000", "-45.030", CURRENT_CONTRADICTS},
        {"phase outside range", "  180.000", " -180.010", CURRENT_CONTRADICTS},
        {"theta beyond 180", "  0.00    5.00", "  180.01    5.00", "OpenNEC radiation row is invalid or excessive"},
        {"phi of 360", "  0.00    5.00", "  0.00    360.00", "OpenNEC radiation row is invalid or excessive"},
        {"efficiency in watts", "95.00 PERCENT", "95.00 WATTS", "OpenNEC power row contains an invalid unit"},
        {"unit missing", "9.5000E-03 WATTS", "9.5000E-03", "OpenNEC power row contains an invalid unit"},
        {"unit in lower case", "9.5000E-03 WATTS", "9.5000E-03 watts", "OpenNEC power row contains an invalid unit"},
        {"scalar with two numbers", "5.0000E-04 WATTS", "5.0E-04-1 WATTS", "OpenNEC power row contains an invalid scalar"},
        {"scalar without a number", "5.0000E-04 WATTS", "n/a WATTS", "OpenNEC power row contains an invalid scalar"},
        {"scalar overflow", "5.0000E-04 WATTS", "5.0E+999 WATTS", "OpenNEC output contains a non-finite numeric field"},
        {"unknown power row", "NETWORK LOSS  =", "GROUND LOSS   =", "OpenNEC power budget contains an unknown row"},
        {"duplicate power row", "NETWORK LOSS  =", "RADIATED POWER=", "OpenNEC power budget contains a duplicate row"},
        {"negative power", "0.0000E+00 WATTS", "-3.0E-12 WATTS", "OpenNEC power budget contains a negative value"},
        {"no input section", "ANTENNA INPUT PARAMETERS", "ANTENNA INPUT PARAMETER",
         "OpenNEC output lacks the Antenna Input Parameters section"},
        {"feed row missing", "    1     1  1.0000E+00", "    2     1  1.0000E+00",
         "OpenNEC output lacks an expected Feed impedance row"},
        {"current table missing", "CURRENTS AND LOCATION", "CURRENTS", "OpenNEC output lacks the complete requested current table"},
        {"current table truncated", "     4    4  0.0000E+00  7.1047E-02", "  DATA CARD NO. 2 \n     4    4  0.0000E+00  7.1047E-02",
         "OpenNEC output lacks the complete requested current table"},
        {"pattern missing", "RADIATION PATTERNS", "RADIATION", INCOMPLETE_GRID},
        {"pattern duplicate direction", "  0.00    5.00", "  0.00    0.00", "OpenNEC radiation grid violates the result contract"},
        {"input power missing", "INPUT POWER   =", "INPUT POWER    ", "OpenNEC power budget lacks input power"},
        {"radiated power missing", "RADIATED POWER=", "RADIATED POWER ", "OpenNEC power budget lacks radiated power"},
        {"structure loss missing", "STRUCTURE LOSS=", "STRUCTURE LOSS ", "OpenNEC power budget lacks structure loss"},
        {"network loss missing", "NETWORK LOSS  =", "NETWORK LOSS   ", "OpenNEC power budget lacks network loss"},
        {"efficiency missing", "EFFICIENCY    =", "EFFICIENCY     ", "OpenNEC power budget lacks efficiency"},
        {"tiny negative input power", "=  1.0000E-02 WATTS", "= -1.0E-13 WATTS", "OpenNEC power budget is inconsistent"},
        {"losses do not add up", "5.0000E-04 WATTS", "6.0000E-04 WATTS", "OpenNEC power budget is inconsistent"},
        {"efficiency off", "95.00 PERCENT", "95.03 PERCENT", "OpenNEC power budget is inconsistent"},
        {"radiated above accepted", "RADIATED POWER=  9.5000E-03 WATTS\n                               STRUCTURE LOSS=  5.0000E-04",
         "RADIATED POWER=  1.0004E-02 WATTS\n                               STRUCTURE LOSS=  0.0000E+00", "OpenNEC power budget is inconsistent"},
    };
    for (const Case& c : cases) {
        std::string listing = good;
        replace_once(listing, c.from, c.to);
        // The case name is passed along so that a failure identifies which change was applied.
        expect_error(parse_all(listing, model), c.code, c.detail, c.what);
    }
}

// nec2c prints one row per excitation card: two Feeds sharing a port.
TEST(OpenNecOutput, ARepeatedFeedRowWithTheSameValuesIsNoDuplicate) {
    const SolverModel model = single_feed_model();
    const std::string good = read_fixture("complete.out") + pattern_section(19, 1368);
    // The full Feed row for port 1, 1 as the fixture prints it.
    const std::string row =
        "    1     1  1.0000E+00  0.0000E+00  1.4000E-02 -2.0000E-03  7.0000E+01  1.0000E+01  1.4000E-02 -2.0000E-03  "
        "7.0000E-03\n";
    std::string listing = good;
    // Printing the same row twice is accepted. A second row for the same port with different
    // values fails as a duplicate (see the "duplicate feed row" case).
    replace_once(listing, row, row + row);
    const auto repeated = parse_all(listing, model);
    ASSERT_TRUE(repeated) << repeated.error().display();
    // The repeated row leaves the result identical to the single-row listing.
    EXPECT_EQ(repeated, parse_all(good, model));
}

TEST(OpenNecOutput, TinyNegativePowerReadsAsZero) {
    const SolverModel model = single_feed_model();
    std::string listing = read_fixture("complete.out") + pattern_section(19, 1368);
    // A value of -2e-12 W is accepted as zero network loss, while -3e-12 W fails as a negative
    // value in the malformed-listing table.
    replace_once(listing, "0.0000E+00 WATTS", "-2.0E-12 WATTS");
    const auto output = parse_all(listing, model);
    ASSERT_TRUE(output) << output.error().display();
    EXPECT_EQ(output->power_budget->network_loss, term(0.0));
    // The value is stored as +0.0, not -0.0.
    EXPECT_FALSE(std::signbit(output->power_budget->network_loss.watts));
}

TEST(OpenNecOutput, UnrequestedSectionsAreSkippedButCountForDuplicates) {
    // Garbage in sections nobody asked for is never read.
    std::string listing = read_fixture("complete.out") + pattern_section(3, 5);
    // This puts an overflowing number into a current row and a wrong unit into the power budget.
    // Neither section is read, so both pass.
    replace_once(listing, "  0.0000E+00   77.000", "  1E999");
    replace_once(listing, "95.00 PERCENT", "95.00 WATTS");
    const RunSettings none = settings_with(false, false, false);
    EXPECT_TRUE(parse_opennec_output(listing, PORT_A, none, {}, nullptr));

    // A second POWER BUDGET heading still fails even though that section is skipped, because
    // headings are counted for every section.
    expect_error(parse_opennec_output(listing + " POWER BUDGET\n", PORT_A, none, {}, nullptr),
                 DomainErrorCode::SolverOutputMalformed, "OpenNEC output contains a duplicate result section",
                 "second power heading");
    // Rows before any heading and after card echoes belong to no section.
    EXPECT_TRUE(parse_opennec_output("1 1 1 1 1 1 1 1 1 1 1\n" + read_fixture("complete.out"), PORT_A, none, {},
                                     nullptr));
}

TEST(OpenNecOutput, PatternRowCounts) {
    const SolverModel model = single_feed_model();
    const std::string base = read_fixture("complete.out");
    // 2664 and 1368 are the two full grids (theta 0 to 180 and 0 to 90). 1369 is one row past a
    // full grid, and 2000 is not a whole number of theta blocks.
    EXPECT_TRUE(parse_all(base + pattern_section(37, 2664), model));
    EXPECT_TRUE(parse_all(base + pattern_section(19, 1368), model));
    expect_error(parse_all(base + pattern_section(20, 1369), model), DomainErrorCode::SolverOutputMalformed,
                 INCOMPLETE_GRID, "1369 rows");
    expect_error(parse_all(base + pattern_section(28, 2000), model), DomainErrorCode::SolverOutputMalformed,
                 INCOMPLETE_GRID, "2000 rows");
    // The 2665th row fails at once, before the power budget that follows.
    expect_error(parse_all(base + pattern_section(37, 2665) + " POWER BUDGET\n", model),
                 DomainErrorCode::SolverOutputMalformed, "OpenNEC radiation row is invalid or excessive",
                 "2665 rows");
}

TEST(OpenNecOutput, CurrentRowCheck) {
    const NecSegmentMapping entry = mapping(1, 0, point(0.5, 0, 0), 1.0, 1.0, 1);
    // k = frequency / 2.998e8 is one over the wavelength in metres. The mapping's 0.5 m centre and
    // 1.0 m length therefore appear in the row as 0.5k and k, in wavelengths.
    const double k = MODEL_FREQUENCY / 2.998e8;
    // The fields are tag, segment, x, y, z, length, real, imaginary, magnitude and phase. The
    // magnitude 5e-3 is hypot(3e-3, 4e-3), and the phase atan2(4, 3) is about 53.13 degrees.
    const std::vector<double> row = {1, 1, 0.5 * k, 0, 0, k, 3e-3, 4e-3, 5e-3, std::atan2(4.0, 3.0) * 180 / std::numbers::pi};
    EXPECT_TRUE(check_current_row(row, entry, MODEL_FREQUENCY));

    std::vector<double> shifted = row;
    // A centre error of 5.0e-5 is accepted, and 5.2e-5 is rejected.
    shifted[2] += 5.0e-5;
    EXPECT_TRUE(check_current_row(shifted, entry, MODEL_FREQUENCY));
    shifted[2] += 0.2e-5;
    expect_error(check_current_row(shifted, entry, MODEL_FREQUENCY), DomainErrorCode::SolverOutputMalformed,
                 CURRENT_CONTRADICTS, "5.2e-5 off");

    // A zero current has no phase to compare.
    const std::vector<double> zero = {1, 1, 0.5 * k, 0, 0, k, 0, -0.0, 0, 400};
    EXPECT_TRUE(check_current_row(zero, entry, MODEL_FREQUENCY));

    // Phase wraps at +-180 degrees.
    const std::vector<double> west = {1, 1, 0.5 * k, 0, 0, k, -1, -1e-9, 1, 179.99};
    EXPECT_TRUE(check_current_row(west, entry, MODEL_FREQUENCY));
}

TEST(OpenNecOutput, PowerTermsAndBudgetRows) {
    // make_power_term keeps the sign bit of -0.0 but rejects any negative value, however small, as
    // well as NaN and infinity.
    EXPECT_EQ(make_power_term(0.0).value(), term(0.0));
    EXPECT_TRUE(std::signbit(make_power_term(-0.0).value().watts));
    EXPECT_EQ(make_power_term(2.5).value(), term(2.5));
    for (double bad : {-1e-300, std::nan(""), std::numeric_limits<double>::infinity()}) {
        expect_error(make_power_term(bad), DomainErrorCode::InvalidSolverResult,
                     "Power term must be finite and non-negative", "bad term");
    }

    PowerSlots slots;
    // A line without '=' is ignored and leaves the slots unchanged.
    EXPECT_TRUE(parse_power_budget_rows("no equals sign here 1 2 3", slots));
    // Tabs around the key and '=', a D exponent and a trailing CR are all accepted. Input power
    // fills slot 0.
    EXPECT_TRUE(parse_power_budget_rows("\t INPUT POWER \t=\t1.5D+00\tWATTS\r", slots));
    EXPECT_EQ(slots[0], 1.5);
    // Four slots are still empty, and the first one reported is radiated power.
    expect_error(finish_power_budget_rows(slots), DomainErrorCode::SolverOutputMalformed,
                 "OpenNEC power budget lacks radiated power", "four missing");
    // The unit is checked before the key.
    expect_error(parse_power_budget_rows("WHATEVER = 1 PERCENT", slots), DomainErrorCode::SolverOutputMalformed,
                 "OpenNEC power row contains an invalid unit", "unit first");
    // Keys are case-sensitive, so a lower-case key counts as an unknown row even when its unit is
    // valid.
    expect_error(parse_power_budget_rows("input power = 1 WATTS", slots), DomainErrorCode::SolverOutputMalformed,
                 "OpenNEC power budget contains an unknown row", "case-sensitive key");
}

}  // namespace
}  // namespace orvex::solver
