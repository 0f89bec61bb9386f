#pragma once

#include "orvex/domain/parameters/parameter_expression.hpp"
#include "orvex/domain/values/error.hpp"
#include "orvex/io/settings/editor_settings.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace orvex::app {

// ---------------------------------------------------------------------------
// Number text of every editable field. The separator ('.' or ',') follows the
// language of the interface and is passed in; the process locale is never
// consulted, so a decimal-comma locale changes nothing here.
// ---------------------------------------------------------------------------

// ',' for the languages that write a decimal comma (uk, de, fr, pl, ru, es,
// it), '.' for every other tag and for no tag at all.
[[nodiscard]] char decimal_separator_for_language(std::optional<std::string_view> tag) noexcept;

// The separator of the interface the user reads: ',' in the Ukrainian one,
// else the platform language's (decimal_separator_for_language).
[[nodiscard]] char decimal_separator_for_interface(io::UiLanguage language, char platform_separator) noexcept;

// A number with an optional unit word of the expected dimension, in the SI
// unit of that dimension ('1,5 mm' with ',' as length gives 0.0015). The
// words are the English ones and the Ukrainian symbols ('14,2 МГц').
[[nodiscard]] domain::Result<double> parse_property_number(std::string_view text, char separator,
                                                           domain::ParameterDimension dimension);

// A Feed Point position from 0 to 100 percent, with an optional '%'.
[[nodiscard]] domain::Result<double> parse_feed_position_percent(std::string_view text, char separator);

// A conductivity in siemens per metre, with an optional "S/m"; the caller
// checks its range.
[[nodiscard]] domain::Result<double> parse_conductivity_text(std::string_view text, char separator);

// Two decimals, ties to even, never "-0.00" ('1.50', '-3.14').
[[nodiscard]] domain::Result<std::string> format_rounded_value_for_locale(double value, char separator);
// The same, except that a value that is not zero never reads zero: below
// 0.005 it gets three significant digits, trailing zeros dropped ('0.003',
// '0.000412').
[[nodiscard]] domain::Result<std::string> format_length_for_locale(double value, char separator);

// The shortest text that reads back as the same double, never with an
// exponent ('0.0000001', '1500', '-0').
[[nodiscard]] domain::Result<std::string> format_value_for_locale(double value, char separator);

// The number forms of the analysis area. Fixed and exact forms never follow
// the locale; "unavailable" stands for a value to_chars cannot write.

// Plain decimal with exactly `decimals` digits after a point; with ',' as
// separator every point becomes a comma (3.14159, 2, ',' gives "3,14").
[[nodiscard]] std::string format_fixed_decimal_text(double value, int decimals, char separator);

// One digit, a point, 17 correctly rounded digits, 'e' and the exponent
// without '+' or leading zeros: 50 is "5.00000000000000000e1".
[[nodiscard]] std::string format_e17_text(double value);

// Hertz as megahertz with exactly nine decimals: "14.200000000".
[[nodiscard]] std::string format_mhz9_text(double frequency_hz);

}  // namespace orvex::app
