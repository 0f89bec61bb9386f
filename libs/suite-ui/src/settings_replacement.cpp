#include "settings_replacement.hpp"

#include "orvex/platform/file_lock.hpp"
#include "orvex/platform/random.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace orvex::suite::detail {

namespace {

namespace fs = std::filesystem;

// Enough to outlast any run of names taken by others or removed under us.
constexpr int MAX_TEMPORARY_ATTEMPTS = 64;

ApplicationSettingsError publication_failed(std::string_view operation, int error) {
    return ApplicationSettingsError{"application settings publication failed: " + std::string(operation) +
                                    " operation failed: " + std::generic_category().message(error)};
}

bool is_lower_hex(char c) noexcept { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

bool same_file(const struct stat& a, const struct stat& b) noexcept {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

std::string temporary_name(std::string_view target_name) {
    std::array<char, TEMPORARY_SUFFIX_MAX> suffix{};
    const auto end = std::to_chars(suffix.data(), suffix.data() + suffix.size(), platform::os_random_u64(), 16).ptr;
    std::string name = ".";
    name += target_name;
    name += TEMPORARY_MARKER;
    name.append(suffix.data(), end);
    return name;
}

// Whether the name in the folder still is the file we hold open.
bool still_named(int directory_fd, const std::string& name, int fd) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(fd, &opened) == 0 && ::fstatat(directory_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           same_file(opened, named);
}

// Removes one temporary file if nobody holds it; the lock stays held across
// the unlink, so a writer that has just created the file and waits for its
// own lock finds it gone and draws another name.
bool remove_if_abandoned(int directory_fd, const std::string& name) {
    const int fd = ::openat(directory_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    auto lock = platform::try_lock_owned_file(fd);
    if (!lock) {
        ::close(fd);
        return false;
    }
    struct stat opened {};
    if (::fstat(lock->fd(), &opened) != 0 || !S_ISREG(opened.st_mode) || !still_named(directory_fd, name, lock->fd()))
        return false;
    return ::unlinkat(directory_fd, name.c_str(), 0) == 0;
}

// A file descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) noexcept : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    [[nodiscard]] int get() const noexcept { return fd_; }

private:
    int fd_;
};

// The temporary file under its lock; removed (while still locked) on every
// way out until it has been moved over the target.
class Temporary {
public:
    Temporary(int directory_fd, std::string name, platform::FileLock lock)
        : directory_fd_(directory_fd), name_(std::move(name)), lock_(std::move(lock)) {}
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        if (!moved_) ::unlinkat(directory_fd_, name_.c_str(), 0);
    }
    [[nodiscard]] int fd() const noexcept { return lock_.fd(); }
    [[nodiscard]] const std::string& name() const noexcept { return name_; }
    void mark_moved() noexcept { moved_ = true; }

private:
    int directory_fd_;
    std::string name_;
    platform::FileLock lock_;
    bool moved_ = false;
};

// Creates and locks a temporary file under a fresh name. A taken name is
// drawn again; so is a file that a clean-up removed between our creation and
// our lock.
SettingsResult<std::unique_ptr<Temporary>> create_temporary(int directory_fd, std::string_view target_name) {
    for (int attempt = 0; attempt < MAX_TEMPORARY_ATTEMPTS; ++attempt) {
        std::string name = temporary_name(target_name);
        const int fd = ::openat(directory_fd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return std::unexpected(publication_failed("open", errno));
        }
        auto lock = platform::try_lock_owned_file(fd);
        if (!lock) {
            ::close(fd);
            if (lock.error() == std::errc::resource_unavailable_try_again) continue;  // a clean-up is removing it
            ::unlinkat(directory_fd, name.c_str(), 0);
            return std::unexpected(publication_failed("open", lock.error().value()));
        }
        if (!still_named(directory_fd, name, lock->fd())) continue;  // removed before we held it
        return std::make_unique<Temporary>(directory_fd, std::move(name), std::move(*lock));
    }
    return std::unexpected(publication_failed("open", EEXIST));
}

std::size_t remove_abandoned_in(int directory_fd, std::string_view target_name) {
    // A second descriptor: readdir moves its own position.
    const int listing_fd = ::openat(directory_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing_fd < 0) return 0;
    DIR* const raw = ::fdopendir(listing_fd);
    if (raw == nullptr) {
        ::close(listing_fd);
        return 0;
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(raw, &::closedir);
    // Names first, removal after: unlinking while reading may skip entries.
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(directory.get()))
        if (is_settings_temporary_name(entry->d_name, target_name)) candidates.emplace_back(entry->d_name);
    std::size_t removed = 0;
    for (const std::string& name : candidates)
        if (remove_if_abandoned(directory_fd, name)) ++removed;
    return removed;
}

}  // namespace

bool is_settings_temporary_name(std::string_view entry_name, std::string_view target_name) noexcept {
    if (target_name.empty() || entry_name.size() <= 1 + target_name.size() + TEMPORARY_MARKER.size()) return false;
    if (entry_name.front() != '.') return false;
    entry_name.remove_prefix(1);
    if (!entry_name.starts_with(target_name)) return false;
    entry_name.remove_prefix(target_name.size());
    if (!entry_name.starts_with(TEMPORARY_MARKER)) return false;
    entry_name.remove_prefix(TEMPORARY_MARKER.size());
    if (entry_name.empty() || entry_name.size() > TEMPORARY_SUFFIX_MAX) return false;
    for (const char c : entry_name)
        if (!is_lower_hex(c)) return false;
    return true;
}

std::size_t remove_abandoned_settings_temporaries(const fs::path& folder, std::string_view target_name) {
    const Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0) return 0;
    return remove_abandoned_in(directory.get(), target_name);
}

SettingsResult<void> replace_settings_file(const fs::path& path, std::string_view text,
                                           const std::function<void()>& before_replace) {
    const fs::path folder = path.parent_path();
    const std::string target_name = path.filename().string();
    const Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() < 0) return std::unexpected(publication_failed("open", errno));

    // What killed writers left behind; a writer still at work holds its own.
    (void)remove_abandoned_in(directory.get(), target_name);

    auto created = create_temporary(directory.get(), target_name);
    if (!created) return std::unexpected(std::move(created.error()));
    Temporary& temporary = **created;

    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t put = ::write(temporary.fd(), text.data() + written, text.size() - written);
        if (put < 0 && errno == EINTR) continue;
        if (put < 0) return std::unexpected(publication_failed("write", errno));
        if (put == 0) return std::unexpected(publication_failed("write", EIO));  // a write that takes nothing never ends
        written += static_cast<std::size_t>(put);
    }
    if (::fsync(temporary.fd()) != 0) return std::unexpected(publication_failed("flush", errno));
    if (before_replace) before_replace();
    if (::renameat(directory.get(), temporary.name().c_str(), directory.get(), target_name.c_str()) != 0)
        return std::unexpected(publication_failed("replace", errno));
    temporary.mark_moved();

    // The move itself lasts once the folder is on disk; a failure here
    // changes nothing for the readers.
    (void)::fsync(directory.get());
    return {};
}

}  // namespace orvex::suite::detail
