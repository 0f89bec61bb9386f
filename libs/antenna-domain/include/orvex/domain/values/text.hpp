#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvex::domain {

// Visible: at least one byte other than space, tab, LF and CR. Every other
// byte counts, so vertical tab or a lone no-break space is visible.
[[nodiscard]] bool is_visible_text(std::string_view text) noexcept;

// 1..limit bytes (UTF-8 bytes, never characters) of visible text.
[[nodiscard]] bool is_bounded_visible_text(std::string_view text, std::size_t limit) noexcept;

// Well-formed UTF-8: no overlong forms, surrogates or code points above U+10FFFF.
[[nodiscard]] bool is_valid_utf8(std::string_view text) noexcept;

// An unsigned number in plain decimal digits, locale-free.
[[nodiscard]] std::string decimal_text(std::uint64_t value);

}  // namespace orvex::domain
