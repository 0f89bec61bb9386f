/*
 * Helpers for validating text and formatting numbers: a visibility test that treats only space,
 * tab, newline and carriage return as blank, a byte-length bound built on that test, a strict
 * UTF-8 well-formedness check, and decimal rendering of unsigned 64-bit values.
 */
#include "orvex/domain/values/text.hpp"

#include <charconv>

namespace orvex::domain {

bool is_visible_text(std::string_view text) noexcept {
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return true;
    }
    return false;
}

// Empty text fails before the scan, and the limit counts bytes, not characters.
bool is_bounded_visible_text(std::string_view text, std::size_t limit) noexcept {
    return !text.empty() && text.size() <= limit && is_visible_text(text);
}

bool is_valid_utf8(std::string_view text) noexcept {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        // Lead bytes 0xC0, 0xC1 and 0xF5 upward are refused. E0 and F0 raise the second byte's
        // floor to reject overlong forms, ED lowers its ceiling to exclude surrogates, and F4
        // lowers it to stay at or below U+10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            // Only the first continuation byte uses the narrowed range: E0 9F 80 fails because
            // 0x9F is below 0xA0.
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

std::string decimal_text(std::uint64_t value) {
    char digits[20];  // every 64-bit value fits
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    return std::string(digits, end);
}

}  // namespace orvex::domain
