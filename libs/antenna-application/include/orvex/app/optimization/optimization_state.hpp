#pragma once

#include "orvex/app/optimization/candidate_scoring.hpp"
#include "orvex/app/optimization/optimization_definition.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The published optimization result and the context it belongs to, the
// request a run is started from, and the writing of a candidate's values into
// a document: a private copy for evaluation, or the live document as one
// undo step. Main thread, except evaluation-mode application, which works on
// an evaluator's own copy.
// ---------------------------------------------------------------------------

inline constexpr std::string_view APPLY_CANDIDATE_DESCRIPTION = "Apply optimization candidate";
inline constexpr std::string_view PRIVATE_PARAMETER_DESCRIPTION = "Private optimization candidate";
inline constexpr std::size_t MAX_OPTIMIZATION_PARALLELISM = 64;

struct OptimizationToken {
    domain::ObjectId context_id;
    std::uint64_t generation = 0;
    std::uint64_t source_revision = 0;
    friend bool operator==(const OptimizationToken&, const OptimizationToken&) = default;
};

struct CandidateEvaluation {
    OptimizationCandidate candidate;
    MetricSampleSet samples;
    std::vector<ObjectiveScore> objective_scores;
    double combined_score = 0.0;
    // Why the candidate could not be calculated: it is scored as failed
    // (an infinite score, no samples) and is never the best.
    std::optional<domain::DomainError> failure{};
    friend bool operator==(const CandidateEvaluation&, const CandidateEvaluation&) = default;
};

// What an evaluation counts against the retention limit.
[[nodiscard]] std::uint64_t retained_size(const CandidateEvaluation& evaluation) noexcept;

enum class SearchStopReason : std::uint8_t {
    TargetReached = 0,
    GridExhausted = 1,
    EvaluationBudgetReached = 2,
    NoImprovement = 3,
    Canceled = 4,
    EvaluationFailed = 5,
};

struct OptimizationResult {
    std::optional<std::size_t> best;  // index into retained
    std::vector<CandidateEvaluation> retained;
    std::optional<domain::DomainError> failure;  // with EvaluationFailed
    std::uint64_t seed = 0;
    SearchStopReason stop_reason = SearchStopReason::GridExhausted;
    OptimizationToken token;
    friend bool operator==(const OptimizationResult&, const OptimizationResult&) = default;
};

struct OptimizationState {
    std::optional<OptimizationResult> current;
    std::uint64_t generation = 0;
    domain::ObjectId context_id;
    std::uint64_t source_revision = 0;
};

// No result, generation 0.
[[nodiscard]] OptimizationState new_optimization_state(const domain::ObjectId& context_id,
                                                       std::uint64_t source_revision);

struct OptimizationRunRequest {
    OptimizationDefinition definition;
    OptimizationSearchSettings settings;
    OptimizationToken token;
    std::size_t parallelism = 1;
    std::uint64_t evaluation_count = 0;
};

// One variable of a previewed row.
struct VariableEntry {
    std::string label;
    VariableTarget target;
    DimensionedValue initial;
    domain::ObjectId variable_id;
    DimensionedValue value;
};

struct OptimizationResultRow {
    std::vector<ObjectiveScore> objective_scores;
    double combined_score = 0.0;
    std::vector<VariableEntry> variables;
    OptimizationToken token;
    std::size_t evaluation_index = 0;
    std::uint64_t candidate_ordinal = 0;
};

enum class CandidateApplicationMode : std::uint8_t { Evaluation = 0, Application = 1 };

[[nodiscard]] domain::DomainError make_optimization_generation_error();

// Advances the generation and drops the current result; nothing changes at
// the maximum generation.
[[nodiscard]] domain::Result<OptimizationToken> begin_optimization_generation(OptimizationState& state);
[[nodiscard]] domain::Status renew_optimization_context(OptimizationState& state, const domain::ObjectId& context_id,
                                                        std::uint64_t source_revision);

// Checks everything a run needs before it is started; reads the state not at
// all, so a caller can check a request before it advances the generation
// (see check_optimization_start).
[[nodiscard]] domain::Result<OptimizationRunRequest> prepare_optimization_run(
    const OptimizationToken& token, const domain::AntennaDocument& document, OptimizationDefinition definition,
    const OptimizationSearchSettings& settings, std::size_t parallelism);

// The checks of prepare_optimization_run that do not depend on the token,
// for a Start that must refuse bad settings before the generation advances
// and the published result is dropped.
[[nodiscard]] domain::Result<SearchLimits> check_optimization_start(const domain::AntennaDocument& document,
                                                                    const OptimizationDefinition& definition,
                                                                    const OptimizationSearchSettings& settings,
                                                                    std::size_t parallelism);

// True when the result became current; canceled and stale results are dropped.
bool accept_optimization_result(OptimizationState& state, OptimizationResult result);

[[nodiscard]] domain::Result<OptimizationResultRow> read_optimization_result(const OptimizationState& state,
                                                                             const OptimizationDefinition& definition,
                                                                             std::size_t evaluation_index);

// One undo step, then the state follows the edited document.
[[nodiscard]] domain::Result<domain::ChangeSummary> apply_optimization_result(OptimizationState& state,
                                                                              domain::LiveDocument& live,
                                                                              const OptimizationDefinition& definition,
                                                                              std::size_t evaluation_index);

[[nodiscard]] domain::Result<domain::ChangeSummary> apply_candidate_edit(domain::LiveDocument& live,
                                                                         const OptimizationDefinition& definition,
                                                                         const OptimizationCandidate& candidate);

// The document with the values written; the input is not changed. In
// application mode no private parameter or binding remains.
[[nodiscard]] domain::Result<domain::AntennaDocument> apply_optimization_candidate(
    const domain::AntennaDocument& document, const OptimizationDefinition& definition,
    const std::vector<DimensionedValue>& values, CandidateApplicationMode mode);

}  // namespace orvex::app
