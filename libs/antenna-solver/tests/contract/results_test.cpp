/*
 * Runs table-driven GoogleTest cases against the solver's result-contract checks: SWR from a load
 * impedance, backend output assembly, radiation-pattern grids, current distributions mapped onto
 * model segments, power budgets, run settings against a model, and the final check of a whole
 * backend answer. Models, Feed IDs and result builders come from the included results fixture, so
 * every expectation is relative to its test model. Most "RefusesInOrder" tables build inputs that
 * break two rules at once, which pins down the error each validator reports first. expect_error
 * compares the error code and exact detail text, and each case passes its name as the last
 * argument.
 */
#include "orvex/solver/contract/results.hpp"

#include "results_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace orvex::solver {
namespace {

using namespace orvex::solver::testing;

// NaN and INF serve as invalid inputs throughout, and INF is also the direction argument for
// nextafter in ulp_above.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
// Short alias for the code that most refusals here carry; the cases expecting
// InvalidCalculationSnapshot, UnsupportedSolverCapability or NonFiniteValue spell those codes out.
constexpr auto RESULT = DomainErrorCode::InvalidSolverResult;

// Steps one representable double toward zero, which for the positive frequencies and impedances
// used here is the next smaller value; one step off is the smallest mismatch the exact-equality
// checks can meet.
double ulp_below(double value) { return std::nextafter(value, 0.0); }
// Steps one double toward +infinity, e.g. ulp_above(1.0) is the first double above 1, just outside
// the [0, 1] position range.
double ulp_above(double value) { return std::nextafter(value, INF); }

// Copies the model's frequency and reference impedance, so the settings pass the snapshot
// comparison in check_run_settings and only the requested optional outputs vary; absolute gain is
// never requested through this helper.
RunSettings settings_for(const SolverModel& model, bool currents = false, bool pattern = false, bool budget = false) {
    return RunSettings{.frequency_hz = model.frequency_hz,
                       .reference_impedance_ohms = model.reference_impedance_ohms,
                       .current_distribution = currents,
                       .radiation_pattern = pattern,
                       .absolute_gain = false,
                       .power_budget = budget};
}

// ---------------------------------------------------------------------------
// SWR

TEST(ComputeSwr, HandComputedRatios) {
    struct Case {
        double r, x, z0, swr;
    };
    // For a resistive load the ratio is (|Z+Z0| + |Z-Z0|) / (|Z+Z0| - |Z-Z0|), and every row works
    // out to an exact small integer, so the loop compares with EXPECT_EQ rather than a tolerance.
    const Case cases[] = {
        {50.0, 0.0, 50.0, 1.0},     // matched
        {25.0, 0.0, 50.0, 2.0},     // (75 + 25) / (75 - 25)
        {100.0, 0.0, 50.0, 2.0},    // (150 + 50) / (150 - 50)
        {150.0, 0.0, 50.0, 3.0},    // (200 + 100) / (200 - 100)
        {50.0, -0.0, 50.0, 1.0},    // negative zero reactance
        {600.0, 0.0, 600.0, 1.0},   // another reference
        {300.0, 0.0, 600.0, 2.0},
    };
    for (const auto& c : cases) {
        const auto swr = compute_swr(c.r, c.x, c.z0);
        ASSERT_TRUE(swr) << c.r << " " << c.x;
        // A finite ratio must not carry the infinite flag that the total-reflection cases set.
        EXPECT_FALSE(swr->is_infinite());
        EXPECT_EQ(swr->value(), c.swr) << c.r << " " << c.x;
    }
    // 50 + j50 against 50: (sqrt(12500) + 50) / (sqrt(12500) - 50) = (3 + sqrt 5) / 2.
    EXPECT_NEAR(compute_swr(50.0, 50.0, 50.0)->value(), 2.618033988749895, 1e-12);
    // Reactance sign does not matter.
    EXPECT_EQ(compute_swr(50.0, 50.0, 50.0), compute_swr(50.0, -50.0, 50.0));
    // 75 + j25: |Z + Z0| = sqrt(16250), |Z - Z0| = sqrt(1250).
    EXPECT_NEAR(compute_swr(75.0, 25.0, 50.0)->value(), 1.7675918792439984, 1e-12);
}

TEST(ComputeSwr, TotalReflectionIsInfinite) {
    struct Case {
        double r, x, z0;
    };
    // Zero resistance makes |Z-Z0| equal |Z+Z0| for any reactance, so the denominator is zero and
    // the answer is an infinite SWR, not an error. For 1e17 against 1, doubles near 1e17 are 16
    // apart, so 1e17 + 1 and 1e17 - 1 both round to 1e17.
    const Case cases[] = {
        {0.0, 25.0, 50.0},
        {-0.0, 0.0, 50.0},
        {0.0, 0.0, 50.0},
        // R + Z0 and R - Z0 round to the same value: the magnitudes are equal.
        {1e17, 0.0, 1.0},
        {1e300, 0.0, 50.0},
        // The sum of the magnitudes overflows.
        {1.7e308, 1.7e308, 50.0},
    };
    for (const auto& c : cases) {
        const auto swr = compute_swr(c.r, c.x, c.z0);
        ASSERT_TRUE(swr) << c.r << " " << c.x;
        EXPECT_TRUE(swr->is_infinite()) << c.r << " " << c.x;
        EXPECT_EQ(swr->value(), INF);
    }
    // An infinite result compares unequal to the matched result of 1.0, so the infinite case
    // cannot be mistaken for a finite one.
    EXPECT_NE(compute_swr(0.0, 25.0, 50.0), compute_swr(50.0, 0.0, 50.0));
}

TEST(ComputeSwr, RefusesImpossibleInputs) {
    struct Case {
        double r, x, z0;
    };
    // -0.0 resistance passes in the total-reflection test, yet -1e-300 is refused here, so only
    // values below zero fail the resistance sign check; the reference impedance must be strictly
    // positive, so even -0.0 fails there.
    const Case cases[] = {
        {-1.0, 0.0, 50.0}, {-1e-300, 0.0, 50.0}, {50.0, INF, 50.0}, {50.0, -INF, 50.0}, {50.0, NaN, 50.0},
        {NaN, 0.0, 50.0},  {INF, 0.0, 50.0},     {50.0, 0.0, 0.0},  {50.0, 0.0, -0.0},  {50.0, 0.0, -50.0},
        {50.0, 0.0, NaN},
    };
    // Every row expects the same message, so this table shows that each input is refused but not
    // which of the three conditions caught it.
    for (const auto& c : cases) {
        expect_error(compute_swr(c.r, c.x, c.z0), RESULT,
                     "SWR requires non-negative finite resistance, finite reactance and positive reference impedance",
                     std::to_string(c.r) + " " + std::to_string(c.x) + " " + std::to_string(c.z0));
    }
}

// ---------------------------------------------------------------------------
// Backend output

TEST(BackendOutput, NeedsDistinctFeedResults) {
    // An empty Feed list is refused with its own message, before any duplicate scan.
    expect_error(validate_backend_output({}, {}), RESULT, "Solver backend output requires at least one Feed result",
                 "empty");
    // The repeated ID is not adjacent (A, B, A) and the third result differs in its second
    // argument, so the check compares IDs across the whole list.
    expect_error(validate_backend_output({feed_result(FEED_A), feed_result(FEED_B), feed_result(FEED_A, 10.0)}, {}),
                 RESULT, "Solver backend output contains duplicate Feed result IDs", "duplicate");

    // The diagnostic is passed through unexamined, even a warning with a made-up code.
    const BackendDiagnostic note{"FAKE_NON_PHYSICAL", "synthetic", BackendDiagnosticSeverity::Warning};
    const auto output = validate_backend_output({feed_result(FEED_B), feed_result(FEED_A)}, {note});
    ASSERT_TRUE(output);
    // The output keeps the caller's Feed order, B before A, rather than sorting by ID.
    EXPECT_EQ(output->feed_results, (std::vector{feed_result(FEED_B), feed_result(FEED_A)}));
    EXPECT_EQ(output->diagnostics, std::vector{note});
    // This call leaves all three optional result kinds empty; the complete-output tests attach
    // them afterwards by assignment.
    EXPECT_FALSE(output->radiation_pattern);
    EXPECT_FALSE(output->current_distribution);
    EXPECT_FALSE(output->power_budget);

    EXPECT_EQ(backend_diagnostic_severity_text(BackendDiagnosticSeverity::Info), "Info");
    EXPECT_EQ(backend_diagnostic_severity_text(BackendDiagnosticSeverity::Warning), "Warning");
}

TEST(BackendOutput, AssemblyKeepsCheckedPartsUnchanged) {
    const SolverModel model = test_model();
    // A single default PatternSample is the smallest pattern accepted, a 1 x 1 grid.
    const auto pattern = validate_radiation_pattern({PatternSample{}});
    const auto budget = budget_for(model, MODEL_FREQUENCY);
    ASSERT_TRUE(pattern && budget);

    // assemble_backend_output applies the same Feed rules and messages as validate_backend_output
    // before it attaches the checked parts.
    expect_error(assemble_backend_output({}, *pattern, std::nullopt, *budget, {}), RESULT,
                 "Solver backend output requires at least one Feed result", "no Feed results");
    expect_error(assemble_backend_output({feed_result(FEED_A), feed_result(FEED_A)}, *pattern, std::nullopt, *budget,
                                         {}),
                 RESULT, "Solver backend output contains duplicate Feed result IDs", "duplicate");

    const auto output = assemble_backend_output({feed_result(FEED_A)}, *pattern, std::nullopt, *budget, {});
    ASSERT_TRUE(output);
    // The pattern and budget come back equal to what went in, and the nullopt currents stay empty.
    EXPECT_EQ(output->radiation_pattern, *pattern);
    EXPECT_FALSE(output->current_distribution);
    EXPECT_EQ(output->power_budget, *budget);
}

// ---------------------------------------------------------------------------
// Radiation pattern

std::vector<PatternSample> grid(int azimuths, int elevations, bool absolute = false) {
    // Samples are laid out row by row: each row holds every azimuth at one elevation, and the
    // elevation falls from row to row, so each row shares one elevation and each column one
    // azimuth. Every sample has the same -10 level, so no peak exists until a test raises one.
    std::vector<PatternSample> samples;
    for (int e = 0; e < elevations; ++e) {
        for (int a = 0; a < azimuths; ++a) {
            samples.push_back(PatternSample{.absolute = absolute,
                                            .gain_db = -10.0,
                                            .azimuth_rad = a * 5.0 * 0.017453292519943295,
                                            .elevation_rad = (90.0 - e * 5.0) * 0.017453292519943295,
                                            .relative_db = -10.0,
                                            .below_floor = false});
        }
    }
    return samples;
}

TEST(RadiationPattern, FullSphereGridPasses) {
    // 72 x 37 gives 2664 samples, all absolute and inside the count bound; raising sample 100 to 0
    // dB makes it the only peak.
    auto samples = grid(72, 37, true);
    samples[100].relative_db = 0.0;
    const auto pattern = validate_radiation_pattern(samples);
    ASSERT_TRUE(pattern);
    EXPECT_EQ(pattern->samples, samples);  // order kept
    EXPECT_EQ(pattern->peak_index, 100u);
}

TEST(RadiationPattern, RefusesInOrder) {
    // The count stays 72 x 37, so neither the count nor the mix rule can catch this, only the
    // grid-uniqueness rule.
    auto duplicated = grid(72, 37);
    duplicated[5].azimuth_rad = duplicated[4].azimuth_rad;  // one direction twice, one missing

    auto mixed = grid(72, 37);
    mixed[17].absolute = true;

    // 100001 is one above the upper bound, and the single absolute sample also mixes kinds; the
    // count error must win.
    auto too_many_and_mixed = grid(1, 100001);
    too_many_and_mixed[3].absolute = true;

    // Three distinct directions of a 2 x 2 grid.
    auto ragged = grid(2, 2);
    // Three directions cannot fill a grid of 2 azimuths by 2 elevations.
    ragged.pop_back();

    // +0 and -0 are different azimuths, so the grid is no longer 2 x 2.
    auto signed_zero = grid(2, 2);
    signed_zero[0].azimuth_rad = -0.0;

    struct Case {
        const char* what;
        std::vector<PatternSample> samples;
        const char* detail;
    };
    // Rows follow the check order: sample count first, then mixing absolute with relative-only
    // samples, then the shape and uniqueness of the angular grid.
    const Case cases[] = {
        {"empty", {}, "Radiation pattern sample count is outside bounds"},
        {"100001 samples", grid(1, 100001), "Radiation pattern sample count is outside bounds"},
        {"count before mix", too_many_and_mixed, "Radiation pattern sample count is outside bounds"},
        {"mixed", mixed, "Radiation pattern mixes absolute and relative-only samples"},
        {"duplicate direction", duplicated, "Radiation pattern must be a unique rectangular angular grid"},
        {"ragged", ragged, "Radiation pattern must be a unique rectangular angular grid"},
        {"signed zero", signed_zero, "Radiation pattern must be a unique rectangular angular grid"},
    };
    for (const auto& c : cases)
        expect_error(validate_radiation_pattern(c.samples), RESULT, c.detail, c.what);

    // Both ends of the count range pass: 100000 samples and a single sample.
    EXPECT_TRUE(validate_radiation_pattern(grid(1, 100000)));
    EXPECT_TRUE(validate_radiation_pattern(grid(1, 1)));
}

TEST(RadiationPattern, PeakIsTheLastHighestInTotalOrder) {
    auto samples = grid(3, 2);
    // In this 3 x 2 grid samples 1 and 4 tie at 0 dB, and the later index, 4, is reported.
    samples[1].relative_db = 0.0;
    samples[4].relative_db = 0.0;
    EXPECT_EQ(validate_radiation_pattern(samples)->peak_index, 4u);

    // +0 ranks above -0.
    samples[4].relative_db = -0.0;
    // After sample 4 becomes -0.0 it ranks below sample 1's +0.0, even though -0.0 == 0.0 in an
    // ordinary comparison, so the peak moves back to index 1.
    EXPECT_EQ(validate_radiation_pattern(samples)->peak_index, 1u);
}

// ---------------------------------------------------------------------------
// Current distribution

RawCurrentSample raw(std::uint32_t segment_index, double position, double real = 1.0, double imag = 0.0) {
    // Places a sample at a fraction along a segment, with the current defaulting to 1 + 0j.
    return RawCurrentSample{
        .position = position, .segment_index = segment_index, .current_real = real, .current_imag = imag};
}

// One mid-segment sample for each of segments 0 to 2, enough to pass the coverage check for a
// complete distribution of the fixture model; segment 3 is reported absent further down.
std::vector<RawCurrentSample> one_per_segment() { return {raw(0, 0.5), raw(1, 0.5), raw(2, 0.5)}; }

TEST(CurrentDistribution, MapsSamplesOntoSegmentsWiresAndConductors) {
    const SolverModel model = test_model();
    // The two false flags come back below as relative_only and partial; later tests set each one
    // to true and see that field flip.
    const auto currents = validate_current_distribution(
        model, MODEL_FREQUENCY, false, false,
        {raw(2, 0.0, 0.0, -2.0), raw(1, 0.5, 3.0, 4.0), raw(0, 1.0), raw(0, 0.0), raw(2, 1.0)});
    ASSERT_TRUE(currents);
    EXPECT_EQ(currents->source_revision, MODEL_REVISION);
    EXPECT_EQ(currents->frequency_hz, MODEL_FREQUENCY);
    // The peak is the largest current magnitude: |3 + 4j| = 5 beats |-2j| = 2 and the unit
    // samples.
    EXPECT_EQ(currents->peak_current, 5.0);
    EXPECT_FALSE(currents->relative_only);
    EXPECT_FALSE(currents->partial);

    struct Expected {
        std::uint32_t segment;
        double position, x, y, z, wire_position, conductor_position;
        const char* label;
        std::uint32_t wire;
    };
    // Sorted by segment, then position. Wire 1 spans conductor 0.25..0.75.
    const Expected expected[] = {
        {0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, "rod", 0},      {0, 1.0, 1.0, 0.0, 0.0, 0.5, 0.5, "rod", 0},
        {1, 0.5, 1.5, 0.0, 0.0, 0.75, 0.75, "rod", 0},    {2, 0.0, 0.0, 1.0, 0.0, 0.0, 0.25, "rod:tail", 1},
        {2, 1.0, 0.0, 1.0, 2.0, 1.0, 0.75, "rod:tail", 1},
    };
    // The input arrives in segment order 2, 1, 0, 0, 2 and comes back sorted, so the segment-2
    // sample at position 0 with current -2j ends at index 3.
    ASSERT_EQ(currents->samples.size(), std::size(expected));
    // In these rows wire 1 maps as conductor position = 0.25 + 0.5 x wire position, so wire
    // position 1.0 gives 0.75; on wire 0, segment 0 at position 1.0 lands halfway along the wire
    // at 0.5.
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const SegmentCurrent& s = currents->samples[i];
        const Expected& e = expected[i];
        EXPECT_EQ(s.segment_index, e.segment) << i;
        EXPECT_EQ(s.position, e.position) << i;
        EXPECT_EQ(s.point_x, e.x) << i;
        EXPECT_EQ(s.point_y, e.y) << i;
        EXPECT_EQ(s.point_z, e.z) << i;
        EXPECT_EQ(s.wire_position, e.wire_position) << i;
        EXPECT_EQ(s.conductor_position, e.conductor_position) << i;
        EXPECT_EQ(s.label, e.label) << i;
        EXPECT_EQ(s.wire_index, e.wire) << i;
        EXPECT_EQ(s.component_id, COMPONENT) << i;
    }
    EXPECT_EQ(currents->samples[4].current_imag, 0.0);
    EXPECT_EQ(currents->samples[3].current_imag, -2.0);
}

TEST(CurrentDistribution, SignedZeroPositionsAreDistinctAndSortInTotalOrder) {
    const SolverModel model = test_model();
    // Positions -0.0 and +0.0 on segment 0 count as two places, not a duplicate, and the -0.0
    // sample with current 2 sorts first.
    const auto currents =
        validate_current_distribution(model, MODEL_FREQUENCY, true, false,
                                      {raw(0, 0.0, 1.0), raw(0, -0.0, 2.0), raw(1, 0.5), raw(2, 0.5)});
    ASSERT_TRUE(currents);
    // The third argument set to true comes back as relative_only.
    EXPECT_TRUE(currents->relative_only);
    EXPECT_TRUE(std::signbit(currents->samples[0].position));
    EXPECT_EQ(currents->samples[0].current_real, 2.0);
    EXPECT_FALSE(std::signbit(currents->samples[1].position));
}

TEST(CurrentDistribution, RefusesInOrder) {
    const SolverModel good = test_model();
    auto renumbered = test_model();
    // Segments are looked up by ordinal, not by vector position: giving segments[1] ordinal 5
    // leaves index 1 unfindable.
    renumbered.segments[1].ordinal = 5;
    auto lost_start = test_model();
    lost_start.segments[2].start_node = 9;
    auto renumbered_start = test_model();
    // Segment 2's start node is found by node ordinal, so both pointing it at 9 and renumbering
    // node 3 give the same error.
    renumbered_start.nodes[3].ordinal = 0;
    auto lost_end = test_model();
    lost_end.segments[2].end_node = 5;
    auto huge = test_model();
    // Segment 2's endpoints are each finite, but mapping a point between them overflows, so this
    // case fails with NonFiniteValue instead of the result code.
    huge.nodes[3] = node(3, point(-1.7e308, 1, 0), {2});
    huge.nodes[4] = node(4, point(1.7e308, 1, 0), {2});
    auto collapsed_wire = test_model();
    // Segment 2 is the only segment in wire 1, so a zero-length conductor range leaves the wire
    // nothing to map onto.
    collapsed_wire.segments[2].conductor_range = {0.5, 0.5};
    // fmin/fmax skip the NaN, so the wire range stays [0.5, 1] while the
    // segment's own conductor position is NaN.
    auto nan_range = test_model();
    nan_range.segments[0].conductor_range = {NaN, 0.5};

    struct Case {
        const char* what;
        const SolverModel* model;
        double frequency;
        std::vector<RawCurrentSample> samples;
        DomainErrorCode code;
        const char* detail;
    };
    // Frequency and sample count share one message and are checked before any sample.
    const char* FREQUENCY_OR_COUNT = "Current distribution has invalid frequency or sample count";
    const char* BAD_SAMPLE = "Current distribution contains an invalid or duplicate sample";
    const char* NO_SEGMENT = "Current sample references an absent Solver segment";
    // Rows follow the check order: frequency positive and not above the model's segmented
    // frequency, then a count of 1 to 100000, then the rules for each sample in list order, and
    // coverage last.
    const Case cases[] = {
        {"zero frequency", &good, 0.0, one_per_segment(), RESULT, FREQUENCY_OR_COUNT},
        {"NaN frequency", &good, NaN, one_per_segment(), RESULT, FREQUENCY_OR_COUNT},
        {"above segmentation", &good, ulp_above(MODEL_FREQUENCY), one_per_segment(), RESULT, FREQUENCY_OR_COUNT},
        {"no samples", &good, MODEL_FREQUENCY, {}, RESULT, FREQUENCY_OR_COUNT},
        {"100001 samples", &good, MODEL_FREQUENCY, std::vector<RawCurrentSample>(100001, raw(0, 0.5)), RESULT,
         FREQUENCY_OR_COUNT},
        {"negative position", &good, MODEL_FREQUENCY, {raw(0, -0.1)}, RESULT, BAD_SAMPLE},
        {"position above 1", &good, MODEL_FREQUENCY, {raw(0, ulp_above(1.0))}, RESULT, BAD_SAMPLE},
        {"NaN position", &good, MODEL_FREQUENCY, {raw(0, NaN)}, RESULT, BAD_SAMPLE},
        {"infinite current", &good, MODEL_FREQUENCY, {raw(0, 0.5, INF)}, RESULT, BAD_SAMPLE},
        {"NaN current", &good, MODEL_FREQUENCY, {raw(0, 0.5, 0.0, NaN)}, RESULT, BAD_SAMPLE},
        {"same place twice", &good, MODEL_FREQUENCY, {raw(0, 0.5), raw(1, 0.5), raw(0, 0.5, 2.0)}, RESULT,
         BAD_SAMPLE},
        // The first bad sample in list order wins.
        {"absent segment before duplicate", &good, MODEL_FREQUENCY, {raw(7, 0.5), raw(0, 0.5), raw(0, 0.5)}, RESULT,
         NO_SEGMENT},
        {"absent segment", &good, MODEL_FREQUENCY, {raw(0, 0.5), raw(3, 0.5)}, RESULT, NO_SEGMENT},
        {"renumbered segment", &renumbered, MODEL_FREQUENCY, {raw(1, 0.5)}, RESULT, NO_SEGMENT},
        {"absent start node", &lost_start, MODEL_FREQUENCY, {raw(2, 0.5)}, RESULT,
         "Current segment start node is absent"},
        {"renumbered start node", &renumbered_start, MODEL_FREQUENCY, {raw(2, 0.5)}, RESULT,
         "Current segment start node is absent"},
        {"absent end node", &lost_end, MODEL_FREQUENCY, {raw(2, 0.5)}, RESULT, "Current segment end node is absent"},
        {"point overflows", &huge, MODEL_FREQUENCY, {raw(2, 0.5)}, DomainErrorCode::NonFiniteValue,
         "Point coordinates must be finite"},
        {"collapsed wire", &collapsed_wire, MODEL_FREQUENCY, {raw(2, 0.5)}, RESULT,
         "Current sample cannot map to its Generated Wire"},
        {"outside wire", &nan_range, MODEL_FREQUENCY, {raw(0, 0.5)}, RESULT,
         "Current sample maps outside its Generated Wire"},
        {"segment skipped", &good, MODEL_FREQUENCY, {raw(0, 0.5), raw(2, 0.5), raw(0, 0.25)}, RESULT,
         "Complete current distribution does not cover every Solver segment"},
    };
    // Every row asks for a complete, absolute distribution, so coverage applies whenever the
    // earlier checks pass.
    for (const auto& c : cases)
        expect_error(validate_current_distribution(*c.model, c.frequency, false, false, c.samples), c.code, c.detail,
                     c.what);
}

TEST(CurrentDistribution, PartialMayLeaveSegmentsUncovered) {
    const SolverModel model = test_model();
    // With partial set, one sample on segment 1 is enough, and a zero current gives a peak of 0
    // instead of an error.
    const auto currents = validate_current_distribution(model, MODEL_FREQUENCY, false, true, {raw(1, 0.5, 0.0, 0.0)});
    ASSERT_TRUE(currents);
    EXPECT_TRUE(currents->partial);
    EXPECT_EQ(currents->peak_current, 0.0);
    ASSERT_EQ(currents->samples.size(), 1u);
    // A lower frequency than the segmentation's is accepted.
    EXPECT_TRUE(validate_current_distribution(model, 7e6, false, false, one_per_segment()));
}

// ---------------------------------------------------------------------------
// Power budget

TEST(PowerBudget, EfficiencyFromRadiatedOverAccepted) {
    const SolverModel model = test_model();
    // The fixture budget for Feed B carries radiated 8.5 over accepted 10, so the efficiency is
    // 0.85, and the loss terms come back unchanged.
    const auto budget = budget_for(model, MODEL_FREQUENCY, FEED_B);
    ASSERT_TRUE(budget);
    EXPECT_EQ(budget->feed_id, FEED_B);
    EXPECT_EQ(budget->source_revision, MODEL_REVISION);
    EXPECT_EQ(budget->frequency_hz, MODEL_FREQUENCY);
    EXPECT_EQ(budget->radiation_efficiency, 0.85);
    EXPECT_EQ(budget->accepted_power, term(10.0));
    EXPECT_EQ(budget->radiated_power, term(8.5));
    EXPECT_EQ(budget->conductor_loss, term(1.0));
    EXPECT_EQ(budget->ground_loss, term(0.0));
    EXPECT_EQ(budget->network_loss, term(0.5));

    // Rounding above 1 is tolerated and capped.
    const auto over = validate_power_budget(model, MODEL_FREQUENCY, FEED_A, term(0), term(0), term(0), term(1.0),
                                            term(1.0001));
    // 1.0001 over 1.0 is stored as exactly 1.0, while 1.0003 in the refusal table is refused, so
    // the rounding allowance lies between the two.
    ASSERT_TRUE(over);
    EXPECT_EQ(over->radiation_efficiency, 1.0);

    // An unreported term passes whatever it holds.
    const PowerTerm unreported{.watts = NaN, .kind = 0, .normalization = POWER_TERM_UNAVAILABLE};
    // Accepted and radiated share normalization 1; the three unavailable terms do not have to
    // match it. The efficiency is 1 / 2 = 0.5, and the unavailable ground term is kept as given.
    const auto partial = validate_power_budget(model, MODEL_FREQUENCY, FEED_A, unreported, unreported, unreported,
                                               term(2.0, 1), term(1.0, 1));
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->radiation_efficiency, 0.5);
    EXPECT_EQ(partial->ground_loss.normalization, POWER_TERM_UNAVAILABLE);
}

TEST(PowerBudget, RefusesInOrder) {
    const SolverModel model = test_model();
    const char* MISMATCH = "Power budget does not match its Solver Model or normalization";
    const char* EFFICIENCY = "Radiation efficiency is outside physical bounds";
    struct Case {
        const char* what;
        double frequency;
        ObjectId feed;
        PowerTerm conductor, ground, network, accepted, radiated;
        const char* detail;
    };
    // Model checks come first: the frequency must be positive and not above the segmented one, the
    // Feed must exist in the model, accepted power must be positive and not NaN, and every
    // reported term must share one normalization. Only after these is radiated over accepted held
    // to at most 1, plus a small rounding allowance.
    const Case cases[] = {
        {"zero frequency", 0.0, FEED_A, term(0), term(0), term(0), term(1), term(1), MISMATCH},
        {"NaN frequency", NaN, FEED_A, term(0), term(0), term(0), term(1), term(1), MISMATCH},
        {"above segmentation", ulp_above(MODEL_FREQUENCY), FEED_A, term(0), term(0), term(0), term(1), term(1),
         MISMATCH},
        {"absent Feed", MODEL_FREQUENCY, FEED_ABSENT, term(0), term(0), term(0), term(1), term(1), MISMATCH},
        {"nothing accepted", MODEL_FREQUENCY, FEED_A, term(0), term(0), term(0), term(0), term(0), MISMATCH},
        {"NaN accepted", MODEL_FREQUENCY, FEED_A, term(0), term(0), term(0), term(NaN), term(0), MISMATCH},
        {"radiated normalized differently", MODEL_FREQUENCY, FEED_A, term(0), term(0), term(0), term(1), term(1, 1),
         MISMATCH},
        {"conductor normalized differently", MODEL_FREQUENCY, FEED_A, term(0, 1), term(0), term(0), term(1), term(1),
         MISMATCH},
        {"ground normalized differently", MODEL_FREQUENCY, FEED_A, term(0), term(0, 3), term(0), term(1), term(1),
         MISMATCH},
        {"network normalized differently", MODEL_FREQUENCY, FEED_A, term(0), term(0), term(0, 1), term(1), term(1),
         MISMATCH},
        // The model check comes before the efficiency.
        {"absent Feed and too efficient", MODEL_FREQUENCY, FEED_ABSENT, term(0), term(0), term(0), term(1), term(2),
         MISMATCH},
        {"too efficient", MODEL_FREQUENCY, FEED_A, term(0), term(0), term(0), term(1), term(1.0003), EFFICIENCY},
        {"infinite radiated", MODEL_FREQUENCY, FEED_A, term(0), term(0), term(0), term(1), term(INF), EFFICIENCY},
        {"NaN radiated", MODEL_FREQUENCY, FEED_A, term(0), term(0), term(0), term(1), term(NaN), EFFICIENCY},
        {"overflowing ratio", MODEL_FREQUENCY, FEED_A, term(0), term(0), term(0), term(1e-300), term(1e300),
         EFFICIENCY},
    };
    for (const auto& c : cases) {
        expect_error(validate_power_budget(model, c.frequency, c.feed, c.conductor, c.ground, c.network, c.accepted,
                                           c.radiated),
                     RESULT, c.detail, c.what);
    }
}

// ---------------------------------------------------------------------------
// Run settings against the model

TEST(CheckRunSettings, CopiesTheModelIntoTheContext) {
    const SolverModel model = test_model();
    const RunSettings settings = settings_for(model, true, true, true);
    // The context carries the model's capabilities, ground, segmentation and identity, along with
    // the settings and the given instance ID; the three limits below are compared to fixed numbers
    // rather than read back from model fields.
    const auto context = check_run_settings(CONTEXT_ID, model, settings);
    ASSERT_TRUE(context);
    EXPECT_EQ(context->capabilities, model.capabilities);
    EXPECT_EQ(context->ground, model.ground);
    EXPECT_EQ(context->segmentation_metadata, model.segmentation_metadata);
    EXPECT_EQ(context->identity, model.identity);
    EXPECT_EQ(context->component_segmentation, model.component_segmentation);
    EXPECT_EQ(context->run_settings, settings);
    EXPECT_EQ(context->document_instance_id, CONTEXT_ID);
    EXPECT_EQ(context->source_revision, MODEL_REVISION);
    EXPECT_EQ(context->segmented_frequency_hz, MODEL_FREQUENCY);
    EXPECT_EQ(context->max_segments, 100000u);
    EXPECT_EQ(context->min_length_to_radius, 2.0);
    EXPECT_EQ(context->policy_count, 20u);
}

TEST(CheckRunSettings, RefusesInOrder) {
    const SolverModel full = test_model();
    // bare supports only free space and pattern_only adds the radiation pattern, while the fixture
    // default accepts every output that the copy test requests.
    const SolverModel bare = test_model(MODEL_FREQUENCY, features_of({SolverFeature::FreeSpace}));
    const SolverModel pattern_only =
        test_model(MODEL_FREQUENCY, features_of({SolverFeature::FreeSpace, SolverFeature::RadiationPattern}));
    const char* SNAPSHOT = "Calculation run settings do not match the immutable Solver Model";

    // Starts from settings that match the model and applies one change, so each row differs from a
    // passing run only in the way its name says.
    auto with = [](const SolverModel& model, auto change) {
        RunSettings settings = settings_for(model);
        change(settings);
        return settings;
    };
    struct Case {
        const char* what;
        const SolverModel* model;
        RunSettings settings;
        DomainErrorCode code;
        std::string detail;
    };
    // Frequency and reference impedance must equal the model's exactly, and one ulp below is
    // refused. The snapshot check runs before the feature checks, and when several unsupported
    // outputs are requested, current distribution is the one named.
    const Case cases[] = {
        {"frequency one ulp lower", &full,
         with(full, [](RunSettings& s) { s.frequency_hz = ulp_below(s.frequency_hz); }),
         DomainErrorCode::InvalidCalculationSnapshot, SNAPSHOT},
        {"NaN frequency", &full, with(full, [](RunSettings& s) { s.frequency_hz = NaN; }),
         DomainErrorCode::InvalidCalculationSnapshot, SNAPSHOT},
        {"other reference", &full, with(full, [](RunSettings& s) { s.reference_impedance_ohms = 75.0; }),
         DomainErrorCode::InvalidCalculationSnapshot, SNAPSHOT},
        {"snapshot before features", &bare, with(bare, [](RunSettings& s) {
             s.reference_impedance_ohms = ulp_above(s.reference_impedance_ohms);
             s.radiation_pattern = true;
         }),
         DomainErrorCode::InvalidCalculationSnapshot, SNAPSHOT},
        {"currents first", &bare, with(bare, [](RunSettings& s) {
             s.power_budget = true;
             s.radiation_pattern = true;
             s.current_distribution = true;
         }),
         DomainErrorCode::UnsupportedSolverCapability,
         "Calculation requests unsupported backend output feature 'current-distribution'"},
        {"pattern", &bare, with(bare, [](RunSettings& s) { s.radiation_pattern = true; }),
         DomainErrorCode::UnsupportedSolverCapability,
         "Calculation requests unsupported backend output feature 'radiation-pattern'"},
        {"absolute gain", &pattern_only, with(pattern_only, [](RunSettings& s) {
             // Absolute gain is checked as its own feature, so pattern_only accepts the pattern
             // but still refuses this request.
             s.radiation_pattern = true;
             s.absolute_gain = true;
         }),
         DomainErrorCode::UnsupportedSolverCapability,
         "Calculation requests unsupported backend output feature 'absolute-gain'"},
        {"power budget", &pattern_only, with(pattern_only, [](RunSettings& s) { s.power_budget = true; }),
         DomainErrorCode::UnsupportedSolverCapability,
         "Calculation requests unsupported backend output feature 'power-budget'"},
    };
    for (const auto& c : cases)
        expect_error(check_run_settings(CONTEXT_ID, *c.model, c.settings), c.code, c.detail, c.what);
}

// ---------------------------------------------------------------------------
// Complete output

BackendOutput both_feeds() { return validate_backend_output({feed_result(FEED_B), feed_result(FEED_A)}, {}).value(); }

// both_feeds, defined just above, yields a checked output holding Feeds B then A, and .value()
// there assumes that check passes. This answer then gets exactly the currents and budget that the
// settings request, and no pattern.
TEST(CompleteOutput, AcceptsAnAnswerThatMatchesRunAndModel) {
    const SolverModel model = test_model();
    BackendOutput answer = both_feeds();
    answer.current_distribution =
        validate_current_distribution(model, MODEL_FREQUENCY, false, false, one_per_segment()).value();
    answer.power_budget = budget_for(model, MODEL_FREQUENCY).value();
    const BackendOutput expected = answer;

    const RunSettings settings = settings_for(model, true, false, true);
    const auto output = validate_complete_output(CONTEXT_ID, model, settings, answer, false);
    ASSERT_TRUE(output);
    // The returned context equals a fresh check_run_settings result, and the answer comes back
    // unchanged.
    EXPECT_EQ(output->context, check_run_settings(CONTEXT_ID, model, settings).value());
    EXPECT_EQ(output->output, expected);
    EXPECT_FALSE(output->incomplete);
}

TEST(CompleteOutput, RefusesInOrder) {
    const SolverModel model = test_model();
    const CurrentDistribution currents =
        validate_current_distribution(model, MODEL_FREQUENCY, false, false, one_per_segment()).value();
    const PowerBudget budget = budget_for(model, MODEL_FREQUENCY).value();
    const RadiationPattern pattern = validate_radiation_pattern({PatternSample{}}).value();

    // Builds an answer holding only Feed results, then applies the change; nothing leaves it that
    // way.
    auto answer = [&](std::vector<FeedResult> feeds, auto change) {
        BackendOutput output{.feed_results = std::move(feeds),
                             .diagnostics = {},
                             .radiation_pattern = std::nullopt,
                             .current_distribution = std::nullopt,
                             .power_budget = std::nullopt};
        change(output);
        return output;
    };
    auto nothing = [](BackendOutput&) {};
    const std::vector<FeedResult> feeds = {feed_result(FEED_A), feed_result(FEED_B)};

    // One ulp below the model frequency passes validate_current_distribution on its own, so only
    // the comparison with the run's frequency catches it.
    CurrentDistribution off_frequency = validate_current_distribution(model, ulp_below(MODEL_FREQUENCY), false,
                                                                      false, one_per_segment())
                                            .value();
    // Each copy changes one field of a valid distribution without validating it again, so the
    // complete check must itself catch labels, wire indices and segment indices that disagree with
    // the model.
    CurrentDistribution relabelled = currents;
    relabelled.samples[2].label = "rod";
    CurrentDistribution rewired = currents;
    rewired.samples[1].wire_index = 1;
    CurrentDistribution beyond = currents;
    beyond.samples[2].segment_index = 3;
    CurrentDistribution old_currents = currents;
    old_currents.source_revision = MODEL_REVISION - 1;
    PowerBudget old_budget = budget;
    old_budget.source_revision = MODEL_REVISION + 1;
    PowerBudget foreign_budget = budget;
    foreign_budget.feed_id = FEED_ABSENT;
    PowerBudget off_budget = budget_for(model, ulp_below(MODEL_FREQUENCY)).value();

    const char* FEED = "Backend output references an absent or duplicate model Feed";
    const char* COVER = "Complete backend output does not cover every enabled model Feed";
    const char* KINDS = "Complete backend output does not match requested optional result kinds";
    const char* IMMUTABLE = "Backend optional output does not match the immutable Solver Model";
    struct Case {
        const char* what;
        RunSettings settings;
        BackendOutput output;
        DomainErrorCode code;
        const char* detail;
    };
    RunSettings wrong_frequency = settings_for(model);
    wrong_frequency.frequency_hz = 7e6;
    // Requests a power budget from settings that match bare, a model without that capability.
    RunSettings unsupported = settings_for(test_model(MODEL_FREQUENCY, features_of({SolverFeature::FreeSpace})));
    unsupported.power_budget = true;
    const SolverModel bare = test_model(MODEL_FREQUENCY, features_of({SolverFeature::FreeSpace}));

    // Rows follow the check order: run settings, then Feed IDs that are absent or repeated, then
    // coverage of the model's enabled Feeds, then whether the present optional kinds match the
    // requested ones, and only then whether each optional part matches the model and the run.
    const Case cases[] = {
        {"settings first", wrong_frequency, answer({feed_result(FEED_ABSENT)}, nothing),
         DomainErrorCode::InvalidCalculationSnapshot,
         "Calculation run settings do not match the immutable Solver Model"},
        {"absent Feed", settings_for(model), answer({feed_result(FEED_A), feed_result(FEED_ABSENT)}, nothing), RESULT,
         FEED},
        {"duplicate Feed", settings_for(model), answer({feed_result(FEED_A), feed_result(FEED_A)}, nothing), RESULT,
         FEED},
        {"Feed before kinds", settings_for(model),
         answer({feed_result(FEED_ABSENT)}, [&](BackendOutput& o) { o.radiation_pattern = pattern; }), RESULT, FEED},
        {"missing Feed", settings_for(model), answer({feed_result(FEED_B)}, nothing), RESULT, COVER},
        {"cover before kinds", settings_for(model),
         answer({feed_result(FEED_B)}, [&](BackendOutput& o) { o.radiation_pattern = pattern; }), RESULT, COVER},
        {"pattern not requested", settings_for(model),
         answer(feeds, [&](BackendOutput& o) { o.radiation_pattern = pattern; }), RESULT, KINDS},
        {"pattern missing", settings_for(model, false, true), answer(feeds, nothing), RESULT, KINDS},
        {"currents missing", settings_for(model, true), answer(feeds, nothing), RESULT, KINDS},
        {"budget not requested", settings_for(model),
         answer(feeds, [&](BackendOutput& o) { o.power_budget = budget; }), RESULT, KINDS},
        {"kinds before model match", settings_for(model),
         answer(feeds, [&](BackendOutput& o) { o.power_budget = old_budget; }), RESULT, KINDS},
        {"currents one ulp off the run", settings_for(model, true),
         answer(feeds, [&](BackendOutput& o) { o.current_distribution = off_frequency; }), RESULT, IMMUTABLE},
        {"currents of another revision", settings_for(model, true),
         answer(feeds, [&](BackendOutput& o) { o.current_distribution = old_currents; }), RESULT, IMMUTABLE},
        {"current label differs", settings_for(model, true),
         answer(feeds, [&](BackendOutput& o) { o.current_distribution = relabelled; }), RESULT, IMMUTABLE},
        {"current wire differs", settings_for(model, true),
         answer(feeds, [&](BackendOutput& o) { o.current_distribution = rewired; }), RESULT, IMMUTABLE},
        {"current beyond the segments", settings_for(model, true),
         answer(feeds, [&](BackendOutput& o) { o.current_distribution = beyond; }), RESULT, IMMUTABLE},
        {"budget of another revision", settings_for(model, false, false, true),
         answer(feeds, [&](BackendOutput& o) { o.power_budget = old_budget; }), RESULT, IMMUTABLE},
        {"budget of an absent Feed", settings_for(model, false, false, true),
         answer(feeds, [&](BackendOutput& o) { o.power_budget = foreign_budget; }), RESULT, IMMUTABLE},
        {"budget one ulp off the run", settings_for(model, false, false, true),
         answer(feeds, [&](BackendOutput& o) { o.power_budget = off_budget; }), RESULT, IMMUTABLE},
    };
    // Every row passes false as the last argument, so coverage and the kinds check are enforced.
    for (const auto& c : cases)
        expect_error(validate_complete_output(CONTEXT_ID, model, c.settings, c.output, false), c.code, c.detail,
                     c.what);

    // The answer holds no budget at all, yet the capability error is reported, because run
    // settings are checked before the answer.
    expect_error(validate_complete_output(CONTEXT_ID, bare, unsupported, answer(feeds, nothing), false),
                 DomainErrorCode::UnsupportedSolverCapability,
                 "Calculation requests unsupported backend output feature 'power-budget'", "unsupported request");
}

TEST(CompleteOutput, PartialAnswersSkipCoverageAndKinds) {
    const SolverModel model = test_model();
    // With the last argument true, the answer may leave out Feed A and the requested currents and
    // carry an unrequested pattern; it is accepted and marked incomplete.
    BackendOutput answer = validate_backend_output({feed_result(FEED_B)}, {}).value();
    answer.radiation_pattern = validate_radiation_pattern({PatternSample{}}).value();
    const auto output = validate_complete_output(CONTEXT_ID, model, settings_for(model, true), answer, true);
    ASSERT_TRUE(output);
    EXPECT_TRUE(output->incomplete);

    // The model match still holds for what is present.
    answer.power_budget = budget_for(model, MODEL_FREQUENCY).value();
    // settings_for(model) requests no budget, so this error shows that a partial answer skips the
    // kinds check but still compares revision 0 against the model.
    answer.power_budget->source_revision = 0;
    expect_error(validate_complete_output(CONTEXT_ID, model, settings_for(model), answer, true), RESULT,
                 "Backend optional output does not match the immutable Solver Model", "partial budget");
    // And so does the Feed check.
    answer = validate_backend_output({feed_result(FEED_ABSENT)}, {}).value();
    // The Feed ID check also still runs on a partial answer.
    expect_error(validate_complete_output(CONTEXT_ID, model, settings_for(model), answer, true), RESULT,
                 "Backend output references an absent or duplicate model Feed", "partial Feed");
}

}  // namespace
}  // namespace orvex::solver
