#pragma once

#include <expected>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace orvex::platform {

// A directory made for one job and removed with everything in it when the
// owner lets go of it; a failed removal is ignored, as nothing could be done.
class TempDir {
public:
    TempDir(TempDir&& other) noexcept;
    TempDir& operator=(TempDir&& other) noexcept;
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir();

    [[nodiscard]] const std::filesystem::path& path() const noexcept { return path_; }

private:
    explicit TempDir(std::filesystem::path path) : path_(std::move(path)) {}
    void remove() noexcept;

    std::filesystem::path path_;

    friend std::expected<TempDir, std::error_code> create_temp_dir(const std::filesystem::path&, std::string_view);
};

// Creates `<root>/<prefix>XXXXXX`, the six letters and digits drawn from the
// operating system's random source, drawing again on a name collision. An
// empty root means the system temporary directory; a relative root is taken
// against the current directory.
std::expected<TempDir, std::error_code> create_temp_dir(const std::filesystem::path& root, std::string_view prefix);

}  // namespace orvex::platform
