#pragma once

#include "orvex/app/optimization/candidate_scoring.hpp"
#include "orvex/app/optimization/optimization_definition.hpp"
#include "orvex/app/optimization/optimization_state.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/solver/contract/backend.hpp"
#include "orvex/solver/contract/cancel_flag.hpp"
#include "orvex/solver/session/channel.hpp"
#include "orvex/solver/session/worker.hpp"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// Running an optimization away from the main thread: one coordinator thread
// per run, evaluating the candidates itself when the search needs the running
// best (target score, stall limit) or else through a scoped pool of workers.
// Every calculation gets the run's cancel flag, so a cancel stops an engine
// run midway. Pool results are processed in candidate order after the
// workers end, so the outcome does not depend on the number of workers or
// their timing, unless the run is canceled.
// ---------------------------------------------------------------------------

// How long dropping a job waits for its coordinator to notice the raised
// flag. The engine runner looks at its flag every 20 ms.
inline constexpr std::chrono::milliseconds OPTIMIZATION_EXIT_TIMEOUT{5000};

// Turns one candidate into metric samples. Shared read-only by the
// coordinator and the workers, so evaluate must be safe on several threads.
class CandidateEvaluator {
public:
    virtual ~CandidateEvaluator();
    [[nodiscard]] virtual domain::Result<MetricSampleSet> evaluate(const OptimizationCandidate& candidate,
                                                                   const solver::CancelFlag& cancel) const = 0;
    // Whether an evaluation that failed so scores the candidate as failed and
    // lets the search go on, instead of ending it. None does unless said.
    [[nodiscard]] virtual bool scores_as_failed(const domain::DomainError& error) const;

protected:
    CandidateEvaluator() = default;
    CandidateEvaluator(const CandidateEvaluator&) = default;
    CandidateEvaluator& operator=(const CandidateEvaluator&) = default;
};

// The editor's evaluator: the candidate written into its own copy of the
// document, calculated by the backend at one frequency, measured at one Feed.
class BackendCandidateEvaluator final : public CandidateEvaluator {
public:
    BackendCandidateEvaluator(const domain::AntennaDocument& document, OptimizationDefinition definition,
                              std::shared_ptr<const solver::SolverBackend> backend, const domain::ObjectId& feed_point_id,
                              double frequency_hz);

    [[nodiscard]] domain::Result<MetricSampleSet> evaluate(const OptimizationCandidate& candidate,
                                                           const solver::CancelFlag& cancel) const override;
    // A candidate whose segments the engine would join wrongly: the grid
    // reaches past the lengths the engine can take, not the search's fault.
    [[nodiscard]] bool scores_as_failed(const domain::DomainError& error) const override;

private:
    domain::AntennaDocument document_;
    OptimizationDefinition definition_;
    std::shared_ptr<const solver::SolverBackend> backend_;
    domain::ObjectId feed_point_id_;
    double frequency_hz_;
};

struct OptimizationProgress {
    OptimizationToken token;
    std::uint64_t completed = 0;
    std::uint64_t total = 0;
    std::uint64_t candidate_ordinal = 0;
    friend bool operator==(const OptimizationProgress&, const OptimizationProgress&) = default;
};

namespace optimization_detail {
// Written by the coordinator before it marks itself finished.
struct CoordinatorOutcome {
    std::atomic<bool> finished{false};
    std::optional<domain::Result<OptimizationResult>> result;
};
}  // namespace optimization_detail

// A discarded run's raised flag and thread, to be joined once it has ended
// (RetiredWorkers takes exactly these two).
struct DiscardedCoordinator {
    solver::CancelFlag cancel;
    solver::WorkerThread thread;
};

// What the main thread holds while a run exists. Dropping a job that was
// neither joined nor discarded raises its flag and joins the coordinator
// within OPTIMIZATION_EXIT_TIMEOUT, so no engine process or run folder
// outlives it; a coordinator that ignores its flag past that is detached.
class OptimizationJob {
public:
    OptimizationJob(OptimizationJob&& other) noexcept;
    OptimizationJob& operator=(OptimizationJob&& other) noexcept;
    OptimizationJob(const OptimizationJob&) = delete;
    OptimizationJob& operator=(const OptimizationJob&) = delete;
    ~OptimizationJob();

    // Never blocks.
    [[nodiscard]] solver::Received<OptimizationProgress> try_receive_progress() { return receiver_.try_receive(); }
    void cancel() const noexcept { cancel_.raise(); }
    [[nodiscard]] const solver::CancelFlag& cancel_flag() const noexcept { return cancel_; }
    [[nodiscard]] const OptimizationToken& token() const noexcept { return token_; }
    // Whether the coordinator thread has ended (or was handed on).
    [[nodiscard]] bool is_finished() const noexcept { return !thread_ || thread_->is_finished(); }

private:
    OptimizationJob(solver::Receiver<OptimizationProgress> receiver, solver::CancelFlag cancel, OptimizationToken token,
                    solver::WorkerThread thread, std::shared_ptr<optimization_detail::CoordinatorOutcome> outcome);

    void stop_within(std::chrono::steady_clock::duration timeout) noexcept;

    solver::Receiver<OptimizationProgress> receiver_;
    solver::CancelFlag cancel_;
    OptimizationToken token_;
    std::optional<solver::WorkerThread> thread_;
    std::shared_ptr<optimization_detail::CoordinatorOutcome> outcome_;

    friend domain::Result<OptimizationJob> spawn_optimization_coordinator(OptimizationRunRequest,
                                                                          std::shared_ptr<const CandidateEvaluator>);
    friend domain::Result<OptimizationResult> join_optimization_coordinator(OptimizationJob job);
    friend std::optional<DiscardedCoordinator> discard_optimization_job(OptimizationJob&& job) noexcept;
};

// Enumerates the candidates (its error starts nothing), then starts the
// coordinator. A thread the system refuses is a SolverExecutionFailed.
[[nodiscard]] domain::Result<OptimizationJob> spawn_optimization_coordinator(
    OptimizationRunRequest request, std::shared_ptr<const CandidateEvaluator> evaluator);

// Waits for the coordinator (call it once the job is finished). An
// exception that ended the coordinator is "Optimization coordinator thread
// panicked".
[[nodiscard]] domain::Result<OptimizationResult> join_optimization_coordinator(OptimizationJob job);

// Raises the flag and lets go of the progress channel without waiting; the
// caller joins the returned thread once it has ended. Nothing when the job
// holds no thread any more.
[[nodiscard]] std::optional<DiscardedCoordinator> discard_optimization_job(OptimizationJob&& job) noexcept;

// The coordinator's body. An exception thrown while a pool worker evaluates
// a candidate becomes that candidate's failure; one thrown on the
// coordinator itself leaves here.
[[nodiscard]] OptimizationResult run_optimization_search(const OptimizationRunRequest& request,
                                                         const std::vector<OptimizationCandidate>& candidates,
                                                         const CandidateEvaluator& evaluator,
                                                         const solver::CancelFlag& cancel,
                                                         solver::Sender<OptimizationProgress>& progress);

// One candidate's samples scored against the definition.
[[nodiscard]] domain::Result<CandidateEvaluation> evaluate_and_score(const OptimizationDefinition& definition,
                                                                     const CandidateEvaluator& evaluator,
                                                                     const OptimizationCandidate& candidate,
                                                                     const solver::CancelFlag& cancel);

}  // namespace orvex::app
