#pragma once

#include "orvex/app/text/texts.hpp"
#include "orvex/app/viewport/viewport_snapping.hpp"

#include <array>
#include <string>
#include <string_view>

namespace orvex::app {

// ---------------------------------------------------------------------------
// The texts of the Measurement window.
// ---------------------------------------------------------------------------

// The length unit the measurement is shown in.
struct LengthDisplayUnit {
    std::string_view suffix;
    double metres_per_unit = 1.0;
    friend bool operator==(const LengthDisplayUnit&, const LengthDisplayUnit&) = default;
};

struct MeasurementRow {
    TextId label;
    std::string value;  // number, a space and the unit suffix
};

// Two decimals in the unit, or "Unavailable"; then a space and the suffix.
[[nodiscard]] std::string measurement_value_text(double metres, char separator, LengthDisplayUnit unit);

// Distance, ΔX, ΔY and ΔZ, in that order.
[[nodiscard]] std::array<MeasurementRow, 4> measurement_rows(const Measurement& measurement, char separator,
                                                             LengthDisplayUnit unit);

}  // namespace orvex::app
