#pragma once

#include "orvex/io/settings/editor_settings.hpp"

#include <filesystem>
#include <string>
#include <string_view>

// How the editor names project files in its file choosers and its statuses.
namespace orvex::app {

// The one name filter of the project choosers and the name Save proposes.
[[nodiscard]] std::string_view project_file_filter_name(io::UiLanguage language) noexcept;
inline constexpr std::string_view PROJECT_FILE_EXTENSION = "wyro";
inline constexpr std::string_view PROPOSED_PROJECT_FILE_NAME = "antenna.wyro";

// Whether the file name carries an extension: a full stop somewhere after
// its first byte. "." and ".." carry none.
[[nodiscard]] bool file_name_has_extension(const std::filesystem::path& path) noexcept;

// The file a save writes for the chosen name: as chosen when it has an
// extension (whatever it is), else with ".wyro" appended. Bytes are kept.
[[nodiscard]] std::filesystem::path complete_project_file_name(const std::filesystem::path& chosen);

// Bytes the system handed over (a file name, a command-line argument) as
// text to show: each maximal ill-formed UTF-8 sequence becomes one U+FFFD.
[[nodiscard]] std::string lossy_utf8(std::string_view bytes);

// The file name of the path as text, as statuses and the recent projects
// name a project file; "project" when the path has none.
[[nodiscard]] std::string project_display_name(const std::filesystem::path& path);

}  // namespace orvex::app
