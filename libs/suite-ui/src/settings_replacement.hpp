#pragma once

// The replacement of the suite settings file and the temporary files it
// writes: "." + target name + ".tmp-" + 1 to 16 lowercase hexadecimal digits,
// the form every program of the suite uses. A writer holds an advisory lock
// (platform::FileLock) on its temporary file from creation to the move, so a
// temporary file that nobody holds was left by a writer that is gone.

#include "orvex/suite/settings.hpp"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string_view>

namespace orvex::suite::detail {

inline constexpr std::string_view TEMPORARY_MARKER = ".tmp-";
inline constexpr std::size_t TEMPORARY_SUFFIX_MAX = 16;

// Whether `entry_name` is a temporary file name of `target_name`.
[[nodiscard]] bool is_settings_temporary_name(std::string_view entry_name, std::string_view target_name) noexcept;

// Removes the regular files of the folder that are temporary files of
// `target_name` and that no process holds, each while holding its lock so a
// writer that is still at work is never touched. Failures are skipped: the
// files are litter, not data anybody asked for. Returns how many went.
std::size_t remove_abandoned_settings_temporaries(const std::filesystem::path& folder, std::string_view target_name);

// write_application_settings, with `before_replace` run once the text is
// written and flushed and before the move (tests stop a writer there).
[[nodiscard]] SettingsResult<void> replace_settings_file(const std::filesystem::path& path, std::string_view text,
                                                         const std::function<void()>& before_replace);

}  // namespace orvex::suite::detail
