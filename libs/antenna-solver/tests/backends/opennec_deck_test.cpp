#include "orvex/solver/backends/opennec_deck.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/loop_components.hpp"
#include "orvex/domain/components/yagi.hpp"
#include "orvex/domain/document/validation.hpp"

#include <gtest/gtest.h>

#include <array>

#include <cmath>
#include <fstream>
#include <iterator>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace orvex::solver {
namespace {

using namespace domain;

constexpr double FREQUENCY = 14'200'000.0;
constexpr std::uint64_t LIMIT = 8 * 1024 * 1024;

ObjectId id_of(std::string_view text) { return parse_object_id(text).value(); }
Length metres(double value) { return new_length(value).value(); }
Vector3 vec(double x, double y, double z) { return new_vector3(x, y, z).value(); }
Point3 pt(double x, double y, double z) { return new_point3(x, y, z).value(); }
SegmentationPreference manual(std::uint32_t count) { return new_manual_segmentation(count).value(); }
ObjectId copper() { return new_builtin_copper().id; }

const ObjectId WIRE = id_of("00000000-0000-4000-8000-0000000000a1");
const ObjectId VERTICAL = id_of("00000000-0000-4000-8000-0000000000a3");
const ObjectId DIPOLE = id_of("00000000-0000-4000-8000-0000000000a4");
const ObjectId RADIALS = id_of("00000000-0000-4000-8000-0000000000a5");
const ObjectId YAGI = id_of("00000000-0000-4000-8000-0000000000a8");
const ObjectId LOOP = id_of("00000000-0000-4000-8000-0000000000a9");
const ObjectId REFLECTOR = id_of("00000000-0000-4000-8000-00000000d0a1");
const ObjectId DRIVEN = id_of("00000000-0000-4000-8000-00000000d0a2");
const ObjectId GAMMA_INPUT = id_of("00000000-0000-4000-8000-000000000104");
const ObjectId SHUNT = id_of("00000000-0000-4000-8000-000000000105");
const ObjectId FEED = id_of("00000000-0000-4000-8000-00000000f0a1");
const ObjectId SECOND_FEED = id_of("00000000-0000-4000-8000-00000000f0a2");
const ObjectId LOAD = id_of("00000000-0000-4000-8000-00000000f0b1");

const BackendIdentity& opennec_identity() {
    static const BackendIdentity identity =
        validate_backend_identity("opennec.onec", "OpenNEC", "2.2.0", ResultNature::PhysicalCalculation).value();
    return identity;
}

const BackendCapabilities& opennec_capabilities() {
    static const BackendCapabilities capabilities = [] {
        SolverFeatureSet features;
        for (const int f : {0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 15})
            features.insert(static_cast<SolverFeature>(f));
        return new_backend_capabilities(std::nullopt, 100000, 100000, std::nullopt, std::nullopt, features,
                                        CurrentDetails{true, true})
            .value();
    }();
    return capabilities;
}

template <class T>
ComponentPtr share(Result<T> component) {
    return std::make_shared<const T>(std::move(component).value());
}

SemanticAttachment named(ObjectId component, std::string name) {
    return new_named_attachment_reference(component, std::move(name)).value();
}

SemanticAttachment along(ObjectId component, std::string_view label, double position) {
    return new_normalized_conductor_location(component, label, position).value();
}

FeedPoint feed(SemanticAttachment target, ObjectId id = FEED) {
    return new_feed_point(id, "Feed", true, std::move(target), new_voltage(1).value(), new_angle(0).value()).value();
}

AntennaDocument document_of(std::vector<ComponentPtr> components, std::vector<FeedPoint> feeds) {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.components = std::move(components);
    d.feed_points = std::move(feeds);
    return d;
}

// 10 m along X at 10 m height, one segment per leg, fed at its centre.
AntennaDocument centre_fed_dipole() {
    return document_of({share(new_dipole_component(DIPOLE, "Dipole", vec(0, 0, 10), metres(10), metres(0.002), copper(),
                                                   DipoleGeometryMode::Straight, new_angle(2.0).value(),
                                                   Rotation::identity(), manual(1)))},
                       {feed(named(DIPOLE, "Center"))});
}

// A 10 m vertical fed at its base with four 2 m radials hung from the base.
AntennaDocument vertical_with_radials(GroundSettings ground) {
    AntennaDocument d =
        document_of({share(new_vertical_component(VERTICAL, "Vertical", vec(0, 0, 0), metres(10), metres(0.01),
                                                  copper(), Rotation::identity(), true, true, manual(2))),
                     share(new_radial_system_component(RADIALS, "Radials", Transform::identity(), 4, metres(2),
                                                       new_angle(0).value(), new_angle(0).value(), metres(0.002),
                                                       copper(), manual(1), base_attachment_of(VERTICAL)))},
                    {feed(named(VERTICAL, "Base"))});
    d.simulation.ground = std::move(ground);
    return d;
}

// A 4 m wire up the Z axis fed at a quarter of its length, loaded at its middle.
AntennaDocument loaded_wire(LoadImpedanceModel model) {
    AntennaDocument d = document_of({share(new_local_straight_wire_component(
                                        WIRE, "Wire", true, true, Transform::identity(), copper(), manual(4),
                                        pt(0, 0, 0), pt(0, 0, 4), metres(0.002)))},
                                    {feed(along(WIRE, "Wire", 0.25))});
    d.lumped_loads = {new_lumped_load(LOAD, "Load", true, along(WIRE, "Wire", 0.5), std::move(model)).value()};
    return d;
}

std::string input_name() { return "Matching/Input/" + GAMMA_INPUT.to_string() + "/Feed"; }

// Reflector and a continuous Driven element with a 0.5 m rod 0.125 m beside
// it, tapped at +0.5 m; Omega adds a shunt capacitor. The thick conductors
// leave room for only one segment across the gap; thin ones for five.
AntennaDocument matched_yagi(bool omega, bool thin = false) {
    const YagiMatchingValues values{
        .rod_id = id_of("00000000-0000-4000-8000-000000000101"),
        .tap_id = id_of("00000000-0000-4000-8000-000000000102"),
        .series_capacitor_id = id_of("00000000-0000-4000-8000-000000000103"),
        .input_id = GAMMA_INPUT,
        .shunt_capacitor_id = omega ? std::optional<ObjectId>{SHUNT} : std::nullopt,
        .rod_length = metres(0.5),
        .rod_spacing = metres(0.125),
        .rod_diameter = metres(thin ? 0.002 : 0.01),
        .tap_position = metres(0.5),
        .series_capacitance = new_capacitance(50e-12).value(),
        .shunt_capacitance = omega ? std::optional<Capacitance>{new_capacitance(20e-12).value()} : std::nullopt,
    };
    const Length element_diameter = metres(thin ? 0.002 : 0.02);
    std::vector<YagiElement> elements{
        new_passive_yagi_element(REFLECTOR, "Reflector", ElementRole::Reflector, metres(-2), metres(10.5),
                                 element_diameter)
            .value(),
        new_uniform_yagi_element(DRIVEN, "Driven", ElementRole::Driven, YagiElementGeometry::ContinuousLinear,
                                 metres(0), metres(10), element_diameter)
            .value(),
    };
    return document_of({share(new_yagi_component(YAGI, "Yagi", vec(0, 0, 10), Rotation::identity(),
                                                 std::move(elements),
                                                 YagiMatchingSystem{omega ? MatchingKind::Omega : MatchingKind::Gamma,
                                                                    values},
                                                 copper(), manual(3)))},
                       {feed(named(YAGI, input_name()))});
}

// The real pipeline: generation, segmentation, Solver Model.
SolverModel model_of(const AntennaDocument& document) {
    auto geometry = generate_geometry(document);
    EXPECT_TRUE(geometry) << geometry.error().display();
    const SegmentationPolicy policy = new_segmentation_policy(FREQUENCY, 100000, 2.0, 20).value();
    auto plan = segment_document_geometry(document, *geometry, opennec_identity(), opennec_capabilities(), policy);
    EXPECT_TRUE(plan) << plan.error().display();
    const ModelBuildOutcome outcome = build_solver_model(document, *geometry, *plan, opennec_identity(),
                                                         opennec_capabilities(), FREQUENCY);
    EXPECT_NE(outcome.model, nullptr);
    return *outcome.model;
}

RunSettings run(bool pattern = false) {
    return RunSettings{.frequency_hz = FREQUENCY,
                       .reference_impedance_ohms = 50.0,
                       .current_distribution = false,
                       .radiation_pattern = pattern,
                       .absolute_gain = false,
                       .power_budget = false};
}

std::string deck_text(const SolverModel& model, const RunSettings& settings = run()) {
    auto deck = write_nec_deck(model, settings, LIMIT);
    EXPECT_TRUE(deck) << deck.error().display();
    return deck ? deck->text : std::string{};
}

std::string expected_deck(std::string_view name) {
    std::ifstream in(std::string(ORVEX_TEST_DATA_DIR) + "/deck_" + std::string(name) + ".nec", std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

GroundSettings real_ground() { return new_real_ground_settings(13.0, new_conductivity(0.005).value()).value(); }

TEST(FormatNecReal, SeventeenDigitsAndSignedExponent) {
    const std::pair<double, std::string_view> cases[] = {
        {1.25, "1.25000000000000000e+00"},   {10.0, "1.00000000000000000e+01"},
        {0.0, "0.00000000000000000e+00"},    {-2.5, "-2.50000000000000000e+00"},
        {1e10, "1.00000000000000000e+10"},   {14.2, "1.41999999999999993e+01"},
        {0.001, "1.00000000000000002e-03"},  {1e-300, "1.00000000000000003e-300"},
        {-0.0, "-0.00000000000000000e+00"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(format_nec_real(value), text) << value;
}

TEST(AppendDeckLine, LimitIsInclusiveAndRefusalLeavesDeck) {
    std::string deck = "CE\n";
    ASSERT_TRUE(append_deck_line(deck, "XQ\n", 6));
    EXPECT_EQ(deck, "CE\nXQ\n");
    const Status refused = append_deck_line(deck, "EN\n", 8);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), (DomainError{DomainErrorCode::SolverOutputLimitExceeded,
                                            "Generated OpenNEC input exceeded the configured byte limit"}));
    EXPECT_EQ(deck, "CE\nXQ\n");
}

// Exact decks of whole antennas, built through generation, segmentation and
// the Solver Model.
TEST(WriteNecDeck, ExactDecksOfWholeAntennas) {
    struct Case {
        std::string_view name;
        std::function<AntennaDocument()> document;
        bool pattern;
    };
    const Case cases[] = {
        {"dipole_free_space", centre_fed_dipole, true},
        {"vertical_perfect_ground", [] { return vertical_with_radials(new_perfect_ground_settings()); }, false},
        {"vertical_real_ground", [] { return vertical_with_radials(real_ground()); }, false},
        {"loaded_wire_series_rlc",
         [] {
             return loaded_wire(new_series_rlc_model(new_resistance(10).value(), std::nullopt, std::nullopt).value());
         },
         false},
        {"gamma_yagi", [] { return matched_yagi(false); }, false},
        {"omega_yagi", [] { return matched_yagi(true); }, false},
    };
    for (const Case& c : cases) {
        const SolverModel model = model_of(c.document());
        const std::string text = deck_text(model, run(c.pattern));
        EXPECT_EQ(text, expected_deck(c.name)) << c.name;
        // Pure: the same inputs give the same bytes; absolute gain never changes the deck.
        RunSettings gain = run(c.pattern);
        gain.absolute_gain = c.pattern;
        EXPECT_EQ(deck_text(model, gain), text) << c.name;
    }
}

TEST(WriteNecDeck, CentredPortMapsSegmentsBackToTheModel) {
    const auto deck = write_nec_deck(model_of(centre_fed_dipole()), run(), LIMIT);
    ASSERT_TRUE(deck) << deck.error().display();
    // Three equal segments. Segment 0 runs from the centre outwards, against
    // the deck's wires; the last wire starts at the far end, against segment 1.
    const double third = 10.0 / 3.0;
    const NecSegmentMapping expected[] = {
        {1, 0, 2.0 / 3.0, pt(-third, 0, 10), third, -1.0, 1, 1, 1},
        {1, 0, 0.0, pt(0, 0, 10), third, -1.0, 2, 2, 1},
        {1, 1, 2.0 / 3.0, pt(third, 0, 10), third, -1.0, 3, 3, 1},
    };
    ASSERT_EQ(deck->segments.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const NecSegmentMapping& got = deck->segments[i];
        const NecSegmentMapping& want = expected[i];
        EXPECT_EQ(std::tie(got.kind, got.solver_segment, got.orientation, got.row, got.tag, got.segment_number),
                  std::tie(want.kind, want.solver_segment, want.orientation, want.row, want.tag, want.segment_number))
            << i;
        EXPECT_NEAR(got.position, want.position, 1e-12) << i;
        EXPECT_NEAR(got.length, want.length, 1e-12) << i;
        EXPECT_NEAR(got.centre.x(), want.centre.x(), 1e-12) << i;
        EXPECT_EQ(got.centre.z(), want.centre.z()) << i;
    }
    EXPECT_EQ(deck->feed_ports, (std::vector<NecFeedPort>{{FEED, 2, 2}}));
}

// At a bend the source goes on the middle of three segments of a straight
// wire across the corner, as long as the shorter segment there, square to
// the corner's bisector and as far in as keeps the conductor around the
// corner as long as the model's. The middle segment reports its current on
// the first segment, at the corner; the outer ones stand for no segment.
TEST(WriteNecDeck, BendPortSitsInTheMiddleOfAWireAcrossTheCorner) {
    AntennaDocument document = document_of(
        {share(new_dipole_component(DIPOLE, "Dipole", vec(0, 0, 10), metres(10), metres(0.002), copper(),
                                    DipoleGeometryMode::InvertedV, new_angle(2.0).value(), Rotation::identity(),
                                    manual(1)))},
        {feed(named(DIPOLE, "Center"))});
    document.lumped_loads = {
        new_lumped_load(LOAD, "Load", true, named(DIPOLE, "Center"),
                        new_series_rlc_model(new_resistance(10).value(), std::nullopt, std::nullopt).value())
            .value()};
    const SolverModel model = model_of(document);
    ASSERT_EQ(model.segments.size(), 2u);
    const auto deck = write_nec_deck(model, run(), LIMIT);
    ASSERT_TRUE(deck) << deck.error().display();
    ASSERT_EQ(deck->segments.size(), 5u);
    // The legs keep their far ends and run to the wire across, 2.5 m each:
    // with its 5 m the way round stays 10 m.
    for (std::uint32_t s = 0; s < 2; ++s) {
        const NecSegmentMapping& leg = deck->segments[s];
        EXPECT_EQ(std::make_tuple(leg.kind, leg.solver_segment, leg.tag, leg.segment_number),
                  std::make_tuple(NEC_WIRE_SOLVER_SEGMENT, s, s + 1, 1u));
        EXPECT_NEAR(leg.length, 2.5, 1e-9) << s;
    }
    const SolverSegment& first = model.segments[0];
    const bool first_ends_at_corner = model.nodes[first.end_node].position == pt(0, 0, 10);
    for (std::uint32_t i = 0; i < 3; ++i) {
        const NecSegmentMapping& across = deck->segments[2 + i];
        EXPECT_EQ(std::make_tuple(across.tag, across.segment_number), std::make_tuple(3u, i + 1)) << i;
        EXPECT_NEAR(across.length, 5.0 / 3.0, 1e-9) << i;
        // Square to the bisector of this symmetric corner: level.
        EXPECT_NEAR(across.centre.z(), deck->segments[2].centre.z(), 1e-9) << i;
        EXPECT_LT(across.centre.z(), 10.0) << i;
        EXPECT_EQ(across.kind, i == 1 ? NEC_WIRE_SOLVER_SEGMENT : NEC_WIRE_SOURCE_BRANCH) << i;
    }
    const NecSegmentMapping& port = deck->segments[3];
    EXPECT_EQ(port.solver_segment, 0u);
    EXPECT_EQ(port.position, first_ends_at_corner ? 1.0 : 0.0);
    EXPECT_EQ(port.orientation, first_ends_at_corner ? 1.0 : -1.0);
    EXPECT_NEAR(port.centre.x(), 0.0, 1e-9);
    EXPECT_EQ(deck->feed_ports, (std::vector<NecFeedPort>{{FEED, 3, 4}}));
    EXPECT_NE(deck->text.find("\nGW 3 3 "), std::string::npos);
    EXPECT_NE(deck->text.find("\nEX 0 3 2 0 "), std::string::npos);
    EXPECT_NE(deck->text.find("\nLD 0 3 2 2 1.00000000000000000e+01 "), std::string::npos);
}

// Ports at both corners of one segment: each wire across takes at most half
// of it, and the loop keeps its length.
TEST(WriteNecDeck, BendPortsAtBothEndsOfASegmentShareIt) {
    AntennaDocument document = document_of(
        {share(new_loop_component(LOOP, "Quad", LoopShape::Quad, vec(0, 0, 10), metres(4), metres(4), metres(0.002),
                                  copper(), Rotation::identity(), manual(1)))},
        {feed(named(LOOP, "Feed"))});
    document.lumped_loads = {
        new_lumped_load(LOAD, "Load", true, named(LOOP, "Left"),
                        new_series_rlc_model(new_resistance(10).value(), std::nullopt, std::nullopt).value())
            .value()};
    const SolverModel model = model_of(document);
    ASSERT_EQ(model.segments.size(), 4u);
    const auto deck = write_nec_deck(model, run(), LIMIT);
    ASSERT_TRUE(deck) << deck.error().display();
    std::map<std::uint32_t, double> wire_lengths;  // by tag
    std::set<std::uint32_t> across;
    for (const NecSegmentMapping& m : deck->segments) {
        wire_lengths[m.tag] += m.length;
        if (m.segment_number == 3)
            across.insert(m.tag);
    }
    ASSERT_EQ(across.size(), 2u);
    double around = 0.0;
    for (const auto& [tag, length] : wire_lengths) {
        EXPECT_GT(length, 0.0) << tag;
        around += length;
        if (across.contains(tag)) {
            EXPECT_LE(length, 0.5 * 4 * std::sqrt(0.5) * (1 + 1e-9)) << tag;
        }
    }
    EXPECT_NEAR(around, 4 * 4 * std::sqrt(0.5), 0.01 * around);
    const std::string feed_tag = std::to_string(deck->feed_ports.at(0).tag);
    EXPECT_TRUE(across.contains(deck->feed_ports.at(0).tag));
    EXPECT_NE(deck->text.find("\nEX 0 " + feed_tag + " 2 0 "), std::string::npos);
    const std::size_t load = deck->text.find("\nLD 0 ");
    ASSERT_NE(load, std::string::npos);
    EXPECT_NE(deck->text.substr(load).find(" 2 2 1.00000000000000000e+01 "), std::string::npos);
}

// A dipole of n segments per leg becomes 2n + 1 equal segments with the feed
// on the middle one, centred on the feed node.
TEST(WriteNecDeck, CentredPortSitsInARunOfEqualSegments) {
    for (const std::uint32_t per_leg : {1u, 3u, 10u}) {
        const SolverModel model = model_of(document_of(
            {share(new_dipole_component(DIPOLE, "Dipole", vec(0, 0, 10), metres(10), metres(0.002), copper(),
                                        DipoleGeometryMode::Straight, new_angle(2.0).value(), Rotation::identity(),
                                        manual(per_leg)))},
            {feed(named(DIPOLE, "Center"))}));
        const auto deck = write_nec_deck(model, run(), LIMIT);
        ASSERT_TRUE(deck) << deck.error().display();
        ASSERT_EQ(deck->segments.size(), 2 * per_leg + 1) << per_leg;
        for (const NecSegmentMapping& m : deck->segments)
            EXPECT_NEAR(m.length, 10.0 / (2 * per_leg + 1), 1e-12) << per_leg;
        ASSERT_EQ(deck->feed_ports.size(), 1u);
        const NecSegmentMapping& port = deck->segments[deck->feed_ports[0].row - 1];
        EXPECT_EQ(port.tag, deck->feed_ports[0].tag);
        EXPECT_NEAR(port.centre.x(), 0.0, 1e-12) << per_leg;
        // Every Solver segment has a deck segment's centre on it.
        std::set<std::uint32_t> covered;
        for (const NecSegmentMapping& m : deck->segments)
            covered.insert(m.solver_segment);
        EXPECT_EQ(covered.size(), model.segments.size()) << per_leg;
        EXPECT_TRUE(deck->extra_current_samples.empty()) << per_leg;
    }
}

// Where one more segment would fall below the short-segment rule the plan
// kept, the run gets fewer; Solver segments left without a centre are
// sampled from the deck segment over their middle.
TEST(WriteNecDeck, RunKeepsTheShortSegmentRule) {
    SolverModel model = model_of(document_of(
        {share(new_dipole_component(DIPOLE, "Dipole", vec(0, 0, 10), metres(0.5), metres(0.002), copper(),
                                    DipoleGeometryMode::Straight, new_angle(2.0).value(), Rotation::identity(),
                                    manual(3)))},
        {feed(named(DIPOLE, "Center"))}));
    // Planned: 0.5 / 6 m over 1 mm = 83; seven segments would give 71.
    model.min_length_to_radius = 80.0;
    const auto deck = write_nec_deck(model, run(), LIMIT);
    ASSERT_TRUE(deck) << deck.error().display();
    ASSERT_EQ(deck->segments.size(), 5u);
    std::set<std::uint32_t> covered;
    for (const NecSegmentMapping& m : deck->segments) {
        EXPECT_GE(m.length / 0.001, 80.0);
        covered.insert(m.solver_segment);
    }
    for (const NecCurrentSample& extra : deck->extra_current_samples) {
        EXPECT_GE(extra.row, 1u);
        EXPECT_LE(extra.row, 5u);
        EXPECT_EQ(extra.position, 0.5);
        covered.insert(extra.solver_segment);
    }
    EXPECT_EQ(covered.size(), model.segments.size());
}

// The source branch spans the gap as the last wire, in segments like the
// rod's; the source, the series capacitor and the shunt sit on its middle
// segment, which touches neither junction.
TEST(WriteNecDeck, SourceBranchCrossesTheGapWithTheSourceInItsMiddle) {
    struct Case {
        std::string_view name;
        bool thin;
        std::uint32_t branch_segments;
    };
    const Case cases[] = {{"thin conductors", true, 5}, {"thick conductors", false, 5}};
    for (const Case& c : cases) {
        const SolverModel model = model_of(matched_yagi(true, c.thin));
        const auto deck = write_nec_deck(model, run(), LIMIT);
        ASSERT_TRUE(deck) << c.name << ": " << deck.error().display();
        const std::uint32_t tag = deck->segments.back().tag;
        std::vector<NecSegmentMapping> branch;
        for (const NecSegmentMapping& m : deck->segments)
            if (m.tag == tag)
                branch.push_back(m);
        ASSERT_EQ(branch.size(), c.branch_segments) << c.name;
        const double step = 0.125 / c.branch_segments;
        for (std::uint32_t i = 0; i < branch.size(); ++i) {
            EXPECT_EQ(branch[i].kind, 0u) << c.name;
            EXPECT_NEAR(branch[i].length, step, 1e-12) << c.name;
            EXPECT_NEAR(branch[i].centre.y(), (i + 0.5) * step, 1e-12) << c.name;
        }
        const std::uint32_t middle = (c.branch_segments + 1) / 2;
        const std::string at = std::to_string(tag) + " " + std::to_string(middle) + " ";
        EXPECT_NE(deck->text.find("\nLD 0 " + at + std::to_string(middle) + " 0 0 "), std::string::npos) << c.name;
        EXPECT_NE(deck->text.find("\nEX 0 " + at), std::string::npos) << c.name;
        EXPECT_NE(deck->text.find("\nNT " + at), std::string::npos) << c.name;
        EXPECT_EQ(deck->feed_ports, (std::vector<NecFeedPort>{{FEED, tag, branch[middle - 1].row}})) << c.name;
    }
}

// Never fewer than three: the source sits on the middle one.
TEST(SourceBranchSegmentCount, OddAndNearTheRodsSegments) {
    struct Case {
        double spacing;
        double segment_length;
        std::uint32_t count;
    };
    const Case cases[] = {
        {0.1, 0.02, 5}, {0.1, 0.0197, 5}, {0.1, 0.0333, 3}, {0.1, 0.04, 3},  {0.1, 0.025, 5}, {0.1, 0.01, 11},
        {0.1, 0.1, 3},  {0.1, 0.5, 3},    {0.1, 0.0, 3},    {0.1, 0.066, 3}, {0.1, 0.06, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(source_branch_segment_count(c.spacing, c.segment_length), c.count)
            << c.spacing << " / " << c.segment_length;
}

// The load card of every model the deck supports, on the load's centred port.
TEST(WriteNecDeck, LoadCards) {
    struct Case {
        std::string_view name;
        LoadImpedanceModel model;
        std::string_view card;
    };
    const Case cases[] = {
        {"series R only", new_series_rlc_model(new_resistance(10).value(), std::nullopt, std::nullopt).value(),
         "LD 0 4 1 1 1.00000000000000000e+01 0.00000000000000000e+00 0.00000000000000000e+00\n"},
        {"series RLC",
         new_series_rlc_model(new_resistance(2.5).value(), new_inductance(1e-6).value(),
                              new_capacitance(1e-10).value())
             .value(),
         "LD 0 4 1 1 2.50000000000000000e+00 9.99999999999999955e-07 1.00000000000000004e-10\n"},
        {"fixed impedance",
         new_fixed_impedance_model(new_resistance(50).value(), -25.0, new_frequency(7e6).value()).value(),
         "LD 4 4 1 1 5.00000000000000000e+01 -2.50000000000000000e+01 0\n"},
        {"Laplace", new_laplace_load_model({75.0}, {1.0}, new_frequency(7e6).value()).value(),
         "LD 4 4 1 1 7.50000000000000000e+01 0.00000000000000000e+00 0\n"},
    };
    for (const Case& c : cases) {
        const std::string text = deck_text(model_of(loaded_wire(c.model)));
        EXPECT_NE(text.find(std::string(c.card) + "FR 0 1 0 0 "), std::string::npos) << c.name << "\n" << text;
    }
}

TEST(WriteNecDeck, RunSettingsEdges) {
    const SolverModel model = model_of(centre_fed_dipole());
    RunSettings lower = run();
    lower.frequency_hz = 7e6;
    const auto deck = write_nec_deck(model, lower, LIMIT);
    ASSERT_TRUE(deck);
    EXPECT_NE(deck->text.find("FR 0 1 0 0 7.00000000000000000e+00\n"), std::string::npos);
    // A deck exactly at the limit passes; one byte less fails.
    EXPECT_TRUE(write_nec_deck(model, run(), deck_text(model).size()));
    const auto over = write_nec_deck(model, run(), deck_text(model).size() - 1);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().code, DomainErrorCode::SolverOutputLimitExceeded);
}

constexpr auto UNSUPPORTED = DomainErrorCode::UnsupportedSolverCapability;
constexpr auto EXECUTION = DomainErrorCode::SolverExecutionFailed;

// Every refusal, with earlier faults winning over later ones.
TEST(WriteNecDeck, RefusesInOrder) {
    struct Case {
        std::string_view name;
        std::function<AntennaDocument()> document;
        std::function<void(SolverModel&, RunSettings&)> spoil;
        DomainErrorCode code;
        std::string_view detail;
    };
    const auto dipole = centre_fed_dipole;
    const auto wire = [] { return loaded_wire(new_series_rlc_model(new_resistance(1).value(), {}, {}).value()); };
    const auto gamma = [] { return matched_yagi(false); };
    const auto omega = [] { return matched_yagi(true); };
    const Case cases[] = {
        {"no Feed before mismatch", dipole,
         [](SolverModel& m, RunSettings& s) {
             m.feeds.clear();
             s.frequency_hz *= 2;
         },
         UNSUPPORTED, "OpenNEC requires at least one enabled Feed"},
        {"frequency above the model's top", dipole, [](SolverModel&, RunSettings& s) { s.frequency_hz *= 2; },
         EXECUTION, "OpenNEC received mismatched Solver Model and run settings"},
        {"reference impedance differs", dipole,
         [](SolverModel&, RunSettings& s) { s.reference_impedance_ohms = 75; }, EXECUTION,
         "OpenNEC received mismatched Solver Model and run settings"},
        {"NaN reference impedance", dipole,
         [](SolverModel& m, RunSettings& s) {
             m.reference_impedance_ohms = std::numeric_limits<double>::quiet_NaN();
             s.reference_impedance_ohms = m.reference_impedance_ohms;
         },
         EXECUTION, "OpenNEC received mismatched Solver Model and run settings"},
        {"power budget of two Feeds", dipole,
         [](SolverModel& m, RunSettings& s) {
             m.feeds.push_back(m.feeds[0]);
             s.power_budget = true;
         },
         UNSUPPORTED, "OpenNEC power-budget output cannot be attributed to multiple enabled Feeds"},
        {"capacitor without two-terminal Feed", gamma,
         [](SolverModel& m, RunSettings&) { m.feeds[0].return_node.reset(); }, UNSUPPORTED,
         "OpenNEC supports one Gamma/Omega two-terminal Feed with one series and optional shunt capacitor"},
        {"two-terminal Feed beside another Feed", gamma,
         [](SolverModel& m, RunSettings&) {
             m.feeds.push_back(m.feeds[0]);
             m.feeds.back().return_node.reset();
         },
         UNSUPPORTED, "OpenNEC supports one Gamma/Omega two-terminal Feed with one series and optional shunt capacitor"},
        {"three capacitors", omega, [](SolverModel& m, RunSettings&) { m.capacitors.push_back(m.capacitors[0]); },
         UNSUPPORTED, "OpenNEC supports one Gamma/Omega two-terminal Feed with one series and optional shunt capacitor"},
        {"matching signal node absent", gamma, [](SolverModel& m, RunSettings&) { m.feeds[0].signal_node = 9999; },
         EXECUTION, "OpenNEC matching signal node is absent"},
        {"coincident nodes", dipole,
         [](SolverModel& m, RunSettings&) { m.nodes[2].position = m.nodes[0].position; }, UNSUPPORTED,
         "OpenNEC cannot represent coordinate-coincident disconnected Solver nodes"},
        {"nodes within the engine's join tolerance", dipole,
         [](SolverModel& m, RunSettings&) {
             const Point3& p = m.nodes[0].position;
             m.nodes[2].position = pt(p.x() + 0.003, p.y() + 0.003, p.z());
         },
         UNSUPPORTED, "OpenNEC cannot represent coordinate-coincident disconnected Solver nodes"},
        {"port node absent", dipole, [](SolverModel& m, RunSettings&) { m.feeds[0].signal_node = 9999; }, EXECUTION,
         "OpenNEC port node is absent"},
        {"Load on a node without conductor", dipole,
         [](SolverModel& m, RunSettings&) {
             m.nodes.push_back(SolverNode{.ordinal = static_cast<std::uint32_t>(m.nodes.size()),
                                          .position = pt(9, 9, 9), .generated_node = {}, .sources = {},
                                          .segments = {}});
             m.loads.push_back(SolverLoad{.load_id = LOAD, .target = m.feeds[0].target,
                                          .model = new_series_rlc_model(new_resistance(1).value(), {}, {}).value(),
                                          .node = m.nodes.back().ordinal});
         },
         UNSUPPORTED, "OpenNEC Feed/Load requires an adjacent conductor"},
        {"adjacent segment absent", dipole,
         [](SolverModel& m, RunSettings&) { m.nodes[m.feeds[0].signal_node].segments[1] = 9999; }, EXECUTION,
         "OpenNEC adjacent segment is absent"},
        {"adjacent endpoint absent", dipole,
         [](SolverModel& m, RunSettings&) {
             SolverSegment& s = m.segments[0];
             (s.start_node == m.feeds[0].signal_node ? s.end_node : s.start_node) = 9999;
         },
         EXECUTION, "OpenNEC adjacent endpoint is absent"},
        {"segment start absent", wire, [](SolverModel& m, RunSettings&) { m.segments[3].start_node = 9999; },
         EXECUTION, "OpenNEC segment start is absent"},
        {"segment end absent", wire, [](SolverModel& m, RunSettings&) { m.segments[3].end_node = 9999; }, EXECUTION,
         "OpenNEC segment end is absent"},
        {"incomplete real ground", dipole,
         [](SolverModel& m, RunSettings&) { m.ground = GroundSettings{GroundMode::RealGround, 13.0, std::nullopt}; },
         EXECUTION, "OpenNEC Real Ground is incomplete"},
        {"wire material absent", dipole, [](SolverModel& m, RunSettings&) { m.materials.clear(); }, EXECUTION,
         "OpenNEC wire material is absent"},
        {"LC-with-Q Load", wire, [](SolverModel& m, RunSettings&) { m.loads[0].model.kind = LoadModelKind::LcWithQ; },
         UNSUPPORTED, "OpenNEC does not support LC-with-Q Load semantics"},
        {"advanced Load invalid here", wire,
         [](SolverModel& m, RunSettings&) {
             m.loads[0].model = new_laplace_load_model({1.0}, {1.0}, new_frequency(7e6).value()).value();
             m.loads[0].model.denominator = {0.0};
         },
         UNSUPPORTED, "OpenNEC advanced Load impedance is invalid at this frequency"},
        {"advanced Load resistance negative", wire,
         [](SolverModel& m, RunSettings&) {
             m.loads[0].model = new_laplace_load_model({-50.0}, {1.0}, new_frequency(7e6).value()).value();
         },
         UNSUPPORTED, "OpenNEC advanced Load resistance is negative"},
        {"first failing Load wins", wire,
         [](SolverModel& m, RunSettings&) {
             m.loads.push_back(m.loads[0]);
             m.loads[0].model.kind = LoadModelKind::LcWithQ;
             m.loads[1].model = new_laplace_load_model({-50.0}, {1.0}, new_frequency(7e6).value()).value();
         },
         UNSUPPORTED, "OpenNEC does not support LC-with-Q Load semantics"},
    };
    for (const Case& c : cases) {
        SolverModel model = model_of(c.document());
        RunSettings settings = run();
        c.spoil(model, settings);
        const auto deck = write_nec_deck(model, settings, LIMIT);
        ASSERT_FALSE(deck) << c.name;
        EXPECT_EQ(deck.error(), (DomainError{c.code, std::string(c.detail)})) << c.name;
    }
}

TEST(WriteNecDeck, CurrentSampleLimitCountsDeckSegments) {
    // A straight chain of n one-metre segments fed at its start.
    const auto chain = [](std::uint32_t n) {
        SolverModel m = model_of(centre_fed_dipole());
        const SolverSegment pattern = m.segments[0];
        m.nodes.clear();
        m.segments.clear();
        for (std::uint32_t i = 0; i <= n; ++i)
            m.nodes.push_back(SolverNode{.ordinal = i, .position = pt(i, 0, 0), .generated_node = {}, .sources = {},
                                         .segments = {}});
        for (std::uint32_t i = 0; i < n; ++i) {
            SolverSegment s = pattern;
            s.ordinal = i;
            s.start_node = i;
            s.end_node = i + 1;
            s.length = 1.0;
            m.segments.push_back(s);
            m.nodes[i].segments.push_back(i);
            m.nodes[i + 1].segments.push_back(i);
        }
        m.feeds[0].signal_node = 0;
        return m;
    };
    RunSettings currents = run();
    currents.current_distribution = true;
    EXPECT_TRUE(write_nec_deck(chain(100000), currents, 64 * 1024 * 1024));
    const auto refused = write_nec_deck(chain(100001), currents, 64 * 1024 * 1024);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), (DomainError{UNSUPPORTED, "OpenNEC current output would exceed the common sample limit"}));
}

// The Gamma/Omega network, judged on the models of real Yagis.
TEST(CheckGammaOmegaTopology, NamesTheNetwork) {
    const SolverModel gamma = model_of(matched_yagi(false));
    const auto g = check_gamma_omega_topology(gamma);
    ASSERT_TRUE(g) << g.error().display();
    EXPECT_EQ(g->signal_node, gamma.feeds[0].signal_node);
    EXPECT_EQ(g->return_node, *gamma.feeds[0].return_node);
    // The rod's segment at the rod start.
    const SolverSegment& matching = gamma.segments.at(g->matching_conductor_segment);
    EXPECT_TRUE(matching.start_node == g->conductor_terminal || matching.end_node == g->conductor_terminal);
    EXPECT_EQ(matching.label, "Matching/Rod/00000000-0000-4000-8000-000000000101");
    EXPECT_EQ(g->series_capacitor, gamma.capacitors[0].capacitor_index);
    EXPECT_FALSE(g->shunt_capacitor);

    // Omega, either capacitor first.
    SolverModel omega = model_of(matched_yagi(true));
    const auto o = check_gamma_omega_topology(omega);
    ASSERT_TRUE(o) << o.error().display();
    ASSERT_TRUE(o->shunt_capacitor);
    std::swap(omega.capacitors[0], omega.capacitors[1]);
    EXPECT_EQ(check_gamma_omega_topology(omega), o);
}

TEST(CheckGammaOmegaTopology, RefusesInOrder) {
    struct Case {
        std::string_view name;
        bool omega;
        std::function<void(SolverModel&)> spoil;
        DomainErrorCode code;
        std::string_view detail;
    };
    // Index of the series / shunt capacitor in an Omega model.
    const auto series_of = [](const SolverModel& m) {
        const std::uint32_t ret = *m.feeds[0].return_node;
        return m.capacitors[0].first_node == ret || m.capacitors[0].second_node == ret ? 1u : 0u;
    };
    const auto other_of = [](const SolverCapacitor& c, std::uint32_t signal) {
        return c.first_node == signal ? c.second_node : c.first_node;
    };
    const auto set_other = [](SolverCapacitor& c, std::uint32_t signal, std::uint32_t node) {
        (c.first_node == signal ? c.second_node : c.first_node) = node;
    };
    const Case cases[] = {
        {"signal node absent", false, [](SolverModel& m) { m.feeds[0].signal_node = 9999; }, EXECUTION,
         "OpenNEC matching signal node is absent"},
        {"return node absent", false, [](SolverModel& m) { m.feeds[0].return_node = 9999; }, EXECUTION,
         "OpenNEC matching return node is absent"},
        {"signal on a conductor", false, [](SolverModel& m) { m.feeds[0].signal_node = *m.feeds[0].return_node; },
         UNSUPPORTED, "OpenNEC Gamma/Omega Feed requires an electrical-only signal and conductive return"},
        {"capacitor off the signal node", false,
         [](SolverModel& m) {
             m.capacitors[0].first_node = 0;
             m.capacitors[0].second_node = 1;
         },
         UNSUPPORTED, "OpenNEC Gamma/Omega capacitors must share the Feed signal node"},
        {"conductor terminal absent", false,
         [=](SolverModel& m) { set_other(m.capacitors[0], m.feeds[0].signal_node, 9999); }, EXECUTION,
         "OpenNEC matching conductor node is absent"},
        {"terminal at a junction of two segments", false,
         [=](SolverModel& m) { set_other(m.capacitors[0], m.feeds[0].signal_node, m.segments[7].start_node); },
         UNSUPPORTED, "OpenNEC Gamma/Omega series capacitor needs one coincident conductor terminal"},
        {"terminal 1e-9 m away", false,
         [=](SolverModel& m) {
             const std::uint32_t t = other_of(m.capacitors[0], m.feeds[0].signal_node);
             const Point3 p = m.nodes[t].position;
             m.nodes[t].position = pt(p.x() + 1e-9, p.y(), p.z());
         },
         UNSUPPORTED, "OpenNEC Gamma/Omega series capacitor needs one coincident conductor terminal"},
        {"one shunt capacitor", false,
         [=](SolverModel& m) { set_other(m.capacitors[0], m.feeds[0].signal_node, *m.feeds[0].return_node); },
         UNSUPPORTED, "OpenNEC Gamma/Omega topology lacks a series capacitor"},
        {"two shunt capacitors", true,
         [=](SolverModel& m) {
             const std::uint32_t s = series_of(m);
             set_other(m.capacitors[s], m.feeds[0].signal_node, *m.feeds[0].return_node);
         },
         UNSUPPORTED, "OpenNEC Gamma/Omega topology has more than one shunt capacitor"},
        {"two series capacitors", true,
         [=](SolverModel& m) {
             const std::uint32_t s = series_of(m);
             m.capacitors[1 - s] = m.capacitors[s];
         },
         UNSUPPORTED, "OpenNEC Gamma/Omega series capacitor needs one coincident conductor terminal"},
        {"second series terminal absent before two series", true,
         [=](SolverModel& m) {
             const std::uint32_t s = series_of(m);
             m.capacitors[1 - s] = m.capacitors[s];
             set_other(m.capacitors[1], m.feeds[0].signal_node, 9999);
         },
         EXECUTION, "OpenNEC matching conductor node is absent"},
        {"terminals at one point", false,
         [=](SolverModel& m) {
             const std::uint32_t t = other_of(m.capacitors[0], m.feeds[0].signal_node);
             m.nodes[*m.feeds[0].return_node].position = m.nodes[t].position;
         },
         UNSUPPORTED, "OpenNEC Gamma/Omega source branch needs distinct conductive terminals"},
    };
    for (const Case& c : cases) {
        SolverModel model = model_of(matched_yagi(c.omega));
        c.spoil(model);
        const auto topology = check_gamma_omega_topology(model);
        ASSERT_FALSE(topology) << c.name;
        EXPECT_EQ(topology.error(), (DomainError{c.code, std::string(c.detail)})) << c.name;
    }
}

TEST(CheckGammaOmegaTopology, NegativeZeroTerminalIsCoincident) {
    SolverModel model = model_of(matched_yagi(false));
    const std::uint32_t signal = model.feeds[0].signal_node;
    const SolverCapacitor& c = model.capacitors[0];
    const std::uint32_t t = c.first_node == signal ? c.second_node : c.first_node;
    ASSERT_EQ(model.nodes[signal].position.x(), 0.0);
    const Point3 p = model.nodes[t].position;
    model.nodes[t].position = pt(-0.0, p.y(), p.z());
    EXPECT_TRUE(check_gamma_omega_topology(model));
}

}  // namespace
}  // namespace orvex::solver
