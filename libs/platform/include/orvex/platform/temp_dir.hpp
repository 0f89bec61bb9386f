#pragma once

#include "orvex/platform/file_lock.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <initializer_list>
#include <string_view>
#include <system_error>

namespace orvex::platform {

// A directory made for one job and removed with everything in it when the
// owner lets go of it; a failed removal is ignored, as nothing could be done.
// The owner holds an exclusive lock on the directory while it lives, which
// tells its directory apart from one a crashed process left behind.
class TempDir {
public:
    TempDir(TempDir&& other) noexcept;
    TempDir& operator=(TempDir&& other) noexcept;
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

private:
    TempDir(std::filesystem::path path, int directory_fd, FileLock lock)
        : path_(std::move(path)), directory_fd_(directory_fd), lock_(std::move(lock)) {}
    void remove() noexcept;

    std::filesystem::path path_;
    int directory_fd_ = -1;  // the descriptor the lock is held on
    FileLock lock_;

    friend std::expected<TempDir, std::error_code> create_temp_dir(const std::filesystem::path&, std::string_view);
};

// Creates `<root>/<prefix>XXXXXX`, the six letters and digits drawn from the
// operating system's random source, drawing again on a name collision. An
// empty root means the system temporary directory; a relative root is taken
// against the current directory.
std::expected<TempDir, std::error_code> create_temp_dir(const std::filesystem::path& root, std::string_view prefix);

// What a directory holds, all the way down.
struct TreeSize {
    std::uint64_t bytes = 0;    // sizes of the files and links (folders count as entries only)
    std::uint64_t entries = 0;  // files, folders and links, the root not counted
};

// Adds up everything below `root` without following links. The walk stops
// once more than `most_entries` entries were found (entries then exceeds
// it), so that a folder of a million files costs no more than a small one.
// Entries of `root` itself with one of the `left_out` names are neither
// counted nor entered; an entry that vanished meanwhile counts as nothing.
// Any other entry or folder that cannot be read fails the walk.
std::expected<TreeSize, std::error_code> measure_tree(const std::filesystem::path& root, std::uint64_t most_entries,
                                                      std::initializer_list<std::string_view> left_out = {});

// Removes the directories `<root>/<prefix>*` whose lock no living TempDir
// holds: what a killed or crashed process left behind. Entries that are not
// directories, or that cannot be opened, are left alone. Returns how many
// were removed.
std::size_t remove_abandoned_temp_dirs(const std::filesystem::path& root, std::string_view prefix);

}  // namespace orvex::platform
