#include "orvex/editor/frame/startup.hpp"

#include "orvex/domain/components/basic_components.hpp"

#include <gtest/gtest.h>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

extern char** environ;

namespace orvex::editor {

// Readable failures for the table below.
void PrintTo(const StartupCommand& command, std::ostream* os) {
    std::visit(
        [os](const auto& c) {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, StartupCommand::Help>) {
                *os << "Help";
            } else if constexpr (std::is_same_v<T, StartupCommand::SmokeTest>) {
                *os << "SmokeTest";
            } else if constexpr (std::is_same_v<T, StartupCommand::NativeSmoke>) {
                *os << "NativeSmoke";
            } else if constexpr (std::is_same_v<T, StartupCommand::Run>) {
                *os << "Run(" << (c.project_path ? "\"" + *c.project_path + "\"" : "no path") << ")";
            } else {
                *os << "Error(\"" << c.message << "\")";
            }
        },
        command.value);
}

namespace {

StartupCommand help() { return {StartupCommand::Help{}}; }
StartupCommand smoke() { return {StartupCommand::SmokeTest{}}; }
StartupCommand native() { return {StartupCommand::NativeSmoke{}}; }
StartupCommand run(std::optional<std::string> path = std::nullopt) {
    return {StartupCommand::Run{std::move(path)}};
}
StartupCommand error(std::string message) { return {StartupCommand::Error{std::move(message)}}; }

TEST(StartupCommand, ParsesArgumentListsFromLeftToRight) {
    struct Case {
        std::vector<std::string> args;
        StartupCommand expected;
    };
    const Case cases[] = {
        {{}, run()},
        {{"antenna.wyro"}, run("antenna.wyro")},
        {{"-h"}, help()},
        {{"--help"}, help()},
        {{"--smoke-test"}, smoke()},
        {{"--smoke"}, smoke()},
        {{"--native-smoke"}, native()},
        // The first decisive argument ends the reading.
        {{"--help", "-x"}, help()},
        {{"-x", "--help"}, error("unknown option: -x")},
        {{"--smoke", "--help"}, help()},
        {{"--smoke-test", "--native-smoke", "-h"}, help()},
        {{"a.wyro", "b.wyro", "--help"}, error("only one startup project path is accepted")},
        {{"--smoke-test", "--smoke"}, error("the smoke option may be supplied only once")},
        {{"--smoke", "--smoke-test", "--help"}, error("the smoke option may be supplied only once")},
        {{"--native-smoke", "--native-smoke"}, error("the native smoke option may be supplied only once")},
        // Checks that need every argument come after the reading.
        {{"--smoke-test", "--native-smoke"}, error("--smoke-test and --native-smoke cannot be combined")},
        {{"--native-smoke", "a.wyro", "--smoke"}, error("--smoke-test and --native-smoke cannot be combined")},
        {{"--smoke-test", "a.wyro"}, error("smoke modes do not accept a startup path")},
        {{"a.wyro", "--smoke-test"}, error("smoke modes do not accept a startup path")},
        {{"a.wyro", "--native-smoke"}, error("smoke modes do not accept a startup path")},
        {{"a.wyro", "b.wyro"}, error("only one startup project path is accepted")},
        {{"--smoke-test", "a.wyro", "b.wyro"}, error("only one startup project path is accepted")},
        // "--" turns every later argument into a path, options included.
        {{"--", "--help"}, run("--help")},
        {{"--", "-"}, run("-")},
        {{"--", "--"}, run("--")},
        {{"--", "-a", "-b"}, error("only one startup project path is accepted")},
        {{"--", "--smoke-test"}, run("--smoke-test")},
        {{"--smoke-test", "--", "a.wyro"}, error("smoke modes do not accept a startup path")},
        {{"-"}, error("unknown option: -")},
        {{""}, run("")},
        {{"", "a.wyro"}, error("only one startup project path is accepted")},
        // Matching is exact and case-sensitive.
        {{"-H"}, error("unknown option: -H")},
        {{"--HELP"}, error("unknown option: --HELP")},
        {{"--Smoke-Test"}, error("unknown option: --Smoke-Test")},
        {{"--NATIVE-SMOKE"}, error("unknown option: --NATIVE-SMOKE")},
        {{"--help "}, error("unknown option: --help ")},
        {{"--help=1"}, error("unknown option: --help=1")},
        {{"---"}, error("unknown option: ---")},
        {{" -x"}, run(" -x")},
        // Paths keep their bytes; only the option message is made into text.
        {{"\xFF\xFE.wyro"}, run("\xFF\xFE.wyro")},
        {{"\xD0\xB0\xD0\xBD\xD1\x82\xD0\xB5\xD0\xBD\xD0\xB0.wyro"},
         run("\xD0\xB0\xD0\xBD\xD1\x82\xD0\xB5\xD0\xBD\xD0\xB0.wyro")},
        {{"-\xFF"}, error("unknown option: -\xEF\xBF\xBD")},
        {{"-\xE2\x82"}, error("unknown option: -\xEF\xBF\xBD")},
        {{"-\xC0\x80x"}, error("unknown option: -\xEF\xBF\xBD\xEF\xBF\xBDx")},
        {{"-\xED\xA0\x80"}, error("unknown option: -\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")},
        {{"-\xF4\x90\x80\x80"}, error("unknown option: -\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD")},
        {{"-\xE2\x82\xAC\xF0\x9F\x93\xA1"}, error("unknown option: -\xE2\x82\xAC\xF0\x9F\x93\xA1")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_startup_command(c.args), c.expected) << ::testing::PrintToString(c.args);
    }
}

TEST(StartupCommand, UsageTextIsExact) {
    EXPECT_EQ(usage_text(),
              "Orvex Antenna Editor\n"
              "Usage: OrvexAntennaEditor [--help] [--smoke-test | --native-smoke] [PROJECT]\n"
              "\n"
              "PROJECT        Optional .wyro project\n"
              "--smoke-test   Validate the default semantic document without opening a window\n"
              "--native-smoke Open the native window briefly, then close it automatically\n"
              "-h, --help     Show this help text\n"
              "\n"
              "Native Velmora companion and standalone .wyro editor.");
}

struct ProcessOutcome {
    std::string out;
    std::string err;
    int status = -1;
};

// Runs the built editor with separate pipes for standard output and error.
ProcessOutcome run_executable(std::initializer_list<std::string> args) {
    std::array<int, 2> out_pipe{};
    std::array<int, 2> err_pipe{};
    EXPECT_EQ(pipe(out_pipe.data()), 0);
    EXPECT_EQ(pipe(err_pipe.data()), 0);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err_pipe[1], STDERR_FILENO);
    for (int fd : {out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }

    std::string program = ORVEX_EDITOR_EXECUTABLE;
    std::vector<std::string> storage{program};
    storage.insert(storage.end(), args);
    std::vector<char*> argv;
    for (auto& s : storage) argv.push_back(s.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out_pipe[1]);
    close(err_pipe[1]);

    ProcessOutcome outcome;
    EXPECT_EQ(spawned, 0) << program;
    if (spawned == 0) {
        std::array<pollfd, 2> fds{{{out_pipe[0], POLLIN, 0}, {err_pipe[0], POLLIN, 0}}};
        std::array<std::string*, 2> sinks{&outcome.out, &outcome.err};
        int open_count = 2;
        while (open_count > 0) {
            if (poll(fds.data(), fds.size(), -1) < 0) break;
            for (std::size_t i = 0; i < fds.size(); ++i) {
                if (fds[i].fd < 0 || fds[i].revents == 0) continue;
                char buffer[4096];
                const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    sinks[i]->append(buffer, static_cast<std::size_t>(n));
                } else {
                    fds[i].fd = -1;
                    --open_count;
                }
            }
        }
        int wait_status = 0;
        EXPECT_EQ(waitpid(pid, &wait_status, 0), pid);
        EXPECT_TRUE(WIFEXITED(wait_status));
        outcome.status = WEXITSTATUS(wait_status);
    }
    close(out_pipe[0]);
    close(err_pipe[0]);
    return outcome;
}

TEST(StartupProcess, HelpPrintsUsageOnStandardOutput) {
    for (const std::string arg : {"--help", "-h"}) {
        const ProcessOutcome outcome = run_executable({arg, "--unknown"});
        EXPECT_EQ(outcome.out, std::string(usage_text()) + "\n") << arg;
        EXPECT_EQ(outcome.err, "") << arg;
        EXPECT_EQ(outcome.status, 0) << arg;
    }
}

// Without a display nobody could dismiss an error box: the failure is one
// line on standard error and the process ends with status 1 at once.
TEST(StartupProcess, WindowFailureWithoutADisplayEndsWithoutABox) {
    struct Case {
        std::string arg;
        std::string prefix;
    };
    const Case cases[] = {
        {"--native-smoke", "Orvex Antenna Editor native smoke failed: "},
        {"--", "Orvex Antenna Editor failed: "},
    };
    std::vector<std::pair<std::string, std::string>> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        if (const char* value = std::getenv(name)) saved.emplace_back(name, value);
        ::unsetenv(name);
    }
    for (const Case& c : cases) {
        const ProcessOutcome outcome = run_executable({c.arg});
        EXPECT_EQ(outcome.out, "") << c.arg;
        EXPECT_TRUE(outcome.err.starts_with(c.prefix)) << outcome.err;
        EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 1) << outcome.err;
        EXPECT_EQ(outcome.status, 1) << c.arg;
    }
    // A display that is named but cannot be opened: no box either.
    ::setenv("DISPLAY", ":987", 1);
    const ProcessOutcome outcome = run_executable({"--"});
    EXPECT_TRUE(outcome.err.starts_with("Orvex Antenna Editor failed: ")) << outcome.err;
    EXPECT_EQ(outcome.status, 1);
    ::unsetenv("DISPLAY");
    for (const auto& [name, value] : saved) ::setenv(name.c_str(), value.c_str(), 1);
}

TEST(StartupProcess, CommandLineErrorGoesToStandardErrorWithStatusTwo) {
    const ProcessOutcome outcome = run_executable({"-x"});
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "Error: unknown option: -x\n\n" + std::string(usage_text()) + "\n");
    EXPECT_EQ(outcome.status, 2);
}

}  // namespace
}  // namespace orvex::editor

namespace orvex::editor {
namespace {

std::string captured(std::FILE* stream) {
    std::fflush(stream);
    std::rewind(stream);
    std::string text;
    char buffer[256];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stream)) > 0;)
        text.append(buffer, n);
    return text;
}

struct SmokeCase {
    std::string_view label;
    domain::Result<domain::GeneratedGeometry> generated;
    std::string out;
    std::string err;
    int status;
};

TEST(SmokeTest, ReportsMarkerOrFailure) {
    const domain::AntennaDocument document = domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS);
    using namespace domain;
    AntennaDocument wired = document;
    wired.components.push_back(std::make_shared<const StraightWireComponent>(
        new_local_straight_wire_component(new_random_object_id(), "Wire 1", true, true, Transform::identity(),
                                          new_builtin_copper().id, new_manual_segmentation(9).value(),
                                          new_point3(0, 0, 0).value(), new_point3(0, 0, 10).value(),
                                          new_length(0.002).value())
            .value()));
    const Result<GeneratedGeometry> with_wire = generate_geometry(wired);
    ASSERT_TRUE(with_wire) << with_wire.error().detail;
    const SmokeCase cases[] = {
        {"generated", domain::generate_geometry(document),
         "ORVEX_ANTENNA_EDITOR_SMOKE_OK revision=0 components=0 generated_wires=0\n", "", 0},
        {"generation failed",
         domain::fail(domain::DomainErrorCode::AttachmentTargetNotFound, "Attachment target component was not found"), "",
         "Orvex Antenna Editor smoke failed: Attachment target component was not found\n", 1},
        {"unexpected wires", with_wire, "", "Orvex Antenna Editor smoke failed: unexpected generated_wires=1\n", 1},
    };
    for (const auto& c : cases) {
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        ASSERT_TRUE(out && err);
        EXPECT_EQ(report_smoke_outcome(document, c.generated, out, err), c.status) << c.label;
        EXPECT_EQ(captured(out), c.out) << c.label;
        EXPECT_EQ(captured(err), c.err) << c.label;
        std::fclose(out);
        std::fclose(err);
    }
}

TEST(StartupProcess, SmokeTestPrintsTheMarkerLine) {
    for (const std::string arg : {"--smoke-test", "--smoke"}) {
        const ProcessOutcome outcome = run_executable({arg});
        EXPECT_EQ(outcome.out, "ORVEX_ANTENNA_EDITOR_SMOKE_OK revision=0 components=0 generated_wires=0\n") << arg;
        EXPECT_EQ(outcome.err, "") << arg;
        EXPECT_EQ(outcome.status, 0) << arg;
    }
}

}  // namespace
}  // namespace orvex::editor
