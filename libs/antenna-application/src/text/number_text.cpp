/*
 * Reads and writes numbers in property fields, using '.' or ',' as the decimal separator.
 * parse_property_number trims the input and splits the number from a trailing unit word at the
 * first letter, degree sign or capital omega. It then checks the separator, parses a plain decimal
 * with from_chars and scales the result by the unit's SI factor for the given dimension. The
 * percent and conductivity parsers strip their own suffixes and reuse it as Scalar. Formatting
 * runs to_chars in fixed or scientific form, then swaps the point for a comma when asked; every
 * parse failure is InvalidArgument.
 */
#include "orvex/app/text/number_text.hpp"

#include "text/unicode_properties.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <system_error>

namespace orvex::app {
namespace {

using domain::DomainErrorCode;
using domain::ParameterDimension;
using domain::Result;

// Applied to the raw input, before trimming.
constexpr std::size_t INPUT_LIMIT_BYTES = 256;

std::unexpected<domain::DomainError> invalid(std::string detail) {
    return domain::fail(DomainErrorCode::InvalidArgument, std::move(detail));
}

// Only ASCII capitals change, so the bytes of multibyte UTF-8 pass through untouched.
char ascii_lower(char c) noexcept {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ascii_lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), ascii_lower);
    return out;
}

// A unit word folded for lookup: ASCII and Cyrillic capitals become small
// letters, so 'МГц' reads like 'мгц' just as 'MHz' reads like 'mhz'.
std::string unit_word_lowered(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto decoded = detail::decode_utf8(text, at);
        char32_t cp = decoded.code_point;
        // U+0410..U+042F map to U+0430..U+044F, U+0400..U+040F map to U+0450..U+045F, and Ґ maps
        // to ґ.
        if (cp >= U'\u0410' && cp <= U'\u042F')
            cp += 0x20;
        else if (cp >= U'\u0400' && cp <= U'\u040F')
            cp += 0x50;
        else if (cp == U'\u0490')
            cp = U'\u0491';
        if (cp != decoded.code_point) {
            // Every Cyrillic letter takes two bytes.
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            // An unchanged code point copies its original bytes, with ASCII lowered.
            for (std::size_t i = 0; i < decoded.length; ++i)
                out += ascii_lower(text[at + i]);
        }
        at += decoded.length;
    }
    return out;
}

struct UnitWord {
    std::string_view word;  // ASCII and Cyrillic letters already lower-cased
    // Multiplies the parsed number to give the value in SI base units.
    double factor;
};

// Radians per degree, pi/180.
constexpr double DEGREE = 0.017453292519943295;

// The English words, then the Ukrainian symbols the interface shows beside
// its numbers: what the editor writes, it reads back in either language.
constexpr UnitWord LENGTH_UNITS[] = {{"m", 1.0},       {"mm", 0.001},    {"cm", 0.01},   {"km", 1000.0},
                                     {"in", 0.0254},   {"ft", 0.3048},   {"м", 1.0},     {"мм", 0.001},
                                     {"см", 0.01},     {"км", 1000.0},   {"дюйм", 0.0254}, {"фут", 0.3048}};
constexpr UnitWord ANGLE_UNITS[] = {
    {"rad", 1.0}, {"deg", DEGREE}, {"\u00B0", DEGREE}, {"рад", 1.0}, {"град", DEGREE}};
constexpr UnitWord FREQUENCY_UNITS[] = {{"hz", 1.0}, {"khz", 1e3}, {"mhz", 1e6}, {"ghz", 1e9},
                                        {"гц", 1.0}, {"кгц", 1e3}, {"мгц", 1e6}, {"ггц", 1e9}};
// Both omega cases are listed because unit_word_lowered folds only ASCII and Cyrillic; "kΩ" is
// looked up as "kΩ".
constexpr UnitWord RESISTANCE_UNITS[] = {{"\u03C9", 1.0},     {"\u03A9", 1.0},     {"ohm", 1.0},
                                         {"k\u03C9", 1000.0}, {"k\u03A9", 1000.0}, {"kohm", 1000.0},
                                         {"ом", 1.0},         {"ком", 1000.0}};
// Micro can be written as 'u' or as the micro sign.
constexpr UnitWord CAPACITANCE_UNITS[] = {{"f", 1.0},   {"pf", 1e-12}, {"nf", 1e-9},  {"uf", 1e-6},
                                          {"\u00B5f", 1e-6}, {"ф", 1.0},  {"пф", 1e-12}, {"нф", 1e-9},
                                          {"мкф", 1e-6}};
constexpr UnitWord INDUCTANCE_UNITS[] = {{"h", 1.0},  {"mh", 0.001},  {"uh", 1e-6},  {"\u00B5h", 1e-6},
                                         {"гн", 1.0}, {"мгн", 0.001}, {"мкгн", 1e-6}};

std::span<const UnitWord> unit_words(ParameterDimension dimension) noexcept {
    switch (dimension) {
    case ParameterDimension::Length: return LENGTH_UNITS;
    case ParameterDimension::Angle: return ANGLE_UNITS;
    case ParameterDimension::Frequency: return FREQUENCY_UNITS;
    case ParameterDimension::Resistance: return RESISTANCE_UNITS;
    case ParameterDimension::Capacitance: return CAPACITANCE_UNITS;
    case ParameterDimension::Inductance: return INDUCTANCE_UNITS;
    case ParameterDimension::Scalar: break;
    }
    // Scalar has no unit words, so any unit after a scalar fails the lookup.
    return {};
}

// Where the unit word starts: the first letter, degree sign or capital omega.
std::size_t unit_split(std::string_view text) noexcept {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto decoded = detail::decode_utf8(text, at);
        const char32_t cp = decoded.code_point;
        // The degree sign and capital omega are checked explicitly beside alphabetic code points.
        // Digits, points, commas and spaces never split, while the 'e' of "1e3" does.
        if (cp == 0xB0 || cp == 0x3A9 || detail::is_unicode_alphabetic(cp))
            return at;
        at += decoded.length;
    }
    // With no unit, the split falls at the end and the unit part is empty.
    return text.size();
}

// Optional sign, digits with at most one point, at least one digit.
bool is_plain_decimal(std::string_view text) noexcept {
    std::size_t at = 0;
    if (at < text.size() && (text[at] == '+' || text[at] == '-'))
        ++at;
    bool digit = false;
    bool point = false;
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // "", "+" and "." fail; "1." and ".5" pass.
    return digit;
}

// Used only after an out-of-range parse: a non-zero digit before the point means the magnitude
// overflowed, otherwise it underflowed.
bool has_nonzero_integer_digit(std::string_view digits) noexcept {
    for (const char c : digits) {
        if (c == '.')
            return false;
        if (c >= '1' && c <= '9')
            return true;
    }
    return false;
}

// '1e3', '2.5E-6 m': a number written with an exponent, which the unit split
// would otherwise take for an unknown unit word.
bool starts_with_exponent(std::string_view unit) noexcept {
    if (unit.empty() || (unit.front() != 'e' && unit.front() != 'E'))
        return false;
    std::size_t at = 1;
    if (at < unit.size() && (unit[at] == '+' || unit[at] == '-'))
        ++at;
    // "e" alone and "em" are not exponents; "e3" and "E-6" are.
    return at < unit.size() && unit[at] >= '0' && unit[at] <= '9';
}

Result<std::string> with_separator(std::string text, char separator) {
    if (separator == ',')
        std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

Result<std::string> two_decimals(double value, char separator, std::string_view not_finite) {
    if (!std::isfinite(value))
        return invalid(std::string(not_finite));
    // Values that would round to 0.00 are printed as zero.
    if (std::fabs(value) < 0.005)
        value = 0.0;  // also turns -0 into 0, so "-0.00" never appears
    char buffer[400];  // the largest double has 309 integer digits
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    return with_separator(std::string(buffer, result.ptr), separator);
}

// Two decimals, except for a value so small but not zero that two decimals
// would read zero: that one gets three significant digits, trailing zeros
// dropped (0.003 reads '0.003', 0.0012345 '0.00123'), so a thin wire never
// looks like no wire at all.
Result<std::string> length_decimals(double value, char separator) {
    // Trace for 0.0012345: scientific form "1.23e-03" gives exponent -3, so fixed precision 5
    // yields "0.00123". For 0.003 it yields "0.00300", which is trimmed to "0.003".
    if (!std::isfinite(value) || value == 0.0 || std::fabs(value) >= 0.005)
        return two_decimals(value, separator, "Property length must be finite");
    char scientific[32];
    const auto rounded =
        std::to_chars(scientific, scientific + sizeof scientific, value, std::chars_format::scientific, 2);
    const char* const e = std::find(scientific, rounded.ptr, 'e');
    int exponent = 0;
    // Skips the '+' because from_chars rejects a leading plus sign.
    std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), rounded.ptr, exponent);
    char buffer[400];  // the smallest subnormal needs 326 decimals here
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2 - exponent);
    std::string text(buffer, written.ptr);
    // Drops the padding zeros after the third significant digit.
    text.erase(text.find_last_not_of('0') + 1);
    return with_separator(std::move(text), separator);
}

}  // namespace

// "de-AT" reads "de" and gives ','; "en_US" gives '.'; a missing tag counts as "en"; a code that
// is not two letters gives '.'.
char decimal_separator_for_language(std::optional<std::string_view> tag) noexcept {
    const std::string_view text = tag.value_or("en");
    const std::string_view code = text.substr(0, text.find_first_of("-_"));
    if (code.size() != 2)
        return '.';
    const char lowered[2] = {ascii_lower(code[0]), ascii_lower(code[1])};
    const std::string_view language(lowered, 2);
    for (const std::string_view comma : {"uk", "de", "fr", "pl", "ru", "es", "it"}) {
        if (language == comma)
            return ',';
    }
    return '.';
}

char decimal_separator_for_interface(io::UiLanguage language, char platform_separator) noexcept {
    // A Ukrainian interface always uses a comma; any other interface follows the platform.
    return language == io::UiLanguage::Ukrainian ? ',' : platform_separator;
}

Result<double> parse_property_number(std::string_view text, char separator, ParameterDimension dimension) {
    if (text.size() > INPUT_LIMIT_BYTES)
        return invalid("Property input exceeds 256 UTF-8 bytes");
    const std::string_view trimmed = detail::trim_unicode_white_space(text);
    if (trimmed.empty())
        return invalid("Property input is empty");

    // With separator ',', "14,2 MHz" splits into "14,2" and "MHz", giving 14.2 × 1e6 Hz.
    const std::size_t split = unit_split(trimmed);
    std::string number(detail::trim_unicode_white_space(trimmed.substr(0, split)));
    const std::string_view unit = detail::trim_unicode_white_space(trimmed.substr(split));

    const bool has_point = number.find('.') != std::string::npos;
    const bool has_comma = number.find(',') != std::string::npos;
    // A point is accepted even when the separator is a comma; a comma is accepted only when it is
    // the separator.
    if ((has_point && has_comma) || (has_comma && separator != ','))
        return invalid("Property input has an ambiguous decimal separator");
    // from_chars reads only a point.
    std::replace(number.begin(), number.end(), ',', '.');

    if (!is_plain_decimal(number))
        return invalid("Property input must contain one finite number");
    // from_chars takes no leading '+'.
    const std::string_view digits = number.front() == '+' ? std::string_view(number).substr(1) : number;
    double parsed = 0.0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parsed,
                                              std::chars_format::fixed);
    // from_chars reports both overflow and underflow as result_out_of_range.
    if (error == std::errc::result_out_of_range) {
        // Too many integer digits overflow; only fraction digits underflow,
        // and a tiny non-zero number is no more supported than a huge one.
        const std::string_view magnitude = digits.front() == '-' ? digits.substr(1) : digits;
        if (has_nonzero_integer_digit(magnitude))
            return invalid("Property input must be finite");
        return invalid("Property input is outside the supported SI range");
    }
    // Rejects any characters left after the number.
    if (error != std::errc{} || end != digits.data() + digits.size())
        return invalid("Property input must contain one finite number");
    if (!std::isfinite(parsed))
        return invalid("Property input must be finite");

    double factor = 1.0;
    if (!unit.empty()) {
        // An 'e' after the digits would otherwise fail later as an unknown unit.
        if (starts_with_exponent(unit))
            return invalid("Property input cannot use exponent notation; write the number out in full (1000000 "
                           "for 1e6) or with a unit such as MHz or mm");
        // Folded so that the unit match ignores ASCII and Cyrillic case.
        const std::string word = unit_word_lowered(unit);
        const auto words = unit_words(dimension);
        const auto found = std::find_if(words.begin(), words.end(),
                                        [&](const UnitWord& entry) { return entry.word == word; });
        if (found == words.end())
            return invalid("Property unit does not match the expected dimension");
        factor = found->factor;
    }

    // Zero skips the range check below, which would otherwise reject it as outside the range.
    if (parsed == 0.0)
        return 0.0;  // '-0' reads as positive zero
    const double value = parsed * factor;
    // A product that overflows, or underflows to zero, is rejected.
    if (!std::isfinite(value) || value == 0.0)
        return invalid("Property input is outside the supported SI range");
    return value;
}

Result<double> parse_feed_position_percent(std::string_view text, char separator) {
    if (text.size() > INPUT_LIMIT_BYTES)
        return invalid("Property input exceeds 256 UTF-8 bytes");
    std::string_view rest = detail::trim_unicode_white_space(text);
    // One trailing '%' is optional.
    if (!rest.empty() && rest.back() == '%')
        rest = detail::trim_unicode_white_space(rest.substr(0, rest.size() - 1));
    // Parsed as Scalar, so any unit word after the number fails.
    const double percent = ORVEX_TRY(parse_property_number(rest, separator, ParameterDimension::Scalar));
    // Both bounds are inclusive.
    if (percent < 0.0 || percent > 100.0)
        return invalid("Feed Point position must be between 0 and 100 percent");
    return percent;
}

Result<double> parse_conductivity_text(std::string_view text, char separator) {
    std::string_view rest = detail::trim_unicode_white_space(text);
    // The "S/m" suffix is matched without regard to ASCII case on the last three bytes.
    if (rest.size() >= 3 && ascii_lowered(rest.substr(rest.size() - 3)) == "s/m")
        rest = detail::trim_unicode_white_space(rest.substr(0, rest.size() - 3));
    return parse_property_number(rest, separator, ParameterDimension::Scalar);
}

Result<std::string> format_length_for_locale(double value, char separator) {
    return length_decimals(value, separator);
}

Result<std::string> format_rounded_value_for_locale(double value, char separator) {
    return two_decimals(value, separator, "Property value must be finite");
}

Result<std::string> format_value_for_locale(double value, char separator) {
    if (!std::isfinite(value))
        return invalid("Property value must be finite");
    char buffer[400];  // the smallest subnormal needs 324 fraction digits
    // With no precision given, this is the shortest fixed form that reads back as the same double.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return with_separator(std::string(buffer, result.ptr), separator);
}

namespace {

constexpr std::string_view UNAVAILABLE_NUMBER = "unavailable";

std::string chars_text(double value, std::chars_format format, int precision) {
    // Enough for any double in fixed form with up to 17 decimals.
    std::array<char, 400> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, format, precision);
    if (error != std::errc{})
        return std::string(UNAVAILABLE_NUMBER);
    return std::string(buffer.data(), end);
}

}  // namespace

std::string format_fixed_decimal_text(double value, int decimals, char separator) {
    // Negative decimals count as 0, and a to_chars failure gives "unavailable".
    std::string text = chars_text(value, std::chars_format::fixed, std::max(decimals, 0));
    if (separator == ',')
        std::ranges::replace(text, '.', ',');
    return text;
}

std::string format_e17_text(double value) {
    // The shortest text that reads back as the same double, its digits padded
    // to seventeen: every double has at most seventeen significant digits,
    // so nothing is rounded away and 0.001 stays 1.00000000000000000e-3.
    std::array<char, 64> buffer{};
    const auto [end, error] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    if (error != std::errc{})
        return std::string(UNAVAILABLE_NUMBER);
    const std::string shortest(buffer.data(), end);
    const std::size_t e = shortest.find('e');
    if (e == std::string::npos)
        return shortest;  // inf or nan
    std::string mantissa = shortest.substr(0, e);
    if (mantissa.find('.') == std::string::npos)
        mantissa += '.';
    // Example: 0 becomes "0e+00", which is padded to "0.00000000000000000" and, with its exponent
    // trimmed, "0.00000000000000000e0".
    const std::size_t decimals = mantissa.size() - mantissa.find('.') - 1;
    mantissa.append(17 - std::min<std::size_t>(decimals, 17), '0');

    std::string exponent = shortest.substr(e + 1);
    const bool negative = exponent.starts_with('-');
    if (negative || exponent.starts_with('+'))
        exponent.erase(0, 1);
    const std::size_t first = exponent.find_first_not_of('0');
    // An all-zero exponent becomes "0" with no sign.
    exponent = first == std::string::npos ? "0" : exponent.substr(first);
    return mantissa + "e" + (negative && exponent != "0" ? "-" : "") + exponent;
}

std::string format_mhz9_text(double frequency_hz) {
    // Hertz shown as MHz with nine decimals and always a point: 14.2e6 gives "14.200000000".
    return format_fixed_decimal_text(frequency_hz / 1.0e6, 9, '.');
}

}  // namespace orvex::app
