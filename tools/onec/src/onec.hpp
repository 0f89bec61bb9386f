#pragma once
// The NEC-2 engine adapter: takes the command line the editor gives its NEC-2
// program, runs nec2c on the deck and leaves the listing in the form the
// editor's listing parser reads.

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

// The program: 0 after a successful run, 1 after a failed one, 2 for another command line.
int onec_main(const std::vector<std::string_view>& arguments);

// nec2c reads at most this many bytes of a card; the rest would become a card of its own.
inline constexpr std::size_t NEC2C_CARD_LIMIT = 132;
// Significant digits tried, from the top down, when a card's numbers in their
// shortest exact form still do not fit.
inline constexpr int MOST_ROUNDED_DIGITS = 9;

// The card with its reals written with significant_digits digits (0: their
// shortest exact form); a comment card is cut to what nec2c reads.
std::string rewrite_card(std::string_view card, int significant_digits);
// Rewrites one card so that nec2c reads it whole; cards that fit are returned unchanged.
Outcome<std::string> fit_card(std::string_view card);
// The deck nec2c is given: LF line ends, every card fitting. All reals of the
// deck are written with one precision, the finest at which every card fits,
// so that a point shared by two cards stays one point.
Outcome<std::string> prepare_nec2c_deck(std::string_view deck);

// The nec2c listing with its markers spelled as the editor's parser expects.
std::string convert_listing(std::string_view listing);
// The message nec2c left at the end of a listing it stopped writing; empty if none.
std::string listing_failure_detail(std::string_view listing);
// Text cut to one line of at most max_bytes, control characters and runs of blanks folded.
std::string one_line(std::string_view text, std::size_t max_bytes);

// Largest deck, nec2c listing or nec2c diagnostic file the adapter handles.
inline constexpr std::uint64_t FILE_LIMIT = 64ull * 1024 * 1024;

// nec2c's listing goes to this descriptor, named to it as /dev/fd/3.
inline constexpr int LISTING_DESCRIPTOR = 3;
// The part of nec2c's standard error kept for a failure's explanation.
inline constexpr std::uint64_t DIAGNOSTICS_LIMIT = 64 * 1024;

struct Nec2cExit {
    bool started = false;        // false: exec failed, start_error says why
    std::string start_error;
    bool signaled = false;
    int code = 0;                // exit code, or the signal number when signaled
    bool listing_overflowed = false;  // the listing passed FILE_LIMIT and nec2c was stopped
    std::string listing;
    std::string diagnostics;     // the start of its standard error
};

// Runs nec2c on the deck, standard input from /dev/null, and collects its
// listing and standard error until it ends; it dies with the adapter.
Outcome<Nec2cExit> run_nec2c(const std::string& executable, const std::string& deck_path);

// Whole-file read refused above limit bytes.
Outcome<std::string> read_file_limited(const std::string& path, std::uint64_t limit);

}  // namespace orvex::onec
