#pragma once

#include <filesystem>
#include <string_view>

// How the editor names project files in its file choosers.
namespace orvex::app {

// The one name filter of the project choosers and the name Save proposes.
inline constexpr std::string_view PROJECT_FILE_FILTER_NAME = "Orvex Antenna Editor project";
inline constexpr std::string_view PROJECT_FILE_EXTENSION = "wyro";
inline constexpr std::string_view PROPOSED_PROJECT_FILE_NAME = "antenna.wyro";

// Whether the file name carries an extension: a full stop somewhere after
// its first byte. "." and ".." carry none.
[[nodiscard]] bool file_name_has_extension(const std::filesystem::path& path) noexcept;

// The file a save writes for the chosen name: as chosen when it has an
// extension (whatever it is), else with ".wyro" appended. Bytes are kept.
[[nodiscard]] std::filesystem::path complete_project_file_name(const std::filesystem::path& chosen);

}  // namespace orvex::app
