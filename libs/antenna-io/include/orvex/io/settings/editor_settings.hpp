#pragma once

#include "orvex/domain/values/error.hpp"
#include "orvex/io/storage/atomic_file.hpp"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace orvex::io {

// Stored as one byte; never reorder.
enum class UiLanguage : std::uint8_t {
    English = 0,
    Ukrainian = 1,
};

enum class ThemePreference : std::uint8_t {
    System,
    Light,
    Dark,
};

enum class EditorScale : std::uint8_t {
    Percent100,
    Percent200,
};

// Absolute, lexically normal project paths, newest first.
using RecentProjects = std::vector<std::filesystem::path>;

// The editor's own settings. Only the defaults and make_editor_settings
// create a value, so every value keeps the rules: 1 to 60 minutes, at most
// ten recent paths, each absolute and normal, none empty, none twice.
class EditorSettings {
public:
    // No recent projects, 5 minutes, English, 100 %, System theme.
    EditorSettings() = default;

    [[nodiscard]] const RecentProjects& recent_projects() const noexcept { return recent_projects_; }
    [[nodiscard]] std::uint32_t autosave_interval_minutes() const noexcept { return autosave_interval_minutes_; }
    [[nodiscard]] UiLanguage language() const noexcept { return language_; }
    [[nodiscard]] EditorScale scale() const noexcept { return scale_; }
    [[nodiscard]] ThemePreference theme() const noexcept { return theme_; }

    friend bool operator==(const EditorSettings&, const EditorSettings&) = default;

private:
    friend domain::Result<EditorSettings> make_editor_settings(UiLanguage, ThemePreference, EditorScale,
                                                               std::uint32_t,
                                                               std::span<const std::filesystem::path>);

    RecentProjects recent_projects_;
    std::uint32_t autosave_interval_minutes_ = 5;
    UiLanguage language_ = UiLanguage::English;
    EditorScale scale_ = EditorScale::Percent100;
    ThemePreference theme_ = ThemePreference::System;
};

// Where settings.json lives; the hook, when set, is handed to the atomic
// writer (tests only).
struct EditorSettingsLocation {
    std::filesystem::path path;
    std::shared_ptr<AtomicWriteFaultHook> fault_hook;
};

// What reading gives: with a warning the settings are the defaults.
struct EditorSettingsRead {
    EditorSettings settings;
    std::optional<domain::DomainError> warning;
};

// <roaming application data>/Velmora/Orvex Antenna Editor/config/settings.json,
// absolute and normal, without a hook. Creates nothing.
domain::Result<EditorSettingsLocation> locate_editor_settings_file();

// Never fails: a missing file gives the defaults; any fault in reading,
// parsing or checking the file gives the defaults and that fault.
[[nodiscard]] EditorSettingsRead read_editor_settings(const EditorSettingsLocation& location);

// Creates the missing folders and replaces settings.json atomically, readable
// by its owner only (0600); a failed write leaves the old file as it was.
domain::Status write_editor_settings(const EditorSettingsLocation& location, const EditorSettings& settings);

// Empty candidates and paths that are not valid UTF-8 (the file could not
// hold them) are skipped, the others normalized; the first occurrence
// of a path wins and candidates after the tenth kept path are ignored.
domain::Result<EditorSettings> make_editor_settings(UiLanguage language, ThemePreference theme, EditorScale scale,
                                                    std::uint32_t autosave_interval_minutes,
                                                    std::span<const std::filesystem::path> candidate_paths);

// New settings with the normalized path at the front of the recent projects
// (moved there if it was listed already, the oldest entry dropped past ten).
// A path that is not valid UTF-8 is not entered: the settings come back as
// they were.
domain::Result<EditorSettings> remember_recent_project(const EditorSettings& settings,
                                                       const std::filesystem::path& path);

}  // namespace orvex::io
