/*
 * Decides whether text shows anything, meaning a character other than space, tab, newline or
 * carriage return, optionally also requiring it to be non-empty and within a byte limit.
 */
#include "orvex/domain/text.hpp"

namespace orvex::domain {

bool is_visible_text(std::string_view text) noexcept {
    for (const char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            return true;
    }
    return false;
}

bool is_bounded_visible_text(std::string_view text, std::size_t limit) noexcept {
    return !text.empty() && text.size() <= limit && is_visible_text(text);
}

}  // namespace orvex::domain
