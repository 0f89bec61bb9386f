// Every antenna a user can start from (each Add-menu template, each wizard
// antenna), made lossless, through the whole road: document, geometry, segment
// plan, Solver Model, deck, runner, adapter, nec2c and listing parser. A
// lossless antenna radiates all the power it takes in, so its gain averages 1
// over the sphere; and its feed impedance must already have settled at the
// automatic segmentation, so twice the segments changes it little.

// First: the system headers GoogleTest brings in define names it uses.
#include "orvex/app/properties/object_commits.hpp"

#include "added_templates.hpp"

#include "orvex/app/project/new_project_wizard.hpp"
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

constexpr double GAIN_TOLERANCE = 0.03;
constexpr double IMPEDANCE_TOLERANCE = 0.03;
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
};

std::vector<PhysicsCase> every_antenna() {
    std::vector<PhysicsCase> all;
    for (const added_templates::AddedAntenna& antenna : added_templates::every_template())
        all.push_back({"Add menu " + antenna.what, added_templates::fed_project(antenna),
                       antenna.what == "Quarter-Wave Vertical"});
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
        if (project)
            all.push_back({"Wizard " + std::string{wizard_template_name(kind)}, std::move(project->document),
                           over_ground});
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

// R within 3 %. A reactance near zero says nothing in percent, so X is held
// to 3 % of |Z|: for a small X that moves the impedance as far as a 3 %
// change of R would, and for a large X it is 3 % of X.
bool settled(std::complex<double> automatic, std::complex<double> doubled) {
    return std::fabs(automatic.real() - doubled.real()) <= IMPEDANCE_TOLERANCE * std::fabs(doubled.real()) &&
           std::fabs(automatic.imag() - doubled.imag()) <= IMPEDANCE_TOLERANCE * std::abs(doubled);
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
    ASSERT_EQ(antennas.size(), 4U + TEMPLATE_ANTENNA_KIND_COUNT + WIZARD_TEMPLATE_COUNT);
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
        EXPECT_GT(fine->segments, coarse->segments) << "the plan did not grow";

        const auto want = [&](const AntennaDocument& document, const RoadRun& run) {
            return antenna.over_perfect_ground ? hand_vertical_average_gain(document, run.segments).value_or(0.0)
                                               : 1.0;
        };
        const double want_coarse = want(automatic, *coarse);
        const double want_fine = want(doubled, *fine);
        const KnownMiss known = known_miss(antenna.what);
        if (known.power) {
            EXPECT_FALSE(std::fabs(coarse->average_gain - want_coarse) <= GAIN_TOLERANCE &&
                         std::fabs(fine->average_gain - want_fine) <= GAIN_TOLERANCE)
                << "keeps its power now: drop it from KNOWN_MISSES";
        } else {
            EXPECT_NEAR(coarse->average_gain, want_coarse, GAIN_TOLERANCE) << "automatic segments";
            EXPECT_NEAR(fine->average_gain, want_fine, GAIN_TOLERANCE) << "twice the segments";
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
            number(want_fine) + ")" + (known.power || known.settling ? " known miss" : "");
        report += antenna.what + " | " + figures + "\n";
        RecordProperty(antenna.what, figures);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::cout << report << "took " << number(seconds, 1) << " s\n";
}

// The impedance of the one source of a nec2c listing.
std::optional<std::complex<double>> listing_impedance(std::string_view listing) {
    std::size_t at = listing.find("ANTENNA INPUT PARAMETERS");
    while (at != std::string_view::npos && at + 1 < listing.size()) {
        const std::size_t next = listing.find('\n', at + 1);
        const std::string_view line = listing.substr(at + 1, next == std::string_view::npos ? next : next - at - 1);
        std::vector<double> fields;
        const char* cursor = line.data();
        const char* const end = line.data() + line.size();
        for (;;) {
            while (cursor != end && *cursor == ' ')
                ++cursor;
            double field = 0.0;
            const auto [past, error] = std::from_chars(cursor, end, field);
            if (error != std::errc{})
                break;
            fields.push_back(field);
            cursor = past;
        }
        if (fields.size() >= 9)
            return std::complex<double>{fields[6], fields[7]};
        at = next;
    }
    return std::nullopt;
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
    const auto impedance = listing_impedance(listing);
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
