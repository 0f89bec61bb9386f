#include "orvex/app/analysis_runtime.hpp"

#include "orvex/domain/text.hpp"
#include "orvex/solver/opennec.hpp"

#include <string_view>
#include <thread>

namespace orvex::app {

namespace {

constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

// The length of the valid UTF-8 sequence at the start of text, or 0.
std::size_t valid_sequence_length(std::string_view text) {
    for (std::size_t length = 1; length <= 4 && length <= text.size(); ++length)
        if (domain::is_valid_utf8(text.substr(0, length)))
            return length;
    return 0;
}

// Path bytes as text; what is not UTF-8 becomes U+FFFD.
std::string path_text(const std::filesystem::path& path) {
    const std::string& bytes = path.native();
    if (domain::is_valid_utf8(bytes))
        return bytes;
    std::string text;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const std::size_t length = valid_sequence_length(rest);
        if (length == 0) {
            text += REPLACEMENT_CHARACTER;
            rest.remove_prefix(1);
        } else {
            text += rest.substr(0, length);
            rest.remove_prefix(length);
        }
    }
    return text;
}

template <class Message>
void retire_slot(std::optional<solver::WorkerSlot<Message>>& slot, RetiredWorkers& retired) {
    if (!slot)
        return;
    // A slot without a thread has handed its worker on; its flag is shared
    // with the new owner and must stay lowered.
    if (slot->thread) {
        retired.add(slot->cancel, std::move(*slot->thread));
        slot->thread.reset();
    }
    slot.reset();  // the channel goes with it, so a late send fails at once
}

}  // namespace

void retire_calculation_workers(AnalysisRuntime& runtime) {
    retire_slot(runtime.calculation_worker, runtime.retired_workers);
    retire_slot(runtime.sweep_worker, runtime.retired_workers);
}

void join_finished_retired_workers(AnalysisRuntime& runtime) { runtime.retired_workers.join_finished(); }

RetiredWorkers& RetiredWorkers::operator=(RetiredWorkers&& other) noexcept {
    if (this != &other) {
        stop_within(WORKER_EXIT_TIMEOUT);
        workers_ = std::move(other.workers_);
        other.workers_.clear();
    }
    return *this;
}

RetiredWorkers::~RetiredWorkers() { stop_within(WORKER_EXIT_TIMEOUT); }

void RetiredWorkers::add(solver::CancelFlag cancel, solver::WorkerThread thread) {
    cancel.raise();
    try {
        workers_.reserve(workers_.size() + 1);
    } catch (...) {
        // Without room to keep it, the worker can only be let go.
        thread.detach();
        return;
    }
    workers_.push_back(RetiredWorker{cancel, std::move(thread)});
}

void RetiredWorkers::join_finished() noexcept {
    std::erase_if(workers_, [](RetiredWorker& worker) {
        if (!worker.thread.is_finished())
            return false;
        try {
            worker.thread.join();
        } catch (...) {
        }
        return true;
    });
}

void RetiredWorkers::stop_within(std::chrono::steady_clock::duration timeout) noexcept {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (RetiredWorker& worker : workers_) {
        worker.cancel.raise();
        while (!worker.thread.is_finished() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(solver::WORKER_DRAIN_TIMEOUT);
        try {
            if (worker.thread.is_finished())
                worker.thread.join();
            else
                worker.thread.detach();
        } catch (...) {
        }
    }
    workers_.clear();
}

AnalysisRuntime::~AnalysisRuntime() {
    // The held workers join the let-go ones, whose drop waits for them all.
    retire_calculation_workers(*this);
}

AnalysisRuntime create_analysis_runtime(const domain::LiveDocument& live) {
    return create_analysis_runtime_with_engine(live, solver::locate_opennec_executable());
}

AnalysisRuntime create_analysis_runtime_with_engine(const domain::LiveDocument& live,
                                                    std::optional<std::filesystem::path> packaged_opennec_path) {
    (void)live;
    AnalysisRuntime runtime;
    if (packaged_opennec_path) {
        runtime.backend_choice = BackendChoice::OpenNec;
        runtime.opennec_path_text = path_text(*packaged_opennec_path);
    }
    runtime.packaged_opennec_path = std::move(packaged_opennec_path);
    return runtime;
}

bool has_running_calculation(const AnalysisRuntime& runtime) noexcept {
    return runtime.calculation_worker.has_value() || runtime.sweep_worker.has_value();
}

}  // namespace orvex::app
