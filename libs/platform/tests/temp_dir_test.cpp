#include "orvex/platform/temp_dir.hpp"

#include "orvex/testing/permission_bits.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <fstream>
#include <string>

namespace orvex::platform {
namespace {

TEST(TempDir, UniqueNamedDirectoryRemovedWithItsContents) {
    std::filesystem::path first_path;
    {
        auto first = create_temp_dir({}, "orvex-test-");
        ASSERT_TRUE(first) << first.error().message();
        auto second = create_temp_dir({}, "orvex-test-");
        ASSERT_TRUE(second) << second.error().message();
        first_path = first->path();

        EXPECT_EQ(first_path.parent_path(), std::filesystem::temp_directory_path());
        const std::string name = first_path.filename().string();
        ASSERT_EQ(name.size(), std::string("orvex-test-").size() + 6);
        EXPECT_TRUE(name.starts_with("orvex-test-"));
        for (const char c : name.substr(11))
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c))) << name;
        EXPECT_NE(first_path, second->path());
        EXPECT_TRUE(std::filesystem::is_directory(first_path));

        std::filesystem::create_directory(first_path / "nested");
        std::ofstream(first_path / "nested" / "file.txt") << "x";

        // A moved-from directory no longer owns the folder.
        TempDir moved = std::move(*first);
        EXPECT_EQ(moved.path(), first_path);
        EXPECT_TRUE(first->path().empty());
    }
    EXPECT_FALSE(std::filesystem::exists(first_path));
}

TEST(TempDir, RelativeRootIsTakenAgainstTheCurrentDirectoryAndMissingRootFails) {
    auto parent = create_temp_dir({}, "orvex-test-");
    ASSERT_TRUE(parent);
    const auto old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(parent->path());
    std::filesystem::create_directory("runs");
    auto inside = create_temp_dir("runs", "job-");
    std::filesystem::current_path(old_cwd);
    ASSERT_TRUE(inside) << inside.error().message();
    EXPECT_TRUE(inside->path().is_absolute());
    EXPECT_EQ(inside->path().parent_path(), parent->path() / "runs");

    auto missing = create_temp_dir(parent->path() / "absent", "job-");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.error(), std::errc::no_such_file_or_directory);
}

TEST(TempDir, AbandonedDirectoriesAreRemovedAndHeldOnesKept) {
    auto root = create_temp_dir({}, "orvex-test-");
    ASSERT_TRUE(root);
    const std::filesystem::path& r = root->path();
    auto held = create_temp_dir(r, "job-");
    ASSERT_TRUE(held);
    std::filesystem::create_directories(r / "job-left" / "nested");
    std::ofstream(r / "job-left" / "nested" / "output.out") << "x";
    std::filesystem::create_directory(r / "other-left");
    std::ofstream(r / "job-file") << "x";

    EXPECT_EQ(remove_abandoned_temp_dirs(r, "job-"), 1u);
    EXPECT_FALSE(std::filesystem::exists(r / "job-left"));
    EXPECT_TRUE(std::filesystem::is_directory(held->path()));
    EXPECT_TRUE(std::filesystem::exists(r / "other-left"));
    EXPECT_TRUE(std::filesystem::exists(r / "job-file"));
    EXPECT_EQ(remove_abandoned_temp_dirs(r, "job-"), 0u);
}

// A job's directory as a careless or hostile program may leave it: folders
// its owner may not read or search, deep inside too, and links to a folder
// outside that its owner may not change.
void lock_the_owner_out(const std::filesystem::path& job, const std::filesystem::path& outside) {
    std::filesystem::create_directories(job / "locked" / "deeper");
    std::ofstream(job / "locked" / "deeper" / "x") << "x";
    std::filesystem::create_directory(job / "unsearchable");
    std::ofstream(job / "unsearchable" / "y") << "y";
    std::filesystem::create_directory_symlink(outside, job / "link-to-folder");
    std::filesystem::create_symlink(outside / "kept", job / "link-to-file");
    ::chmod((job / "locked" / "deeper").c_str(), 0);
    ::chmod((job / "locked").c_str(), 0);
    ::chmod((job / "unsearchable").c_str(), 0600);
}

// All of it goes, when the owner lets go of it and when a later clean-up
// finds it abandoned; nothing behind its links is touched.
TEST(TempDir, FoldersTheJobLockedItsOwnerOutOfGoToo) {
    const testing::ScopedPermissionBits permission_bits;
    auto root = create_temp_dir({}, "orvex-test-");
    ASSERT_TRUE(root);
    const std::filesystem::path& r = root->path();
    if (!testing::ScopedPermissionBits::locked_folder_keeps_out(r))
        GTEST_SKIP() << "a folder without permissions does not keep this test out";
    const std::filesystem::path outside = r / "outside";
    std::filesystem::create_directory(outside);
    std::ofstream(outside / "kept") << "kept";
    ::chmod(outside.c_str(), 0500);

    std::filesystem::path job_path;
    {
        auto job = create_temp_dir(r, "job-");
        ASSERT_TRUE(job);
        job_path = job->path();
        lock_the_owner_out(job_path, outside);
        ::chmod(job_path.c_str(), 0);
    }
    EXPECT_FALSE(std::filesystem::exists(job_path));

    for (const char* name : {"job-left", "job-left-locked"}) {
        std::filesystem::create_directory(r / name);
        lock_the_owner_out(r / name, outside);
    }
    ::chmod((r / "job-left-locked").c_str(), 0);
    EXPECT_EQ(remove_abandoned_temp_dirs(r, "job-"), 2u);
    EXPECT_FALSE(std::filesystem::exists(r / "job-left"));
    EXPECT_FALSE(std::filesystem::exists(r / "job-left-locked"));

    struct stat status{};
    ASSERT_EQ(::stat(outside.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0500u);
    EXPECT_TRUE(std::filesystem::exists(outside / "kept"));
}

// Nested deeper than a path can name: still removed, by descriptors.
TEST(TempDir, FoldersNestedPastTheLongestPathGoToo) {
    std::filesystem::path job_path;
    {
        auto job = create_temp_dir({}, "orvex-test-");
        ASSERT_TRUE(job);
        job_path = job->path();
        const std::string name(200, 'n');
        int fd = ::open(job_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        for (int depth = 0; depth < 40 && fd >= 0; ++depth) {
            ASSERT_EQ(::mkdirat(fd, name.c_str(), 0700), 0);
            const int below = ::openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = below;
        }
        ASSERT_GE(fd, 0);
        ::close(::openat(fd, "leaf", O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
        ::close(fd);
    }
    EXPECT_FALSE(std::filesystem::exists(job_path));
}

TEST(MeasureTree, CountsEverythingBelowWithoutFollowingLinks) {
    auto root = create_temp_dir({}, "orvex-test-");
    ASSERT_TRUE(root);
    const std::filesystem::path& r = root->path();
    std::filesystem::create_directories(r / "a" / "b");
    std::ofstream(r / "a" / "b" / "x") << std::string(300, 'x');
    std::ofstream(r / "a" / "y") << std::string(20, 'y');
    std::ofstream(r / "top") << std::string(5, 't');
    std::ofstream(r / "own") << std::string(1000, 's');
    // A link counts as itself: its target may be anything, anywhere.
    std::filesystem::create_symlink("/usr", r / "a" / "link");
    const std::array own{allow_file(r, "own", 1000).value()};

    const auto size = measure_tree(r, 100, own);
    ASSERT_TRUE(size) << size.error().message();
    EXPECT_EQ(size->entries, 6u);  // a, a/b, a/b/x, a/y, a/link, top
    EXPECT_EQ(size->bytes, 300u + 20u + 5u + std::string_view("/usr").size());

    // The walk stops right past the bound.
    const auto bounded = measure_tree(r, 2, own);
    ASSERT_TRUE(bounded);
    EXPECT_EQ(bounded->entries, 3u);

    // Allowances hold in the root only.
    std::ofstream(r / "a" / "own") << "s";
    EXPECT_EQ(measure_tree(r, 100, own).value().entries, 7u);

    EXPECT_EQ(measure_tree(r / "absent", 100).error(), std::errc::no_such_file_or_directory);
    EXPECT_EQ(allow_file(r, "a", 0).error(), std::errc::invalid_argument);
}

// An allowance covers its own file up to its bytes; whatever takes the
// file's name counts in full.
TEST(MeasureTree, AllowanceHoldsOnlyForItsOwnFile) {
    struct Case {
        std::string name;
        void (*change)(const std::filesystem::path& own);
        TreeSize size;
    };
    const Case cases[] = {
        {"untouched", [](const std::filesystem::path&) {}, {0, 0}},
        {"rewritten shorter", [](const std::filesystem::path& own) { std::ofstream(own) << "short"; }, {0, 0}},
        {"grown", [](const std::filesystem::path& own) { std::ofstream(own, std::ios::app) << std::string(70, 'g'); },
         {70, 0}},
        {"another file",
         [](const std::filesystem::path& own) {
             std::ofstream(own.string() + ".new") << std::string(40, 'n');
             std::filesystem::rename(own.string() + ".new", own);
         },
         {40, 1}},
        {"a folder",
         [](const std::filesystem::path& own) {
             std::filesystem::remove(own);
             std::filesystem::create_directory(own);
             std::ofstream(own / "inside") << std::string(50, 'i');
         },
         {50, 2}},
        {"a link",
         [](const std::filesystem::path& own) {
             std::filesystem::remove(own);
             std::filesystem::create_symlink("/usr", own);
         },
         {4, 1}},
    };
    for (const Case& c : cases) {
        auto root = create_temp_dir({}, "orvex-test-");
        ASSERT_TRUE(root);
        const std::filesystem::path own = root->path() / "input.nec";
        std::ofstream(own) << std::string(100, 'd');
        const std::array allowances{allow_file(root->path(), "input.nec", 100).value()};
        c.change(own);
        const auto size = measure_tree(root->path(), 100, allowances);
        ASSERT_TRUE(size) << c.name;
        EXPECT_EQ(size->bytes, c.size.bytes) << c.name;
        EXPECT_EQ(size->entries, c.size.entries) << c.name;
    }
}

// A folder its owner may not read or search is no empty folder: the walk
// says why it failed.
TEST(MeasureTree, FolderItsOwnerMayNotReadFailsTheWalk) {
    const testing::ScopedPermissionBits permission_bits;
    auto root = create_temp_dir({}, "orvex-test-");
    ASSERT_TRUE(root);
    const std::filesystem::path& r = root->path();
    if (!testing::ScopedPermissionBits::locked_folder_keeps_out(r))
        GTEST_SKIP() << "a folder without permissions does not keep this test out";
    for (const ::mode_t mode : {0000, 0300, 0600}) {
        std::filesystem::create_directories(r / "folder" / "inner");
        std::ofstream(r / "folder" / "inner" / "x") << "x";
        ::chmod((r / "folder" / "inner").c_str(), mode);
        const auto size = measure_tree(r, 100);
        ASSERT_FALSE(size) << mode;
        EXPECT_EQ(size.error(), std::errc::permission_denied) << mode;
        ::chmod((r / "folder" / "inner").c_str(), 0700);
        std::filesystem::remove_all(r / "folder");
    }
}

}  // namespace
}  // namespace orvex::platform
