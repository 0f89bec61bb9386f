#pragma once

#include <filesystem>
#include <optional>

namespace orvex::platform {

// The absolute path of the running program, or none when the system does not
// say (read from /proc/self/exe).
std::optional<std::filesystem::path> running_program_path();

// Whether the file could be started as a program: a regular file (links
// followed) with an execute bit that begins with the ELF magic or "#!".
bool is_runnable_program(const std::filesystem::path& path);

}  // namespace orvex::platform
