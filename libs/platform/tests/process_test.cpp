#include "orvex/platform/process.hpp"

#include "orvex/platform/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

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
