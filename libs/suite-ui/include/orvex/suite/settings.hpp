#pragma once

#include <cstdint>

// The preferences the editor shares with the other programs of the suite.
namespace orvex::suite {

enum class SettingsFrequencyUnit : std::uint8_t {
    Automatic = 0,
    Hertz = 1,
    Kilohertz = 2,
    Megahertz = 3,
    Gigahertz = 4,
};

enum class SettingsLengthUnit : std::uint8_t {
    Automatic = 0,
    Millimeter = 1,
    Centimeter = 2,
    Meter = 3,
    Kilometer = 4,
    Inch = 5,
    Foot = 6,
};

enum class SettingsAngleUnit : std::uint8_t {
    Degrees = 0,
    Radians = 1,
};

// The defaults apply whenever the suite's file is missing or unusable.
struct ApplicationSettingsFile {
    float ui_scale = 1.0F;
    SettingsFrequencyUnit frequency_unit = SettingsFrequencyUnit::Megahertz;
    SettingsLengthUnit length_unit = SettingsLengthUnit::Millimeter;
    SettingsAngleUnit angle_unit = SettingsAngleUnit::Degrees;

    friend bool operator==(const ApplicationSettingsFile&, const ApplicationSettingsFile&) = default;
};

}  // namespace orvex::suite
