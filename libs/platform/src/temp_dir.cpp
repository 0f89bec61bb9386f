#include "orvex/platform/temp_dir.hpp"

#include "orvex/platform/random.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

// The last descriptors of removed directories, closed on a thread of their
// own: that close frees the directory's block, which on a disk that
// discards freed blocks at once waits on the disk for milliseconds. A few
// wait their turn; past that the owner closes its own, so that many jobs
// ending together do not queue behind one thread.
class LateCloser {
public:
    void close(int fd) noexcept {
        try {
            const std::scoped_lock lock(mutex_);
            if (!started_) {
                std::thread([this] { run(); }).detach();
                started_ = true;
            }
            if (waiting_.size() < MOST_WAITING) {
                waiting_.push_back(fd);
                wake_.notify_one();
                return;
            }
        } catch (...) {
            // No thread to be had: closed here.
        }
        ::close(fd);
    }

private:
    static constexpr std::size_t MOST_WAITING = 4;

    void run() noexcept {
        try {
            std::vector<int> closing;
            for (;;) {
                {
                    std::unique_lock lock(mutex_);
                    wake_.wait(lock, [this] { return !waiting_.empty(); });
                    closing.swap(waiting_);
                }
                for (const int fd : closing)
                    ::close(fd);
                closing.clear();
            }
        } catch (...) {
            // The lock failed: the few descriptors still waiting stay open.
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<int> waiting_;
    bool started_ = false;
};

LateCloser& late_closer() {
    // Never destroyed: its thread runs until the process ends.
    static LateCloser* const closer = new LateCloser;
    return *closer;
}

}  // namespace

TempDir::TempDir(TempDir&& other) noexcept
    : path_(std::exchange(other.path_, {})), directory_fd_(std::exchange(other.directory_fd_, -1)),
      lock_(std::move(other.lock_)) {}

TempDir& TempDir::operator=(TempDir&& other) noexcept {
    if (this != &other) {
        remove();
        path_ = std::exchange(other.path_, {});
        directory_fd_ = std::exchange(other.directory_fd_, -1);
        lock_ = std::move(other.lock_);
    }
    return *this;
}

TempDir::~TempDir() { remove(); }

void TempDir::remove() noexcept {
    if (path_.empty())
        return;
    // The contents go while the lock is held, and so does the directory: its
    // name goes at once, and its own block is freed only when its last
    // descriptor closes, after the owner has gone on. Freed inside rmdir,
    // that block would be freed while rmdir holds the parent folder, which
    // every other job needs to make or remove its own directory; on a disk
    // that discards freed blocks at once that takes milliseconds, and jobs
    // running side by side would queue there.
    std::error_code ignored;
    std::filesystem::directory_iterator entries(path_, ignored);
    for (; !ignored && entries != std::filesystem::directory_iterator(); entries.increment(ignored)) {
        std::error_code entry_ignored;
        std::filesystem::remove_all(entries->path(), entry_ignored);
    }
    // Something may have come in meanwhile (a program the job left behind).
    if (::rmdir(path_.c_str()) != 0 && errno != ENOENT)
        std::filesystem::remove_all(path_, ignored);
    lock_.release();
    if (directory_fd_ >= 0)
        late_closer().close(directory_fd_);
    directory_fd_ = -1;
    path_.clear();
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
        auto lock = try_lock_file(fd);
        struct stat status{};
        if (!lock || ::fstat(fd, &status) != 0 || status.st_nlink == 0) {
            lock = std::unexpected(std::error_code{});
            ::close(fd);
            continue;
        }
        return TempDir(std::move(candidate), fd, std::move(*lock));
    }
    return std::unexpected(std::make_error_code(std::errc::file_exists));
}

std::expected<TreeSize, std::error_code> measure_tree(const std::filesystem::path& root, std::uint64_t most_entries,
                                                      std::initializer_list<std::string_view> left_out) {
    const auto error = [] { return std::unexpected(std::error_code(errno, std::system_category())); };
    TreeSize size;
    std::vector<std::string> folders{root.string()};
    bool at_root = true;
    while (!folders.empty()) {
        const std::string folder = std::move(folders.back());
        folders.pop_back();
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            if (errno == ENOENT && !at_root)
                continue;
            return error();
        }
        DIR* const listing = ::fdopendir(fd);
        if (listing == nullptr) {
            const auto failed = error();
            ::close(fd);
            return failed;
        }
        for (;;) {
            errno = 0;
            const dirent* const entry = ::readdir(listing);
            if (entry == nullptr) {
                if (errno != 0) {
                    const auto failed = error();
                    ::closedir(listing);
                    return failed;
                }
                break;
            }
            const std::string_view name = entry->d_name;
            if (name == "." || name == ".." || (at_root && std::ranges::find(left_out, name) != left_out.end()))
                continue;
            struct stat status{};
            if (::fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT)
                    continue;
                const auto failed = error();
                ::closedir(listing);
                return failed;
            }
            if (++size.entries > most_entries) {
                ::closedir(listing);
                return size;
            }
            if (S_ISDIR(status.st_mode))
                folders.push_back(folder + "/" + entry->d_name);
            else
                size.bytes += static_cast<std::uint64_t>(std::max<off_t>(status.st_size, 0));
        }
        ::closedir(listing);
        at_root = false;
    }
    return size;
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
        if (auto lock = try_lock_file(fd)) {
            std::error_code ignored;
            if (std::filesystem::remove_all(path, ignored) != static_cast<std::uintmax_t>(-1) && !ignored)
                ++removed;
        }
        ::close(fd);
    }
    return removed;
}

}  // namespace orvex::platform
