#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace orvex::io {

// ---------------------------------------------------------------------------
// The words a stored file spells enumerators with. One table per enumeration
// serves both directions, so writing and reading can never disagree.
// ---------------------------------------------------------------------------

template <class Enum>
struct Word {
    Enum value;
    std::string_view text;
};

// The word of `value`; `otherwise` for a value the table does not list.
template <class Enum, std::size_t N>
[[nodiscard]] constexpr std::string_view word_of(const Word<Enum> (&table)[N], Enum value,
                                                 std::string_view otherwise = {}) noexcept {
    for (const Word<Enum>& word : table) {
        if (word.value == value)
            return word.text;
    }
    return otherwise;
}

// The value spelled exactly `text` (byte for byte), if any.
template <class Enum, std::size_t N>
[[nodiscard]] constexpr std::optional<Enum> value_of(const Word<Enum> (&table)[N], std::string_view text) noexcept {
    for (const Word<Enum>& word : table) {
        if (word.text == text)
            return word.value;
    }
    return std::nullopt;
}

}  // namespace orvex::io
