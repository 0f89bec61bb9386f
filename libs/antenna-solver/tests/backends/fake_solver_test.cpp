/*
 * Tests the Fake Solver backend end to end. They cover its fixed identity and capabilities, its
 * deterministic impedance formula, its refusal of models and settings built for another backend,
 * and the errors it takes from the output contract. They also cover the order of cancellation,
 * injected failure and contract checks, how FailAfterFirstCall counts calls, including under
 * concurrent callers, and a flag ending a long delay. One dipole model is built once through the
 * document, geometry, segmentation and model-building steps. Tests copy it, or resize its lists,
 * to get the variants they need.
 */
#include "orvex/solver/backends/fake_solver.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/generation/generation.hpp"
#include "orvex/solver/contract/segmentation.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace orvex::solver {
namespace {

using namespace domain;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
// This frequency serves as both the segmentation frequency and the model frequency of the dipole.
constexpr double FREQUENCY = 14'200'000.0;

// expect_error compares detail text for exact equality, so these must match the backend's texts
// character for character.
constexpr const char* CANCELED = "Fake Solver calculation was canceled";
constexpr const char* INTENTIONAL_FAILURE = "Intentional Fake Solver execution failure";
constexpr const char* MISMATCH = "Fake Solver received mismatched immutable model or run settings";

ObjectId id_of(std::string_view text) { return parse_object_id(text).value(); }
Length metres(double value) { return new_length(value).value(); }

// Distinct fixed IDs let each Feed result be matched to the Feed that produced it.
const ObjectId DIPOLE = id_of("00000000-0000-4000-8000-0000000000a4");
const ObjectId FEED = id_of("00000000-0000-4000-8000-00000000f0a1");
const ObjectId SECOND_FEED = id_of("00000000-0000-4000-8000-00000000f0a2");
const ObjectId THIRD_FEED = id_of("00000000-0000-4000-8000-00000000f0a3");
const ObjectId CONTEXT = id_of("00000000-0000-4000-8000-00000000c0a1");

// EXPECT_TRUE is used rather than ASSERT_TRUE because gtest's ASSERT macros can only be used in
// functions returning void.
FakeSolverBackend fake(FakeSolverFaultMode mode = FakeSolverFaultMode::Normal, FakeSolverDelay delay = {}) {
    auto backend = new_fake_solver_backend(delay, mode);
    EXPECT_TRUE(backend) << backend.error().display();
    return std::move(backend).value();
}

// A 10 m dipole at 10 m height along X, two segments per leg, fed at its
// centre, built for the Fake Solver: 4 segments and 5 nodes.
SolverModel dipole_model() {
    // This backend is used only for its identity and capabilities, so the model is built as the
    // Fake Solver's own.
    const FakeSolverBackend backend = fake();
    AntennaDocument document = new_default_document(DEFAULT_DISPLAY_UNITS);
    document.components = {std::make_shared<const DipoleComponent>(
        new_dipole_component(DIPOLE, "Dipole", new_vector3(0, 0, 10).value(), metres(10), metres(0.002),
                             new_builtin_copper().id, DipoleGeometryMode::Straight, new_angle(2.0).value(),
                             Rotation::identity(), new_manual_segmentation(2).value())
            .value())};
    document.feed_points = {new_feed_point(FEED, "Feed", true, center_attachment_of(DIPOLE), new_voltage(1).value(),
                                           new_angle(0).value())
                                .value()};
    const GeneratedGeometry geometry = generate_geometry(document).value();
    const SegmentationPolicy policy = new_segmentation_policy(FREQUENCY, 100000, 2.0, 20).value();
    const SegmentPlan plan =
        segment_document_geometry(document, geometry, backend.identity(), backend.capabilities(), policy).value();
    const ModelBuildOutcome outcome =
        build_solver_model(document, geometry, plan, backend.identity(), backend.capabilities(), FREQUENCY);
    EXPECT_NE(outcome.model, nullptr);
    return *outcome.model;
}

const SolverModel& dipole() {
    // The function-local static builds the model once for the whole test binary. Tests that change
    // it work on copies.
    static const SolverModel model = dipole_model();
    return model;
}

RunSettings settings_for(const SolverModel& model, double frequency_hz) {
    // The reference impedance is taken from the model because the fake compares the two exactly.
    // Even one ulp of difference is refused.
    return RunSettings{.frequency_hz = frequency_hz, .reference_impedance_ohms = model.reference_impedance_ohms};
}

RunSettings settings_for(const SolverModel& model) { return settings_for(model, model.frequency_hz); }

// The dipole model with its lists stretched or cut to the given sizes: the
// formula reads only how many segments and nodes there are, and the Feeds.
SolverModel sized_model(std::size_t segments, std::size_t nodes, std::vector<ObjectId> feeds) {
    SolverModel model = dipole();
    // Extra entries are copies of the first segment or node; only the counts matter to the
    // formula.
    model.segments.resize(segments, model.segments.front());
    model.nodes.resize(nodes, model.nodes.front());
    // Every listed ID gets a copy of the first Feed, so an empty list gives a model with no Feeds.
    const SolverFeed first = model.feeds.front();
    model.feeds.clear();
    for (const ObjectId& id : feeds) {
        SolverFeed feed = first;
        feed.feed_id = id;
        model.feeds.push_back(feed);
    }
    return model;
}

CancelFlag raised_flag() {
    CancelFlag flag;
    flag.raise();
    return flag;
}

template <class T>
void expect_error(const Result<T>& result, DomainErrorCode code, std::string_view detail, std::string_view what) {
    // ASSERT_FALSE returns from this void helper, so error() is never read from a successful
    // result.
    ASSERT_FALSE(result) << what;
    EXPECT_EQ(result.error(), (DomainError{code, std::string{detail}})) << what;
}

// ---------------------------------------------------------------------------

TEST(FakeSolver, DeclaresItsConstantIdentityAndCapabilities) {
    // The delay of 2 s plus 1.5e9 ns is meant to come back normalised, as checked below.
    const FakeSolverBackend backend = fake(FakeSolverFaultMode::FailAfterFirstCall, {2, 1'500'000'000});
    const SolverBackend& as_backend = backend;

    EXPECT_EQ(as_backend.identity().backend_id(), "orvex-antenna.fake");
    EXPECT_EQ(as_backend.identity().display_name(), "Orvex Antenna Editor Fake Solver");
    EXPECT_EQ(as_backend.identity().version(), "1");
    EXPECT_EQ(as_backend.identity().result_nature(), ResultNature::SyntheticNonPhysical);

    const BackendCapabilities& c = as_backend.capabilities();
    EXPECT_EQ(c.frequency_range(), std::nullopt);
    EXPECT_EQ(c.max_wires(), std::nullopt);
    EXPECT_EQ(c.max_segments(), std::nullopt);
    EXPECT_EQ(c.max_wire_length(), std::nullopt);
    EXPECT_EQ(c.max_coordinate_magnitude(), std::nullopt);
    EXPECT_EQ(c.current_details(), std::nullopt);
    std::vector<int> features;
    for (const SolverFeature f : c.features())
        features.push_back(static_cast<int>(f));
    // Features are compared through their integer values, so the expected list needs no enumerator
    // names.
    EXPECT_EQ(features, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 14, 15}));

    EXPECT_EQ(backend.fault_mode(), FakeSolverFaultMode::FailAfterFirstCall);
    // 1.5 s of nanoseconds carry into the seconds.
    EXPECT_EQ(backend.delay(), (FakeSolverDelay{3, 500'000'000}));
    // Constructing the backend and reading its properties do not count as calls.
    EXPECT_EQ(backend.call_count(), 0u);
}

TEST(FakeSolver, AnswersTheDipoleModelFromItsFormulaAndPassesTheOutputContract) {
    const SolverModel& model = dipole();
    ASSERT_EQ(model.segments.size(), 4u);
    ASSERT_EQ(model.nodes.size(), 5u);
    ASSERT_EQ(model.feeds.size(), 1u);

    const FakeSolverBackend backend = fake();
    const RunSettings settings = settings_for(model);
    const Result<BackendOutput> output = backend.calculate(model, settings, std::nullopt);
    ASSERT_TRUE(output) << output.error().display();

    // A = 4 mod 17 = 4, B = 5 mod 11 = 5, F = 14.2 MHz, Feed i = 0:
    //   R = ((0.7 * 4 + 36) + 0.2 * 5) + 0 = 39.8
    //   X = -(fmod(0 + (14.2 + 4), 18) + 2) = -2.2
    //   SWR against 50 ohm: |Z + 50| = sqrt(89.8^2 + 2.2^2) = sqrt(8068.88) = 89.82694...
    //                       |Z - 50| = sqrt(10.2^2 + 2.2^2) = sqrt(108.88)  = 10.43455...
    //                       (89.82694 + 10.43455) / (89.82694 - 10.43455) = 1.2628604...
    ASSERT_EQ(output->feed_results.size(), 1u);
    const FeedResult& r = output->feed_results[0];
    EXPECT_EQ(r.feed_id, FEED);
    EXPECT_DOUBLE_EQ(r.resistance_ohms, 39.8);
    EXPECT_NEAR(r.reactance_ohms, -2.2, 1e-12);
    EXPECT_NEAR(r.swr.value(), 1.2628604, 1e-7);
    // SWR must equal compute_swr's value against 50 ohm exactly, not merely approximately.
    EXPECT_EQ(r.swr, compute_swr(r.resistance_ohms, r.reactance_ohms, 50.0).value());

    EXPECT_EQ(output->diagnostics,
              (std::vector<BackendDiagnostic>{{"FAKE_NON_PHYSICAL",
                                               "Deterministic Fake Solver output; not a physical electromagnetic "
                                               "calculation",
                                               BackendDiagnosticSeverity::Info}}));
    EXPECT_EQ(output->radiation_pattern, std::nullopt);
    EXPECT_EQ(output->current_distribution, std::nullopt);
    EXPECT_EQ(output->power_budget, std::nullopt);

    // The worker's checks accept it as a complete result.
    ASSERT_TRUE(check_run_settings(CONTEXT, model, settings));
    // The output also passes the same checks the calculation worker applies, and comes back
    // unchanged and marked complete.
    const Result<CalculationOutput> checked = validate_complete_output(CONTEXT, model, settings, *output, false);
    ASSERT_TRUE(checked) << checked.error().display();
    EXPECT_FALSE(checked->incomplete);
    EXPECT_EQ(checked->output, *output);

    // The same call again, on another backend too, gives the same bytes.
    EXPECT_EQ(backend.calculate(model, settings, std::nullopt), output);
    EXPECT_EQ(fake().calculate(model, settings, CancelFlag{}), output);
    // Two, because the call just above was made on a separate backend.
    EXPECT_EQ(backend.call_count(), 2u);
}

TEST(FakeSolver, FormulaFollowsModelSizeFrequencyAndFeedIndex) {
    struct Expected {
        double resistance;
        double reactance;
    };
    struct Case {
        const char* what;
        std::size_t segments;
        std::size_t nodes;
        std::vector<ObjectId> feeds;
        double frequency_hz;
        std::vector<Expected> results;
    };
    // Across the cases, R grows by 1.25 per Feed index, and X is negative for even Feed indexes
    // and positive for odd ones.
    const Case cases[] = {
        // A = 10, B = 0, F = 14.2: R = 7 + 36 = 43; X = -(fmod(24.2, 18) + 2) = -8.2.
        // Feed 1: R = 43 + 1.25 = 44.25; X = +(fmod(3 + 24.2, 18) + 2) = +11.2.
        {"two Feeds", 10, 11, {FEED, SECOND_FEED}, FREQUENCY, {{43.0, -8.2}, {44.25, 11.2}}},
        // A = 17 mod 17 = 0, B = 11 mod 11 = 0: R = 36 exactly; X = -(14.2 + 2).
        {"sizes at the moduli", 17, 11, {FEED}, FREQUENCY, {{36.0, -16.2}}},
        // A = 18 mod 17 = 1, B = 13 mod 11 = 2, F = 7: R = (0.7 + 36) + 0.4 = 37.1;
        // Feed i: X = +-(fmod(3i + 8, 18) + 2) = -10, +13, -16.
        {"three Feeds below the top frequency", 18, 13, {FEED, SECOND_FEED, THIRD_FEED}, 7'000'000.0,
         {{37.1, -10.0}, {38.35, 13.0}, {39.6, -16.0}}},
    };
    const FakeSolverBackend backend = fake();
    for (const Case& c : cases) {
        const SolverModel model = sized_model(c.segments, c.nodes, c.feeds);
        // The 7 MHz case lies below the dipole's segmented top frequency, which the backend
        // accepts.
        const auto output = backend.calculate(model, settings_for(model, c.frequency_hz), std::nullopt);
        ASSERT_TRUE(output) << c.what << ": " << output.error().display();
        ASSERT_EQ(output->feed_results.size(), c.results.size()) << c.what;
        for (std::size_t i = 0; i < c.results.size(); ++i) {
            const FeedResult& r = output->feed_results[i];
            EXPECT_EQ(r.feed_id, c.feeds[i]) << c.what << " Feed " << i;
            EXPECT_DOUBLE_EQ(r.resistance_ohms, c.results[i].resistance) << c.what << " Feed " << i;
            EXPECT_NEAR(r.reactance_ohms, c.results[i].reactance, 1e-12) << c.what << " Feed " << i;
            EXPECT_EQ(r.swr, compute_swr(r.resistance_ohms, r.reactance_ohms, 50.0).value()) << c.what;
        }
    }
    // R of the first two cases is exact, not merely close.
    EXPECT_EQ(backend.calculate(sized_model(10, 11, {FEED}), settings_for(dipole()), std::nullopt)
                  ->feed_results[0]
                  .resistance_ohms,
              43.0);
    EXPECT_EQ(backend.calculate(sized_model(17, 11, {FEED}), settings_for(dipole()), std::nullopt)
                  ->feed_results[0]
                  .resistance_ohms,
              36.0);
}

TEST(FakeSolver, RefusesModelsAndSettingsThatAreNotItsOwn) {
    const SolverModel& base = dipole();
    // with copies the shared base model and applies one change, so each case differs from it in a
    // single respect.
    const auto with = [&](auto change) {
        SolverModel model = base;
        change(model);
        return model;
    };
    const auto identity = [](std::string_view id, std::string_view name, std::string_view version,
                             ResultNature nature) { return validate_backend_identity(id, name, version, nature).value(); };
    struct Case {
        const char* what;
        SolverModel model;
        RunSettings settings;
    };
    // This is the next representable double above the segmented frequency, so even the smallest
    // step over the top is refused.
    const double above_top = std::nextafter(base.segmented_frequency_hz, 1e300);
    const Case cases[] = {
        {"other backend ID",
         with([&](SolverModel& m) {
             m.identity = identity("opennec.onec", "Orvex Antenna Editor Fake Solver", "1",
                                   ResultNature::SyntheticNonPhysical);
         }),
         settings_for(base)},
        {"other display name",
         with([&](SolverModel& m) {
             m.identity = identity("orvex-antenna.fake", "Fake Solver", "1", ResultNature::SyntheticNonPhysical);
         }),
         settings_for(base)},
        {"other version",
         with([&](SolverModel& m) {
             m.identity = identity("orvex-antenna.fake", "Orvex Antenna Editor Fake Solver", "2",
                                   ResultNature::SyntheticNonPhysical);
         }),
         settings_for(base)},
        {"other result nature",
         with([&](SolverModel& m) {
             m.identity = identity("orvex-antenna.fake", "Orvex Antenna Editor Fake Solver", "1",
                                   ResultNature::PhysicalCalculation);
         }),
         settings_for(base)},
        {"other capabilities",
         with([&](SolverModel& m) {
             // These capabilities set one limit that the fake leaves open while keeping the same
             // features, so only the capabilities differ.
             m.capabilities = new_backend_capabilities(std::nullopt, 100000, std::nullopt, std::nullopt, std::nullopt,
                                                       base.capabilities.features(), std::nullopt)
                                  .value();
         }),
         settings_for(base)},
        {"frequency above the segmented top", base, settings_for(base, above_top)},
        {"zero frequency", base, settings_for(base, 0.0)},
        {"negative frequency", base, settings_for(base, -FREQUENCY)},
        {"NaN frequency", base, settings_for(base, NaN)},
        {"reference one ulp off", base,
         RunSettings{.frequency_hz = FREQUENCY,
                     .reference_impedance_ohms = std::nextafter(base.reference_impedance_ohms, 0.0)}},
        {"NaN reference in both", with([](SolverModel& m) { m.reference_impedance_ohms = NaN; }),
         RunSettings{.frequency_hz = FREQUENCY, .reference_impedance_ohms = NaN}},
    };
    const FakeSolverBackend backend = fake();
    for (const Case& c : cases)
        expect_error(backend.calculate(c.model, c.settings, std::nullopt), DomainErrorCode::SolverExecutionFailed,
                     MISMATCH, c.what);

    // A sweep point below the top the model was segmented for is its own.
    EXPECT_TRUE(backend.calculate(base, settings_for(base, 1e6), std::nullopt));
    // The segmented top frequency itself is accepted; only frequencies above it are refused.
    EXPECT_TRUE(backend.calculate(base, settings_for(base, base.segmented_frequency_hz), std::nullopt));
}

TEST(FakeSolver, OutputFailuresComeFromTheOutputContract) {
    const FakeSolverBackend backend = fake();

    // A model with no Feeds passes the match checks; the failure comes from the output contract.
    const SolverModel no_feeds = sized_model(4, 5, {});
    expect_error(backend.calculate(no_feeds, settings_for(no_feeds), std::nullopt),
                 DomainErrorCode::InvalidSolverResult, "Solver backend output requires at least one Feed result",
                 "no Feeds");

    // A model whose reference impedance is 0 passes the exact comparison, but
    // no SWR can be computed against it.
    SolverModel zero_reference = dipole();
    zero_reference.reference_impedance_ohms = 0.0;
    expect_error(backend.calculate(zero_reference, settings_for(zero_reference), std::nullopt),
                 DomainErrorCode::InvalidSolverResult,
                 "SWR requires non-negative finite resistance, finite reactance and positive reference impedance",
                 "zero reference impedance");

    // The same Feed ID appears twice, so the output holds two results with one ID.
    const SolverModel twice = sized_model(4, 5, {FEED, FEED});
    expect_error(backend.calculate(twice, settings_for(twice), std::nullopt), DomainErrorCode::InvalidSolverResult,
                 "Solver backend output contains duplicate Feed result IDs", "one Feed listed twice");
}

// The cases fix the order of the checks. A raised flag wins even on a foreign model. Injected
// failure wins over a mismatch. The first call of FailAfterFirstCall runs normally into the match
// check. IgnoreCancellation treats a raised flag as lowered.
TEST(FakeSolver, CancellationThenInjectedFailureThenContract) {
    SolverModel foreign = dipole();
    foreign.identity = validate_backend_identity("opennec.onec", "OpenNEC", "2.2.0+193bbdae.openblas-0.3.33",
                                                 ResultNature::PhysicalCalculation)
                           .value();
    const SolverModel& own = dipole();
    using enum FakeSolverFaultMode;
    struct Case {
        const char* what;
        FakeSolverFaultMode mode;
        FakeSolverDelay delay;
        bool raised;
        const SolverModel* model;
        DomainErrorCode code;
        const char* detail;  // nullptr: succeeds
    };
    const Case cases[] = {
        {"canceled before the contract", Normal, {}, true, &foreign, DomainErrorCode::SolverCanceled, CANCELED},
        {"canceled before the injected failure", AlwaysFail, {}, true, &foreign, DomainErrorCode::SolverCanceled,
         CANCELED},
        {"canceled at the first slice", Normal, {0, 12'000'000}, true, &own, DomainErrorCode::SolverCanceled,
         CANCELED},
        {"injected failure before the contract", AlwaysFail, {}, false, &foreign,
         DomainErrorCode::SolverExecutionFailed, INTENTIONAL_FAILURE},
        {"injected failure on a good model", AlwaysFail, {}, false, &own, DomainErrorCode::SolverExecutionFailed,
         INTENTIONAL_FAILURE},
        {"first call of FailAfterFirstCall reaches the contract", FailAfterFirstCall, {}, false, &foreign,
         DomainErrorCode::SolverExecutionFailed, MISMATCH},
        {"ignored flag reaches the contract", IgnoreCancellation, {}, true, &foreign,
         DomainErrorCode::SolverExecutionFailed, MISMATCH},
        {"ignored flag, even through the delay", IgnoreCancellation, {0, 12'000'000}, true, &own, {}, nullptr},
        {"lowered flag", Normal, {0, 1'000'000}, false, &own, {}, nullptr},
    };
    for (const Case& c : cases) {
        const FakeSolverBackend backend = fake(c.mode, c.delay);
        // Every case passes a flag, raised or lowered, so only the flag's state differs between
        // them.
        const std::optional<CancelFlag> flag = c.raised ? raised_flag() : CancelFlag{};
        const auto result = backend.calculate(*c.model, settings_for(*c.model), flag);
        if (c.detail == nullptr) {
            ASSERT_TRUE(result) << c.what << ": " << result.error().display();
            // A call that succeeds gives the same output as a plain call, so neither the delay nor
            // an ignored flag changes the result.
            EXPECT_EQ(result, fake().calculate(own, settings_for(own), std::nullopt)) << c.what;
        } else {
            expect_error(result, c.code, c.detail, c.what);
        }
        // Each fresh backend counts exactly one call, whether that call succeeded, was canceled or
        // failed.
        EXPECT_EQ(backend.call_count(), 1u) << c.what;
    }
}

TEST(FakeSolver, FailAfterFirstCallCountsEveryCallItBegins) {
    const SolverModel& model = dipole();
    const FakeSolverBackend backend = fake(FakeSolverFaultMode::FailAfterFirstCall);

    // The first call is canceled, yet it used up the one free pass.
    expect_error(backend.calculate(model, settings_for(model), raised_flag()), DomainErrorCode::SolverCanceled,
                 CANCELED, "first call");
    // After the canceled first call, every later call fails by injection.
    for (int call = 0; call < 3; ++call)
        expect_error(backend.calculate(model, settings_for(model), std::nullopt),
                     DomainErrorCode::SolverExecutionFailed, INTENTIONAL_FAILURE, "later call");
    EXPECT_EQ(backend.call_count(), 4u);

    // Moving a fresh backend keeps its free pass.
    auto made = new_fake_solver_backend({}, FakeSolverFaultMode::FailAfterFirstCall);
    ASSERT_TRUE(made);
    // The backend is moved into shared ownership before its first call. That call still succeeds
    // and the next one fails.
    const auto shared = std::make_shared<const FakeSolverBackend>(std::move(made).value());
    EXPECT_TRUE(shared->calculate(model, settings_for(model), std::nullopt));
    EXPECT_FALSE(shared->calculate(model, settings_for(model), std::nullopt));
}

TEST(FakeSolver, ConcurrentCallsLetExactlyOneThroughFailAfterFirstCall) {
    const SolverModel& model = dipole();
    const auto backend = std::make_shared<const FakeSolverBackend>(fake(FakeSolverFaultMode::FailAfterFirstCall));
    std::atomic<int> successes{0};
    std::atomic<int> injected{0};
    {
        // The jthreads join when this block ends, so the counters below are read only after all 32
        // calls have returned.
        std::vector<std::jthread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&] {
                for (int call = 0; call < 4; ++call) {
                    const auto result = backend->calculate(model, settings_for(model), std::nullopt);
                    // An error with any other detail lands in neither counter, which would make
                    // the totals below miss.
                    if (result)
                        ++successes;
                    else if (result.error().detail == INTENTIONAL_FAILURE)
                        ++injected;
                }
            });
        }
    }
    // 8 threads times 4 calls is 32 calls: exactly one succeeds and the other 31 fail by
    // injection.
    EXPECT_EQ(successes.load(), 1);
    EXPECT_EQ(injected.load(), 31);
    EXPECT_EQ(backend->call_count(), 32u);
}

TEST(FakeSolver, AFlagRaisedDuringTheDelayEndsTheCall) {
    const SolverModel& model = dipole();
    // A delay far longer than the test: only the flag can end this call.
    const FakeSolverBackend backend = fake(FakeSolverFaultMode::Normal, {3600, 0});
    const CancelFlag flag;
    // The lambda captures a copy of the flag; copies share their state, so raising it is seen by
    // the running call.
    std::jthread raiser([flag] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        flag.raise();
    });
    // The call ends with a cancellation about 20 ms in, long before the hour-long delay would run
    // out.
    expect_error(backend.calculate(model, settings_for(model), flag), DomainErrorCode::SolverCanceled, CANCELED,
                 "raised while sleeping");
}

}  // namespace
}  // namespace orvex::solver
