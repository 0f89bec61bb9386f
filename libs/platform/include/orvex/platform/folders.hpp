#pragma once

#include <expected>
#include <filesystem>
#include <string>

namespace orvex::platform {

// The folder where per-user settings that follow the user live:
// $XDG_CONFIG_HOME when it holds an absolute path, else $HOME/.config.
// Fails with a short reason when HOME is unset or not absolute.
std::expected<std::filesystem::path, std::string> roaming_app_data_folder();

// The folder where per-user data that stays on this machine lives:
// $XDG_DATA_HOME when it holds an absolute path, else $HOME/.local/share.
// Fails with a short reason when HOME is unset or not absolute.
std::expected<std::filesystem::path, std::string> local_app_data_folder();

}  // namespace orvex::platform
