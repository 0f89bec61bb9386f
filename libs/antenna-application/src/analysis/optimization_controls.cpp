/*
 * Turns the editor's optimization controls into a running job and its results into display text.
 * Choosing a parameter stores its id and refills the minimum, maximum and step texts from its
 * current value in the shown unit. Start parses and checks every input into a CheckedStart while
 * the runtime is still untouched, then opens a new generation, prepares the run and spawns a
 * coordinator whose one objective minimizes SWR at the first enabled feed point. The progress,
 * termination, candidate and preview functions only read the runtime, and applying writes the
 * previewed row into the live document. Preview and apply both need a stored definition and a
 * preview row, and Start clears the row.
 */
#include "orvex/app/analysis/optimization_controls.hpp"

#include "orvex/app/analysis/analysis_commands.hpp"
#include "orvex/app/analysis/calculation_dispatch.hpp"
#include "orvex/app/optimization/optimization_execution.hpp"
#include "orvex/app/properties/property_model.hpp"
#include "orvex/app/properties/property_value_text.hpp"
#include "orvex/app/text/number_text.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/domain/values/text.hpp"
#include "text/unicode_properties.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <numeric>
#include <system_error>
#include <utility>

namespace orvex::app {

using domain::DomainError;
using domain::Result;

namespace {

// Start and apply messages are always built in English, whatever the UI language.
std::string_view english(TextId id) noexcept { return text(id, UiLanguage::English); }

DomainError start_error(TextId id) { return make_invalid_argument_error(english(id)); }

// Shortest round-trip text with '.', never an exponent; "80", "0.05".
std::string plain_text(double value) {
    // Used only when the prefill limits are not finite, so no fixed-width rounding is attempted.
    const Result<std::string> written = format_value_for_locale(value, '.');
    return written ? *written : std::string("unavailable");
}

// `decimals` digits after the point, trailing zeros and a bare point dropped.
std::string rounded_text(double value, int decimals) {
    // If the fixed text of a very large value does not fit, to_chars reports an error and the text
    // becomes "unavailable" instead of being cut short. Example: 80.0 with 2 decimals gives
    // "80.00", then "80.", then "80".
    std::array<char, 400> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, decimals);
    if (error != std::errc{})
        return std::string("unavailable");
    std::string text(buffer.data(), end);
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.')
            text.pop_back();
    }
    // A tiny negative value such as -0.0001 rounded to 2 decimals becomes "-0.00", then "-0", and
    // is shown as "0".
    if (text == "-0")
        text = "0";
    return text;
}

// How many decimals three significant digits of a positive value take.
int decimals_of_three_digits(double value) {
    // Scientific form with 2 mantissa decimals gives the power of ten of the first significant
    // digit. For 0.05 the text is "5.00e-02".
    std::array<char, 32> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific, 2);
    if (error != std::errc{})
        return 0;
    const char* e = std::find(buffer.data(), end, 'e');
    int exponent = 0;
    // from_chars for int does not accept a leading '+', so the sign is skipped. For "e-02" the '-'
    // is parsed and the exponent is -2.
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), end, exponent);
    // 2 - exponent decimals keep three significant digits, and trimming drops zeros that carry
    // nothing. For 0.05: 4 decimals give "0.0500", trimmed to "0.05", so 2 is returned. For 5:
    // "5.00" trims to "5", so 0 is returned.
    const std::string digits = rounded_text(value, std::max(2 - exponent, 0));
    const std::size_t point = digits.find('.');
    return point == std::string::npos ? 0 : static_cast<int>(digits.size() - point - 1);
}

// SI value to the unit the limits are shown in, and back by the parser.
double shown_value(double si_value, domain::ParameterDimension dimension, const domain::DisplayUnits& units) {
    // Length and frequency are divided by the size of the chosen unit. Scalar and the electrical
    // dimensions are shown in SI unchanged.
    switch (dimension) {
    case domain::ParameterDimension::Length:
        return si_value / length_unit_size(units.length);
    case domain::ParameterDimension::Frequency:
        return si_value / frequency_unit_size(units.frequency);
    case domain::ParameterDimension::Angle:
        // SI angles are radians, so they are scaled only when degrees are shown.
        return units.angle == domain::AngleUnit::Radian ? si_value : si_value * domain::DEGREES_PER_RADIAN;
    case domain::ParameterDimension::Scalar:
    case domain::ParameterDimension::Resistance:
    case domain::ParameterDimension::Capacitance:
    case domain::ParameterDimension::Inductance:
        break;
    }
    return si_value;
}

// Appends the display unit so that a number typed in the shown unit is parsed in that unit, the
// inverse of shown_value.
std::string completed_limit(std::string_view text, domain::ParameterDimension dimension,
                            const domain::DisplayUnits& units) {
    switch (dimension) {
    case domain::ParameterDimension::Length:
        return append_length_unit(text, units.length);
    case domain::ParameterDimension::Frequency:
        return append_frequency_unit(text, units.frequency);
    case domain::ParameterDimension::Angle:
        return append_angle_unit(text, units.angle);
    case domain::ParameterDimension::Scalar:
    case domain::ParameterDimension::Resistance:
    case domain::ParameterDimension::Capacitance:
    case domain::ParameterDimension::Inductance:
        break;
    }
    return std::string(text);
}

// Values are joined with ", " in their stored SI magnitude, with no unit.
std::string join_e17(const std::vector<DimensionedValue>& values) {
    std::string joined;
    for (const DimensionedValue& value : values) {
        if (!joined.empty())
            joined += ", ";
        joined += format_e17_text(value.value());
    }
    return joined;
}

// Everything of a Start that can be refused before any state changes.
struct CheckedStart {
    // Built only by check_start; start_optimization moves the definition into the runtime and
    // passes the rest to the evaluator.
    OptimizationDefinition definition;
    OptimizationSearchSettings settings;
    domain::ObjectId feed_point_id;
    double frequency_hz = 0.0;
    std::shared_ptr<const solver::SolverBackend> backend;
};

Result<DimensionedValue> parse_limit(std::string_view text, char separator, domain::ParameterDimension dimension,
                                     const domain::DisplayUnits& units) {
    // An empty text stays empty, to be refused as such.
    const bool blank = detail::trim_unicode_white_space(text).empty();
    // A whitespace-only text is passed on as typed, without an appended unit, so the parser sees
    // it as blank.
    const double value = ORVEX_TRY(
        parse_property_number(blank ? std::string(text) : completed_limit(text, dimension, units), separator, dimension));
    return domain::new_parameter_value(value, dimension);
}

// The runtime is taken const, so every refusal here happens before any optimization state changes.
// Checks run in a fixed order and the first failure is returned.
Result<CheckedStart> check_start(const AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                                 char separator, const domain::DisplayUnits& units) {
    if (!runtime.optimization_parameter_id)
        return std::unexpected(start_error(TextId::OptimizationChooseParameter));
    const domain::Parameter* parameter =
        domain::find_parameter_by_id(document.parameters, *runtime.optimization_parameter_id);
    if (parameter == nullptr)
        return std::unexpected(start_error(TextId::OptimizationParameterMissing));
    // A parameter whose source has no SI value cannot be the varied target.
    if (parameter->source().si_value() == nullptr)
        return std::unexpected(start_error(TextId::OptimizationExpressionParameter));
    // The start value is the parameter's evaluated value, not the limit texts.
    const DimensionedValue initial =
        ORVEX_TRY(domain::evaluate_parameter_by_name(document.parameters, parameter->name()));
    // Every Start makes fresh random ids for the variable and the objective.
    const domain::ObjectId variable_id = domain::new_random_object_id();
    const domain::ParameterDimension dimension = parameter->dimension();
    const DimensionedValue minimum =
        ORVEX_TRY(parse_limit(runtime.optimization_minimum_text, separator, dimension, units));
    const DimensionedValue maximum =
        ORVEX_TRY(parse_limit(runtime.optimization_maximum_text, separator, dimension, units));
    const DimensionedValue step = ORVEX_TRY(parse_limit(runtime.optimization_step_text, separator, dimension, units));
    // Only the first enabled feed point in document order is scored; later enabled feeds are
    // ignored.
    const auto feed = std::ranges::find_if(document.feed_points, &domain::FeedPoint::enabled);
    if (feed == document.feed_points.end())
        return std::unexpected(start_error(TextId::OptimizationNeedsFeed));
    // The objective is scored at the active simulation frequency as it stands at Start.
    const double frequency_hz = document.simulation.active_frequency.hertz();

    OptimizationVariable variable{.id = variable_id,
                                  .target = NamedParameterTarget{parameter->id()},
                                  .minimum = minimum,
                                  .maximum = maximum,
                                  .initial = initial,
                                  .step = step};
    std::vector<OptimizationVariable> variables;
    variables.push_back(std::move(variable));
    std::vector<OptimizationObjective> objectives{
        minimize_swr_objective(domain::new_random_object_id(), feed->id, frequency_hz)};
    OptimizationDefinition definition =
        ORVEX_TRY(validate_optimization_definition(document, std::move(variables), std::move(objectives)));

    // The budget is parsed after the definition is validated, so definition errors are reported
    // first.
    const std::uint64_t budget = ORVEX_TRY(parse_max_evaluations(runtime.optimization_max_evaluations_text));
    // No target score, a stall limit of 0 and zero tolerance; the run is bounded by the budget. A
    // fixed seed makes repeated Starts search in the same order.
    const OptimizationSearchSettings settings{
        .target_score = std::nullopt, .budget = budget, .stall_limit = 0, .seed = EDITOR_OPTIMIZATION_SEED,
        .tolerance = 0.0};
    // The settings' bounds and the resource limits, checked while the
    // published result still stands.
    if (const Result<SearchLimits> limits =
            check_optimization_start(document, definition, settings, EDITOR_OPTIMIZATION_WORKERS);
        !limits)
        return std::unexpected(limits.error());
    // The backend is created last, so it is made only for a start that passed every other check.
    std::shared_ptr<const solver::SolverBackend> backend = ORVEX_TRY(make_chosen_backend(runtime));
    return CheckedStart{std::move(definition), settings, feed->id, frequency_hz, std::move(backend)};
}

}  // namespace

// Proposes limits of 80% and 120% of the value and a step of 5% of its magnitude. Example: 100
// gives "80", "120", "5". For -2, a = -1.6 and b = -2.4, so min/max order them as "-2.4", "-1.6"
// with step "0.1".
OptimizationLimitTexts optimization_limit_prefill(double value) {
    const double a = value * 0.8;
    const double b = value * 1.2;
    const double twentieth = std::fabs(value) * 0.05;
    // A zero, infinite or NaN magnitude would give a useless step, so the fallback step is used. A
    // value of 0 yields 0 and 0 for both limits.
    const double step = twentieth > 0.0 && std::isfinite(twentieth) ? twentieth : ZERO_VALUE_FALLBACK_STEP;
    // When a scaled limit overflows or is NaN, the texts are written as they are instead of
    // rounded.
    if (!std::isfinite(a) || !std::isfinite(b))
        return {plain_text(std::min(a, b)), plain_text(std::max(a, b)), plain_text(step)};
    // All three texts share the step's decimals, so the limits land on the step's precision.
    const int decimals = decimals_of_three_digits(step);
    return {rounded_text(std::min(a, b), decimals), rounded_text(std::max(a, b), decimals),
            rounded_text(step, decimals)};
}

std::string_view optimization_limit_unit(domain::ParameterDimension dimension,
                                         const domain::DisplayUnits& units) noexcept {
    return dimension_unit_symbol(dimension, units);
}

// Returns an empty view when no parameter is chosen or the chosen id no longer exists.
std::string_view optimization_chosen_limit_unit(const AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                                                const domain::DisplayUnits& units) noexcept {
    if (!runtime.optimization_parameter_id)
        return {};
    const domain::Parameter* parameter =
        domain::find_parameter_by_id(document.parameters, *runtime.optimization_parameter_id);
    return parameter == nullptr ? std::string_view{} : optimization_limit_unit(parameter->dimension(), units);
}

void choose_optimization_parameter(AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                                   const domain::ObjectId& parameter_id, const domain::DisplayUnits& units) {
    // The id is stored even when the lookup or evaluation below fails; in that case the limit
    // texts are left unchanged.
    runtime.optimization_parameter_id = parameter_id;
    const domain::Parameter* parameter = domain::find_parameter_by_id(document.parameters, parameter_id);
    if (parameter == nullptr)
        return;
    const Result<DimensionedValue> value = domain::evaluate_parameter_by_name(document.parameters, parameter->name());
    if (!value)
        return;
    // The value is converted to the display unit first, so the prefilled texts match the unit the
    // parser appends.
    OptimizationLimitTexts texts = optimization_limit_prefill(shown_value(value->value(), parameter->dimension(), units));
    runtime.optimization_minimum_text = std::move(texts.minimum);
    runtime.optimization_maximum_text = std::move(texts.maximum);
    runtime.optimization_step_text = std::move(texts.step);
}

std::string optimization_parameter_entry(const domain::Parameter& parameter) {
    return parameter.name() + " (" + std::string(domain::dimension_message_word(parameter.dimension())) + ")";
}

std::string optimization_parameter_choice_text(const AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                                               UiLanguage language) {
    if (runtime.optimization_parameter_id)
        if (const domain::Parameter* parameter =
                domain::find_parameter_by_id(document.parameters, *runtime.optimization_parameter_id))
            return parameter->name();
    return std::string(text(TextId::OptimizationSelectParameter, language));
}

// Accepts surrounding Unicode white space and one leading '+'. Rejects "", "-5", "1e3", "12.0" and
// values above the uint64 range, which from_chars reports as out of range. "0" parses to 0.
Result<std::uint64_t> parse_max_evaluations(std::string_view text) {
    std::string_view digits = detail::trim_unicode_white_space(text);
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    std::uint64_t count = 0;
    // The digit-only check rejects a second sign or any other character before from_chars runs.
    const bool only_digits = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (!only_digits || error != std::errc{} || end != digits.data() + digits.size())
        return std::unexpected(start_error(TextId::OptimizationBudgetNotInteger));
    return count;
}

// Any running single calculation, sweep or optimization job blocks a new Start.
bool can_start_optimization(const AnalysisRuntime& runtime) noexcept {
    return !runtime.calculation_worker && !runtime.sweep_worker && !runtime.optimization_job;
}

bool can_cancel_optimization(const AnalysisRuntime& runtime) noexcept { return runtime.optimization_job.has_value(); }

Outcome start_optimization(AnalysisRuntime& runtime, const domain::AntennaDocument& document, char separator,
                           const domain::DisplayUnits& units) {
    // Every refusal wraps the underlying error detail into the same English "not started" message.
    const auto refused = [](const DomainError& error) {
        return Outcome::error(fill_text(english(TextId::OptimizationNotStarted), {error.detail}));
    };
    Result<CheckedStart> checked = check_start(runtime, document, separator, units);
    if (!checked)
        return refused(checked.error());
    // From here a failure leaves the generation advanced and the result gone.
    const Result<OptimizationToken> token = begin_optimization_generation(runtime.optimization_state);
    if (!token)
        return refused(token.error());
    Result<OptimizationRunRequest> request = prepare_optimization_run(
        *token, document, checked->definition, checked->settings, EDITOR_OPTIMIZATION_WORKERS);
    if (!request)
        return refused(request.error());
    // The count is read before the request is moved into the coordinator.
    const std::uint64_t evaluation_count = request->evaluation_count;
    auto evaluator = std::make_shared<const BackendCandidateEvaluator>(
        document, checked->definition, checked->backend, checked->feed_point_id, checked->frequency_hz);
    Result<OptimizationJob> job = spawn_optimization_coordinator(std::move(*request), std::move(evaluator));
    if (!job)
        return refused(job.error());

    // The runtime changes only after the job has spawned, so a failure above leaves the previous
    // definition, progress and job in place.
    runtime.optimization_definition = std::move(checked->definition);
    runtime.optimization_progress = ProgressCounts{0, evaluation_count};
    runtime.optimization_preview_row.reset();
    // A job still held here was checked away above; the slot is empty.
    runtime.optimization_job.emplace(std::move(*job));
    return Outcome::info(
        fill_text(english(TextId::OptimizationStarted), {backend_choice_name(runtime.backend_choice)}));
}

// Also cancels single and sweep calculations. It reports that cancellation was requested even when
// nothing was running.
Outcome cancel_optimization(AnalysisRuntime& runtime) {
    cancel_calculations(runtime);
    if (runtime.optimization_job)
        runtime.optimization_job->cancel();
    return Outcome::info(english(TextId::CancellationRequested));
}

float optimization_progress_fraction(const ProgressCounts& progress) noexcept {
    const float completed = static_cast<float>(progress.first);
    // A total of 0 is treated as 1, so 0 of 0 gives 0 instead of dividing by zero. The result is
    // clamped to 1 if completed exceeds the total.
    const float total = static_cast<float>(std::max<std::uint64_t>(progress.second, 1));
    return std::min(1.0F, completed / total);
}

std::string optimization_progress_text(const ProgressCounts& progress, UiLanguage language) {
    return text(TextId::OptimizationCandidatesProgress, language,
                {domain::decimal_text(progress.first), domain::decimal_text(progress.second)});
}

// The names are fixed English identifiers whatever the UI language. A value outside the listed
// enumerators falls through to "Unknown".
std::string_view search_stop_reason_name(SearchStopReason reason) noexcept {
    switch (reason) {
    case SearchStopReason::TargetReached:
        return "TargetReached";
    case SearchStopReason::GridExhausted:
        return "GridExhausted";
    case SearchStopReason::EvaluationBudgetReached:
        return "EvaluationBudgetReached";
    case SearchStopReason::NoImprovement:
        return "NoImprovement";
    case SearchStopReason::Canceled:
        return "Canceled";
    case SearchStopReason::EvaluationFailed:
        return "EvaluationFailed";
    }
    return "Unknown";
}

std::string optimization_termination_text(const OptimizationResult& result, UiLanguage language) {
    return text(TextId::OptimizationTermination, language,
                {search_stop_reason_name(result.stop_reason), domain::decimal_text(result.seed),
                 domain::decimal_text(result.retained.size())});
}

// One line per retained candidate, in retained order. A failed candidate shows its failure detail
// and values without a score.
std::vector<std::string> optimization_candidate_lines(const OptimizationResult& result, UiLanguage language) {
    std::vector<std::string> lines;
    lines.reserve(result.retained.size());
    for (std::size_t index = 0; index < result.retained.size(); ++index) {
        const CandidateEvaluation& evaluation = result.retained[index];
        if (evaluation.failure) {
            lines.push_back(text(TextId::OptimizationFailedCandidateLine, language,
                                 {domain::decimal_text(evaluation.candidate.ordinal), evaluation.failure->detail,
                                  join_e17(evaluation.candidate.values)}));
            continue;
        }
        // Only the entry whose index equals the result's best gets the best-line text.
        const TextId id = result.best == index ? TextId::OptimizationBestLine : TextId::OptimizationCandidateLine;
        lines.push_back(text(id, language,
                             {domain::decimal_text(evaluation.candidate.ordinal),
                              format_e17_text(evaluation.combined_score), join_e17(evaluation.candidate.values)}));
    }
    return lines;
}

// Returns indices into retained, not a copy of the candidates.
std::vector<std::size_t> optimization_candidate_order(const OptimizationResult& result) {
    std::vector<std::size_t> order(result.retained.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Ranks the best first, then other non-NaN scores in ascending order, then NaN scores. NaN is
    // replaced by 0 in the second key because comparing NaN would break the sort's ordering.
    // Example: scores [2.0, NaN, 1.5] with best 2 give [2, 0, 1].
    const auto rank = [&result](std::size_t index) {
        const double score = result.retained[index].combined_score;
        // The best, then the scores that are numbers, then the others.
        return std::pair{result.best == index ? 0 : (std::isnan(score) ? 2 : 1), std::isnan(score) ? 0.0 : score};
    };
    // A stable sort keeps equal ranks in retained order.
    std::ranges::stable_sort(order, [&rank](std::size_t a, std::size_t b) { return rank(a) < rank(b); });
    return order;
}

// Returns nullopt when there is nothing to preview, an error when the row cannot be read, and
// otherwise a heading plus one "initial -> value (dimension)" line per variable.
std::optional<Result<OptimizationPreview>> optimization_preview(const AnalysisRuntime& runtime, UiLanguage language) {
    if (!runtime.optimization_definition || !runtime.optimization_preview_row)
        return std::nullopt;
    const Result<OptimizationResultRow> row = read_optimization_result(
        runtime.optimization_state, *runtime.optimization_definition, *runtime.optimization_preview_row);
    if (!row)
        return std::unexpected(row.error());
    OptimizationPreview preview;
    preview.heading = text(TextId::OptimizationPreviewHeading, language,
                           {domain::decimal_text(row->candidate_ordinal), format_e17_text(row->combined_score)});
    // can_apply starts false and becomes true only if at least one variable differs from its
    // start.
    for (const VariableEntry& entry : row->variables) {
        preview.variables.push_back(PreviewVariableLine{
            entry.label, format_e17_text(entry.initial.value()) + " -> " + format_e17_text(entry.value.value()) +
                             " (" + std::string(domain::dimension_message_word(entry.value.dimension())) + ")"});
        // Exact comparison: any change at all is worth an Apply.
        if (entry.value != entry.initial || entry.value.dimension() != entry.initial.dimension())
            preview.can_apply = true;
    }
    return preview;
}

// Returns no outcome unless both a definition and a preview row are stored.
Outcome apply_previewed_candidate(AnalysisRuntime& runtime, domain::LiveDocument& live) {
    if (!runtime.optimization_definition || !runtime.optimization_preview_row)
        return Outcome::none();
    const Result<domain::ChangeSummary> applied = apply_optimization_result(
        runtime.optimization_state, live, *runtime.optimization_definition, *runtime.optimization_preview_row);
    // On failure the definition and preview row stay, so the same candidate can be applied again.
    if (!applied)
        return Outcome::error(fill_text(english(TextId::OptimizationApplyFailed), {applied.error().detail}));
    // Clearing both after success makes a repeated Apply a no-op until another preview row is set.
    runtime.optimization_definition.reset();
    runtime.optimization_preview_row.reset();
    return Outcome::info(english(TextId::OptimizationApplied));
}

}  // namespace orvex::app
