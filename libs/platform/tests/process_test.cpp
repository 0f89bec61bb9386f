#include "orvex/platform/process.hpp"

#include "orvex/platform/temp_dir.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace orvex::platform {
namespace {

std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::filesystem::path write_script(const std::filesystem::path& path, const std::string& body) {
    std::ofstream(path, std::ios::binary) << "#!/bin/sh\n" << body;
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    return path;
}

// Polls without a clock: the test programs end at once.
std::optional<int> wait_for(ChildProcess& child) {
    for (;;) {
        auto status = child.try_wait();
        if (!status)
            return std::nullopt;
        if (status->has_value())
            return **status;
    }
}

// Gone, or a zombie nobody has reaped yet: either way it runs no more.
bool process_gone(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text{std::istreambuf_iterator<char>(stat), std::istreambuf_iterator<char>()};
    const std::size_t close = text.rfind(')');
    return !stat || close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z';
}

bool gone_within_seconds(pid_t pid, int seconds) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!process_gone(pid)) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

pid_t pid_in(const std::filesystem::path& path) {
    for (int i = 0; i < 2000 && read_all(path).find('\n') == std::string::npos; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::string text = read_all(path);
    pid_t pid = 0;
    std::from_chars(text.data(), text.data() + text.size(), pid);
    return pid;
}

class ProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto created = create_temp_dir({}, "orvex-test-");
        ASSERT_TRUE(created);
        dir.emplace(std::move(*created));
    }
    const std::filesystem::path& path() const { return dir->path(); }
    std::optional<TempDir> dir;
};

TEST_F(ProcessTest, ExclusiveCreationRefusesAnExistingFile) {
    auto file = create_file_exclusively(path() / "a.txt");
    ASSERT_TRUE(file);
    EXPECT_FALSE(write_all(*file, "hello"));
    EXPECT_FALSE(file->close());
    EXPECT_EQ(read_all(path() / "a.txt"), "hello");

    auto again = create_file_exclusively(path() / "a.txt");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), std::errc::file_exists);
}

TEST_F(ProcessTest, ChildRunsInItsDirectoryWithRedirectedStreams) {
    const auto program = write_script(path() / "prog.sh",
                                      "pwd\n"
                                      "for a in \"$@\"; do echo \"[$a]\"; done\n"
                                      "read line && echo got-input\n"
                                      "echo to-stderr >&2\n"
                                      "exit 3\n");
    std::filesystem::create_directory(path() / "work");
    auto out = create_file_exclusively(path() / "out.txt");
    auto err = create_file_exclusively(path() / "err.txt");
    ASSERT_TRUE(out && err);
    auto child = spawn_process(program, {"-o", "two words", ""}, path() / "work", *out, *err);
    ASSERT_TRUE(child) << child.error().message();
    EXPECT_EQ(wait_for(*child), 3);
    EXPECT_EQ(read_all(path() / "out.txt"), (path() / "work").string() + "\n[-o]\n[two words]\n[]\n");
    EXPECT_EQ(read_all(path() / "err.txt"), "to-stderr\n");
    // Once reaped, there is nothing left to wait for.
    EXPECT_FALSE(child->try_wait());
}

TEST_F(ProcessTest, KillEndsANeverEndingChild) {
    const auto program = write_script(path() / "sleep.sh", "exec sleep 1000\n");
    auto out = create_file_exclusively(path() / "out.txt");
    auto err = create_file_exclusively(path() / "err.txt");
    ASSERT_TRUE(out && err);
    auto child = spawn_process(program, {}, path(), *out, *err);
    ASSERT_TRUE(child);
    auto status = child->try_wait();
    ASSERT_TRUE(status);
    EXPECT_FALSE(status->has_value());
    child->kill_and_wait();
    EXPECT_FALSE(child->try_wait());
}

// What the child started goes with it, however the child ends.
TEST_F(ProcessTest, TheChildsProcessGroupEndsWithIt) {
    enum class End { Killed, Dropped, Exited };
    const struct {
        std::string name;
        std::string body;
        End end;
    } cases[] = {
        {"killed", "sleep 1000 &\necho $! > grandchild.pid\nexec sleep 1000\n", End::Killed},
        {"dropped", "sleep 1000 &\necho $! > grandchild.pid\nexec sleep 1000\n", End::Dropped},
        {"exited", "sleep 1000 &\necho $! > grandchild.pid\nexit 0\n", End::Exited},
    };
    for (const auto& c : cases) {
        std::filesystem::remove(path() / "grandchild.pid");
        auto out = create_file_exclusively(path() / (c.name + ".out"));
        auto err = create_file_exclusively(path() / (c.name + ".err"));
        ASSERT_TRUE(out && err);
        pid_t grandchild = 0;
        {
            auto child = spawn_process(write_script(path() / c.name, c.body), {}, path(), *out, *err);
            ASSERT_TRUE(child) << c.name;
            grandchild = pid_in(path() / "grandchild.pid");
            ASSERT_GT(grandchild, 0) << c.name;
            EXPECT_FALSE(process_gone(grandchild)) << c.name;
            if (c.end == End::Killed)
                child->kill_and_wait();
            if (c.end == End::Exited) {
                EXPECT_EQ(wait_for(*child), 0);
            }
        }
        EXPECT_TRUE(gone_within_seconds(grandchild, 5)) << c.name;
        if (!process_gone(grandchild))
            ::kill(grandchild, SIGKILL);
    }
}

TEST_F(ProcessTest, WaitingEndsWithTheChildOrTheTimeOut) {
    auto out = create_file_exclusively(path() / "out.txt");
    auto err = create_file_exclusively(path() / "err.txt");
    ASSERT_TRUE(out && err);
    auto sleeper = spawn_process(write_script(path() / "sleep.sh", "exec sleep 1000\n"), {}, path(), *out, *err);
    ASSERT_TRUE(sleeper);
    auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(sleeper->wait_for_exit(std::chrono::milliseconds(50)), false);
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(50));

    auto quick = spawn_process(write_script(path() / "quick.sh", "exit 4\n"), {}, path(), *out, *err);
    ASSERT_TRUE(quick);
    started = std::chrono::steady_clock::now();
    EXPECT_EQ(quick->wait_for_exit(std::chrono::seconds(100)), true);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(50));
    // Not reaped by the wait: the exit code is still there.
    EXPECT_EQ(wait_for(*quick), 4);
}

TEST_F(ProcessTest, TheChildDiesWithItsParent) {
    int pipe_ends[2];
    ASSERT_EQ(::pipe(pipe_ends), 0);
    const pid_t parent = ::fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        auto out = create_file_exclusively(path() / "out.txt");
        auto err = create_file_exclusively(path() / "err.txt");
        auto child = spawn_process(write_script(path() / "sleep.sh", "exec sleep 1000\n"), {}, path(), *out, *err);
        const pid_t pid = child ? child->pid() : 0;
        [[maybe_unused]] const auto written = ::write(pipe_ends[1], &pid, sizeof pid);
        ::_exit(0);  // no destructor runs: only the parent-death signal can end the child
    }
    ::close(pipe_ends[1]);
    pid_t child = 0;
    ASSERT_EQ(::read(pipe_ends[0], &child, sizeof child), static_cast<ssize_t>(sizeof child));
    ::close(pipe_ends[0]);
    int status = 0;
    ::waitpid(parent, &status, 0);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(gone_within_seconds(child, 5));
}

TEST_F(ProcessTest, MissingProgramOrDirectoryDoesNotStart) {
    const auto program = write_script(path() / "ok.sh", "exit 0\n");
    auto out = create_file_exclusively(path() / "out.txt");
    auto err = create_file_exclusively(path() / "err.txt");
    ASSERT_TRUE(out && err);
    EXPECT_FALSE(spawn_process(path() / "absent", {}, path(), *out, *err));
    EXPECT_FALSE(spawn_process(program, {}, path() / "absent", *out, *err));
}

}  // namespace
}  // namespace orvex::platform
