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

constexpr int FOLDER_FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

int open_directory(const std::filesystem::path& path) { return ::open(path.c_str(), FOLDER_FLAGS); }

std::unexpected<std::error_code> last_error() {
    return std::unexpected(std::error_code(errno, std::system_category()));
}

bool is_dot_or_dot_dot(std::string_view name) { return name == "." || name == ".."; }

// Gives the owner of an open folder back reading, writing and searching it,
// which emptying it needs.
bool let_owner_in(int fd) {
    struct stat status{};
    if (::fstat(fd, &status) != 0)
        return false;
    return (status.st_mode & S_IRWXU) == S_IRWXU || ::fchmod(fd, (status.st_mode & 07777) | S_IRWXU) == 0;
}

// Opens the folder `name` in `parent`, never through a link. One its owner
// may not read gets the owner's rights back first; fchmodat without
// following links changes the folder itself, never a link's target.
int open_folder_letting_owner_in(int parent, const char* name) {
    int fd = ::openat(parent, name, FOLDER_FLAGS);
    if (fd < 0 && errno == EACCES && ::fchmodat(parent, name, S_IRWXU, AT_SYMLINK_NOFOLLOW) == 0)
        fd = ::openat(parent, name, FOLDER_FLAGS);
    return fd;
}

// Empties the open folder `top`, all the way down. Subfolders are entered
// by descriptor relative to their parent and left through "..", which must
// be the folder entered from: no link is followed, no path grows long, a
// few descriptors do however deep the tree goes, and nothing outside `top`
// is touched even if something moves folders meanwhile. Returns whether
// everything went; it gives up at the first entry that will not.
bool empty_folder(int top) {
    struct Above {
        dev_t device;
        ino_t inode;
        std::uint64_t removed;  // entries removed before going down from it
    };
    std::vector<Above> above;  // the folders the current one was entered from, nearest last
    std::uint64_t removed = 0;
    if (!let_owner_in(top))
        return false;
    int current = ::openat(top, ".", FOLDER_FLAGS);
    if (current < 0)
        return false;
    for (;;) {
        DIR* const listing = ::fdopendir(current);
        if (listing == nullptr) {
            ::close(current);
            return false;
        }
        int below = -1;
        bool failed = false;
        for (;;) {
            errno = 0;
            const dirent* const entry = ::readdir(listing);
            if (entry == nullptr) {
                failed = errno != 0;
                break;
            }
            if (is_dot_or_dot_dot(entry->d_name))
                continue;
            if (entry->d_type != DT_DIR) {
                if (::unlinkat(current, entry->d_name, 0) == 0 || errno == ENOENT) {
                    ++removed;
                    continue;
                }
                if (errno != EISDIR) {
                    failed = true;
                    break;
                }
            }
            if (::unlinkat(current, entry->d_name, AT_REMOVEDIR) == 0 || errno == ENOENT) {
                ++removed;
                continue;
            }
            if (errno != ENOTEMPTY && errno != EEXIST) {
                failed = true;
                break;
            }
            below = open_folder_letting_owner_in(current, entry->d_name);
            struct stat here{};
            if (below >= 0 && (!let_owner_in(below) || ::fstat(current, &here) != 0)) {
                ::close(below);
                below = -1;
            }
            if (below < 0)
                failed = true;
            else
                above.push_back({here.st_dev, here.st_ino, removed});
            break;
        }
        if (below >= 0) {
            ::closedir(listing);
            current = below;
            continue;
        }
        if (failed || above.empty()) {
            ::closedir(listing);
            return !failed;
        }
        // Back up; the folder just emptied goes when its parent is read
        // again. Nothing removed down there means something fills it anew.
        const int parent = ::openat(current, "..", FOLDER_FLAGS);
        ::closedir(listing);
        const Above from = above.back();
        above.pop_back();
        struct stat there{};
        if (parent < 0 || ::fstat(parent, &there) != 0 || there.st_dev != from.device || there.st_ino != from.inode ||
            removed == from.removed) {
            if (parent >= 0)
                ::close(parent);
            return false;
        }
        current = parent;
    }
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
    // running side by side would queue there. A second round takes what may
    // have come in meanwhile (a program the job left behind).
    for (int round = 0; round < 2 && directory_fd_ >= 0; ++round)
        if (empty_folder(directory_fd_) && (::rmdir(path_.c_str()) == 0 || errno == ENOENT))
            break;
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

std::expected<TreeAllowance, std::error_code> allow_file(const std::filesystem::path& root, std::string name,
                                                         std::uint64_t bytes) {
    struct stat status{};
    if (::lstat((root / name).c_str(), &status) != 0)
        return last_error();
    if (!S_ISREG(status.st_mode))
        return std::unexpected(std::make_error_code(std::errc::invalid_argument));
    return TreeAllowance{std::move(name), static_cast<std::uint64_t>(status.st_dev),
                         static_cast<std::uint64_t>(status.st_ino), bytes};
}

std::expected<TreeSize, std::error_code> measure_tree(const std::filesystem::path& root, std::uint64_t most_entries,
                                                      std::span<const TreeAllowance> allowances) {
    TreeSize size;
    std::vector<std::string> folders{root.string()};
    bool at_root = true;
    while (!folders.empty()) {
        const std::string folder = std::move(folders.back());
        folders.pop_back();
        const int fd = ::open(folder.c_str(), FOLDER_FLAGS);
        if (fd < 0) {
            // Gone, or no folder any more: what is there now counts next time.
            if (!at_root && (errno == ENOENT || errno == ENOTDIR || errno == ELOOP))
                continue;
            return last_error();
        }
        DIR* const listing = ::fdopendir(fd);
        if (listing == nullptr) {
            const auto failed = last_error();
            ::close(fd);
            return failed;
        }
        for (;;) {
            errno = 0;
            const dirent* const entry = ::readdir(listing);
            if (entry == nullptr) {
                if (errno != 0) {
                    const auto failed = last_error();
                    ::closedir(listing);
                    return failed;
                }
                break;
            }
            const std::string_view name = entry->d_name;
            if (is_dot_or_dot_dot(name))
                continue;
            struct stat status{};
            if (::fstatat(fd, entry->d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
                if (errno == ENOENT)
                    continue;
                const auto failed = last_error();
                ::closedir(listing);
                return failed;
            }
            const auto bytes = static_cast<std::uint64_t>(std::max<off_t>(status.st_size, 0));
            if (at_root) {
                const auto allowance = std::ranges::find(allowances, name, &TreeAllowance::name);
                if (allowance != allowances.end() && S_ISREG(status.st_mode) &&
                    static_cast<std::uint64_t>(status.st_dev) == allowance->device &&
                    static_cast<std::uint64_t>(status.st_ino) == allowance->inode) {
                    size.bytes += bytes - std::min(bytes, allowance->bytes);
                    continue;
                }
            }
            if (++size.entries > most_entries) {
                ::closedir(listing);
                return size;
            }
            if (S_ISDIR(status.st_mode))
                folders.push_back(folder + "/" + entry->d_name);
            else
                size.bytes += bytes;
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
    const int base_fd = ::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (base_fd < 0)
        return 0;
    DIR* const listing = ::fdopendir(base_fd);
    if (listing == nullptr) {
        ::close(base_fd);
        return 0;
    }
    std::size_t removed = 0;
    while (const dirent* const entry = ::readdir(listing)) {
        const std::string_view name = entry->d_name;
        if (!name.starts_with(prefix) || is_dot_or_dot_dot(name))
            continue;
        const int fd = open_folder_letting_owner_in(base_fd, entry->d_name);
        if (fd < 0)
            continue;
        if (auto lock = try_lock_file(fd)) {
            if (empty_folder(fd) && ::unlinkat(base_fd, entry->d_name, AT_REMOVEDIR) == 0)
                ++removed;
        }
        ::close(fd);
    }
    ::closedir(listing);
    return removed;
}

}  // namespace orvex::platform
