/*
 * Tests the text helpers applied to a typed property value. They append the shown frequency or
 * angle unit to a bare number, then parse the completed text to an SI value with a given decimal
 * separator. The tests also cover turning a wavelength ratio into a length, and reading whole
 * numbers and boolean switches with their error codes and messages.
 */
#include "orvex/app/properties/property_value_text.hpp"

#include "orvex/app/text/number_text.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace orvex::app {
namespace {

using domain::AngleUnit;
using domain::DomainErrorCode;
using domain::FrequencyUnit;
using domain::ParameterDimension;

TEST(PropertyValueText, BareNumbersGetTheShownUnit) {
    struct Case {
        std::string_view text;
        std::string_view completed;
    };
    // Letters after the number, spelled right or not, count as a unit and block the append. For
    // frequency a degree sign does not, and empty text still becomes " MHz".
    const Case frequency[] = {
        {"14.2", "14.2 MHz"}, {"14.2 kHz", "14.2 kHz"}, {"7100kHz", "7100kHz"}, {"14.2 Mhx", "14.2 Mhx"},
        {"", " MHz"},         {"14,2", "14,2 MHz"},     {"14.2 МГц", "14.2 МГц"}, {"30\u00b0", "30\u00b0 MHz"},
    };
    for (const Case& c : frequency)
        EXPECT_EQ(append_frequency_unit(c.text, FrequencyUnit::Megahertz), c.completed) << c.text;
    EXPECT_EQ(append_angle_unit("90", AngleUnit::Degree), "90 deg");
    EXPECT_EQ(append_angle_unit("90", AngleUnit::Radian), "90 rad");
    // For angles, a degree sign or an existing "rad" suffix counts as a unit, whatever the shown
    // angle unit.
    EXPECT_EQ(append_angle_unit("90\u00b0", AngleUnit::Radian), "90\u00b0");
    EXPECT_EQ(append_angle_unit("1.5 rad", AngleUnit::Degree), "1.5 rad");
}

// "14,2" parses only with ',' as the separator. "90 deg" becomes π/2 rad, while "90 rad" stays 90.
TEST(PropertyValueText, CompletedTextsReadAsTheShownUnit) {
    EXPECT_DOUBLE_EQ(*parse_property_number(append_frequency_unit("14.2", FrequencyUnit::Megahertz), '.',
                                            ParameterDimension::Frequency),
                     14.2e6);
    EXPECT_DOUBLE_EQ(*parse_property_number(append_frequency_unit("14,2", FrequencyUnit::Megahertz), ',',
                                            ParameterDimension::Frequency),
                     14.2e6);
    EXPECT_FALSE(parse_property_number(append_frequency_unit("14,2", FrequencyUnit::Megahertz), '.',
                                       ParameterDimension::Frequency));
    EXPECT_DOUBLE_EQ(*parse_property_number(append_angle_unit("90", AngleUnit::Degree), '.', ParameterDimension::Angle),
                     1.5707963267948966);
    EXPECT_EQ(*parse_property_number(append_angle_unit("90", AngleUnit::Radian), '.', ParameterDimension::Angle), 90.0);
}

// 0.5 wavelength at 14.2 MHz is 10.56 m. Zero, negative or infinite ratios give the ratio message,
// while a zero frequency fails with an overflow code instead.
TEST(PropertyValueText, WavelengthRatio) {
    EXPECT_DOUBLE_EQ(wavelength_ratio_to_length(0.5, 14.2e6)->meters(), 10.56);
    for (const double bad : {0.0, -0.5, std::numeric_limits<double>::infinity()}) {
        const auto r = wavelength_ratio_to_length(bad, 14.2e6);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error().detail, "Target wavelength ratio must be finite and positive");
    }
    const auto r = wavelength_ratio_to_length(0.5, 0.0);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, DomainErrorCode::NumericOverflow);
}

// Whole numbers accept a zero fraction such as 12.0 and go up to 4294967295. A fraction, zero,
// 4294967296, a unit or plain text fails, with the caller's label in the message.
TEST(PropertyValueText, WholeNumbersAndSwitches) {
    EXPECT_EQ(*parse_whole_number("12.0", '.', "Radial count"), 12u);
    EXPECT_EQ(*parse_whole_number("4294967295", '.', "Radial count"), 4294967295u);
    for (const std::string_view bad : {"12.5", "0", "4294967296", "3 m", "abc"}) {
        const auto r = parse_whole_number(bad, '.', "Manual segment count");
        ASSERT_FALSE(r) << bad;
        EXPECT_EQ(r.error().code, DomainErrorCode::InvalidSegmentationSettings);
        EXPECT_EQ(r.error().detail, "Manual segment count must be a positive whole number");
    }
    // Switches accept only exact lower-case true and false: no other case, surrounding whitespace,
    // digits or empty text.
    EXPECT_EQ(parse_switch("true"), true);
    EXPECT_EQ(parse_switch("false"), false);
    for (const std::string_view bad : {"True", " true", "1", ""})
        EXPECT_EQ(parse_switch(bad).error().detail, "Unknown boolean property value") << bad;
}

}  // namespace
}  // namespace orvex::app
