#pragma once

#include "orvex/domain/document/document.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/solver/contract/backend.hpp"
#include "orvex/solver/contract/model.hpp"

#include <memory>
#include <vector>

namespace orvex::solver {

// ---------------------------------------------------------------------------
// Run preparation: what a calculation or a sweep needs before its worker
// starts, from the document, the backend and the run frequency. Checks that
// cost nothing run before the geometry is generated, so a wrong setting is
// reported without building a model first.
// ---------------------------------------------------------------------------

// The optional results a run asks for (the request flags of RunSettings).
struct RunOutputs {
    bool current_distribution = false;
    bool radiation_pattern = false;
    bool absolute_gain = false;  // needs radiation_pattern
    bool power_budget = false;
    friend bool operator==(const RunOutputs&, const RunOutputs&) = default;
};

// The model, shared read-only by the worker and the output checks, and the
// settings it is calculated with.
struct PreparedRun {
    std::shared_ptr<const SolverModel> model;
    RunSettings settings;
};

// The first failure wins, in this order: the frequency must be above 0
// (InvalidSegmentationSettings), then the settings (validate_run_settings),
// then the backend must cover the frequency, the document's ground mode and
// the requested outputs; only then are the geometry generated, segmented
// with the application's policy values and built into the model
// (SolverModelBuildFailed joins the problems of the build's findings).
// Uses only its arguments: safe on any thread.
[[nodiscard]] Result<PreparedRun> prepare_run(const domain::AntennaDocument& document, const SolverBackend& backend,
                                              double frequency_hz, RunOutputs outputs);

// Whether prepare_run refused the model because a segment reaches past the
// short one beside it (SEGMENT_REACH_PROBLEM among its problems).
[[nodiscard]] bool refused_for_segment_reach(const domain::DomainError& error);

// The same, with the findings of the model build (validation and the
// builder's own checks, in order) beside the outcome, so a refusal can be
// shown problem by problem; none when the run failed before the build.
struct RunPreparation {
    Result<PreparedRun> run;
    std::vector<domain::ValidationDiagnostic> findings;
};
[[nodiscard]] RunPreparation prepare_run_with_findings(const domain::AntennaDocument& document,
                                                       const SolverBackend& backend, double frequency_hz,
                                                       RunOutputs outputs);

}  // namespace orvex::solver
