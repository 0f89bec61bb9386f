/*
 * Tests the electrical records attached to components: feed points, lumped loads and their
 * impedance models, evaluation of a model's complex impedance at a frequency, and electrical
 * junctions. Small helpers unwrap constructors with .value() for inputs known to be valid.
 * Constructor tests walk edge cases and check, on refusal, the code and the single detail string
 * shared by each rule. Evaluation tests compare against hand-worked values and fix which message
 * each kind of failure produces.
 */
#include "orvex/domain/components/electrical.hpp"
#include "test_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace orvex::domain {
namespace {

using test_support::radians;

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// This is 2π written out to double precision, so the expected reactances here use the same rounded
// constant.
constexpr double TWO_PI = 6.283185307179586;

const ObjectId ID = parse_object_id("6f1d2c3b-4a59-4e68-8f70-0123456789ab").value();
const ObjectId WIRE = parse_object_id("00000000-0000-4000-8000-00000000000a").value();
const ObjectId DIPOLE = parse_object_id("00000000-0000-4000-8000-00000000000b").value();

SemanticAttachment named(ObjectId component, std::string_view name) {
    return new_named_attachment_reference_from_text(component, name).value();
}
SemanticAttachment along(ObjectId component, std::string_view label, double position) {
    return new_normalized_conductor_location(component, label, position).value();
}
Voltage volts(double v) { return new_voltage(v).value(); }
Resistance ohms(double v) { return new_resistance(v).value(); }
Inductance henries(double v) { return new_inductance(v).value(); }
Capacitance farads(double v) { return new_capacitance(v).value(); }
Frequency hertz(double v) { return new_frequency(v).value(); }

// Every lumped-load and impedance-model refusal uses InvalidLumpedLoad. Only the detail tells the
// rules apart. The label is printed on a failure to name the case.
void expect_load_error(const DomainError& error, std::string_view detail, const std::string& label = {}) {
    EXPECT_EQ(error.code, DomainErrorCode::InvalidLumpedLoad) << label;
    EXPECT_EQ(error.detail, detail) << label;
}

// ---- Feed Points and Lumped Loads -------------------------------------------

TEST(FeedPoint, NameAndMagnitudeRules) {
    // -0.0 is accepted because the magnitude only has to be non-negative, while -0.001 is refused.
    // One detail covers both the name and the magnitude, so a bad name and a bad magnitude report
    // the same text.
    struct Case {
        std::string name;
        double magnitude;
        bool accepted;
    };
    const Case cases[] = {
        {"Feed", 0.0, true},
        {"Feed", -0.0, true},
        {std::string(256, 'f'), 1.0, true},
        {"Feed", -0.001, false},
        {std::string(257, 'f'), 1.0, false},
        {"", 1.0, false},
        {" \t\r\n", 1.0, false},
        {"", -1.0, false},
    };
    for (const auto& c : cases) {
        const auto r = new_feed_point(ID, c.name, false, named(WIRE, "Start"), volts(c.magnitude), radians(100.0));
        ASSERT_EQ(r.has_value(), c.accepted) << c.name.size() << ' ' << c.magnitude;
        if (!r) {
            EXPECT_EQ(r.error().code, DomainErrorCode::InvalidFeedPoint);
            EXPECT_EQ(r.error().detail,
                      "Feed Point requires a visible bounded name and non-negative voltage magnitude");
            continue;
        }
        EXPECT_EQ(*r, (FeedPoint{ID, c.name, false, named(WIRE, "Start"), volts(c.magnitude), radians(100.0)}));
    }
}

// The name limit is the same 256 bytes as for components. On success the model and the target are
// stored as given.
TEST(LumpedLoad, NameRule) {
    const auto model = new_fixed_impedance_model(ohms(50.0), 0.0, hertz(1e6)).value();
    struct Case {
        std::string name;
        bool accepted;
    };
    const Case cases[] = {
        {"Trap", true},
        {std::string(256, 'l'), true},
        {std::string(257, 'l'), false},
        {"", false},
        {"\t \n", false},
    };
    for (const auto& c : cases) {
        const auto r = new_lumped_load(ID, c.name, true, along(WIRE, "Wire", 0.5), model);
        ASSERT_EQ(r.has_value(), c.accepted) << c.name.size();
        if (!r) {
            expect_load_error(r.error(), "Lumped Load requires a visible name of at most 256 bytes");
            continue;
        }
        EXPECT_EQ(r->model, model);
        EXPECT_EQ(r->target, along(WIRE, "Wire", 0.5));
    }
}

// ---- Impedance model constructors -------------------------------------------

TEST(LoadImpedanceModel, SeriesRlcRules) {
    using OR = std::optional<Resistance>;
    using OL = std::optional<Inductance>;
    using OC = std::optional<Capacitance>;
    // At least one of R, L and C must be present, and any negative one refuses the whole model
    // even beside a valid value. Zero and -0 are allowed. The expected record sets only the kind
    // and the three values, so every other field must stay at its default.
    struct Case {
        std::string label;
        OR r;
        OL l;
        OC c;
        bool accepted;
    };
    const Case cases[] = {
        {"nothing", {}, {}, {}, false},
        {"negative R beside valid L", ohms(-1.0), henries(1e-6), {}, false},
        {"negative C", {}, {}, farads(-1e-12), false},
        {"negative L", {}, henries(-1e-9), {}, false},
        {"only C = 0", {}, {}, farads(0.0), true},
        {"R = -0", ohms(-0.0), {}, {}, true},
        {"all three", ohms(10.0), henries(1e-6), farads(1e-10), true},
    };
    for (const auto& c : cases) {
        const auto r = new_series_rlc_model(c.r, c.l, c.c);
        ASSERT_EQ(r.has_value(), c.accepted) << c.label;
        if (!r) {
            expect_load_error(r.error(), "Series RLC requires at least one non-negative R, L or C", c.label);
            continue;
        }
        LoadImpedanceModel expected;
        expected.kind = LoadModelKind::SeriesRlc;
        expected.resistance = c.r;
        expected.inductance = c.l;
        expected.capacitance = c.c;
        EXPECT_EQ(*r, expected) << c.label;
    }
}

TEST(LoadImpedanceModel, LcWithQRules) {
    using OL = std::optional<Inductance>;
    using OC = std::optional<Capacitance>;
    struct Case {
        std::string label;
        OL l;
        OC c;
        double q;
        double f;
        bool accepted;
    };
    // Any inductance or capacitance present must be strictly positive, so L = 0 is refused even
    // beside a positive C. Q must be finite and positive, and so must the reference frequency.
    // Resistance and reactance stay empty.
    const Case cases[] = {
        {"L = 0 beside positive C", henries(0.0), farads(1e-12), 50.0, 14e6, false},
        {"neither L nor C", {}, {}, 50.0, 14e6, false},
        {"negative C", henries(1e-6), farads(-1e-12), 50.0, 14e6, false},
        {"Q = 0", {}, farads(1e-12), 0.0, 14e6, false},
        {"Q infinite", {}, farads(1e-12), INF, 14e6, false},
        {"Q NaN", {}, farads(1e-12), NaN, 14e6, false},
        {"reference frequency 0", {}, farads(1e-12), 50.0, 0.0, false},
        {"only C", {}, farads(1e-12), 50.0, 14e6, true},
        {"only L", henries(1e-6), {}, 200.0, 7e6, true},
    };
    for (const auto& c : cases) {
        const auto r = new_lc_with_q_model(c.l, c.c, c.q, hertz(c.f));
        ASSERT_EQ(r.has_value(), c.accepted) << c.label;
        if (!r) {
            expect_load_error(r.error(), "LC-with-Q requires positive L or C, Q and reference frequency", c.label);
            continue;
        }
        EXPECT_EQ(r->kind, LoadModelKind::LcWithQ);
        EXPECT_EQ(r->inductance, c.l);
        EXPECT_EQ(r->capacitance, c.c);
        EXPECT_EQ(r->quality_factor, c.q);
        EXPECT_EQ(r->reference_frequency, hertz(c.f));
        EXPECT_FALSE(r->resistance || r->reactance);
    }
}

TEST(LoadImpedanceModel, FixedImpedanceRules) {
    struct Case {
        double r;
        double x;
        double f;
        bool accepted;
    };
    // R must be non-negative (-0 is accepted), X may have either sign but must be finite, and the
    // frequency must be strictly positive.
    const Case cases[] = {
        {50.0, -50.0, 14e6, true}, {-0.0, 0.0, 1.0, true},   {-1.0, 0.0, 14e6, false},
        {50.0, INF, 14e6, false},  {50.0, NaN, 14e6, false}, {50.0, 0.0, 0.0, false},
        {50.0, 0.0, -1.0, false},
    };
    for (const auto& c : cases) {
        const auto r = new_fixed_impedance_model(ohms(c.r), c.x, hertz(c.f));
        ASSERT_EQ(r.has_value(), c.accepted) << c.r << ' ' << c.x << ' ' << c.f;
        if (!r) {
            expect_load_error(r.error(),
                              "Fixed impedance requires non-negative R, finite X and positive reference frequency");
            continue;
        }
        EXPECT_EQ(r->kind, LoadModelKind::FixedImpedance);
        EXPECT_EQ(r->resistance, ohms(c.r));
        EXPECT_EQ(r->reactance, c.x);
        EXPECT_EQ(r->reference_frequency, hertz(c.f));
    }
}

TEST(LoadImpedanceModel, LaplaceRules) {
    using V = std::vector<double>;
    struct Case {
        std::string label;
        V numerator;
        V denominator;
        double f;
        bool accepted;
    };
    // Each side takes 1..64 finite coefficients. The denominator needs at least one non-zero
    // coefficient, and -0 counts as zero. An all-zero numerator is accepted. The arrays are stored
    // unchanged, lowest power first, as the second-order evaluation case shows.
    const Case cases[] = {
        {"empty numerator", {}, {1.0}, 1e6, false},
        {"65 numerator coefficients", V(65, 1.0), {1.0}, 1e6, false},
        {"numerator NaN", {1.0, NaN}, {1.0}, 1e6, false},
        {"empty denominator", {1.0}, {}, 1e6, false},
        {"65 denominator coefficients", {1.0}, V(65, 1.0), 1e6, false},
        {"denominator infinite", {1.0}, {1.0, -INF}, 1e6, false},
        {"denominator all zero", {1.0}, {0.0, 0.0}, 1e6, false},
        {"denominator -0", {1.0}, {-0.0}, 1e6, false},
        {"reference frequency 0", {1.0}, {1.0}, 0.0, false},
        {"64 coefficients each", V(64, 1.0), V(64, 0.5), 1e6, true},
        {"1 / s", {1.0}, {0.0, 1.0}, 1e6, true},
        {"zero numerator", {0.0}, {1.0}, 1e6, true},
    };
    for (const auto& c : cases) {
        const auto r = new_laplace_load_model(c.numerator, c.denominator, hertz(c.f));
        ASSERT_EQ(r.has_value(), c.accepted) << c.label;
        if (!r) {
            expect_load_error(
                r.error(),
                "Laplace load requires bounded finite arrays, non-zero denominator and positive reference frequency",
                c.label);
            continue;
        }
        LoadImpedanceModel expected;
        expected.kind = LoadModelKind::LaplacePolynomial;
        expected.reference_frequency = hertz(c.f);
        expected.numerator = c.numerator;
        expected.denominator = c.denominator;
        EXPECT_EQ(*r, expected) << c.label;
    }
}

// ---- Evaluation -------------------------------------------------------------

TEST(LoadImpedance, HandComputedValues) {
    // The tolerance is relative, 1e-12 times the magnitude, but never below 1e-12 absolute, so
    // expected values of 0 still allow a tiny error.
    struct Case {
        std::string label;
        LoadImpedanceModel model;
        double f;
        double r;
        double x;
    };
    const Case cases[] = {
        // w = 2 pi 1e7 = 62831853.07179586 rad/s
        // wL = 62.83185307179586, 1/(wC) = 1/6.283185307179586e-3 = 159.1549430918953
        // X = 62.83185307179586 - 159.1549430918953 = -96.32309002009946
        {"series RLC at 10 MHz", new_series_rlc_model(ohms(10.0), henries(1e-6), farads(100e-12)).value(), 1e7, 10.0,
         -96.32309002009946},
        // w = 2 pi 1e6; X = w 1e-6 = 2 pi
        {"series L at 1 MHz", new_series_rlc_model({}, henries(1e-6), {}).value(), 1e6, 0.0, TWO_PI},
        // X = -1/(wC) with w = 2 pi 1e6, C = 1e-9: -1/6.283185307179586e-3 = -159.1549430918953
        {"series C at 1 MHz", new_series_rlc_model({}, {}, farads(1e-9)).value(), 1e6, 0.0, -159.1549430918953},
        {"series R only", new_series_rlc_model(ohms(50.0), {}, {}).value(), 14.2e6, 50.0, 0.0},
        // A capacitance of 0 is no capacitor at all, not an open circuit.
        {"series C = 0 at 1 Hz", new_series_rlc_model({}, {}, farads(0.0)).value(), 1.0, 0.0, 0.0},
        {"series C = 0 at 1 THz", new_series_rlc_model({}, {}, farads(0.0)).value(), 1e12, 0.0, 0.0},
        {"series R, L and C = 0", new_series_rlc_model(ohms(5.0), henries(1e-6), farads(0.0)).value(), 1e6, 5.0,
         TWO_PI},
        // Independent of frequency, and of its own reference frequency.
        {"fixed at 1 Hz", new_fixed_impedance_model(ohms(75.0), -25.0, hertz(14e6)).value(), 1.0, 75.0, -25.0},
        {"fixed at 1 GHz", new_fixed_impedance_model(ohms(75.0), -25.0, hertz(14e6)).value(), 1e9, 75.0, -25.0},
        // (50 + 1e-6 s) / 1 at w = 2 pi 1e7: 50 + j 62.83185307179586
        {"laplace 50 + 1e-6 s", new_laplace_load_model({50.0, 1e-6}, {1.0}, hertz(1.0)).value(), 1e7, 50.0,
         62.83185307179586},
        // f = 1e6 / (2 pi) gives w = 1e6 and s = j 1e6.
        // N = 100 + 0 s + 1e-12 s^2 = 100 - 1e-12 1e12 = 99; D = 1 + 1e-6 s = 1 + j
        // Z = 99 / (1 + j) = 99 (1 - j) / 2 = 49.5 - j 49.5
        // (Reading the lists highest power first would give a wildly different value.)
        {"laplace second order", new_laplace_load_model({100.0, 0.0, 1e-12}, {1.0, 1e-6}, hertz(1.0)).value(),
         159154.94309189534, 49.5, -49.5},
    };
    // When evaluation fails, the error detail is printed alongside the case label.
    for (const auto& c : cases) {
        const auto z = evaluate_load_impedance(c.model, c.f);
        ASSERT_TRUE(z) << c.label << ": " << z.error().detail;
        EXPECT_NEAR(z->real(), c.r, 1e-12 * std::max(1.0, std::abs(c.r))) << c.label;
        EXPECT_NEAR(z->imag(), c.x, 1e-12 * std::max(1.0, std::abs(c.x))) << c.label;
    }
}

// With N = 1 and D = s at f = 1 Hz: ω = 2π, so Z = -j/(2π) ≈ -0.159j. The real part must be
// exactly 0, and the imaginary part must match within a few ulps at every frequency.
TEST(LoadImpedance, ReciprocalOfSIsMinusOneOverOmega) {
    // N = 1, D = s = j w: Z = 1 / (j w) = -j / w
    const auto model = new_laplace_load_model({1.0}, {0.0, 1.0}, hertz(1e6)).value();
    for (const double f : {1e-3, 1.0, 3.5e6, 14.2e6, 2.4e9}) {
        const auto z = evaluate_load_impedance(model, f);
        ASSERT_TRUE(z) << f;
        EXPECT_EQ(z->real(), 0.0) << f;
        EXPECT_DOUBLE_EQ(z->imag(), -1.0 / (TWO_PI * f)) << f;
    }
}

// The frequency is checked before anything that depends on the model, so f = 0 reports FREQUENCY
// even for LC-with-Q. LC-with-Q is refused at any valid frequency. A denominator that is exactly
// zero, one that overflows and a result that is non-finite each get their own message. An infinite
// frequency passes the positivity check and fails later as NON_FINITE.
TEST(LoadImpedance, Failures) {
    const auto series = new_series_rlc_model(ohms(50.0), {}, {}).value();
    const auto lc = new_lc_with_q_model({}, farads(1e-12), 50.0, hertz(14e6)).value();
    const auto fixed = new_fixed_impedance_model(ohms(50.0), 0.0, hertz(14e6)).value();
    const auto laplace = new_laplace_load_model({1.0}, {1.0}, hertz(14e6)).value();

    // D = w0^2 + s^2 vanishes at w = w0: with f = 1 Hz, w0 = 2 pi.
    const double w0 = TWO_PI * 1.0;
    // At f = 1 Hz, s = j2π, so s² = -(2π)² cancels the constant term exactly. At f = 2 Hz, D =
    // (2π)² - (4π)² is not zero.
    const auto notch = new_laplace_load_model({1.0}, {w0 * w0, 0.0, 1.0}, hertz(1.0)).value();
    // |D|^2 = 1e-320 is a non-zero subnormal; R = 1e200 1e-160 / 1e-320 overflows.
    const auto tiny_denominator = new_laplace_load_model({1e200}, {1e-160}, hertz(1.0)).value();
    // w 1e300 overflows, so |D|^2 is infinite.
    const auto huge_denominator = new_laplace_load_model({1.0}, {0.0, 1e300}, hertz(1.0)).value();
    // D = 1e200 is finite, but |D|^2 = 1e400 is not.
    const auto squared_overflow = new_laplace_load_model({1.0}, {1e200}, hertz(1.0)).value();
    const auto huge_inductance = new_series_rlc_model({}, henries(1e300), {}).value();
    // Clearing the reactance after copying produces a record the constructor would never return.
    // Evaluation must still refuse it, with NON_FINITE.
    LoadImpedanceModel fixed_without_reactance = fixed;
    fixed_without_reactance.reactance.reset();

    constexpr std::string_view FREQUENCY = "Load impedance requires a positive frequency";
    constexpr std::string_view CONVENTION = "LC-with-Q impedance requires an authenticated solver convention";
    constexpr std::string_view ZERO = "Laplace denominator is zero at this frequency";
    constexpr std::string_view OVERFLOW = "Laplace denominator overflows at this frequency";
    constexpr std::string_view NON_FINITE = "Load impedance is non-finite at this frequency";
    struct Case {
        std::string label;
        // The model is held by reference. The model objects declared above outlive the case array,
        // so no copies are made.
        const LoadImpedanceModel& model;
        double f;
        std::string_view detail;
    };
    const Case cases[] = {
        {"series f = 0", series, 0.0, FREQUENCY},
        {"fixed f = -0", fixed, -0.0, FREQUENCY},
        {"laplace f < 0", laplace, -1.0, FREQUENCY},
        {"laplace f NaN", laplace, NaN, FREQUENCY},
        {"LC with Q f = 0", lc, 0.0, FREQUENCY},  // the frequency is checked first
        {"LC with Q", lc, 14e6, CONVENTION},
        {"LC with Q far away", lc, 1.0, CONVENTION},
        {"denominator exactly zero", notch, 1.0, ZERO},
        {"denominator overflow", huge_denominator, 1e10, OVERFLOW},
        {"denominator squared overflows", squared_overflow, 1.0, OVERFLOW},
        {"tiny denominator", tiny_denominator, 1.0, NON_FINITE},
        {"inductive reactance overflow", huge_inductance, 1e10, NON_FINITE},
        {"infinite frequency", huge_inductance, INF, NON_FINITE},
        {"hand-built record missing its reactance", fixed_without_reactance, 1e6, NON_FINITE},
    };
    for (const auto& c : cases) {
        const auto z = evaluate_load_impedance(c.model, c.f);
        ASSERT_FALSE(z) << c.label;
        expect_load_error(z.error(), c.detail, c.label);
    }
    // The notch only bites at its own frequency.
    EXPECT_TRUE(evaluate_load_impedance(notch, 2.0));
}

// ---- Electrical Junctions ---------------------------------------------------

std::vector<SemanticAttachment> distinct_members(std::size_t count) {
    // This builds named points "P0", "P1" and so on, all on WIRE, so every member differs by name
    // alone.
    std::vector<SemanticAttachment> members;
    members.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        members.push_back(named(WIRE, "P" + std::to_string(i)));
    return members;
}

// One detail covers the name rule, the member count and the uniqueness rule alike.
constexpr std::string_view JUNCTION_RULE = "Junction requires a visible name and 2..4096 unique attachment members";

TEST(ElectricalJunction, MemberCountEdges) {
    struct Case {
        std::size_t count;
        bool accepted;
    };
    // The accepted member count is 2..4096 inclusive, and both bounds are probed on each side.
    const Case cases[] = {{0, false}, {1, false}, {2, true}, {4096, true}, {4097, false}};
    for (const auto& c : cases) {
        const auto r = new_electrical_junction(ID, "Node", distinct_members(c.count));
        ASSERT_EQ(r.has_value(), c.accepted) << c.count;
        if (!r) {
            EXPECT_EQ(r.error().code, DomainErrorCode::InvalidElectricalJunction);
            EXPECT_EQ(r.error().detail, JUNCTION_RULE);
            continue;
        }
        EXPECT_EQ(r->members, distinct_members(c.count));
    }
}

TEST(ElectricalJunction, MembersMustBePairwiseDistinct) {
    // Built by hand: the constructor of a location stores -0 as +0, but == still equates them.
    const SemanticAttachment minus_zero{WIRE, NormalizedConductorLocation{"Wire", -0.0}};

    // Putting the duplicate at the first and last of 4096 members shows that the check compares
    // every pair, not just neighbours.
    auto with_duplicate_at_ends = distinct_members(4096);
    with_duplicate_at_ends.back() = with_duplicate_at_ends.front();
    auto shuffled_with_duplicate = distinct_members(300);
    // After reversing the first 150 members, P17 sits at index 132. The appended copy is therefore
    // far from its twin in an unsorted list.
    std::reverse(shuffled_with_duplicate.begin(), shuffled_with_duplicate.begin() + 150);
    shuffled_with_duplicate.push_back(named(WIRE, "P17"));

    struct Case {
        std::string label;
        std::vector<SemanticAttachment> members;
        bool accepted;
    };
    const Case cases[] = {
        {"same named point twice", {named(WIRE, "Start"), named(WIRE, "Start")}, false},
        {"same conductor position twice",
         {along(WIRE, "Wire", 0.5), named(DIPOLE, "Center"), along(WIRE, "Wire", 0.5)},
         false},
        {"-0 and +0 on one conductor", {along(WIRE, "Wire", 0.0), named(DIPOLE, "Center"), minus_zero}, false},
        {"first and last of 4096", with_duplicate_at_ends, false},
        {"duplicate among 301", shuffled_with_duplicate, false},
        // Exact comparison: a position 1e-10 away is another point.
        {"0.5 and 0.5000000001", {along(WIRE, "Wire", 0.5), along(WIRE, "Wire", 0.5000000001)}, true},
        {"0.5 and 0.25", {along(WIRE, "Wire", 0.5), along(WIRE, "Wire", 0.25)}, true},
        {"same name on two components", {named(WIRE, "Center"), named(DIPOLE, "Center")}, true},
        {"names differ in case", {named(WIRE, "Start"), named(WIRE, "start")}, true},
        {"same label on two conductors", {along(WIRE, "Wire", 0.5), along(WIRE, "Wire2", 0.5)}, true},
        {"named point and conductor label alike", {named(WIRE, "Wire"), along(WIRE, "Wire", 0.0)}, true},
    };
    for (const auto& c : cases) {
        const auto r = new_electrical_junction(ID, "Node", c.members);
        ASSERT_EQ(r.has_value(), c.accepted) << c.label;
        if (!r) {
            EXPECT_EQ(r.error().code, DomainErrorCode::InvalidElectricalJunction) << c.label;
            EXPECT_EQ(r.error().detail, JUNCTION_RULE) << c.label;
            continue;
        }
        // An accepted junction keeps its members in the order given, with no sorting or removal.
        EXPECT_EQ(r->members, c.members) << c.label;  // member order kept
    }
}

TEST(ElectricalJunction, NameRules) {
    const std::vector<SemanticAttachment> members{named(WIRE, "End"), named(DIPOLE, "Center")};
    for (const std::string& name : {std::string{}, std::string{" \r\n\t"}, std::string(257, 'j')}) {
        const auto r = new_electrical_junction(ID, name, members);
        ASSERT_FALSE(r) << name.size();
        EXPECT_EQ(r.error().code, DomainErrorCode::InvalidElectricalJunction);
        EXPECT_EQ(r.error().detail, JUNCTION_RULE);
    }
    // 256 bytes is accepted, matching the other name limits. Empty, blank and 257-byte names are
    // refused.
    EXPECT_TRUE(new_electrical_junction(ID, std::string(256, 'j'), members));

    // An endpoint junction gets the fixed name "Endpoint Junction" but keeps the same member rule,
    // so a single member is refused with the same detail.
    const auto endpoint = new_endpoint_junction(ID, members);
    ASSERT_TRUE(endpoint);
    EXPECT_EQ(*endpoint, (ElectricalJunction{ID, "Endpoint Junction", members}));
    const auto single = new_endpoint_junction(ID, {named(WIRE, "End")});
    ASSERT_FALSE(single);
    EXPECT_EQ(single.error().detail, JUNCTION_RULE);
}

}  // namespace
}  // namespace orvex::domain
