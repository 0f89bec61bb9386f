#include "orvex/app/analysis/calculation_dispatch.hpp"

#include "orvex/solver/session/run_preparation.hpp"
#include "orvex/solver/session/session.hpp"
#include "orvex/solver/session/worker.hpp"

#include <initializer_list>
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

DomainError canceled_error() { return make_error(DomainErrorCode::SolverCanceled, "Calculation was canceled"); }

Status require_backend(const std::shared_ptr<const solver::SolverBackend>& backend) {
    if (!backend)
        return fail(DomainErrorCode::InvalidSolverSettings, "Solver backend is missing");
    return {};
}

// A run whose model and context are ready; only its session and worker are
// left to start.
struct PreparedStart {
    solver::PreparedRun run;
    solver::CalculationContext context;
};

// The road both starts share up to the session: the old work is canceled
// and let go, then the run is prepared and checked against the analysis
// context. Nothing else changes on failure.
Result<PreparedStart> prepare_start(AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                                    const std::shared_ptr<const solver::SolverBackend>& backend, double frequency_hz,
                                    RunFlags flags) {
    cancel_calculations(runtime);
    retire_calculation_workers(runtime);
    runtime.model_findings.clear();
    ORVEX_CHECK(require_backend(backend));
    solver::RunPreparation prepared = solver::prepare_run_with_findings(document, *backend, frequency_hz, flags);
    runtime.model_findings = std::move(prepared.findings);
    solver::PreparedRun run = ORVEX_TRY(std::move(prepared.run));
    solver::CalculationContext context =
        ORVEX_TRY(solver::check_run_settings(runtime.analysis_context_id, *run.model, run.settings));
    return PreparedStart{.run = std::move(run), .context = std::move(context)};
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

Status start_calculation(AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                         std::shared_ptr<const solver::SolverBackend> backend, RunFlags flags) {
    PreparedStart start = ORVEX_TRY(
        prepare_start(runtime, document, backend, document.simulation.active_frequency.hertz(), flags));
    const std::uint64_t session_id =
        ORVEX_TRY(solver::start_calculation_session(runtime.calculation_session, std::move(start.context)));
    solver::CalculationWorkerSlot slot = ORVEX_TRY(solver::spawn_calculation_worker(
        session_id, runtime.analysis_context_id, start.run.model, start.run.settings, std::move(backend)));

    runtime.result_source = AnalysisOperation::SingleFrequency;
    runtime.calculation_document_snapshot = domain::clone_document(document);
    runtime.run_solver_model = std::move(start.run.model);
    runtime.sweep_progress.reset();
    runtime.calculation_worker.emplace(std::move(slot));
    return {};
}

Status start_frequency_sweep(AnalysisRuntime& runtime, const domain::AntennaDocument& document,
                             std::shared_ptr<const solver::SolverBackend> backend, solver::SweepDefinition definition,
                             RunFlags flags) {
    PreparedStart start = ORVEX_TRY(prepare_start(runtime, document, backend, definition.stop_hz(), flags));
    const std::uint64_t points = definition.frequencies().size();
    const std::uint64_t session_id =
        ORVEX_TRY(solver::start_sweep_session(runtime.sweep_session, start.context, definition));
    solver::SweepWorkerSlot slot = ORVEX_TRY(solver::spawn_sweep_worker(
        session_id, std::move(start.context), std::move(definition), start.run.model, std::move(backend)));

    runtime.result_source = AnalysisOperation::FrequencySweep;
    runtime.calculation_document_snapshot.reset();
    runtime.run_solver_model = std::move(start.run.model);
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
    reset_calculation_state(runtime);
    retire_optimization_job(runtime);
    // At the highest generation the state stays as it is.
    (void)renew_optimization_context(runtime.optimization_state, runtime.analysis_context_id,
                                     live.document().revision);
    runtime.optimization_definition.reset();
    runtime.optimization_progress.reset();
    runtime.optimization_preview_row.reset();
    runtime.result_cursor.reset();
    forget_pattern_view_context(runtime.pattern_view);
    runtime.sweep_range_preset = false;
}

}  // namespace orvex::app
