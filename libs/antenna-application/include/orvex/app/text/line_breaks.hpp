#pragma once

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orvex::app {

// ---------------------------------------------------------------------------
// Where a text too wide for its box goes on to the next line: only at a
// space, and never inside a stretch its builder marked as one unit, such as
// a coordinate with its sign and decimal mark or an object's name with its
// reference ("Half-Wave Dipole 1 · C2", whose spaces are not breaks). The
// builder marks them because only it knows where a name begins; the text
// itself stays as it is, for the status line and for copies alike.
// ---------------------------------------------------------------------------

// Bytes [begin, end) of a text.
struct TextSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// A text with the stretches no line breaks inside, in order and apart.
struct MarkedText {
    std::string text;
    std::vector<TextSpan> unbroken;
    friend bool operator==(const MarkedText&, const MarkedText&) = default;
};

// A text whose every space may break a line.
[[nodiscard]] MarkedText plain_text(std::string_view text);

// A text that is one unit as a whole; nothing is marked when it is empty.
[[nodiscard]] MarkedText unbroken_text(std::string_view text);

// `more` after `text`, its marks moved along.
void append_marked(MarkedText& text, const MarkedText& more);

// fill_text whose values keep their marks where they land.
[[nodiscard]] MarkedText fill_marked(std::string_view pattern, std::initializer_list<MarkedText> values);

// The width a piece of text takes when drawn.
using TextMeasure = std::function<float(std::string_view)>;

// The lines of `text` in a box `width` wide, as views into it: each line
// takes as many words as fit, breaking at spaces outside the marked
// stretches (the spaces at a break are not drawn) and at each LF. A unit
// wider than the box starts a line and, as a last resort, breaks at its own
// spaces, then between characters, so that none of it is out of sight.
// With no room to fill (a width not above zero) only the LFs break.
[[nodiscard]] std::vector<std::string_view> break_lines(std::string_view text, std::span<const TextSpan> unbroken,
                                                        float width, const TextMeasure& measure);

}  // namespace orvex::app
