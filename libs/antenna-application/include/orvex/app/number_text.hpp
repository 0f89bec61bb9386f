#pragma once

// Interim number text of the editor; replaced by the shared module when it lands.

#include "orvex/domain/error.hpp"
#include "orvex/domain/parameter_expression.hpp"

#include <string>
#include <string_view>

namespace orvex::app {

domain::Result<double> parse_property_number(std::string_view text, char separator,
                                             domain::ParameterDimension dimension);
domain::Result<double> parse_feed_position_percent(std::string_view text, char separator);
domain::Result<double> parse_conductivity_text(std::string_view text, char separator);
domain::Result<std::string> format_length_for_locale(double value, char separator);
domain::Result<std::string> format_rounded_value_for_locale(double value, char separator);
domain::Result<std::string> format_value_for_locale(double value, char separator);

}  // namespace orvex::app
