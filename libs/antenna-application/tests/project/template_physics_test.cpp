// Every antenna a user can start from (each Add-menu template, each wizard
// antenna), and Gamma and Omega matches of HF tubing, made lossless, through
// the whole road: document, geometry, segment plan, Solver Model, deck,
// runner, adapter, nec2c and listing parser. A lossless antenna radiates all
// the power it takes in, so its gain averages 1 over the sphere; and its feed
// impedance must already have settled at the automatic segmentation, so twice
// the segments changes it little. Where a hand-written deck of the same
// antenna, converged by refinement, is kept as test data, the road comes near
// its impedance at twice the segments.

// First: the system headers GoogleTest brings in define names it uses.
#include "orvex/app/property_edits/object_commits.hpp"

#include "added_templates.hpp"

#include "orvex/app/project/new_project_wizard.hpp"
#include "orvex/app/project/template_antennas.hpp"
#include "orvex/domain/components/attachment.hpp"
#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/material.hpp"
#include "orvex/domain/document/settings.hpp"
#include "orvex/domain/generation/generation.hpp"
#include "orvex/platform/process.hpp"
#include "orvex/platform/temp_dir.hpp"
#include "orvex/solver/backends/opennec.hpp"
#include "orvex/solver/contract/model.hpp"
#include "orvex/solver/contract/results.hpp"
#include "orvex/solver/contract/segmentation.hpp"
#include "orvex/testing/hand_deck.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::app {
namespace {

using namespace domain;

constexpr double GAIN_TOLERANCE = 0.02;
constexpr double IMPEDANCE_TOLERANCE = 0.03;
// From a converged hand deck of the same antenna, at twice the segments.
constexpr double HAND_DECK_TOLERANCE = 0.02;
// NEC-2 keeps the power balance of a thick Gamma or Omega match less well,
// and its gap can be cut no finer than the short-segment rule allows, while
// the hand deck is refined further.
constexpr double MATCHED_GAIN_TOLERANCE = 0.05;
constexpr double MATCHED_HAND_DECK_TOLERANCE = 0.03;
constexpr double WIZARD_FREQUENCY_HZ = 14.2e6;
constexpr double WIZARD_HEIGHT_M = 10.0;
constexpr std::uint32_t WIZARD_BEAM_ELEMENTS = 3;

bool engine_present() {
    return std::filesystem::exists(ORVEX_ONEC_EXECUTABLE) && std::filesystem::exists(testing::NEC2C);
}

// Locale-free number text for the report and the hand decks.
std::string number(double value, int precision = 4) {
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed, precision);
    return error == std::errc{} ? std::string(buffer.data(), end) : std::string{"?"};
}

std::string exact(double value) {
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return error == std::errc{} ? std::string(buffer.data(), end) : std::string{"?"};
}

// An antenna as the user gets it; a Quarter-Wave Vertical is half an antenna
// and needs its ground, everything else is complete in free space.
struct PhysicsCase {
    std::string what;
    AntennaDocument document;
    bool over_perfect_ground = false;
    // A converged hand-written deck of the same antenna, in the test data.
    std::string hand_deck = {};
    double hand_deck_tolerance = HAND_DECK_TOLERANCE;
    double gain_tolerance = GAIN_TOLERANCE;
    // NEC-2 itself loses power where a thinner rod meets a thicker element:
    // there the road keeps at least what the hand deck keeps.
    bool radius_step = false;
    // Thick conductors: the thin-wire model, not the segmentation controls,
    // sets the segments of the match, so twice the segments changes little.
    bool floored = false;
};

// Hand decks of the quad loops fed at their corner, as the road feeds them at
// twice the automatic segments.
std::string corner_fed_hand_deck(std::string_view what) {
    if (what == "Add menu Quad Loop")
        return "corner_fed_small_quad_loop.nec";
    if (what == "Wizard Quad Loop")
        return "corner_fed_quad_loop.nec";
    return {};
}

constexpr std::size_t MATCHED_YAGI_COUNT = 4;

// A three-element Yagi of 20 mm tubing in free space, its continuous Driven
// element fed through a Gamma or Omega match with a 0.845 m rod 0.1 m beside
// it, strapped at the rod end, 100 pF in series and, for Omega, 20 pF across
// the input: the antennas of the hand decks in the test data.
AntennaDocument thick_matched_yagi(bool omega, double rod_diameter) {
    const auto id = [](const char* text) { return parse_object_id(text).value(); };
    const auto metres = [](double m) { return new_length(m).value(); };
    const ObjectId yagi = id("00000000-0000-4000-8000-0000000003c1");
    const ObjectId input = id("00000000-0000-4000-8000-0000000003c9");
    const YagiMatchingValues values{
        .rod_id = id("00000000-0000-4000-8000-0000000003c5"),
        .tap_id = id("00000000-0000-4000-8000-0000000003c6"),
        .series_capacitor_id = id("00000000-0000-4000-8000-0000000003c7"),
        .input_id = input,
        .shunt_capacitor_id = omega ? std::optional{id("00000000-0000-4000-8000-0000000003c8")} : std::nullopt,
        .rod_length = metres(0.845),
        .rod_spacing = metres(0.1),
        .rod_diameter = metres(rod_diameter),
        .tap_position = metres(0.845),
        .series_capacitance = new_capacitance(100e-12).value(),
        .shunt_capacitance = omega ? std::optional{new_capacitance(20e-12).value()} : std::nullopt,
    };
    std::vector<YagiElement> elements{
        new_passive_yagi_element(id("00000000-0000-4000-8000-0000000003c2"), "Reflector", ElementRole::Reflector,
                                 metres(-2), metres(10.5), metres(0.02))
            .value(),
        new_uniform_yagi_element(id("00000000-0000-4000-8000-0000000003c3"), "Driven", ElementRole::Driven,
                                 YagiElementGeometry::ContinuousLinear, metres(0), metres(10), metres(0.02))
            .value(),
        new_passive_yagi_element(id("00000000-0000-4000-8000-0000000003c4"), "Director", ElementRole::Director,
                                 metres(1.5), metres(9.5), metres(0.02))
            .value(),
    };
    AntennaDocument document = new_default_document(DEFAULT_DISPLAY_UNITS);
    document.simulation.active_frequency = new_frequency(WIZARD_FREQUENCY_HZ).value();
    document.components = {std::make_shared<const YagiComponent>(
        new_yagi_component(yagi, "Yagi", new_vector3(0, 0, 10).value(), Rotation::identity(), std::move(elements),
                           YagiMatchingSystem{omega ? MatchingKind::Omega : MatchingKind::Gamma, values},
                           new_builtin_perfect_conductor().id, template_segmentation())
            .value())};
    document.feed_points = {new_feed_point(id("00000000-0000-4000-8000-0000000003f1"), "Feed", true,
                                           new_named_attachment_reference(yagi, "Matching/Input/" +
                                                                                    input.to_string() + "/Feed")
                                               .value(),
                                           new_voltage(1).value(), new_angle(0).value())
                                .value()};
    return document;
}

std::vector<PhysicsCase> every_antenna() {
    std::vector<PhysicsCase> all;
    for (const added_templates::AddedAntenna& antenna : added_templates::every_template()) {
        const std::string what = "Add menu " + antenna.what;
        all.push_back({what, added_templates::fed_project(antenna), antenna.what == "Quarter-Wave Vertical",
                       corner_fed_hand_deck(what)});
    }
    for (const WizardTemplate kind : ALL_WIZARD_TEMPLATES) {
        const bool over_ground = kind == WizardTemplate::QuarterWaveVertical;
        const auto settings = validate_wizard_settings(
            kind, wizard_template_is_beam(kind) ? std::optional{WIZARD_BEAM_ELEMENTS} : std::nullopt,
            WizardFrequencyChoice{WizardFrequencyChoice::Single{WIZARD_FREQUENCY_HZ}},
            over_ground ? 0.0 : WIZARD_HEIGHT_M);
        EXPECT_TRUE(settings) << wizard_template_name(kind);
        if (!settings)
            continue;
        auto project = build_wizard_project(*settings);
        EXPECT_TRUE(project) << wizard_template_name(kind) << ": " << project.error().display();
        if (project) {
            const std::string what = "Wizard " + std::string{wizard_template_name(kind)};
            all.push_back({what, std::move(project->document), over_ground, corner_fed_hand_deck(what)});
        }
    }
    for (const bool omega : {false, true}) {
        const std::string match = omega ? "Omega" : "Gamma";
        const std::string deck = "thick_" + std::string{omega ? "omega" : "gamma"} + "_yagi";
        all.push_back({"Thick " + match + " Yagi, 12 mm rod", thick_matched_yagi(omega, 0.012), false,
                       deck + ".nec", MATCHED_HAND_DECK_TOLERANCE, GAIN_TOLERANCE, true, true});
        all.push_back({"Thick " + match + " Yagi, 20 mm rod", thick_matched_yagi(omega, 0.02), false,
                       deck + "_equal_rod.nec", MATCHED_HAND_DECK_TOLERANCE, MATCHED_GAIN_TOLERANCE, false, true});
    }
    return all;
}

// `factor` times the segments per wavelength (or the manual count), so every
// conductor's plan grows by that factor.
SegmentationPreference scaled(const SegmentationPreference& preference, std::uint32_t factor) {
    if (preference.mode == SegmentationMode::Manual)
        return new_manual_segmentation(*preference.segment_count * factor).value();
    const AutomaticSegmentationControls& c = *preference.controls;
    return new_automatic_segmentation(
               *preference.distribution,
               new_automatic_segmentation_controls(c.fine_denominator * factor, c.coarse_denominator * factor,
                                                   c.growth_multiplier, c.fine_end_count)
                   .value())
        .value();
}

// Every conductor ideal, the ground as the case needs it.
AntennaDocument lossless(const PhysicsCase& antenna, std::uint32_t segment_factor) {
    AntennaDocument document = clone_document(antenna.document);
    document.simulation.ground =
        antenna.over_perfect_ground ? new_perfect_ground_settings() : new_free_space_ground_settings();
    for (ComponentPtr& component : document.components) {
        ComponentCommon common =
            set_component_material(component->common(), new_builtin_perfect_conductor().id).value();
        common = set_component_segmentation(common, scaled(component->segmentation(), segment_factor)).value();
        component = ComponentPtr{component->with_common(std::move(common)).value()};
    }
    return document;
}

// Average power gain over the pattern's grid, each direction weighted by the
// solid angle of its 5-degree cell.
double average_power_gain(const std::vector<std::pair<double, double>>& theta_and_gain_db) {
    constexpr double STEP = 5.0 * std::numbers::pi / 180.0;
    double sum = 0.0;
    double weights = 0.0;
    for (const auto& [theta, gain_db] : theta_and_gain_db) {
        const bool pole = std::fabs(std::sin(theta)) < 1e-9;
        const double weight = pole ? (1.0 - std::cos(STEP / 2.0)) : std::sin(theta) * std::sin(STEP / 2.0) * 2.0;
        sum += weight * (gain_db <= -999.99 ? 0.0 : std::pow(10.0, gain_db / 10.0));
        weights += weight;
    }
    return sum / weights;
}

double average_power_gain(const solver::RadiationPattern& pattern) {
    std::vector<std::pair<double, double>> samples;
    for (const solver::PatternSample& sample : pattern.samples)
        samples.emplace_back(std::numbers::pi / 2.0 - sample.elevation_rad,
                             sample.below_floor ? -999.99 : sample.gain_db);
    return average_power_gain(samples);
}

struct RoadRun {
    std::uint64_t segments = 0;
    std::uint64_t wires = 0;
    std::complex<double> impedance;
    double average_gain = 0.0;
};

std::optional<RoadRun> run_road(const AntennaDocument& document, const solver::OpenNecBackend& engine) {
    const double frequency = document.simulation.active_frequency.hertz();
    const auto geometry = generate_geometry(document);
    EXPECT_TRUE(geometry) << geometry.error().display();
    if (!geometry)
        return std::nullopt;
    const auto policy = solver::new_segmentation_policy(frequency, solver::APPLICATION_MAX_SEGMENTS,
                                                        solver::APPLICATION_MIN_LENGTH_TO_RADIUS,
                                                        solver::APPLICATION_POLICY_COUNT)
                            .value();
    const auto plan =
        solver::segment_document_geometry(document, *geometry, engine.identity(), engine.capabilities(), policy);
    EXPECT_TRUE(plan) << plan.error().display();
    if (!plan)
        return std::nullopt;
    const solver::ModelBuildOutcome outcome =
        solver::build_solver_model(document, *geometry, *plan, engine.identity(), engine.capabilities(), frequency);
    for (const auto& finding : outcome.findings)
        if (finding.severity == DiagnosticSeverity::Error)
            ADD_FAILURE() << finding.problem << ": " << finding.detail.value_or("");
    if (outcome.model == nullptr)
        return std::nullopt;
    const solver::RunSettings settings{.frequency_hz = frequency,
                                       .reference_impedance_ohms = document.simulation.reference_impedance.ohms(),
                                       .current_distribution = false,
                                       .radiation_pattern = true,
                                       .absolute_gain = true,
                                       .power_budget = false};
    const auto output = engine.calculate(*outcome.model, settings, solver::CancelFlag{});
    EXPECT_TRUE(output) << output.error().display();
    if (!output)
        return std::nullopt;
    EXPECT_EQ(output->feed_results.size(), 1U);
    EXPECT_TRUE(output->radiation_pattern);
    if (output->feed_results.empty() || !output->radiation_pattern)
        return std::nullopt;
    const solver::FeedResult& feed = output->feed_results.front();
    return RoadRun{.segments = plan->segment_count,
                   .wires = plan->wire_count,
                   .impedance = {feed.resistance_ohms, feed.reactance_ohms},
                   .average_gain = average_power_gain(*output->radiation_pattern)};
}

// The first RADIATION PATTERNS table of a nec2c listing as (theta, total dB).
std::vector<std::pair<double, double>> listing_pattern(std::string_view listing) {
    std::vector<std::pair<double, double>> samples;
    std::size_t at = listing.find("RADIATION PATTERNS");
    if (at == std::string_view::npos)
        return samples;
    at = listing.find("DEGREES   DEGREES", at);
    if (at == std::string_view::npos)
        return samples;
    at = listing.find('\n', at);
    while (at != std::string_view::npos && at + 1 < listing.size()) {
        const std::size_t next = listing.find('\n', at + 1);
        const std::string_view line = listing.substr(at + 1, next == std::string_view::npos ? next : next - at - 1);
        std::array<double, 5> fields{};  // theta, phi, vertical, horizontal, total
        const char* cursor = line.data();
        const char* const end = line.data() + line.size();
        for (double& field : fields) {
            while (cursor != end && *cursor == ' ')
                ++cursor;
            const auto [past, error] = std::from_chars(cursor, end, field);
            if (error != std::errc{})
                return samples;
            cursor = past;
        }
        samples.emplace_back(fields[0] * std::numbers::pi / 180.0, fields[4]);
        at = next;
    }
    return samples;
}


// Over perfect ground nec2c gives the upper half of the sphere only, so the
// average is the one of a hand-written deck: the same vertical in the same
// number of equal segments, fed at its base on the ground.
std::optional<double> hand_vertical_average_gain(const AntennaDocument& document, std::uint64_t segments) {
    const auto* vertical = document.components.front()->as_any().get<VerticalComponent>();
    EXPECT_NE(vertical, nullptr);
    if (vertical == nullptr)
        return std::nullopt;
    const Point3 base = vertical->named_attachment_point(new_attachment_name("Base").value()).value();
    const Point3 top = vertical->named_attachment_point(new_attachment_name("Top").value()).value();
    const std::string deck = "CM hand-written vertical\nCE\nGW 1 " + std::to_string(segments) + " " +
                             exact(base.x()) + " " + exact(base.y()) + " " + exact(base.z()) + " " + exact(top.x()) +
                             " " + exact(top.y()) + " " + exact(top.z()) + " " +
                             exact(vertical->diameter().meters() / 2.0) + "\nGE 1\nGN 1\nFR 0 1 0 0 " +
                             exact(document.simulation.active_frequency.hertz() / 1e6) +
                             "\nEX 0 1 1 0 1 0\nXQ\nRP 0 37 72 1000 0 0 5 5 0 0\nEN\n";
    const auto pattern = listing_pattern(testing::run_hand_deck(deck));
    EXPECT_EQ(pattern.size(), 19U * 72U) << deck;
    if (pattern.empty())
        return std::nullopt;
    return average_power_gain(pattern);
}

// R within a share of R. A reactance near zero says nothing in percent, so X
// is held to that share of |Z|: for a small X that moves the impedance as far
// as the same change of R would, and for a large X it is that share of X.
bool near(std::complex<double> got, std::complex<double> want, double share) {
    return std::fabs(got.real() - want.real()) <= share * std::fabs(want.real()) &&
           std::fabs(got.imag() - want.imag()) <= share * std::abs(want);
}

bool settled(std::complex<double> automatic, std::complex<double> doubled) {
    return near(automatic, doubled, IMPEDANCE_TOLERANCE);
}

struct HandRun {
    std::complex<double> impedance;
    double average_gain = 0.0;
};

HandRun run_hand_deck_file(const std::string& name) {
    std::ifstream in(std::filesystem::path(ORVEX_TEST_DATA_DIR) / name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    const std::string listing =
        testing::run_hand_deck(std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()});
    const auto impedance = testing::listing_impedance(listing);
    EXPECT_TRUE(impedance) << name;
    const auto pattern = listing_pattern(listing);
    EXPECT_EQ(pattern.size(), 37U * 72U) << name;
    return HandRun{.impedance = impedance.value_or(std::complex<double>{}),
                   .average_gain = pattern.empty() ? 0.0 : average_power_gain(pattern)};
}

// Where nec2c itself misses a check on a hand-written deck of the same
// geometry and segments; the road gives those decks' figures digit for digit.
// Each must still miss, so a fix or a changed template shows up here.
struct KnownMiss {
    std::string_view what;
    bool power = false;     // the average gain
    bool settling = false;  // the impedance between the two segmentations
};

constexpr KnownMiss KNOWN_MISSES[] = {
    // 33 wires meet at the end of the feed segment, and NEC-2's junction
    // there loses the power balance: average gain 1.101, 1.081, 1.068, 1.061,
    // 1.059 at 5, 10, 20, 40, 80 equal segments a conductor (1.012 with 4
    // radials). The Add menu's small reactance settles as slowly there:
    // -6.6, -4.7, -3.4, -2.6, -2.0 ohm.
    {"Add menu Ground-Plane Vertical", true, true},
    {"Wizard Ground-Plane Vertical", true, false},
};

KnownMiss known_miss(std::string_view what) {
    for (const KnownMiss& miss : KNOWN_MISSES)
        if (miss.what == what)
            return miss;
    return KnownMiss{.what = what};
}

std::string impedance_text(std::complex<double> z) {
    return number(z.real(), 2) + (z.imag() < 0 ? " - j" : " + j") + number(std::fabs(z.imag()), 2);
}

TEST(TemplatePhysics, LosslessAntennasKeepTheirPowerAndSettleWithTwiceTheSegments) {
    if (!engine_present())
        GTEST_SKIP() << "nec2c is not installed";
    const auto started = std::chrono::steady_clock::now();
    const auto engine = solver::make_opennec_backend(ORVEX_ONEC_EXECUTABLE);
    ASSERT_TRUE(engine) << engine.error().display();

    const std::vector<PhysicsCase> antennas = every_antenna();
    ASSERT_EQ(antennas.size(), 4U + TEMPLATE_ANTENNA_KIND_COUNT + WIZARD_TEMPLATE_COUNT + MATCHED_YAGI_COUNT);
    ASSERT_EQ(std::ranges::count_if(antennas, [](const PhysicsCase& c) { return !c.hand_deck.empty(); }),
              2 + MATCHED_YAGI_COUNT);
    for (const KnownMiss& miss : KNOWN_MISSES)
        EXPECT_TRUE(std::ranges::any_of(antennas, [&](const PhysicsCase& c) { return c.what == miss.what; }))
            << miss.what;

    std::string report = "antenna | segments auto / double | Z auto | Z double | average gain auto / double (want)\n";
    for (const PhysicsCase& antenna : antennas) {
        SCOPED_TRACE(antenna.what);
        const AntennaDocument automatic = lossless(antenna, 1);
        const AntennaDocument doubled = lossless(antenna, 2);
        const auto coarse = run_road(automatic, *engine);
        const auto fine = run_road(doubled, *engine);
        ASSERT_TRUE(coarse && fine);
        // Every segment length halves; at a bend Feed the few short segments
        // beside the gap stay a few, so the count grows by less than twice.
        if (!antenna.floored) {
            EXPECT_GT(fine->segments, coarse->segments) << "the plan did not grow";
        }

        const auto want = [&](const AntennaDocument& document, const RoadRun& run) {
            return antenna.over_perfect_ground ? hand_vertical_average_gain(document, run.segments).value_or(0.0)
                                               : 1.0;
        };
        double want_coarse = want(automatic, *coarse);
        double want_fine = want(doubled, *fine);
        std::string hand_figures;
        if (!antenna.hand_deck.empty()) {
            const HandRun hand = run_hand_deck_file(antenna.hand_deck);
            EXPECT_TRUE(near(fine->impedance, hand.impedance, antenna.hand_deck_tolerance))
                << impedance_text(fine->impedance) << " against the hand deck's " << impedance_text(hand.impedance);
            hand_figures = " | hand " + impedance_text(hand.impedance) + ", " + number(hand.average_gain);
            if (antenna.radius_step) {
                want_coarse = hand.average_gain;
                want_fine = hand.average_gain;
            }
        }
        const KnownMiss known = known_miss(antenna.what);
        if (known.power) {
            EXPECT_FALSE(std::fabs(coarse->average_gain - want_coarse) <= GAIN_TOLERANCE &&
                         std::fabs(fine->average_gain - want_fine) <= GAIN_TOLERANCE)
                << "keeps its power now: drop it from KNOWN_MISSES";
        } else if (antenna.radius_step) {
            EXPECT_GE(coarse->average_gain, want_coarse - antenna.gain_tolerance) << "automatic segments";
            EXPECT_GE(fine->average_gain, want_fine - antenna.gain_tolerance) << "twice the segments";
            EXPECT_LE(coarse->average_gain, 1.0 + antenna.gain_tolerance) << "automatic segments";
            EXPECT_LE(fine->average_gain, 1.0 + antenna.gain_tolerance) << "twice the segments";
        } else {
            EXPECT_NEAR(coarse->average_gain, want_coarse, antenna.gain_tolerance) << "automatic segments";
            EXPECT_NEAR(fine->average_gain, want_fine, antenna.gain_tolerance) << "twice the segments";
        }
        if (known.settling) {
            EXPECT_FALSE(settled(coarse->impedance, fine->impedance))
                << "settles now: drop it from KNOWN_MISSES";
        } else {
            EXPECT_TRUE(settled(coarse->impedance, fine->impedance))
                << impedance_text(coarse->impedance) << " then " << impedance_text(fine->impedance);
        }

        const std::string figures =
            std::to_string(coarse->segments) + " / " + std::to_string(fine->segments) + " | " +
            impedance_text(coarse->impedance) + " | " + impedance_text(fine->impedance) + " | " +
            number(coarse->average_gain) + " / " + number(fine->average_gain) + " (" + number(want_coarse) + " / " +
            number(want_fine) + ")" + (known.power || known.settling ? " known miss" : "") + hand_figures;
        report += antenna.what + " | " + figures + "\n";
        RecordProperty(antenna.what, figures);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << report << "took " << number(seconds, 1) << " s\n";
}

struct HandFigures {
    std::complex<double> impedance;
    double average_gain = 0.0;
};

// A conventional hand-written deck of a Gamma-matched Yagi: every conductor
// in equal segments of about 5 cm, the Driven element cut at its centre and
// at the tap, and the source with the series capacitor on the middle segment
// of a short wire from the Driven centre to the rod's start.
std::optional<HandFigures> hand_gamma_yagi(const YagiComponent& yagi, double frequency_hz) {
    constexpr double SEGMENT = 0.05;
    constexpr int BRANCH_SEGMENTS = 5;
    std::string deck = "CM hand-written Gamma-matched Yagi\nCE\n";
    int tag = 0;
    const auto wire = [&](const Point3& a, const Point3& b, double radius, std::optional<int> segments) {
        const double length = distance_between_points(a, b).value();
        const long count = segments.value_or(std::max(1L, std::lround(length / SEGMENT)));
        deck += "GW " + std::to_string(++tag) + " " + std::to_string(count) + " " + exact(a.x()) + " " + exact(a.y()) +
                " " + exact(a.z()) + " " + exact(b.x()) + " " + exact(b.y()) + " " + exact(b.z()) + " " +
                exact(radius) + "\n";
        return tag;
    };
    const YagiElement* driven = nullptr;
    for (const YagiElement& element : yagi.elements()) {
        if (element.role() == ElementRole::Driven) {
            driven = &element;
            continue;
        }
        const auto [left, right] = yagi_element_end_points(yagi, element.id()).value();
        wire(left, right, element.diameter_profile().front().diameter.meters() / 2.0, std::nullopt);
    }
    EXPECT_NE(driven, nullptr);
    if (driven == nullptr || !yagi.matching().values)
        return std::nullopt;
    const YagiMatchingValues& values = *yagi.matching().values;
    const YagiMatchingGeometry g = build_yagi_matching_geometry(yagi).value();
    const double element_radius = driven->diameter_profile().front().diameter.meters() / 2.0;
    const double rod_radius = values.rod_diameter.meters() / 2.0;
    const bool tap_left = values.tap_position.meters() < 0.0;
    const std::array<Point3, 4> along = tap_left ? std::array{g.driven_left_end, g.tap_point, g.driven_center,
                                                              g.driven_right_end}
                                                 : std::array{g.driven_left_end, g.driven_center, g.tap_point,
                                                              g.driven_right_end};
    for (std::size_t i = 0; i + 1 < along.size(); ++i)
        wire(along[i], along[i + 1], element_radius, std::nullopt);
    wire(g.rod_start, g.rod_end, rod_radius, std::nullopt);
    wire(g.rod_end, g.tap_point, rod_radius, std::nullopt);
    const int branch = wire(g.driven_center, g.rod_start, rod_radius, BRANCH_SEGMENTS);
    const std::string middle = std::to_string(BRANCH_SEGMENTS / 2 + 1);
    deck += "GE 0\nGN -1\nLD 0 " + std::to_string(branch) + " " + middle + " " + middle + " 0 0 " +
            exact(values.series_capacitance.farads()) + "\nFR 0 1 0 0 " + exact(frequency_hz / 1e6) + "\nEX 0 " +
            std::to_string(branch) + " " + middle + " 0 1 0\nXQ\nRP 0 37 72 1000 0 0 5 5 0 0\nEN\n";
    const std::string listing = testing::run_hand_deck(deck);
    const auto impedance = testing::listing_impedance(listing);
    const auto pattern = listing_pattern(listing);
    EXPECT_TRUE(impedance) << deck;
    EXPECT_EQ(pattern.size(), 37U * 72U) << deck;
    if (!impedance || pattern.empty())
        return std::nullopt;
    return HandFigures{*impedance, average_power_gain(pattern)};
}

// The wizard's Yagi given a Gamma or an Omega match in Properties (its Feed
// Point moving to the match's input), made lossless, through the whole road,
// against a conventional hand-written deck of the same antenna. The Omega's
// shunt capacitor sits across the source, so its reference is the Gamma
// deck's impedance in parallel with it, at the same average gain. NEC-2 keeps
// only about nine tenths of the power of this match's slanted strap at 5 cm
// segments (0.88, 0.91, 0.93 and 0.94 at 10, 5, 2.5 and 1.25 cm): the road
// is held to what nec2c gives for the hand deck.
TEST(TemplatePhysics, TheWizardsYagiWithAMatchAgreesWithAHandWrittenDeck) {
    if (!engine_present())
        GTEST_SKIP() << "nec2c is not installed";
    const auto engine = solver::make_opennec_backend(ORVEX_ONEC_EXECUTABLE);
    ASSERT_TRUE(engine) << engine.error().display();
    const WizardFrequencyChoice frequency{WizardFrequencyChoice::Single{WIZARD_FREQUENCY_HZ}};
    const auto settings =
        validate_wizard_settings(WizardTemplate::Yagi, WIZARD_BEAM_ELEMENTS, frequency, WIZARD_HEIGHT_M);
    ASSERT_TRUE(settings);
    const auto project = build_wizard_project(*settings);
    ASSERT_TRUE(project) << project.error().display();

    const std::array<std::pair<MatchingKind, std::string>, 2> matches{{{MatchingKind::Gamma, "Gamma"},
                                                                       {MatchingKind::Omega, "Omega"}}};
    for (const auto& [matching, name] : matches) {
        SCOPED_TRACE(name);
        LiveDocument live = new_live_document(clone_document(project->document));
        const auto changed = commit_yagi_matching_kind(live, project->antenna_id, matching);
        ASSERT_TRUE(changed) << changed.error().display();
        const AntennaDocument document = lossless(PhysicsCase{name, clone_document(live.document()), false}, 1);
        const auto* yagi = find_component_by_id(document, project->antenna_id)->as_any().get<YagiComponent>();
        ASSERT_NE(yagi, nullptr);
        ASSERT_EQ(document.feed_points.size(), 1U);
        EXPECT_EQ(document.feed_points.front().target, yagi_feed_attachment(*yagi).value());

        const auto road = run_road(document, *engine);
        const auto hand = hand_gamma_yagi(*yagi, WIZARD_FREQUENCY_HZ);
        ASSERT_TRUE(road && hand);
        std::complex<double> want = hand->impedance;
        if (const auto& shunt = yagi->matching().values->shunt_capacitance) {
            const std::complex<double> shunt_admittance{0.0,
                                                        2.0 * std::numbers::pi * WIZARD_FREQUENCY_HZ * shunt->farads()};
            want = 1.0 / (1.0 / want + shunt_admittance);
        }
        EXPECT_GT(road->impedance.real(), 0.0);
        EXPECT_LE(std::abs(road->impedance - want), IMPEDANCE_TOLERANCE * std::abs(want))
            << impedance_text(road->impedance) << " against " << impedance_text(want);
        EXPECT_NEAR(road->average_gain, hand->average_gain, GAIN_TOLERANCE);
        EXPECT_GT(road->average_gain, 0.85);
        EXPECT_LT(road->average_gain, 1.0 + GAIN_TOLERANCE);
        const std::string figures = impedance_text(road->impedance) + " (hand " + impedance_text(want) + ") | " +
                                    number(road->average_gain) + " (hand " + number(hand->average_gain) + ")";
        std::cout << "Wizard Yagi with " << name << " | " << figures << "\n";
        RecordProperty("Wizard Yagi with " + name, figures);
    }
}

}  // namespace
}  // namespace orvex::app
