/*
 * Builds the new-antenna wizard's default field texts, with the decimal point written as the
 * caller's separator.
 */
#include "orvex/app/project/new_wizard_state.hpp"

#include <algorithm>

namespace orvex::app {

NewAntennaWizardState new_antenna_wizard_state(char decimal_separator) {
    // Any separator other than a comma becomes a point, so with ',' the text "14.200 MHz" turns
    // into "14,200 MHz".
    const char point = decimal_separator == ',' ? ',' : '.';
    const auto text = [point](std::string value) {
        std::replace(value.begin(), value.end(), '.', point);
        return value;
    };
    NewAntennaWizardState state;
    state.target_frequency_text = text("14.200 MHz");
    state.range_start_text = text("14.000 MHz");
    state.range_stop_text = text("14.350 MHz");
    state.height_text = text("10.00 m");
    return state;
}

}  // namespace orvex::app
