/*
 * Runs solver calculations and frequency sweeps on background threads that report to their owner
 * through bounded channels. The spawn functions first check that model, backend and settings
 * agree, failing at once with no thread started. start_worker then creates the channel, a cancel
 * flag and a finished flag, and launches the body on a named thread. The returned slot holds the
 * receiver, a copy of the flag and the thread. The owner polls with the try_receive functions and
 * ends a worker with the stop functions, which raise the flag, drain the channel and join.
 */
#include "orvex/solver/session/worker.hpp"

#include <exception>
#include <string>
#include <system_error>
#include <vector>

#if defined(__linux__)
#include <pthread.h>
#endif

namespace orvex::solver {

using domain::DomainErrorCode;
using domain::fail;

namespace {

// Linux keeps at most 15 bytes of a thread name; the rest is cut so the
// call does not fail, and the cut names still tell the two workers apart.
void name_current_thread(std::string_view name) noexcept {
#if defined(__linux__)
    constexpr std::size_t LINUX_THREAD_NAME_MAX_BYTES = 15;
    const std::string kept{name.substr(0, LINUX_THREAD_NAME_MAX_BYTES)};
    (void)pthread_setname_np(pthread_self(), kept.c_str());
#else
    (void)name;
#endif
}

// What a worker body threw, for its failure message.
std::string exception_text(const std::exception_ptr& error) {
    // Rethrowing is the only way to inspect an exception_ptr. Standard exceptions give their
    // what() text; anything else gives a fixed text.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

// Starts body(sender, flag) on a named thread. Nothing thrown on the thread
// escapes it: what the body threw goes to the owner as the finished message
// failed(<the exception's text>); should even that fail, the owner still
// sees the channel disconnect when the sender is dropped on the way out.
template <class Message, class Body, class Failed>
Result<WorkerSlot<Message>> start_worker(std::string_view thread_name, std::size_t capacity,
                                         std::string_view start_failure, Body body, Failed failed) {
    // Both channel creation and thread creation sit inside this try. A thread that cannot start
    // throws std::system_error, whose code message is appended to start_failure. Other standard
    // exceptions, such as a failed allocation, give their what() text instead.
    try {
        auto [sender, receiver] = make_channel<Message>(capacity);
        CancelFlag cancel;
        // The thread and the slot's WorkerThread share this flag. It is set only after the sender
        // is gone, which stop_worker's drain loop relies on.
        auto finished = std::make_shared<std::atomic<bool>>(false);
        // The lambda is mutable so that the captured sender can be moved out at the end. It is
        // noexcept, so any exception that escaped it would call std::terminate; the nested try
        // blocks keep that from happening.
        std::thread thread([thread_name, finished, cancel, sender = std::move(sender), body = std::move(body),
                            failed = std::move(failed)]() mutable noexcept {
            name_current_thread(thread_name);
            try {
                body(Sender<Message>(sender), cancel);  // this copy stays for the failure
            } catch (...) {
                // Building the failure message or sending it may itself throw. The empty handler
                // stops that from reaching the noexcept boundary.
                try {
                    (void)sender.send(failed(exception_text(std::current_exception())));
                } catch (...) {
                }
            }
            { auto done = std::move(sender); }  // the channel disconnects before the thread counts as finished
            // After this store, the drain loop in stop_worker stops waiting on the channel and
            // joins.
            finished->store(true);
        });
        // The slot keeps a copy of the cancel flag. Copies share their raised state, so raising
        // the slot's copy is seen by the body on the thread.
        return WorkerSlot<Message>(std::move(receiver), cancel, WorkerThread(std::move(thread), finished));
    } catch (const std::system_error& error) {
        return fail(DomainErrorCode::SolverExecutionFailed, std::string{start_failure} + error.code().message());
    } catch (const std::exception& error) {
        return fail(DomainErrorCode::SolverExecutionFailed, std::string{start_failure} + error.what());
    }
}

template <class Message>
void stop_worker(WorkerSlot<Message>& slot) noexcept {
    // The flag is raised first so that the body begins to wind down while this function drains and
    // joins. This also happens when the slot has no thread.
    slot.cancel.raise();
    if (!slot.thread)
        return;
    try {
        // Draining frees a sweep worker that waits on a full channel.
        while (!slot.thread->is_finished()) {
            // Each wait is bounded by WORKER_DRAIN_TIMEOUT, so is_finished is checked again
            // between waits. Any messages received here are discarded.
            if (slot.receiver.receive_for(WORKER_DRAIN_TIMEOUT).status == ReceiveStatus::Disconnected)
                break;  // the body has returned; join waits out the rest
        }
        slot.thread->join();
    } catch (...) {
        // Joining can only fail for a thread that cannot be joined; there
        // is nothing left to wait for then.
    }
    // With the thread gone, a second stop only raises the flag again and returns.
    slot.thread.reset();
}

// A sweep point reuses every setting of the stop frequency except the frequency. For example,
// stop-frequency settings at 14.2 MHz become the same settings at 7 MHz.
RunSettings sweep_point_settings(const RunSettings& stop_settings, double frequency_hz) {
    RunSettings settings = stop_settings;
    settings.frequency_hz = frequency_hz;
    return settings;
}

}  // namespace

void stop_calculation_worker(CalculationWorkerSlot& slot) noexcept { stop_worker(slot); }

void stop_sweep_worker(SweepWorkerSlot& slot) noexcept { stop_worker(slot); }

Received<CalculationWorkerMessage> try_receive_calculation_message(CalculationWorkerSlot& slot) {
    return slot.receiver.try_receive();
}

Received<SweepWorkerMessage> try_receive_sweep_message(SweepWorkerSlot& slot) { return slot.receiver.try_receive(); }

Result<CalculationWorkerSlot> spawn_calculation_worker(std::uint64_t session_id,
                                                       const domain::ObjectId& analysis_context_id,
                                                       std::shared_ptr<const SolverModel> model, RunSettings settings,
                                                       std::shared_ptr<const SolverBackend> backend) {
    // A null model or backend and an identity or capability mismatch all report this same text.
    static constexpr std::string_view MISMATCH = "Execution backend does not match the immutable Solver Model";
    if (!model || !backend)
        return fail(DomainErrorCode::SolverExecutionFailed, std::string{MISMATCH});
    // The context built here is only a check; the worker builds its own.
    (void)ORVEX_TRY(check_run_settings(analysis_context_id, *model, settings));
    // The conditions are written as negated operator== so the identity and capability types need
    // only define equality.
    if (!(backend->identity() == model->identity) || !(backend->capabilities() == model->capabilities))
        return fail(DomainErrorCode::SolverExecutionFailed, std::string{MISMATCH});

    // The failure lambda captures only session_id. It can therefore still build its message after
    // the body has moved the model, backend and settings away.
    return start_worker<CalculationWorkerMessage>(
        CALCULATION_WORKER_THREAD_NAME, CALCULATION_CHANNEL_CAPACITY, "Cannot start calculation worker: ",
        [settings, backend = std::move(backend), model = std::move(model), session_id, analysis_context_id](
            Sender<CalculationWorkerMessage> sender, CancelFlag cancel) mutable {
            run_calculation_worker(std::move(sender), settings, std::move(backend), std::move(model), session_id,
                                   cancel, analysis_context_id);
        },
        [session_id](const std::string& cause) {
            return CalculationWorkerMessage{
                session_id, fail(DomainErrorCode::SolverExecutionFailed, "Calculation worker failed: " + cause)};
        });
}

Result<SweepWorkerSlot> spawn_sweep_worker(std::uint64_t session_id, CalculationContext context,
                                           SweepDefinition definition, std::shared_ptr<const SolverModel> model,
                                           std::shared_ptr<const SolverBackend> backend) {
    // The context must have been built for the sweep's stop frequency, in both its run settings
    // and its segmentation. Each point is later run with those stop settings at its own frequency.
    const double stop_hz = definition.stop_hz();
    if (!model || !backend || !(context.run_settings.frequency_hz == stop_hz) ||
        !(context.segmented_frequency_hz == stop_hz) || !(backend->identity() == context.identity) ||
        !(backend->capabilities() == context.capabilities))
        return fail(DomainErrorCode::SolverExecutionFailed,
                    "Sweep execution metadata, model or backend capability does not match");

    return start_worker<SweepWorkerMessage>(
        SWEEP_WORKER_THREAD_NAME, SWEEP_CHANNEL_CAPACITY, "Cannot start sweep worker: ",
        [definition = std::move(definition), context = std::move(context), backend = std::move(backend),
         model = std::move(model), session_id](Sender<SweepWorkerMessage> sender, CancelFlag cancel) mutable {
            run_sweep_worker(std::move(sender), std::move(definition), std::move(context), std::move(backend),
                             std::move(model), session_id, cancel);
        },
        [session_id](const std::string& cause) -> SweepWorkerMessage {
            return SweepFinished{session_id,
                                 fail(DomainErrorCode::SolverExecutionFailed, "Sweep worker failed: " + cause)};
        });
}

void run_calculation_worker(Sender<CalculationWorkerMessage> sender, RunSettings settings,
                            std::shared_ptr<const SolverBackend> backend, std::shared_ptr<const SolverModel> model,
                            std::uint64_t session_id, CancelFlag cancel, domain::ObjectId analysis_context_id) {
    // The first message carries no outcome and marks the start. If it cannot be sent, the receiver
    // is gone and no calculation is run.
    if (!sender.send(CalculationWorkerMessage{session_id, std::nullopt}))
        return;

    // The backend gets the flag so it can end early when cancellation is raised.
    Result<BackendOutput> answer = backend->calculate(*model, settings, std::optional<CancelFlag>{cancel});
    // The lambda folds three paths into one outcome: backend error, cancellation, or validated
    // output.
    Result<CalculationOutput> outcome = [&]() -> Result<CalculationOutput> {
        if (!answer)
            return fail(std::move(answer).error());
        // A result that arrives after cancellation is never published.
        if (cancel.is_raised())
            return fail(DomainErrorCode::SolverCanceled, "Calculation was canceled");
        return validate_complete_output(analysis_context_id, *model, settings, std::move(*answer), false);
    }();
    (void)sender.send(CalculationWorkerMessage{session_id, std::move(outcome)});
}

void run_sweep_worker(Sender<SweepWorkerMessage> sender, SweepDefinition definition, CalculationContext context,
                      std::shared_ptr<const SolverBackend> backend, std::shared_ptr<const SolverModel> model,
                      std::uint64_t session_id, CancelFlag cancel) {
    const std::vector<double>& frequencies = definition.frequencies();
    const std::uint64_t total = frequencies.size();
    std::vector<SweepPoint> points;
    // Reserving one slot per frequency means push_back never reallocates during the sweep.
    points.reserve(frequencies.size());

    // finish moves points into validation, so every path calls it at most once and then returns.
    // On a failure, has_next and next_hz carry the frequency that failed. Cancellation and
    // completion pass false and 0.0.
    const auto finish = [&](SweepTermination termination, bool has_next, double next_hz,
                            std::optional<DomainError> failure) {
        Result<SweepResult> result = validate_sweep_result(context, definition, std::move(points), termination,
                                                           has_next, next_hz, std::move(failure));
        (void)sender.send(SweepFinished{session_id, std::move(result)});
    };
    // refuse reports a settings error directly, without validating or keeping the points gathered
    // so far.
    const auto refuse = [&](const char* detail) {
        (void)sender.send(SweepFinished{session_id, fail(DomainErrorCode::InvalidSolverSettings, detail)});
    };

    if (!sender.send(SweepStarted{session_id}))
        return;

    const RunSettings& stop_settings = context.run_settings;
    for (const double frequency_hz : frequencies) {
        // The flag is checked before each backend call, so a raise between points stops the sweep
        // before the next point begins.
        if (cancel.is_raised())
            return finish(SweepTermination::Canceled, false, 0.0, std::nullopt);
        // Written as !(x > 0.0) so that NaN is refused too: NaN > 0.0 is false.
        if (!(frequency_hz > 0.0) || !(stop_settings.reference_impedance_ohms > 0.0))
            return refuse("Solver frequency and reference impedance must be positive");
        if (stop_settings.absolute_gain && !stop_settings.radiation_pattern)
            return refuse("Absolute gain output requires a radiation pattern request");

        Result<BackendOutput> answer = backend->calculate(*model, sweep_point_settings(stop_settings, frequency_hz),
                                                          std::optional<CancelFlag>{cancel});
        if (!answer) {
            // A backend error counts as cancellation when the flag is up or when the backend
            // itself reported SolverCanceled. Such a sweep therefore ends Canceled rather than
            // Failed.
            if (cancel.is_raised() || answer.error().code == DomainErrorCode::SolverCanceled)
                return finish(SweepTermination::Canceled, false, 0.0, std::nullopt);
            return finish(SweepTermination::Failed, true, frequency_hz, std::move(answer).error());
        }
        // A point computed after the flag was raised is dropped and not validated.
        if (cancel.is_raised())
            return finish(SweepTermination::Canceled, false, 0.0, std::nullopt);
        Result<SweepPoint> point = validate_sweep_point(frequency_hz, *model, std::move(*answer));
        if (!point)
            return finish(SweepTermination::Failed, true, frequency_hz, std::move(point).error());

        points.push_back(std::move(*point));
        // Progress reports points so far against the total, such as 3 of 10. A failed send means
        // the receiver is gone, so the worker returns without sending a finish message.
        if (!sender.send(SweepProgress{session_id, points.size(), total}))
            return;
    }
    finish(SweepTermination::Complete, false, 0.0, std::nullopt);
}

}  // namespace orvex::solver
