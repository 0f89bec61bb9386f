#include "orvex/app/text/texts.hpp"

#include <array>
#include <cstddef>

namespace orvex::app {

namespace {

struct TextForms {
    TextId id;
    std::string_view english;
    std::string_view ukrainian;  // empty: English only
};

constexpr TextForms TEXTS[] = {
#define ORVEX_TEXT(id, english, ukrainian) {TextId::id, english, ukrainian},
#define ORVEX_ENGLISH_TEXT(id, english) {TextId::id, english, {}},
#include "orvex/app/text/text_table.inc"
#undef ORVEX_TEXT
#undef ORVEX_ENGLISH_TEXT
};

static_assert(std::size(TEXTS) == static_cast<std::size_t>(TextId::Count), "one entry per text identifier");

constexpr bool table_is_complete() {
    for (std::size_t i = 0; i < std::size(TEXTS); ++i) {
        if (static_cast<std::size_t>(TEXTS[i].id) != i) return false;
        if (TEXTS[i].english.empty()) return false;
    }
    return true;
}
static_assert(table_is_complete(), "every text has an English form, in identifier order");

}  // namespace

std::string_view text(TextId id, UiLanguage language) noexcept {
    const auto index = static_cast<std::size_t>(id);
    if (index >= std::size(TEXTS)) return {};
    const TextForms& forms = TEXTS[index];
    if (language == UiLanguage::Ukrainian && !forms.ukrainian.empty()) return forms.ukrainian;
    return forms.english;
}

bool has_ukrainian_form(TextId id) noexcept {
    const auto index = static_cast<std::size_t>(id);
    return index < std::size(TEXTS) && !TEXTS[index].ukrainian.empty();
}

std::string fill_text(std::string_view pattern, std::initializer_list<std::string_view> values) {
    std::string filled;
    filled.reserve(pattern.size());
    const std::string_view* next = values.begin();
    std::size_t at = 0;
    while (at < pattern.size()) {
        const std::size_t mark = pattern.find("{}", at);
        if (mark == std::string_view::npos || next == values.end()) break;
        filled.append(pattern.substr(at, mark - at));
        filled.append(*next++);
        at = mark + 2;
    }
    filled.append(pattern.substr(at));
    return filled;
}

}  // namespace orvex::app
