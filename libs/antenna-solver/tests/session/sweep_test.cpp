/*
 * Tests the three sweep checks: plan_frequency_sweep builds an exact, strictly increasing list of
 * frequencies from Start, Stop and a count; validate_sweep_point checks one backend answer against
 * the model; and validate_sweep_result checks a finished sweep against its context and plan. Each
 * refusal test lists cases in the order the checks run, so a case that breaks two rules shows
 * which is reported first. Exact double equality is used throughout, and one-ulp changes show that
 * no tolerance is applied. Points and results build on the plan, and the result checks reuse
 * points validated by the point check.
 */
#include "orvex/solver/session/sweep.hpp"

#include "results_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace orvex::solver {
namespace {

using namespace orvex::solver::testing;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double MAX = std::numeric_limits<double>::max();
constexpr auto RESULT = DomainErrorCode::InvalidSolverResult;

// Expected detail texts, shared by the refusal tables below.
constexpr const char* START_STOP = "Sweep Start and Stop frequencies must be positive and increasing";
constexpr const char* COUNT = "Sweep point count must be between 2 and 10001";
constexpr const char* NARROW = "Sweep range is too narrow for the requested distinct points";
constexpr const char* NON_FINITE = "Frequency must contain a finite SI value";

// Next representable double toward infinity and toward zero; for positive values these are one ulp
// above and one ulp below.
double ulp_above(double value) { return std::nextafter(value, INF); }
double ulp_below(double value) { return std::nextafter(value, 0.0); }

// ---------------------------------------------------------------------------
// Planning

TEST(PlanFrequencySweep, ExactFrequencies) {
    struct Case {
        double start, stop;
        std::uint64_t count;
        std::vector<double> expected;
    };
    const double one = 1.0;
    // Expected lists: for 7 to 7.3 MHz with 4 points the step is 0.1 MHz, and every listed value
    // must come out bit for bit equal.
    const Case cases[] = {
        {14e6, 14.35e6, 2, {14e6, 14.35e6}},
        {1e6, 2e6, 3, {1e6, 1.5e6, 2e6}},
        {7e6, 7.3e6, 4, {7e6, 7.1e6, 7.2e6, 7.3e6}},
        {3.5e6, 4e6, 6, {3.5e6, 3.6e6, 3.7e6, 3.8e6, 3.9e6, 4e6}},
        // Multiplying before dividing lands on the decimal values here; the
        // step added i times would give 0.19999999999999998 for 0.2.
        {0.1, 0.3, 11, {0.1, 0.12, 0.14, 0.16, 0.18, 0.2, 0.22, 0.24, 0.26, 0.28, 0.3}},
        // Two units in the last place hold exactly three distinct points.
        {one, ulp_above(ulp_above(one)), 3, {one, ulp_above(one), ulp_above(ulp_above(one))}},
    };
    for (const auto& c : cases) {
        const auto plan = plan_frequency_sweep(c.start, c.stop, c.count);
        ASSERT_TRUE(plan) << c.start << " " << c.count;
        EXPECT_EQ(plan->frequencies(), c.expected) << c.start << " " << c.count;
        // Stop is kept exactly, not recomputed from Start plus steps.
        EXPECT_EQ(plan->stop_hz(), c.stop);
    }
}

TEST(PlanFrequencySweep, MostPointsKeepStartAndStopExact) {
    // 10001 is the largest allowed count; even then the first and last points equal Start and Stop
    // exactly.
    const auto plan = plan_frequency_sweep(0.1, 0.3, 10001);
    ASSERT_TRUE(plan);
    const std::vector<double>& f = plan->frequencies();
    ASSERT_EQ(f.size(), 10001u);
    EXPECT_EQ(f.front(), 0.1);
    EXPECT_EQ(f.back(), 0.3);
    // Strict ordering: no two adjacent planned frequencies may be equal.
    for (std::size_t i = 1; i < f.size(); ++i)
        ASSERT_LT(f[i - 1], f[i]) << i;
}

TEST(PlanFrequencySweep, RefusesInOrder) {
    struct Case {
        const char* what;
        double start, stop;
        std::uint64_t count;
        DomainErrorCode code;
        const char* detail;
    };
    const auto BAD = DomainErrorCode::InvalidSweepDefinition;
    // Order shown: Start/Stop check, then count, then distinctness, then finiteness of computed
    // points; NaN or infinite Stop passes the first check and is caught as non-finite.
    const Case cases[] = {
        {"zero Start", 0.0, 14e6, 3, BAD, START_STOP},
        {"negative Start", -1e6, 14e6, 3, BAD, START_STOP},
        {"NaN Start", NaN, 14e6, 3, BAD, START_STOP},
        {"Start equals Stop", 14e6, 14e6, 3, BAD, START_STOP},
        {"Start above Stop", 14.35e6, 14e6, 3, BAD, START_STOP},
        {"Start/Stop before count", 0.0, 14e6, 1, BAD, START_STOP},
        {"no points", 14e6, 14.35e6, 0, BAD, COUNT},
        {"one point", 14e6, 14.35e6, 1, BAD, COUNT},
        {"10002 points", 14e6, 14.35e6, 10002, BAD, COUNT},
        {"huge count", 14e6, 14.35e6, std::numeric_limits<std::uint64_t>::max(), BAD, COUNT},
        {"count before Stop finiteness", 1.0, INF, 1, BAD, COUNT},
        {"too narrow", 1.0, ulp_above(ulp_above(ulp_above(1.0))), 10, BAD, NARROW},
        {"adjacent floats", 1.0, ulp_above(1.0), 3, BAD, NARROW},
        // 2 x (Stop - Start) overflows at the second interior point.
        {"interior point overflows", 1.0, MAX, 4, DomainErrorCode::NonFiniteValue, NON_FINITE},
        {"infinite Stop", 1.0, INF, 3, DomainErrorCode::NonFiniteValue, NON_FINITE},
        {"NaN Stop", 1.0, NaN, 3, DomainErrorCode::NonFiniteValue, NON_FINITE},
        // Without interior points a non-finite Stop must not become a point.
        {"infinite Stop, two points", 1.0, INF, 2, DomainErrorCode::NonFiniteValue, NON_FINITE},
        {"NaN Stop, two points", 1.0, NaN, 2, DomainErrorCode::NonFiniteValue, NON_FINITE},
    };
    for (const auto& c : cases)
        expect_error(plan_frequency_sweep(c.start, c.stop, c.count), c.code, c.detail, c.what);

    // With 3 points the one interior point uses 1 x (MAX - 1), which stays finite, unlike the
    // 4-point case above.
    EXPECT_TRUE(plan_frequency_sweep(1.0, MAX, 3));
}

// ---------------------------------------------------------------------------
// Points

constexpr double STOP = 14.35e6;

// An answer carrying only feed results, with every optional output left empty.
BackendOutput answer(std::vector<FeedResult> feeds) {
    return BackendOutput{.feed_results = std::move(feeds),
                         .diagnostics = {},
                         .radiation_pattern = std::nullopt,
                         .current_distribution = std::nullopt,
                         .power_budget = std::nullopt};
}

// The point keeps the feed results in the order given (B before A) and the budget; diagnostics and
// pattern are not kept.
TEST(SweepPoint, KeepsFeedResultsAndBudgetOnly) {
    const SolverModel model = test_model(STOP);
    BackendOutput output = answer({feed_result(FEED_B, 30.0, 5.0), feed_result(FEED_A, 70.0, -5.0)});
    output.diagnostics.push_back({"NOTE", "kept by nobody", BackendDiagnosticSeverity::Info});
    output.radiation_pattern = validate_radiation_pattern({PatternSample{}}).value();
    output.power_budget = budget_for(model, 14e6, FEED_B).value();
    const PowerBudget budget = *output.power_budget;

    const auto point = validate_sweep_point(14e6, model, std::move(output));
    ASSERT_TRUE(point);
    EXPECT_EQ(point->frequency_hz, 14e6);
    EXPECT_EQ(point->feed_results, (std::vector{feed_result(FEED_B, 30.0, 5.0), feed_result(FEED_A, 70.0, -5.0)}));
    EXPECT_EQ(point->power_budget, budget);

    // The top of the segmented range is inside it.
    EXPECT_TRUE(validate_sweep_point(STOP, model, answer({feed_result(FEED_A), feed_result(FEED_B)})));
}

TEST(SweepPoint, RefusesInOrder) {
    const SolverModel model = test_model(STOP);
    const char* OUTSIDE = "Sweep point frequency is outside the segmented model range";
    const char* FEEDS = "Sweep point must contain exactly one result for every model Feed";
    const char* BUDGET = "Sweep power budget does not match its frequency or Solver Model";

    // Both feeds present, so only the budget can fail the check.
    auto with_budget = [&](PowerBudget budget) {
        BackendOutput output = answer({feed_result(FEED_A), feed_result(FEED_B)});
        output.power_budget = std::move(budget);
        return output;
    };
    // A budget for the right frequency but a later revision, and one naming a feed the model
    // lacks.
    PowerBudget old_budget = budget_for(model, 14e6).value();
    old_budget.source_revision = MODEL_REVISION + 1;
    PowerBudget foreign_budget = budget_for(model, 14e6).value();
    foreign_budget.feed_id = FEED_ABSENT;

    struct Case {
        const char* what;
        double frequency;
        BackendOutput output;
        const char* detail;
    };
    const std::vector<FeedResult> both = {feed_result(FEED_A), feed_result(FEED_B)};
    // Order shown: frequency range first, then exactly one result per model feed, then the
    // budget's frequency, revision and feed.
    const Case cases[] = {
        {"zero frequency", 0.0, answer(both), OUTSIDE},
        {"negative frequency", -14e6, answer(both), OUTSIDE},
        {"NaN frequency", NaN, answer(both), OUTSIDE},
        {"above the segmented frequency", ulp_above(STOP), answer(both), OUTSIDE},
        {"range before Feeds", 0.0, answer({}), OUTSIDE},
        {"missing Feed", 14e6, answer({feed_result(FEED_A)}), FEEDS},
        {"extra Feed", 14e6, answer({feed_result(FEED_A), feed_result(FEED_B), feed_result(FEED_ABSENT)}), FEEDS},
        {"same Feed twice", 14e6, answer({feed_result(FEED_A), feed_result(FEED_A)}), FEEDS},
        {"absent Feed in place of one", 14e6, answer({feed_result(FEED_ABSENT), feed_result(FEED_B)}), FEEDS},
        {"budget one ulp off", 14e6, with_budget(budget_for(model, ulp_below(14e6)).value()), BUDGET},
        {"budget of another revision", 14e6, with_budget(old_budget), BUDGET},
        {"budget of an absent Feed", 14e6, with_budget(foreign_budget), BUDGET},
    };
    for (const auto& c : cases)
        expect_error(validate_sweep_point(c.frequency, model, c.output), RESULT, c.detail, c.what);
}

// ---------------------------------------------------------------------------
// Results

class SweepResultTest : public ::testing::Test {
protected:
    SolverModel model = test_model(STOP);
    SweepDefinition definition = plan_frequency_sweep(14e6, STOP, 3).value();  // 14, 14.175, 14.35 MHz
    // The context is run at STOP, the frequency the model is segmented at, which result checks
    // require.
    CalculationContext context =
        check_run_settings(CONTEXT_ID, model, RunSettings{STOP, REFERENCE_OHMS, false, false, false, false}).value();
    DomainError failure{DomainErrorCode::SolverProcessFailed, "backend gave up"};

    SweepPoint point_at(double frequency) {
        return validate_sweep_point(frequency, model, answer({feed_result(FEED_A), feed_result(FEED_B)})).value();
    }
    std::vector<SweepPoint> first_points(std::size_t count) {
        std::vector<SweepPoint> points;
        for (std::size_t k = 0; k < count; ++k)
            points.push_back(point_at(definition.frequencies()[k]));
        return points;
    }
};

TEST_F(SweepResultTest, AcceptsEachConsistentTermination) {
    // Complete needs all three points, no next frequency and no failure.
    const auto complete =
        validate_sweep_result(context, definition, first_points(3), SweepTermination::Complete, false, 0.0, {});
    ASSERT_TRUE(complete);
    EXPECT_EQ(complete->context, context);
    EXPECT_EQ(complete->definition, definition);
    EXPECT_EQ(complete->points, first_points(3));
    EXPECT_EQ(complete->termination, SweepTermination::Complete);
    EXPECT_FALSE(complete->failure);

    // Failed at the third point: two points, and the third frequency next.
    const auto failed = validate_sweep_result(context, definition, first_points(2), SweepTermination::Failed, true,
                                              definition.frequencies()[2], failure);
    ASSERT_TRUE(failed);
    EXPECT_TRUE(failed->has_next_frequency);
    EXPECT_EQ(failed->next_frequency_hz, 14.35e6);
    EXPECT_EQ(failed->failure, failure);
    EXPECT_EQ(failed->points.size(), 2u);

    // Failing at the first point gives no points and f[0] as the next frequency.
    const auto failed_first = validate_sweep_result(context, definition, {}, SweepTermination::Failed, true,
                                                    definition.frequencies()[0], failure);
    EXPECT_TRUE(failed_first);

    // Canceled before the first point.
    const auto canceled =
        validate_sweep_result(context, definition, {}, SweepTermination::Canceled, false, 0.0, std::nullopt);
    ASSERT_TRUE(canceled);
    EXPECT_TRUE(canceled->points.empty());
    EXPECT_EQ(canceled->termination, SweepTermination::Canceled);

    EXPECT_TRUE(validate_sweep_result(context, definition, first_points(2), SweepTermination::Shutdown, false, 0.0,
                                      std::nullopt));
}

TEST_F(SweepResultTest, RefusesInOrder) {
    const char* NOT_AT_STOP = "Sweep metadata is not segmented at the Stop frequency";
    const char* PREFIX = "Sweep result points are not the completed definition prefix";
    const char* COMPLETE = "A complete sweep requires every point and no failure";
    const char* FAILED = "A failed sweep requires its exact next frequency and diagnostic";
    const char* CANCELED = "Canceled sweep metadata is inconsistent";

    // A model segmented above Stop, run at Stop.
    SolverModel high_model = test_model(STOP);
    // Run at Stop but segmented at 14.4 MHz; segmenting above Stop is still refused.
    high_model.segmented_frequency_hz = 14.4e6;
    const CalculationContext high_context =
        check_run_settings(CONTEXT_ID, high_model, RunSettings{STOP, REFERENCE_OHMS, false, false, false, false})
            .value();
    // A model run and segmented below Stop.
    const SolverModel low_model = test_model(14.175e6);
    const CalculationContext low_context =
        check_run_settings(CONTEXT_ID, low_model, RunSettings{14.175e6, REFERENCE_OHMS, false, false, false, false})
            .value();

    const auto& f = definition.frequencies();
    // Point lists that break the prefix rule: a skipped point, a fourth point beyond the plan, and
    // a second point one ulp low.
    std::vector<SweepPoint> skipping = {point_at(f[0]), point_at(f[2])};
    std::vector<SweepPoint> too_many = first_points(3);
    too_many.push_back(point_at(f[2]));
    std::vector<SweepPoint> off_by_ulp = first_points(2);
    off_by_ulp[1] = point_at(ulp_below(f[1]));

    struct Case {
        const char* what;
        CalculationContext context;
        std::vector<SweepPoint> points;
        SweepTermination termination;
        bool has_next;
        double next;
        std::optional<DomainError> failure;
        const char* detail;
    };
    const auto Complete = SweepTermination::Complete;
    const auto Canceled = SweepTermination::Canceled;
    const auto Failed = SweepTermination::Failed;
    const auto Shutdown = SweepTermination::Shutdown;
    // Order shown: context metadata, then points as a prefix of the plan, then per-termination
    // rules; Shutdown and any unknown termination get the canceled message.
    const Case cases[] = {
        {"segmented above Stop", high_context, first_points(3), Complete, false, 0.0, {}, NOT_AT_STOP},
        {"run below Stop", low_context, first_points(3), Complete, false, 0.0, {}, NOT_AT_STOP},
        {"metadata before prefix", low_context, skipping, Complete, false, 0.0, {}, NOT_AT_STOP},
        {"point skipped", context, skipping, Complete, false, 0.0, {}, PREFIX},
        {"more points than planned", context, too_many, Complete, false, 0.0, {}, PREFIX},
        {"point one ulp off", context, off_by_ulp, Canceled, false, 0.0, {}, PREFIX},
        {"complete missing a point", context, first_points(2), Complete, false, 0.0, {}, COMPLETE},
        {"complete with failure", context, first_points(3), Complete, false, 0.0, failure, COMPLETE},
        {"complete with next", context, first_points(3), Complete, true, 0.0, {}, COMPLETE},
        {"failed with every point", context, first_points(3), Failed, true, f[2], failure, FAILED},
        {"failed without next", context, first_points(2), Failed, false, f[2], failure, FAILED},
        {"failed at the wrong next", context, first_points(2), Failed, true, f[1], failure, FAILED},
        {"failed next one ulp off", context, first_points(2), Failed, true, ulp_below(f[2]), failure, FAILED},
        {"failed without diagnostic", context, first_points(2), Failed, true, f[2], {}, FAILED},
        {"canceled with every point", context, first_points(3), Canceled, false, 0.0, {}, CANCELED},
        {"canceled with next", context, first_points(1), Canceled, true, f[1], {}, CANCELED},
        {"canceled with failure", context, first_points(1), Canceled, false, 0.0, failure, CANCELED},
        {"shutdown with every point", context, first_points(3), Shutdown, false, 0.0, {}, CANCELED},
        {"unknown termination", context, first_points(3), static_cast<SweepTermination>(9), false, 0.0, {}, CANCELED},
    };
    for (const auto& c : cases) {
        expect_error(validate_sweep_result(c.context, definition, c.points, c.termination, c.has_next, c.next,
                                           c.failure),
                     RESULT, c.detail, c.what);
    }
}

}  // namespace
}  // namespace orvex::solver
