#pragma once

#include "orvex/app/analysis/analysis_runtime.hpp"
#include "orvex/app/optimization/optimization_definition.hpp"
#include "orvex/app/optimization/optimization_state.hpp"
#include "orvex/app/shell/outcome.hpp"
#include "orvex/domain/document/document.hpp"
#include "orvex/domain/document/editing.hpp"
#include "orvex/domain/parameters/parameter.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/app/text/texts.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The optimization section of the analysis area, without drawing: choosing
// the parameter, starting and cancelling a run, the texts of its progress,
// candidates and preview, and Apply. The editor's run is one named parameter
// searched on its grid for the least SWR at the active frequency of the first
// enabled Feed Point, with a fixed seed and two workers. Main thread only;
// status texts are English in either interface language.
// ---------------------------------------------------------------------------

inline constexpr std::uint64_t EDITOR_OPTIMIZATION_SEED = 20739;
inline constexpr std::size_t EDITOR_OPTIMIZATION_WORKERS = 2;

// Step offered for a parameter whose value is 0, where a twentieth of the
// value would give no step at all: one unit as shown.
inline constexpr double ZERO_VALUE_FALLBACK_STEP = 1.0;

// Metres, hertz and radians: the limits as the SI values they are.
inline constexpr domain::DisplayUnits SI_DISPLAY_UNITS{domain::LengthUnit::Meter, domain::FrequencyUnit::Hertz,
                                                       domain::AngleUnit::Radian};

struct OptimizationLimitTexts {
    std::string minimum;
    std::string maximum;
    std::string step;
    friend bool operator==(const OptimizationLimitTexts&, const OptimizationLimitTexts&) = default;
};

// 0.8 v and 1.2 v, the smaller as minimum, and a twentieth of |v| as step
// (ZERO_VALUE_FALLBACK_STEP for 0), in plain form: 100 gives 80, 120, 5 and
// -2 gives -2.4, -1.6, 0.1. The step keeps three significant digits and the
// limits are rounded to its decimals, so 10.2 gives 8.16, 12.24, 0.51 rather
// than the binary noise of 12.239999999999998.
[[nodiscard]] OptimizationLimitTexts optimization_limit_prefill(double value);

// The unit the limits of a parameter are shown and read in: the display unit
// of its dimension ("mm", "MHz", "deg"), the SI one for the others ("Ω").
[[nodiscard]] std::string_view optimization_limit_unit(domain::ParameterDimension dimension,
                                                       const domain::DisplayUnits& units) noexcept;

// The unit symbol of the chosen parameter's limits; empty when none is chosen
// or it has no unit.
[[nodiscard]] std::string_view optimization_chosen_limit_unit(const AnalysisRuntime& runtime,
                                                              const domain::AntennaDocument& document,
                                                              const domain::DisplayUnits& units) noexcept;

// A click on a parameter entry: chooses it and, when it evaluates, replaces
// the limit texts with its prefill in the unit shown. The budget text stays.
void choose_optimization_parameter(AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                                   const domain::ObjectId& parameter_id,
                                   const domain::DisplayUnits& units = SI_DISPLAY_UNITS);

// "length (length)": the entry of one parameter in the list.
[[nodiscard]] std::string optimization_parameter_entry(const domain::Parameter& parameter);

// The closed list's text: the chosen parameter's name, else "Select parameter".
[[nodiscard]] std::string optimization_parameter_choice_text(const AnalysisRuntime& runtime,
                                                             const domain::AntennaDocument& document,
                                                             UiLanguage language);

// Trimmed digits with an optional leading '+', within 64 bits.
[[nodiscard]] domain::Result<std::uint64_t> parse_max_evaluations(std::string_view text);

// Start is offered only while no calculation, sweep or optimization runs.
[[nodiscard]] bool can_start_optimization(const AnalysisRuntime& runtime) noexcept;
[[nodiscard]] bool can_cancel_optimization(const AnalysisRuntime& runtime) noexcept;

// Checks every input and the search settings first, so a refused Start keeps
// the published result; then advances the generation and starts the run. A
// limit without a unit word is read in the unit shown.
[[nodiscard]] Outcome start_optimization(AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                                         char separator, const domain::DisplayUnits& units = SI_DISPLAY_UNITS);

// Cancels a running calculation and sweep too; the job stays until the poll
// sees its coordinator end.
[[nodiscard]] Outcome cancel_optimization(AnalysisRuntime& runtime);

// The progress bar's fraction and text, "3/11 candidates".
[[nodiscard]] float optimization_progress_fraction(const ProgressCounts& progress) noexcept;
[[nodiscard]] std::string optimization_progress_text(const ProgressCounts& progress, UiLanguage language);

// "TargetReached", ... untranslated.
[[nodiscard]] std::string_view search_stop_reason_name(SearchStopReason reason) noexcept;

// "Termination: GridExhausted · seed 20739 · 11 evaluation(s)".
[[nodiscard]] std::string optimization_termination_text(const OptimizationResult& result, UiLanguage language);

// One line per retained evaluation, in the result's order: "BEST #4 · score
// ... · values ..." for the best, "candidate #..." for the others.
[[nodiscard]] std::vector<std::string> optimization_candidate_lines(const OptimizationResult& result,
                                                                    UiLanguage language);

// The retained evaluations as the list shows them: the best first, then by
// score from better to worse, scores that are no number last, equal ones in
// the result's order.
[[nodiscard]] std::vector<std::size_t> optimization_candidate_order(const OptimizationResult& result);

struct PreviewVariableLine {
    std::string name;    // the parameter's name
    std::string values;  // "start -> candidate (dimension)"
};

struct OptimizationPreview {
    std::string heading;
    std::vector<PreviewVariableLine> variables;
    bool can_apply = false;  // a value differs from its start in number or dimension
};

// The preview of the runtime's previewed row; nothing when no definition is
// kept or no row is chosen; the service's error when the row cannot be read.
[[nodiscard]] std::optional<domain::Result<OptimizationPreview>> optimization_preview(const AnalysisRuntime& runtime,
                                                                                      UiLanguage language);

// Apply: one undo step "Apply optimization candidate"; on success the kept
// definition and the preview row go.
[[nodiscard]] Outcome apply_previewed_candidate(AnalysisRuntime& runtime, domain::LiveDocument& live);

}  // namespace orvex::app
