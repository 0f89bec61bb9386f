/*
 * Tests break_lines, which wraps text to a width measured by a caller-supplied function and keeps
 * marked spans together where it can, and fill_marked, which fills {} places with values that
 * carry their own marks. marked() turns braces into spans over the brace-free text. characters()
 * counts one unit per UTF-8 code point, so every width in the cases is a character count.
 */
#include "orvex/app/text/line_breaks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace orvex::app {
namespace {

// The text with each stretch written in braces marked as one unit:
// "{Dipole 1 · C2} at" marks "Dipole 1 · C2".
MarkedText marked(std::string_view braced) {
    // Each '{' opens an empty span at the current length of the text, and the next '}' sets its
    // end; braces are never copied. For example, "{Yagi} x" gives the text "Yagi x" and one span
    // from 0 to 4.
    MarkedText text;
    for (const char c : braced) {
        if (c == '{')
            text.unbroken.push_back(TextSpan{text.text.size(), text.text.size()});
        else if (c == '}')
            text.unbroken.back().end = text.text.size();
        else
            text.text += c;
    }
    return text;
}

std::vector<std::string> stretches(const MarkedText& text) {
    std::vector<std::string> read;
    // Spans are half-open, so end minus begin is the byte length of the stretch.
    for (const TextSpan& span : text.unbroken) read.push_back(text.text.substr(span.begin, span.end - span.begin));
    return read;
}

// Every character one unit wide, so widths count characters.
float characters(std::string_view text) {
    float width = 0.0F;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0U) != 0x80U) width += 1.0F;
    return width;
}

TEST(LineBreaks, LinesBreakAtSpacesOutsideTheMarkedUnits) {
    struct Case {
        const char* name;
        std::string_view braced;
        float width;
        std::vector<std::string_view> lines;
    };
    // Worked example for the first case: "at (2507,07;" is 12 characters, and adding " 0,00;"
    // would make 18, past the width of 16, so "0,00;" starts the next line.
    const Case cases[] = {
        {"a decimal comma: between coordinates, after the semicolon",
         "at ({2507,07}; {0,00}; {10000,00) mm}", 16, {"at (2507,07;", "0,00;", "10000,00) mm"}},
        {"a decimal point: between coordinates, after the comma",
         "at ({-2507.07}, {0.00}, {10000.00) mm}", 16, {"at (-2507.07,", "0.00,", "10000.00) mm"}},
        {"the last coordinate keeps its unit", "at ({1,00}; {2,00}; {3,00) mm}", 22, {"at (1,00; 2,00;", "3,00) mm"}},
        {"a name with its reference goes to the next line whole",
         "{Yagi · C1} and {Half-Wave Dipole 1 · C2} at", 30, {"Yagi · C1 and", "Half-Wave Dipole 1 · C2 at"}},
        {"unmarked, every space is a break", "Yagi · C1 and Half-Wave Dipole 1 · C2 at", 30,
         {"Yagi · C1 and Half-Wave Dipole", "1 · C2 at"}},
        {"unmarked, never after a comma or a full stop", "x 2507,07 and 2.5", 8, {"x", "2507,07", "and 2.5"}},
        {"a name longer than the line starts one and breaks at its own spaces",
         "near {Long Wire Antenna For The Low Bands · C3} at", 16,
         {"near", "Long Wire", "Antenna For The", "Low Bands · C3", "at"}},
        {"a unit without spaces longer than the line breaks between characters", "see {12345678901234} mm", 8,
         {"see", "12345678", "901234", "mm"}},
        {"between characters, never inside one", "{Ґанок}", 2, {"Ґа", "но", "к"}},
        {"the spaces at a break are not drawn", "one   two", 4, {"one", "two"}},
        {"a line feed always breaks", "one two\n\nthree\n", 100, {"one two", "", "three"}},
        {"a text that fits is one line", "{Dipole · C1} at ({0.00}, {0.00}, {10.00) m}", 100,
         {"Dipole · C1 at (0.00, 0.00, 10.00) m"}},
        {"without room, only line feeds break", "one two\nthree", 0, {"one two", "three"}},
        {"an empty text is one empty line", "", 10, {""}},
    };
    for (const Case& c : cases) {
        const MarkedText text = marked(c.braced);
        // The returned lines are string_views, and they are compared while text is still alive in
        // this scope.
        const std::vector<std::string_view> lines = break_lines(text.text, text.unbroken, c.width, characters);
        EXPECT_EQ(lines, c.lines) << c.name;
    }
}

// A MarkedText value keeps its spans, shifted to where it lands in the result, so marks survive
// nesting: point's two spans reappear after the name's own span. plain_text adds text but no span.
TEST(LineBreaks, FilledValuesKeepTheirMarks) {
    const MarkedText point =
        fill_marked("({}, {}) {}", {unbroken_text("1.00"), unbroken_text("-2.00"), plain_text("m")});
    EXPECT_EQ(point.text, "(1.00, -2.00) m");
    EXPECT_EQ(stretches(point), (std::vector<std::string>{"1.00", "-2.00"}));

    const MarkedText place = fill_marked("{} and {} at {}", {unbroken_text("Dipole · C1"), plain_text("a b"), point});
    EXPECT_EQ(place.text, "Dipole · C1 and a b at (1.00, -2.00) m");
    EXPECT_EQ(stretches(place), (std::vector<std::string>{"Dipole · C1", "1.00", "-2.00"}));

    // As fill_text: a value without a place is left out, a place without a
    // value stays; an empty unit marks nothing.
    EXPECT_EQ(fill_marked("{}", {unbroken_text("x"), unbroken_text("y")}), unbroken_text("x"));
    EXPECT_EQ(fill_marked("{} and {}", {unbroken_text("")}), plain_text(" and {}"));
}

}  // namespace
}  // namespace orvex::app
