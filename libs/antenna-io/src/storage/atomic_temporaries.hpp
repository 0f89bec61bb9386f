#pragma once

// The temporary files of the atomic writer: their one name form, and the
// removal of those that a crashed or killed save left behind.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvex::io::detail {

// "." + target name + ".orvex-tmp-" + six characters from [A-Za-z0-9]. No
// other code of the editor makes names of this form.
inline constexpr std::string_view TEMPORARY_MARKER = ".orvex-tmp-";
inline constexpr std::size_t TEMPORARY_SUFFIX_LENGTH = 6;

[[nodiscard]] std::string make_temporary_name(std::string_view target_name);

// The target name, when `entry_name` has exactly the writer's form.
[[nodiscard]] std::optional<std::string_view> temporary_target_name(std::string_view entry_name) noexcept;

// Removes every regular file in the open directory whose name has the
// writer's form, whose target name `wanted` accepts, and that no process
// holds; each is removed while this call holds its lock, so a save that is
// still running is never touched. Failures are skipped silently: the files
// are litter, not data the caller asked about. Returns how many were removed.
std::size_t remove_abandoned_temporaries(int directory_fd, const std::function<bool(std::string_view)>& wanted);

}  // namespace orvex::io::detail
