#include "orvex/app/viewport/measurement_text.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace orvex::app {
namespace {

constexpr LengthDisplayUnit METRE{"m", 1.0};
constexpr LengthDisplayUnit CENTIMETRE{"cm", 0.01};
constexpr LengthDisplayUnit INCH{"in", 0.0254};

TEST(MeasurementText, ValueIsScaledToTheUnitWithTwoDecimals) {
    struct Case {
        double metres;
        char separator;
        LengthDisplayUnit unit;
        const char* text;
    };
    const Case cases[] = {
        {1.5, ',', CENTIMETRE, "150,00 cm"},
        {0.0254, '.', INCH, "1.00 in"},
        {0.004, '.', METRE, "0.004 m"},  // a short distance never reads zero
        {0.0, '.', METRE, "0.00 m"},
        {-2.25, '.', METRE, "-2.25 m"},
        {std::numeric_limits<double>::quiet_NaN(), '.', METRE, "Unavailable m"},
        {std::numeric_limits<double>::infinity(), ',', INCH, "Unavailable in"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(measurement_value_text(c.metres, c.separator, c.unit), c.text);
}

TEST(MeasurementText, RowsAreDistanceThenTheThreeDifferences) {
    const auto measurement =
        measure_points(domain::new_point3(1, 1, 1).value(), domain::new_point3(4, 5, 1).value()).value();
    const auto rows = measurement_rows(measurement, ',', CENTIMETRE);
    EXPECT_EQ(text(rows[0].label, UiLanguage::English), "Distance");
    EXPECT_EQ(text(rows[0].label, UiLanguage::Ukrainian), "Відстань");
    EXPECT_EQ(rows[0].value, "500,00 cm");
    EXPECT_EQ(text(rows[1].label, UiLanguage::English), "ΔX");
    EXPECT_EQ(rows[1].value, "300,00 cm");
    EXPECT_EQ(text(rows[2].label, UiLanguage::English), "ΔY");
    EXPECT_EQ(rows[2].value, "400,00 cm");
    EXPECT_EQ(text(rows[3].label, UiLanguage::English), "ΔZ");
    EXPECT_EQ(rows[3].value, "0,00 cm");
}

}  // namespace
}  // namespace orvex::app
