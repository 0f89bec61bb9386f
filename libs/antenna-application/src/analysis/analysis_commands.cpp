#include "orvex/app/analysis/analysis_commands.hpp"

#include "orvex/app/analysis/calculation_dispatch.hpp"
#include "orvex/app/text/number_text.hpp"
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

std::string with_detail(std::string_view lead, const DomainError& error) {
    return std::string(lead) + error.detail;
}

// The Basic commands' refusal, with the reason the engine was not found.
std::string unavailable_text(const AnalysisRuntime& runtime) {
    std::string text(PHYSICAL_OPENNEC_UNAVAILABLE_TEXT);
    if (!runtime.packaged_opennec_problem.empty())
        text += " Reason: " + runtime.packaged_opennec_problem + ".";
    return text;
}

Result<double> parse_sweep_frequency(std::string_view text, char separator) {
    const double hertz = ORVEX_TRY(parse_property_number(text, separator, domain::ParameterDimension::Frequency));
    if (!std::isfinite(hertz))
        return fail(DomainErrorCode::NonFiniteValue, "Frequency must contain a finite SI value");
    return hertz;
}

Result<std::uint64_t> parse_point_count(std::string_view text) {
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
    return start_calculation(runtime, document, backend, run_flags_for(backend->capabilities()));
}

}  // namespace

std::string_view backend_choice_name(BackendChoice choice) noexcept {
    return choice == BackendChoice::OpenNec ? OPENNEC_BACKEND_NAME : FAKE_SOLVER_BACKEND_NAME;
}

DomainError make_invalid_argument_error(std::string_view message) {
    return domain::make_error(DomainErrorCode::InvalidArgument, std::string(message));
}

Result<SharedBackend> make_opennec_backend(std::string_view path_text) {
    solver::OpenNecBackend backend = ORVEX_TRY(solver::make_opennec_backend(std::filesystem::path(path_text)));
    return std::make_shared<const solver::OpenNecBackend>(std::move(backend));
}

Result<SharedBackend> make_chosen_backend(const AnalysisRuntime& runtime) {
    if (runtime.backend_choice == BackendChoice::OpenNec)
        return make_opennec_backend(detail::trim_unicode_white_space(runtime.opennec_path_text));
    solver::FakeSolverBackend fake =
        ORVEX_TRY(solver::new_fake_solver_backend(solver::FakeSolverDelay{}, solver::FakeSolverFaultMode::Normal));
    return std::make_shared<const solver::FakeSolverBackend>(std::move(fake));
}

Result<solver::SweepDefinition> build_sweep_request(const AnalysisRuntime& runtime, char separator) {
    const double start = ORVEX_TRY(parse_sweep_frequency(runtime.sweep_start_text, separator));
    const double stop = ORVEX_TRY(parse_sweep_frequency(runtime.sweep_stop_text, separator));
    const std::uint64_t count = ORVEX_TRY(parse_point_count(runtime.sweep_points_text));
    return solver::plan_frequency_sweep(start, stop, count);
}

bool start_single_calculation(AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                              std::string& status) {
    constexpr std::string_view NOT_STARTED = "Calculation was not started: ";
    const Result<SharedBackend> backend = make_chosen_backend(runtime);
    if (!backend) {
        status = with_detail(NOT_STARTED, backend.error());
        return false;
    }
    if (const domain::Status started = start_with(runtime, document, *backend); !started) {
        status = with_detail(NOT_STARTED, started.error());
        return false;
    }
    runtime.selected_tab = AnalysisTab::Summary;
    status = "Single-frequency calculation started with " + std::string(backend_choice_name(runtime.backend_choice)) +
             ".";
    return true;
}

bool start_physical_calculation(AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                                std::string& status) {
    constexpr std::string_view NOT_STARTED = "Physical antenna calculation was not started: ";
    if (!runtime.packaged_opennec_path) {
        status = unavailable_text(runtime);
        return false;
    }
    const Result<SharedBackend> backend = make_opennec_backend(runtime.packaged_opennec_path->native());
    if (!backend) {
        status = with_detail(NOT_STARTED, backend.error());
        return false;
    }
    if (const domain::Status started = start_with(runtime, document, *backend); !started) {
        status = with_detail(NOT_STARTED, started.error());
        return false;
    }
    runtime.selected_tab = AnalysisTab::Summary;
    status = "Physical antenna calculation started with OpenNEC.";
    return true;
}

namespace {

// The shared road of both sweep commands: the definition first, then the
// backend, then the start; every refusal is one status with its prefix.
template <class MakeBackend>
bool start_sweep_on(AnalysisRuntime& runtime, const domain::AntennaDocument& document, char separator,
                    std::string_view not_started, MakeBackend make_backend, std::string started_text,
                    std::string& status) {
    Result<solver::SweepDefinition> definition = build_sweep_request(runtime, separator);
    if (!definition) {
        status = with_detail(not_started, definition.error());
        return false;
    }
    const Result<SharedBackend> backend = make_backend();
    if (!backend) {
        status = with_detail(not_started, backend.error());
        return false;
    }
    if (const domain::Status started =
            start_frequency_sweep(runtime, document, *backend, std::move(*definition), RunFlags{});
        !started) {
        status = with_detail(not_started, started.error());
        return false;
    }
    runtime.selected_tab = AnalysisTab::Summary;
    status = std::move(started_text);
    return true;
}

}  // namespace

bool start_sweep_with_chosen_backend(AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                                     char separator, std::string& status) {
    return start_sweep_on(
        runtime, document, separator, "Sweep was not started: ", [&] { return make_chosen_backend(runtime); },
        "Frequency sweep started with " + std::string(backend_choice_name(runtime.backend_choice)) + ".", status);
}

bool start_physical_sweep(AnalysisRuntime& runtime, const domain::AntennaDocument& document, char separator,
                          std::string& status) {
    if (!runtime.packaged_opennec_path) {
        status = unavailable_text(runtime);
        return false;
    }
    return start_sweep_on(
        runtime, document, separator, "Physical frequency sweep was not started: ",
        [&] { return make_opennec_backend(runtime.packaged_opennec_path->native()); },
        "Physical frequency sweep started with OpenNEC.", status);
}

bool is_analysis_work_running(const AnalysisRuntime& runtime) noexcept { return has_running_calculation(runtime); }

void cancel_analysis_work(AnalysisRuntime& runtime, std::string& status) {
    cancel_calculations(runtime);
    status = "Cancellation requested; late output cannot replace the current context.";
}

}  // namespace orvex::app
