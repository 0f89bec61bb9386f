/*
 * Parses user-typed numbers with optional units into SI values, and formats doubles back as locale
 * text with '.' or ',' as the decimal separator. Parsing trims whitespace and splits the number
 * from the unit at the first letter or non-ASCII byte. It then resolves the separator, reads the
 * number in fixed notation and scales it by a factor looked up for the expected dimension. The
 * percent and conductivity helpers strip their own suffix and then parse a unitless scalar. Every
 * failure is an InvalidArgument error with a readable detail.
 */
#include "orvex/app/number_text.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <charconv>
#include <cmath>
#include <utility>

namespace orvex::app {

using domain::DomainErrorCode;
using domain::fail;
using domain::ParameterDimension;
using domain::Result;

namespace {

// Only space, tab, newline and carriage return are trimmed.
std::string_view trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                             text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' ||
                             text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

auto invalid(std::string detail) { return fail(DomainErrorCode::InvalidArgument, std::move(detail)); }

// Bytes from 0xC2 up are lead bytes of multi-byte UTF-8 characters, so a non-ASCII unit symbol
// ends the number just as an ASCII letter does.
bool starts_unit(std::string_view text, std::size_t i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))
        return true;
    return c >= 0xC2;
}

std::string lower_ascii(std::string_view text) {
    std::string out{text};
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// An empty unit means the value is already in SI. Matching folds only ASCII letters, so non-ASCII
// symbols must match exactly. The table has no Scalar entries, so any unit given with the Scalar
// dimension is rejected.
std::optional<double> unit_factor(std::string_view unit, ParameterDimension dimension) {
    if (unit.empty())
        return 1.0;
    struct Word {
        ParameterDimension dimension;
        std::string_view word;
        double factor;
    };
    using D = ParameterDimension;
    static constexpr std::array<Word, 28> words{{
        {D::Length, "m", 1.0},       {D::Length, "mm", 0.001},        {D::Length, "cm", 0.01},
        {D::Length, "km", 1000.0},   {D::Length, "in", 0.0254},       {D::Length, "ft", 0.3048},
        {D::Angle, "rad", 1.0},      {D::Angle, "deg", 0.017453292519943295},
        {D::Angle, "\u00b0", 0.017453292519943295},
        {D::Frequency, "hz", 1.0},   {D::Frequency, "khz", 1e3},      {D::Frequency, "mhz", 1e6},
        {D::Frequency, "ghz", 1e9},  {D::Resistance, "\u03c9", 1.0},  {D::Resistance, "\u03a9", 1.0},
        {D::Resistance, "ohm", 1.0}, {D::Resistance, "k\u03c9", 1e3}, {D::Resistance, "k\u03a9", 1e3},
        {D::Resistance, "kohm", 1e3}, {D::Capacitance, "f", 1.0},     {D::Capacitance, "pf", 1e-12},
        {D::Capacitance, "nf", 1e-9}, {D::Capacitance, "uf", 1e-6},   {D::Capacitance, "\u00b5f", 1e-6},
        {D::Inductance, "h", 1.0},   {D::Inductance, "mh", 1e-3},     {D::Inductance, "uh", 1e-6},
        {D::Inductance, "\u00b5h", 1e-6},
    }};
    // After folding, "MHz" matches the frequency entry, while "mH" matches only under Inductance
    // because the dimension is compared too.
    const std::string lowered = lower_ascii(unit);
    for (const Word& w : words)
        if (w.dimension == dimension && w.word == lowered)
            return w.factor;
    return std::nullopt;
}

Result<std::string> two_decimals(double value, char separator, std::string_view failure) {
    if (!std::isfinite(value))
        return invalid(std::string{failure});
    // Values that would round to zero are forced to 0.0, so -0.004 prints "0.00" instead of
    // "-0.00".
    if (std::fabs(value) < 0.005)
        value = 0.0;
    char buffer[400];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
    std::string text(buffer, r.ptr);
    // Only ',' triggers the swap; any other separator leaves '.' in place.
    if (separator == ',')
        std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

}  // namespace

Result<double> parse_property_number(std::string_view text, char separator, ParameterDimension dimension) {
    // The size limit is checked before trimming, so surrounding whitespace counts toward it.
    if (text.size() > 256)
        return invalid("Property input exceeds 256 UTF-8 bytes");
    text = trim(text);
    if (text.empty())
        return invalid("Property input is empty");
    std::size_t split = 0;
    while (split < text.size() && !starts_unit(text, split))
        ++split;
    std::string number{trim(text.substr(0, split))};
    const std::string_view unit = trim(text.substr(split));
    const bool has_point = number.find('.') != std::string::npos;
    const bool has_comma = number.find(',') != std::string::npos;
    // A number with both separators, or with a comma when the locale uses '.', is rejected rather
    // than guessed; no thousands grouping is read. For example, "12,5 mm" with separator ',' gives
    // number "12.5" and unit "mm", which yields 0.0125.
    if ((has_point && has_comma) || (has_comma && separator != ','))
        return invalid("Property input has an ambiguous decimal separator");
    std::replace(number.begin(), number.end(), ',', '.');
    const char* begin = number.data();
    const char* end = begin + number.size();
    // from_chars accepts a leading '-' but not '+', so one '+' is skipped here.
    if (begin != end && *begin == '+')
        ++begin;
    double value = 0.0;
    // Fixed format rejects exponents. Also, since 'e' starts the unit, "1e3" splits into 1 and the
    // unknown unit "e3".
    const auto r = std::from_chars(begin, end, value, std::chars_format::fixed);
    // Out-of-range results are let through this check so that the next one reports them as not
    // finite.
    if (begin == end || r.ptr != end || (r.ec != std::errc{} && r.ec != std::errc::result_out_of_range))
        return invalid("Property input must contain one finite number");
    if (r.ec == std::errc::result_out_of_range || !std::isfinite(value))
        return invalid("Property input must be finite");
    const auto factor = unit_factor(unit, dimension);
    if (!factor)
        return invalid("Property unit does not match the expected dimension");
    const double result = value * *factor;
    // A nonzero value that scales to exactly zero has underflowed, so it is refused just like an
    // overflow.
    if (!std::isfinite(result) || (result == 0.0 && value != 0.0))
        return invalid("Property input is outside the supported SI range");
    // Any zero input, including "-0", returns positive 0.0.
    return value == 0.0 ? 0.0 : result;
}

Result<double> parse_feed_position_percent(std::string_view text, char separator) {
    if (text.size() > 256)
        return invalid("Property input exceeds 256 UTF-8 bytes");
    text = trim(text);
    // Only one trailing '%' is removed; a '%' anywhere else reaches the number parser and fails
    // there.
    if (!text.empty() && text.back() == '%')
        text = trim(text.substr(0, text.size() - 1));
    const double value = ORVEX_TRY(parse_property_number(text, separator, ParameterDimension::Scalar));
    // The bounds are inclusive, so both 0 and 100 are accepted.
    if (!(value >= 0.0 && value <= 100.0))
        return invalid("Feed Point position must be between 0 and 100 percent");
    return value;
}

Result<double> parse_conductivity_text(std::string_view text, char separator) {
    text = trim(text);
    // The "s/m" suffix is matched case-insensitively and only at the end of the text.
    if (text.size() >= 3 && lower_ascii(text.substr(text.size() - 3)) == "s/m")
        text = trim(text.substr(0, text.size() - 3));
    return parse_property_number(text, separator, ParameterDimension::Scalar);
}

Result<std::string> format_length_for_locale(double value, char separator) {
    return two_decimals(value, separator, "Property length must be finite");
}

Result<std::string> format_rounded_value_for_locale(double value, char separator) {
    return two_decimals(value, separator, "Property value must be finite");
}

Result<std::string> format_value_for_locale(double value, char separator) {
    if (!std::isfinite(value))
        return invalid("Property value must be finite");
    char buffer[400];
    // Without a precision, fixed notation prints the shortest digits that read back to the same
    // double. No rounding is applied, unlike in the two-decimal formatters.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, r.ptr);
    if (separator == ',')
        std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

}  // namespace orvex::app
