/*
 * Finds the user manual PDF near the program, turns its path into a file URL and launches it
 * through a UrlLauncher, reporting the outcome in the interface language. Lookup walks candidate
 * Manuals folders in order and stops at the first one that holds the English manual; within that
 * folder it prefers the requested language. Each launch that starts is recorded in the pending
 * list. poll_user_manual_launches later matches launcher verdicts to those entries by id, reports
 * failures and removes the matched entries.
 */
#include "orvex/app/shell/user_manual.hpp"

#include "orvex/app/text/texts.hpp"
#include "orvex/domain/values/text.hpp"

#include <algorithm>
#include <system_error>

namespace orvex::app {

namespace {

std::string_view language_code(UiLanguage language) noexcept {
    switch (language) {
        case UiLanguage::English:
            return "en";
        case UiLanguage::Ukrainian:
            return "uk";
    }
    // Fallback for values outside the enumerators.
    return "en";
}

// Exists and is a directory (links followed).
bool is_folder(const std::filesystem::path& path) {
    // The error_code overload makes a missing or unreadable path give false instead of throwing.
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// Exists and is not a directory (links followed).
bool is_file_not_folder(const std::filesystem::path& path) {
    std::error_code error;
    // status follows links, and any error counts as not a file.
    const auto status = std::filesystem::status(path, error);
    return !error && std::filesystem::exists(status) && !std::filesystem::is_directory(status);
}

// Bytes copied literally into the URL. Keeping '/' and ':' leaves separators and drive colons
// readable; every other byte, including each byte of a multibyte UTF-8 character, is
// percent-encoded.
bool stays_unencoded(unsigned char byte) noexcept {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/' || byte == ':';
}

}  // namespace

// The name is manual_base_name, a dot, the language code and ".pdf"; Ukrainian gives
// "<base>.uk.pdf".
std::string manual_file_name(UiLanguage language) {
    std::string name(manual_base_name);
    name += '.';
    name += language_code(language);
    name += ".pdf";
    return name;
}

// Candidates in search order: Manuals beside the program, then Manuals and Resources/Manuals in
// the folder above it. Without a parent path, the list is empty.
std::vector<std::filesystem::path> manual_folder_candidates(const std::filesystem::path& executable) {
    std::vector<std::filesystem::path> candidates;
    if (!executable.has_parent_path()) return candidates;
    const std::filesystem::path program_folder = executable.parent_path();
    const auto add = [&candidates](std::filesystem::path folder) {
        // Skips a folder equal to the one just added.
        if (candidates.empty() || candidates.back() != folder) candidates.push_back(std::move(folder));
    };
    add(program_folder / "Manuals");
    // At a root, the parent path equals the folder itself, so the folders above are not added.
    if (program_folder.has_parent_path() && program_folder.parent_path() != program_folder) {
        const std::filesystem::path parent = program_folder.parent_path();
        add(parent / "Manuals");
        add(parent / "Resources" / "Manuals");
    }
    return candidates;
}

std::optional<ManualLookupResult> open_user_manual(const std::filesystem::path& executable, UiLanguage requested) {
    for (const std::filesystem::path& folder : manual_folder_candidates(executable)) {
        if (!is_folder(folder)) continue;
        const std::filesystem::path english = folder / manual_file_name(UiLanguage::English);
        // A folder without the English manual is skipped even if it holds the requested language.
        if (!is_file_not_folder(english)) continue;
        // Only this folder is asked for the requested language.
        const std::filesystem::path wanted = folder / manual_file_name(requested);
        if (is_file_not_folder(wanted)) return ManualLookupResult{wanted, requested, requested};
        // Falls back to English; the caller compares found with requested to warn.
        return ManualLookupResult{english, requested, UiLanguage::English};
    }
    return std::nullopt;
}

std::string file_url_from_path_text(std::string_view utf8_path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string encoded;
    // The worst case is three characters per byte.
    encoded.reserve(utf8_path.size() * 3);
    for (const char c : utf8_path) {
        const auto byte = static_cast<unsigned char>(c);
        if (stays_unencoded(byte)) {
            encoded += c;
        } else {
            encoded += '%';
            // High nibble, then low nibble: a space (0x20) becomes "%20".
            encoded += hex[byte >> 4];
            encoded += hex[byte & 0x0F];
        }
    }
    if (encoded.starts_with("//")) return "file:" + encoded;
    if (encoded.starts_with('/')) return "file://" + encoded;
    return "file:///" + encoded;
}

domain::Result<std::string> manual_file_url(const std::filesystem::path& manual) {
    if (!manual.is_absolute())
        return domain::fail(domain::DomainErrorCode::InvalidArgument, "The manual path is not absolute");
    const std::string& text = manual.native();
    // The native text must be valid UTF-8 before it is percent-encoded byte by byte.
    if (!domain::is_valid_utf8(text))
        return domain::fail(domain::DomainErrorCode::InvalidArgument, "The manual path is not valid UTF-8");
    // A backslash is an ordinary character of a file name here, not a
    // separator: it is encoded like any other.
    return file_url_from_path_text(text);
}

std::string manual_launch_failure_text(const platform::LaunchFailure& failure, const std::filesystem::path& manual,
                                      UiLanguage interface_language) {
    using Kind = platform::LaunchFailure::Kind;
    // A negative code is clamped to 0 because decimal_text takes an unsigned value.
    const std::string code = domain::decimal_text(static_cast<std::uint64_t>(failure.code < 0 ? 0 : failure.code));
    std::string reason;
    switch (failure.kind) {
        case Kind::OpenerMissing:
            reason = text(TextId::ManualOpenerMissing, interface_language);
            break;
        case Kind::NotStarted:
            reason = text(TextId::ManualOpenerNotStarted, interface_language, {failure.detail});
            break;
        case Kind::Exited:
            // xdg-open's documented exit statuses.
            switch (failure.code) {
                case 1: reason = text(TextId::ManualOpenerRejected, interface_language); break;
                case 2: reason = text(TextId::ManualFileNotFound, interface_language); break;
                case 3: reason = text(TextId::ManualNoViewer, interface_language); break;
                case 4: reason = text(TextId::ManualViewerFailed, interface_language); break;
                default: reason = text(TextId::ManualOpenerStatus, interface_language, {code}); break;
            }
            break;
        case Kind::Signaled:
            reason = text(TextId::ManualOpenerSignal, interface_language, {code});
            break;
        case Kind::Unwatchable:
            reason = text(TextId::ManualOpenerUnwatched, interface_language, {failure.detail});
            break;
    }
    // The chosen reason and the manual path fill the launch-failed message.
    return text(TextId::ManualLaunchFailed, interface_language, {reason, manual.string()});
}

Outcome open_user_manual_command(const std::optional<std::filesystem::path>& executable, UiLanguage requested,
                                 UiLanguage interface_language, platform::UrlLauncher& launcher,
                                 std::vector<PendingManualLaunch>& pending) {
    // Every lookup failure gives the same missing-manual error.
    const auto missing = [interface_language] {
        return Outcome::error(text(TextId::ManualMissing, interface_language));
    };
    if (!executable) return missing();
    const std::optional<ManualLookupResult> manual = open_user_manual(*executable, requested);
    if (!manual) return missing();
    const domain::Result<std::string> url = manual_file_url(manual->path);
    if (!url) return missing();
    const auto launched = launcher.open(*url);
    if (!launched)
        return Outcome::error(manual_launch_failure_text(launched.error(), manual->path, interface_language));
    // A started launch is kept so that a later failure verdict can name this manual.
    pending.push_back(PendingManualLaunch{*launched, manual->path});
    if (manual->found == manual->requested) return Outcome::info(text(TextId::ManualOpened, interface_language));
    // The manual opened, but in English rather than the requested language.
    return Outcome::warning(text(TextId::ManualOpenedEnglishInstead, interface_language));
}

Outcome poll_user_manual_launches(platform::UrlLauncher& launcher, std::vector<PendingManualLaunch>& pending,
                                  UiLanguage interface_language) {
    Outcome outcome;
    // With nothing pending, the launcher is not polled.
    if (pending.empty()) return outcome;
    for (const platform::LaunchVerdict& verdict : launcher.poll()) {
        // Verdicts whose id is not pending are ignored.
        const auto launch = std::ranges::find(pending, verdict.id, &PendingManualLaunch::id);
        if (launch == pending.end()) continue;
        // A successful verdict only drops its entry, while a failure adds an error to the combined
        // outcome.
        if (verdict.failure)
            outcome.then(
                Outcome::error(manual_launch_failure_text(*verdict.failure, launch->manual, interface_language)));
        // launch is not used after this erase.
        pending.erase(launch);
    }
    return outcome;
}

}  // namespace orvex::app
