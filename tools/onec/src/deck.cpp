// nec2c reads at most 132 bytes of a line and takes what is left of a longer
// line as a card of its own. The editor writes every real with 17 digits, so a
// GW card runs to some 190 bytes: the deck's numbers are shortened here, all
// to one precision, so that a wire end shared by two cards reads the same.
//
// The checks and the rewriting see the deck as nec2c 1.3 reads it (its
// load_line, readgm and readmn):
// - A line ends at LF or at CR (CR LF is one end). A line that is empty or
//   starts with '#' or a space is skipped whole; a NUL ends what is read.
// - A card's name is its first two characters, a to x capitalised.
// - A job opens with CM cards and a CE, or with none; the line after the
//   last CM closes the comments. Then come geometry cards (GC and SC too),
//   each read as 2 integers and 7 reals, up to GE; then program cards, read
//   as 4 integers and 6 reals, up to EN, after which nothing is read, or NX,
//   which opens the next job (without comments there nec2c reads the deck
//   again from its start, so nothing after is read).
// - From the third character on, each field starts at the next digit or
//   sign, or point for a real: anything else before it is skipped, blanks
//   and words included. It ends at a space, tab or comma. A field the line
//   ends before reads as 0, and fields past the last are not read.
// - nec2c reads a field with atoi or atof, as far as they go: 1e400 is
//   infinity, 4294967301 is 5; a character they stop at stops nec2c.

#include "onec.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>

namespace orvex::onec {
namespace {

// The editor's model check refuses any coordinate farther from zero than
// this; nec2c gets no length past it (at 1e308 m its sums overflow).
constexpr double MODEL_REACH_M = 1'000'000.0;
// nec2c sizes its interaction matrix with an int product, (n + 2m) times
// itself for n segments and m patches without symmetry: past 46340 it
// overflows and nec2c asks for a matrix of the wrong size. (Its search for
// touching segment ends is quadratic too: 1,000,000 segments keep it busy
// for hours before it gets that far.)
constexpr double NEC2C_SEGMENT_LIMIT = 46'340;
constexpr double DEGREE = std::numbers::pi / 180;

bool is_separator(char c) { return c == ' ' || c == '\t' || c == ','; }

bool starts_number(char c, bool integer) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || (!integer && c == '.');
}

// What nec2c reads of a line: up to a NUL.
std::string_view read_part(std::string_view line) { return line.substr(0, line.find('\0')); }

std::string card_name(std::string_view text) {
    std::string name(text.substr(0, 2));
    for (char& c : name) {
        if (c > 0x60 && c < 0x79) c = static_cast<char>(c - 0x20);
        if (c < 0x21 || c > 0x7E) c = '?';  // named in messages as one line of text
    }
    return name;
}

// A field as a number, a leading + allowed; none when it is not one whole.
std::optional<double> read_real(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    return parse_real(text);
}

std::optional<double> read_integer(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (text.starts_with('-')) return std::nullopt;
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void read_fields(DeckCard& card, std::size_t integers, std::size_t reals) {
    const std::string_view text = read_part(card.text);
    if (text.size() <= 2) return;
    const std::string_view rest = text.substr(2);
    card.tokens.reserve(integers + reals);
    card.fields.reserve(integers + reals);
    for (std::size_t at = 0; at < rest.size();) {
        if (is_separator(rest[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < rest.size() && !is_separator(rest[end])) ++end;
        const std::string_view token = rest.substr(at, end - at);
        card.tokens.push_back(token);
        if (card.fields.size() < integers + reals) {
            const bool integer = card.fields.size() < integers;
            const auto start =
                std::find_if(token.begin(), token.end(), [&](char c) { return starts_number(c, integer); });
            if (start != token.end()) {
                const std::string_view field = token.substr(static_cast<std::size_t>(start - token.begin()));
                const std::optional<double> value = integer ? read_integer(field) : read_real(field);
                card.fields.push_back(CardField{field, integer, value, card.tokens.size() - 1});
            }
        }
        at = end;
    }
}

}  // namespace

std::vector<DeckCard> read_deck(std::string_view deck) {
    enum class Section { opening, comments, geometry, program, done };
    Section section = Section::opening;
    bool first_job = true;
    std::vector<DeckCard> cards;
    cards.reserve(static_cast<std::size_t>(std::count(deck.begin(), deck.end(), '\n')) + 1);
    for (std::size_t at = 0; at < deck.size();) {
        std::size_t end = deck.find_first_of("\r\n", at);
        if (end == std::string_view::npos) end = deck.size();
        DeckCard card;
        card.line = cards.size() + 1;
        card.text = deck.substr(at, end - at);
        at = end + 1;
        if (end < deck.size() && deck[end] == '\r' && at < deck.size() && deck[at] == '\n') ++at;

        const std::string_view text = card.text;
        if (section == Section::done || text.empty() || text.front() == '#' || text.front() == ' ') {
            cards.push_back(std::move(card));
            continue;
        }
        card.name = card_name(read_part(text));
        if (section == Section::opening) {
            if (card.name == "CM" || card.name == "CE") section = Section::comments;
            else section = first_job ? Section::geometry : Section::done;  // then nec2c rereads the deck
        }
        if (section == Section::comments) {
            card.kind = CardKind::comment;
            if (card.name != "CM") section = Section::geometry;
        } else if (section == Section::geometry) {
            card.kind = CardKind::geometry;
            read_fields(card, 2, 7);
            if (card.name == "GE") section = Section::program;
        } else if (section == Section::program) {
            card.kind = CardKind::program;
            read_fields(card, 4, 6);
            if (card.name == "NX") {
                section = Section::opening;
                first_job = false;
            } else if (card.name == "EN") {
                section = Section::done;
            }
        }
        cards.push_back(std::move(card));
    }
    return cards;
}

namespace {

// Cut at a character boundary so an echoed comment stays valid UTF-8.
std::string cut_utf8(std::string_view text, std::size_t max_bytes) {
    if (text.size() <= max_bytes) return std::string(text);
    std::size_t end = max_bytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

std::string excerpt(std::string_view text, std::size_t max_bytes) {
    return text.size() <= max_bytes ? std::string(text) : cut_utf8(text, max_bytes) + "...";
}

bool is_card(const DeckCard& card) { return card.kind == CardKind::geometry || card.kind == CardKind::program; }

// significant_digits 0: the shortest text that reads back as the same double.
std::string format_real(double value, int significant_digits) {
    return significant_digits == 0 ? format_shortest(value) : format_general(value, significant_digits);
}

// The card as nec2c reads it, its reals written with significant_digits
// digits (0: their shortest exact form), one space between tokens; a comment
// is cut to what nec2c reads and a line nec2c skips is left as it is.
std::string rewrite(const DeckCard& card, int significant_digits) {
    if (card.kind == CardKind::comment) return cut_utf8(card.text, NEC2C_CARD_LIMIT);
    if (!is_card(card)) return std::string(card.text);
    std::string line(read_part(card.text).substr(0, 2));
    std::size_t next = 0;
    for (std::size_t i = 0; i < card.tokens.size(); ++i) {
        const std::string_view token = card.tokens[i];
        line += ' ';
        if (next < card.fields.size() && card.fields[next].token == i) {
            const CardField& field = card.fields[next++];
            line += token.substr(0, token.size() - field.text.size());  // what nec2c skips before it
            if (field.integer)
                line += field.text;
            else
                line += format_real(*field.value, significant_digits);
        } else {
            line += token;
        }
    }
    return line;
}

// The line nec2c is given when no card needs its numbers rewritten.
std::string as_written(const DeckCard& card) { return is_card(card) ? std::string(card.text) : rewrite(card, 0); }

// Shortest exact form first, then fewer and fewer digits.
constexpr std::array<int, 9> PRECISIONS = {0, 16, 15, 14, 13, 12, 11, 10, MOST_ROUNDED_DIGITS};

Outcome<std::string> fit(const DeckCard& card) {
    if (!is_card(card) || card.text.size() <= NEC2C_CARD_LIMIT) return as_written(card);
    for (const int digits : PRECISIONS) {
        std::string line = rewrite(card, digits);
        if (line.size() <= NEC2C_CARD_LIMIT) return line;
    }
    return std::unexpected(std::string("the card does not fit the 132 characters nec2c reads"));
}

// What a job's geometry has come to so far.
struct Structure {
    // Counts grow by products of card integers: doubles hold them without overflow.
    double segments = 0;
    double patches = 0;
    // The symmetric cell nec2c solves for, and its symmetry flag: set by GX
    // and GR, kept by a move in place, given up by any card that adds to the
    // structure otherwise.
    double cell_segments = 0;
    double cell_patches = 0;
    int symmetry = 0;
    double reach = 0;  // the longest length given
    bool corners_follow = false;  // the next SC card belongs to the patch card before it
    bool ended = false;           // its GE card read
};

// The most any job of the deck comes to, as nec2c's memory goes.
struct Demand {
    double segments = 0;
    double patches = 0;  // with the parts nec2c may split them into
    double copies = 1;   // of the symmetric cell
};

double number(const DeckCard& card, std::size_t index) {
    return index < card.fields.size() ? *card.fields[index].value : 0.0;
}

std::string on_card(const DeckCard& card) { return " on the " + card.name + " card"; }

std::string beyond_reach() {
    return "beyond the " + decimal(static_cast<long long>(MODEL_REACH_M)) + " m the model supports";
}

// Bit i set: real i of the geometry card is a length (or a coordinate).
unsigned length_fields(const DeckCard& card) {
    const std::string& name = card.name;
    if (name == "GW" || name == "GH") return 0b1111111;
    if (name == "GC") return 0b0000110;                            // two radii
    if (name == "GA") return 0b0001001;                            // arc and wire radius
    if (name == "GM") return 0b0111000;                            // the shift
    if (name == "SP" && number(card, 1) == 0) return 0b0000111;    // the centre; two angles and an area follow
    if (name == "SP" || name == "SM" || name == "SC") return 0b0111111;  // corners
    return 0;
}

// Segments and patches as nec2c's geometry cards make them, and the
// symmetric cell it solves for.
void count(const DeckCard& card, Structure& structure) {
    const std::string& name = card.name;
    const double first = number(card, 0);
    const double second = number(card, 1);
    const bool corners = structure.corners_follow;
    structure.corners_follow = false;
    double copies = 1;
    enum class Cell { kept, before_copies, whole };
    Cell cell = Cell::kept;
    if (name == "GW" || name == "GA" || name == "GH") {
        structure.segments = std::max(0.0, structure.segments + second);  // a count below 0 stops nec2c
        cell = Cell::whole;
    } else if (name == "GX") {
        // One reflection for each digit of the count that is not 0; the z
        // axis's (its last digit) stands for a ground plane's image.
        const int axes = static_cast<int>(second);
        for (const int digit : {axes % 10, axes / 10 % 10, axes / 100})
            if (digit != 0) copies *= 2;
        structure.symmetry = axes == 0 ? 0 : axes % 10 != 0 ? 2 : 1;
        cell = Cell::before_copies;
    } else if (name == "GR") {
        copies = std::max(0.0, second);
        structure.symmetry = -1;
        cell = Cell::before_copies;
    } else if (name == "GM") {
        if (second > 0) copies = 1 + second;  // at most: nec2c copies from the first segment of the tag given
        // A move in place keeps the symmetry when it moves the whole
        // structure (taken so here: that asks the most of memory); turned
        // about x or y, the structure keeps it only without a ground plane.
        if (second != 0) cell = Cell::whole;
        else if ((std::fabs(number(card, 2)) + std::fabs(number(card, 3))) * DEGREE > 1e-10) structure.symmetry *= 3;
    } else if (name == "SP") {
        structure.patches += 1;
        structure.corners_follow = second >= 1;
        cell = Cell::whole;
    } else if (name == "SM") {
        if (first >= 1 && second >= 1) structure.patches += first * second;
        structure.corners_follow = true;
        cell = Cell::whole;
    } else if (name == "SC") {
        if (!corners) structure.patches += 1;
        cell = Cell::whole;
    }
    if (cell == Cell::before_copies) {
        structure.cell_segments = structure.segments;
        structure.cell_patches = structure.patches;
    }
    structure.segments *= copies;
    structure.patches *= copies;
    if (cell == Cell::whole) {
        structure.cell_segments = structure.segments;
        structure.cell_patches = structure.patches;
        structure.symmetry = 0;
    }
}

// What nec2c asks of memory for the structure as its GE card leaves it
// (ground_plane: the card's first integer), or as it stands when no GE card
// ends it.
void add_demand(const Structure& structure, double ground_plane, Demand& demand) {
    double cell_segments = structure.cell_segments;
    double cell_patches = structure.cell_patches;
    if (ground_plane != 0) {
        // The ground's image takes the place of a reflection in z; a turn
        // about x or y leaves no symmetry over a ground plane.
        if (structure.symmetry == 2) {
            cell_segments *= 2;
            cell_patches *= 2;
        }
        if (std::abs(structure.symmetry) > 2) {
            cell_segments = structure.segments;
            cell_patches = structure.patches;
        }
    }
    // nec2c splits a patch in four where a wire ends at its centre: at most
    // one wire to a patch, and each wire has two ends.
    const double patches = structure.patches + 3 * std::min(structure.patches, 2 * structure.segments);
    // As nec2c divides: equations (a segment one, a patch two) over the cell's.
    const double equations = structure.segments + 2 * structure.patches;
    const double cell_equations = cell_segments + 2 * cell_patches;
    const double copies = cell_equations > 0 ? std::floor(equations / cell_equations) : 1;
    demand.segments = std::max(demand.segments, structure.segments);
    demand.patches = std::max(demand.patches, patches);
    demand.copies = std::max(demand.copies, copies);
}

// nec2c's interaction matrix holds a complex double for each pair of
// equations (a segment has one, a patch two), at most, and its symmetry
// matrix one for each pair of copies; all else it keeps grows with the
// segments and patches, and its program, libraries and fixed tables take a
// few MiB. Every deck nec2c can compute stays within this; a search that
// runs away ends at its first allocation past it.
std::uint64_t nec2c_address_space(const Demand& demand) {
    constexpr std::uint64_t COMPLEX_BYTES = 16;
    constexpr std::uint64_t BYTES_PER_PART = 1024;
    constexpr std::uint64_t BASE_BYTES = 64ull * 1024 * 1024;
    const auto segments = static_cast<std::uint64_t>(demand.segments);
    const auto patches = static_cast<std::uint64_t>(demand.patches);
    const auto copies = static_cast<std::uint64_t>(demand.copies);
    const std::uint64_t equations = segments + 2 * patches;
    return COMPLEX_BYTES * (equations * equations + copies * copies) + BYTES_PER_PART * (segments + patches) +
           BASE_BYTES;
}

Outcome<void> check_geometry(const DeckCard& card, Structure& structure) {
    const unsigned lengths = length_fields(card);
    for (std::size_t i = 0; i < 7 && 2 + i < card.fields.size(); ++i) {
        if ((lengths >> i & 1U) == 0) continue;
        const double length = std::fabs(*card.fields[2 + i].value);
        if (length > MODEL_REACH_M)
            return std::unexpected("the length " + excerpt(card.fields[2 + i].text, 40) + on_card(card) + " is " +
                                   beyond_reach());
        structure.reach = std::max(structure.reach, length);
    }
    if (card.name == "GS") {
        // Every length given so far is scaled.
        const double scale = std::fabs(number(card, 2));
        if (structure.reach * scale > MODEL_REACH_M)
            return std::unexpected("the scale " + excerpt(card.fields[2].text, 40) + on_card(card) +
                                   " takes the structure " + beyond_reach());
        structure.reach *= scale;
    }
    count(card, structure);
    if (structure.segments + 2 * structure.patches > NEC2C_SEGMENT_LIMIT)
        return std::unexpected("the " + card.name + " card takes the structure past the " +
                               decimal(static_cast<long long>(NEC2C_SEGMENT_LIMIT)) + " segments nec2c can solve");
    return {};
}

// nec2c steps a sweep from the first frequency as many times as the count
// less one, adding the step, or multiplying by it when the first integer is 1.
Outcome<void> check_frequency(const DeckCard& card) {
    if (card.fields.size() < 5) return std::unexpected("the FR card gives no frequency (nec2c would take 0 MHz)");
    const double first = number(card, 4);
    if (!(first > 0))
        return std::unexpected("the frequency " + excerpt(card.fields[4].text, 40) + " MHz" + on_card(card) +
                               " is not above 0 MHz");
    const double steps = std::max(number(card, 1), 1.0) - 1;
    if (steps == 0) return {};
    const double step = number(card, 5);
    const bool multiplied = number(card, 0) == 1;
    // The frequencies run one way, except when a step multiplies by less than 0.
    const double second = multiplied ? first * step : first + step;
    const double last = multiplied ? first * std::pow(step, steps) : first + steps * step;
    for (const double reached : {second, last}) {
        if (!std::isfinite(reached))
            return std::unexpected("the sweep on the FR card goes past the largest frequency nec2c can compute");
        if (!(reached > 0))
            return std::unexpected("the sweep on the FR card reaches " + format_general(reached, 6) +
                                   " MHz, not above 0 MHz");
    }
    return {};
}

Outcome<void> check_card(const DeckCard& card, Structure& structure, Demand& demand) {
    for (const CardField& field : card.fields)
        if (!field.value)
            return std::unexpected((field.integer ? "cannot read the whole number " : "cannot read the number ") +
                                   excerpt(field.text, 40) + on_card(card));
    if (card.kind == CardKind::geometry) {
        if (auto checked = check_geometry(card, structure); !checked) return checked;
        if (card.name == "GE") {
            add_demand(structure, number(card, 0), demand);
            structure.ended = true;
        }
        return {};
    }
    if (card.kind == CardKind::program && card.name == "FR") return check_frequency(card);
    if (card.kind == CardKind::program && card.name == "NX") structure = {};  // each job builds its own
    return {};
}

std::string at_line(const DeckCard& card, std::string_view message) {
    return "input deck line " + decimal(static_cast<long long>(card.line)) + ": " + std::string(message);
}

}  // namespace

Outcome<std::string> fit_card(std::string_view card) {
    if (card.size() <= NEC2C_CARD_LIMIT) return std::string(card);
    const std::vector<DeckCard> cards = read_deck(card);
    if (cards.size() != 1) return std::unexpected(std::string("the card is not one line"));
    return fit(cards.front());
}

Outcome<PreparedDeck> prepare_nec2c_deck(std::string_view deck) {
    const std::vector<DeckCard> cards = read_deck(deck);
    Structure structure;
    Demand demand;
    for (const DeckCard& card : cards)
        if (auto checked = check_card(card, structure, demand); !checked)
            return std::unexpected(at_line(card, checked.error()));
    if (!structure.ended) add_demand(structure, 0, demand);
    const std::uint64_t address_space = nec2c_address_space(demand);
    // As written when every card fits; else one precision for every card.
    const auto attempt = [&](std::optional<int> digits) -> std::optional<std::string> {
        std::string prepared;
        prepared.reserve(deck.size());
        for (const DeckCard& card : cards) {
            if (!digits && is_card(card) && card.text.size() > NEC2C_CARD_LIMIT) return std::nullopt;
            const std::string line = digits ? rewrite(card, *digits) : as_written(card);
            if (is_card(card) && line.size() > NEC2C_CARD_LIMIT) return std::nullopt;
            prepared += line;
            prepared += '\n';
        }
        return prepared;
    };
    if (auto prepared = attempt(std::nullopt)) return PreparedDeck{std::move(*prepared), address_space};
    for (const int digits : PRECISIONS)
        if (auto prepared = attempt(digits)) return PreparedDeck{std::move(*prepared), address_space};
    for (const DeckCard& card : cards)
        if (auto fitted = fit(card); !fitted) return std::unexpected(at_line(card, fitted.error()));
    return std::unexpected(std::string("the deck does not fit the 132 characters nec2c reads"));
}

}  // namespace orvex::onec
