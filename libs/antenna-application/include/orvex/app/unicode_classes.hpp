#pragma once

#include <cstddef>
#include <string_view>

namespace orvex::app {

// The Unicode Alphabetic property (ASCII letters below U+0080).
[[nodiscard]] bool is_alphabetic_code_point(char32_t c) noexcept;
// The Unicode White_Space property.
[[nodiscard]] bool is_white_space_code_point(char32_t c) noexcept;

struct DecodedCodePoint {
    char32_t value;      // U+FFFD for a malformed sequence
    std::size_t length;  // bytes taken, at least 1
};

// The code point starting at `offset` (< text.size()).
[[nodiscard]] DecodedCodePoint decode_code_point(std::string_view text, std::size_t offset) noexcept;

// The text without White_Space characters at either end.
[[nodiscard]] std::string_view trim_unicode_white_space(std::string_view text) noexcept;

}  // namespace orvex::app
