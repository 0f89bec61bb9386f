#include "orvex/platform/temp_dir.hpp"

#include <gtest/gtest.h>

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

TEST(MeasureTree, CountsEverythingBelowWithoutFollowingLinks) {
    auto root = create_temp_dir({}, "orvex-test-");
    ASSERT_TRUE(root);
    const std::filesystem::path& r = root->path();
    std::filesystem::create_directories(r / "a" / "b");
    std::ofstream(r / "a" / "b" / "x") << std::string(300, 'x');
    std::ofstream(r / "a" / "y") << std::string(20, 'y');
    std::ofstream(r / "top") << std::string(5, 't');
    std::ofstream(r / "skipped") << std::string(1000, 's');
    // A link counts as itself: its target may be anything, anywhere.
    std::filesystem::create_symlink("/usr", r / "a" / "link");

    const auto size = measure_tree(r, 100, {"skipped"});
    ASSERT_TRUE(size) << size.error().message();
    EXPECT_EQ(size->entries, 6u);  // a, a/b, a/b/x, a/y, a/link, top
    EXPECT_EQ(size->bytes, 300u + 20u + 5u + std::string_view("/usr").size());

    // The walk stops right past the bound.
    const auto bounded = measure_tree(r, 2, {"skipped"});
    ASSERT_TRUE(bounded);
    EXPECT_EQ(bounded->entries, 3u);

    // Left-out names count only in the root.
    std::ofstream(r / "a" / "skipped") << "s";
    EXPECT_EQ(measure_tree(r, 100, {"skipped"}).value().entries, 7u);

    EXPECT_EQ(measure_tree(r / "absent", 100).error(), std::errc::no_such_file_or_directory);
}

}  // namespace
}  // namespace orvex::platform
