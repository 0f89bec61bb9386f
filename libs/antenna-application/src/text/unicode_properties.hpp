#pragma once

#include <cstddef>
#include <string_view>

namespace orvex::app::detail {

inline constexpr char32_t INVALID_CODE_POINT = 0xFFFFFFFF;

struct DecodedChar {
    char32_t code_point;  // INVALID_CODE_POINT for a malformed byte
    std::size_t length;   // bytes consumed, at least 1
};

// One UTF-8 character at byte `at` (< text.size()).
[[nodiscard]] DecodedChar decode_utf8(std::string_view text, std::size_t at) noexcept;

[[nodiscard]] bool is_unicode_alphabetic(char32_t code_point) noexcept;
[[nodiscard]] bool is_unicode_white_space(char32_t code_point) noexcept;

// Removes Unicode White_Space characters from both ends.
[[nodiscard]] std::string_view trim_unicode_white_space(std::string_view text) noexcept;

}  // namespace orvex::app::detail
