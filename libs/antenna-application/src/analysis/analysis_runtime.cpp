/*
 * Owns the lifetime of the analysis runtime's background work and the setup it starts with.
 * Retiring a calculation slot or an optimization job raises its cancel flag and moves its thread
 * into RetiredWorkers. RetiredWorkers joins threads once they have finished and, when dropped,
 * waits for the rest within one shared timeout before detaching them. Creating a runtime locates
 * the packaged OpenNEC engine, from an environment variable or beside the running program, and
 * makes that engine the default choice. It also fills the sweep fields around the document's
 * active frequency. The sweep range and frequency texts come from the formatting helpers here.
 */
#include "orvex/app/analysis/analysis_runtime.hpp"

#include "orvex/app/text/number_text.hpp"
#include "orvex/app/text/texts.hpp"
#include "orvex/domain/values/text.hpp"
#include "orvex/platform/executable.hpp"
#include "orvex/solver/backends/opennec.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <thread>

namespace orvex::app {

namespace {

constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

// Why there is no engine, and the fallback of a frequency, in English only.
std::string_view english(TextId id) noexcept { return text(id, UiLanguage::English); }

// The length of the valid UTF-8 sequence at the start of text, or 0.
std::size_t valid_sequence_length(std::string_view text) {
    // Tries prefixes of one to four bytes and takes the first that is valid UTF-8; for "ab" this
    // gives 1.
    for (std::size_t length = 1; length <= 4 && length <= text.size(); ++length)
        if (domain::is_valid_utf8(text.substr(0, length)))
            return length;
    return 0;
}

// Path bytes as text; what is not UTF-8 becomes U+FFFD.
std::string path_text(const std::filesystem::path& path) {
    const std::string& bytes = path.native();
    // Valid paths are returned unchanged without the byte-by-byte pass.
    if (domain::is_valid_utf8(bytes))
        return bytes;
    std::string text;
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const std::size_t length = valid_sequence_length(rest);
        // Only one byte is skipped per failure, so three stray bytes in a row become three
        // replacement characters.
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
        // add raises the cancel flag and keeps the thread; resetting here leaves the slot owning
        // no thread when it is destroyed.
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
    // Workers already held are stopped first, so none is dropped without a join or detach. The
    // source is cleared so its own destructor has nothing to wait for.
    if (this != &other) {
        stop_within(WORKER_EXIT_TIMEOUT);
        workers_ = std::move(other.workers_);
        other.workers_.clear();
    }
    return *this;
}

RetiredWorkers::~RetiredWorkers() { stop_within(WORKER_EXIT_TIMEOUT); }

void RetiredWorkers::add(solver::CancelFlag cancel, solver::WorkerThread thread) {
    // The flag is raised before anything else, so even a worker that ends up detached has been
    // asked to stop.
    cancel.raise();
    try {
        // Reserving first means the push_back below needs no allocation, so an allocation failure
        // can only happen here, where detaching is still possible.
        workers_.reserve(workers_.size() + 1);
    } catch (...) {
        // Without room to keep it, the worker can only be let go.
        thread.detach();
        return;
    }
    workers_.push_back(RetiredWorker{cancel, std::move(thread)});
}

void RetiredWorkers::join_finished() noexcept {
    // Unfinished workers stay for a later call. A finished one is dropped even if its join throws.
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
    // One deadline covers all workers, so the whole wait is bounded by timeout. If the first
    // worker uses it all, each later one gets a single finished check and is detached if still
    // running.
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
    // Every entry has been joined or detached by now, so the list can be emptied.
    workers_.clear();
}

void retire_optimization_job(AnalysisRuntime& runtime) {
    if (!runtime.optimization_job)
        return;
    // The job is moved out and reset before its coordinator, if any is returned, joins the retired
    // workers, so the runtime never holds a half-discarded job.
    std::optional<DiscardedCoordinator> discarded = discard_optimization_job(std::move(*runtime.optimization_job));
    runtime.optimization_job.reset();
    if (discarded)
        runtime.retired_workers.add(std::move(discarded->cancel), std::move(discarded->thread));
}

void discard_stale_optimization_preview(AnalysisRuntime& runtime, std::uint64_t document_revision) {
    const OptimizationState& state = runtime.optimization_state;
    // The preview stays while both the analysis context and the document revision match the ones
    // it was made for.
    if (state.context_id == runtime.analysis_context_id && state.source_revision == document_revision)
        return;
    retire_optimization_job(runtime);
    // At the highest generation the state stays as it is; nothing else can
    // be done about it.
    (void)renew_optimization_context(runtime.optimization_state, runtime.analysis_context_id, document_revision);
    // The definition, progress and preview row belonged to the stale context and go with it.
    runtime.optimization_definition.reset();
    runtime.optimization_progress.reset();
    runtime.optimization_preview_row.reset();
}

AnalysisRuntime::~AnalysisRuntime() {
    // The held workers and the optimization join the let-go ones, whose drop
    // waits for them all within one bound: no engine outlives the editor.
    retire_calculation_workers(*this);
    retire_optimization_job(*this);
}

std::string path_display_text(const std::filesystem::path& path) { return path_text(path); }

PackagedEngine check_packaged_engine(const std::filesystem::path& candidate, bool from_variable) {
    const std::string shown = path_text(candidate);
    const auto refused = [&](TextId reason) {
        // A candidate named by the environment variable gets a message naming that variable; a
        // packaged one gets the plain problem text.
        const std::string_view why = english(reason);
        return PackagedEngine{std::nullopt,
                              from_variable ? fill_text(english(TextId::EngineNamedByVariableProblem),
                                                        {OPENNEC_EXECUTABLE_VARIABLE, shown, why})
                                            : fill_text(english(TextId::PackagedEngineProblem), {shown, why})};
    };
    // Checks run in order: absolute path, regular file, runnable program. The first to fail gives
    // the reason.
    if (!candidate.is_absolute())
        return refused(TextId::EngineNotAbsolute);
    // With the error_code overload a failing check returns false instead of throwing, which counts
    // as not a regular file.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(candidate, ec))
        return refused(TextId::EngineNotRegularFile);
    if (!platform::is_runnable_program(candidate))
        return refused(TextId::EngineNotExecutable);
    return {candidate, {}};
}

PackagedEngine locate_packaged_engine() {
    const std::string variable(OPENNEC_EXECUTABLE_VARIABLE);
    // An empty variable counts as unset, so the program folder is searched instead.
    if (const char* value = std::getenv(variable.c_str()); value != nullptr && *value != '\0')
        return check_packaged_engine(std::filesystem::path(value), true);
    const std::optional<std::filesystem::path> program = platform::running_program_path();
    if (!program || !program->has_parent_path())
        return {std::nullopt, std::string(english(TextId::ProgramFolderUnknown))};
    // The engine is expected at solver/opennec/onec below the folder of the running program.
    return check_packaged_engine(program->parent_path() / "solver" / "opennec" / "onec", false);
}

AnalysisRuntime create_analysis_runtime(const domain::LiveDocument& live) {
    // Run folders of an editor that was killed go before the first frame,
    // not at the next calculation.
    solver::remove_abandoned_opennec_run_directories();
    return create_analysis_runtime_with_engine(live, locate_packaged_engine());
}

AnalysisRuntime create_analysis_runtime_with_engine(const domain::LiveDocument& live, PackagedEngine engine) {
    AnalysisRuntime runtime;
    runtime.optimization_state = new_optimization_state(runtime.analysis_context_id, live.document().revision);
    // A found engine becomes the default choice with its path as the editable text. Without one,
    // the choice stays at its default and the problem is recorded, with an empty problem replaced
    // by the not-found text.
    if (engine.path) {
        runtime.backend_choice = BackendChoice::OpenNec;
        runtime.opennec_path_text = path_text(*engine.path);
    } else {
        runtime.packaged_opennec_problem =
            engine.problem.empty() ? std::string(english(TextId::PackagedEngineNotFound)) : engine.problem;
    }
    runtime.packaged_opennec_path = std::move(engine.path);
    // The user's settings are not applied yet: '.' and megahertz.
    auto [start, stop] = default_sweep_range_texts(live.document().simulation.active_frequency.hertz(), '.',
                                                   domain::FrequencyUnit::Megahertz);
    runtime.sweep_start_text = std::move(start);
    runtime.sweep_stop_text = std::move(stop);
    return runtime;
}

AnalysisRuntime create_analysis_runtime_with_engine(const domain::LiveDocument& live,
                                                    std::optional<std::filesystem::path> packaged_opennec_path) {
    // An empty problem here becomes the not-found text in the overload above when no path is
    // given.
    return create_analysis_runtime_with_engine(live, PackagedEngine{std::move(packaged_opennec_path), {}});
}

std::string format_frequency_text(double frequency_hz, char separator, FrequencyTextUnit unit) {
    // Megahertz always shows three fixed decimals, e.g. 14.2e6 Hz gives "14.200 MHz" with '.'.
    // Other units use the locale formatter, and any unit not listed falls back to plain Hz.
    if (unit == domain::FrequencyUnit::Megahertz)
        return format_fixed_decimal_text(frequency_hz / 1.0e6, 3, separator) + " MHz";
    double divisor = 1.0;
    std::string_view unit_text = "Hz";
    if (unit == domain::FrequencyUnit::Kilohertz) {
        divisor = 1.0e3;
        unit_text = "kHz";
    } else if (unit == domain::FrequencyUnit::Gigahertz) {
        divisor = 1.0e9;
        unit_text = "GHz";
    }
    const domain::Result<std::string> number = format_value_for_locale(frequency_hz / divisor, separator);
    // A value the formatter rejects shows the unavailable text, still followed by its unit.
    return (number ? *number : std::string(english(TextId::PropertyValueUnavailable))) + " " + std::string(unit_text);
}

std::pair<std::string, std::string> default_sweep_range_texts(double frequency_hz, char separator,
                                                              FrequencyTextUnit unit) {
    // The half width is half the frequency but at most 2 MHz. For 14.2 MHz the range is 12.2 to
    // 16.2 MHz; for 1 MHz it is 0.5 to 1.5 MHz, so the start stays non-negative for a non-negative
    // frequency.
    const double half_width = std::min(0.5 * frequency_hz, 2'000'000.0);
    return {format_frequency_text(frequency_hz - half_width, separator, unit),
            format_frequency_text(frequency_hz + half_width, separator, unit)};
}

void reset_sweep_fields(AnalysisRuntime& runtime, double start_hz, double stop_hz, char separator,
                        FrequencyTextUnit unit) {
    runtime.sweep_start_text = format_frequency_text(start_hz, separator, unit);
    runtime.sweep_stop_text = format_frequency_text(stop_hz, separator, unit);
    runtime.sweep_points_text = "51";
    // The preset flag makes the next opening of the setup window keep these values instead of
    // recentring them.
    runtime.sweep_range_preset = true;
}

void open_calculation_setup_window(AnalysisRuntime& runtime, double active_frequency_hz, char separator,
                                   FrequencyTextUnit unit) {
    // An open window is left alone so typed values are not overwritten each frame.
    if (runtime.setup_window_open)
        return;
    // A preset range is used once; the flag is cleared so a later opening recentres on the active
    // frequency.
    if (runtime.sweep_range_preset) {
        runtime.sweep_range_preset = false;
    } else {
        auto [start, stop] = default_sweep_range_texts(active_frequency_hz, separator, unit);
        runtime.sweep_start_text = std::move(start);
        runtime.sweep_stop_text = std::move(stop);
    }
    runtime.setup_window_open = true;
}

bool has_running_calculation(const AnalysisRuntime& runtime) noexcept {
    // A held worker slot means running, even after cancellation, until it is retired.
    return runtime.calculation_worker.has_value() || runtime.sweep_worker.has_value();
}

RfResultView build_shown_result_view(const AnalysisRuntime& runtime, std::uint64_t document_revision) {
    // Both projections receive the current context and revision; with no result source an empty
    // view is returned.
    switch (runtime.result_source) {
    case AnalysisOperation::SingleFrequency:
        return project_calculation_rf_result(runtime.calculation_session, runtime.analysis_context_id,
                                             document_revision);
    case AnalysisOperation::FrequencySweep:
        return project_sweep_rf_result(runtime.sweep_session, runtime.analysis_context_id, document_revision);
    case AnalysisOperation::None:
        break;
    }
    return RfResultView{};
}

}  // namespace orvex::app
