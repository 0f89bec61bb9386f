#pragma once
// The NEC-2 engine adapter: takes the command line the editor gives its NEC-2
// program, fits the deck to what nec2c reads and becomes nec2c, which writes
// its own listing (the editor's runner respells it for its parser).

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::onec {

// Failures carry one line of text for error.txt and standard error.
template <class T> using Outcome = std::expected<T, std::string>;

std::string decimal(long long value);

struct CommandLine {
    std::string output_path;
    std::string error_path;
    std::string input_path;
};

// A name of a file in the working directory: not empty, no slash, not . or ..
bool is_plain_file_name(std::string_view name);

// Only "-f original -l lf -o OUTPUT -e ERRORS INPUT" is accepted, with three
// distinct plain file names.
std::optional<CommandLine> parse_command_line(const std::vector<std::string_view>& arguments);
inline constexpr std::string_view USAGE =
    "usage: onec -f original -l lf -o OUTPUT -e ERRORS INPUT";

// The program. Returns 2 for another command line and 1 when the run failed
// before nec2c took over; once it has, nec2c's own exit status is the run's.
int onec_main(const std::vector<std::string_view>& arguments);

// nec2c reads at most this many bytes of a card; the rest would become a card of its own.
inline constexpr std::size_t NEC2C_CARD_LIMIT = 132;
// Significant digits tried, from the top down, when a card's numbers in their
// shortest exact form still do not fit.
inline constexpr int MOST_ROUNDED_DIGITS = 9;

// What nec2c makes of a line of a deck (see deck.cpp for how it reads one).
enum class CardKind { unread, comment, geometry, program };

// A number nec2c reads from a card: the field from its first digit, sign (or
// point, for a real) to the next space, tab or comma, as the adapter reads
// it whole; none when it does not (nec2c would read something else of it).
struct CardField {
    std::string_view text;
    bool integer = false;
    std::optional<double> value;
    std::size_t token = 0;  // the card's token the field ends
};

struct DeckCard {
    std::size_t line = 0;      // from 1
    CardKind kind = CardKind::unread;
    std::string_view text;     // the line without its end
    std::string name;          // its first two characters as nec2c compares them, '?' for one unprintable
    std::vector<std::string_view> tokens;  // what follows the name, between separators
    std::vector<CardField> fields;         // integers first; a missing one reads as 0
};

// The deck's lines as nec2c reads them; the cards view the deck's text.
std::vector<DeckCard> read_deck(std::string_view deck);

// Rewrites one card, a line read as a deck's first, so that nec2c reads it
// whole; cards that fit are returned unchanged.
Outcome<std::string> fit_card(std::string_view card);
// The deck nec2c is given: LF line ends, every card fitting. All reals of the
// deck are written with one precision, the finest at which every card fits,
// so that a point shared by two cards stays one point. A number nec2c would
// read as other than the adapter does (1e+400, which it takes for infinity),
// or that nec2c cannot compute with (see deck.cpp), refuses the deck, naming
// the line and the card. With it, the address space nec2c may take for the
// deck: for n segments, m patches (counting the four a patch becomes where a
// wire ends on it) and c copies of the symmetric cell, the most any job of
// the deck comes to as nec2c's geometry cards make them,
// 16 ((n + 2m)^2 + c^2) + 1 KiB (n + m) + 64 MiB bytes.
struct PreparedDeck {
    std::string text;
    std::uint64_t address_space = 0;
};
Outcome<PreparedDeck> prepare_nec2c_deck(std::string_view deck);

// A real as std::from_chars reads it (general format): none unless the
// whole text is one, or when it lies outside the range of doubles.
std::optional<double> parse_real(std::string_view text);
// As std::to_chars(value): the shortest text that reads back as the value.
std::string format_shortest(double value);
// As std::to_chars(value, std::chars_format::general, significant_digits).
std::string format_general(double value, int significant_digits);

// Text cut to one line of at most max_bytes, control characters and runs of blanks folded.
std::string one_line(std::string_view text, std::size_t max_bytes);

// Largest deck the adapter reads, and largest file nec2c may write.
inline constexpr std::uint64_t FILE_LIMIT = 64ull * 1024 * 1024;

// Replaces this process with nec2c (same process, same parent, same limits),
// standard input from the null device, the C locale, every file it writes
// capped at FILE_LIMIT and its address space at address_space bytes (a
// lower limit it inherits stays). It reads the deck at deck_path, or
// prepared_deck from memory when given, and writes its listing to
// output_path. Returns only when nec2c could not take over, with the reason.
std::string become_nec2c(const std::string& executable, const std::string& deck_path,
                         const std::optional<std::string>& prepared_deck, const std::string& output_path,
                         std::uint64_t address_space);

// Whole-file read refused above limit bytes.
Outcome<std::string> read_file_limited(const std::string& path, std::uint64_t limit);

// Writes every byte, retrying interrupted writes; false when a write fails or takes nothing.
bool write_all(int fd, std::string_view bytes);

}  // namespace orvex::onec
