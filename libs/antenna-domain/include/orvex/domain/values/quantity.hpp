/*
 * Declares eight quantity types from one macro. Each keeps a single double behind a private
 * constructor, and its friend factory (new_length, new_angle and so on) returns a Result, so a
 * non-default quantity comes only from that factory. Equality compares the raw doubles, so -0
 * equals +0. Also provides the constants and helpers for converting angles between degrees and
 * radians.
 */
#pragma once

#include "orvex/domain/values/error.hpp"

namespace orvex::domain {

// Each quantity holds one finite SI number, stored unchanged (negative zero
// included). Range rules belong to whoever holds the value.
#define ORVEX_DECLARE_QUANTITY(Type, field, constructor)                           \
    class Type {                                                                   \
    public:                                                                        \
        constexpr Type() noexcept = default;                                       \
        [[nodiscard]] constexpr double field() const noexcept { return value_; }   \
        friend constexpr bool operator==(Type a, Type b) noexcept {                \
            return a.value_ == b.value_;                                           \
        }                                                                          \
                                                                                   \
    private:                                                                       \
        constexpr explicit Type(double value) noexcept : value_(value) {}          \
        double value_ = 0.0;                                                       \
        friend Result<Type> constructor(double);                                   \
    };                                                                             \
    Result<Type> constructor(double field);

// Each line expands to a separate class plus its factory declaration, for example Length with
// meters() and new_length(double); as the types are distinct, a Length cannot be passed where a
// Frequency is expected.
ORVEX_DECLARE_QUANTITY(Length, meters, new_length)
ORVEX_DECLARE_QUANTITY(Angle, radians, new_angle)
ORVEX_DECLARE_QUANTITY(Frequency, hertz, new_frequency)
ORVEX_DECLARE_QUANTITY(Resistance, ohms, new_resistance)
ORVEX_DECLARE_QUANTITY(Capacitance, farads, new_capacitance)
ORVEX_DECLARE_QUANTITY(Inductance, henries, new_inductance)
ORVEX_DECLARE_QUANTITY(Conductivity, siemens_per_meter, new_conductivity)
ORVEX_DECLARE_QUANTITY(Voltage, volts, new_voltage)

#undef ORVEX_DECLARE_QUANTITY

inline constexpr double RADIANS_PER_DEGREE = 0.017453292519943295;
// The two constants convert in opposite directions: 90 degrees x RADIANS_PER_DEGREE is about
// 1.5708 rad, and that value times DEGREES_PER_RADIAN gives 90 back, apart from rounding.
inline constexpr double DEGREES_PER_RADIAN = 57.29577951308232;

// Fails like new_angle when the degrees are not finite.
Result<Angle> angle_from_degrees(double degrees);

// The value shown where an angle is displayed in degrees.
[[nodiscard]] constexpr double angle_to_degrees(Angle angle) noexcept {
    // Makes no check and returns a plain double; an angle of pi/2 rad gives 90.
    return angle.radians() * DEGREES_PER_RADIAN;
}

}  // namespace orvex::domain
