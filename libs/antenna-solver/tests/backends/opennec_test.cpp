/*
 * Checks the engine backend and its runner from configuration up to a real calculation. It covers
 * the defaults and refused settings, the small helpers, and shell scripts run in place of the
 * engine to produce failures, runaway output, time-outs, cancellation, unreadable run folders and
 * leftover processes. The OpenNecRunner fixture gives each test a temporary folder whose "runs"
 * subfolder is the backend's temp_root, and TearDown requires that subfolder to be empty, so every
 * ended run must remove its run directory. run_with makes a fresh backend, builds the dipole model
 * for that backend's identity and requests only the impedance. run_marked also measures the time
 * from a marker file to the return.
 */
#include "orvex/solver/backends/opennec.hpp"

#include "orvex/domain/components/basic_components.hpp"
#include "orvex/domain/document/validation.hpp"
#include "orvex/platform/temp_dir.hpp"
#include "orvex/solver/contract/model.hpp"
#include "orvex/solver/contract/segmentation.hpp"
#include "orvex/testing/permission_bits.hpp"
#include "orvex/testing/scoped_env.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace orvex::solver {
namespace {

using namespace domain;

// Half a wavelength at this frequency is 299792458 / 14.2e6 / 2 ≈ 10.56 m.
constexpr double FREQUENCY = 14'200'000.0;
// This exact message is expected both when a script prints the allocation failure itself and when
// a fake nec2c prints it behind the real adapter.
const std::string ENGINE_OUT_OF_MEMORY =
    "OpenNEC needed more memory than a model of this size can use and was stopped: check for conductors whose ends "
    "nearly touch and for segments much longer than their neighbours";
constexpr double SPEED_OF_LIGHT = 299'792'458.0;

const ObjectId DIPOLE = parse_object_id("00000000-0000-4000-8000-0000000000a4").value();
const ObjectId FEED = parse_object_id("00000000-0000-4000-8000-00000000f0a1").value();
const ObjectId CONTEXT_ID = parse_object_id("00000000-0000-4000-8000-00000000c0a1").value();

// A half-wave dipole of thin copper wire at 14.2 MHz, fed at its centre.
AntennaDocument half_wave_dipole() {
    AntennaDocument d = new_default_document(DEFAULT_DISPLAY_UNITS);
    const double length = SPEED_OF_LIGHT / FREQUENCY / 2.0;
    d.components = {std::make_shared<const DipoleComponent>(
        new_dipole_component(DIPOLE, "Dipole", new_vector3(0, 0, 10).value(), new_length(length).value(),
                             new_length(0.002).value(), new_builtin_copper().id, DipoleGeometryMode::Straight,
                             new_angle(2.0).value(), Rotation::identity(), new_manual_segmentation(10).value())
            .value())};
    // 1 V at 0 degrees on the Center attachment.
    d.feed_points = {new_feed_point(FEED, "Feed", true, new_named_attachment_reference(DIPOLE, "Center").value(),
                                    new_voltage(1).value(), new_angle(0).value())
                         .value()};
    return d;
}

// The model is built for whichever identity is passed. Passing a different identity gives a model
// the backend has to refuse.
SolverModel model_for(const BackendIdentity& identity, const BackendCapabilities& capabilities) {
    const AntennaDocument document = half_wave_dipole();
    auto geometry = generate_geometry(document);
    EXPECT_TRUE(geometry) << geometry.error().display();
    const SegmentationPolicy policy = new_segmentation_policy(FREQUENCY, 100000, 2.0, 20).value();
    auto plan = segment_document_geometry(document, *geometry, identity, capabilities, policy);
    EXPECT_TRUE(plan) << plan.error().display();
    const ModelBuildOutcome outcome = build_solver_model(document, *geometry, *plan, identity, capabilities, FREQUENCY);
    EXPECT_NE(outcome.model, nullptr);
    return *outcome.model;
}

// Only the frequency and the reference impedance are set. Every other RunSettings field keeps its
// default.
RunSettings impedance_only() {
    return RunSettings{.frequency_hz = FREQUENCY, .reference_impedance_ohms = 50.0};
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Adds the shebang and sets the permissions to exactly owner read, write and execute, which
// replaces any other bits.
std::filesystem::path write_script(const std::filesystem::path& path, const std::string& body) {
    write_file(path, "#!/bin/sh\n" + body);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

bool is_empty_directory(const std::filesystem::path& path) { return std::filesystem::is_empty(path); }

// Gone, or a zombie nobody has reaped yet: either way it runs no more.
bool process_gone(pid_t pid) {
    // The state letter comes two characters after the last ')' in /proc/<pid>/stat. Searching from
    // the last ')' copes with a command name that itself contains ')'. A file that cannot be
    // opened, or text too short to hold the letter, counts as gone.
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    const std::string text{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
    const std::size_t close = text.rfind(')');
    return !stat || close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z';
}

// Checks every 5 ms. Returns false only once the deadline has passed while the process still runs.
bool gone_within(pid_t pid, std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!process_gone(pid)) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Returns 0 when the file is missing or does not begin with digits, because from_chars leaves pid
// untouched on failure.
pid_t pid_in(const std::filesystem::path& path) {
    std::ifstream in(path);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    pid_t pid = 0;
    std::from_chars(text.data(), text.data() + text.size(), pid);
    return pid;
}

// The adapter reads ORVEX_NEC2C_EXECUTABLE from the environment it inherits.
using ScopedVariable = orvex::testing::ScopedEnv;

// Each test gets a private folder for stand-in programs and for run directories.
class OpenNecRunner : public ::testing::Test {
protected:
    // The runs folder must exist before any backend is made, since it becomes the backend's
    // temp_root.
    void SetUp() override {
        auto created = platform::create_temp_dir({}, "orvex-opennec-test-");
        ASSERT_TRUE(created);
        dir_.emplace(std::move(*created));
        std::filesystem::create_directory(runs());
    }
    void TearDown() override {
        // On every ending the run directory is gone.
        EXPECT_TRUE(is_empty_directory(runs()));
    }
    std::filesystem::path folder() const { return dir_->path(); }
    std::filesystem::path runs() const { return dir_->path() / "runs"; }

    // The executable and temp_root always overwrite whatever the caller set. Every other field
    // comes from config, which defaults to an OpenNecConfig built with {}.
    OpenNecBackend backend_for(const std::filesystem::path& program, OpenNecConfig config = {}) const {
        config.executable = program;
        config.temp_root = runs();
        return new_opennec_backend(std::move(config)).value();
    }
    // A new backend is made for every call, so creating a backend also happens on every run.
    Result<BackendOutput> run_with(const std::filesystem::path& program, OpenNecConfig config = {},
                                   std::optional<CancelFlag> cancel = std::nullopt) const {
        const OpenNecBackend backend = backend_for(program, std::move(config));
        const SolverModel model = model_for(backend.identity(), backend.capabilities());
        return backend.calculate(model, impedance_only(), cancel);
    }

    struct MarkedRun {
        Result<BackendOutput> result;
        std::chrono::steady_clock::duration after_mark;  // from the mark to the run's end
    };
    // Runs a stand-in engine that does `before`, then marks that moment in a
    // file outside its run folder, then does `after`.
    MarkedRun run_marked(const std::string& before, const std::string& after, const OpenNecConfig& config) const {
        // The marker lies outside runs, so the run folder's own emptiness check is unaffected. It
        // is removed first so that an earlier case's marker cannot time this one.
        const std::filesystem::path marker = folder() / "marked";
        std::filesystem::remove(marker);
        // The script runs `before`, then creates the marker with ": >", then runs `after`.
        const auto engine = write_script(folder() / "engine.sh", before + ": > '" + marker.string() + "'\n" + after);
        // When the engine marked it, as near as a look every millisecond tells.
        std::atomic<bool> done{false};
        std::chrono::steady_clock::time_point marked{};
        // If the run ends without writing the marker, done stops the loop and marked is set at
        // about the return time, so after_mark comes out near zero. join() makes marked safe to
        // read afterwards.
        std::thread looker([&] {
            while (!done && !std::filesystem::exists(marker))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            marked = std::chrono::steady_clock::now();
        });
        auto result = run_with(engine, config);
        const auto returned = std::chrono::steady_clock::now();
        done = true;
        looker.join();
        return {std::move(result), returned - marked};
    }

private:
    std::optional<platform::TempDir> dir_;
};

TEST(NewOpenNecBackend, DefaultsAndConstantContract) {
    // The defaults are 8 MiB (8'388'608 bytes) each for the deck and the output, 256 KiB for
    // stdout, 64 KiB for stderr, 300 s for the time-out, 20 ms for the poll and 1024 for files.
    const auto backend = make_opennec_backend("/opt/onec");
    ASSERT_TRUE(backend) << backend.error().display();
    const OpenNecConfig& config = backend->config();
    EXPECT_EQ(config.executable, "/opt/onec");
    EXPECT_EQ(config.temp_root, std::nullopt);
    EXPECT_EQ(config.deck_limit, 8'388'608u);
    EXPECT_EQ(config.output_limit, 8'388'608u);
    EXPECT_EQ(config.stdout_limit, 262'144u);
    EXPECT_EQ(config.stderr_limit, 65'536u);
    EXPECT_EQ(config.calculation_timeout, (OpenNecDuration{300, 0}));
    EXPECT_EQ(config.poll_interval, (OpenNecDuration{0, 20'000'000}));
    EXPECT_EQ(config.file_limit, 1'024u);

    const BackendIdentity& identity = backend->identity();
    EXPECT_EQ(identity.backend_id(), "opennec.onec");
    EXPECT_EQ(identity.display_name(), "OpenNEC");
    EXPECT_EQ(identity.version(), "2.2.0+193bbdae.openblas-0.3.33");
    EXPECT_EQ(identity.result_nature(), ResultNature::PhysicalCalculation);

    const BackendCapabilities& caps = backend->capabilities();
    EXPECT_EQ(caps.frequency_range(), std::nullopt);
    EXPECT_EQ(caps.max_wires(), 100'000u);
    EXPECT_EQ(caps.max_segments(), 100'000u);
    EXPECT_EQ(caps.max_wire_length(), std::nullopt);
    EXPECT_EQ(caps.max_coordinate_magnitude(), std::nullopt);
    EXPECT_EQ(caps.current_details(), (CurrentDetails{true, true}));
    // Each SolverFeature is tested by index from 0 to SOLVER_FEATURE_COUNT − 1. Every feature is
    // supported except indexes 5 and 14.
    for (std::size_t i = 0; i < SOLVER_FEATURE_COUNT; ++i)
        EXPECT_EQ(caps.supports(static_cast<SolverFeature>(i)), i != 5 && i != 14) << i;
}

TEST(NewOpenNecBackend, RefusesRelativePathsAndZeroLimits) {
    // Each case changes a single field of an otherwise valid default config. Every case must be
    // refused with the same code and the same message.
    const std::vector<std::pair<std::string, void (*)(OpenNecConfig&)>> cases = {
        {"relative executable", [](OpenNecConfig& c) { c.executable = "bin/onec"; }},
        {"relative temp root", [](OpenNecConfig& c) { c.temp_root = "tmp"; }},
        {"zero spare 1", [](OpenNecConfig& c) { c.spare_duration_1 = {}; }},
        {"zero timeout", [](OpenNecConfig& c) { c.calculation_timeout = {}; }},
        {"zero spare 2", [](OpenNecConfig& c) { c.spare_duration_2 = {}; }},
        {"zero poll", [](OpenNecConfig& c) { c.poll_interval = {}; }},
        {"nanoseconds of a whole second", [](OpenNecConfig& c) { c.poll_interval = {0, 1'000'000'000}; }},
        {"zero deck", [](OpenNecConfig& c) { c.deck_limit = 0; }},
        {"zero output", [](OpenNecConfig& c) { c.output_limit = 0; }},
        {"zero stdout", [](OpenNecConfig& c) { c.stdout_limit = 0; }},
        {"zero stderr", [](OpenNecConfig& c) { c.stderr_limit = 0; }},
        {"zero files", [](OpenNecConfig& c) { c.file_limit = 0; }},
    };
    for (const auto& [name, change] : cases) {
        OpenNecConfig config = default_opennec_config("/opt/onec");
        change(config);
        const auto backend = new_opennec_backend(config);
        ASSERT_FALSE(backend) << name;
        EXPECT_EQ(backend.error().code, DomainErrorCode::InvalidSolverSettings) << name;
        EXPECT_EQ(backend.error().detail, "OpenNEC paths must be absolute and limits must be positive") << name;
    }
    // The smallest accepted values pass: an absolute temp_root and a 1 ns poll. A nanosecond field
    // of 1'000'000'000 is a whole second and is refused.
    OpenNecConfig fine = default_opennec_config("/opt/onec");
    fine.temp_root = "/var/tmp";
    fine.poll_interval = {0, 1};
    EXPECT_TRUE(new_opennec_backend(fine));
}

TEST(LocateOpenNecExecutable, EnvironmentValueWinsOnlyWhenNotEmpty) {
    // The variable is set directly, not through ScopedVariable, so the test unsets it at the end.
    // A relative value comes back unchecked.
    ASSERT_EQ(::setenv("ORVEX_ANTENNA_OPENNEC_EXECUTABLE", "relative/not-there", 1), 0);
    EXPECT_EQ(locate_opennec_executable(), std::filesystem::path("relative/not-there"));
    // Empty: the packaged program beside this test binary, which has none.
    ASSERT_EQ(::setenv("ORVEX_ANTENNA_OPENNEC_EXECUTABLE", "", 1), 0);
    EXPECT_EQ(locate_opennec_executable(), std::nullopt);
    ASSERT_EQ(::unsetenv("ORVEX_ANTENNA_OPENNEC_EXECUTABLE"), 0);
    EXPECT_EQ(locate_opennec_executable(), std::nullopt);
}

TEST(MakeStderrExcerpt, OneTrimmedReadableLine) {
    struct Case {
        std::string bytes;
        std::string excerpt;
    };
    // Surrounding whitespace is trimmed, including Unicode spaces, but inner tabs are kept.
    // Control characters, DEL and the next-line character each become a single space. An invalid
    // byte becomes the replacement character. The cut comes at 512 bytes: 600 'y' keep 512, and a
    // two-byte character split at byte 512 turns into the replacement character.
    const Case cases[] = {
        {"  word\tother\n", "word\tother"},
        {"", ""},
        {" \r\n\t ", ""},
        {"a\x01" "b\x7f" "c\xc2\x85" "d", "a b c d"},
        {"bad \xff byte", "bad \xEF\xBF\xBD byte"},
        {"\xe2\x80\x83 em spaces \xe3\x80\x80", "em spaces"},
        {std::string(511, 'x') + "\xc3\xa9", std::string(511, 'x') + "\xEF\xBF\xBD"},
        {std::string(600, 'y'), std::string(512, 'y')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(make_stderr_excerpt(c.bytes), c.excerpt) << c.bytes;
}

TEST_F(OpenNecRunner, LimitedReadAcceptsExactlyTheLimit) {
    write_file(folder() / "ten.txt", std::string(10, 'a'));
    // The limit is inclusive: 10 bytes pass a limit of 10, and a limit of 9 refuses them.
    EXPECT_EQ(read_limited_output_file(folder() / "ten.txt", 10, true).value(), std::string(10, 'a'));
    const auto over = read_limited_output_file(folder() / "ten.txt", 9, true);
    ASSERT_FALSE(over);
    EXPECT_EQ(over.error().code, DomainErrorCode::SolverOutputLimitExceeded);
    EXPECT_EQ(over.error().detail, "OpenNEC process output exceeded a configured byte limit");

    // The third argument says whether the file is required. A missing optional file reads as
    // empty, and a missing required one is malformed output.
    EXPECT_EQ(read_limited_output_file(folder() / "absent", 10, false).value(), "");
    const auto missing = read_limited_output_file(folder() / "absent", 10, true);
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error().code, DomainErrorCode::SolverOutputMalformed);
    EXPECT_EQ(missing.error().detail, "OpenNEC completed without its required output file");

    // The input file is created exclusively, so a second write to the same path fails instead of
    // overwriting it.
    ASSERT_TRUE(write_opennec_input_file(folder() / "input.nec", "CE\n"));
    const auto again = write_opennec_input_file(folder() / "input.nec", "CE\n");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error().code, DomainErrorCode::SolverTemporaryStorageFailed);
    EXPECT_EQ(again.error().detail, "OpenNEC input file could not be created exclusively");
}

TEST_F(OpenNecRunner, RefusesBeforeStartingInOrder) {
    const auto program = write_script(folder() / "ok.sh", "exit 0\n");
    const OpenNecBackend backend = backend_for(program);
    const SolverModel model = model_for(backend.identity(), backend.capabilities());

    // Cancellation is checked first, even with a working program.
    CancelFlag raised;
    raised.raise();
    auto r = backend.calculate(model, impedance_only(), raised);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, DomainErrorCode::SolverCanceled);
    EXPECT_EQ(r.error().detail, "OpenNEC calculation was canceled before start");

    // A model for another backend is refused even with a missing program.
    const BackendIdentity other =
        validate_backend_identity("opennec.onec", "OpenNEC", "2.2.0", ResultNature::PhysicalCalculation).value();
    r = backend_for(folder() / "absent").calculate(model_for(other, backend.capabilities()), impedance_only(), {});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, DomainErrorCode::SolverExecutionFailed);
    EXPECT_EQ(r.error().detail, "OpenNEC received a Solver Model built for a different backend contract");

    write_file(folder() / "empty", "");
    write_file(folder() / "one-byte", "#");
    write_file(folder() / "text", "MZ is not enough here\n");
    std::filesystem::permissions(folder() / "text", std::filesystem::perms::owner_all);
    write_file(folder() / "plain-script", "#!/bin/sh\n");
    struct Case {
        std::filesystem::path program;
        DomainErrorCode code;
        std::string detail;
    };
    // A missing path or a directory is unavailable. Files too short to identify, whether empty or
    // a single byte, cannot be read. A text file and a bare shebang script both get as far as
    // starting and are refused as not executable programs.
    const Case cases[] = {
        {folder() / "absent", DomainErrorCode::SolverExecutableUnavailable,
         "The configured OpenNEC executable is unavailable"},
        {folder(), DomainErrorCode::SolverExecutableUnavailable, "The configured OpenNEC executable is unavailable"},
        {folder() / "empty", DomainErrorCode::SolverExecutableUnavailable,
         "The configured OpenNEC executable cannot be read"},
        {folder() / "one-byte", DomainErrorCode::SolverExecutableUnavailable,
         "The configured OpenNEC executable cannot be read"},
        {folder() / "text", DomainErrorCode::SolverProcessStartFailed,
         "The configured OpenNEC file is not an executable program"},
        {folder() / "plain-script", DomainErrorCode::SolverProcessStartFailed,
         "The configured OpenNEC file is not an executable program"},
    };
    for (const Case& c : cases) {
        r = backend_for(c.program).calculate(model, impedance_only(), {});
        ASSERT_FALSE(r) << c.program;
        EXPECT_EQ(r.error().code, c.code) << c.program;
        EXPECT_EQ(r.error().detail, c.detail) << c.program;
    }
}

TEST_F(OpenNecRunner, StandInProgramFailures) {
    struct Case {
        std::string name;
        std::string body;
        DomainErrorCode code;
        std::string detail;
    };
    // Scripts run inside the run folder, so paths such as error.txt and output.out point into it.
    // A trimmed line from error.txt wins over standard error, and standard error is used when
    // error.txt is empty.
    const Case cases[] = {
        {"error-file", "printf '  word\\tother\\n' > error.txt\necho ignored >&2\nexit 1\n",
         DomainErrorCode::SolverProcessFailed, "OpenNEC process exited unsuccessfully: word\tother"},
        {"silent", ": > error.txt\nexit 1\n", DomainErrorCode::SolverProcessFailed,
         "OpenNEC process exited unsuccessfully"},
        {"stderr", ": > error.txt\necho ' from stderr ' >&2\nexit 2\n", DomainErrorCode::SolverProcessFailed,
         "OpenNEC process exited unsuccessfully: from stderr"},
        {"arguments",
         "[ \"$*\" = '-f original -l lf -o output.out -e error.txt input.nec' ] || exit 9\n"
         "[ -s input.nec ] && [ -f stdout.txt ] && [ -f stderr.txt ] || exit 8\n"
         "exit 0\n",
         DomainErrorCode::SolverOutputMalformed, "OpenNEC completed without its required output file"},
        {"big-error", "head -c 70000 /dev/zero | tr '\\0' e > error.txt\nexit 0\n",
         DomainErrorCode::SolverOutputLimitExceeded, "OpenNEC process output exceeded a configured byte limit"},
        {"not-text", "printf 'listing \\377\\n' > output.out\nexit 0\n", DomainErrorCode::SolverOutputMalformed,
         "OpenNEC output is not valid UTF-8/ASCII text"},
        // Nothing in error.txt or on standard error: the complaint at the
        // end of the listing, or the signal that ended the program.
        {"listing-complaint",
         "printf ' WIRE\\n 1 2 3\\n  GEOMETRY DATA CARD ERROR:\\n  BAD CARD.\\n\\n' > output.out\nexit 255\n",
         DomainErrorCode::SolverProcessFailed,
         "OpenNEC process exited unsuccessfully: GEOMETRY DATA CARD ERROR: BAD CARD."},
        {"killed", "printf 'partial listing\\n' > output.out\nkill -KILL $$\n", DomainErrorCode::SolverProcessFailed,
         "OpenNEC process exited unsuccessfully: ended by signal 9"},
        {"killed-after-a-word", "echo 'out of memory' >&2\nkill -KILL $$\n", DomainErrorCode::SolverProcessFailed,
         "OpenNEC process exited unsuccessfully: out of memory"},
        // The file size limit the adapter sets ends the engine with SIGXFSZ.
        {"file-size-signal", "kill -XFSZ $$\n", DomainErrorCode::SolverOutputLimitExceeded,
         "OpenNEC process output exceeded a configured byte limit"},
        // At the address space limit the adapter sets nec2c's next allocation fails.
        {"allocation-failed",
         "printf 'partial listing\n' > output.out\n"
         "echo 'nec2c: A memory allocation request has failed - aborting' >&2\nexit 252\n",
         DomainErrorCode::SolverProcessFailed, ENGINE_OUT_OF_MEMORY},
    };
    for (const Case& c : cases) {
        const auto r = run_with(write_script(folder() / c.name, c.body));
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().code, c.code) << c.name;
        EXPECT_EQ(r.error().detail, c.detail) << c.name;
        EXPECT_TRUE(is_empty_directory(runs())) << c.name;
    }
}

TEST_F(OpenNecRunner, RunawayOutputAndTimeoutEndTheProgram) {
    // 2000 bytes pass the 1000-byte output limit, and then the script sleeps. The run must end on
    // the limit instead of waiting for the sleep to finish.
    const auto chatty = write_script(folder() / "chatty.sh", "head -c 2000 /dev/zero > output.out\nexec sleep 1000\n");
    OpenNecConfig small_output;
    small_output.output_limit = 1000;
    auto r = run_with(chatty, small_output);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, DomainErrorCode::SolverOutputLimitExceeded);
    EXPECT_EQ(r.error().detail, "OpenNEC process output exceeded a configured byte limit");

    const auto forever = write_script(folder() / "forever.sh", "exec sleep 1000\n");
    OpenNecConfig short_timeout;
    // 0.1 s.
    short_timeout.calculation_timeout = {0, 100'000'000};
    r = run_with(forever, short_timeout);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, DomainErrorCode::SolverProcessTimedOut);
    EXPECT_EQ(r.error().detail, "OpenNEC exceeded the configured calculation timeout");
}

// Whatever the engine makes in its run folder counts, wherever it puts it:
// the run ends within a poll of passing a limit, not at the time-out.
TEST_F(OpenNecRunner, OutputAnywhereInTheRunFolderCountsAgainstTheLimits) {
    OpenNecConfig limits;
    limits.output_limit = 1000;
    limits.file_limit = 40;
    limits.calculation_timeout = {60, 0};
    struct Case {
        std::string name;
        std::string body;
    };
    // The cases: 2000 bytes two folders deep, 600 + 600 = 1200 bytes spread over two folders, 100
    // empty files against a limit of 40, and 60 nested folders ("1/2/…/60"). The last shows that
    // folders count towards the file limit too.
    const Case cases[] = {
        {"subfolder", "mkdir -p deep/er\nhead -c 2000 /dev/zero > deep/er/listing\n"},
        {"spread over folders", "mkdir a b\nhead -c 600 /dev/zero > a/x\nhead -c 600 /dev/zero > b/y\n"},
        {"many empty files", "i=0\nwhile [ $i -lt 100 ]; do : > f$i; i=$((i+1)); done\n"},
        {"nested folders", "mkdir -p $(seq -s / 1 60)\n"},
    };
    for (const Case& c : cases) {
        const auto [r, after_writing] = run_marked(c.body, "exec sleep 1000\n", limits);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().code, DomainErrorCode::SolverOutputLimitExceeded) << c.name;
        EXPECT_EQ(r.error().detail, "OpenNEC process output exceeded a configured byte limit") << c.name;
        // Far short of the time-out, with room for a loaded machine.
        EXPECT_LT(after_writing, std::chrono::seconds(10)) << c.name;
        EXPECT_TRUE(is_empty_directory(runs())) << c.name;
    }
    // Within both limits, subfolders and all, the run goes on to its end.
    const auto tidy = write_script(folder() / "tidy.sh",
                                   "mkdir -p a/b\nhead -c 400 /dev/zero > a/b/x\nhead -c 400 /dev/zero > a/y\n"
                                   "i=0\nwhile [ $i -lt 30 ]; do : > a/f$i; i=$((i+1)); done\nsleep 0.2\nexit 0\n");
    const auto r = run_with(tidy, limits);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().detail, "OpenNEC completed without its required output file");
}

// The deck and the standard streams are the runner's: they count only past
// what the runner wrote or their own limits, and only while they are the
// files it made. Writing on without end is stopped within a poll.
TEST_F(OpenNecRunner, WritingIntoOrInPlaceOfTheRunnersFilesCounts) {
    OpenNecConfig limits;
    limits.output_limit = 1000;
    // Above the size of a folder, so that one put in place of a stream is
    // found by what it holds.
    limits.stdout_limit = 8192;
    limits.stderr_limit = 8192;
    limits.calculation_timeout = {60, 0};
    // Slow enough to spare the disk, and without end.
    const std::string write_on = "while :; do head -c 4096 /dev/zero >> \"$1\"; done\n";
    struct Case {
        std::string name;
        std::string before;
        std::string after;
    };
    // The cases: bytes appended to the runner's deck, the deck and stdout replaced by folders that
    // fill with bytes, and stdout or stderr unlinked while still open. In the unlinked cases,
    // writing through /dev/stdout or /dev/stderr still reaches the open file, and 10000 bytes pass
    // the 8192 limit.
    const Case cases[] = {
        {"into the deck", "head -c 2000 /dev/zero >> input.nec\n", "set input.nec\n" + write_on},
        {"a folder for the deck", "rm input.nec\nmkdir input.nec\nhead -c 2000 /dev/zero > input.nec/listing\n",
         "set input.nec/listing\n" + write_on},
        {"a folder for standard output",
         "rm stdout.txt\nmkdir stdout.txt\nhead -c 2000 /dev/zero > stdout.txt/listing\n",
         "set stdout.txt/listing\n" + write_on},
        {"standard output without its name", "rm stdout.txt\nhead -c 10000 /dev/zero\n",
         "set /dev/stdout\n" + write_on},
        {"standard error without its name", "rm stderr.txt\nhead -c 10000 /dev/zero >&2\n",
         "set /dev/stderr\n" + write_on},
    };
    for (const Case& c : cases) {
        const auto [r, after_passing] = run_marked(c.before, c.after, limits);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().code, DomainErrorCode::SolverOutputLimitExceeded) << c.name;
        EXPECT_EQ(r.error().detail, "OpenNEC process output exceeded a configured byte limit") << c.name;
        // Far short of the time-out, with room for a loaded machine.
        EXPECT_LT(after_passing, std::chrono::seconds(10)) << c.name;
        EXPECT_TRUE(is_empty_directory(runs())) << c.name;
    }
}

// A run folder the runner cannot read through is no output over a limit:
// the engine is stopped within a poll, the run says what happened, and all
// of the folder goes. The test thread is held to permission bits, which
// root would pass; where even so a locked folder does not keep it out,
// those cases are left out and the test says so.
TEST_F(OpenNecRunner, RunFolderTheRunnerCannotReadThroughEndsTheRun) {
    const orvex::testing::ScopedPermissionBits permission_bits;
    // Decides whether the cases that rely on locked folders can run on this machine.
    const bool locks_hold = orvex::testing::ScopedPermissionBits::locked_folder_keeps_out(folder());
    OpenNecConfig limits;
    limits.file_limit = 40;
    limits.calculation_timeout = {60, 0};
    const std::string unreadable = "OpenNEC made its run folder or a folder in it unreadable";
    const std::string long_name(200, 'n');
    // 30 levels of 200-character names come to 200 + 29 × 201 = 6029 characters, which is longer
    // than the longest path these tests expect to be measurable.
    std::string deep_path = long_name;
    for (int depth = 1; depth < 30; ++depth)
        deep_path += "/" + long_name;
    struct Case {
        std::string name;
        bool locks;
        std::string before;
        std::string after;
        DomainErrorCode code;
        std::string detail;
    };
    // The first three cases lock a folder: one with a file still open and being written, one
    // without search permission (600), and the run folder itself (000). The last two do not depend
    // on permissions, so they run even where locks do not hold.
    const Case cases[] = {
        {"locked folder still written", true,
         "mkdir locked\nexec 3> locked/log\nhead -c 100 /dev/zero >&3\nchmod 000 locked\n",
         "while :; do echo line >&3; sleep 0.01; done\n", DomainErrorCode::SolverOutputMalformed, unreadable},
        {"folder that cannot be searched", true, "mkdir closed\n: > closed/x\nchmod 600 closed\n",
         "exec sleep 1000\n", DomainErrorCode::SolverOutputMalformed, unreadable},
        {"locked run folder", true, "chmod 000 .\n", "exec sleep 1000\n", DomainErrorCode::SolverOutputMalformed,
         unreadable},
        {"nested past the longest path", false, "mkdir -p " + deep_path + "\n", "exec sleep 1000\n",
         DomainErrorCode::SolverOutputMalformed,
         "OpenNEC nested the folders in its run folder too deeply to measure them"},
        {"run folder removed", false, "rm -r \"$PWD\"\n", "exec sleep 1000\n",
         DomainErrorCode::SolverTemporaryStorageFailed, "The OpenNEC run folder could not be measured"},
    };
    for (const Case& c : cases) {
        if (c.locks && !locks_hold)
            continue;
        const auto [r, after_change] = run_marked(c.before, c.after, limits);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().code, c.code) << c.name;
        EXPECT_EQ(r.error().detail, c.detail) << c.name;
        EXPECT_LT(after_change, std::chrono::seconds(10)) << c.name;
        EXPECT_TRUE(is_empty_directory(runs())) << c.name;
    }
    // The skip comes after the cases that could run, so those cases still count and the skip
    // reports only what was left out.
    if (!locks_hold)
        GTEST_SKIP() << "a folder without permissions does not keep this test out: locked folders left out";
}

TEST_F(OpenNecRunner, RaisingTheFlagEndsARunningProgram) {
    const auto forever = write_script(folder() / "forever.sh", "exec sleep 1000\n");
    const CancelFlag flag;
    // Raised once the run is under way, however busy the machine is.
    std::thread raiser([flag, runs = runs()] {
        for (int i = 0; i < 10000 && std::filesystem::is_empty(runs); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        flag.raise();
    });
    const auto r = run_with(forever, {}, flag);
    raiser.join();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, DomainErrorCode::SolverCanceled);
    EXPECT_EQ(r.error().detail, "OpenNEC calculation was canceled");
}

// A stand-in that leaves a program of its own running: whichever way the run
// is ended, neither program nor run directory is left.
TEST_F(OpenNecRunner, EndedRunsLeaveNoProcessAndNoRunDirectory) {
    const std::filesystem::path marker = folder() / "grandchild.pid";
    // Renamed into place, so the marker never exists without its number.
    const std::string forks = "sleep 1000 &\necho $! > '" + marker.string() + ".new'\nmv '" + marker.string() +
                              ".new' '" + marker.string() + "'\n";
    const auto forever = write_script(folder() / "forever.sh", forks + "exec sleep 1000\n");
    // Like the adapter: the growing listing is not output.out until the end.
    const auto runaway =
        write_script(folder() / "runaway.sh", forks + "head -c 2000 /dev/zero > .listing\nexec sleep 1000\n");
    OpenNecConfig short_timeout;
    // 1.5 s.
    short_timeout.calculation_timeout = {1, 500'000'000};
    OpenNecConfig small_output;
    small_output.output_limit = 1000;
    struct Case {
        std::string name;
        std::filesystem::path program;
        OpenNecConfig config;
        bool cancel;
        DomainErrorCode code;
    };
    const Case cases[] = {
        {"cancel", forever, {}, true, DomainErrorCode::SolverCanceled},
        {"time-out", forever, short_timeout, false, DomainErrorCode::SolverProcessTimedOut},
        {"runaway output", runaway, small_output, false, DomainErrorCode::SolverOutputLimitExceeded},
    };
    for (Case c : cases) {
        // A busy machine may reach the time-out before the stand-in has
        // started its program; then the case runs again with more time.
        for (int attempt = 0;; ++attempt) {
            std::filesystem::remove(marker);
            const CancelFlag flag;
            std::atomic<bool> ended{false};
            // The raiser waits for the grandchild's pid, or for the run to end, and raises the
            // flag only in the cancel case. The other cases end on their own limits.
            std::thread raiser([&, cancel = c.cancel] {
                while (!ended && !std::filesystem::exists(marker))
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                if (cancel)
                    flag.raise();
            });
            const auto r = run_with(c.program, c.config, flag);
            ended = true;
            raiser.join();
            ASSERT_FALSE(r) << c.name;
            EXPECT_EQ(r.error().code, c.code) << c.name;
            EXPECT_TRUE(is_empty_directory(runs())) << c.name;
            if (!std::filesystem::exists(marker) && c.code == DomainErrorCode::SolverProcessTimedOut && attempt < 5) {
                c.config.calculation_timeout.seconds *= 2;
                continue;
            }
            // The grandchild must be gone within 5 s of the run ending. Otherwise it is killed
            // here, so it does not outlive the test.
            const pid_t grandchild = pid_in(marker);
            ASSERT_GT(grandchild, 0) << c.name;
            EXPECT_TRUE(gone_within(grandchild, std::chrono::seconds(5))) << c.name;
            if (!process_gone(grandchild))
                ::kill(grandchild, SIGKILL);
            break;
        }
    }
}

TEST_F(OpenNecRunner, LeftoverRunDirectoriesGoWhenTheBackendIsMade) {
    // A folder with the run-directory prefix is created, with contents, next to an unrelated
    // folder.
    std::filesystem::create_directories(runs() / "orvex-antenna-opennec-AbC123" / "inner");
    std::ofstream(runs() / "orvex-antenna-opennec-AbC123" / "input.nec") << "CE\n";
    std::filesystem::create_directory(runs() / "unrelated");
    // Creating the backend is enough to remove the leftover. The unrelated folder survives, and
    // the test removes it itself so TearDown finds runs empty.
    backend_for(folder() / "absent");
    EXPECT_FALSE(std::filesystem::exists(runs() / "orvex-antenna-opennec-AbC123"));
    EXPECT_TRUE(std::filesystem::exists(runs() / "unrelated"));
    std::filesystem::remove(runs() / "unrelated");
}

// At start-up: only what no running calculation holds goes.
TEST_F(OpenNecRunner, StartUpCleanUpSparesRunningCalculations) {
    const std::filesystem::path root = folder() / "start-up";
    std::filesystem::create_directories(root / "orvex-antenna-opennec-Left01" / "inner");
    // This folder stays held by a live TempDir while the clean-up runs, so only the other folder
    // counts as abandoned and the count returned is 1.
    auto running = platform::create_temp_dir(root, "orvex-antenna-opennec-");
    ASSERT_TRUE(running);
    EXPECT_EQ(remove_abandoned_opennec_run_directories(root), 1u);
    EXPECT_FALSE(std::filesystem::exists(root / "orvex-antenna-opennec-Left01"));
    EXPECT_TRUE(std::filesystem::exists(running->path()));
}

// Through the real adapter with a stand-in nec2c: a failure is explained by
// the adapter's line, nec2c's standard error, nec2c's complaint in its
// listing or the signal that ended it.
TEST_F(OpenNecRunner, AdapterAndNec2cFailuresAreExplained) {
    const std::string absent = (folder() / "absent-nec2c").string();
    struct Case {
        std::string name;
        std::string nec2c_body;  // empty: no nec2c at all
        std::string detail;
    };
    // Every case runs the real adapter with a fake nec2c named through the environment. An empty
    // body leaves no program at that path, so the adapter's own start-up line names the path and
    // the system error.
    const Case cases[] = {
        {"nec2c missing", "",
         "OpenNEC process exited unsuccessfully: nec2c could not be started (" + absent +
             "): No such file or directory"},
        {"standard error", "echo ' cannot read the deck ' >&2\nexit 3\n",
         "OpenNEC process exited unsuccessfully: cannot read the deck"},
        {"listing", "printf ' WIRE\\n  GEOMETRY DATA CARD ERROR:\\n  BAD CARD.\\n' > \"${2#-o}\"\nexit 255\n",
         "OpenNEC process exited unsuccessfully: GEOMETRY DATA CARD ERROR: BAD CARD."},
        {"signal", "kill -KILL $$\n", "OpenNEC process exited unsuccessfully: ended by signal 9"},
        {"allocation failed", "echo 'nec2c: A memory allocation request has failed - aborting' >&2\nexit 252\n",
         ENGINE_OUT_OF_MEMORY},
    };
    for (const Case& c : cases) {
        const std::string nec2c =
            c.nec2c_body.empty() ? absent : write_script(folder() / "fake-nec2c", c.nec2c_body).string();
        const ScopedVariable variable("ORVEX_NEC2C_EXECUTABLE", nec2c);
        const auto r = run_with(ORVEX_ONEC_EXECUTABLE);
        ASSERT_FALSE(r) << c.name;
        EXPECT_EQ(r.error().code, DomainErrorCode::SolverProcessFailed) << c.name;
        EXPECT_EQ(r.error().detail, c.detail) << c.name;
    }
}

// The limits hold while nec2c runs: one that writes its standard error
// without end is stopped at a poll, long before the time-out, and leaves no
// process behind. The bound leaves room for a busy machine.
TEST_F(OpenNecRunner, EndlessStandardErrorIsStoppedAtItsLimit) {
    const std::filesystem::path pid_file = folder() / "nec2c.pid";
    // The pid is written before exec, and exec keeps the pid, so the file names the process that
    // floods standard error.
    const auto chatty =
        write_script(folder() / "chatty-nec2c", "echo $$ > '" + pid_file.string() + "'\nexec yes complaint >&2\n");
    const ScopedVariable variable("ORVEX_NEC2C_EXECUTABLE", chatty.string());
    // When nec2c began to write, as near as a look every millisecond tells.
    std::atomic<bool> done{false};
    std::chrono::steady_clock::time_point began{};
    std::thread looker([&] {
        while (!done && !std::filesystem::exists(pid_file))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        began = std::chrono::steady_clock::now();
    });
    const auto r = run_with(ORVEX_ONEC_EXECUTABLE);
    const auto returned = std::chrono::steady_clock::now();
    done = true;
    looker.join();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, DomainErrorCode::SolverOutputLimitExceeded);
    EXPECT_EQ(r.error().detail, "OpenNEC process output exceeded a configured byte limit");
    ASSERT_TRUE(std::filesystem::exists(pid_file));
    // The 10 s are timed from when the pid file appeared to the return, which is far below the 300
    // s default time-out.
    EXPECT_LT(returned - began, std::chrono::seconds(10));
    const pid_t nec2c = pid_in(pid_file);
    ASSERT_GT(nec2c, 0);
    // This is checked once, without waiting: the process must already be gone or a zombie by the
    // time calculate returns.
    EXPECT_TRUE(process_gone(nec2c));
}

TEST_F(OpenNecRunner, HalfWaveDipoleThroughTheRealEngine) {
    const OpenNecBackend backend = backend_for(ORVEX_ONEC_EXECUTABLE);
    const SolverModel model = model_for(backend.identity(), backend.capabilities());
    const RunSettings settings = impedance_only();
    // A default-constructed CancelFlag is passed instead of nullopt and must not end the run.
    const auto output = backend.calculate(model, settings, CancelFlag{});
    ASSERT_TRUE(output) << output.error().display();
    ASSERT_EQ(output->feed_results.size(), 1u);
    const FeedResult& feed = output->feed_results.front();
    EXPECT_EQ(feed.feed_id, FEED);
    // For a thin copper half-wave dipole, R must fall between 60 and 90 ohms and |X| must be below
    // 60 ohms. These are wide bounds, since this dipole is cut to exactly half a wavelength and
    // segmented coarsely.
    EXPECT_GT(feed.resistance_ohms, 60.0);
    EXPECT_LT(feed.resistance_ohms, 90.0);
    EXPECT_LT(std::abs(feed.reactance_ohms), 60.0);
    // Checks that the output as a whole is consistent with the model and the settings that
    // produced it, under the given context id.
    const auto checked = validate_complete_output(CONTEXT_ID, model, settings, *output, false);
    EXPECT_TRUE(checked) << checked.error().display();
}

}  // namespace
}  // namespace orvex::solver
