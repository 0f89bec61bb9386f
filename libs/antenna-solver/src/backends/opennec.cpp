#include "orvex/solver/backends/opennec.hpp"

#include "orvex/domain/values/text.hpp"
#include "orvex/platform/executable.hpp"
#include "orvex/platform/process.hpp"
#include "orvex/platform/temp_dir.hpp"
#include "orvex/solver/backends/nec2c_listing.hpp"
#include "orvex/solver/backends/opennec_deck.hpp"
#include "orvex/solver/backends/opennec_output.hpp"
#include "orvex/solver/contract/model.hpp"

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace orvex::solver {

using domain::DomainErrorCode;
using domain::fail;

namespace {

constexpr std::string_view RUN_DIRECTORY_PREFIX = "orvex-antenna-opennec-";
constexpr std::string_view LIMIT_EXCEEDED = "OpenNEC process output exceeded a configured byte limit";
constexpr std::size_t EXCERPT_BYTES = 512;
// nec2c's words when an allocation fails. The adapter caps nec2c's address
// space at what a structure of the deck's size needs: one that asks for more
// has gone astray on the model, typically on segment ends it joined wrongly.
constexpr std::string_view NEC2C_ALLOCATION_FAILED = "A memory allocation request has failed";
constexpr std::string_view ENGINE_OUT_OF_MEMORY =
    "OpenNEC needed more memory than a model of this size can use and was stopped: check for conductors whose "
    "ends nearly touch and for segments much longer than their neighbours";
constexpr std::uint32_t NANOS_PER_SECOND = 1'000'000'000;

// A constant, not a static vector: a worker detached at exit may still be
// starting the engine while statics are destroyed.
constexpr std::array<std::string_view, 9> OPENNEC_ARGUMENTS{"-f", "original", "-l", "lf", "-o", "output.out",
                                                            "-e", "error.txt", "input.nec"};

std::vector<std::string> opennec_arguments() { return {OPENNEC_ARGUMENTS.begin(), OPENNEC_ARGUMENTS.end()}; }

// Leftover run directories are looked for once per root and process: by
// the editor at start-up, else when a backend for that root is first made.
struct CleanedRoots {
    std::mutex mutex;
    std::set<std::filesystem::path> roots;
};

CleanedRoots& cleaned_roots() {
    // Never destroyed: a backend may be made on any thread, also one still
    // running while statics are destroyed at exit.
    static CleanedRoots* const cleaned = new CleanedRoots;
    return *cleaned;
}

void remove_abandoned_run_directories_once(const std::optional<std::filesystem::path>& root) {
    CleanedRoots& cleaned = cleaned_roots();
    const std::filesystem::path key = root.value_or(std::filesystem::path{});
    const std::scoped_lock lock(cleaned.mutex);
    if (cleaned.roots.insert(key).second)
        platform::remove_abandoned_temp_dirs(key, RUN_DIRECTORY_PREFIX);
}

bool valid_duration(const OpenNecDuration& d) { return !d.is_zero() && d.nanoseconds < NANOS_PER_SECOND; }

std::chrono::nanoseconds to_chrono(const OpenNecDuration& d) {
    // Saturate instead of overflowing: such a wait is "forever" anyway.
    constexpr std::uint64_t MAX_SECONDS = 9'000'000'000ULL;
    const std::uint64_t seconds = std::min(d.seconds, MAX_SECONDS);
    return std::chrono::seconds(static_cast<std::int64_t>(seconds)) + std::chrono::nanoseconds(d.nanoseconds);
}

bool reached(std::chrono::steady_clock::duration elapsed, const OpenNecDuration& limit) {
    const auto nanos = std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count();
    const auto whole = static_cast<std::uint64_t>(nanos / NANOS_PER_SECOND);
    const auto rest = static_cast<std::uint32_t>(nanos % NANOS_PER_SECOND);
    return whole > limit.seconds || (whole == limit.seconds && rest >= limit.nanoseconds);
}

const BackendIdentity& opennec_identity() {
    // Never destroyed, for the same reason as the cleaned roots.
    static const BackendIdentity* const identity = [] {
        auto built = validate_backend_identity("opennec.onec", "OpenNEC", "2.2.0+193bbdae.openblas-0.3.33",
                                               domain::ResultNature::PhysicalCalculation);
        if (!built) {
            std::fputs("Orvex Antenna Editor: static OpenNEC identity\n", stderr);
            std::abort();
        }
        return new BackendIdentity(*std::move(built));
    }();
    return *identity;
}

Result<BackendCapabilities> opennec_capabilities() {
    SolverFeatureSet features;
    for (std::size_t i = 0; i < SOLVER_FEATURE_COUNT; ++i) {
        const auto feature = static_cast<SolverFeature>(i);
        if (feature != SolverFeature::QualityFactorLoads && feature != SolverFeature::FrequencySweep)
            features.insert(feature);
    }
    return new_backend_capabilities(std::nullopt, 100'000, 100'000, std::nullopt, std::nullopt, std::move(features),
                                    CurrentDetails{true, true});
}

// Decodes one UTF-8 sequence at text[i]; returns the code point, or none for
// an invalid (or cut) sequence, and the bytes consumed (the maximal subpart).
std::pair<std::optional<char32_t>, std::size_t> decode_one(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    if (lead < 0x80)
        return {lead, 1};
    std::size_t length = 0;
    char32_t cp = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        cp = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return {std::nullopt, 1};
    }
    std::size_t used = 1;
    for (; used < length; ++used) {
        if (i + used >= text.size())
            return {std::nullopt, used};
        const unsigned char b = byte(i + used);
        if (b < low || b > high)
            return {std::nullopt, used};
        low = 0x80;
        high = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, length};
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// A listing long enough that parsing it takes longer than removing the run
// directory, which waits on the disk (on one with synchronous discards, a
// good part of a millisecond): the two then go side by side.
constexpr std::size_t LONG_LISTING_BYTES = 64 * 1024;

// Removes a finished run's directory, on a thread of its own when asked;
// joined when the value goes, so the run still ends without it.
class RemovalAlongside {
public:
    RemovalAlongside(platform::TempDir directory, bool alongside) {
        if (!alongside)
            return;  // removed here, when the argument goes
        try {
            thread_ = std::thread([directory = std::move(directory)]() mutable noexcept {
                const platform::TempDir removed = std::move(directory);
            });
        } catch (...) {
            // No thread to be had: the directory went with the unstarted one.
        }
    }
    ~RemovalAlongside() {
        if (thread_.joinable())
            thread_.join();
    }
    RemovalAlongside(const RemovalAlongside&) = delete;
    RemovalAlongside& operator=(const RemovalAlongside&) = delete;

private:
    std::thread thread_;
};

// Why an engine that wrote neither error.txt nor standard error failed: the
// signal that ended it, else the complaint nec2c left in its listing.
std::string silent_failure_detail(const std::filesystem::path& listing_path, std::uint64_t limit,
                                  const platform::ChildExit& exit) {
    if (exit.signal != 0) {
        std::array<char, 16> number{};
        const auto written = std::to_chars(number.data(), number.data() + number.size(), exit.signal);
        return "ended by signal " + std::string(number.data(), written.ptr);
    }
    const Result<std::string> listing = read_limited_output_file(listing_path, limit, false);
    return listing ? nec2c_listing_failure_detail(*listing) : std::string{};
}

// nec2c's listings are ASCII: eight bytes at a time settle that, and only
// other text goes through the full UTF-8 check.
bool is_ascii(std::string_view bytes) {
    constexpr std::uint64_t HIGH_BITS = 0x8080808080808080ULL;
    std::size_t at = 0;
    for (; at + sizeof(std::uint64_t) <= bytes.size(); at += sizeof(std::uint64_t)) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + at, sizeof word);
        if ((word & HIGH_BITS) != 0)
            return false;
    }
    for (; at < bytes.size(); ++at)
        if ((static_cast<unsigned char>(bytes[at]) & 0x80) != 0)
            return false;
    return true;
}

// The engine's standard streams, through the runner's own descriptors: the
// engine goes on writing to them when it removes or replaces their names.
Status check_running_stream_size(const platform::FileHandle& stream, std::uint64_t limit,
                                 platform::ChildProcess& process) {
    struct stat status{};
    if (::fstat(stream.fd(), &status) != 0 || static_cast<std::uint64_t>(status.st_size) <= limit)
        return {};
    kill_opennec_process(process);
    return fail(DomainErrorCode::SolverOutputLimitExceeded, std::string(LIMIT_EXCEEDED));
}

bool is_white_space(char32_t cp) {
    return (cp >= 0x09 && cp <= 0x0D) || cp == 0x20 || cp == 0x85 || cp == 0xA0 || cp == 0x1680 ||
           (cp >= 0x2000 && cp <= 0x200A) || cp == 0x2028 || cp == 0x2029 || cp == 0x202F || cp == 0x205F ||
           cp == 0x3000;
}

}  // namespace

OpenNecConfig default_opennec_config(std::filesystem::path executable) {
    OpenNecConfig config;
    config.executable = std::move(executable);
    return config;
}

std::optional<std::filesystem::path> locate_opennec_executable() {
    if (const char* value = std::getenv("ORVEX_ANTENNA_OPENNEC_EXECUTABLE"); value != nullptr && *value != '\0')
        return std::filesystem::path(value);
    const std::optional<std::filesystem::path> program = platform::running_program_path();
    if (!program || !program->has_parent_path())
        return std::nullopt;
    std::filesystem::path candidate = program->parent_path() / "solver" / "opennec" / "onec";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(candidate, ec))
        return std::nullopt;
    return candidate;
}

Result<OpenNecBackend> new_opennec_backend(OpenNecConfig config) {
    const bool valid = config.executable.is_absolute() && (!config.temp_root || config.temp_root->is_absolute()) &&
                       valid_duration(config.spare_duration_1) && valid_duration(config.calculation_timeout) &&
                       valid_duration(config.spare_duration_2) && valid_duration(config.poll_interval) &&
                       config.deck_limit != 0 && config.output_limit != 0 && config.stdout_limit != 0 &&
                       config.stderr_limit != 0 && config.file_limit != 0;
    if (!valid)
        return fail(DomainErrorCode::InvalidSolverSettings,
                    "OpenNEC paths must be absolute and limits must be positive");
    const BackendIdentity& identity = opennec_identity();
    BackendCapabilities capabilities = ORVEX_TRY(opennec_capabilities());
    remove_abandoned_run_directories_once(config.temp_root);
    return OpenNecBackend(std::move(capabilities), std::move(config), identity);
}

std::size_t remove_abandoned_opennec_run_directories(const std::optional<std::filesystem::path>& temp_root) {
    CleanedRoots& cleaned = cleaned_roots();
    const std::filesystem::path key = temp_root.value_or(std::filesystem::path{});
    const std::scoped_lock lock(cleaned.mutex);
    cleaned.roots.insert(key);
    return platform::remove_abandoned_temp_dirs(key, RUN_DIRECTORY_PREFIX);
}

Result<OpenNecBackend> make_opennec_backend(std::filesystem::path executable) {
    return new_opennec_backend(default_opennec_config(std::move(executable)));
}

Result<BackendOutput> OpenNecBackend::calculate(const SolverModel& model, const RunSettings& settings,
                                                const std::optional<CancelFlag>& cancel) const {
    return run_opennec_backend(*this, model, settings, cancel);
}

std::vector<domain::ValidationDiagnostic> OpenNecBackend::check_model(const SolverModel& model) const {
    // A layout the writer cannot make is its own failure at the calculation.
    const auto found = find_nec_join_break(model);
    if (!found || !*found)
        return {};
    const NecJoinBreak& reach = **found;
    const std::size_t count = model.segments.size();
    if (reach.long_segment >= count || reach.reached_segment >= count)
        return {};
    domain::ValidationDiagnostic finding = domain::make_diagnostic(
        domain::DiagnosticSeverity::Error, domain::DiagnosticScope::Backend, MODEL_CHECK_ENGINE_JOIN,
        domain::DiagnosticLocation::none(), model.segments[reach.long_segment].component_id,
        std::string{SEGMENT_REACH_PROBLEM}, std::nullopt, std::string{SEGMENT_REACH_CORRECTION});
    finding.point = reach.at;
    finding.partner = model.segments[reach.reached_segment].component_id;
    finding.segment_lengths = std::array{reach.long_length, reach.reached_length};
    return {std::move(finding)};
}

Status write_opennec_input_file(const std::filesystem::path& path, std::string_view bytes) {
    auto file = platform::create_file_exclusively(path);
    if (!file)
        return fail(DomainErrorCode::SolverTemporaryStorageFailed, "OpenNEC input file could not be created exclusively");
    if (platform::write_all(*file, bytes) || file->close())
        return fail(DomainErrorCode::SolverTemporaryStorageFailed, "OpenNEC input file could not be written");
    return {};
}

Result<std::string> read_limited_output_file(const std::filesystem::path& path, std::uint64_t limit, bool required) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) || ec) {
        if (required)
            return fail(DomainErrorCode::SolverOutputMalformed, "OpenNEC completed without its required output file");
        return std::string{};
    }
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec)
        return fail(DomainErrorCode::SolverOutputMalformed, "OpenNEC output metadata cannot be read");
    if (size > limit)
        return fail(DomainErrorCode::SolverOutputLimitExceeded, std::string(LIMIT_EXCEEDED));
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return fail(DomainErrorCode::SolverOutputMalformed, "OpenNEC output file cannot be read");
    // In one piece, with a look past the end for a file that grew after its
    // size was taken: that is refused too when it passes the limit.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (in.bad())
        return fail(DomainErrorCode::SolverOutputMalformed, "OpenNEC output file cannot be read");
    if (bytes.size() == size && in.peek() != std::ifstream::traits_type::eof()) {
        bytes.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>{});
        if (in.bad())
            return fail(DomainErrorCode::SolverOutputMalformed, "OpenNEC output file cannot be read");
    }
    if (bytes.size() > limit)
        return fail(DomainErrorCode::SolverOutputLimitExceeded, std::string(LIMIT_EXCEEDED));
    return bytes;
}

Status check_running_output_size(const std::filesystem::path& path, std::uint64_t limit,
                                 platform::ChildProcess& process) {
    // A file not there yet holds nothing; one whose size cannot be read may
    // hold anything.
    struct stat status{};
    if (::stat(path.c_str(), &status) != 0 ? errno == ENOENT : static_cast<std::uint64_t>(status.st_size) <= limit)
        return {};
    kill_opennec_process(process);
    return fail(DomainErrorCode::SolverOutputLimitExceeded, std::string(LIMIT_EXCEEDED));
}

Status check_running_engine_files(const std::filesystem::path& directory, std::uint64_t limit,
                                  std::uint64_t file_limit, std::span<const platform::TreeAllowance> runner_files,
                                  platform::ChildProcess& process) {
    const auto written = platform::measure_tree(directory, file_limit, runner_files);
    if (written && written->bytes <= limit && written->entries <= file_limit)
        return {};
    kill_opennec_process(process);
    if (written)
        return fail(DomainErrorCode::SolverOutputLimitExceeded, std::string(LIMIT_EXCEEDED));
    // What cannot be measured is no output over a limit: said as what it is.
    const std::error_code why = written.error();
    if (why == std::errc::permission_denied || why == std::errc::operation_not_permitted)
        return fail(DomainErrorCode::SolverOutputMalformed, "OpenNEC made its run folder or a folder in it unreadable");
    if (why == std::errc::filename_too_long)
        return fail(DomainErrorCode::SolverOutputMalformed,
                    "OpenNEC nested the folders in its run folder too deeply to measure them");
    return fail(DomainErrorCode::SolverTemporaryStorageFailed, "The OpenNEC run folder could not be measured");
}

void kill_opennec_process(platform::ChildProcess& process) noexcept { process.kill_and_wait(); }

std::string make_stderr_excerpt(std::string_view bytes) {
    const std::string_view head = bytes.substr(0, std::min(bytes.size(), EXCERPT_BYTES));
    std::vector<char32_t> chars;
    for (std::size_t i = 0; i < head.size();) {
        const auto [cp, used] = decode_one(head, i);
        char32_t c = cp.value_or(U'\uFFFD');
        if ((c <= 0x1F && c != 0x09) || (c >= 0x7F && c <= 0x9F))
            c = U' ';
        chars.push_back(c);
        i += used;
    }
    std::size_t first = 0;
    std::size_t last = chars.size();
    while (first < last && is_white_space(chars[first]))
        ++first;
    while (last > first && is_white_space(chars[last - 1]))
        --last;
    std::string out;
    for (std::size_t i = first; i < last; ++i)
        append_utf8(out, chars[i]);
    return out;
}

Result<BackendOutput> run_opennec_backend(const OpenNecBackend& backend, const SolverModel& model,
                                          const RunSettings& settings, const std::optional<CancelFlag>& cancel) {
    const OpenNecConfig& config = backend.config();
    if (cancel && cancel->is_raised())
        return fail(DomainErrorCode::SolverCanceled, "OpenNEC calculation was canceled before start");
    if (!(model.identity == backend.identity() && model.capabilities == backend.capabilities()))
        return fail(DomainErrorCode::SolverExecutionFailed,
                    "OpenNEC received a Solver Model built for a different backend contract");
    const NecDeck deck = ORVEX_TRY(write_nec_deck(model, settings, config.deck_limit));

    // The program must be a file this system can start.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(config.executable, ec))
        return fail(DomainErrorCode::SolverExecutableUnavailable, "The configured OpenNEC executable is unavailable");
    {
        std::ifstream in(config.executable, std::ios::binary);
        std::array<char, 2> head{};
        if (!in || !in.read(head.data(), head.size()))
            return fail(DomainErrorCode::SolverExecutableUnavailable,
                        "The configured OpenNEC executable cannot be read");
    }
    if (!platform::is_runnable_program(config.executable))
        return fail(DomainErrorCode::SolverProcessStartFailed,
                    "The configured OpenNEC file is not an executable program");

    auto run_dir = platform::create_temp_dir(config.temp_root.value_or(std::filesystem::path{}), RUN_DIRECTORY_PREFIX);
    if (!run_dir)
        return fail(DomainErrorCode::SolverTemporaryStorageFailed,
                    "A unique OpenNEC temporary directory could not be created");
    const std::filesystem::path& dir = run_dir->path();

    ORVEX_CHECK(write_opennec_input_file(dir / "input.nec", deck.text));
    auto deck_allowance = platform::allow_file(dir, "input.nec", deck.text.size());
    if (!deck_allowance)
        return fail(DomainErrorCode::SolverTemporaryStorageFailed, "OpenNEC input file could not be written");

    auto stdout_file = platform::create_file_exclusively(dir / "stdout.txt");
    if (!stdout_file)
        return fail(DomainErrorCode::SolverTemporaryStorageFailed, "OpenNEC process output file could not be created");
    auto stderr_file = platform::create_file_exclusively(dir / "stderr.txt");
    if (!stderr_file)
        return fail(DomainErrorCode::SolverTemporaryStorageFailed, "OpenNEC process output file could not be created");
    auto stdout_allowance = platform::allow_file(dir, "stdout.txt", config.stdout_limit);
    auto stderr_allowance = platform::allow_file(dir, "stderr.txt", config.stderr_limit);
    if (!stdout_allowance || !stderr_allowance)
        return fail(DomainErrorCode::SolverTemporaryStorageFailed, "OpenNEC process output file could not be created");
    // The runner's own files count only past what it wrote, and only while
    // they are still those files; the streams have limits of their own.
    const std::array runner_files{*std::move(deck_allowance), *std::move(stdout_allowance),
                                  *std::move(stderr_allowance)};

    auto child = platform::spawn_process(config.executable, opennec_arguments(), dir, *stdout_file, *stderr_file);
    if (!child)
        return fail(DomainErrorCode::SolverProcessStartFailed, "The configured OpenNEC process could not be started");

    const auto started = std::chrono::steady_clock::now();
    platform::ChildExit exit;
    for (;;) {
        auto status = child->try_wait();
        if (!status) {
            kill_opennec_process(*child);
            return fail(DomainErrorCode::SolverProcessFailed, "OpenNEC process status could not be read");
        }
        if (status->has_value()) {
            exit = **status;
            break;
        }
        if (cancel && cancel->is_raised()) {
            kill_opennec_process(*child);
            return fail(DomainErrorCode::SolverCanceled, "OpenNEC calculation was canceled");
        }
        if (reached(std::chrono::steady_clock::now() - started, config.calculation_timeout)) {
            kill_opennec_process(*child);
            return fail(DomainErrorCode::SolverProcessTimedOut, "OpenNEC exceeded the configured calculation timeout");
        }
        // output.out and whatever else the engine writes as it goes, in
        // subfolders too, count against the output limit together.
        ORVEX_CHECK(check_running_engine_files(dir, config.output_limit, config.file_limit, runner_files, *child));
        ORVEX_CHECK(check_running_output_size(dir / "stdout.txt", config.stdout_limit, *child));
        ORVEX_CHECK(check_running_output_size(dir / "stderr.txt", config.stderr_limit, *child));
        ORVEX_CHECK(check_running_stream_size(*stdout_file, config.stdout_limit, *child));
        ORVEX_CHECK(check_running_stream_size(*stderr_file, config.stderr_limit, *child));
        // Woken at once when the engine ends; else the checks come round again.
        if (!child->wait_for_exit(to_chrono(config.poll_interval))) {
            kill_opennec_process(*child);
            return fail(DomainErrorCode::SolverProcessFailed, "OpenNEC process status could not be read");
        }
    }

    // The engine's files are capped by a size limit it inherits; a write past
    // it ends the engine with this signal before the next look at the files.
    if (exit.signal == SIGXFSZ)
        return fail(DomainErrorCode::SolverOutputLimitExceeded, std::string(LIMIT_EXCEEDED));
    const std::string error_text = ORVEX_TRY(read_limited_output_file(dir / "error.txt", config.stderr_limit, false));
    const std::string stderr_text = ORVEX_TRY(read_limited_output_file(dir / "stderr.txt", config.stderr_limit, false));
    if (exit.code != 0) {
        if (stderr_text.find(NEC2C_ALLOCATION_FAILED) != std::string::npos)
            return fail(DomainErrorCode::SolverProcessFailed, std::string(ENGINE_OUT_OF_MEMORY));
        std::string excerpt = make_stderr_excerpt(error_text.empty() ? stderr_text : error_text);
        if (excerpt.empty())
            excerpt = make_stderr_excerpt(silent_failure_detail(dir / "output.out", config.output_limit, exit));
        std::string message = "OpenNEC process exited unsuccessfully";
        if (!excerpt.empty())
            message += ": " + excerpt;
        return fail(DomainErrorCode::SolverProcessFailed, std::move(message));
    }
    std::string listing = ORVEX_TRY(read_limited_output_file(dir / "output.out", config.output_limit, true));
    // Everything is read: the directory goes while a long listing is parsed.
    const RemovalAlongside removal(std::move(*run_dir), listing.size() >= LONG_LISTING_BYTES);
    if (!is_ascii(listing) && !domain::is_valid_utf8(listing))
        return fail(DomainErrorCode::SolverOutputMalformed, "OpenNEC output is not valid UTF-8/ASCII text");
    respell_nec2c_listing(listing);
    return parse_opennec_output(listing, deck.feed_ports, settings, deck.segments, &model,
                                deck.extra_current_samples);
}

}  // namespace orvex::solver
