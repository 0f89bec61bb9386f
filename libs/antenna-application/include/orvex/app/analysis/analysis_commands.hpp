#pragma once

#include "orvex/app/analysis/analysis_runtime.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/solver/contract/backend.hpp"
#include "orvex/solver/session/sweep.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The commands that start work: Basic mode only ever runs the packaged
// engine, Engineer mode the backend chosen in the set-up window. Each builds
// its backend, reads the sweep texts, hands over to the dispatch and writes
// one outcome into the status text. None waits for a worker.
// ---------------------------------------------------------------------------

inline constexpr std::string_view OPENNEC_BACKEND_NAME = "OpenNEC (physical)";
inline constexpr std::string_view FAKE_SOLVER_BACKEND_NAME = "Fake Solver (NON-PHYSICAL)";

// The Basic commands' text when there is no packaged engine.
inline constexpr std::string_view PHYSICAL_OPENNEC_UNAVAILABLE_TEXT =
    "Physical OpenNEC is unavailable. Rebuild or reinstall the complete Quensa package, or use Engineer mode to "
    "inspect calculation setup.";

// "OpenNEC (physical)" or "Fake Solver (NON-PHYSICAL)".
[[nodiscard]] std::string_view backend_choice_name(BackendChoice choice) noexcept;

// Engineer: a single calculation at the active frequency with the chosen
// backend, asking for every optional result the backend offers.
bool start_single_calculation(AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                              std::string& status);

// Basic: the same with the packaged engine only.
bool start_physical_calculation(AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                                std::string& status);

// Engineer: a sweep of the typed range with the chosen backend.
bool start_sweep_with_chosen_backend(AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                                     char separator, std::string& status);

// Basic: the same with the packaged engine only.
bool start_physical_sweep(AnalysisRuntime& runtime, const domain::AntennaDocument& document, char separator,
                          std::string& status);

// The typed Start, Stop and Points, checked in that order.
[[nodiscard]] domain::Result<solver::SweepDefinition> build_sweep_request(const AnalysisRuntime& runtime,
                                                                         char separator);

// The Fake Solver, or the engine at the trimmed path text.
[[nodiscard]] domain::Result<std::shared_ptr<const solver::SolverBackend>> make_chosen_backend(
    const AnalysisRuntime& runtime);

// The engine at an absolute path with the editor's fixed limits. Whether the
// file exists is found out by the run.
[[nodiscard]] domain::Result<std::shared_ptr<const solver::SolverBackend>> make_opennec_backend(
    std::string_view path_text);

[[nodiscard]] domain::DomainError make_invalid_argument_error(std::string_view message);

// Whether a calculation, a sweep or (later) an optimization is running.
[[nodiscard]] bool is_analysis_work_running(const AnalysisRuntime& runtime) noexcept;

// Cancel work: raises the flags of all running work and says so.
void cancel_analysis_work(AnalysisRuntime& runtime, std::string& status);

}  // namespace orvex::app
