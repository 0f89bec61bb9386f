// A program that saves and autosaves in a loop is killed at random moments:
// every kill must leave the project file whole (the old or the new version)
// and every recovery file readable or absent.

#include "orvex/app/project/project_session.hpp"
#include "orvex/io/project_file/project_file.hpp"
#include "orvex/io/recovery/recovery.hpp"
#include "orvex/io/storage/json_limits.hpp"
#include "orvex/platform/random.hpp"
#include "orvex/platform/temp_dir.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <charconv>
#include <chrono>
#include <string>
#include <thread>

// POSIX has no header that declares the process environment array, so it is declared here to give
// the spawned helper the test's own environment.
extern char** environ;

namespace orvex::app {
namespace {

// Reads N back from a document name of the form "Version N". A missing prefix or missing digits
// records a test failure, and with no digits the result stays 0.
std::uint64_t version_of(const domain::AntennaDocument& document) {
    constexpr std::string_view PREFIX = "Version ";
    const std::string& name = document.name;
    std::uint64_t version = 0;
    EXPECT_TRUE(name.starts_with(PREFIX)) << name;
    const auto parsed = std::from_chars(name.data() + PREFIX.size(), name.data() + name.size(), version);
    EXPECT_EQ(parsed.ec, std::errc{}) << name;
    return version;
}

TEST(SessionCrash, KilledSavesLeaveWholeFiles) {
    constexpr int KILLS = 10;
    const platform::TempDir dir = platform::create_temp_dir({}, "orvex-crash-").value();
    const std::filesystem::path project = dir.path() / "loop.wyro";
    const std::filesystem::path recovery = dir.path() / "recovery";

    // Seeds the project with version 0, so the polling loop finds a readable file before the first
    // helper has saved.
    domain::AntennaDocument first = domain::new_default_document(domain::DEFAULT_DISPLAY_UNITS);
    first.name = "Version 0";
    ASSERT_TRUE(io::save_project_file(nullptr, project, first));

    // Highest version read after a kill. Each helper starts counting at seen + 1, so every later
    // load must show a strictly larger number.
    std::uint64_t seen = 0;
    for (int kill = 0; kill < KILLS; ++kill) {
        char digits[24];
        // to_chars returns the end of the written digits, which bounds the string; 24 bytes hold
        // any 64-bit decimal value.
        const std::string start(digits, std::to_chars(digits, digits + sizeof digits, seen + 1).ptr);
        std::string program = ORVEX_SAVE_LOOP_HELPER;
        std::string project_text = project.string();
        std::string recovery_text = recovery.string();
        std::string start_text = start;
        char* argv[] = {program.data(), project_text.data(), recovery_text.data(), start_text.data(), nullptr};
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ), 0);
        // Once the helper is saving, kill it at a random moment of its loop.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // Polls every 2 ms until the file holds a version above seen, which shows this helper has
        // finished at least one save. After 20 s it kills anyway.
        while (std::chrono::steady_clock::now() < deadline) {
            const auto current = io::load_project_file(project, io::PROJECT_FILE_LIMITS);
            if (current && version_of(current->document) > seen)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // An extra pause of 0 to 29999 microseconds puts the SIGKILL at an arbitrary point of the
        // save loop.
        std::this_thread::sleep_for(std::chrono::microseconds(platform::os_random_u64() % 30'000));
        ASSERT_EQ(::kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // A helper that exits by itself was never cut off mid-save.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the helper stopped by itself with " << WEXITSTATUS(status);

        const auto loaded = io::load_project_file(project, io::PROJECT_FILE_LIMITS);
        ASSERT_TRUE(loaded) << loaded.error().display();
        const std::uint64_t version = version_of(loaded->document);
        EXPECT_GT(version, seen);
        seen = version;

        // Each recovery file must parse or be absent; every reported problem fails the test with
        // its path.
        const io::RecoveryScan scan = io::list_recovery_snapshots(io::RecoveryStore{recovery, nullptr});
        for (const io::RecoveryProblem& problem : scan.problems)
            ADD_FAILURE() << problem.path << ": " << problem.error.display();
    }
}

}  // namespace
}  // namespace orvex::app
