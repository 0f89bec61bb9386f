/*
 * Tests the calculation worker, the sweep worker and the channel they report through. TestBackend
 * replaces the solver: it counts calls atomically, records each call's settings and thread name
 * under a mutex, and can fail, throw or block on the cancel flag at one chosen call, which each
 * test sets with act_at before spawning. Each test spawns a worker with a fixture's spawn helper,
 * then drains the slot's receiver until the worker has dropped its sender. For sweeps, trace_of
 * folds the message sequence into a Trace, so one comparison checks order, progress counts and the
 * final outcome.
 */
#include "orvex/solver/session/worker.hpp"

#include "results_fixture.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <pthread.h>
#endif

namespace orvex::solver {
namespace {

using namespace orvex::solver::testing;

// The sweep ends exactly at the model's frequency, and the sweep context's run frequency must
// equal it: the metadata test shows a run frequency of 14e6 being refused.
constexpr double STOP = MODEL_FREQUENCY;
// Only a guard against a hung worker; a passing test never comes near it.
constexpr auto GUARD = std::chrono::seconds(20);

// The given frequency at the reference impedance, with all four boolean options off.
RunSettings plain_settings(double frequency_hz) {
    return RunSettings{frequency_hz, REFERENCE_OHMS, false, false, false, false};
}

// A deterministic stand-in: answers every Feed of the model with a
// resistance derived from the frequency, and can fail, throw, or wait for
// the cancel flag at a chosen call.
class TestBackend final : public SolverBackend {
public:
    // Answer returns one feed result per model feed. Fail and ReportCanceled return
    // SolverProcessFailed and SolverCanceled errors. Throw raises std::runtime_error. The two Wait
    // actions poll the cancel flag every millisecond and then either answer or report
    // cancellation.
    enum class Action { Answer, Fail, ReportCanceled, Throw, WaitThenAnswer, WaitThenCancel };

    // The identity is validated from the model's own name, version and result nature, so only
    // backend_id can differ; any id other than the model's makes the spawn functions refuse this
    // backend as mismatched.
    explicit TestBackend(const SolverModel& model, std::string backend_id = "test.backend")
        : identity_(validate_backend_identity(backend_id, model.identity.display_name(), model.identity.version(),
                                              model.identity.result_nature())
                        .value()),
          capabilities_(model.capabilities) {}

    const BackendIdentity& identity() const noexcept override { return identity_; }
    const BackendCapabilities& capabilities() const noexcept override { return capabilities_; }

    // The action for the call with this 1-based number; others answer.
    void act_at(std::size_t call, Action action) {
        // These are plain fields that the worker thread reads inside calculate, so each test sets
        // them before spawning.
        special_call_ = call;
        special_action_ = action;
    }

    Result<BackendOutput> calculate(const SolverModel& model, const RunSettings& settings,
                                    const std::optional<CancelFlag>& cancel) const override {
        // The pre-increment gives a 1-based call number. A call is counted before its action runs,
        // so a failing or throwing call still counts: a failure at point two leaves calls() at 2.
        const std::size_t call = ++calls_;
        {
            std::lock_guard lock(mutex_);
            settings_.push_back(settings);
#if defined(__linux__)
            // Linux limits a thread name to 15 characters plus the terminator, which is why the
            // tests compare against the first 15 characters of the worker's name constant.
            char name[32] = {};
            pthread_getname_np(pthread_self(), name, sizeof name);
            thread_name_ = name;
#endif
        }
        const Action action = call == special_call_ ? special_action_ : Action::Answer;
        switch (action) {
            case Action::Fail:
                return domain::fail(DomainErrorCode::SolverProcessFailed, "backend gave up");
            case Action::ReportCanceled:
                return domain::fail(DomainErrorCode::SolverCanceled, "backend stopped");
            case Action::Throw:
                throw std::runtime_error("backend broke");
            case Action::WaitThenAnswer:
            case Action::WaitThenCancel:
                // The loop waits until a flag is present and raised. A call made without a cancel
                // flag never leaves it, so the Wait actions are only used with workers that pass
                // their slot's flag.
                while (!cancel || !cancel->is_raised())
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (action == Action::WaitThenCancel)
                    return domain::fail(DomainErrorCode::SolverCanceled, "backend stopped");
                break;
            case Action::Answer:
                break;
        }
        // Each feed gets feed_result with the frequency in MHz. For example, 14e6 Hz gives
        // feed_result(id, 14.0), which is the same value point_at and the expected outputs build.
        std::vector<FeedResult> feeds;
        for (const SolverFeed& feed : model.feeds)
            feeds.push_back(feed_result(feed.feed_id, settings.frequency_hz / 1e6));
        return BackendOutput{std::move(feeds), {}, {}, {}, {}};
    }

    std::size_t calls() const { return calls_.load(); }
    std::vector<RunSettings> settings_seen() const {
        std::lock_guard lock(mutex_);
        return settings_;
    }
    std::string thread_name() const {
        std::lock_guard lock(mutex_);
        return thread_name_;
    }
    // Yields until count calls have begun or GUARD runs out. It returns silently on timeout and
    // leaves the failure to the assertions that follow.
    void wait_for_calls(std::size_t count) const {
        const auto deadline = std::chrono::steady_clock::now() + GUARD;
        while (calls_.load() < count && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();
    }

private:
    BackendIdentity identity_;
    BackendCapabilities capabilities_;
    std::size_t special_call_ = 0;
    Action special_action_ = Action::Answer;
    // These fields are mutable because calculate is const yet must count and record.
    mutable std::atomic<std::size_t> calls_{0};
    mutable std::mutex mutex_;
    mutable std::vector<RunSettings> settings_;
    mutable std::string thread_name_;
};

using Action = TestBackend::Action;

// Every message until the worker has ended and the channel is empty.
template <class Message>
std::vector<Message> drain(WorkerSlot<Message>& slot) {
    std::vector<Message> messages;
    const auto deadline = std::chrono::steady_clock::now() + GUARD;
    while (std::chrono::steady_clock::now() < deadline) {
        // A 50 ms wait that times out brings no message, and the loop tries again. Disconnected
        // comes only once the worker has dropped its sender and everything queued has been read,
        // so no message is lost.
        Received<Message> received = slot.receiver.receive_for(std::chrono::milliseconds(50));
        if (received.status == ReceiveStatus::Disconnected)
            return messages;
        if (received.message)
            messages.push_back(std::move(*received.message));
    }
    // After GUARD the messages gathered so far are still returned, so the caller's size assertions
    // report what did arrive.
    ADD_FAILURE() << "worker did not end";
    return messages;
}

// ---------------------------------------------------------------------------
// Calculation worker

class CalculationWorkerTest : public ::testing::Test {
protected:
    std::shared_ptr<const SolverModel> model = std::make_shared<const SolverModel>(test_model());
    // The backend is built from this same model, so its identity matches unless a test passes
    // another id.
    std::shared_ptr<TestBackend> backend = std::make_shared<TestBackend>(*model);

    // Session 7 by default. value() makes a refused spawn end the test at once.
    CalculationWorkerSlot spawn(std::uint64_t session_id = 7) {
        return spawn_calculation_worker(session_id, CONTEXT_ID, model, plain_settings(MODEL_FREQUENCY), backend)
            .value();
    }
};

TEST_F(CalculationWorkerTest, SendsStartedThenTheCheckedOutput) {
    CalculationWorkerSlot slot = spawn();
    const auto messages = drain(slot);
    // Exactly two messages: Started, with no outcome, and then the outcome.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].session_id, 7u);
    EXPECT_FALSE(messages[0].outcome);
    EXPECT_EQ(messages[1].session_id, 7u);
    ASSERT_TRUE(messages[1].outcome);
    // The expected outcome is what validate_complete_output makes of the very output TestBackend
    // returns at MODEL_FREQUENCY, so the worker must pass its backend output through the same
    // check.
    const auto expected =
        validate_complete_output(CONTEXT_ID, *model, plain_settings(MODEL_FREQUENCY),
                                 BackendOutput{{feed_result(FEED_A, MODEL_FREQUENCY / 1e6),
                                                feed_result(FEED_B, MODEL_FREQUENCY / 1e6)},
                                               {}, {}, {}, {}},
                                 false);
    EXPECT_EQ(*messages[1].outcome, expected);
    EXPECT_EQ(backend->calls(), 1u);
    EXPECT_EQ(backend->settings_seen(), std::vector<RunSettings>{plain_settings(MODEL_FREQUENCY)});
    EXPECT_EQ(try_receive_calculation_message(slot).status, ReceiveStatus::Disconnected);
#if defined(__linux__)
    EXPECT_EQ(backend->thread_name(), std::string{CALCULATION_WORKER_THREAD_NAME.substr(0, 15)});
#endif
}

TEST_F(CalculationWorkerTest, OutcomeOfTheBackendOrOfCancellation) {
    struct Case {
        Action action;
        DomainError expected;
    };
    const Case cases[] = {
        {Action::Fail, {DomainErrorCode::SolverProcessFailed, "backend gave up"}},
        {Action::ReportCanceled, {DomainErrorCode::SolverCanceled, "backend stopped"}},
        // The output came back after the user cancelled: never published.
        {Action::WaitThenAnswer, {DomainErrorCode::SolverCanceled, "Calculation was canceled"}},
        {Action::WaitThenCancel, {DomainErrorCode::SolverCanceled, "backend stopped"}},
    };
    // Each case gets a fresh backend, because the call number and the counters are per backend.
    for (const Case& c : cases) {
        backend = std::make_shared<TestBackend>(*model);
        backend->act_at(1, c.action);
        CalculationWorkerSlot slot = spawn();
        backend->wait_for_calls(1);
        // Cancel is raised only after wait_for_calls shows the worker is inside the call, so the
        // worker is sure to see the flag while blocked rather than before calling.
        if (c.action == Action::WaitThenAnswer || c.action == Action::WaitThenCancel)
            slot.cancel.raise();
        const auto messages = drain(slot);
        ASSERT_EQ(messages.size(), 2u) << c.expected.detail;
        ASSERT_TRUE(messages[1].outcome);
        ASSERT_FALSE(*messages[1].outcome);
        EXPECT_EQ(messages[1].outcome->error(), c.expected);
    }
}

// The exception is caught on the worker thread and turned into an error outcome whose detail is
// the fixed prefix followed by what(). The test process keeps running.
TEST_F(CalculationWorkerTest, ThrowingBackendEndsOnlyTheWorkerAndReportsWhy) {
    backend->act_at(1, Action::Throw);
    CalculationWorkerSlot slot = spawn();
    const auto messages = drain(slot);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_FALSE(messages[0].outcome);
    EXPECT_EQ(messages[1].session_id, 7u);
    ASSERT_TRUE(messages[1].outcome);
    ASSERT_FALSE(*messages[1].outcome);
    EXPECT_EQ(messages[1].outcome->error(),
              (DomainError{DomainErrorCode::SolverExecutionFailed, "Calculation worker failed: backend broke"}));
}

// Both refusals come from the spawn call itself, so the backend is never called.
TEST_F(CalculationWorkerTest, RefusesBeforeStartingAThread) {
    const auto other = std::make_shared<TestBackend>(*model, "other.backend");
    auto mismatch = spawn_calculation_worker(1, CONTEXT_ID, model, plain_settings(MODEL_FREQUENCY), other);
    expect_error(mismatch, DomainErrorCode::SolverExecutionFailed,
                 "Execution backend does not match the immutable Solver Model", "other backend");

    const RunSettings wrong = plain_settings(MODEL_FREQUENCY * 2);
    // This call also passes the mismatched backend, yet the error returned is
    // check_run_settings's. The settings are therefore checked before the backend identity.
    auto settings = spawn_calculation_worker(1, CONTEXT_ID, model, wrong, other);
    ASSERT_FALSE(settings);
    EXPECT_EQ(settings.error(), check_run_settings(CONTEXT_ID, *model, wrong).error());
    EXPECT_EQ(other->calls(), 0u);
}

TEST_F(CalculationWorkerTest, DroppingTheSlotStopsABlockedWorker) {
    backend->act_at(1, Action::WaitThenCancel);
    // The slot sits in an optional so its moved-from husk can be destroyed on its own.
    std::optional<CalculationWorkerSlot> slot{spawn()};
    backend->wait_for_calls(1);
    CalculationWorkerSlot moved = std::move(*slot);
    slot.reset();  // the moved-from slot neither cancels nor joins
    EXPECT_EQ(backend->calls(), 1u);
    // Started is already queued although the backend is still blocked, so the worker sends Started
    // before it calls the backend.
    EXPECT_EQ(moved.receiver.try_receive().status, ReceiveStatus::Received);  // started
    EXPECT_FALSE(moved.cancel.is_raised());
    { CalculationWorkerSlot dropped = std::move(moved); }
    EXPECT_TRUE(moved.cancel.is_raised());
}

// ---------------------------------------------------------------------------
// Sweep worker

class SweepWorkerTest : public ::testing::Test {
protected:
    std::shared_ptr<const SolverModel> model = std::make_shared<const SolverModel>(test_model(STOP));
    std::shared_ptr<TestBackend> backend = std::make_shared<TestBackend>(*model);
    // Three points from 14e6 up to STOP.
    SweepDefinition definition = plan_frequency_sweep(14e6, STOP, 3).value();
    // The sixth setting is on here, and the backend sees it at every point with only the frequency
    // changed.
    CalculationContext context =
        check_run_settings(CONTEXT_ID, *model, RunSettings{STOP, REFERENCE_OHMS, false, false, false, true}).value();

    SweepWorkerSlot spawn(std::uint64_t session_id = 5) {
        return spawn_sweep_worker(session_id, context, definition, model, backend).value();
    }
    // The point expected for a frequency: both feeds answered at that frequency in MHz, and no
    // second part.
    SweepPoint point_at(double frequency) const {
        return SweepPoint{{feed_result(FEED_A, frequency / 1e6), feed_result(FEED_B, frequency / 1e6)},
                          std::nullopt, frequency};
    }
    // The expected points for the first count frequencies of the plan, in order.
    std::vector<SweepPoint> first_points(std::size_t count) const {
        std::vector<SweepPoint> points;
        for (std::size_t k = 0; k < count; ++k)
            points.push_back(point_at(definition.frequencies()[k]));
        return points;
    }
};

// Started, progress per point, finished: the sequence as a value to compare.
struct Trace {
    // The session id of every message, in arrival order.
    std::vector<std::uint64_t> session_ids;
    // Each progress message as completed points over total points.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    bool started_first = false;
    // The outcome of the Finished message, if one arrived.
    std::optional<Result<SweepResult>> finished;
};

// Any message that is neither Started nor Progress is taken to be Finished. A second Finished is
// flagged as a test failure and replaces the first.
Trace trace_of(std::vector<SweepWorkerMessage> messages) {
    Trace trace;
    trace.started_first = !messages.empty() && std::holds_alternative<SweepStarted>(messages.front());
    for (SweepWorkerMessage& message : messages) {
        if (auto* started = std::get_if<SweepStarted>(&message)) {
            trace.session_ids.push_back(started->session_id);
        } else if (auto* progress = std::get_if<SweepProgress>(&message)) {
            trace.session_ids.push_back(progress->session_id);
            trace.progress.emplace_back(progress->completed_points, progress->total_points);
        } else {
            auto& finished = std::get<SweepFinished>(message);
            EXPECT_FALSE(trace.finished) << "two finished messages";
            trace.session_ids.push_back(finished.session_id);
            trace.finished = std::move(finished.outcome);
        }
    }
    return trace;
}

TEST_F(SweepWorkerTest, CompleteSweepCallsTheBackendOncePerPointInOrder) {
    SweepWorkerSlot slot = spawn();
    const Trace trace = trace_of(drain(slot));
    EXPECT_TRUE(trace.started_first);
    // Five ids: Started, three progress messages and Finished, all carrying session 5.
    EXPECT_EQ(trace.session_ids, (std::vector<std::uint64_t>{5, 5, 5, 5, 5}));
    EXPECT_EQ(trace.progress, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{1, 3}, {2, 3}, {3, 3}}));
    ASSERT_TRUE(trace.finished);
    ASSERT_TRUE(*trace.finished);
    const SweepResult& result = **trace.finished;
    EXPECT_EQ(result.termination, SweepTermination::Complete);
    EXPECT_EQ(result.context, context);
    EXPECT_EQ(result.points, first_points(3));

    std::vector<RunSettings> expected;
    for (const double f : definition.frequencies())
        expected.push_back(RunSettings{f, REFERENCE_OHMS, false, false, false, true});
    EXPECT_EQ(backend->settings_seen(), expected);
#if defined(__linux__)
    EXPECT_EQ(backend->thread_name(), std::string{SWEEP_WORKER_THREAD_NAME.substr(0, 15)});
#endif
}

// Each action is set at the second of three points, so exactly one point has completed when the
// sweep ends.
TEST_F(SweepWorkerTest, EndingsAtTheSecondPoint) {
    struct Case {
        Action action;
        SweepTermination termination;
        std::optional<DomainError> failure;
    };
    const Case cases[] = {
        {Action::Fail, SweepTermination::Failed, DomainError{DomainErrorCode::SolverProcessFailed, "backend gave up"}},
        {Action::ReportCanceled, SweepTermination::Canceled, std::nullopt},
        {Action::WaitThenAnswer, SweepTermination::Canceled, std::nullopt},
        {Action::WaitThenCancel, SweepTermination::Canceled, std::nullopt},
    };
    for (const Case& c : cases) {
        backend = std::make_shared<TestBackend>(*model);
        backend->act_at(2, c.action);
        SweepWorkerSlot slot = spawn();
        backend->wait_for_calls(2);
        if (c.action == Action::WaitThenAnswer || c.action == Action::WaitThenCancel)
            slot.cancel.raise();
        const Trace trace = trace_of(drain(slot));
        const auto what = static_cast<int>(c.action);
        EXPECT_EQ(trace.progress, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{1, 3}})) << what;
        ASSERT_TRUE(trace.finished) << what;
        // Even a backend failure yields a successful outcome: a partial SweepResult holding the
        // points done so far.
        ASSERT_TRUE(*trace.finished) << what;
        const SweepResult& result = **trace.finished;
        EXPECT_EQ(result.termination, c.termination) << what;
        EXPECT_EQ(result.points, first_points(1)) << what;
        EXPECT_EQ(result.failure, c.failure) << what;
        // A resume frequency is given only for a failure. Here that is the second planned
        // frequency, the point that failed, while a canceled sweep gives none.
        EXPECT_EQ(result.has_next_frequency, c.failure.has_value()) << what;
        if (c.failure) {
            EXPECT_EQ(result.next_frequency_hz, definition.frequencies()[1]) << what;
        }
        EXPECT_EQ(backend->calls(), 2u) << what;
    }
}

// Unlike a backend failure, an exception makes the whole outcome an error, and the completed first
// point is not returned.
TEST_F(SweepWorkerTest, ThrowingBackendEndsTheSweepWithTheCause) {
    backend->act_at(2, Action::Throw);
    SweepWorkerSlot slot = spawn();
    const Trace trace = trace_of(drain(slot));
    EXPECT_TRUE(trace.started_first);
    EXPECT_EQ(trace.progress, (std::vector<std::pair<std::uint64_t, std::uint64_t>>{{1, 3}}));
    ASSERT_TRUE(trace.finished);
    ASSERT_FALSE(*trace.finished);
    EXPECT_EQ(trace.finished->error(),
              (DomainError{DomainErrorCode::SolverExecutionFailed, "Sweep worker failed: backend broke"}));
}

// The spawn itself succeeds, since value() is used, but the worker refuses before any point: no
// progress is sent and the backend is never called.
TEST_F(SweepWorkerTest, RefusesAbsoluteGainWithoutPatternAtTheFirstPoint) {
    context.run_settings.absolute_gain = true;
    SweepWorkerSlot slot = spawn();
    const Trace trace = trace_of(drain(slot));
    EXPECT_TRUE(trace.progress.empty());
    ASSERT_TRUE(trace.finished);
    expect_error(*trace.finished, DomainErrorCode::InvalidSolverSettings,
                 "Absolute gain output requires a radiation pattern request", "absolute gain");
    EXPECT_EQ(backend->calls(), 0u);
}

// Each of the three mismatches is refused by the spawn itself, with the same detail text.
TEST_F(SweepWorkerTest, RefusesMismatchedMetadataBeforeStartingAThread) {
    const std::string detail = "Sweep execution metadata, model or backend capability does not match";
    CalculationContext low = context;
    low.run_settings.frequency_hz = 14e6;
    expect_error(spawn_sweep_worker(1, low, definition, model, backend), DomainErrorCode::SolverExecutionFailed,
                 detail, "run frequency");
    CalculationContext segmented = context;
    // One step below STOP is still refused, so the segmented frequency must equal the stop
    // frequency exactly.
    segmented.segmented_frequency_hz = std::nextafter(STOP, 0.0);
    expect_error(spawn_sweep_worker(1, segmented, definition, model, backend),
                 DomainErrorCode::SolverExecutionFailed, detail, "segmented frequency");
    expect_error(spawn_sweep_worker(1, context, definition, model, std::make_shared<TestBackend>(*model, "other")),
                 DomainErrorCode::SolverExecutionFailed, detail, "backend");
    EXPECT_EQ(backend->calls(), 0u);
}

TEST_F(SweepWorkerTest, DroppingTheSlotFreesAWorkerWaitingOnAFullChannel) {
    // Ten points keep the sweep from finishing before the channel fills. The check then shows it
    // stopped at call 4 of 10.
    definition = plan_frequency_sweep(13e6, STOP, 10).value();
    {
        SweepWorkerSlot slot = spawn();
        // Started and three progress messages fill the channel; the fourth
        // progress waits for room.
        backend->wait_for_calls(4);
    }
    // The drop drained the channel and the worker saw the flag before its
    // next point.
    EXPECT_EQ(backend->calls(), 4u);
}

// ---------------------------------------------------------------------------
// Channel

TEST(Channel, BoundedSenderWaitsAndReceiverSeesDisconnect) {
    // A capacity of 2 with five sends forces the producer to block on send until the reader makes
    // room.
    auto [sender, receiver] = make_channel<int>(2);
    // The producer thread owns the sender. When the thread ends the sender is destroyed, which is
    // what the reader sees as Disconnected once all five values are read.
    std::thread producer([sender = std::move(sender)]() mutable {
        for (int k = 0; k < 5; ++k)
            ASSERT_TRUE(sender.send(k));
    });
    std::vector<int> got;
    const auto deadline = std::chrono::steady_clock::now() + GUARD;
    while (std::chrono::steady_clock::now() < deadline) {
        Received<int> r = receiver.receive_for(std::chrono::milliseconds(50));
        if (r.status == ReceiveStatus::Disconnected)
            break;
        if (r.message)
            got.push_back(*r.message);
    }
    // Joining after the loop is possible because Disconnected was seen, which means the producer
    // has already finished.
    producer.join();
    EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(receiver.try_receive().status, ReceiveStatus::Disconnected);
}

TEST(Channel, SendFailsOnceTheReceiverIsGone) {
    // This channel is made with no capacity limit.
    auto [sender, receiver] = make_channel<int>(std::nullopt);
    EXPECT_TRUE(sender.send(1));
    EXPECT_EQ(receiver.try_receive().message, std::optional<int>{1});
    // Empty means nothing is queued while the sender is still alive, unlike Disconnected.
    EXPECT_EQ(receiver.try_receive().status, ReceiveStatus::Empty);
    { auto gone = std::move(receiver); }
    // With the receiver destroyed, send reports false instead of queueing the value.
    EXPECT_FALSE(sender.send(2));
}

}  // namespace
}  // namespace orvex::solver
