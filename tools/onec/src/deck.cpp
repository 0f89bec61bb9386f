// nec2c reads at most 132 bytes of a line and takes what is left of a longer
// line as a card of its own. The editor writes every real with 17 digits, so a
// GW card runs to some 190 bytes: the deck's numbers are shortened here, all
// to one precision, so that a wire end shared by two cards reads the same.

#include "onec.hpp"

#include <array>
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

std::string rewrite_card_unchanged(std::string_view card) {
    if (card.size() <= NEC2C_CARD_LIMIT) return std::string(card);
    return cut_utf8(card, NEC2C_CARD_LIMIT);
}

// A field as a number, a leading + allowed; none when it is not one whole.
std::optional<double> read_number(std::string_view token) {
    if (token.starts_with('+')) {
        token.remove_prefix(1);
        if (token.starts_with('-')) return std::nullopt;
    }
    return parse_real(token);
}

std::optional<double> real_token(std::string_view token) {
    if (token.find_first_of(".eE") == std::string_view::npos) return std::nullopt;  // an integer field
    return read_number(token);
}

// nec2c takes a field that starts like this for a number and reads what it
// can of it: 1e+400 becomes infinity, and nec2c never ends.
bool starts_as_number(std::string_view token) {
    const char c = token.front();
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

std::string excerpt(std::string_view text, std::size_t max_bytes) {
    return text.size() <= max_bytes ? std::string(text) : cut_utf8(text, max_bytes) + "...";
}

// significant_digits 0: the shortest text that reads back as the same double.
std::string format_real(double value, int significant_digits) {
    return significant_digits == 0 ? format_shortest(value) : format_general(value, significant_digits);
}

// A card split into its fields once, each real read once, for writing at
// several precisions.
struct Field {
    std::string_view text;
    std::optional<double> real;
};

struct SplitCard {
    std::string_view card;
    bool comment = false;
    std::vector<Field> fields;
};

SplitCard split_card(std::string_view card) {
    SplitCard split{card, is_comment_card(card), {}};
    if (split.comment) return split;
    for (std::size_t at = 0; at < card.size();) {
        if (is_separator(card[at])) { ++at; continue; }
        std::size_t end = at;
        while (end < card.size() && !is_separator(card[end])) ++end;
        const std::string_view text = card.substr(at, end - at);
        split.fields.push_back(Field{text, split.fields.empty() ? std::nullopt : real_token(text)});
        at = end;
    }
    return split;
}

// Every field after the card's name that nec2c would read as a number must
// be one the adapter reads whole, and finite.
Outcome<void> check_numbers(const SplitCard& split) {
    for (std::size_t i = 1; i < split.fields.size(); ++i) {
        const std::string_view text = split.fields[i].text;
        if (starts_as_number(text) && !read_number(text))
            return std::unexpected("cannot read the number " + excerpt(text, 40) + " on the " +
                                   excerpt(split.fields[0].text, 16) + " card");
    }
    return {};
}

std::string rewrite_split_card(const SplitCard& split, int significant_digits) {
    if (split.comment) return cut_utf8(split.card, NEC2C_CARD_LIMIT);
    std::string line;
    for (const Field& field : split.fields) {
        if (!line.empty()) line += ' ';
        if (field.real)
            line += format_real(*field.real, significant_digits);
        else
            line += field.text;
    }
    return line;
}

}  // namespace

std::string rewrite_card(std::string_view card, int significant_digits) {
    return rewrite_split_card(split_card(card), significant_digits);
}

namespace {

// Shortest exact form first, then fewer and fewer digits.
constexpr std::array<int, 9> PRECISIONS = {0, 16, 15, 14, 13, 12, 11, 10, MOST_ROUNDED_DIGITS};

std::vector<std::string_view> split_cards(std::string_view deck) {
    std::vector<std::string_view> cards;
    for (std::size_t at = 0; at < deck.size();) {
        std::size_t end = deck.find('\n', at);
        const std::size_t next = end == std::string_view::npos ? deck.size() : end + 1;
        if (end == std::string_view::npos) end = deck.size();
        std::string_view card = deck.substr(at, end - at);
        if (card.ends_with('\r')) card.remove_suffix(1);
        cards.push_back(card);
        at = next;
    }
    return cards;
}

}  // namespace

Outcome<std::string> fit_card(std::string_view card) {
    if (card.size() <= NEC2C_CARD_LIMIT) return std::string(card);
    for (const int digits : PRECISIONS) {
        std::string line = rewrite_card(card, digits);
        if (line.size() <= NEC2C_CARD_LIMIT) return line;
    }
    return std::unexpected(std::string("the card does not fit the 132 characters nec2c reads"));
}

Outcome<std::string> prepare_nec2c_deck(std::string_view deck) {
    const std::vector<std::string_view> cards = split_cards(deck);
    std::vector<SplitCard> split;
    split.reserve(cards.size());
    for (std::size_t i = 0; i < cards.size(); ++i) {
        split.push_back(split_card(cards[i]));
        if (auto readable = check_numbers(split.back()); !readable)
            return std::unexpected("input deck line " + decimal(static_cast<long long>(i + 1)) + ": " +
                                   readable.error());
    }
    // As written when every card fits; else one precision for every card.
    const auto attempt = [&](std::optional<int> digits) -> std::optional<std::string> {
        std::string prepared;
        prepared.reserve(deck.size());
        for (std::size_t i = 0; i < cards.size(); ++i) {
            if (!digits && cards[i].size() > NEC2C_CARD_LIMIT && !is_comment_card(cards[i])) return std::nullopt;
            const std::string line = digits ? rewrite_split_card(split[i], *digits) : rewrite_card_unchanged(cards[i]);
            if (line.size() > NEC2C_CARD_LIMIT) return std::nullopt;
            prepared += line;
            prepared += '\n';
        }
        return prepared;
    };
    if (auto prepared = attempt(std::nullopt)) return std::move(*prepared);
    for (const int digits : PRECISIONS)
        if (auto prepared = attempt(digits)) return std::move(*prepared);
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (auto fitted = fit_card(cards[i]); !fitted)
            return std::unexpected("input deck line " + decimal(static_cast<long long>(i + 1)) + ": " + fitted.error());
    return std::unexpected(std::string("the deck does not fit the 132 characters nec2c reads"));
}

}  // namespace orvex::onec
