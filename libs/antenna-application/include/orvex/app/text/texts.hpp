#pragma once

#include "orvex/io/settings/editor_settings.hpp"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace orvex::app {

// ---------------------------------------------------------------------------
// Every text the interface shows, by identifier, with its English and
// Ukrainian forms side by side in text_table.inc. A text written only in
// English (a template the Ukrainian interface shows as it is) says so there.
// "{}" in a text marks where fill_text puts a value.
// ---------------------------------------------------------------------------

using io::UiLanguage;

enum class TextId : std::uint16_t {
#define ORVEX_TEXT(id, english, ukrainian) id,
#define ORVEX_ENGLISH_TEXT(id, english) id,
#include "orvex/app/text/text_table.inc"
#undef ORVEX_TEXT
#undef ORVEX_ENGLISH_TEXT
    Count,
};

// The one language picker: the text in the interface language.
[[nodiscard]] std::string_view text(TextId id, UiLanguage language) noexcept;

// False for the texts that exist in English only.
[[nodiscard]] bool has_ukrainian_form(TextId id) noexcept;

// The pattern with each "{}" replaced by the next value, in order; a "{}"
// without a value left stays as it is.
[[nodiscard]] std::string fill_text(std::string_view pattern, std::initializer_list<std::string_view> values);

// The text in the interface language, filled.
[[nodiscard]] inline std::string text(TextId id, UiLanguage language, std::initializer_list<std::string_view> values) {
    return fill_text(text(id, language), values);
}

}  // namespace orvex::app
