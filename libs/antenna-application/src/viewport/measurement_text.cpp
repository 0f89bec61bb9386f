#include "orvex/app/viewport/measurement_text.hpp"

namespace orvex::app {

std::string measurement_value_text(double metres, char separator, LengthDisplayUnit unit) {
    std::string text = length_label_or_unavailable(metres / unit.metres_per_unit, separator);
    text += ' ';
    text += unit.suffix;
    return text;
}

std::array<MeasurementRow, 4> measurement_rows(const Measurement& measurement, char separator,
                                               LengthDisplayUnit unit) {
    return {{
        {TextId::MeasurementDistance, measurement_value_text(measurement.distance, separator, unit)},
        {TextId::MeasurementDeltaX, measurement_value_text(measurement.delta.x(), separator, unit)},
        {TextId::MeasurementDeltaY, measurement_value_text(measurement.delta.y(), separator, unit)},
        {TextId::MeasurementDeltaZ, measurement_value_text(measurement.delta.z(), separator, unit)},
    }};
}

}  // namespace orvex::app
