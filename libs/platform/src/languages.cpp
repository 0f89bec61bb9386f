#include "orvex/platform/languages.hpp"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace orvex::platform {
namespace {

std::string_view environment(const char* name) noexcept {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view{} : std::string_view(value);
}

// "uk_UA.UTF-8@euro" -> "uk-UA"; empty for C, POSIX and their variants.
std::string language_tag(std::string_view locale) {
    locale = locale.substr(0, locale.find_first_of(".@"));
    if (locale.empty() || locale == "C" || locale == "POSIX")
        return {};
    std::string tag(locale);
    std::replace(tag.begin(), tag.end(), '_', '-');
    return tag;
}

void add(std::vector<std::string>& tags, std::string tag) {
    if (!tag.empty() && std::find(tags.begin(), tags.end(), tag) == tags.end())
        tags.push_back(std::move(tag));
}

}  // namespace

std::vector<std::string> preferred_ui_languages() {
    std::string_view locale = environment("LC_ALL");
    if (locale.empty())
        locale = environment("LC_MESSAGES");
    if (locale.empty())
        locale = environment("LANG");
    const std::string locale_tag = language_tag(locale);

    std::vector<std::string> tags;
    // Like gettext, LANGUAGE counts only when messages follow a real locale.
    if (!locale_tag.empty()) {
        std::string_view list = environment("LANGUAGE");
        while (!list.empty()) {
            const std::size_t colon = list.find(':');
            add(tags, language_tag(list.substr(0, colon)));
            list = colon == std::string_view::npos ? std::string_view{} : list.substr(colon + 1);
        }
    }
    add(tags, locale_tag);
    return tags;
}

}  // namespace orvex::platform
