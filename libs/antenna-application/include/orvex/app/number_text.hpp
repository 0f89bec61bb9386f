#pragma once

#include "orvex/domain/error.hpp"
#include "orvex/domain/parameter_expression.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace orvex::app {

// ---------------------------------------------------------------------------
// Number text of every editable field. The separator ('.' or ',') is chosen
// once from the interface language and passed in; the process locale is never
// consulted, so a decimal-comma locale changes nothing here.
// ---------------------------------------------------------------------------

// ',' for the languages that write a decimal comma (uk, de, fr, pl, ru, es,
// it), '.' for every other tag and for no tag at all.
[[nodiscard]] char decimal_separator_for_language(std::optional<std::string_view> tag) noexcept;

// A number with an optional unit word of the expected dimension, in the SI
// unit of that dimension ('1,5 mm' with ',' as length gives 0.0015).
[[nodiscard]] domain::Result<double> parse_property_number(std::string_view text, char separator,
                                                           domain::ParameterDimension dimension);

// A Feed Point position from 0 to 100 percent, with an optional '%'.
[[nodiscard]] domain::Result<double> parse_feed_position_percent(std::string_view text, char separator);

// A conductivity in siemens per metre, with an optional "S/m"; the caller
// checks its range.
[[nodiscard]] domain::Result<double> parse_conductivity_text(std::string_view text, char separator);

// Two decimals, ties to even, never "-0.00" ('1.50', '-3.14').
[[nodiscard]] domain::Result<std::string> format_length_for_locale(double value, char separator);
[[nodiscard]] domain::Result<std::string> format_rounded_value_for_locale(double value, char separator);

// The shortest text that reads back as the same double, never with an
// exponent ('0.0000001', '1500', '-0').
[[nodiscard]] domain::Result<std::string> format_value_for_locale(double value, char separator);

}  // namespace orvex::app
