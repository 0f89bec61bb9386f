/*
 * Checks running_program_path against the test binary itself, and is_runnable_program against
 * files written into a fresh temporary folder, where the content and mode of each file decide
 * whether it counts as runnable.
 */
#include "orvex/platform/executable.hpp"

#include "orvex/platform/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace orvex::platform {
namespace {

TEST(RunningProgramPath, NamesThisTestProgram) {
    const auto path = running_program_path();
    ASSERT_TRUE(path);
    EXPECT_TRUE(path->is_absolute());
    EXPECT_TRUE(std::filesystem::is_regular_file(*path));
    EXPECT_TRUE(is_runnable_program(*path));
}

TEST(IsRunnableProgram, NeedsARegularExecutableFileWithAProgramHeader) {
    auto dir = create_temp_dir({}, "orvex-test-");
    ASSERT_TRUE(dir);
    using std::filesystem::perms;
    struct Case {
        std::string name;
        std::string content;
        perms mode;
        bool runnable;
    };
    // Only a shebang or the ELF magic, together with owner execute permission, passes. A shebang
    // without execute permission fails, as do plain text, a lone '#', an empty file and an MZ
    // header.
    const Case cases[] = {
        {"script", "#!/bin/sh\nexit 0\n", perms::owner_all, true},
        {"elf", std::string("\x7f" "ELF\x02\x01", 6), perms::owner_all, true},
        {"not-executable", "#!/bin/sh\n", perms::owner_read | perms::owner_write, false},
        {"text", "echo hi\n", perms::owner_all, false},
        {"one-byte", "#", perms::owner_all, false},
        {"empty", "", perms::owner_all, false},
        {"windows", "MZ\x90", perms::owner_all, false},
    };
    for (const Case& c : cases) {
        const auto path = dir->path() / c.name;
        std::ofstream(path, std::ios::binary) << c.content;
        std::filesystem::permissions(path, c.mode);
        EXPECT_EQ(is_runnable_program(path), c.runnable) << c.name;
    }
    // A folder and a missing path are refused, while a symlink to the runnable script counts, so
    // the check follows links.
    EXPECT_FALSE(is_runnable_program(dir->path()));
    EXPECT_FALSE(is_runnable_program(dir->path() / "absent"));
    std::filesystem::create_symlink(dir->path() / "script", dir->path() / "link");
    EXPECT_TRUE(is_runnable_program(dir->path() / "link"));
}

}  // namespace
}  // namespace orvex::platform
