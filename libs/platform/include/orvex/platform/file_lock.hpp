#pragma once

#include <expected>
#include <filesystem>
#include <system_error>

namespace orvex::platform {

// An exclusive advisory lock (flock) on one open file, released when the
// owner lets go of it. The lock belongs to the open file description: a
// second open of the same file, even in this process, is "another holder",
// and the system drops the lock by itself when the holding process dies.
// Only cooperating code that asks for the lock is kept out; reading and
// writing the file are not prevented.
class FileLock {
public:
    FileLock() = default;
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    ~FileLock();

    [[nodiscard]] bool held() const noexcept { return fd_ >= 0; }
    // The locked descriptor; -1 when nothing is held.
    [[nodiscard]] int fd() const noexcept { return fd_; }
    // Releases the lock now (and closes the descriptor when the lock opened it).
    void release() noexcept;

private:
    FileLock(int fd, bool owns_fd) noexcept : fd_(fd), owns_fd_(owns_fd) {}

    int fd_ = -1;
    bool owns_fd_ = false;

    friend std::expected<FileLock, std::error_code> try_lock_file(int fd);
    friend std::expected<FileLock, std::error_code> try_lock_owned_file(int fd);
    friend std::expected<FileLock, std::error_code> try_lock_path(const std::filesystem::path& path);
};

// Takes the lock on an open descriptor without waiting. The caller keeps
// ownership of the descriptor and must keep it open while the lock lives.
// Fails with std::errc::resource_unavailable_try_again when someone else
// holds the lock.
std::expected<FileLock, std::error_code> try_lock_file(int fd);

// The same, but the lock takes the descriptor over and closes it when it is
// released. On failure the descriptor stays the caller's.
std::expected<FileLock, std::error_code> try_lock_owned_file(int fd);

// Opens an existing file (read-only, close-on-exec) and takes the lock
// without waiting; the lock owns that descriptor. Same failure as above when
// someone else holds it, or the open's own error.
std::expected<FileLock, std::error_code> try_lock_path(const std::filesystem::path& path);

// Whether some other open of the file holds the lock on it right now. The
// probe takes and drops a shared lock for an instant: probes never disturb
// each other, but someone taking the lock at that very moment may find it
// busy once. A missing file is an error (std::errc::no_such_file_or_directory).
std::expected<bool, std::error_code> is_locked_by_other(const std::filesystem::path& path);

}  // namespace orvex::platform
