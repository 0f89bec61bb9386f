#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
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
    TempDir(std::filesystem::path path, int lock_fd) : path_(std::move(path)), lock_fd_(lock_fd) {}
    void remove() noexcept;

    std::filesystem::path path_;
    int lock_fd_ = -1;

    friend std::expected<TempDir, std::error_code> create_temp_dir(const std::filesystem::path&, std::string_view);
};

// Creates `<root>/<prefix>XXXXXX`, the six letters and digits drawn from the
// operating system's random source, drawing again on a name collision. An
// empty root means the system temporary directory; a relative root is taken
// against the current directory.
std::expected<TempDir, std::error_code> create_temp_dir(const std::filesystem::path& root, std::string_view prefix);

// Removes the directories `<root>/<prefix>*` whose lock no living TempDir
// holds: what a killed or crashed process left behind. Entries that are not
// directories, or that cannot be opened, are left alone. Returns how many
// were removed.
std::size_t remove_abandoned_temp_dirs(const std::filesystem::path& root, std::string_view prefix);

}  // namespace orvex::platform
