#pragma once

#include "orvex/app/measurements/measurement_history.hpp"
#include "orvex/app/optimization/optimization_definition.hpp"
#include "orvex/app/optimization/optimization_execution.hpp"
#include "orvex/app/optimization/optimization_state.hpp"
#include "orvex/app/pattern/pattern_view_state.hpp"
#include "orvex/app/results/result_view_choice.hpp"
#include "orvex/app/results/rf_projection.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/generation/model_validation.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/solver/contract/cancel_flag.hpp"
#include "orvex/solver/contract/model.hpp"
#include "orvex/solver/session/session.hpp"
#include "orvex/solver/session/worker.hpp"

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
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

// The packaged engine as looked up once: its path, or why there is none.
struct PackagedEngine {
    std::optional<std::filesystem::path> path;
    std::string problem;  // empty when path is present
};

// Unit of the analysis area's frequency texts; none means automatic.
using FrequencyTextUnit = std::optional<domain::FrequencyUnit>;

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

// The backend of the Engineer commands as last built, with the choice and
// path text it was built for; null when it could not be built.
struct ChosenBackend {
    BackendChoice choice = BackendChoice::FakeSolver;
    std::string opennec_path_text;
    std::shared_ptr<const solver::SolverBackend> backend;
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
    // What the model check of the last start found (errors and warnings with
    // their corrections); a refused start shows them as messages.
    std::vector<domain::ValidationDiagnostic> model_findings;
    AnalysisOperation result_source = AnalysisOperation::None;

    // The engine program found beside the editor, looked up once, and why
    // there is none when it is absent.
    std::optional<std::filesystem::path> packaged_opennec_path;
    std::string packaged_opennec_problem;
    BackendChoice backend_choice = BackendChoice::FakeSolver;
    std::string opennec_path_text;

    // The sweep as typed; read only when a sweep starts.
    std::string sweep_start_text;
    std::string sweep_stop_text;
    std::string sweep_points_text = "51";
    // Preset from a wizard project: the next opening of the set-up window
    // keeps them.
    bool sweep_range_preset = false;
    bool setup_window_open = false;

    AnalysisTab selected_tab = AnalysisTab::Summary;
    std::optional<ResultCursor> result_cursor;
    PatternViewState pattern_view;
    bool absolute_currents = false;
    // Reference lines of the SWR chart at 1.5, 2 and 3.
    std::array<bool, 3> swr_reference_lines{true, true, true};

    // The optimization: its published result and context, the running job,
    // the definition of the run started last (kept for previews), its
    // progress and the previewed candidate row.
    OptimizationState optimization_state = new_optimization_state(analysis_context_id, 0);
    std::optional<OptimizationJob> optimization_job;
    std::optional<OptimizationDefinition> optimization_definition;
    std::optional<ProgressCounts> optimization_progress;
    std::optional<std::size_t> optimization_preview_row;
    // The optimization inputs as chosen and typed; read only when a run starts.
    std::optional<domain::ObjectId> optimization_parameter_id;
    std::string optimization_minimum_text;
    std::string optimization_maximum_text;
    std::string optimization_step_text;
    std::string optimization_max_evaluations_text = "50";

    // Workers let go by a start or a reset, joined by the poll once they end.
    RetiredWorkers retired_workers;

    // Built again only when the choice or the path text changes: the window
    // asks every frame what the chosen backend supports.
    std::optional<ChosenBackend> chosen_backend;
};

// The name of the variable that points the editor at another engine.
inline constexpr std::string_view OPENNEC_EXECUTABLE_VARIABLE = "ORVEX_ANTENNA_OPENNEC_EXECUTABLE";

// The engine the Basic commands run: the program the variable names when it
// is set and not empty, else solver/opennec/onec beside the running program.
// Either must be an absolute path of a regular file that can be run; anything
// else gives no path and the reason.
[[nodiscard]] PackagedEngine locate_packaged_engine();

// A path as text; byte sequences that are not UTF-8 become U+FFFD.
[[nodiscard]] std::string path_display_text(const std::filesystem::path& path);

// The check of one candidate path, told where it came from.
[[nodiscard]] PackagedEngine check_packaged_engine(const std::filesystem::path& candidate, bool from_variable);

// A fresh runtime: empty sessions, no workers, a new random analysis context
// ID, the packaged engine looked up once (OpenNec is chosen when found) and
// the sweep range around the document's active frequency, in MHz with '.'.
// The editor makes it at start-up, so the run folders that a killed editor
// left in the system temporary directory are removed here.
[[nodiscard]] AnalysisRuntime create_analysis_runtime(const domain::LiveDocument& live);

// The same with the engine given (tests, or a caller that looked it up).
[[nodiscard]] AnalysisRuntime create_analysis_runtime_with_engine(const domain::LiveDocument& live,
                                                                  PackagedEngine engine);
[[nodiscard]] AnalysisRuntime create_analysis_runtime_with_engine(
    const domain::LiveDocument& live, std::optional<std::filesystem::path> packaged_opennec_path);

// "12.200 MHz", "12,200 MHz", "12200 kHz", "12200000 Hz" (automatic too).
[[nodiscard]] std::string format_frequency_text(double frequency_hz, char separator, FrequencyTextUnit unit);

// Start and stop half a frequency (at most 2 MHz) either side of it.
[[nodiscard]] std::pair<std::string, std::string> default_sweep_range_texts(double frequency_hz, char separator,
                                                                            FrequencyTextUnit unit);

// The range of a wizard project: kept by the next opening of the window.
void reset_sweep_fields(AnalysisRuntime& runtime, double start_hz, double stop_hz, char separator,
                        FrequencyTextUnit unit);

// The Simulation menu's opening of the set-up window: a closed window first
// drops a wizard preset (keeping its texts) or else takes the default range
// of the active frequency. An open window changes nothing.
void open_calculation_setup_window(AnalysisRuntime& runtime, double active_frequency_hz, char separator,
                                   FrequencyTextUnit unit);

// Raises the flags of both held workers and lets go of them without waiting;
// the poll joins them once they have ended, the runtime's drop at the latest.
void retire_calculation_workers(AnalysisRuntime& runtime);

// Joins the let-go workers that have ended. Never waits.
void join_finished_retired_workers(AnalysisRuntime& runtime);

// When the analysis context or the document revision is no longer the one
// the optimization state belongs to: a running optimization is cancelled and
// let go, the context renewed (its result dropped), and the kept definition,
// progress and preview row cleared. Nothing happens otherwise.
void discard_stale_optimization_preview(AnalysisRuntime& runtime, std::uint64_t document_revision);

// Raises the running optimization's flag and lets go of it without waiting;
// the poll joins its coordinator once it has ended, the runtime's drop at the
// latest.
void retire_optimization_job(AnalysisRuntime& runtime);

// Whether a calculation or sweep worker is still held.
[[nodiscard]] bool has_running_calculation(const AnalysisRuntime& runtime) noexcept;

// The result of the kind of run started last, for the runtime's context.
[[nodiscard]] RfResultView build_shown_result_view(const AnalysisRuntime& runtime, std::uint64_t document_revision);

}  // namespace orvex::app
