#pragma once

#include "orvex/app/shell/outcome.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/io/settings/editor_settings.hpp"
#include "orvex/platform/url_launcher.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The user manual: PDF files installed beside the program, one per language,
// found by looking at the file system on every request and handed to the
// desktop's default viewer as a file URL.
// ---------------------------------------------------------------------------

using io::UiLanguage;

inline constexpr std::string_view manual_base_name = "OrvexAntennaEditor";

// "OrvexAntennaEditor.en.pdf", "OrvexAntennaEditor.uk.pdf".
[[nodiscard]] std::string manual_file_name(UiLanguage language);

// The folders that may hold the manuals, in the order they are tried: with X
// the program's folder and P its parent, X/Manuals, P/Manuals and
// P/Resources/Manuals; equal neighbours once.
[[nodiscard]] std::vector<std::filesystem::path> manual_folder_candidates(const std::filesystem::path& executable);

struct ManualLookupResult {
    std::filesystem::path path;
    UiLanguage requested = UiLanguage::English;
    UiLanguage found = UiLanguage::English;
    friend bool operator==(const ManualLookupResult&, const ManualLookupResult&) = default;
};

// The first candidate folder that holds the English manual gives the manual:
// the requested language's file from that folder when present, else the
// English one. None when no folder holds the English manual.
[[nodiscard]] std::optional<ManualLookupResult> open_user_manual(const std::filesystem::path& executable,
                                                                 UiLanguage requested);

// Percent-encodes the path text (already with forward slashes) and puts the
// file scheme before it: "//server/..." gets "file:", "/..." gets "file://",
// anything else (a drive) "file:///".
[[nodiscard]] std::string file_url_from_path_text(std::string_view utf8_path);

// The file URL of an absolute manual path whose name is valid UTF-8.
[[nodiscard]] domain::Result<std::string> manual_file_url(const std::filesystem::path& manual);

// A manual handed to the desktop whose verdict has not come in yet.
struct PendingManualLaunch {
    platform::LaunchId id = 0;
    std::filesystem::path manual;
    friend bool operator==(const PendingManualLaunch&, const PendingManualLaunch&) = default;
};

// "<reason>. Open it yourself: <path>" in the interface language.
[[nodiscard]] std::string manual_launch_failure_text(const platform::LaunchFailure& failure,
                                                     const std::filesystem::path& manual,
                                                     UiLanguage interface_language);

// The User Manual command: looks the manual up beside `executable` and hands
// it to the launcher, whose verdict comes later (a launch that has begun is
// added to `pending`). The status texts follow the interface language.
[[nodiscard]] Outcome open_user_manual_command(const std::optional<std::filesystem::path>& executable,
                                               UiLanguage requested, UiLanguage interface_language,
                                               platform::UrlLauncher& launcher,
                                               std::vector<PendingManualLaunch>& pending);

// The verdicts that came in for pending manuals: every failure, however late,
// as an error that names the manual's path; nothing for a success. Each
// launch leaves `pending` with its verdict.
[[nodiscard]] Outcome poll_user_manual_launches(platform::UrlLauncher& launcher,
                                                std::vector<PendingManualLaunch>& pending,
                                                UiLanguage interface_language);

}  // namespace orvex::app
