// An editor killed outright in the middle of a calculation: nothing of its
// engine runs on, and the next start clears the run folder it left.

#include "frame_harness.hpp"

#include "orvex/platform/process.hpp"
#include "orvex/testing/process_ids.hpp"
#include "orvex/testing/scoped_env.hpp"

#include <gtest/gtest.h>

#include <signal.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace orvex::editor::testing {
namespace {

namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gone, or a zombie nobody has reaped yet: either way it runs no more.
bool process_gone(pid_t pid) {
    const std::string text = read_all("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = text.rfind(')');
    return close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z';
}

bool gone_within(pid_t pid, std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (!process_gone(pid)) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// The numbers of a line such as "12 34".
std::vector<pid_t> pids_in(const fs::path& path) { return orvex::testing::pids_in_text(read_all(path)); }

std::vector<fs::path> run_folders_in(const fs::path& directory) {
    std::vector<fs::path> folders;
    for (const auto& entry : fs::directory_iterator(directory))
        if (entry.path().filename().string().starts_with("orvex-antenna-opennec-"))
            folders.push_back(entry.path());
    return folders;
}

TEST(KilledEditor, LeavesNoEngineRunningAndTheNextStartRemovesItsRunFolder) {
    const platform::TempDir folder = make_test_folder();
    const fs::path temporary = folder.path() / "tmp";
    fs::create_directory(temporary);
    // The engine starts a program of its own and waits for it.
    const fs::path pids = folder.path() / "engine.pids";
    const fs::path engine = folder.path() / "engine.sh";
    std::ofstream(engine) << "#!/bin/sh\nsleep 1000 &\necho $$ $! > '" << pids.string() << ".part'\nmv '"
                          << pids.string() << ".part' '" << pids.string() << "'\nwait\n";
    fs::permissions(engine, fs::perms::owner_all);
    const orvex::testing::ScopedEnv private_temporary("TMPDIR", temporary.string());
    const orvex::testing::ScopedEnv engine_variable("ORVEX_ANTENNA_OPENNEC_EXECUTABLE", engine.string());

    auto out = platform::create_file_exclusively(folder.path() / "editor.out");
    auto err = platform::create_file_exclusively(folder.path() / "editor.err");
    ASSERT_TRUE(out && err);
    auto editor = platform::spawn_process(ORVEX_ENGINE_RUN_HELPER, {}, folder.path(), *out, *err);
    ASSERT_TRUE(editor) << editor.error().message();
    for (int i = 0; i < 20'000 && !fs::exists(pids); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(fs::exists(pids)) << read_all(folder.path() / "editor.err");
    const std::vector<fs::path> left = run_folders_in(temporary);
    ASSERT_EQ(left.size(), 1u);

    ::kill(editor->pid(), SIGKILL);
    for (;;) {
        const auto status = editor->try_wait();
        ASSERT_TRUE(status);
        if (status->has_value()) {
            EXPECT_EQ((*status)->signal, SIGKILL);
            break;
        }
        (void)editor->wait_for_exit(std::chrono::milliseconds(10));
    }
    const std::vector<pid_t> engine_processes = pids_in(pids);
    ASSERT_EQ(engine_processes.size(), 2u) << read_all(pids);
    for (const pid_t pid : engine_processes) {
        EXPECT_TRUE(gone_within(pid, std::chrono::seconds(5))) << pid;
        if (!process_gone(pid))
            ::kill(pid, SIGKILL);
    }

    // No editor holds the folder now: the next start removes it before its
    // first frame.
    EXPECT_TRUE(fs::exists(left.front()));
    FrameHarness next_start;
    EXPECT_FALSE(fs::exists(left.front()));
    next_start.frame();
    EXPECT_TRUE(run_folders_in(temporary).empty());
}

}  // namespace
}  // namespace orvex::editor::testing
