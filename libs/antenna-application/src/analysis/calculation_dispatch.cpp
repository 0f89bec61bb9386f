#include "orvex/app/analysis/calculation_dispatch.hpp"

#include "orvex/domain/generation/generation.hpp"
#include "orvex/solver/contract/segmentation.hpp"
#include "orvex/solver/session/session.hpp"
#include "orvex/solver/session/worker.hpp"

#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace orvex::app {

using domain::DomainError;
using domain::DomainErrorCode;
using domain::fail;
using domain::make_error;
using domain::Result;
using domain::Status;
using solver::PublicationOutcome;
using solver::SessionState;

namespace {

constexpr std::uint64_t RUN_MAX_SEGMENTS = 100000;
constexpr double RUN_MIN_LENGTH_TO_RADIUS = 2.0;
constexpr std::uint32_t RUN_POLICY_COUNT = 20;

DomainError canceled_error() { return make_error(DomainErrorCode::SolverCanceled, "Calculation was canceled"); }

solver::RunSettings run_settings(double frequency_hz, double reference_impedance_ohms, RunFlags flags) {
    return solver::RunSettings{
        .frequency_hz = frequency_hz,
        .reference_impedance_ohms = reference_impedance_ohms,
        .current_distribution = flags.current_distribution,
        .radiation_pattern = flags.radiation_pattern,
        .absolute_gain = flags.absolute_gain,
        .power_budget = flags.power_budget,
    };
}

// The checks both starts make on the built model before any session opens.
Status check_run_request(double frequency_hz, double reference_impedance_ohms, RunFlags flags) {
    if (!(frequency_hz > 0.0) || !(reference_impedance_ohms > 0.0))
        return fail(DomainErrorCode::InvalidSolverSettings,
                    "Solver frequency and reference impedance must be positive");
    if (flags.absolute_gain && !flags.radiation_pattern)
        return fail(DomainErrorCode::InvalidSolverSettings,
                    "Absolute gain output requires a radiation pattern request");
    return {};
}

Status require_backend(const std::shared_ptr<const solver::SolverBackend>& backend) {
    if (!backend)
        return fail(DomainErrorCode::InvalidSolverSettings, "Solver backend is missing");
    return {};
}

Result<std::shared_ptr<const solver::SolverModel>> build_shared_model(const domain::AntennaDocument& document,
                                                                      const solver::SolverBackend& backend,
                                                                      double frequency_hz) {
    solver::SolverModel model = ORVEX_TRY(build_run_solver_model(document, backend, frequency_hz));
    return std::make_shared<const solver::SolverModel>(std::move(model));
}

constexpr auto FINISHING_STATES = {SessionState::Pending, SessionState::Running, SessionState::Canceling};

// Calculation channel: Started messages are drained; one finished message
// or a closed channel ends the worker and the loop.
void poll_calculation_channel(AnalysisRuntime& runtime, std::vector<AnalysisPollEvent>& events) {
    constexpr AnalysisOperation SINGLE = AnalysisOperation::SingleFrequency;
    solver::CalculationSession& session = runtime.calculation_session;
    while (runtime.calculation_worker) {
        solver::Received<solver::CalculationWorkerMessage> received =
            solver::try_receive_calculation_message(*runtime.calculation_worker);
        if (received.status == solver::ReceiveStatus::Empty)
            return;
        if (received.status == solver::ReceiveStatus::Disconnected) {
            // Left as it was, the session would show the run as running
            // forever.
            DomainError error =
                make_error(DomainErrorCode::SolverExecutionFailed, "Calculation worker disconnected");
            (void)solver::apply_calculation_transition(session, session.active_session_id, FINISHING_STATES,
                                                       SessionState::Failed, std::nullopt, error);
            events.push_back(AnalysisPollEvent::failed(std::move(error)));
            runtime.calculation_worker.reset();
            return;
        }

        solver::CalculationWorkerMessage message = std::move(*received.message);
        const std::uint64_t id = message.session_id;
        if (!message.outcome) {
            const auto started = solver::apply_calculation_transition(session, id, {SessionState::Pending},
                                                                      SessionState::Running, std::nullopt,
                                                                      std::nullopt);
            events.push_back(started && *started == PublicationOutcome::Applied ? AnalysisPollEvent::started(SINGLE)
                                                                               : AnalysisPollEvent::ignored(SINGLE));
            continue;
        }

        Result<solver::CalculationOutput>& outcome = *message.outcome;
        if (!outcome && outcome.error().code == DomainErrorCode::SolverCanceled) {
            (void)solver::apply_calculation_transition(session, id, FINISHING_STATES, SessionState::Canceled,
                                                       std::nullopt, canceled_error());
            events.push_back(AnalysisPollEvent::canceled(SINGLE));
        } else if (!outcome) {
            (void)solver::apply_calculation_transition(session, id, FINISHING_STATES, SessionState::Failed,
                                                       std::nullopt, outcome.error());
            events.push_back(AnalysisPollEvent::failed(outcome.error()));
        } else {
            const auto published = solver::publish_calculation_result(session, id, *outcome);
            if (published && *published == PublicationOutcome::Applied) {
                if (!outcome->incomplete && runtime.calculation_document_snapshot) {
                    domain::AntennaDocument snapshot = std::move(*runtime.calculation_document_snapshot);
                    runtime.calculation_document_snapshot.reset();
                    (void)capture_measurement(runtime.measurement_history, id, std::move(*outcome),
                                              std::move(snapshot));
                }
                events.push_back(AnalysisPollEvent::completed_run(SINGLE));
            } else if (published && *published == PublicationOutcome::Discarded) {
                // Canceled while the worker was finishing: without this the
                // session would stay Canceling for good.
                (void)solver::apply_calculation_transition(session, id, {SessionState::Canceling},
                                                           SessionState::Canceled, std::nullopt, canceled_error());
                events.push_back(AnalysisPollEvent::canceled(SINGLE));
            } else {
                events.push_back(AnalysisPollEvent::ignored(SINGLE));
            }
        }
        runtime.calculation_worker.reset();
        runtime.calculation_document_snapshot.reset();
        return;
    }
}

ProgressCounts sweep_counts(const solver::SweepResult& result) {
    return {result.points.size(), result.definition.frequencies().size()};
}

void finish_sweep(AnalysisRuntime& runtime, solver::SweepFinished finished, std::vector<AnalysisPollEvent>& events) {
    constexpr AnalysisOperation SWEEP = AnalysisOperation::FrequencySweep;
    solver::SweepSession& session = runtime.sweep_session;
    const std::uint64_t id = finished.session_id;
    if (!finished.outcome) {
        (void)solver::apply_sweep_transition(session, id, FINISHING_STATES, SessionState::Failed, std::nullopt,
                                             finished.outcome.error());
        events.push_back(AnalysisPollEvent::failed(finished.outcome.error()));
        return;
    }
    solver::SweepResult& result = *finished.outcome;
    const ProgressCounts counts = sweep_counts(result);
    runtime.sweep_progress = counts;
    if (result.termination == solver::SweepTermination::Canceled ||
        result.termination == solver::SweepTermination::Shutdown) {
        (void)solver::finish_canceled_sweep(session, id, std::move(result));
        events.push_back(AnalysisPollEvent::canceled(SWEEP));
        return;
    }
    const auto published = solver::publish_sweep_result(session, id, std::move(result));
    if (published && *published == PublicationOutcome::Applied) {
        events.push_back(counts.first == counts.second ? AnalysisPollEvent::completed_run(SWEEP)
                                                       : AnalysisPollEvent::sweep_partial(counts.first, counts.second));
    } else if (published && *published == PublicationOutcome::Discarded) {
        (void)solver::apply_sweep_transition(session, id, {SessionState::Canceling}, SessionState::Canceled,
                                             std::nullopt, canceled_error());
        events.push_back(AnalysisPollEvent::canceled(SWEEP));
    } else {
        events.push_back(AnalysisPollEvent::ignored(SWEEP));
    }
}

void poll_sweep_channel(AnalysisRuntime& runtime, std::vector<AnalysisPollEvent>& events) {
    constexpr AnalysisOperation SWEEP = AnalysisOperation::FrequencySweep;
    solver::SweepSession& session = runtime.sweep_session;
    while (runtime.sweep_worker) {
        solver::Received<solver::SweepWorkerMessage> received = solver::try_receive_sweep_message(*runtime.sweep_worker);
        if (received.status == solver::ReceiveStatus::Empty)
            return;
        if (received.status == solver::ReceiveStatus::Disconnected) {
            DomainError error = make_error(DomainErrorCode::SolverExecutionFailed, "Sweep worker disconnected");
            (void)solver::apply_sweep_transition(session, session.active_session_id, FINISHING_STATES,
                                                 SessionState::Failed, std::nullopt, error);
            events.push_back(AnalysisPollEvent::failed(std::move(error)));
            runtime.sweep_worker.reset();
            return;
        }

        solver::SweepWorkerMessage& message = *received.message;
        if (const auto* started = std::get_if<solver::SweepStarted>(&message)) {
            const auto applied = solver::apply_sweep_transition(session, started->session_id, {SessionState::Pending},
                                                                SessionState::Running, std::nullopt, std::nullopt);
            events.push_back(applied && *applied == PublicationOutcome::Applied ? AnalysisPollEvent::started(SWEEP)
                                                                               : AnalysisPollEvent::ignored(SWEEP));
            continue;
        }
        if (const auto* progress = std::get_if<solver::SweepProgress>(&message)) {
            runtime.sweep_progress = ProgressCounts{progress->completed_points, progress->total_points};
            events.push_back(AnalysisPollEvent::sweep_progress(progress->completed_points, progress->total_points));
            continue;
        }
        finish_sweep(runtime, std::get<solver::SweepFinished>(std::move(message)), events);
        runtime.sweep_worker.reset();
        return;
    }
}

}  // namespace

namespace {

AnalysisPollEvent event_of(AnalysisPollEvent::Type type, AnalysisOperation operation) {
    AnalysisPollEvent event;
    event.type = type;
    event.operation = operation;
    return event;
}

AnalysisPollEvent counts_event(AnalysisPollEvent::Type type, std::uint64_t completed, std::uint64_t total) {
    AnalysisPollEvent event;
    event.type = type;
    event.completed = completed;
    event.total = total;
    return event;
}

}  // namespace

AnalysisPollEvent AnalysisPollEvent::started(AnalysisOperation operation) {
    return event_of(Type::Started, operation);
}
AnalysisPollEvent AnalysisPollEvent::sweep_progress(std::uint64_t completed, std::uint64_t total) {
    return counts_event(Type::SweepProgress, completed, total);
}
AnalysisPollEvent AnalysisPollEvent::completed_run(AnalysisOperation operation) {
    return event_of(Type::Completed, operation);
}
AnalysisPollEvent AnalysisPollEvent::sweep_partial(std::uint64_t completed, std::uint64_t total) {
    return counts_event(Type::SweepPartial, completed, total);
}
AnalysisPollEvent AnalysisPollEvent::canceled(AnalysisOperation operation) {
    return event_of(Type::Canceled, operation);
}
AnalysisPollEvent AnalysisPollEvent::failed(DomainError error) {
    AnalysisPollEvent event;
    event.type = Type::Failed;
    event.error = std::move(error);
    return event;
}
AnalysisPollEvent AnalysisPollEvent::ignored(AnalysisOperation operation) {
    return event_of(Type::Ignored, operation);
}

RunFlags run_flags_for(const solver::BackendCapabilities& capabilities) {
    return RunFlags{
        .current_distribution = capabilities.supports(solver::SolverFeature::CurrentDistribution),
        .radiation_pattern = capabilities.supports(solver::SolverFeature::RadiationPattern),
        .absolute_gain = capabilities.supports(solver::SolverFeature::AbsoluteGain),
        .power_budget = capabilities.supports(solver::SolverFeature::PowerBudget),
    };
}

Result<solver::SolverModel> build_run_solver_model(const domain::AntennaDocument& document,
                                                   const solver::SolverBackend& backend, double frequency_hz) {
    const domain::GeneratedGeometry geometry = ORVEX_TRY(domain::generate_geometry(document));
    if (!(frequency_hz > 0.0))
        return fail(DomainErrorCode::InvalidSegmentationSettings, "Segmentation policy settings are invalid");
    const solver::SegmentationPolicy policy = ORVEX_TRY(
        solver::new_segmentation_policy(frequency_hz, RUN_MAX_SEGMENTS, RUN_MIN_LENGTH_TO_RADIUS, RUN_POLICY_COUNT));
    const solver::SegmentPlan plan = ORVEX_TRY(
        solver::segment_document_geometry(document, geometry, backend.identity(), backend.capabilities(), policy));
    solver::ModelBuildOutcome outcome = solver::build_solver_model(document, geometry, plan, backend.identity(),
                                                                   backend.capabilities(), frequency_hz);
    if (outcome.model)
        return *outcome.model;

    std::string problems;
    for (const domain::ValidationDiagnostic& finding : outcome.findings) {
        if (!problems.empty())
            problems += "; ";
        problems += finding.problem;
    }
    if (problems.empty())
        problems = "Solver Model validation failed";
    return fail(DomainErrorCode::SolverModelBuildFailed, std::move(problems));
}

Status start_calculation(AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                         std::shared_ptr<const solver::SolverBackend> backend, RunFlags flags) {
    cancel_calculations(runtime);
    retire_calculation_workers(runtime);
    ORVEX_CHECK(require_backend(backend));

    std::shared_ptr<const solver::SolverModel> model =
        ORVEX_TRY(build_shared_model(document, *backend, document.simulation.active_frequency.hertz()));
    ORVEX_CHECK(check_run_request(model->frequency_hz, model->reference_impedance_ohms, flags));
    const solver::RunSettings settings = run_settings(model->frequency_hz, model->reference_impedance_ohms, flags);
    solver::CalculationContext context =
        ORVEX_TRY(solver::check_run_settings(runtime.analysis_context_id, *model, settings));
    const std::uint64_t session_id =
        ORVEX_TRY(solver::start_calculation_session(runtime.calculation_session, std::move(context)));
    solver::CalculationWorkerSlot slot = ORVEX_TRY(
        solver::spawn_calculation_worker(session_id, runtime.analysis_context_id, model, settings, std::move(backend)));

    runtime.result_source = AnalysisOperation::SingleFrequency;
    runtime.calculation_document_snapshot = domain::clone_document(document);
    runtime.run_solver_model = std::move(model);
    runtime.sweep_progress.reset();
    runtime.calculation_worker.emplace(std::move(slot));
    return {};
}

Status start_frequency_sweep(AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                             std::shared_ptr<const solver::SolverBackend> backend, solver::SweepDefinition definition,
                             RunFlags flags) {
    cancel_calculations(runtime);
    retire_calculation_workers(runtime);
    ORVEX_CHECK(require_backend(backend));

    const double stop_hz = definition.stop_hz();
    std::shared_ptr<const solver::SolverModel> model = ORVEX_TRY(build_shared_model(document, *backend, stop_hz));
    ORVEX_CHECK(check_run_request(stop_hz, model->reference_impedance_ohms, flags));
    const solver::RunSettings settings = run_settings(stop_hz, model->reference_impedance_ohms, flags);
    solver::CalculationContext context =
        ORVEX_TRY(solver::check_run_settings(runtime.analysis_context_id, *model, settings));
    const std::uint64_t points = definition.frequencies().size();
    const std::uint64_t session_id =
        ORVEX_TRY(solver::start_sweep_session(runtime.sweep_session, context, definition));
    solver::SweepWorkerSlot slot = ORVEX_TRY(
        solver::spawn_sweep_worker(session_id, std::move(context), std::move(definition), model, std::move(backend)));

    runtime.result_source = AnalysisOperation::FrequencySweep;
    runtime.calculation_document_snapshot.reset();
    runtime.run_solver_model = std::move(model);
    runtime.sweep_progress = ProgressCounts{0, points};
    runtime.sweep_worker.emplace(std::move(slot));
    return {};
}

void cancel_calculations(AnalysisRuntime& runtime) {
    if (runtime.calculation_worker) {
        runtime.calculation_worker->cancel.raise();
        solver::CalculationSession& session = runtime.calculation_session;
        if (session.request)
            (void)solver::apply_calculation_transition(session, session.active_session_id,
                                                       {SessionState::Pending, SessionState::Running},
                                                       SessionState::Canceling, std::nullopt, std::nullopt);
    }
    if (runtime.sweep_worker) {
        runtime.sweep_worker->cancel.raise();
        solver::SweepSession& session = runtime.sweep_session;
        if (session.request)
            (void)solver::apply_sweep_transition(session, session.active_session_id,
                                                 {SessionState::Pending, SessionState::Running},
                                                 SessionState::Canceling, std::nullopt, std::nullopt);
    }
}

void reset_calculation_state(AnalysisRuntime& runtime) {
    cancel_calculations(runtime);
    retire_calculation_workers(runtime);
    runtime.analysis_context_id = domain::new_random_object_id();
    runtime.result_source = AnalysisOperation::None;
    // The ID counters stay, so no message of an earlier session can apply.
    runtime.calculation_session.request.reset();
    runtime.calculation_session.published.reset();
    runtime.calculation_session.failure.reset();
    runtime.calculation_session.last_complete.reset();
    runtime.sweep_session.request.reset();
    runtime.sweep_session.published.reset();
    runtime.sweep_session.failure.reset();
    runtime.sweep_session.last_complete.reset();
    runtime.calculation_document_snapshot.reset();
    runtime.run_solver_model.reset();
    runtime.sweep_progress.reset();
    clear_measurement_history(runtime.measurement_history);
}

std::vector<AnalysisPollEvent> poll_calculation_workers(AnalysisRuntime& runtime) {
    std::vector<AnalysisPollEvent> events;
    poll_calculation_channel(runtime, events);
    poll_sweep_channel(runtime, events);
    join_finished_retired_workers(runtime);
    return events;
}

void reset_analysis_for_new_context(AnalysisRuntime& runtime, const domain::LiveDocument& live) {
    (void)live;  // the optimization context will take its revision
    reset_calculation_state(runtime);
    runtime.result_cursor.reset();
    runtime.sweep_range_preset = false;
}

}  // namespace orvex::app
