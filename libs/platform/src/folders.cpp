#include "orvex/platform/folders.hpp"

#include <cstdlib>
#include <string_view>

namespace orvex::platform {

namespace {

// An environment value usable as a folder: present and absolute. A relative
// value would name a different folder in every working directory, so the
// base directory conventions say to ignore it.
bool holds_absolute_path(const char* value) noexcept {
    return value != nullptr && value[0] == '/';
}

std::expected<std::filesystem::path, std::string> user_folder(const char* variable, std::string_view home_relative) {
    if (const char* value = std::getenv(variable); holds_absolute_path(value))
        return std::filesystem::path(value);
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] == '\0')
        return std::unexpected(std::string("HOME is not set"));
    if (!holds_absolute_path(home))
        return std::unexpected(std::string("HOME is not an absolute path"));
    return std::filesystem::path(home) / home_relative;
}

}  // namespace

std::expected<std::filesystem::path, std::string> roaming_app_data_folder() {
    return user_folder("XDG_CONFIG_HOME", ".config");
}

std::expected<std::filesystem::path, std::string> local_app_data_folder() {
    return user_folder("XDG_DATA_HOME", ".local/share");
}

}  // namespace orvex::platform
