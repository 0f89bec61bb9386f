#include "orvex/platform/file_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace orvex::platform {

namespace {

std::error_code last_error() { return {errno, std::system_category()}; }

// flock, retried when a signal interrupts it.
int flock_retrying(int fd, int operation) {
    int rc = 0;
    do {
        rc = ::flock(fd, operation);
    } while (rc != 0 && errno == EINTR);
    return rc;
}

std::error_code busy_or(std::error_code ec) {
    if (ec == std::errc::operation_would_block || ec == std::errc::resource_unavailable_try_again)
        return std::make_error_code(std::errc::resource_unavailable_try_again);
    return ec;
}

}  // namespace

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), owns_fd_(std::exchange(other.owns_fd_, false)) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        release();
        fd_ = std::exchange(other.fd_, -1);
        owns_fd_ = std::exchange(other.owns_fd_, false);
    }
    return *this;
}

FileLock::~FileLock() { release(); }

void FileLock::release() noexcept {
    if (fd_ < 0)
        return;
    (void)flock_retrying(fd_, LOCK_UN);
    if (owns_fd_)
        ::close(fd_);
    fd_ = -1;
    owns_fd_ = false;
}

std::expected<FileLock, std::error_code> try_lock_file(int fd) {
    if (fd < 0)
        return std::unexpected(std::make_error_code(std::errc::bad_file_descriptor));
    if (flock_retrying(fd, LOCK_EX | LOCK_NB) != 0)
        return std::unexpected(busy_or(last_error()));
    return FileLock(fd, false);
}

std::expected<FileLock, std::error_code> try_lock_owned_file(int fd) {
    auto lock = try_lock_file(fd);
    if (lock)
        lock->owns_fd_ = true;
    return lock;
}

std::expected<FileLock, std::error_code> try_lock_path(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::unexpected(last_error());
    if (flock_retrying(fd, LOCK_EX | LOCK_NB) != 0) {
        const std::error_code ec = busy_or(last_error());
        ::close(fd);
        return std::unexpected(ec);
    }
    return FileLock(fd, true);
}

std::expected<bool, std::error_code> is_locked_by_other(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return std::unexpected(last_error());
    // A shared probe still meets every exclusive holder, but two probes never
    // disturb each other.
    const int rc = flock_retrying(fd, LOCK_SH | LOCK_NB);
    const std::error_code ec = rc == 0 ? std::error_code{} : busy_or(last_error());
    ::close(fd);  // drops the probe's own lock
    if (rc == 0)
        return false;
    if (ec == std::errc::resource_unavailable_try_again)
        return true;
    return std::unexpected(ec);
}

}  // namespace orvex::platform
