// nec2c reads at most 132 bytes of a line and takes what is left of a longer
// line as a card of its own. The editor writes every real with 17 digits, so a
// GW card runs to some 190 bytes: such cards get their numbers shortened here.

#include "onec.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace orvex::onec {
namespace {

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ','; }

bool is_comment_card(std::string_view card) {
    return card.starts_with("CM") || card.starts_with("CE");
}

// Cut at a character boundary so an echoed comment stays valid UTF-8.
std::string cut_utf8(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return std::string(text);
    std::size_t end = max_bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

std::optional<double> real_token(std::string_view token) {
    if (token.find_first_of(".eE") == std::string_view::npos) return std::nullopt;  // an integer field
    std::string_view digits = token;
    if (digits.starts_with('+')) digits.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc{} || end != digits.data() + digits.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// significant_digits 0: the shortest text that reads back as the same double.
std::string format_real(double value, int significant_digits) {
    std::array<char, 64> buffer{};
    const auto result = significant_digits == 0
        ? std::to_chars(buffer.data(), buffer.data() + buffer.size(), value)
        : std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general,
                        significant_digits);
    return std::string(buffer.data(), result.ptr);
}

}  // namespace

Outcome<std::string> fit_card(std::string_view card) {
    if (card.size() <= NEC2C_CARD_LIMIT) return std::string(card);
    if (is_comment_card(card)) return cut_utf8(card, NEC2C_CARD_LIMIT);

    struct Field { std::string_view text; std::optional<double> real; };
    std::vector<Field> fields;
    for (std::size_t at = 0; at < card.size();) {
        if (is_separator(card[at])) { ++at; continue; }
        std::size_t end = at;
        while (end < card.size() && !is_separator(card[end])) ++end;
        const std::string_view text = card.substr(at, end - at);
        fields.push_back({text, fields.empty() ? std::nullopt : real_token(text)});
        at = end;
    }

    // Shortest exact form first; fewer digits only when that is still too long.
    for (int digits = 0; digits == 0 || digits >= MOST_ROUNDED_DIGITS; digits = digits == 0 ? 16 : digits - 1) {
        std::string line;
        for (const Field& field : fields) {
            if (!line.empty()) line += ' ';
            line += field.real ? format_real(*field.real, digits) : std::string(field.text);
        }
        if (line.size() <= NEC2C_CARD_LIMIT) return line;
    }
    return std::unexpected(std::string("the card does not fit the 132 characters nec2c reads"));
}

Outcome<std::string> prepare_nec2c_deck(std::string_view deck) {
    std::string prepared;
    prepared.reserve(deck.size());
    std::size_t line_number = 0;
    for (std::size_t at = 0; at < deck.size();) {
        std::size_t end = deck.find('\n', at);
        const std::size_t next = end == std::string_view::npos ? deck.size() : end + 1;
        if (end == std::string_view::npos) end = deck.size();
        std::string_view card = deck.substr(at, end - at);
        if (card.ends_with('\r')) card.remove_suffix(1);
        ++line_number;
        auto fitted = fit_card(card);
        if (!fitted) {
            const std::string where = "input deck line " + decimal(static_cast<long long>(line_number));
            return std::unexpected(where + ": " + fitted.error());
        }
        prepared += *fitted;
        prepared += '\n';
        at = next;
    }
    return prepared;
}

}  // namespace orvex::onec
