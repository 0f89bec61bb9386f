#include "storage/atomic_temporaries.hpp"

#include "orvex/platform/file_lock.hpp"
#include "orvex/platform/random.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <vector>

namespace orvex::io::detail {

namespace {

constexpr std::string_view NAME_ALPHABET = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

bool is_name_character(char c) noexcept {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool same_file(const struct stat& a, const struct stat& b) noexcept {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes one candidate if nobody holds it; true when it was removed.
bool remove_if_abandoned(int directory_fd, const std::string& name) {
    const int fd = ::openat(directory_fd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The lock stays held across the unlink: a writer that has just created
    // the file and still waits for its own lock then finds it gone and draws
    // another name (see the writer's creation loop).
    auto lock = platform::try_lock_owned_file(fd);
    if (!lock) {
        ::close(fd);
        return false;
    }
    struct stat opened {};
    struct stat named {};
    if (::fstat(lock->fd(), &opened) != 0 || !S_ISREG(opened.st_mode) ||
        ::fstatat(directory_fd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !same_file(opened, named))
        return false;
    return ::unlinkat(directory_fd, name.c_str(), 0) == 0;
}

}  // namespace

std::string make_temporary_name(std::string_view target_name) {
    std::string name = ".";
    name += target_name;
    name += TEMPORARY_MARKER;
    std::array<std::byte, 16> pool{};
    std::size_t used = pool.size();
    std::size_t drawn = 0;
    while (drawn < TEMPORARY_SUFFIX_LENGTH) {
        if (used == pool.size()) {
            platform::fill_os_random(pool);
            used = 0;
        }
        const auto value = static_cast<unsigned>(pool[used++]);
        // 248 = 4 x 62: dropping the rest keeps every character equally likely.
        if (value < 248) {
            name += NAME_ALPHABET[value % NAME_ALPHABET.size()];
            ++drawn;
        }
    }
    return name;
}

std::optional<std::string_view> temporary_target_name(std::string_view entry_name) noexcept {
    const std::size_t fixed = 1 + TEMPORARY_MARKER.size() + TEMPORARY_SUFFIX_LENGTH;
    if (entry_name.size() <= fixed || entry_name.front() != '.')
        return std::nullopt;
    const std::string_view suffix = entry_name.substr(entry_name.size() - TEMPORARY_SUFFIX_LENGTH);
    for (const char c : suffix) {
        if (!is_name_character(c))
            return std::nullopt;
    }
    const std::string_view rest = entry_name.substr(0, entry_name.size() - TEMPORARY_SUFFIX_LENGTH);
    if (!rest.ends_with(TEMPORARY_MARKER))
        return std::nullopt;
    const std::string_view target = rest.substr(1, rest.size() - 1 - TEMPORARY_MARKER.size());
    if (target.empty() || target == "." || target == "..")
        return std::nullopt;
    return target;
}

std::size_t remove_abandoned_temporaries(int directory_fd, const std::function<bool(std::string_view)>& wanted) {
    // A second descriptor: readdir moves its own position, and the caller's
    // descriptor must stay usable for the save.
    const int listing_fd = ::openat(directory_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing_fd < 0)
        return 0;
    DIR* const raw = ::fdopendir(listing_fd);
    if (raw == nullptr) {
        ::close(listing_fd);
        return 0;
    }
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(raw, &::closedir);

    // Names first, removal after: unlinking while reading the folder may make
    // readdir skip or repeat entries.
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(directory.get())) {
        const std::string_view name = entry->d_name;
        const auto target = temporary_target_name(name);
        if (target && wanted(*target))
            candidates.emplace_back(name);
    }
    std::size_t removed = 0;
    for (const std::string& name : candidates) {
        if (remove_if_abandoned(directory_fd, name))
            ++removed;
    }
    return removed;
}

}  // namespace orvex::io::detail
