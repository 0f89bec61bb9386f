#pragma once

#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/object_id.hpp"
#include "orvex/solver/contract/backend.hpp"
#include "orvex/solver/contract/cancel_flag.hpp"
#include "orvex/solver/contract/model.hpp"
#include "orvex/solver/contract/results.hpp"
#include "orvex/solver/session/channel.hpp"
#include "orvex/solver/session/sweep.hpp"

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>

namespace orvex::solver {

// ---------------------------------------------------------------------------
// Calculation and sweep workers. Each runs on a thread of its own with
// immutable inputs, reports by value through its own bounded channel and
// stops early when the owner raises its cancel flag. Only the owner thread
// reads the channel and applies the messages to the sessions.
// ---------------------------------------------------------------------------

inline constexpr std::string_view CALCULATION_WORKER_THREAD_NAME = "orvex-antenna-calculation";
inline constexpr std::string_view SWEEP_WORKER_THREAD_NAME = "orvex-antenna-frequency-sweep";

// Room for the only two messages a calculation sends, so it never waits.
inline constexpr std::size_t CALCULATION_CHANNEL_CAPACITY = 2;
// A sweep waits while this many messages are unread.
inline constexpr std::size_t SWEEP_CHANNEL_CAPACITY = 4;
// How long one receive of a slot drop waits before looking at the thread.
inline constexpr std::chrono::milliseconds WORKER_DRAIN_TIMEOUT{5};

// Without an outcome it is the started message; with one, the finished one.
struct CalculationWorkerMessage {
    std::uint64_t session_id = 0;
    std::optional<Result<CalculationOutput>> outcome;
};

struct SweepStarted {
    std::uint64_t session_id = 0;
};

struct SweepProgress {
    std::uint64_t session_id = 0;
    std::uint64_t completed_points = 0;
    std::uint64_t total_points = 0;
};

struct SweepFinished {
    std::uint64_t session_id = 0;
    Result<SweepResult> outcome;
};

// The variant index is the message tag: Started 0, Progress 1, Finished 2.
using SweepWorkerMessage = std::variant<SweepStarted, SweepProgress, SweepFinished>;

// A worker's join handle together with the worker's own record of having
// returned, which std::thread cannot tell.
class WorkerThread {
public:
    WorkerThread(std::thread thread, std::shared_ptr<const std::atomic<bool>> finished) noexcept
        : thread_(std::move(thread)), finished_(std::move(finished)) {}

    [[nodiscard]] bool is_finished() const noexcept { return finished_->load(); }
    void join() { thread_.join(); }
    // Lets the thread run on alone; it ends at its next send once the
    // receiver is gone, or at its next look at the raised flag.
    void detach() { thread_.detach(); }

private:
    std::thread thread_;
    std::shared_ptr<const std::atomic<bool>> finished_;
};

template <class Message>
class WorkerSlot;

void stop_calculation_worker(WorkerSlot<CalculationWorkerMessage>& slot) noexcept;
void stop_sweep_worker(WorkerSlot<SweepWorkerMessage>& slot) noexcept;

// What the owner keeps of one running worker. Dropping the slot stops the
// worker: the flag is raised and, unless the owner took the thread out to
// detach it, the channel is drained until the thread has ended and the
// thread is joined.
template <class Message>
class WorkerSlot {
public:
    WorkerSlot(Receiver<Message> receiver, CancelFlag cancel, std::optional<WorkerThread> thread) noexcept
        : receiver(std::move(receiver)), cancel(std::move(cancel)), thread(std::move(thread)) {}

    WorkerSlot(const WorkerSlot&) = delete;
    WorkerSlot& operator=(const WorkerSlot&) = delete;

    // A moved optional still holds its (moved-from) thread, and a copied
    // flag is the same flag: the moved-from slot must neither join nor
    // cancel the worker it handed on.
    WorkerSlot(WorkerSlot&& other) noexcept
        : receiver(std::move(other.receiver)),
          cancel(other.cancel),
          thread(std::exchange(other.thread, std::nullopt)),
          owns_worker_(std::exchange(other.owns_worker_, false)) {}
    WorkerSlot& operator=(WorkerSlot&& other) noexcept {
        if (this != &other) {
            stop();
            receiver = std::move(other.receiver);
            cancel = other.cancel;
            thread = std::exchange(other.thread, std::nullopt);
            owns_worker_ = std::exchange(other.owns_worker_, false);
        }
        return *this;
    }

    ~WorkerSlot() { stop(); }

    Receiver<Message> receiver;
    CancelFlag cancel;  // a second reference to the worker's flag
    std::optional<WorkerThread> thread;

private:
    bool owns_worker_ = true;

    void stop() noexcept {
        if (!owns_worker_)
            return;
        owns_worker_ = false;
        if constexpr (std::is_same_v<Message, CalculationWorkerMessage>)
            stop_calculation_worker(*this);
        else
            stop_sweep_worker(*this);
    }
};

using CalculationWorkerSlot = WorkerSlot<CalculationWorkerMessage>;
using SweepWorkerSlot = WorkerSlot<SweepWorkerMessage>;

// Checks the settings against the model and the backend against the model's
// copy of its identity and capabilities before any thread is started.
[[nodiscard]] Result<CalculationWorkerSlot> spawn_calculation_worker(std::uint64_t session_id,
                                                                     const domain::ObjectId& analysis_context_id,
                                                                     std::shared_ptr<const SolverModel> model,
                                                                     RunSettings settings,
                                                                     std::shared_ptr<const SolverBackend> backend);

// context is the one check_run_settings built for the sweep at its Stop
// frequency; the backend must be the context's.
[[nodiscard]] Result<SweepWorkerSlot> spawn_sweep_worker(std::uint64_t session_id, CalculationContext context,
                                                         SweepDefinition definition,
                                                         std::shared_ptr<const SolverModel> model,
                                                         std::shared_ptr<const SolverBackend> backend);

// One message without blocking, or Empty, or Disconnected once the worker
// has ended and everything was taken.
[[nodiscard]] Received<CalculationWorkerMessage> try_receive_calculation_message(CalculationWorkerSlot& slot);
[[nodiscard]] Received<SweepWorkerMessage> try_receive_sweep_message(SweepWorkerSlot& slot);

// The worker bodies; they run on the threads the spawn functions start.
void run_calculation_worker(Sender<CalculationWorkerMessage> sender, RunSettings settings,
                            std::shared_ptr<const SolverBackend> backend, std::shared_ptr<const SolverModel> model,
                            std::uint64_t session_id, CancelFlag cancel, domain::ObjectId analysis_context_id);
void run_sweep_worker(Sender<SweepWorkerMessage> sender, SweepDefinition definition, CalculationContext context,
                      std::shared_ptr<const SolverBackend> backend, std::shared_ptr<const SolverModel> model,
                      std::uint64_t session_id, CancelFlag cancel);

}  // namespace orvex::solver
