// nec2c joins a segment's end to any other end within a thousandth of the
// segment's length. A short lead drawn to a long wire is where a deck breaks
// that rule: the engine then joins the wrong ends and loops without end or
// stops. These antennas go the library road, document to deck, and every deck
// written is held to the rule card by card, as nec2c reads it.

#include "orvex/solver/backends/opennec.hpp"
#include "orvex/solver/backends/opennec_deck.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/components/electrical.hpp"
#include "orvex/domain/document/validation.hpp"
#include "orvex/solver/contract/model.hpp"
#include "orvex/solver/contract/segmentation.hpp"
#include "orvex/solver/session/run_preparation.hpp"
#include "orvex/platform/temp_dir.hpp"
#include "orvex/testing/hand_deck.hpp"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <complex>
#include <filesystem>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::solver {
namespace {

using namespace domain;

const ObjectId LEAD = parse_object_id("00000000-0000-4000-8000-0000000000a1").value();
const ObjectId LONG_WIRE = parse_object_id("00000000-0000-4000-8000-0000000000b1").value();
const ObjectId DIPOLE = parse_object_id("00000000-0000-4000-8000-0000000000d1").value();
const ObjectId VERTICAL = parse_object_id("00000000-0000-4000-8000-0000000000e1").value();
const ObjectId RADIALS = parse_object_id("00000000-0000-4000-8000-0000000000e2").value();
const ObjectId JUNCTION = parse_object_id("00000000-0000-4000-8000-0000000000c1").value();
const ObjectId FEED = parse_object_id("00000000-0000-4000-8000-0000000000f1").value();

SegmentationPreference automatic() {
    return new_automatic_segmentation(SegmentDistribution::Uniform,
                                      new_automatic_segmentation_controls(400, 20, 2.0, 1).value())
        .value();
}

SegmentationPreference manual(std::uint32_t count) { return new_manual_segmentation(count).value(); }

std::optional<SegmentationPreference> as_given(std::optional<std::uint32_t> count) {
    return count ? manual(*count) : automatic();
}

ComponentPtr straight_wire(ObjectId id, std::string name, Point3 start, Point3 end,
                           const SegmentationPreference& segmentation) {
    return std::make_shared<const StraightWireComponent>(
        new_local_straight_wire_component(id, std::move(name), true, true, Transform::identity(),
                                          new_builtin_copper().id, segmentation, start, end, new_length(0.002).value())
            .value());
}

ElectricalJunction join(ObjectId a, std::string_view a_end, ObjectId b, std::string_view b_end) {
    return new_endpoint_junction(JUNCTION, {new_named_attachment_reference_from_text(a, a_end).value(),
                                            new_named_attachment_reference_from_text(b, b_end).value()})
        .value();
}

FeedPoint feed_on(SemanticAttachment target) {
    return new_feed_point(FEED, "Feed", true, std::move(target), new_voltage(1).value(), new_angle(0).value()).value();
}

// Add > Wire twice in free space, the second drawn from the first one's end:
// a lead along x from (0, 0, 10), then the long wire turning `turn_degrees`
// away from the lead's direction; the Feed on the lead at `feed_at`.
AntennaDocument lead_and_long_wire(double mhz, double lead, double long_length, double turn_degrees,
                                   std::optional<std::uint32_t> lead_count, std::optional<std::uint32_t> long_count,
                                   double feed_at) {
    const double turn = turn_degrees * std::numbers::pi / 180.0;
    const Point3 start = new_point3(0, 0, 10).value();
    const Point3 joint = new_point3(lead, 0, 10).value();
    const Point3 end =
        new_point3(lead + long_length * std::cos(turn), 0, 10 + long_length * std::sin(turn)).value();
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.simulation.active_frequency = new_frequency(mhz * 1e6).value();
    d.components = {straight_wire(LEAD, "Straight Wire 1", start, joint, *as_given(lead_count)),
                    straight_wire(LONG_WIRE, "Straight Wire 2", joint, end, *as_given(long_count))};
    d.junctions = {join(LEAD, "End", LONG_WIRE, "Start")};
    d.feed_points = {feed_on(new_normalized_conductor_location(LEAD, "Wire", feed_at).value())};
    return d;
}

// The default Half-Wave Dipole at 144 MHz with a one-segment wire drawn on
// in line from its end.
AntennaDocument dipole_with_wire_on_its_end(double wire_length) {
    constexpr double frequency = 144e6;
    const auto dipole = std::make_shared<const DipoleComponent>(
        new_dipole_component(DIPOLE, "Half-Wave Dipole 1", new_vector3(0, 0, 10).value(),
                             new_length(284802835.1 / (2 * frequency)).value(), new_length(0.002).value(),
                             new_builtin_copper().id, DipoleGeometryMode::Straight, new_angle(2.0).value(),
                             Rotation::identity(), automatic())
            .value());
    const Point3 end = dipole->named_attachment_point(new_attachment_name("RightEnd").value()).value();
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.simulation.active_frequency = new_frequency(frequency).value();
    d.components = {dipole, straight_wire(LONG_WIRE, "Straight Wire 1", end,
                                          new_point3(end.x() + wire_length, end.y(), end.z()).value(), manual(1))};
    d.junctions = {join(DIPOLE, "RightEnd", LONG_WIRE, "Start")};
    d.feed_points = {feed_on(center_attachment_of(DIPOLE))};
    return d;
}

// A 10 m vertical on 100 manual segments with one 40 m radial of a single
// segment at its base, fed at the base, in free space at 7.1 MHz.
AntennaDocument vertical_with_one_long_radial() {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    d.simulation.active_frequency = new_frequency(7.1e6).value();
    d.components = {
        std::make_shared<const VerticalComponent>(
            new_vertical_component(VERTICAL, "Vertical", new_vector3(0, 0, 0).value(), new_length(10).value(),
                                   new_length(0.002).value(), new_builtin_copper().id, Rotation::identity(), true,
                                   true, manual(100))
                .value()),
        std::make_shared<const RadialSystemComponent>(
            new_radial_system_component(RADIALS, "Radials", Transform::identity(), 1, new_length(40).value(),
                                        new_angle(0).value(), new_angle(0).value(), new_length(0.002).value(),
                                        new_builtin_copper().id, manual(1), base_attachment_of(VERTICAL))
                .value())};
    d.feed_points = {feed_on(new_named_attachment_reference_from_text(VERTICAL, "Base").value())};
    return d;
}

OpenNecBackend engine() { return new_opennec_backend(default_opennec_config("/bin/true")).value(); }

// The deck's wires as nec2c reads them: every GW card cut into its equal
// segments, each segment by its two ends.
struct DeckSegment {
    std::array<double, 3> from;
    std::array<double, 3> to;
    double length = 0.0;
};

std::vector<DeckSegment> deck_segments(std::string_view deck) {
    std::vector<DeckSegment> segments;
    std::istringstream lines{std::string(deck)};
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("GW "))
            continue;
        std::vector<double> fields;
        std::istringstream words(line.substr(3));
        for (std::string word; words >> word;) {
            double value = 0.0;
            std::from_chars(word.data(), word.data() + word.size(), value);
            fields.push_back(value);
        }
        const int count = static_cast<int>(fields[1]);
        const std::array<double, 3> a{fields[2], fields[3], fields[4]};
        const std::array<double, 3> b{fields[5], fields[6], fields[7]};
        const auto at = [&](int i) {
            if (i == count)
                return b;
            std::array<double, 3> p{};
            for (int k = 0; k < 3; ++k)
                p[k] = a[k] + (b[k] - a[k]) * i / count;
            return p;
        };
        for (int i = 0; i < count; ++i)
            segments.push_back({at(i), at(i + 1), std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]) / count});
    }
    return segments;
}

double apart(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return std::fabs(a[0] - b[0]) + std::fabs(a[1] - b[1]) + std::fabs(a[2] - b[2]);
}

// Every end another segment reaches is one it shares; the text names the first that is not.
std::string first_wrong_join(std::string_view deck) {
    const std::vector<DeckSegment> segments = deck_segments(deck);
    for (std::size_t i = 0; i < segments.size(); ++i)
        for (const std::array<double, 3>& end : {segments[i].from, segments[i].to})
            for (std::size_t j = 0; j < segments.size(); ++j)
                for (const std::array<double, 3>& other : {segments[j].from, segments[j].to}) {
                    const double gap = apart(end, other);
                    if (j != i && gap > 0.0 && gap <= 1e-3 * segments[i].length)
                        return "segment " + std::to_string(i + 1) + " of " + std::to_string(segments[i].length) +
                               " m reaches an end " + std::to_string(gap) + " m away";
                }
    return {};
}

enum class Outcome { Computes, RefusedByTheModelCheck };

TEST(LeadBesideLongWire, EveryDeckJoinsOnlyTheEndsTheModelJoinsOrTheStartIsRefused) {
    struct Case {
        std::string_view what;
        AntennaDocument document;
        Outcome outcome;
    };
    const Case cases[] = {
        {"137 kHz, 25 cm lead, 600 m wire rising 10 degrees, automatic",
         lead_and_long_wire(0.137, 0.25, 600, 10, {}, {}, 1.0), Outcome::Computes},
        {"475 kHz, 10 cm lead, 200 m wire folded back to 30 degrees, automatic",
         lead_and_long_wire(0.475, 0.10, 200, 150, {}, {}, 1.0), Outcome::Computes},
        {"1.84 MHz, 2.5 cm lead, 100 m wire at 30 degrees, automatic",
         lead_and_long_wire(1.84, 0.025, 100, 30, {}, {}, 1.0), Outcome::Computes},
        {"the same folded back", lead_and_long_wire(1.84, 0.025, 100, 150, {}, {}, 1.0), Outcome::Computes},
        {"137 kHz fed at the lead's free end", lead_and_long_wire(0.137, 0.25, 600, 10, {}, {}, 0.0),
         Outcome::Computes},
        {"14.2 MHz in line, 1 m lead on 2, 40 m wire on 1, Feed at 1 %",
         lead_and_long_wire(14.2, 1.0, 40, 0, 2, 1, 0.01), Outcome::Computes},
        {"the same with a 60 m wire", lead_and_long_wire(14.2, 1.0, 60, 0, 2, 1, 0.01), Outcome::Computes},
        {"the same, automatic", lead_and_long_wire(14.2, 1.0, 60, 0, {}, {}, 0.01), Outcome::Computes},
        {"in line, Feed at the joint, automatic", lead_and_long_wire(1.84, 0.025, 100, 0, {}, {}, 1.0),
         Outcome::Computes},
        {"144 MHz dipole with a 2.5 m one-segment wire", dipole_with_wire_on_its_end(2.5), Outcome::Computes},
        {"144 MHz dipole with a 300 m one-segment wire", dipole_with_wire_on_its_end(300),
         Outcome::RefusedByTheModelCheck},
        {"144 MHz dipole with a 1200 m one-segment wire", dipole_with_wire_on_its_end(1200),
         Outcome::RefusedByTheModelCheck},
        {"10 m vertical on 100 with a 40 m one-segment radial", vertical_with_one_long_radial(), Outcome::Computes},
    };
    const OpenNecBackend backend = engine();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double frequency = c.document.simulation.active_frequency.hertz();
        const RunPreparation prepared = prepare_run_with_findings(c.document, backend, frequency, {});
        if (c.outcome == Outcome::RefusedByTheModelCheck) {
            ASSERT_FALSE(prepared.run);
            EXPECT_TRUE(refused_for_segment_reach(prepared.run.error())) << prepared.run.error().detail;
            ASSERT_FALSE(prepared.findings.empty());
            const ValidationDiagnostic& finding = prepared.findings.back();
            // Joined conductors: no word of a missing Electrical Junction.
            EXPECT_EQ(finding.problem, SEGMENT_REACH_PROBLEM);
            EXPECT_EQ(finding.correction, std::string{SEGMENT_REACH_CORRECTION});
            EXPECT_EQ(finding.subject, LONG_WIRE);
            EXPECT_EQ(finding.partner, DIPOLE);
            ASSERT_TRUE(finding.point && finding.segment_lengths);
            const Point3 joint = c.document.components.front()->named_attachment_point(
                                     new_attachment_name("RightEnd").value()).value();
            EXPECT_EQ(*finding.point, joint);
            EXPECT_GT((*finding.segment_lengths)[0], 299.0);
            EXPECT_LT((*finding.segment_lengths)[1], 0.01);
            continue;
        }
        ASSERT_TRUE(prepared.run) << prepared.run.error().display();
        const RunSettings settings = prepared.run->settings;
        const auto deck = write_nec_deck(*prepared.run->model, settings, 8u << 20);
        ASSERT_TRUE(deck) << deck.error().display();
        EXPECT_EQ(first_wrong_join(deck->text), "");
    }
}

// A feed at a joint is fed as NEC-2 users feed a lead: on the lead's own
// segment at the joint, cut to a few radii, with the long wire growing
// gently away from it.
TEST(LeadBesideLongWire, TheLeadIsFedOnItsOwnSegmentAtTheJoint) {
    const AntennaDocument document = lead_and_long_wire(0.137, 0.25, 600, 10, {}, {}, 1.0);
    const RunPreparation prepared = prepare_run_with_findings(document, engine(), 0.137e6, {});
    ASSERT_TRUE(prepared.run) << prepared.run.error().display();
    const SolverModel& model = *prepared.run->model;
    const auto deck = write_nec_deck(model, prepared.run->settings, 8u << 20);
    ASSERT_TRUE(deck);
    ASSERT_EQ(deck->feed_ports.size(), 1u);
    const NecSegmentMapping& source = deck->segments[deck->feed_ports[0].row - 1];
    EXPECT_EQ(model.segments[source.solver_segment].component_id, LEAD);
    EXPECT_NEAR(source.length, 0.008, 1e-3);
    // From the joint outwards no segment is more than 1.5 times the one before.
    double previous = 0.0;
    for (const SolverSegment& segment : model.segments) {
        if (segment.component_id != LONG_WIRE)
            continue;
        if (previous > 0.0) {
            EXPECT_LE(segment.length, 1.5 * previous * (1 + 1e-9));
        }
        previous = segment.length;
    }
}

// A deck the model check lets through and the wires would still break: the
// writer refuses it, and the backend says so as a finding before any engine.
TEST(NecJoinBreak, TheWriterAndTheBackendRefuseWiresThatWouldJoinTheWrongEnds) {
    AntennaDocument document = new_default_document(DEFAULT_DISPLAY_UNITS);
    document.components = {std::make_shared<const DipoleComponent>(
        new_dipole_component(DIPOLE, "Dipole", new_vector3(0, 0, 10).value(), new_length(12).value(),
                             new_length(0.002).value(), new_builtin_copper().id, DipoleGeometryMode::Straight,
                             new_angle(2.0).value(), Rotation::identity(), manual(1))
            .value())};
    document.feed_points = {feed_on(center_attachment_of(DIPOLE))};
    const RunPreparation prepared = prepare_run_with_findings(document, engine(), 14.2e6, {});
    ASSERT_TRUE(prepared.run);
    // One leg cut to 12.5 mm and bent up by 30 degrees: a wire of three
    // 4 mm segments goes across the corner for the source, and the 6 m leg
    // reaches past the first of them. The nodes themselves stay apart.
    SolverModel model = *prepared.run->model;
    ASSERT_EQ(model.segments.size(), 2u);
    const bool first_leg_ends_right = model.nodes[model.segments[0].end_node].position.x() > 5.0;
    SolverSegment& leg = model.segments[first_leg_ends_right ? 0 : 1];
    const double bent = std::numbers::pi / 6.0;
    model.nodes[leg.end_node].position = new_point3(0.0125 * std::cos(bent), 0, 10 + 0.0125 * std::sin(bent)).value();
    leg.length = 0.0125;
    const std::uint32_t long_leg = first_leg_ends_right ? 1 : 0;
    const auto found = find_nec_join_break(model);
    ASSERT_TRUE(found) << found.error().display();
    ASSERT_TRUE(*found);
    EXPECT_EQ((*found)->long_segment, long_leg);
    EXPECT_GT((*found)->long_length, 5.99);
    EXPECT_NEAR((*found)->reached_length, 0.0125 / 3, 1e-4);

    const auto deck = write_nec_deck(model, prepared.run->settings, 8u << 20);
    ASSERT_FALSE(deck);
    EXPECT_EQ(deck.error().code, DomainErrorCode::UnsupportedSolverCapability);
    EXPECT_EQ(deck.error().detail, NEC_JOIN_BREAK_DETAIL);

    const std::vector<ValidationDiagnostic> findings = engine().check_model(model);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].check_code, MODEL_CHECK_ENGINE_JOIN);
    EXPECT_EQ(findings[0].severity, DiagnosticSeverity::Error);
    EXPECT_EQ(findings[0].problem, SEGMENT_REACH_PROBLEM);
    EXPECT_EQ(findings[0].subject, DIPOLE);
    ASSERT_TRUE(findings[0].segment_lengths);
    EXPECT_EQ((*findings[0].segment_lengths)[0], (*found)->long_length);
    EXPECT_TRUE(engine().check_model(*prepared.run->model).empty());
}

// ---------------------------------------------------------------------------
// Through the built adapter and nec2c

class JoinsThroughTheEngine : public ::testing::Test {
protected:
    void SetUp() override {
        auto created = platform::create_temp_dir({}, "orvex-opennec-joins-");
        ASSERT_TRUE(created);
        dir_.emplace(std::move(*created));
        OpenNecConfig config = default_opennec_config(ORVEX_ONEC_EXECUTABLE);
        config.temp_root = dir_->path();
        // An engine that loops gives up long before the editor's five minutes.
        config.calculation_timeout = OpenNecDuration{120, 0};
        backend_.emplace(new_opennec_backend(std::move(config)).value());
    }
    void TearDown() override { EXPECT_TRUE(std::filesystem::is_empty(dir_->path())); }

    Result<BackendOutput> calculate(const AntennaDocument& document) {
        const double frequency = document.simulation.active_frequency.hertz();
        const RunPreparation prepared = prepare_run_with_findings(document, *backend_, frequency, {});
        if (!prepared.run)
            return std::unexpected(prepared.run.error());
        return backend_->calculate(*prepared.run->model, prepared.run->settings, std::nullopt);
    }

private:
    std::optional<platform::TempDir> dir_;
    std::optional<OpenNecBackend> backend_;
};

std::string real(double value) {
    std::array<char, 32> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::general, 10);
    return error == std::errc{} ? std::string(buffer.data(), end) : std::string{"0"};
}

std::string gw_card(int tag, const std::array<double, 3>& a, const std::array<double, 3>& b) {
    return "GW " + std::to_string(tag) + " 1 " + real(a[0]) + " " + real(a[1]) + " " + real(a[2]) + " " + real(b[0]) +
           " " + real(b[1]) + " " + real(b[2]) + " 0.001\n";
}

// The lead and long wire of lead_and_long_wire as an antenna engineer writes
// them: the lead in equal segments of about 8 radii, as fine as NEC-2's thin
// wire holds for; the long wire from the joint in segments growing by a tenth
// from the lead's up to a two-hundredth of a wavelength, finer than refining
// further can tell apart; the source on the lead's segment at the joint.
std::complex<double> converged_hand_deck(double mhz, double lead, double long_length, double turn_degrees) {
    const double wavelength = 299.792458 / mhz;
    const int lead_segments = std::max(1, static_cast<int>(std::lround(lead / 0.008)));
    const double step = lead / lead_segments;
    const double turn = turn_degrees * std::numbers::pi / 180.0;
    const std::array<double, 3> joint{lead, 0, 10};
    const std::array<double, 3> direction{std::cos(turn), 0, std::sin(turn)};
    std::string deck = "CM lead beside a long wire\nCE\n";
    int tag = 1;
    for (int i = 0; i < lead_segments; ++i)
        deck += gw_card(tag++, {step * i, 0, 10}, {step * (i + 1), 0, 10});
    const int source = tag - 1;
    const auto along = [&](double s) {
        return std::array<double, 3>{joint[0] + direction[0] * s, 0, joint[2] + direction[2] * s};
    };
    double at = 0.0;
    for (double size = step; at < long_length;) {
        double next = std::min(at + std::min(size, wavelength / 200), long_length);
        if (long_length - next < 0.5 * (next - at))
            next = long_length;
        deck += gw_card(tag++, along(at), along(next));
        at = next;
        size *= 1.1;
    }
    deck += "GE 0\nGN -1\nLD 5 0 0 0 5.8e7\nFR 0 1 0 0 " + real(mhz) + "\nEX 0 " + std::to_string(source) + " " +
            std::to_string(1) + " 0 1 0\nXQ\nEN\n";
    const std::optional<std::complex<double>> impedance = testing::listing_impedance(testing::run_hand_deck(deck));
    EXPECT_TRUE(impedance) << "no impedance in the hand deck's listing";
    return impedance.value_or(std::complex<double>{});
}

// The automatic cases compute, and agree with the converged hand deck of the
// same antenna within 3 % in R and in X.
TEST_F(JoinsThroughTheEngine, AutomaticLeadsComputeAsAConvergedHandDeck) {
    struct Case {
        std::string_view what;
        double mhz, lead, long_length, turn_degrees;
    };
    const Case cases[] = {
        {"137 kHz, 25 cm lead, 600 m wire rising 10 degrees", 0.137, 0.25, 600, 10},
        {"475 kHz, 10 cm lead, 200 m wire folded back to 30 degrees", 0.475, 0.10, 200, 150},
        {"1.84 MHz, 2.5 cm lead, 100 m wire at 30 degrees", 1.84, 0.025, 100, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto output =
            calculate(lead_and_long_wire(c.mhz, c.lead, c.long_length, c.turn_degrees, {}, {}, 1.0));
        ASSERT_TRUE(output) << output.error().display();
        ASSERT_EQ(output->feed_results.size(), 1u);
        const std::complex<double> road{output->feed_results[0].resistance_ohms, output->feed_results[0].reactance_ohms};
        const std::complex<double> hand = converged_hand_deck(c.mhz, c.lead, c.long_length, c.turn_degrees);
        RecordProperty(std::string(c.what), real(road.real()) + " " + real(road.imag()) + " against " +
                                                real(hand.real()) + " " + real(hand.imag()));
        EXPECT_NEAR(road.real(), hand.real(), 0.03 * std::fabs(hand.real())) << road << " " << hand;
        EXPECT_NEAR(road.imag(), hand.imag(), 0.03 * std::fabs(hand.imag())) << road << " " << hand;
    }
}

// What computed before still does, and the manual cases whose segments no
// longer reach past a neighbour compute too; none makes the engine loop.
TEST_F(JoinsThroughTheEngine, ManualCasesThatKeepTheRuleCompute) {
    const std::pair<std::string_view, AntennaDocument> cases[] = {
        {"14.2 MHz in line, 40 m on one segment", lead_and_long_wire(14.2, 1.0, 40, 0, 2, 1, 0.01)},
        {"14.2 MHz in line, 60 m on one segment", lead_and_long_wire(14.2, 1.0, 60, 0, 2, 1, 0.01)},
        {"144 MHz dipole with a 2.5 m one-segment wire", dipole_with_wire_on_its_end(2.5)},
        {"10 m vertical on 100 with a 40 m one-segment radial", vertical_with_one_long_radial()},
    };
    for (const auto& [what, document] : cases) {
        const auto output = calculate(document);
        ASSERT_TRUE(output) << what << ": " << output.error().display();
        EXPECT_EQ(output->feed_results.size(), 1u) << what;
    }
}

}  // namespace
}  // namespace orvex::solver
