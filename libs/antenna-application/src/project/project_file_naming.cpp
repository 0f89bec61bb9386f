/*
 * Names project files for dialogs and messages. It provides the file-filter label, tests whether a
 * file name already has an extension, and appends the project extension to a chosen name that
 * lacks one. It also builds a display name from a path, replacing bytes that are not valid UTF-8
 * so that any native file name can be shown as text.
 */
#include "orvex/app/project/project_file_naming.hpp"

#include "orvex/app/text/texts.hpp"

#include <string>

namespace orvex::app {

namespace {

constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

}  // namespace

std::string_view project_file_filter_name(io::UiLanguage language) noexcept {
    return text(TextId::ProjectFileFilterName, language);
}

bool file_name_has_extension(const std::filesystem::path& path) noexcept {
    const std::string name = path.filename().native();
    if (name == "." || name == "..")
        return false;
    // A leading dot does not count as an extension because the search starts at index 1. So ".cfg"
    // has no extension, while "a.b" and "a." each have one.
    return name.size() > 1 && name.find('.', 1) != std::string::npos;
}

std::filesystem::path complete_project_file_name(const std::filesystem::path& chosen) {
    // A path with no file name (for example one ending in a separator) and a name that already has
    // an extension are returned unchanged. "antenna" becomes "antenna." followed by
    // PROJECT_FILE_EXTENSION.
    if (chosen.filename().empty() || file_name_has_extension(chosen))
        return chosen;
    std::filesystem::path completed = chosen;
    // += appends to the last component with no separator, unlike /=.
    completed += '.';
    completed += std::string(PROJECT_FILE_EXTENSION);
    return completed;
}

// Each maximal ill-formed subsequence becomes one U+FFFD, the usual lossy
// decoding, so the text shows what the user typed as far as it is text.
std::string lossy_utf8(std::string_view bytes) {
    std::string shown;
    shown.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        // ASCII bytes are copied one at a time.
        if (lead < 0x80) {
            shown.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        std::size_t continuation_count = 0;
        // These bounds apply only to the first continuation byte; later ones must lie in
        // 0x80..0xBF. The E0 and F0 lower bounds rule out overlong forms.
        unsigned char first_low = 0x80;
        unsigned char first_high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuation_count = 1;
        } else if (lead == 0xE0) {
            continuation_count = 2;
            first_low = 0xA0;
        } else if (lead == 0xED) {
            continuation_count = 2;  // no surrogates
            first_high = 0x9F;
        } else if (lead >= 0xE1 && lead <= 0xEF) {
            continuation_count = 2;
        } else if (lead == 0xF0) {
            continuation_count = 3;
            first_low = 0x90;
        } else if (lead >= 0xF1 && lead <= 0xF3) {
            continuation_count = 3;
        } else if (lead == 0xF4) {
            continuation_count = 3;  // nothing above U+10FFFF
            first_high = 0x8F;
        } else {
            shown += REPLACEMENT_CHARACTER;
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        std::size_t taken = 0;
        // The loop stops at the end of input or at the first byte outside its range. That byte is
        // not consumed and starts the next round. For example, E2 82 41 yields one replacement and
        // then "A".
        while (taken < continuation_count && end < bytes.size()) {
            const auto byte = static_cast<unsigned char>(bytes[end]);
            const unsigned char low = taken == 0 ? first_low : 0x80;
            const unsigned char high = taken == 0 ? first_high : 0xBF;
            if (byte < low || byte > high) break;
            ++end;
            ++taken;
        }
        if (taken == continuation_count) {
            shown.append(bytes.substr(i, end - i));
        } else {
            shown += REPLACEMENT_CHARACTER;
        }
        i = end;
    }
    return shown;
}

std::string project_display_name(const std::filesystem::path& path) {
    const std::filesystem::path name = path.filename();
    // An empty name, ".", and ".." are all shown as the unnamed-project text.
    if (name.empty() || name == "." || name == "..")
        return std::string{text(TextId::UnnamedProjectFile, UiLanguage::English)};
    return lossy_utf8(name.native());
}

}  // namespace orvex::app
