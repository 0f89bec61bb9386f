#include "orvex/platform/temp_dir.hpp"

#include "orvex/platform/random.hpp"

#include <sys/stat.h>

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

}  // namespace

TempDir::TempDir(TempDir&& other) noexcept : path_(std::exchange(other.path_, {})) {}

TempDir& TempDir::operator=(TempDir&& other) noexcept {
    if (this != &other) {
        remove();
        path_ = std::exchange(other.path_, {});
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
}

std::expected<TempDir, std::error_code> create_temp_dir(const std::filesystem::path& root, std::string_view prefix) {
    std::error_code ec;
    std::filesystem::path base = root.empty() ? std::filesystem::temp_directory_path(ec) : std::filesystem::absolute(root, ec);
    if (ec)
        return std::unexpected(ec);
    for (int attempt = 0; attempt < MAX_ATTEMPTS; ++attempt) {
        std::filesystem::path candidate = base / (std::string(prefix) + random_suffix());
        if (::mkdir(candidate.c_str(), 0700) == 0)
            return TempDir(std::move(candidate));
        if (errno != EEXIST)
            return std::unexpected(std::error_code(errno, std::system_category()));
    }
    return std::unexpected(std::make_error_code(std::errc::file_exists));
}

}  // namespace orvex::platform
