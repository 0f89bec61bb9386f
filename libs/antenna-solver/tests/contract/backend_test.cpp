/*
 * Unit tests for the solver backend contract: validating a backend's identity strings, declaring
 * its capabilities, building a capability request, checking that request against the declared
 * limits, and validating run settings. Each validator returns a Status or Result. The expect_error
 * helpers compare the whole DomainError, so each test pins both the error code and the exact
 * detail text. Table-driven cases also fix the order in which rules are checked, because only the
 * first failing rule is reported. Shared builders describe two backends' declarations and a
 * backend with every limit set, and figures() makes the model size numbers a request carries.
 */
#include "orvex/solver/contract/backend.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace orvex::solver {
namespace {

using domain::DomainErrorCode;

// Used wherever a case must show that a numeric rule rejects NaN, or that a NaN limit breaks
// equality.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// Exact detail texts. Because expect_error compares the full DomainError, any change to a
// validator's wording must be mirrored here.
constexpr const char* BAD_ID = "Solver backend ID must be 1-64 lowercase ASCII identifier bytes";
constexpr const char* BAD_NAME = "Solver display name must contain bounded visible text";
constexpr const char* BAD_VERSION = "Solver version must contain bounded visible text";

// ASSERT_FALSE inside a helper returns only from the helper. That stops error() from being read on
// a success, while the calling test goes on to its next case. `what` labels the failing case in
// the output.
void expect_error(const Status& status, DomainErrorCode code, std::string_view detail, std::string_view what) {
    ASSERT_FALSE(status) << what;
    EXPECT_EQ(status.error(), (DomainError{code, std::string{detail}})) << what;
}

// Same check for validators that return a value instead of a bare Status.
template <class T>
void expect_error(const Result<T>& result, DomainErrorCode code, std::string_view detail, std::string_view what) {
    ASSERT_FALSE(result) << what;
    EXPECT_EQ(result.error(), (DomainError{code, std::string{detail}})) << what;
}

// Turns raw SolverFeature values into a set. The values follow the enum's numbering, which the
// texts table in NamesEveryMissingFeatureByItsText lists in order, so 0 is free-space and 15 is
// cancellation.
SolverFeatureSet features_of(std::initializer_list<int> values) {
    SolverFeatureSet set;
    for (const int v : values)
        set.insert(static_cast<SolverFeature>(v));
    return set;
}

// The two backends' declarations.
BackendCapabilities opennec_capabilities() {
    // Caps wires and segments at 100000 and leaves frequency, length and coordinates unlimited.
    // The set omits 5 (quality-factor-loads) and 14 (frequency-sweep). It includes 10
    // (current-distribution), so CurrentDetails must be given or the capability rule rejects the
    // declaration.
    return new_backend_capabilities(std::nullopt, 100000, 100000, std::nullopt, std::nullopt,
                                    features_of({0, 1, 2, 3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 15}),
                                    CurrentDetails{true, true})
        .value();
}

// Has no numeric limits and no current details. That is allowed because feature 10 is absent. It
// declares 5 and 14, which the other builder lacks.
BackendCapabilities fake_capabilities() {
    return new_backend_capabilities(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                    features_of({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 15}), std::nullopt)
        .value();
}

// A backend with every limit, accepting 1 to 30 MHz.
BackendCapabilities limited_capabilities() {
    // The arguments are, in order: the frequency range, max wires 10, max segments 100, max wire
    // length 20.0 and max coordinate 50.0. The only feature is free-space (0).
    return new_backend_capabilities(FrequencyRange{1e6, 30e6}, 10, 100, 20.0, 50.0, features_of({0}), std::nullopt)
        .value();
}

// The 1.0 defaults stay under every limit used here. Passing nullopt marks a figure as unknown,
// and FirstFailureWinsInOrder shows that the limit check then skips it.
ModelSizeFigures figures(std::uint64_t wires, std::uint64_t segments, std::optional<double> longest = 1.0,
                         std::optional<double> largest = 1.0) {
    return ModelSizeFigures{.longest_wire = longest,
                            .largest_coordinate = largest,
                            .wire_count = wires,
                            .segment_count = segments};
}

TEST(BackendIdentity, TheTwoBackendsDeclareValidIdentities) {
    const auto fake = validate_backend_identity("orvex-antenna.fake", "Orvex Antenna Editor Fake Solver", "1",
                                                ResultNature::SyntheticNonPhysical);
    ASSERT_TRUE(fake) << fake.error().display();
    EXPECT_EQ(fake->backend_id(), "orvex-antenna.fake");
    EXPECT_EQ(fake->display_name(), "Orvex Antenna Editor Fake Solver");
    EXPECT_EQ(fake->version(), "1");
    EXPECT_EQ(fake->result_nature(), ResultNature::SyntheticNonPhysical);
    const auto opennec = validate_backend_identity("opennec.onec", "OpenNEC", "2.2.0+193bbdae.openblas-0.3.33",
                                                   ResultNature::PhysicalCalculation);
    ASSERT_TRUE(opennec) << opennec.error().display();
    EXPECT_EQ(opennec->version(), "2.2.0+193bbdae.openblas-0.3.33");
    // result_nature_text gives the lowercase, hyphenated form of each nature.
    EXPECT_EQ(result_nature_text(opennec->result_nature()), "physical-calculation");
    EXPECT_EQ(result_nature_text(fake->result_nature()), "synthetic-non-physical");
}

TEST(BackendIdentity, ChecksIdThenDisplayNameThenVersion) {
    struct Case {
        std::string what;
        std::string id;
        std::string name;
        std::string version;
        const char* detail;  // nullptr: accepted
    };
    // 1 + 62 + 1 = 64 bytes, the longest ID accepted. It starts and ends with a letter and has
    // only hyphens inside.
    const std::string max_id = "a" + std::string(62, '-') + "z";
    // By these cases, an ID is lowercase letters, digits, '-', '.' and '_', and must not start or
    // end with one of the three marks. A single digit passes. A name must be at most 256 bytes of
    // visible text: not empty, not all spaces, and free of tab, newline and DEL. UTF-8 is
    // accepted, and 257 bytes is rejected for both name and version. Cases with two bad fields
    // show that the ID is checked before the name, and the name before the version.
    const Case cases[] = {
        {"64-byte ID", max_id, "Name", "1", nullptr},
        {"65-byte ID", max_id + "z", "Name", "1", BAD_ID},
        {"empty ID", "", "Name", "1", BAD_ID},
        {"uppercase letter", "openNec", "Name", "1", BAD_ID},
        {"space", "open nec", "Name", "1", BAD_ID},
        {"leading -", "-open", "Name", "1", BAD_ID},
        {"leading .", ".open", "Name", "1", BAD_ID},
        {"leading _", "_open", "Name", "1", BAD_ID},
        {"trailing -", "open-", "Name", "1", BAD_ID},
        {"trailing .", "open.", "Name", "1", BAD_ID},
        {"trailing _", "open_", "Name", "1", BAD_ID},
        {"slash", "open/nec", "Name", "1", BAD_ID},
        {"single digit", "7", "Name", "1", nullptr},
        {"inner - . _", "a-b.c_d", "Name", "1", nullptr},
        {"bad ID and bad name", "", "", "", BAD_ID},
        {"empty name", "nec", "", "1", BAD_NAME},
        {"name of spaces", "nec", "   ", "1", BAD_NAME},
        {"name with a tab", "nec", "Open\tNEC", "1", BAD_NAME},
        {"name with DEL", "nec", "Open\x7FNEC", "1", BAD_NAME},
        {"name with a newline", "nec", "Open\nNEC", "1", BAD_NAME},
        {"name of 256 bytes", "nec", std::string(256, 'n'), "1", nullptr},
        {"name of 257 bytes", "nec", std::string(257, 'n'), "1", BAD_NAME},
        {"name with UTF-8", "nec", "Антена NEC", "1", nullptr},
        {"name with inner spaces", "nec", " Open NEC ", "1", nullptr},
        {"bad name and bad version", "nec", "\t", "", BAD_NAME},
        {"empty version", "nec", "NEC", "", BAD_VERSION},
        {"version of spaces", "nec", "NEC", " ", BAD_VERSION},
        {"version with DEL", "nec", "NEC", "1\x7F", BAD_VERSION},
        {"version of 257 bytes", "nec", "NEC", std::string(257, '1'), BAD_VERSION},
        {"version with UTF-8", "nec", "NEC", "2.0 β", nullptr},
    };
    for (const Case& c : cases) {
        const auto identity = validate_backend_identity(c.id, c.name, c.version, ResultNature::PhysicalCalculation);
        // A null detail means the identity must be accepted and must keep every string byte for
        // byte, including the name's leading and trailing spaces.
        if (c.detail == nullptr) {
            ASSERT_TRUE(identity) << c.what << ": " << identity.error().display();
            EXPECT_EQ(identity->backend_id(), c.id);
            EXPECT_EQ(identity->display_name(), c.name);
            EXPECT_EQ(identity->version(), c.version);
        } else {
            expect_error(identity, DomainErrorCode::InvalidSolverIdentity, c.detail, c.what);
        }
    }
}

// Equality compares raw strings, so a trailing space in the name or "1" versus "1.0" makes
// identities differ, and so does the result nature alone.
TEST(BackendIdentity, EqualWhenAllFourPartsAreEqual) {
    const auto make = [](std::string_view id, std::string_view name, std::string_view version, ResultNature nature) {
        return validate_backend_identity(id, name, version, nature).value();
    };
    const BackendIdentity base = make("nec", "NEC", "1", ResultNature::PhysicalCalculation);
    EXPECT_EQ(base, make("nec", "NEC", "1", ResultNature::PhysicalCalculation));
    EXPECT_NE(base, make("nec2", "NEC", "1", ResultNature::PhysicalCalculation));
    EXPECT_NE(base, make("nec", "NEC ", "1", ResultNature::PhysicalCalculation));
    EXPECT_NE(base, make("nec", "NEC", "1.0", ResultNature::PhysicalCalculation));
    EXPECT_NE(base, make("nec", "NEC", "1", ResultNature::SyntheticNonPhysical));
}

// Two cross-field rules are checked. Absolute gain (12) needs radiation pattern (11). Current
// details must be present exactly when current-distribution (10) is declared, so details without
// feature 10 also fail. The gain rule runs first, as the case that breaks both rules shows.
TEST(BackendCapabilities, RulesApplyInOrder) {
    struct Case {
        std::string what;
        SolverFeatureSet features;
        std::optional<CurrentDetails> details;
        const char* detail;  // nullptr: accepted
    };
    constexpr const char* GAIN = "Absolute gain requires radiation pattern capability";
    constexpr const char* DETAILS = "Current distribution requires matching current details";
    const Case cases[] = {
        {"no features", {}, std::nullopt, nullptr},
        {"gain with pattern", features_of({11, 12}), std::nullopt, nullptr},
        {"gain without pattern", features_of({12}), std::nullopt, GAIN},
        {"currents with details", features_of({10}), CurrentDetails{false, true}, nullptr},
        {"currents without details", features_of({10}), std::nullopt, DETAILS},
        {"details without currents", features_of({11}), CurrentDetails{true, true}, DETAILS},
        {"both rules broken", features_of({10, 12}), std::nullopt, GAIN},
    };
    for (const Case& c : cases) {
        const auto capabilities = new_backend_capabilities(std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                           std::nullopt, c.features, c.details);
        if (c.detail == nullptr) {
            ASSERT_TRUE(capabilities) << c.what << ": " << capabilities.error().display();
            EXPECT_EQ(capabilities->features(), c.features);
            EXPECT_EQ(capabilities->current_details(), c.details);
        } else {
            expect_error(capabilities, DomainErrorCode::InvalidSolverCapabilities, c.detail, c.what);
        }
    }
    // Confirms the shared builders keep their declared numbers, and that the second one declares
    // no current details.
    EXPECT_EQ(opennec_capabilities().max_segments(), std::optional<std::uint64_t>{100000});
    EXPECT_FALSE(fake_capabilities().current_details());
}

TEST(BackendCapabilities, EqualityComparesEveryFieldNumerically) {
    const auto make = [](std::optional<FrequencyRange> range, std::optional<std::uint64_t> wires,
                         std::optional<double> length, std::optional<CurrentDetails> details) {
        // Segments are fixed at 5 and the coordinate limit at 7.0. Feature 10 is added whenever
        // details are given, so every variant passes the details rule and only the varied field
        // differs.
        return new_backend_capabilities(range, wires, 5, length, 7.0,
                                        details ? features_of({0, 10}) : features_of({0}), details)
            .value();
    };
    const BackendCapabilities base = make(FrequencyRange{1.0, 2.0}, 3, 4.0, std::nullopt);
    EXPECT_EQ(base, make(FrequencyRange{1.0, 2.0}, 3, 4.0, std::nullopt));
    EXPECT_NE(base, make(std::nullopt, 3, 4.0, std::nullopt));
    EXPECT_NE(base, make(FrequencyRange{1.0, 2.5}, 3, 4.0, std::nullopt));
    EXPECT_NE(base, make(FrequencyRange{1.0, 2.0}, std::nullopt, 4.0, std::nullopt));
    EXPECT_NE(base, make(FrequencyRange{1.0, 2.0}, 3, 4.5, std::nullopt));
    EXPECT_NE(base, make(FrequencyRange{1.0, 2.0}, 3, 4.0, CurrentDetails{true, true}));
    // The two CurrentDetails flags are compared one by one, so {true, false} and {true, true}
    // differ.
    EXPECT_NE(make(std::nullopt, 3, 4.0, CurrentDetails{true, false}),
              make(std::nullopt, 3, 4.0, CurrentDetails{true, true}));
    // Numeric comparison: -0 equals +0, a NaN limit equals nothing.
    EXPECT_EQ(make(std::nullopt, 3, -0.0, std::nullopt), make(std::nullopt, 3, 0.0, std::nullopt));
    EXPECT_NE(make(std::nullopt, 3, NaN, std::nullopt), make(std::nullopt, 3, NaN, std::nullopt));
    // The same declaration built twice compares equal, which needs every optional limit to compare
    // equal when absent.
    EXPECT_EQ(opennec_capabilities(), opennec_capabilities());
    EXPECT_NE(opennec_capabilities(), fake_capabilities());
}

TEST(CapabilityRequest, SortsFeaturesAndChecksTheRange) {
    // The request sorts features by enum value and drops duplicates. RadiationPattern,
    // ConductorLoss, RadiationPattern, FreeSpace becomes FreeSpace (0), ConductorLoss (3),
    // RadiationPattern (11).
    const auto request = build_capability_request(
        {SolverFeature::RadiationPattern, SolverFeature::ConductorLoss, SolverFeature::RadiationPattern,
         SolverFeature::FreeSpace},
        7e6, 7e6, figures(2, 20));
    ASSERT_TRUE(request) << request.error().display();
    EXPECT_EQ(request->features(), (std::vector<SolverFeature>{SolverFeature::FreeSpace, SolverFeature::ConductorLoss,
                                                               SolverFeature::RadiationPattern}));
    // A single-frequency range, with lowest equal to highest, is accepted unchanged.
    EXPECT_EQ(request->frequency_range(), (FrequencyRange{7e6, 7e6}));
    EXPECT_EQ(request->figures(), figures(2, 20));

    struct Case {
        std::string what;
        double lowest;
        double highest;
        bool accepted;
    };
    // The lowest bound must be strictly positive, so 0, -0 and negative values fail. NaN in either
    // bound fails, and so does a lowest bound above the highest.
    const Case cases[] = {
        {"ordered", 1e6, 2e6, true},
        {"equal bounds", 1e6, 1e6, true},
        {"lowest 0", 0.0, 1e6, false},
        {"lowest -0", -0.0, 1e6, false},
        {"negative", -1.0, 1e6, false},
        {"NaN lowest", NaN, 1e6, false},
        {"NaN highest", 1e6, NaN, false},
        {"lowest above highest", 2e6, 1e6, false},
    };
    for (const Case& c : cases) {
        // Each case runs through both builders to show they share the same range rule. The
        // segmentation request carries no features.
        for (const bool with_features : {true, false}) {
            const auto built = with_features
                                   ? build_capability_request({SolverFeature::FreeSpace}, c.lowest, c.highest,
                                                              figures(1, 1))
                                   : build_segmentation_capability_request(c.lowest, c.highest, figures(1, 1));
            if (c.accepted) {
                ASSERT_TRUE(built) << c.what;
                EXPECT_EQ(built->features().size(), with_features ? 1u : 0u) << c.what;
            } else {
                expect_error(built, DomainErrorCode::InvalidSolverCapabilities,
                             "Requested solver frequency range must be positive and ordered", c.what);
            }
        }
    }
}

TEST(CheckBackendLimits, NamesEveryMissingFeatureByItsText) {
    // Indexed by feature value, so this order must match the SolverFeature enumeration exactly.
    const std::string_view texts[SOLVER_FEATURE_COUNT] = {
        "free-space",           "perfect-ground",         "real-ground",           "conductor-loss",
        "lumped-loads",         "quality-factor-loads",   "fixed-impedance-loads", "laplace-polynomial-loads",
        "two-terminal-networks", "multiple-sources",      "current-distribution",  "radiation-pattern",
        "absolute-gain",        "power-budget",           "frequency-sweep",       "cancellation",
    };
    // A backend that declares nothing must refuse each of the SOLVER_FEATURE_COUNT features on its
    // own. The message quotes both the backend ID and the feature's text.
    const BackendCapabilities none =
        new_backend_capabilities(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt, {},
                                 std::nullopt)
            .value();
    for (std::size_t value = 0; value < SOLVER_FEATURE_COUNT; ++value) {
        const auto feature = static_cast<SolverFeature>(value);
        const CapabilityRequest request = build_capability_request({feature}, 1e6, 1e6, figures(1, 1)).value();
        expect_error(check_backend_limits("bare", none, request), DomainErrorCode::UnsupportedSolverCapability,
                     "Solver backend 'bare' does not support feature '" + std::string{texts[value]} + "'",
                     texts[value]);
    }
}

// Checks run in this order: missing feature, frequency range, wire count, segment count, wire
// length, coordinate magnitude. Every limit is inclusive, since a model sitting exactly at all of
// them passes.
TEST(CheckBackendLimits, FirstFailureWinsInOrder) {
    constexpr auto CODE = DomainErrorCode::UnsupportedSolverCapability;
    struct Case {
        std::string what;
        std::vector<SolverFeature> features;
        double lowest;
        double highest;
        ModelSizeFigures size;
        const char* detail;  // nullptr: accepted
    };
    // Most cases also break every later rule, so the reported detail proves which check runs
    // first. For example, "too many wires" also has 101 segments, a 21.0 wire and a 51.0
    // coordinate, yet reports only the wire count. 30.000001 MHz lies just above the 30 MHz
    // ceiling.
    const Case cases[] = {
        {"at every limit", {SolverFeature::FreeSpace}, 1e6, 30e6, figures(10, 100, 20.0, 50.0), nullptr},
        {"missing feature before everything", {SolverFeature::FreeSpace, SolverFeature::RealGround}, 0.5e6, 40e6,
         figures(11, 101, 21.0, 51.0), "does not support feature 'real-ground'"},
        {"below the range", {}, 0.9e6, 2e6, figures(11, 101), "does not support the requested frequency range"},
        {"above the range", {}, 1e6, 30.000001e6, figures(1, 1), "does not support the requested frequency range"},
        {"too many wires", {}, 1e6, 1e6, figures(11, 101, 21.0, 51.0), "maximum wire count is exceeded"},
        {"too many segments", {}, 1e6, 1e6, figures(10, 101, 21.0, 51.0), "maximum segment count is exceeded"},
        {"too long a wire", {}, 1e6, 1e6, figures(10, 100, 20.5, 51.0), "maximum wire length is exceeded"},
        {"too far out", {}, 1e6, 1e6, figures(10, 100, 20.0, 50.5), "maximum coordinate magnitude is exceeded"},
        {"no wire length to compare", {}, 1e6, 1e6, figures(10, 100, std::nullopt, 50.0), nullptr},
        {"no coordinate to compare", {}, 1e6, 1e6, figures(10, 100, 20.0, std::nullopt), nullptr},
    };
    for (const Case& c : cases) {
        const CapabilityRequest request = build_capability_request(c.features, c.lowest, c.highest, c.size).value();
        const Status status = check_backend_limits("test.limited", limited_capabilities(), request);
        if (c.detail == nullptr)
            EXPECT_TRUE(status) << c.what << ": " << status.error().display();
        else
            expect_error(status, CODE, std::string{"Solver backend 'test.limited' "} + c.detail, c.what);
    }
}

TEST(CheckBackendLimits, OpenNecRefusesQualityFactorLoadsFirstAndCountsUpToItsMaximum) {
    const BackendCapabilities opennec = opennec_capabilities();
    // Length and coordinate are set to 1e9 to show this backend has no such limits. Only features
    // and counts can fail.
    const auto check = [&](std::vector<SolverFeature> features, std::uint64_t wires, std::uint64_t segments) {
        return check_backend_limits("opennec.onec", opennec,
                                    build_capability_request(std::move(features), 14.2e6, 14.2e6,
                                                             figures(wires, segments, 1e9, 1e9))
                                        .value());
    };
    // The feature refusal wins even though 100001 wires and segments are both over the limit.
    expect_error(check({SolverFeature::QualityFactorLoads}, 100001, 100001),
                 DomainErrorCode::UnsupportedSolverCapability,
                 "Solver backend 'opennec.onec' does not support feature 'quality-factor-loads'", "LC load");
    // Exactly 100000 wires and segments are accepted, so the count limits are inclusive.
    EXPECT_TRUE(check({SolverFeature::FreeSpace, SolverFeature::RadiationPattern}, 100000, 100000));
    expect_error(check({}, 100000, 100001), DomainErrorCode::UnsupportedSolverCapability,
                 "Solver backend 'opennec.onec' maximum segment count is exceeded", "100001 segments");
    expect_error(check({}, 100001, 100000), DomainErrorCode::UnsupportedSolverCapability,
                 "Solver backend 'opennec.onec' maximum wire count is exceeded", "100001 wires");
    // Neither backend limits the frequency, the length or the coordinates.
    EXPECT_TRUE(check_backend_limits("orvex-antenna.fake", fake_capabilities(),
                                     build_capability_request({SolverFeature::QualityFactorLoads}, 1e-3, 1e15,
                                                              figures(1'000'000, 1'000'000, 1e300, 1e300))
                                         .value()));
}

// A RunSettings is frequency, reference impedance and four flags. By these cases, the second flag
// asks for a radiation pattern and the third for absolute gain. The number rule runs before the
// gain rule: zero frequency with gain but no pattern reports NON_POSITIVE.
TEST(RunSettings, NumbersFirstThenTheGainRequest) {
    constexpr const char* NON_POSITIVE = "Solver frequency and reference impedance must be positive";
    constexpr const char* GAIN = "Absolute gain output requires a radiation pattern request";
    struct Case {
        std::string what;
        RunSettings settings;
        const char* detail;  // nullptr: accepted
    };
    const Case cases[] = {
        {"plain", {14.2e6, 50.0, false, false, false, false}, nullptr},
        {"every output", {14.2e6, 50.0, true, true, true, true}, nullptr},
        {"pattern without gain", {14.2e6, 50.0, false, true, false, false}, nullptr},
        {"zero frequency", {0.0, 50.0, false, false, false, false}, NON_POSITIVE},
        {"negative frequency", {-1.0, 50.0, false, false, false, false}, NON_POSITIVE},
        {"NaN frequency", {NaN, 50.0, false, false, false, false}, NON_POSITIVE},
        {"zero impedance", {14.2e6, 0.0, false, false, false, false}, NON_POSITIVE},
        {"-0 impedance", {14.2e6, -0.0, false, false, false, false}, NON_POSITIVE},
        {"NaN impedance", {14.2e6, NaN, false, false, false, false}, NON_POSITIVE},
        {"gain without pattern", {14.2e6, 50.0, true, false, true, true}, GAIN},
        {"bad numbers and gain without pattern", {0.0, 50.0, false, false, true, false}, NON_POSITIVE},
    };
    for (const Case& c : cases) {
        const Status status = validate_run_settings(c.settings);
        if (c.detail == nullptr)
            EXPECT_TRUE(status) << c.what << ": " << status.error().display();
        else
            expect_error(status, DomainErrorCode::InvalidSolverSettings, c.detail, c.what);
    }
}

}  // namespace
}  // namespace orvex::solver
