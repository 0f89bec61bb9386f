/*
 * Tests file locks taken on a file inside a fresh temporary folder. A second lock on the same file
 * is refused while the first is held, and moving a lock transfers it. A lock taken on a caller's
 * descriptor leaves that descriptor open, while an owned one is closed with the lock. A missing
 * file reports no_such_file_or_directory, and a lock held by a forked child is seen only until
 * that child dies.
 */
#include "orvex/platform/file_lock.hpp"

#include "orvex/platform/temp_dir.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

namespace orvex::platform {
namespace {

class FileLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto dir = create_temp_dir({}, "orvex-lock-test-");
        ASSERT_TRUE(dir) << dir.error().message();
        // The folder is kept in an optional so it can be made in SetUp, after the assertion that
        // creation worked.
        dir_.emplace(std::move(*dir));
        file_ = dir_->path() / "held.txt";
        std::ofstream(file_) << "x";
    }

    std::optional<TempDir> dir_;
    std::filesystem::path file_;
};

TEST_F(FileLockTest, SecondOpenIsRefusedUntilTheFirstLetsGo) {
    auto first = try_lock_path(file_);
    ASSERT_TRUE(first) << first.error().message();
    EXPECT_TRUE(first->held());

    auto second = try_lock_path(file_);
    ASSERT_FALSE(second);
    // Refusal is reported as resource_unavailable_try_again rather than by waiting for the holder
    // to let go.
    EXPECT_EQ(second.error(), std::errc::resource_unavailable_try_again);
    EXPECT_EQ(is_locked_by_other(file_), true);

    // Moving keeps the one lock; the moved-from object holds nothing.
    FileLock moved = std::move(*first);
    EXPECT_FALSE(first->held());
    EXPECT_EQ(is_locked_by_other(file_), true);

    moved.release();
    EXPECT_FALSE(moved.held());
    EXPECT_EQ(is_locked_by_other(file_), false);
    EXPECT_TRUE(try_lock_path(file_));
}

TEST_F(FileLockTest, LockOnACallersDescriptorLeavesItOpen) {
    const int fd = ::open(file_.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    {
        auto lock = try_lock_file(fd);
        ASSERT_TRUE(lock) << lock.error().message();
        EXPECT_EQ(lock->fd(), fd);
        EXPECT_EQ(is_locked_by_other(file_), true);
    }
    EXPECT_EQ(is_locked_by_other(file_), false);
    EXPECT_EQ(::write(fd, "y", 1), 1);  // still open
    ::close(fd);

    // An invalid descriptor fails with bad_file_descriptor instead of yielding a lock.
    EXPECT_EQ(try_lock_file(-1).error(), std::errc::bad_file_descriptor);
}

TEST_F(FileLockTest, AnOwnedDescriptorIsClosedWithTheLock) {
    const int fd = ::open(file_.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    {
        auto lock = try_lock_owned_file(fd);
        ASSERT_TRUE(lock) << lock.error().message();
        EXPECT_EQ(is_locked_by_other(file_), true);
    }
    // F_GETFD on a closed descriptor returns -1, showing the lock's end closed it.
    EXPECT_EQ(::fcntl(fd, F_GETFD), -1);  // closed
    EXPECT_EQ(is_locked_by_other(file_), false);
}

TEST_F(FileLockTest, MissingFileIsAnError) {
    const auto missing = dir_->path() / "absent";
    EXPECT_EQ(try_lock_path(missing).error(), std::errc::no_such_file_or_directory);
    EXPECT_EQ(is_locked_by_other(missing).error(), std::errc::no_such_file_or_directory);
}

TEST_F(FileLockTest, LockOfAnotherProcessIsSeenAndGoesWithIt) {
    // The pipe holds the parent back until the child has tried its lock; the child then sits in
    // pause holding it until killed.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto lock = try_lock_path(file_);
        const char answer = lock ? '1' : '0';
        (void)::write(ready[1], &answer, 1);
        ::pause();
        ::_exit(0);
    }
    ::close(ready[1]);
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ::close(ready[0]);
    EXPECT_EQ(answer, '1');
    EXPECT_EQ(is_locked_by_other(file_), true);
    EXPECT_FALSE(try_lock_path(file_));

    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child is killed without releasing anything, yet the lock is gone once it is reaped,
    // because the kernel drops a process's locks when it ends.
    EXPECT_EQ(is_locked_by_other(file_), false);
}

}  // namespace
}  // namespace orvex::platform
