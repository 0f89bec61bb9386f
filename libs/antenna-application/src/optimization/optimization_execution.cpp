#include "orvex/app/optimization/optimization_execution.hpp"

#include "orvex/solver/contract/model.hpp"
#include "orvex/solver/contract/results.hpp"
#include "orvex/solver/session/run_preparation.hpp"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace orvex::app {

using domain::DomainError;
using domain::DomainErrorCode;
using domain::fail;
using domain::make_error;
using domain::Result;
using optimization_detail::CoordinatorOutcome;

namespace {

constexpr std::chrono::milliseconds FINISH_POLL{5};

DomainError panicked_error() {
    return make_error(DomainErrorCode::InvalidOptimizationSession, "Optimization coordinator thread panicked");
}

std::string exception_text(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

// What a pool worker hands back for candidate position `index`.
struct WorkerMessage {
    std::size_t index = 0;
    Result<CandidateEvaluation> outcome;
};

// The stop rules and the running best shared by both modes.
class SearchBook {
public:
    SearchBook(const OptimizationRunRequest& request) : request_(request) {
        result_.seed = request.settings.seed;
        result_.token = request.token;
    }

    // Admits one scored evaluation; a stop reason when the search ends here.
    std::optional<SearchStopReason> admit(CandidateEvaluation evaluation, bool inline_rules) {
        const std::uint64_t size = retained_size(evaluation);
        if (retained_total_ + size > OPTIMIZATION_RETAINED_LIMIT) {
            fail_with(make_error(DomainErrorCode::OptimizationResourceLimitExceeded,
                                 "Optimization retained-result limit was reached"));
            return SearchStopReason::EvaluationFailed;
        }
        bool improved = !evaluation.failure;
        bool better = !evaluation.failure;
        if (result_.best && !evaluation.failure) {
            const double best_score = result_.retained[*result_.best].combined_score;
            better = evaluation.combined_score < best_score;
            improved = best_score - evaluation.combined_score > request_.settings.tolerance;
        }
        result_.retained.push_back(std::move(evaluation));
        if (better)
            result_.best = result_.retained.size() - 1;
        stall_ = improved ? 0 : stall_ + 1;

        const OptimizationSearchSettings& settings = request_.settings;
        if (inline_rules && settings.target_score &&
            result_.retained[*result_.best].combined_score <= *settings.target_score)
            return SearchStopReason::TargetReached;
        if (result_.retained.size() >= request_.definition.candidate_count)
            return SearchStopReason::GridExhausted;
        if (inline_rules && settings.stall_limit != 0 && stall_ >= settings.stall_limit)
            return SearchStopReason::NoImprovement;
        retained_total_ += size;
        return std::nullopt;
    }

    void fail_with(DomainError error) { result_.failure = std::move(error); }

    // The reason when every candidate was taken without a stop.
    SearchStopReason exhausted_reason() const {
        return result_.retained.size() < request_.definition.candidate_count ? SearchStopReason::EvaluationBudgetReached
                                                                             : SearchStopReason::GridExhausted;
    }

    OptimizationResult finish(SearchStopReason reason) && {
        result_.stop_reason = reason;
        return std::move(result_);
    }

private:
    const OptimizationRunRequest& request_;
    OptimizationResult result_{.best = std::nullopt,
                               .retained = {},
                               .failure = std::nullopt,
                               .seed = 0,
                               .stop_reason = SearchStopReason::GridExhausted,
                               .token = request_.token};
    std::uint64_t retained_total_ = 0;
    std::uint64_t stall_ = 0;
};

CandidateEvaluation failed_evaluation(const OptimizationCandidate& candidate, DomainError error) {
    return CandidateEvaluation{.candidate = candidate,
                               .samples = {},
                               .objective_scores = {},
                               .combined_score = std::numeric_limits<double>::infinity(),
                               .failure = std::move(error)};
}

void report(solver::Sender<OptimizationProgress>& progress, const OptimizationRunRequest& request,
            std::uint64_t completed, std::uint64_t ordinal) {
    // A receiver that is gone no longer cares.
    (void)progress.send(OptimizationProgress{
        .token = request.token, .completed = completed, .total = request.evaluation_count, .candidate_ordinal = ordinal});
}

OptimizationResult run_inline(const OptimizationRunRequest& request,
                              const std::vector<OptimizationCandidate>& candidates, const CandidateEvaluator& evaluator,
                              const solver::CancelFlag& cancel, solver::Sender<OptimizationProgress>& progress) {
    SearchBook book(request);
    if (const auto limits = validate_search_settings(request.definition, request.settings); !limits) {
        book.fail_with(limits.error());
        return std::move(book).finish(SearchStopReason::EvaluationFailed);
    }
    std::uint64_t completed = 0;
    for (const OptimizationCandidate& candidate : candidates) {
        if (cancel.is_raised())
            return std::move(book).finish(SearchStopReason::Canceled);
        Result<CandidateEvaluation> evaluation = evaluate_and_score(request.definition, evaluator, candidate, cancel);
        // A calculation stopped by the flag is a cancel, not a failure.
        if (cancel.is_raised())
            return std::move(book).finish(SearchStopReason::Canceled);
        report(progress, request, ++completed, candidate.ordinal);
        if (!evaluation) {
            book.fail_with(std::move(evaluation).error());
            return std::move(book).finish(SearchStopReason::EvaluationFailed);
        }
        if (const auto stop = book.admit(std::move(*evaluation), true))
            return std::move(book).finish(*stop);
    }
    return std::move(book).finish(book.exhausted_reason());
}

// A worker's whole life; nothing it calls may end the program.
void worker_loop(const OptimizationRunRequest& request, const std::vector<OptimizationCandidate>& candidates,
                 const CandidateEvaluator& evaluator, const solver::CancelFlag& cancel,
                 std::atomic<std::size_t>& next_index, solver::Sender<WorkerMessage> sender) noexcept {
    for (;;) {
        if (cancel.is_raised())
            return;
        const std::size_t index = next_index.fetch_add(1);
        if (index >= candidates.size())
            return;
        Result<CandidateEvaluation> outcome = fail(DomainErrorCode::InvalidOptimizationSession, "");
        try {
            outcome = evaluate_and_score(request.definition, evaluator, candidates[index], cancel);
        } catch (...) {
            outcome = fail(DomainErrorCode::InvalidOptimizationSession,
                           "Optimization worker failed: " + exception_text(std::current_exception()));
        }
        if (cancel.is_raised())
            return;
        try {
            if (!sender.send(WorkerMessage{.index = index, .outcome = std::move(outcome)}))
                return;
        } catch (...) {
            return;  // out of memory: the slot stays empty
        }
    }
}

OptimizationResult run_pool(const OptimizationRunRequest& request, const std::vector<OptimizationCandidate>& candidates,
                            const CandidateEvaluator& evaluator, const solver::CancelFlag& cancel,
                            solver::Sender<OptimizationProgress>& progress) {
    const std::size_t worker_count = std::min(candidates.size(), request.parallelism);
    std::atomic<std::size_t> next_index{0};
    auto [sender, receiver] = solver::make_channel<WorkerMessage>(std::nullopt);
    std::vector<std::optional<Result<CandidateEvaluation>>> slots(candidates.size());
    {
        std::vector<std::jthread> workers;
        workers.reserve(worker_count);
        try {
            for (std::size_t w = 0; w < worker_count; ++w)
                workers.emplace_back(worker_loop, std::cref(request), std::cref(candidates), std::cref(evaluator),
                                     std::cref(cancel), std::ref(next_index), sender);
        } catch (...) {
            // The started workers stop at their next look at the flag and
            // are joined on the way out; the coordinator fails.
            cancel.raise();
            throw;
        }
        { auto given_up = std::move(sender); }

        std::uint64_t completed = 0;
        for (;;) {
            solver::Received<WorkerMessage> received = receiver.receive_for(std::chrono::milliseconds(50));
            if (received.status == solver::ReceiveStatus::Disconnected)
                break;
            if (received.status == solver::ReceiveStatus::Empty)
                continue;
            WorkerMessage& message = *received.message;
            slots[message.index] = std::move(message.outcome);
            report(progress, request, ++completed, message.index);
        }
    }  // every worker joined here
    const bool canceled = cancel.is_raised();

    SearchBook book(request);
    for (std::optional<Result<CandidateEvaluation>>& slot : slots) {
        if (!slot)
            continue;
        if (!*slot) {
            book.fail_with(std::move(*slot).error());
            return std::move(book).finish(SearchStopReason::EvaluationFailed);
        }
        if (const auto stop = book.admit(std::move(**slot), false); stop == SearchStopReason::EvaluationFailed)
            return std::move(book).finish(*stop);
    }
    return std::move(book).finish(canceled ? SearchStopReason::Canceled : book.exhausted_reason());
}

}  // namespace

CandidateEvaluator::~CandidateEvaluator() = default;

bool CandidateEvaluator::scores_as_failed(const DomainError&) const { return false; }

bool BackendCandidateEvaluator::scores_as_failed(const DomainError& error) const {
    return solver::refused_for_segment_reach(error);
}

BackendCandidateEvaluator::BackendCandidateEvaluator(const domain::AntennaDocument& document,
                                                     OptimizationDefinition definition,
                                                     std::shared_ptr<const solver::SolverBackend> backend,
                                                     const domain::ObjectId& feed_point_id, double frequency_hz)
    : document_(domain::clone_document(document)),
      definition_(std::move(definition)),
      backend_(std::move(backend)),
      feed_point_id_(feed_point_id),
      frequency_hz_(frequency_hz) {}

Result<MetricSampleSet> BackendCandidateEvaluator::evaluate(const OptimizationCandidate& candidate,
                                                            const solver::CancelFlag& cancel) const {
    if (!backend_)
        return fail(DomainErrorCode::InvalidSolverSettings, "Solver backend is missing");
    const domain::AntennaDocument document = ORVEX_TRY(
        apply_optimization_candidate(document_, definition_, candidate.values, CandidateApplicationMode::Evaluation));
    const solver::PreparedRun run = ORVEX_TRY(solver::prepare_run(document, *backend_, frequency_hz_, {}));
    if (!(frequency_hz_ > 0.0) || !(run.model->reference_impedance_ohms > 0.0))
        return fail(DomainErrorCode::InvalidSolverSettings, "Solver frequency and reference impedance must be positive");
    const solver::BackendOutput output = ORVEX_TRY(backend_->calculate(*run.model, run.settings, cancel));
    const auto feed = std::ranges::find(output.feed_results, feed_point_id_, &solver::FeedResult::feed_id);
    if (feed == output.feed_results.end())
        return fail(DomainErrorCode::InvalidArgument, "Optimization backend omitted the requested Feed");
    MetricSample sample{.swr = feed->swr.is_infinite() ? std::nullopt : std::optional<double>(feed->swr.value()),
                        .resistance_ohms = feed->resistance_ohms,
                        .reactance_ohms = feed->reactance_ohms,
                        .feed_point_id = feed_point_id_,
                        .frequency_hz = frequency_hz_};
    return collect_metric_samples({std::move(sample)}, {});
}

Result<CandidateEvaluation> evaluate_and_score(const OptimizationDefinition& definition,
                                               const CandidateEvaluator& evaluator,
                                               const OptimizationCandidate& candidate, const solver::CancelFlag& cancel) {
    Result<MetricSampleSet> evaluated = evaluator.evaluate(candidate, cancel);
    if (!evaluated && !cancel.is_raised() && evaluator.scores_as_failed(evaluated.error()))
        return failed_evaluation(candidate, std::move(evaluated).error());
    MetricSampleSet samples = ORVEX_TRY(std::move(evaluated));
    CandidateScore score = ORVEX_TRY(score_optimization_candidate(definition, samples));
    return CandidateEvaluation{.candidate = candidate,
                               .samples = std::move(samples),
                               .objective_scores = std::move(score.objective_scores),
                               .combined_score = score.combined_score};
}

OptimizationResult run_optimization_search(const OptimizationRunRequest& request,
                                           const std::vector<OptimizationCandidate>& candidates,
                                           const CandidateEvaluator& evaluator, const solver::CancelFlag& cancel,
                                           solver::Sender<OptimizationProgress>& progress) {
    const bool needs_running_best = request.settings.target_score.has_value() || request.settings.stall_limit != 0;
    return needs_running_best ? run_inline(request, candidates, evaluator, cancel, progress)
                              : run_pool(request, candidates, evaluator, cancel, progress);
}

OptimizationJob::OptimizationJob(solver::Receiver<OptimizationProgress> receiver, solver::CancelFlag cancel,
                                 OptimizationToken token, solver::WorkerThread thread,
                                 std::shared_ptr<CoordinatorOutcome> outcome)
    : receiver_(std::move(receiver)),
      cancel_(std::move(cancel)),
      token_(std::move(token)),
      thread_(std::move(thread)),
      outcome_(std::move(outcome)) {}

OptimizationJob::OptimizationJob(OptimizationJob&& other) noexcept
    : receiver_(std::move(other.receiver_)),
      cancel_(other.cancel_),
      token_(other.token_),
      thread_(std::exchange(other.thread_, std::nullopt)),
      outcome_(std::move(other.outcome_)) {}

OptimizationJob& OptimizationJob::operator=(OptimizationJob&& other) noexcept {
    if (this != &other) {
        stop_within(OPTIMIZATION_EXIT_TIMEOUT);
        receiver_ = std::move(other.receiver_);
        cancel_ = other.cancel_;
        token_ = other.token_;
        thread_ = std::exchange(other.thread_, std::nullopt);
        outcome_ = std::move(other.outcome_);
    }
    return *this;
}

OptimizationJob::~OptimizationJob() { stop_within(OPTIMIZATION_EXIT_TIMEOUT); }

void OptimizationJob::stop_within(std::chrono::steady_clock::duration timeout) noexcept {
    if (!thread_)
        return;
    cancel_.raise();
    { auto gone = std::move(receiver_); }  // late progress sends fail at once
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!thread_->is_finished() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(FINISH_POLL);
    try {
        if (thread_->is_finished())
            thread_->join();
        else
            thread_->detach();
    } catch (...) {
    }
    thread_.reset();
}

Result<OptimizationJob> spawn_optimization_coordinator(OptimizationRunRequest request,
                                                       std::shared_ptr<const CandidateEvaluator> evaluator) {
    std::vector<OptimizationCandidate> candidates =
        ORVEX_TRY(enumerate_search_candidates(request.definition, request.settings));
    if (!evaluator)
        return fail(DomainErrorCode::InvalidOptimizationRequest, "Optimization evaluator is missing");
    try {
        solver::CancelFlag cancel;
        auto [sender, receiver] = solver::make_channel<OptimizationProgress>(std::nullopt);
        auto outcome = std::make_shared<CoordinatorOutcome>();
        std::shared_ptr<const std::atomic<bool>> finished(outcome, &outcome->finished);
        const OptimizationToken token = request.token;
        std::thread thread([request = std::move(request), candidates = std::move(candidates),
                            evaluator = std::move(evaluator), cancel, sender = std::move(sender),
                            outcome]() mutable noexcept {
            try {
                outcome->result = run_optimization_search(request, candidates, *evaluator, cancel, sender);
            } catch (...) {
                try {
                    outcome->result = std::unexpected(panicked_error());
                } catch (...) {
                    // Without room for the error the join still reports the
                    // panic: the result stays empty.
                }
            }
            { auto done = std::move(sender); }  // the progress channel disconnects
            outcome->finished.store(true);
        });
        return OptimizationJob(std::move(receiver), cancel, token, solver::WorkerThread(std::move(thread), finished),
                               std::move(outcome));
    } catch (const std::system_error& error) {
        return fail(DomainErrorCode::SolverExecutionFailed,
                    "Optimization coordinator could not start: " + error.code().message());
    } catch (const std::exception& error) {
        return fail(DomainErrorCode::SolverExecutionFailed,
                    std::string("Optimization coordinator could not start: ") + error.what());
    }
}

Result<OptimizationResult> join_optimization_coordinator(OptimizationJob job) {
    if (!job.thread_)
        return std::unexpected(panicked_error());
    try {
        job.thread_->join();
    } catch (...) {
        job.thread_.reset();
        return std::unexpected(panicked_error());
    }
    job.thread_.reset();
    if (!job.outcome_ || !job.outcome_->result)
        return std::unexpected(panicked_error());
    return std::move(*job.outcome_->result);
}

std::optional<DiscardedCoordinator> discard_optimization_job(OptimizationJob&& job) noexcept {
    job.cancel_.raise();
    if (!job.thread_)
        return std::nullopt;
    { auto gone = std::move(job.receiver_); }
    DiscardedCoordinator discarded{job.cancel_, std::move(*job.thread_)};
    job.thread_.reset();
    return discarded;
}

}  // namespace orvex::app
