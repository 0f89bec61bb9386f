#pragma once

// Small POSIX helpers shared by the readers and writers of this library.

#include "orvex/domain/values/error.hpp"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>

namespace orvex::io::detail {

// Owns one file descriptor; closes it on every way out.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) noexcept : fd_(fd) {}
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            reset();
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    ~UniqueFd() { reset(); }

    [[nodiscard]] int get() const noexcept { return fd_; }
    [[nodiscard]] bool valid() const noexcept { return fd_ >= 0; }
    void reset() noexcept {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// The operating system's text for an errno value ("No such file or directory").
std::string os_error_text(int error_number);

// "Cannot {action} '{path}': {error}"
domain::DomainError io_failure(domain::DomainErrorCode code, std::string_view action,
                               const std::filesystem::path& path, std::string_view error_text);

// A path holding a NUL byte would be cut short by every system call, so it
// must never reach one.
bool contains_nul(const std::filesystem::path& path) noexcept;

}  // namespace orvex::io::detail
