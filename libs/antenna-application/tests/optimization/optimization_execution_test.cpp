// Running a search: the stop rules, the pool's independence from its size,
// failures and exceptions, and, with the real engine, a physical answer and
// nothing left behind by a cancel or a dropped job.

#include "orvex/app/optimization/optimization_execution.hpp"

#include "optimization_fixture.hpp"
#include "orvex/app/analysis/optimization_controls.hpp"
#include "orvex/solver/backends/fake_solver.hpp"
#include "orvex/solver/contract/model.hpp"
#include "orvex/solver/session/run_preparation.hpp"
#include "orvex/testing/engine_runs.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace orvex::app {
namespace {

using namespace orvex::app::testing;

const domain::ObjectId CONTEXT = domain::parse_object_id("00000000-0000-4000-8000-00000000aaaa").value();

// Scores a candidate by a function of its first value, or fails or throws
// at chosen ordinals.
class ScriptedEvaluator final : public CandidateEvaluator {
public:
    std::function<double(double)> swr_of = [](double v) { return 1.0 + std::fabs(v - 0.5); };
    std::optional<std::uint64_t> fail_at;
    std::optional<std::uint64_t> throw_at;
    // Values whose model the engine could not be given, as prepare_run refuses them.
    std::set<double> unconnectable;

    domain::Result<MetricSampleSet> evaluate(const OptimizationCandidate& candidate,
                                             const solver::CancelFlag&) const override {
        if (candidate.ordinal == fail_at)
            return domain::fail(domain::DomainErrorCode::SolverExecutionFailed, "scripted failure");
        if (unconnectable.contains(candidate.values.front().value()))
            return domain::fail(domain::DomainErrorCode::SolverModelBuildFailed,
                                std::string{solver::SEGMENT_REACH_PROBLEM});
        if (candidate.ordinal == throw_at)
            throw std::runtime_error("scripted exception");
        return collect_metric_samples(
            {MetricSample{.swr = swr_of(candidate.values.front().value()),
                          .resistance_ohms = std::nullopt,
                          .reactance_ohms = std::nullopt,
                          .feed_point_id = FEED_ID,
                          .frequency_hz = DIPOLE_FREQUENCY}},
            {});
    }
    bool scores_as_failed(const domain::DomainError& error) const override {
        return solver::refused_for_segment_reach(error);
    }
};

OptimizationRunRequest request_for(const domain::AntennaDocument& document, OptimizationVariable variable,
                                   OptimizationSearchSettings settings, std::size_t parallelism) {
    OptimizationDefinition definition =
        validate_optimization_definition(document, {std::move(variable)}, {swr_objective()}).value();
    const OptimizationToken token{.context_id = CONTEXT, .generation = 1, .source_revision = document.revision};
    return prepare_optimization_run(token, document, std::move(definition), settings, parallelism).value();
}

// Waits for the coordinator and returns what the join gives.
domain::Result<OptimizationResult> finish(OptimizationJob job) {
    const auto deadline = std::chrono::steady_clock::now() + POLL_GUARD;
    while (!job.is_finished() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(job.is_finished());
    return join_optimization_coordinator(std::move(job));
}

domain::Result<OptimizationResult> run(const OptimizationRunRequest& request,
                                       std::shared_ptr<const CandidateEvaluator> evaluator) {
    return finish(spawn_optimization_coordinator(request, std::move(evaluator)).value());
}

std::shared_ptr<const solver::SolverBackend> fake_backend() {
    return std::make_shared<const solver::FakeSolverBackend>(
        solver::new_fake_solver_backend({}, solver::FakeSolverFaultMode::Normal).value());
}

TEST(OptimizationExecution, StopRulesOfBothModes) {
    const domain::AntennaDocument document = parametric_dipole();
    const auto evaluator = std::make_shared<const ScriptedEvaluator>();
    OptimizationSearchSettings target = pool_settings(100);
    target.target_score = 0.0;  // met only at 0.5
    OptimizationSearchSettings stall = pool_settings(100);
    stall.stall_limit = 3;

    const struct {
        OptimizationSearchSettings settings;
        SearchStopReason reason;
    } cases[] = {
        {pool_settings(5), SearchStopReason::EvaluationBudgetReached},
        {pool_settings(100), SearchStopReason::GridExhausted},
        {target, SearchStopReason::TargetReached},
        {stall, SearchStopReason::NoImprovement},
    };
    for (const auto& c : cases) {
        const OptimizationRunRequest request = request_for(document, length_variable(0, 1, 0.2), c.settings, 64);
        const OptimizationResult result = run(request, evaluator).value();
        EXPECT_EQ(result.stop_reason, c.reason);
        ASSERT_TRUE(result.best);
        EXPECT_EQ(result.token, request.token);
        if (c.reason == SearchStopReason::EvaluationBudgetReached) {
            EXPECT_EQ(result.retained.size(), 5u);
        }
        if (c.reason == SearchStopReason::GridExhausted || c.reason == SearchStopReason::TargetReached) {
            EXPECT_EQ(result.retained[*result.best].candidate.values.front().value(), 0.5);
        }
    }
}

TEST(OptimizationExecution, PoolFailureKeepsTheEvaluationsBeforeIt) {
    const domain::AntennaDocument document = parametric_dipole();
    auto evaluator = std::make_shared<ScriptedEvaluator>();
    evaluator->fail_at = 3;
    const OptimizationResult result =
        run(request_for(document, length_variable(0, 1, 0.2), pool_settings(100), 4), evaluator).value();
    EXPECT_EQ(result.stop_reason, SearchStopReason::EvaluationFailed);
    EXPECT_EQ(result.retained.size(), 3u);
    EXPECT_EQ(result.failure->detail, "scripted failure");
}

// A candidate the engine cannot be given is scored as failed and the search
// goes on, in both modes; it is never the best, not even when it comes first.
TEST(OptimizationExecution, CandidatesScoredAsFailedLeaveTheSearchGoing) {
    const domain::AntennaDocument document = parametric_dipole();
    auto evaluator = std::make_shared<ScriptedEvaluator>();
    OptimizationSearchSettings stall = pool_settings(100);
    stall.stall_limit = 50;
    for (const OptimizationSearchSettings& settings : {pool_settings(100), stall}) {
        const OptimizationRunRequest request = request_for(document, length_variable(0, 1, 0.2), settings, 4);
        // The first candidate and the one that would be best cannot be calculated.
        const std::vector<OptimizationCandidate> order =
            enumerate_search_candidates(request.definition, request.settings).value();
        evaluator->unconnectable = {order.front().values.front().value(), 0.5};
        const OptimizationResult result = run(request, evaluator).value();
        EXPECT_EQ(result.stop_reason, SearchStopReason::GridExhausted);
        EXPECT_FALSE(result.failure);
        ASSERT_EQ(result.retained.size(), request.definition.grid_size);
        std::size_t failed = 0;
        for (std::size_t i = 0; i < result.retained.size(); ++i) {
            const CandidateEvaluation& evaluation = result.retained[i];
            if (!evaluator->unconnectable.contains(evaluation.candidate.values.front().value())) {
                EXPECT_FALSE(evaluation.failure);
                continue;
            }
            ++failed;
            ASSERT_TRUE(evaluation.failure) << i;
            EXPECT_EQ(evaluation.failure->detail, solver::SEGMENT_REACH_PROBLEM);
            EXPECT_TRUE(std::isinf(evaluation.combined_score));
            EXPECT_TRUE(evaluation.samples.electrical.empty());
            EXPECT_TRUE(optimization_candidate_lines(result, UiLanguage::English)[i].starts_with(
                "candidate #" + std::to_string(evaluation.candidate.ordinal) + " · failed: A long segment reaches past"));
        }
        EXPECT_EQ(failed, 2u);
        ASSERT_TRUE(result.best);
        EXPECT_FALSE(result.retained[*result.best].failure);
        EXPECT_NEAR(std::fabs(result.retained[*result.best].candidate.values.front().value() - 0.5), 0.1, 1e-9);
    }
}

TEST(OptimizationExecution, ExceptionsBecomeFailuresNotCrashes) {
    const domain::AntennaDocument document = parametric_dipole();
    auto evaluator = std::make_shared<ScriptedEvaluator>();
    evaluator->throw_at = 2;

    // In a pool worker: that candidate's failure.
    const OptimizationResult pooled =
        run(request_for(document, length_variable(0, 1, 0.2), pool_settings(100), 3), evaluator).value();
    EXPECT_EQ(pooled.stop_reason, SearchStopReason::EvaluationFailed);
    EXPECT_EQ(pooled.retained.size(), 2u);
    EXPECT_EQ(pooled.failure->detail, "Optimization worker failed: scripted exception");

    // On the coordinator itself: the join reports the panic.
    OptimizationSearchSettings inline_settings = pool_settings(100);
    inline_settings.stall_limit = 50;
    const auto panicked = run(request_for(document, length_variable(0, 1, 0.2), inline_settings, 3), evaluator);
    ASSERT_FALSE(panicked);
    EXPECT_EQ(panicked.error().detail, "Optimization coordinator thread panicked");
    EXPECT_EQ(panicked.error().code, domain::DomainErrorCode::InvalidOptimizationSession);
}

TEST(OptimizationExecution, ProgressCountsEveryEvaluation) {
    const domain::AntennaDocument document = parametric_dipole();
    const OptimizationRunRequest request = request_for(document, length_variable(0, 1, 0.2), pool_settings(7), 2);
    OptimizationJob job = spawn_optimization_coordinator(request, std::make_shared<ScriptedEvaluator>()).value();
    std::vector<std::uint64_t> completed;
    const auto deadline = std::chrono::steady_clock::now() + POLL_GUARD;
    while (std::chrono::steady_clock::now() < deadline) {
        auto received = job.try_receive_progress();
        if (received.status == solver::ReceiveStatus::Received) {
            EXPECT_EQ(received.message->total, 7u);
            completed.push_back(received.message->completed);
        } else if (received.status == solver::ReceiveStatus::Disconnected) {
            break;
        }
    }
    EXPECT_EQ(completed, (std::vector<std::uint64_t>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(finish(std::move(job)));
}

TEST(OptimizationExecution, ResultsDoNotDependOnTheNumberOfWorkers) {
    const domain::AntennaDocument document = parametric_dipole();
    const double quarter = WAVELENGTH / 4.0;
    const auto variable = length_variable(0.4 * WAVELENGTH, 0.6 * WAVELENGTH, 2 * quarter, WAVELENGTH / 400.0);
    std::optional<OptimizationResult> first;
    for (const std::size_t workers : {1, 2, 8}) {
        const OptimizationRunRequest request = request_for(document, variable, pool_settings(60), workers);
        const auto evaluator = std::make_shared<const BackendCandidateEvaluator>(
            document, request.definition, fake_backend(), FEED_ID, DIPOLE_FREQUENCY);
        OptimizationResult result = run(request, evaluator).value();
        ASSERT_EQ(result.retained.size(), 60u) << (result.failure ? result.failure->detail : "");
        if (!first)
            first = std::move(result);
        else
            EXPECT_EQ(result, *first) << workers << " workers";
    }
}

// ---------------------------------------------------------------------------
// With the real engine.

class EngineOptimization : public ::testing::Test {
protected:
    std::shared_ptr<const solver::SolverBackend> engine() const { return opennec_engine(runs_.runs()); }
    void stall_the_engine() { runs_.stall_engine(); }

    void wait_for_stalled_engines(std::size_t count) const {
        ASSERT_TRUE(runs_.wait_for_stalled_engines(count, POLL_GUARD));
    }

    // Checked at once: whoever stopped the run has already waited for it.
    void expect_nothing_left() const { runs_.expect_nothing_left(); }

    // The feed reactance of the dipole at one length, by a single run.
    double reactance_at(double length_m) const {
        const domain::AntennaDocument document = parametric_dipole(length_m);
        const auto backend = engine();
        const solver::PreparedRun run = solver::prepare_run(document, *backend, DIPOLE_FREQUENCY, {}).value();
        return backend->calculate(*run.model, run.settings, std::nullopt).value().feed_results.front().reactance_ohms;
    }

    OptimizationRunRequest length_search(std::size_t workers, std::uint64_t budget = 100) const {
        return request_for(parametric_dipole(0.45 * WAVELENGTH),
                           length_variable(0.45 * WAVELENGTH, 0.50 * WAVELENGTH, 0.45 * WAVELENGTH),
                           pool_settings(budget), workers);
    }

    std::shared_ptr<const CandidateEvaluator> evaluator_for(const OptimizationRunRequest& request) const {
        return std::make_shared<const BackendCandidateEvaluator>(parametric_dipole(0.45 * WAVELENGTH),
                                                                 request.definition, engine(), FEED_ID,
                                                                 DIPOLE_FREQUENCY);
    }

private:
    orvex::testing::EngineRuns runs_{"orvex-optimizer-"};
};

TEST_F(EngineOptimization, SwrSearchFindsTheLengthNearestResonance) {
    const OptimizationRunRequest request = length_search(2);
    ASSERT_EQ(request.definition.grid_size, 11u);
    const OptimizationResult result = run(request, evaluator_for(request)).value();
    ASSERT_EQ(result.stop_reason, SearchStopReason::GridExhausted) << (result.failure ? result.failure->detail : "");
    ASSERT_EQ(result.retained.size(), 11u);
    const CandidateEvaluation& best = result.retained[*result.best];
    const double length = best.candidate.values.front().value();
    const double step = request.definition.variables.front().effective_step;
    const double reactance = *best.samples.electrical.front().reactance_ohms;

    // Among all candidates, and against single runs of its two neighbours.
    for (const CandidateEvaluation& other : result.retained)
        EXPECT_LE(std::fabs(reactance), std::fabs(*other.samples.electrical.front().reactance_ohms));
    ASSERT_GT(length, 0.45 * WAVELENGTH);
    ASSERT_LT(length, 0.50 * WAVELENGTH);
    const double shorter = reactance_at(length - step);
    const double longer = reactance_at(length + step);
    EXPECT_LT(shorter, 0.0);
    EXPECT_GT(longer, 0.0);
    EXPECT_LE(std::fabs(reactance), std::fabs(shorter));
    EXPECT_LE(std::fabs(reactance), std::fabs(longer));
    expect_nothing_left();
}

TEST_F(EngineOptimization, SameResultWithOneAndEightWorkers) {
    const OptimizationResult one = run(length_search(1), evaluator_for(length_search(1))).value();
    const OptimizationResult eight = run(length_search(8), evaluator_for(length_search(8))).value();
    EXPECT_EQ(one, eight);
    expect_nothing_left();
}

TEST_F(EngineOptimization, CancelStopsRunningEnginesAndLeavesNothing) {
    stall_the_engine();
    const OptimizationRunRequest request = length_search(2);
    OptimizationJob job = spawn_optimization_coordinator(request, evaluator_for(request)).value();
    wait_for_stalled_engines(2);
    job.cancel();
    const OptimizationResult result = finish(std::move(job)).value();
    EXPECT_EQ(result.stop_reason, SearchStopReason::Canceled);
    EXPECT_TRUE(result.retained.empty());
    expect_nothing_left();
}

TEST_F(EngineOptimization, DroppedOrDiscardedJobsLeaveNothing) {
    stall_the_engine();
    {
        const OptimizationRunRequest request = length_search(3);
        OptimizationJob job = spawn_optimization_coordinator(request, evaluator_for(request)).value();
        wait_for_stalled_engines(3);
        // Dropped as at exit, with three engines running.
    }
    expect_nothing_left();

    OptimizationSearchSettings inline_settings = pool_settings(100);
    inline_settings.target_score = 0.0;
    const OptimizationRunRequest request =
        request_for(parametric_dipole(0.45 * WAVELENGTH),
                    length_variable(0.45 * WAVELENGTH, 0.50 * WAVELENGTH, 0.45 * WAVELENGTH), inline_settings, 2);
    OptimizationJob job = spawn_optimization_coordinator(request, evaluator_for(request)).value();
    wait_for_stalled_engines(1);
    std::optional<DiscardedCoordinator> discarded = discard_optimization_job(std::move(job));
    ASSERT_TRUE(discarded);
    EXPECT_TRUE(discarded->cancel.is_raised());
    const auto deadline = std::chrono::steady_clock::now() + POLL_GUARD;
    while (!discarded->thread.is_finished() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    discarded->thread.join();
    expect_nothing_left();
}

}  // namespace
}  // namespace orvex::app
