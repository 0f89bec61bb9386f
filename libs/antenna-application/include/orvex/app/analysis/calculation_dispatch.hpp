#pragma once

#include "orvex/app/analysis/analysis_runtime.hpp"
#include "orvex/app/results/rf_projection.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/solver/contract/backend.hpp"
#include "orvex/solver/contract/model.hpp"
#include "orvex/solver/session/run_preparation.hpp"
#include "orvex/solver/session/sweep.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The road from a Calculate command to a published result: prepare the
// run's Solver Model, open a publication session, start one worker, and once
// per frame drain the workers' channels without blocking, move the sessions
// on, publish, and record single calculations as measurements. Main thread
// only.
// ---------------------------------------------------------------------------

// The optional results a run asks for (the request flags of RunSettings).
using RunFlags = solver::RunOutputs;

// The four flags a backend can deliver, from its features.
[[nodiscard]] RunFlags run_flags_for(const solver::BackendCapabilities& capabilities);

// One thing that happened in a poll.
struct AnalysisPollEvent {
    enum class Type : std::uint8_t {
        Started = 0,        // operation: a worker began; its session is Running
        SweepProgress = 1,  // completed, total
        Completed = 2,      // operation: a result was published
        SweepPartial = 3,   // completed, total: a sweep published only a prefix
        Canceled = 4,       // operation: the run ended by cancellation
        Failed = 5,         // error: the run failed or its worker disappeared
        Ignored = 6,        // operation: output of a superseded session
    };

    Type type = Type::Ignored;
    AnalysisOperation operation = AnalysisOperation::None;
    std::uint64_t completed = 0;
    std::uint64_t total = 0;
    std::optional<domain::DomainError> error;

    [[nodiscard]] static AnalysisPollEvent started(AnalysisOperation operation);
    [[nodiscard]] static AnalysisPollEvent sweep_progress(std::uint64_t completed, std::uint64_t total);
    [[nodiscard]] static AnalysisPollEvent completed_run(AnalysisOperation operation);
    [[nodiscard]] static AnalysisPollEvent sweep_partial(std::uint64_t completed, std::uint64_t total);
    [[nodiscard]] static AnalysisPollEvent canceled(AnalysisOperation operation);
    [[nodiscard]] static AnalysisPollEvent failed(domain::DomainError error);
    [[nodiscard]] static AnalysisPollEvent ignored(AnalysisOperation operation);

    friend bool operator==(const AnalysisPollEvent&, const AnalysisPollEvent&) = default;
};

// Cancels and lets go of any running calculation and sweep, then starts a
// single calculation at the document's active frequency (solver::prepare_run
// says which check fails first). On failure the old work stays canceled and
// nothing else changes.
[[nodiscard]] domain::Status start_calculation(AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                                               std::shared_ptr<const solver::SolverBackend> backend,
                                               RunFlags flags);

// The same for a sweep; the model is built at the sweep's highest frequency
// and no measurement is recorded.
[[nodiscard]] domain::Status start_frequency_sweep(AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                                                   std::shared_ptr<const solver::SolverBackend> backend,
                                                   solver::SweepDefinition definition, RunFlags flags);

// Raises the flags of the held workers and moves their started sessions to
// Canceling. Never waits; the poll collects the workers.
void cancel_calculations(AnalysisRuntime& runtime);

// After a project transition: cancels and lets go of both workers, empties
// both sessions (their ID counters kept), drops the snapshot and model,
// clears the measurements and draws a new analysis context ID.
void reset_calculation_state(AnalysisRuntime& runtime);

// After a successful project transition: the calculation state is reset (a
// new context ID), the cursor and the wizard's preset mark go. The sweep
// texts, the backend choice and path, the tab and the chart options stay.
void reset_analysis_for_new_context(AnalysisRuntime& runtime, const domain::LiveDocument& live);
// Drains both channels without blocking, calculation first, and reports
// what happened in order. Also joins let-go workers that have ended.
[[nodiscard]] std::vector<AnalysisPollEvent> poll_calculation_workers(AnalysisRuntime& runtime);

}  // namespace orvex::app
