/*
 * Turns the analysis commands into started calculations or sweeps and reports each as an Outcome
 * of English messages. A command first builds a backend, either OpenNEC from a path or the fake
 * solver. Sweep commands first parse the three sweep texts into a definition. The command then
 * hands the backend to the calculation starter. A refusal from the starter is expanded with the
 * model check's findings. The chosen backend is also cached on the runtime so the matching-network
 * capability can be asked every frame without rebuilding it.
 */
#include "orvex/app/analysis/analysis_commands.hpp"

#include "orvex/app/analysis/calculation_dispatch.hpp"
#include "orvex/app/analysis/finding_text.hpp"
#include "orvex/app/text/number_text.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/solver/backends/fake_solver.hpp"
#include "orvex/solver/backends/opennec.hpp"
#include "text/unicode_properties.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>
#include <utility>

namespace orvex::app {

using domain::DomainError;
using domain::DomainErrorCode;
using domain::fail;
using domain::Result;
using domain::Status;
using SharedBackend = std::shared_ptr<const solver::SolverBackend>;

namespace {

// The commands' messages exist in English only.
std::string_view english(TextId id) noexcept { return text(id, UiLanguage::English); }

Outcome not_started(TextId id, const DomainError& error) {
    // The error's detail fills the English template's only slot, giving one error message.
    return Outcome::error(fill_text(english(id), {error.detail}));
}

// A refused start: what the model check found, each problem with what it is
// about, where, and its correction, then the refusal itself in the status
// line, its first finding placed too.
Outcome refused_start(const AnalysisRuntime& runtime, TextId id, const DomainError& error,
                      const domain::AntennaDocument& document, const TextUnits& units) {
    Outcome outcome;
    const FindingReader reader(document, units);
    for (const domain::ValidationDiagnostic& finding : runtime.model_findings) {
        // Information findings are left out; Error findings become error messages and every other
        // severity becomes a warning.
        if (finding.severity == domain::DiagnosticSeverity::Information)
            continue;
        outcome.then(Outcome::message(finding.severity == domain::DiagnosticSeverity::Error ? MessageSeverity::Error
                                                                                            : MessageSeverity::Warning,
                                      finding_message_text(finding, reader)));
    }
    // The refusal goes after all findings, so it is the last message of the outcome.
    outcome.then(Outcome::error(
        fill_marked(english(id), {refusal_detail_text(error.detail, runtime.model_findings, reader)})));
    return outcome;
}

// The Basic commands' refusal, with the reason the engine was not found.
Outcome engine_unavailable(const AnalysisRuntime& runtime) {
    const std::string_view unavailable = english(TextId::PhysicalOpenNecUnavailable);
    // With no recorded reason the bare unavailable text is shown; otherwise the reason is appended
    // through the longer template.
    if (runtime.packaged_opennec_problem.empty())
        return Outcome::error(unavailable);
    return Outcome::error(fill_text(english(TextId::PhysicalOpenNecUnavailableWithReason),
                                    {unavailable, runtime.packaged_opennec_problem}));
}

Result<double> parse_sweep_frequency(std::string_view text, char separator) {
    const double hertz = ORVEX_TRY(parse_property_number(text, separator, domain::ParameterDimension::Frequency));
    // A text the number parser accepts can still give infinity or NaN, so this is checked
    // separately.
    if (!std::isfinite(hertz))
        return fail(DomainErrorCode::NonFiniteValue, "Frequency must contain a finite SI value");
    return hertz;
}

Result<std::uint64_t> parse_point_count(std::string_view text) {
    // One leading plus sign is allowed after trimming. For example, " +51 " gives 51, while "5.0",
    // "-3", "++5" and an empty text fail the digits-only test. A count above the largest uint64
    // passes that test but makes from_chars report out of range, so it fails too.
    std::string_view digits = detail::trim_unicode_white_space(text);
    if (digits.starts_with('+'))
        digits.remove_prefix(1);
    std::uint64_t count = 0;
    const bool only_digits =
        !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (!only_digits || error != std::errc{} || end != digits.data() + digits.size())
        return std::unexpected(make_invalid_argument_error("Sweep point count must be an integer"));
    return count;
}

Status start_with(AnalysisRuntime& runtime, const domain::AntennaDocument& document, const SharedBackend& backend) {
    // The run flags come from what this backend says it can do.
    return start_calculation(runtime, document, backend, run_flags_for(backend->capabilities()));
}

}  // namespace

std::string_view backend_choice_name(BackendChoice choice) noexcept {
    // Any choice other than OpenNec is named as the fake solver.
    return english(choice == BackendChoice::OpenNec ? TextId::BackendNameOpenNec : TextId::BackendNameFakeSolver);
}

DomainError make_invalid_argument_error(std::string_view message) {
    return domain::make_error(DomainErrorCode::InvalidArgument, std::string(message));
}

Result<SharedBackend> make_opennec_backend(std::string_view path_text) {
    solver::OpenNecBackend backend = ORVEX_TRY(solver::make_opennec_backend(std::filesystem::path(path_text)));
    return std::make_shared<const solver::OpenNecBackend>(std::move(backend));
}

Result<SharedBackend> make_chosen_backend(const AnalysisRuntime& runtime) {
    // The path text is trimmed only here; any other choice gets a fake solver with the default
    // delay and no injected faults.
    if (runtime.backend_choice == BackendChoice::OpenNec)
        return make_opennec_backend(detail::trim_unicode_white_space(runtime.opennec_path_text));
    solver::FakeSolverBackend fake =
        ORVEX_TRY(solver::new_fake_solver_backend(solver::FakeSolverDelay{}, solver::FakeSolverFaultMode::Normal));
    return std::make_shared<const solver::FakeSolverBackend>(std::move(fake));
}

bool chosen_backend_supports_matching_networks(AnalysisRuntime& runtime) {
    std::optional<ChosenBackend>& held = runtime.chosen_backend;
    // The backend is rebuilt only when the choice or the untrimmed path text differs from the
    // cached pair. A failed build is cached as null, so the answer stays false without retrying
    // until one of those texts changes.
    if (!held || held->choice != runtime.backend_choice || held->opennec_path_text != runtime.opennec_path_text) {
        Result<SharedBackend> backend = make_chosen_backend(runtime);
        held = ChosenBackend{runtime.backend_choice, runtime.opennec_path_text,
                             backend ? std::move(*backend) : nullptr};
    }
    return held->backend && held->backend->capabilities().supports(solver::SolverFeature::TwoTerminalNetworks);
}

Result<solver::SweepDefinition> build_sweep_request(const AnalysisRuntime& runtime, char separator) {
    // Start, stop and count are parsed in that order and the first failure is returned; checking
    // the range itself is left to plan_frequency_sweep.
    const double start = ORVEX_TRY(parse_sweep_frequency(runtime.sweep_start_text, separator));
    const double stop = ORVEX_TRY(parse_sweep_frequency(runtime.sweep_stop_text, separator));
    const std::uint64_t count = ORVEX_TRY(parse_point_count(runtime.sweep_points_text));
    return solver::plan_frequency_sweep(start, stop, count);
}

Outcome start_single_calculation(AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                                 const TextUnits& units) {
    const Result<SharedBackend> backend = make_chosen_backend(runtime);
    // A backend that cannot be made, such as a bad OpenNEC path, gives a plain not-started error
    // without findings.
    if (!backend)
        return not_started(TextId::CalculationNotStarted, backend.error());
    if (const domain::Status started = start_with(runtime, document, *backend); !started)
        return refused_start(runtime, TextId::CalculationNotStarted, started.error(), document, units);
    // The Summary tab is chosen only once the start succeeded.
    runtime.selected_tab = AnalysisTab::Summary;
    return Outcome::info(
        fill_text(english(TextId::SingleCalculationStarted), {backend_choice_name(runtime.backend_choice)}));
}

Outcome start_physical_calculation(AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                                   const TextUnits& units) {
    // The physical commands ignore backend_choice and the typed path; they run only the packaged
    // engine.
    if (!runtime.packaged_opennec_path)
        return engine_unavailable(runtime);
    const Result<SharedBackend> backend = make_opennec_backend(runtime.packaged_opennec_path->native());
    if (!backend)
        return not_started(TextId::PhysicalCalculationNotStarted, backend.error());
    if (const domain::Status started = start_with(runtime, document, *backend); !started)
        return refused_start(runtime, TextId::PhysicalCalculationNotStarted, started.error(), document, units);
    runtime.selected_tab = AnalysisTab::Summary;
    return Outcome::info(english(TextId::PhysicalCalculationStarted));
}

namespace {

// The shared road of both sweep commands: the definition first, then the
// backend, then the start; every refusal is one error with its prefix.
template <class MakeBackend>
Outcome start_sweep_on(AnalysisRuntime& runtime, const domain::AntennaDocument& document, const TextUnits& units,
                       TextId not_started_text, MakeBackend make_backend, std::string started_text) {
    // The definition is built before the backend, so a bad sweep text refuses without touching the
    // engine path.
    Result<solver::SweepDefinition> definition = build_sweep_request(runtime, units.separator);
    if (!definition)
        return not_started(not_started_text, definition.error());
    const Result<SharedBackend> backend = make_backend();
    if (!backend)
        return not_started(not_started_text, backend.error());
    // Sweeps start with default run flags, unlike single calculations, whose flags follow the
    // backend's capabilities.
    if (const domain::Status started =
            start_frequency_sweep(runtime, document, *backend, std::move(*definition), RunFlags{});
        !started)
        return refused_start(runtime, not_started_text, started.error(), document, units);
    runtime.selected_tab = AnalysisTab::Summary;
    return Outcome::info(started_text);
}

}  // namespace

Outcome start_sweep_with_chosen_backend(AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                                        const TextUnits& units) {
    // The started text is filled in before the attempt, while the lambda defers building the
    // backend until the sweep texts have parsed.
    return start_sweep_on(runtime, document, units, TextId::SweepNotStarted,
                          [&] { return make_chosen_backend(runtime); },
                          fill_text(english(TextId::SweepStarted), {backend_choice_name(runtime.backend_choice)}));
}

Outcome start_physical_sweep(AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                             const TextUnits& units) {
    if (!runtime.packaged_opennec_path)
        return engine_unavailable(runtime);
    return start_sweep_on(
        runtime, document, units, TextId::PhysicalSweepNotStarted,
        [&] { return make_opennec_backend(runtime.packaged_opennec_path->native()); },
        std::string(english(TextId::PhysicalSweepStarted)));
}

bool is_analysis_work_running(const AnalysisRuntime& runtime) noexcept {
    // A held calculation or sweep worker counts as running, and so does any optimization job, even
    // one already asked to cancel.
    return has_running_calculation(runtime) || runtime.optimization_job.has_value();
}

Outcome cancel_analysis_work(AnalysisRuntime& runtime) {
    // The info message is returned whether or not anything was running.
    cancel_calculations(runtime);
    // The job stays until the poll sees its coordinator end.
    if (runtime.optimization_job)
        runtime.optimization_job->cancel();
    return Outcome::info(english(TextId::CancellationRequested));
}

}  // namespace orvex::app
