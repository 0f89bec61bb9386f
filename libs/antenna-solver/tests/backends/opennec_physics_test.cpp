// Known antennas through the whole road: document, Solver Model, deck, runner,
// adapter, nec2c and listing parser.

#include "orvex/solver/backends/opennec.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/validation.hpp"
#include "orvex/platform/process.hpp"
#include "orvex/platform/temp_dir.hpp"
#include "orvex/solver/contract/model.hpp"
#include "orvex/solver/contract/segmentation.hpp"
#include "orvex/testing/hand_deck.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <iterator>
#include <numbers>
#include <sstream>
#include <string>

namespace orvex::solver {
namespace {

using namespace domain;

// Metres per second. At 14.2 MHz one wavelength is 299792458 / 14.2e6 ≈ 21.11 m, so the half-wave
// dipoles below are about 10.56 m long.
constexpr double SPEED_OF_LIGHT = 299'792'458.0;

// These ids are fixed so that findings and feed results can be matched to a known subject. DIPOLE
// and OTHER_DIPOLE differ, so the touching-conductors check can name both of them.
const ObjectId DIPOLE = parse_object_id("00000000-0000-4000-8000-0000000000a4").value();
const ObjectId OTHER_DIPOLE = parse_object_id("00000000-0000-4000-8000-0000000000a5").value();
const ObjectId VERTICAL = parse_object_id("00000000-0000-4000-8000-0000000000a3").value();
// FEED is feed_at's default id. SECOND_FEED lets a second feed sit on the same attachment without
// repeating an id.
const ObjectId FEED = parse_object_id("00000000-0000-4000-8000-00000000f0a1").value();
const ObjectId SECOND_FEED = parse_object_id("00000000-0000-4000-8000-00000000f0a2").value();
const ObjectId LOAD = parse_object_id("00000000-0000-4000-8000-00000000f0b1").value();

// Builds a straight, perfectly conducting dipole centred at (centre_x, 0, 10) with per_leg manual
// segments. Each factory's Result is unwrapped with value(), so a bad argument throws instead of
// producing a half-built document.
ComponentPtr dipole(ObjectId id, double centre_x, double length, double diameter, std::uint32_t per_leg) {
    return std::make_shared<const DipoleComponent>(
        new_dipole_component(id, "Dipole", new_vector3(centre_x, 0, 10).value(), new_length(length).value(),
                             new_length(diameter).value(), new_builtin_perfect_conductor().id,
                             DipoleGeometryMode::Straight, new_angle(2.0).value(), Rotation::identity(),
                             new_manual_segmentation(per_leg).value())
            .value());
}

// The source is 1 V at 0 degrees on the named attachment of component. With 1 V, the quad test can
// read the feed current straight off as 1/|Z|.
FeedPoint feed_at(ObjectId component, std::string name, ObjectId id = FEED) {
    return new_feed_point(id, "Feed", true, new_named_attachment_reference(component, std::move(name)).value(),
                          new_voltage(1).value(), new_angle(0).value())
        .value();
}

// Every load made here carries the same id, LOAD, so a document holds at most one load built by
// this helper.
LumpedLoad load_at(ObjectId component, std::string name, LoadImpedanceModel model) {
    return new_lumped_load(LOAD, "Load", true, new_named_attachment_reference(component, std::move(name)).value(),
                           std::move(model))
        .value();
}

// Starts from the default document and replaces only its components and feeds. Loads, ground and
// other simulation settings keep their defaults unless a test sets them afterwards.
AntennaDocument document_of(std::vector<ComponentPtr> components, std::vector<FeedPoint> feeds) {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.components = std::move(components);
    d.feed_points = std::move(feeds);
    return d;
}

// Runs each document the whole way: geometry, segmentation, model build and the real engine. Each
// test gets a fresh temporary root, and TearDown checks that nothing was left in it.
class EngineRoad : public ::testing::Test {
protected:
    void SetUp() override {
        // A private root per test means the emptiness check in TearDown sees only this test's
        // runs.
        auto created = platform::create_temp_dir({}, "orvex-opennec-physics-");
        ASSERT_TRUE(created);
        dir_.emplace(std::move(*created));
        // ORVEX_ONEC_EXECUTABLE is a macro naming the engine program. The backend creates its run
        // folders under dir_.
        OpenNecConfig config = default_opennec_config(ORVEX_ONEC_EXECUTABLE);
        config.temp_root = dir_->path();
        backend_.emplace(new_opennec_backend(std::move(config)).value());
    }
    // A calculation that leaves its run folder behind fails the test here, even when every result
    // was correct.
    void TearDown() override { EXPECT_TRUE(std::filesystem::is_empty(dir_->path())); }

    // When geometry or segmentation fails, the failure is recorded with EXPECT and an empty
    // outcome with a null model is returned. The test goes on and fails at its next check. The
    // policy matches the one used by model_for in the runner tests.
    ModelBuildOutcome build(const AntennaDocument& document, double frequency_hz) {
        auto geometry = generate_geometry(document);
        EXPECT_TRUE(geometry) << geometry.error().display();
        if (!geometry)
            return {};
        const SegmentationPolicy policy = new_segmentation_policy(frequency_hz, 100000, 2.0, 20).value();
        auto plan = segment_document_geometry(document, *geometry, backend_->identity(), backend_->capabilities(),
                                              policy);
        EXPECT_TRUE(plan) << plan.error().display();
        if (!plan)
            return {};
        return build_solver_model(document, *geometry, *plan, backend_->identity(), backend_->capabilities(),
                                  frequency_hz);
    }

    Result<BackendOutput> calculate(const AntennaDocument& document, double frequency_hz, bool pattern = false) {
        const ModelBuildOutcome outcome = build(document, frequency_hz);
        // A refused build puts its reason last in findings, which is also where the
        // touching-conductors test looks for it.
        EXPECT_NE(outcome.model, nullptr) << (outcome.findings.empty() ? "" : outcome.findings.back().problem);
        // A missing model becomes a SolverModelBuildFailed error, so callers always get a Result
        // back.
        if (outcome.model == nullptr)
            return std::unexpected(DomainError{DomainErrorCode::SolverModelBuildFailed, "no model"});
        // The current distribution is always requested. Radiation pattern and absolute gain are
        // switched together, so average_power_gain only ever sees absolute gains.
        const RunSettings settings{.frequency_hz = frequency_hz,
                                   .reference_impedance_ohms = 50.0,
                                   .current_distribution = true,
                                   .radiation_pattern = pattern,
                                   .absolute_gain = pattern,
                                   .power_budget = false};
        // No cancel flag is passed, so the run ends only by finishing, by a limit or by the
        // time-out.
        return backend_->calculate(*outcome.model, settings, std::nullopt);
    }

    // Returns the first feed's R + jX. On failure, or when there are no feeds, it returns 0 + j0
    // after the EXPECT has already failed the test.
    std::complex<double> impedance(const AntennaDocument& document, double frequency_hz) {
        const auto output = calculate(document, frequency_hz);
        EXPECT_TRUE(output) << output.error().display();
        if (!output || output->feed_results.empty())
            return {};
        return {output->feed_results[0].resistance_ohms, output->feed_results[0].reactance_ohms};
    }

private:
    std::optional<platform::TempDir> dir_;
    std::optional<OpenNecBackend> backend_;
};

// Each part gets its own tolerance, relative to that part of want. With want {82.698, 46.306} and
// 0.005, the real part may stray by 0.413 and the imaginary part by 0.232. A part that is 0 in
// want allows no deviation at all.
void expect_within(std::complex<double> got, std::complex<double> want, double relative, std::string_view what) {
    EXPECT_NEAR(got.real(), want.real(), std::fabs(want.real()) * relative) << what;
    EXPECT_NEAR(got.imag(), want.imag(), std::fabs(want.imag()) * relative) << what;
}

// The NEC-2 manual's first sample deck: a 0.5 m centre-fed dipole of 1 mm radius at
// 299.8 MHz, seven segments; then loaded at the feed with 10 ohm, 3 nH, 53 pF.
constexpr double MANUAL_DIPOLE_MHZ = 299.8;

// The dipole is 0.5 m long and 0.002 m in diameter, with three segments per leg.
AntennaDocument manual_dipole() { return document_of({dipole(DIPOLE, 0, 0.5, 0.002, 3)}, {feed_at(DIPOLE, "Center")}); }

TEST_F(EngineRoad, ManualsCentreFedDipoleAsThreeSegmentsPerLeg) {
    // The load is a series RLC on the same Center attachment as the feed, so its 10 ohms add
    // straight to the resistance: 82.698 + 10 = 92.698. The inductance and capacitance shift the
    // reactance from 46.306 to 41.941.
    expect_within(impedance(manual_dipole(), MANUAL_DIPOLE_MHZ * 1e6), {82.698, 46.306}, 0.005, "unloaded");
    AntennaDocument loaded = manual_dipole();
    loaded.lumped_loads = {load_at(DIPOLE, "Center",
                                   new_series_rlc_model(new_resistance(10).value(), new_inductance(3e-9).value(),
                                                        new_capacitance(53e-12).value())
                                       .value())};
    expect_within(impedance(loaded, MANUAL_DIPOLE_MHZ * 1e6), {92.698, 41.941}, 0.005, "loaded");
}

// The manual's own deck, card for card, straight through nec2c.
TEST(Nec2cReference, ManualsOwnDipoleDeckGivesTheManualsNumbers) {
    // run_hand_deck runs the raw deck text through the engine and returns its listing. The LD card
    // loads segment 4, which is the segment the EX card excites, so the second XQ prints the
    // loaded impedance.
    const std::string listing = testing::run_hand_deck(
        "CM EXAMPLE 1. CENTER FED LINEAR ANTENNA\nCE\n"
        "GW 0 7 0. 0. -.25 0. 0. .25 .001\nGE\nFR 0 1 0 0 299.8\n"
        "EX 0 0 4 0 1.\nXQ\nLD 0 0 4 4 10. 3.000E-09 5.300E-11\nXQ\nEN\n");
    // The loaded pair is searched for only after the unloaded one, so the two must appear in the
    // listing in the order of the two XQ cards.
    const std::size_t first = listing.find("8.2698E+01  4.6306E+01");
    EXPECT_NE(first, std::string::npos) << listing;
    EXPECT_NE(listing.find("9.2698E+01  4.1941E+01", first), std::string::npos) << listing;
}

// Average power gain over the sphere, trapezoidal in elevation.
double average_power_gain(const RadiationPattern& pattern) {
    double sum = 0.0;
    double weights = 0.0;
    // The grid step is fixed at 5 degrees. A pattern sampled on any other step would be weighted
    // wrongly here.
    constexpr double STEP = 5.0 * std::numbers::pi / 180.0;
    for (const PatternSample& sample : pattern.samples) {
        const double theta = std::numbers::pi / 2.0 - sample.elevation_rad;
        const bool pole = std::fabs(std::sin(theta)) < 1e-9;
        // A sample at polar angle theta stands for a band from theta−h to theta+h, where h =
        // STEP/2. The band's area is cos(theta−h) − cos(theta+h) = 2·sin(theta)·sin(h). At the
        // horizon this gives 2·sin 2.5° ≈ 0.0872. A pole sample covers only a cap of 1 − cos 2.5°
        // ≈ 0.00095.
        const double weight = pole ? (1.0 - std::cos(STEP / 2.0)) : std::sin(theta) * std::sin(STEP / 2.0) * 2.0;
        // The dB gain is turned into a linear power ratio, so 2.15 dB becomes about 1.64. A sample
        // below the floor counts as zero power but still adds its weight, which pulls the average
        // down.
        sum += weight * (sample.below_floor ? 0.0 : std::pow(10.0, sample.gain_db / 10.0));
        weights += weight;
    }
    return sum / weights;
}

// A lossless antenna radiates all its input power, so its absolute gain averaged over the sphere
// must be 1 (0 dB) to within 1 %. The peak of a half-wave dipole is about 2.15 dBi.
TEST_F(EngineRoad, LosslessHalfWaveDipoleInFreeSpace) {
    constexpr double FREQUENCY = 14.2e6;
    const double half_wave = 0.5 * SPEED_OF_LIGHT / FREQUENCY;
    const auto output = calculate(document_of({dipole(DIPOLE, 0, half_wave, 0.002, 10)}, {feed_at(DIPOLE, "Center")}),
                                  FREQUENCY, true);
    ASSERT_TRUE(output) << output.error().display();
    ASSERT_TRUE(output->radiation_pattern);
    const RadiationPattern& pattern = *output->radiation_pattern;
    // peak_index marks the sample with the highest gain in the pattern.
    EXPECT_NEAR(pattern.samples[pattern.peak_index].gain_db, 2.15, 0.05);
    EXPECT_NEAR(average_power_gain(pattern), 1.00, 0.01);

    // The impedance settles as segments are added.
    const auto coarse = impedance(document_of({dipole(DIPOLE, 0, half_wave, 0.002, 10)}, {feed_at(DIPOLE, "Center")}),
                                  FREQUENCY);
    // The coarse run has 10 segments per leg and the fine run 80. Each part of the fine impedance
    // must lie within 2 % of the coarse value.
    const auto fine = impedance(document_of({dipole(DIPOLE, 0, half_wave, 0.002, 80)}, {feed_at(DIPOLE, "Center")}),
                                FREQUENCY);
    EXPECT_LT(std::fabs(fine.real() - coarse.real()), 0.02 * std::fabs(coarse.real())) << coarse << fine;
    EXPECT_LT(std::fabs(fine.imag() - coarse.imag()), 0.02 * std::fabs(coarse.imag())) << coarse << fine;
}

// A one-wavelength quad fed at its bottom corner: the source sits across the
// corner. From 10 to 160 segments a side the power balance holds, the
// impedance settles, and the current reported at the corner is the source's,
// 1 V over the feed impedance.
TEST_F(EngineRoad, CornerFedQuadLoopSettlesAndReportsTheSourceCurrent) {
    constexpr double FREQUENCY = 14.2e6;
    const ObjectId loop = parse_object_id("00000000-0000-4000-8000-0000000000a6").value();
    // A square with a one-wavelength perimeter has sides of λ/4 and a diagonal of λ/(2√2). At 14.2
    // MHz that is about 7.46 m. Both size arguments are given this diagonal.
    const double diagonal = SPEED_OF_LIGHT / FREQUENCY / (2 * std::numbers::sqrt2);
    std::vector<std::complex<double>> impedances;
    // Only the two ends of the 10 to 160 range are run, and each must pass the power check and the
    // current check on its own.
    for (const std::uint32_t per_side : {10u, 160u}) {
        const AntennaDocument document = document_of(
            {std::make_shared<const LoopComponent>(
                new_loop_component(loop, "Quad", LoopShape::Quad, new_vector3(0, 0, 10).value(),
                                   new_length(diagonal).value(), new_length(diagonal).value(),
                                   new_length(0.002).value(), new_builtin_perfect_conductor().id,
                                   Rotation::identity(), new_manual_segmentation(per_side).value())
                    .value())},
            {feed_at(loop, "Feed")});
        const auto output = calculate(document, FREQUENCY, true);
        ASSERT_TRUE(output) << output.error().display();
        ASSERT_TRUE(output->radiation_pattern && output->current_distribution);
        EXPECT_NEAR(average_power_gain(*output->radiation_pattern), 1.0, 0.01) << per_side;
        const std::complex<double> z{output->feed_results[0].resistance_ohms, output->feed_results[0].reactance_ohms};
        impedances.push_back(z);
        // The bottom corner lies half a diagonal below the centre at z = 10, about 10 − 3.73 =
        // 6.27 m. A segment's sample point must fall on it to within 1e-9 m at both segment
        // counts.
        const Point3 corner = new_point3(0, 0, 10 - diagonal / 2).value();
        const auto at_corner =
            std::ranges::find_if(output->current_distribution->samples, [&](const SegmentCurrent& s) {
                return std::hypot(s.point_x - corner.x(), s.point_y - corner.y(), s.point_z - corner.z()) < 1e-9;
            });
        ASSERT_NE(at_corner, output->current_distribution->samples.end()) << per_side;
        // With the 1 V source, |I| = 1/|Z|. The allowed error is 0.1 % of that value.
        EXPECT_NEAR(std::hypot(at_corner->current_real, at_corner->current_imag), 1.0 / std::abs(z),
                    1e-3 / std::abs(z))
            << per_side;
    }
    // The real parts are compared against 2 % of the finer result.
    EXPECT_NEAR(impedances[0].real(), impedances[1].real(), 0.02 * impedances[1].real()) << impedances[0];
    // The reactance tolerance is 2 % of |Z|, not of X, so a reactance near zero does not shrink
    // the tolerance to nothing.
    EXPECT_NEAR(impedances[0].imag(), impedances[1].imag(), 0.02 * std::abs(impedances[1])) << impedances[1];
}

TEST_F(EngineRoad, QuarterWaveVerticalOverPerfectGround) {
    constexpr double FREQUENCY = 14.2e6;
    // 0.24 of a wavelength at 14.2 MHz, about 5.07 m, which is a little short of a quarter wave.
    const double quarter_wave = 0.24 * SPEED_OF_LIGHT / FREQUENCY;
    const auto vertical = [&](bool loaded) {
        AntennaDocument d = document_of(
            {std::make_shared<const VerticalComponent>(
                new_vertical_component(VERTICAL, "Vertical", new_vector3(0, 0, 0).value(),
                                       new_length(quarter_wave).value(), new_length(0.002).value(),
                                       new_builtin_perfect_conductor().id, Rotation::identity(), true, true,
                                       new_manual_segmentation(10).value())
                    .value())},
            {feed_at(VERTICAL, "Base")});
        // The perfect ground goes into the document's simulation settings. Over it, the vertical
        // and its image act as a dipole of twice its length.
        d.simulation.ground = new_perfect_ground_settings();
        if (loaded)
            d.lumped_loads = {load_at(VERTICAL, "Base",
                                      new_series_rlc_model(new_resistance(50).value(), std::nullopt, std::nullopt)
                                          .value())};
        return d;
    };
    // By image theory, the vertical over perfect ground should show half the resistance of a
    // free-space dipole twice its length. The check allows 10 % either way.
    const auto dipole_z = impedance(
        document_of({dipole(DIPOLE, 0, 2 * quarter_wave, 0.002, 10)}, {feed_at(DIPOLE, "Center")}), FREQUENCY);
    const auto plain = impedance(vertical(false), FREQUENCY);
    EXPECT_NEAR(plain.real(), dipole_z.real() / 2.0, 0.1 * dipole_z.real() / 2.0) << plain << dipole_z;
    const auto loaded = impedance(vertical(true), FREQUENCY);
    // The load is a pure 50 ohm resistance at the Base attachment, where the feed also sits. It
    // must add exactly 50 + j0 to the impedance, within 0.011 ohm.
    EXPECT_NEAR(loaded.real() - plain.real(), 50.0, 0.011) << loaded << plain;
    EXPECT_NEAR(loaded.imag() - plain.imag(), 0.0, 0.011) << loaded << plain;
}

TEST_F(EngineRoad, NodesTheEngineWouldJoinAreRefusedAndSharedFeedsCalculate) {
    constexpr double FREQUENCY = 14.2e6;
    // Two 10 m dipoles of 1 m segments end to end, 1 mm apart: the engine
    // would join them, so the model is refused before it, naming both and
    // where they meet.
    const ModelBuildOutcome apart =
        build(document_of({dipole(DIPOLE, 0, 10, 0.002, 5), dipole(OTHER_DIPOLE, 10.001, 10, 0.002, 5)},
                          {feed_at(DIPOLE, "Center")}),
              FREQUENCY);
    EXPECT_EQ(apart.model, nullptr);
    ASSERT_FALSE(apart.findings.empty());
    const ValidationDiagnostic& touching = apart.findings.back();
    EXPECT_EQ(touching.check_code, MODEL_CHECK_TOUCHING_CONDUCTORS);
    EXPECT_EQ(touching.severity, DiagnosticSeverity::Error);
    EXPECT_EQ(touching.problem, "Separate conductors touch without an Electrical Junction");
    EXPECT_EQ(touching.subject, DIPOLE);
    EXPECT_EQ(touching.partner, OTHER_DIPOLE);
    ASSERT_TRUE(touching.point.has_value());
    EXPECT_NEAR(touching.point->x(), 5.0, 1e-9);
    EXPECT_NEAR(touching.point->z(), 10.0, 1e-9);

    // Two feeds on the same attachment both calculate. Each reports the same resistance, and the
    // results come back in feed order, so the second one carries SECOND_FEED.
    const auto shared = calculate(document_of({dipole(DIPOLE, 0, 10, 0.002, 5)},
                                              {feed_at(DIPOLE, "Center"), feed_at(DIPOLE, "Center", SECOND_FEED)}),
                                  FREQUENCY);
    ASSERT_TRUE(shared) << shared.error().display();
    ASSERT_EQ(shared->feed_results.size(), 2u);
    EXPECT_EQ(shared->feed_results[0].resistance_ohms, shared->feed_results[1].resistance_ohms);
    EXPECT_EQ(shared->feed_results[1].feed_id, SECOND_FEED);
}


// ---------------------------------------------------------------------------
// Gamma and Omega matches against hand-written reference decks

const ObjectId YAGI = parse_object_id("00000000-0000-4000-8000-0000000000c1").value();
// MATCH_INPUT is used twice: as the matching system's input id and, through to_string, in the
// feed's attachment name.
const ObjectId MATCH_INPUT = parse_object_id("00000000-0000-4000-8000-0000000000c9").value();
constexpr double MATCH_FREQUENCY = 14.2e6;

// Three elements of 4 mm (10.5 m at -2 m, 10 m at 0, 9.5 m at 1.5 m) in free
// space; a 0.845 m rod 0.1 m beside the Driven element, tapped at its end,
// 100 pF in series and, for Omega, 20 pF across the input. The same antenna
// as the hand decks in the test data.
AntennaDocument matched_yagi(bool omega, SegmentationPreference segmentation) {
    // Both helpers unwrap with value(), so bad id text or a bad length throws.
    const auto id = [](const char* text) { return parse_object_id(text).value(); };
    const auto metres = [](double m) { return new_length(m).value(); };
    // The Omega match adds a shunt capacitor id and capacitance, while Gamma leaves both as
    // nullopt. tap_position equals rod_length, which puts the tap at the rod's far end.
    const YagiMatchingValues values{
        .rod_id = id("00000000-0000-4000-8000-0000000000c5"),
        .tap_id = id("00000000-0000-4000-8000-0000000000c6"),
        .series_capacitor_id = id("00000000-0000-4000-8000-0000000000c7"),
        .input_id = MATCH_INPUT,
        .shunt_capacitor_id = omega ? std::optional<ObjectId>{id("00000000-0000-4000-8000-0000000000c8")}
                                    : std::nullopt,
        .rod_length = metres(0.845),
        .rod_spacing = metres(0.1),
        .rod_diameter = metres(0.004),
        .tap_position = metres(0.845),
        .series_capacitance = new_capacitance(100e-12).value(),
        .shunt_capacitance = omega ? std::optional<Capacitance>{new_capacitance(20e-12).value()} : std::nullopt,
    };
    // The elements are placed at −2, 0 and 1.5 m along the boom, with lengths of 10.5, 10 and 9.5
    // m, all 4 mm in diameter. Only the Driven element uses the uniform constructor with a
    // geometry mode.
    std::vector<YagiElement> elements{
        new_passive_yagi_element(id("00000000-0000-4000-8000-0000000000c2"), "Reflector", ElementRole::Reflector,
                                 metres(-2), metres(10.5), metres(0.004))
            .value(),
        new_uniform_yagi_element(id("00000000-0000-4000-8000-0000000000c3"), "Driven", ElementRole::Driven,
                                 YagiElementGeometry::ContinuousLinear, metres(0), metres(10), metres(0.004))
            .value(),
        new_passive_yagi_element(id("00000000-0000-4000-8000-0000000000c4"), "Director", ElementRole::Director,
                                 metres(1.5), metres(9.5), metres(0.004))
            .value(),
    };
    // The feed attaches by path: "Matching/Input/", then the input's id text, then "/Feed".
    // Feeding the match input instead of the element is what puts the match into the impedance.
    return document_of(
        {std::make_shared<const YagiComponent>(
            new_yagi_component(YAGI, "Yagi", new_vector3(0, 0, 10).value(), Rotation::identity(), std::move(elements),
                               YagiMatchingSystem{omega ? MatchingKind::Omega : MatchingKind::Gamma, values},
                               new_builtin_perfect_conductor().id, segmentation)
                .value())},
        {feed_at(YAGI, "Matching/Input/" + MATCH_INPUT.to_string() + "/Feed")});
}

SegmentationPreference automatic_segmentation() {
    return new_automatic_segmentation(SegmentDistribution::Uniform,
                                      new_automatic_segmentation_controls(400, 20, 2.0, 1).value())
        .value();
}

// Holds one parsed listing. average_gain stays 0 when the listing contains no pattern rows.
struct Reference {
    std::complex<double> impedance;
    double average_gain = 0.0;
};

// A hand-written deck straight through nec2c: the impedance of its one
// source and the average of its total power gain over our pattern grid.
Reference run_reference_deck(const std::string& name) {
    // ORVEX_TEST_DATA_DIR is a macro naming the data folder. Binary mode passes the deck bytes
    // through unchanged.
    std::ifstream deck(std::filesystem::path(ORVEX_TEST_DATA_DIR) / name, std::ios::binary);
    EXPECT_TRUE(deck) << name;
    std::istringstream in(
        testing::run_hand_deck(std::string{std::istreambuf_iterator<char>(deck), std::istreambuf_iterator<char>()}));
    Reference reference;
    std::string line;
    bool inputs = false;
    bool pattern = false;
    double sum = 0.0;
    double weights = 0.0;
    constexpr double STEP = 5.0 * std::numbers::pi / 180.0;
    // The inputs flag turns on at the input-parameters heading and off after the first line of
    // exactly 11 numbers. So only the first source's impedance is taken, from the 7th and 8th
    // numbers on that line. The pattern flag, once set, stays on to the end of the listing.
    while (std::getline(in, line)) {
        if (line.find("ANTENNA INPUT PARAMETERS") != std::string::npos)
            inputs = true;
        if (line.find("RADIATION PATTERNS") != std::string::npos)
            pattern = true;
        std::istringstream fields(line);
        std::vector<double> numbers;
        // Numbers are read from the start of the line until the first field that is not a number.
        // A line that begins with text therefore yields none.
        for (double x = 0; fields >> x;)
            numbers.push_back(x);
        if (inputs && numbers.size() == 11) {
            reference.impedance = {numbers[6], numbers[7]};
            inputs = false;
        }
        // THETA PHI VERT HOR TOTAL (dB) ...; a polarization word stops the number run.
        if (pattern && numbers.size() >= 5 && line.find("DATA CARD") == std::string::npos) {
            // This theta is already a polar angle, unlike the elevation in average_power_gain, so
            // no 90-degree shift is needed. The band weights are the same as there.
            const double theta = numbers[0] * std::numbers::pi / 180.0;
            const bool pole = std::fabs(std::sin(theta)) < 1e-9;
            const double weight = pole ? (1.0 - std::cos(STEP / 2.0)) : std::sin(theta) * std::sin(STEP / 2.0) * 2.0;
            // A total gain of −999 dB or lower is counted as zero power, just as below_floor
            // samples are in average_power_gain.
            sum += weight * (numbers[4] <= -999.0 ? 0.0 : std::pow(10.0, numbers[4] / 10.0));
            weights += weight;
        }
    }
    // Returns 0 rather than dividing by zero when no pattern rows were found.
    reference.average_gain = weights > 0.0 ? sum / weights : 0.0;
    return reference;
}

// A Gamma or Omega match steps the element's impedance up, and every error
// of the segmentation with it: ours must stay within 3 % of a converged hand
// deck at its automatic segmentation and at finer manual counts.
TEST_F(EngineRoad, MatchedYagisAgreeWithConvergedHandDecks) {
    // Each reference deck runs once and is then compared with three segmentations of the document.
    // RecordProperty writes the numbers into the test report.
    for (const bool omega : {false, true}) {
        const Reference reference = run_reference_deck(omega ? "reference_omega_yagi.nec" : "reference_gamma_yagi.nec");
        RecordProperty(omega ? "omega_reference" : "gamma_reference",
                       std::to_string(reference.impedance.real()) + " " + std::to_string(reference.impedance.imag()));
        ASSERT_GT(reference.impedance.real(), 0.0);
        for (const auto& [what, segmentation] : std::vector<std::pair<std::string, SegmentationPreference>>{
                 {"automatic", automatic_segmentation()},
                 {"manual 101", new_manual_segmentation(101).value()},
                 {"manual 151", new_manual_segmentation(151).value()}}) {
            const std::string name = std::string(omega ? "omega " : "gamma ") + what;
            const auto output = calculate(matched_yagi(omega, segmentation), MATCH_FREQUENCY, true);
            ASSERT_TRUE(output) << name << ": " << output.error().display();
            const FeedResult& feed = output->feed_results.front();
            const std::complex<double> z{feed.resistance_ohms, feed.reactance_ohms};
            const double gain = average_power_gain(*output->radiation_pattern);
            RecordProperty(name, std::to_string(z.real()) + " " + std::to_string(z.imag()) + " " + std::to_string(gain));
            // Impedance must agree within 3 % in each part. The average gain is compared in linear
            // units with an absolute tolerance of 0.03.
            expect_within(z, reference.impedance, 0.03, name);
            EXPECT_NEAR(gain, reference.average_gain, 0.03) << name;
        }
    }
}

}  // namespace
}  // namespace orvex::solver
