#pragma once

#include "orvex/app/analysis/analysis_runtime.hpp"
#include "orvex/app/analysis/finding_text.hpp"
#include "orvex/app/shell/outcome.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/solver/contract/backend.hpp"
#include "orvex/solver/session/sweep.hpp"

#include <memory>
#include <string_view>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The commands that start work: Basic mode only ever runs the packaged
// engine, Engineer mode the backend chosen in the set-up window. Each builds
// its backend, reads the sweep texts, hands over to the dispatch and says
// what came of it in one message: an error when nothing was started, after
// the model check's findings. None waits for a worker. The messages are
// English in either interface language; their numbers follow `units`.
// ---------------------------------------------------------------------------

// "OpenNEC (physical)" or "Fake Solver (NON-PHYSICAL)".
[[nodiscard]] std::string_view backend_choice_name(BackendChoice choice) noexcept;

// Engineer: a single calculation at the active frequency with the chosen
// backend, asking for every optional result the backend offers.
[[nodiscard]] Outcome start_single_calculation(AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                                               const TextUnits& units);

// Basic: the same with the packaged engine only.
[[nodiscard]] Outcome start_physical_calculation(AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                                                 const TextUnits& units);

// Engineer: a sweep of the typed range with the chosen backend.
[[nodiscard]] Outcome start_sweep_with_chosen_backend(AnalysisRuntime& runtime,
                                                      const domain::AntennaDocument& document, const TextUnits& units);

// Basic: the same with the packaged engine only.
[[nodiscard]] Outcome start_physical_sweep(AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                                           const TextUnits& units);

// The typed Start, Stop and Points, checked in that order.
[[nodiscard]] domain::Result<solver::SweepDefinition> build_sweep_request(const AnalysisRuntime& runtime,
                                                                         char separator);

// The Fake Solver, or the engine at the trimmed path text.
[[nodiscard]] domain::Result<std::shared_ptr<const solver::SolverBackend>> make_chosen_backend(
    const AnalysisRuntime& runtime);

// Whether the chosen backend calculates Gamma and Omega networks (the
// two-terminal-networks feature); no when it cannot be created. The backend
// is held in the runtime and built again only when the choice or the path
// text has changed.
[[nodiscard]] bool chosen_backend_supports_matching_networks(AnalysisRuntime& runtime);

// The engine at an absolute path with the editor's fixed limits. Whether the
// file exists is found out by the run.
[[nodiscard]] domain::Result<std::shared_ptr<const solver::SolverBackend>> make_opennec_backend(
    std::string_view path_text);

[[nodiscard]] domain::DomainError make_invalid_argument_error(std::string_view message);

// Whether a calculation, a sweep or an optimization is running.
[[nodiscard]] bool is_analysis_work_running(const AnalysisRuntime& runtime) noexcept;

// Cancel work: raises the flags of all running work, the optimization's
// too, and says so.
[[nodiscard]] Outcome cancel_analysis_work(AnalysisRuntime& runtime);

}  // namespace orvex::app
