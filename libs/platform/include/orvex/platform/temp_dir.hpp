#pragma once

#include "orvex/platform/file_lock.hpp"

#include <cstddef>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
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

// Bytes of one entry of the measured root that do not count while that entry
// is still the very regular file they were granted for (the same device and
// inode): what the owner of the folder wrote there itself. Put anything else
// under that name, or grow the file past them, and the rest counts.
struct TreeAllowance {
    std::string name;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t bytes = 0;
};

// The allowance of `bytes` for the regular file `name` in `root` as it is
// now; fails when that is no regular file.
std::expected<TreeAllowance, std::error_code> allow_file(const std::filesystem::path& root, std::string name,
                                                         std::uint64_t bytes);

// Adds up everything below `root` without following links. The walk stops
// once more than `most_entries` entries were found (entries then exceeds
// it), so that a folder of a million files costs no more than a small one.
// Every entry counts, those of `root` under an allowance only past it; an
// entry that vanished or changed kind meanwhile counts as nothing until the
// next walk. A folder or entry that cannot be read fails the walk with the
// system's reason (permission denied for one its owner locked, file name too
// long for folders nested past what a path can name).
std::expected<TreeSize, std::error_code> measure_tree(const std::filesystem::path& root, std::uint64_t most_entries,
                                                      std::span<const TreeAllowance> allowances = {});

// Removes the directories `<root>/<prefix>*` whose lock no living TempDir
// holds: what a killed or crashed process left behind. Entries that are not
// directories, or that cannot be opened, are left alone. Returns how many
// were removed.
//
// Here and when a TempDir goes, folders inside whose owner rights were taken
// away (a program that used the directory may do so) get them back first,
// and links are removed, never followed: nothing outside is touched.
std::size_t remove_abandoned_temp_dirs(const std::filesystem::path& root, std::string_view prefix);

}  // namespace orvex::platform
