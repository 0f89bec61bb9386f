#include "orvex/platform/temp_dir.hpp"

#include "orvex/platform/random.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

namespace orvex::platform {

namespace {

constexpr std::string_view NAME_ALPHABET = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// Collisions among 62^6 names are rare; a bound keeps a broken directory
// (every name "taken") from spinning forever.
constexpr int MAX_ATTEMPTS = 100;

std::string random_suffix() {
    const auto bytes = os_random_bytes<6>();
    std::string suffix;
    for (const std::byte b : bytes)
        suffix.push_back(NAME_ALPHABET[static_cast<std::size_t>(b) % NAME_ALPHABET.size()]);
    return suffix;
}

int open_directory(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

int lock_exclusively(int fd, bool wait) {
    int rc = 0;
    do {
        rc = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (rc != 0 && errno == EINTR);
    return rc;
}

}  // namespace

TempDir::TempDir(TempDir&& other) noexcept
    : path_(std::exchange(other.path_, {})), lock_fd_(std::exchange(other.lock_fd_, -1)) {}

TempDir& TempDir::operator=(TempDir&& other) noexcept {
    if (this != &other) {
        remove();
        path_ = std::exchange(other.path_, {});
        lock_fd_ = std::exchange(other.lock_fd_, -1);
    }
    return *this;
}

TempDir::~TempDir() { remove(); }

void TempDir::remove() noexcept {
    if (path_.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
    path_.clear();
    // Released only once the directory is gone.
    if (lock_fd_ >= 0)
        ::close(lock_fd_);
    lock_fd_ = -1;
}

std::expected<TempDir, std::error_code> create_temp_dir(const std::filesystem::path& root, std::string_view prefix) {
    std::error_code ec;
    std::filesystem::path base = root.empty() ? std::filesystem::temp_directory_path(ec) : std::filesystem::absolute(root, ec);
    if (ec)
        return std::unexpected(ec);
    for (int attempt = 0; attempt < MAX_ATTEMPTS; ++attempt) {
        std::filesystem::path candidate = base / (std::string(prefix) + random_suffix());
        if (::mkdir(candidate.c_str(), 0700) != 0) {
            if (errno != EEXIST)
                return std::unexpected(std::error_code(errno, std::system_category()));
            continue;
        }
        // A clean-up in another process may take the new directory before it
        // is locked here; then it is gone (or going) and another name is drawn.
        const int fd = open_directory(candidate);
        if (fd < 0)
            continue;
        struct stat status{};
        if (lock_exclusively(fd, true) != 0 || ::fstat(fd, &status) != 0 || status.st_nlink == 0) {
            ::close(fd);
            continue;
        }
        return TempDir(std::move(candidate), fd);
    }
    return std::unexpected(std::make_error_code(std::errc::file_exists));
}

std::size_t remove_abandoned_temp_dirs(const std::filesystem::path& root, std::string_view prefix) {
    std::error_code ec;
    const std::filesystem::path base = root.empty() ? std::filesystem::temp_directory_path(ec) : root;
    if (ec)
        return 0;
    std::size_t removed = 0;
    std::filesystem::directory_iterator entries(base, ec);
    for (; !ec && entries != std::filesystem::directory_iterator(); entries.increment(ec)) {
        const std::filesystem::path& path = entries->path();
        if (!path.filename().string().starts_with(prefix))
            continue;
        const int fd = open_directory(path);
        if (fd < 0)
            continue;
        if (lock_exclusively(fd, false) == 0) {
            std::error_code ignored;
            if (std::filesystem::remove_all(path, ignored) != static_cast<std::uintmax_t>(-1) && !ignored)
                ++removed;
        }
        ::close(fd);
    }
    return removed;
}

}  // namespace orvex::platform
