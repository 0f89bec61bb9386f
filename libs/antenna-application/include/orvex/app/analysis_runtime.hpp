#pragma once

#include "orvex/app/measurement_history.hpp"
#include "orvex/app/rf_projection.hpp"
#include "orvex/domain/document.hpp"
#include "orvex/domain/editing.hpp"
#include "orvex/domain/object_id.hpp"
#include "orvex/solver/cancel_flag.hpp"
#include "orvex/solver/model.hpp"
#include "orvex/solver/session.hpp"
#include "orvex/solver/worker.hpp"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// Everything the analysis side of the editor keeps between frames. One per
// application object, created once and reset in place after every project
// transition. Main thread only: workers see nothing of it but their own
// channel and cancel flag.
// ---------------------------------------------------------------------------

// (completed, total) points or evaluations.
using ProgressCounts = std::pair<std::uint64_t, std::uint64_t>;

// Backend of the Engineer commands; a bool so two radio buttons can bind it.
enum class BackendChoice : bool { FakeSolver = false, OpenNec = true };

// How long dropping the runtime waits, in all, for its workers to notice
// their raised flags. The engine runner looks at its flag every 20 ms.
inline constexpr std::chrono::milliseconds WORKER_EXIT_TIMEOUT{5000};

// A worker that was replaced or reset away: its flag is raised and its
// channel is gone, so it ends on its own. It is kept only to be joined, so
// that no engine process or run folder outlives the editor.
struct RetiredWorker {
    solver::CancelFlag cancel;
    solver::WorkerThread thread;
};

// The let-go workers. Dropping the list (or assigning over it) raises every
// flag and joins the workers within WORKER_EXIT_TIMEOUT; one that ignores its
// flag past that is detached rather than hanging the exit.
class RetiredWorkers {
public:
    RetiredWorkers() = default;
    RetiredWorkers(RetiredWorkers&&) noexcept = default;
    RetiredWorkers& operator=(RetiredWorkers&& other) noexcept;
    RetiredWorkers(const RetiredWorkers&) = delete;
    RetiredWorkers& operator=(const RetiredWorkers&) = delete;
    ~RetiredWorkers();

    void add(solver::CancelFlag cancel, solver::WorkerThread thread);
    // Joins the workers that have ended. Never waits.
    void join_finished() noexcept;
    void stop_within(std::chrono::steady_clock::duration timeout) noexcept;

    [[nodiscard]] bool empty() const noexcept { return workers_.empty(); }
    [[nodiscard]] std::size_t size() const noexcept { return workers_.size(); }

private:
    std::vector<RetiredWorker> workers_;
};

struct AnalysisRuntime {
    AnalysisRuntime() = default;
    AnalysisRuntime(AnalysisRuntime&&) noexcept = default;
    AnalysisRuntime& operator=(AnalysisRuntime&&) noexcept = default;
    AnalysisRuntime(const AnalysisRuntime&) = delete;
    AnalysisRuntime& operator=(const AnalysisRuntime&) = delete;
    // Raises every worker's flag and joins them within WORKER_EXIT_TIMEOUT.
    // (Assigning over a runtime stops its held workers without that bound.)
    ~AnalysisRuntime();

    std::optional<ProgressCounts> sweep_progress;
    solver::CalculationSession calculation_session;
    solver::SweepSession sweep_session;
    // The document a running single calculation started from, waiting to be
    // recorded with its result.
    std::optional<domain::AntennaDocument> calculation_document_snapshot;
    std::optional<solver::CalculationWorkerSlot> calculation_worker;
    std::optional<solver::SweepWorkerSlot> sweep_worker;
    MeasurementHistory measurement_history;
    domain::ObjectId analysis_context_id = domain::new_random_object_id();
    // The Solver Model of the run started last; the viewport draws it.
    std::shared_ptr<const solver::SolverModel> run_solver_model;
    AnalysisOperation result_source = AnalysisOperation::None;

    // The engine program found beside the editor, looked up once.
    std::optional<std::filesystem::path> packaged_opennec_path;
    BackendChoice backend_choice = BackendChoice::FakeSolver;
    std::string opennec_path_text;

    // Workers let go by a start or a reset, joined by the poll once they end.
    RetiredWorkers retired_workers;
};

// A fresh runtime: empty sessions, no workers, a new random analysis context
// ID, and the packaged engine looked up once (OpenNec is chosen when found).
[[nodiscard]] AnalysisRuntime create_analysis_runtime(const domain::LiveDocument& live);

// The same with the engine path given (tests, or a caller that looked it up).
[[nodiscard]] AnalysisRuntime create_analysis_runtime_with_engine(
    const domain::LiveDocument& live, std::optional<std::filesystem::path> packaged_opennec_path);

// Raises the flags of both held workers and lets go of them without waiting;
// the poll joins them once they have ended, the runtime's drop at the latest.
void retire_calculation_workers(AnalysisRuntime& runtime);

// Joins the let-go workers that have ended. Never waits.
void join_finished_retired_workers(AnalysisRuntime& runtime);

// Whether a calculation or sweep worker is still held.
[[nodiscard]] bool has_running_calculation(const AnalysisRuntime& runtime) noexcept;

}  // namespace orvex::app
