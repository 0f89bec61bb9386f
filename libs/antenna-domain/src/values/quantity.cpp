/*
 * Checked constructors for scalar physical quantities: each rejects NaN and infinity with a
 * NonFiniteValue error naming the quantity, and otherwise wraps the value unchanged, with no sign
 * or range check.
 */
#include "orvex/domain/values/quantity.hpp"

#include <cmath>
#include <string>

namespace orvex::domain {

namespace {

std::unexpected<DomainError> non_finite(std::string_view name) {
    std::string detail{name};
    detail += " must contain a finite SI value";
    return fail(DomainErrorCode::NonFiniteValue, std::move(detail));
}

}  // namespace

// Expands to a constructor taking the value in SI units; the name string only feeds the error
// detail.
#define ORVEX_DEFINE_QUANTITY(Type, constructor, name) \
    Result<Type> constructor(double value) {           \
        if (!std::isfinite(value))                     \
            return non_finite(name);                   \
        return Type{value};                            \
    }

ORVEX_DEFINE_QUANTITY(Length, new_length, "Length")
ORVEX_DEFINE_QUANTITY(Angle, new_angle, "Angle")
ORVEX_DEFINE_QUANTITY(Frequency, new_frequency, "Frequency")
ORVEX_DEFINE_QUANTITY(Resistance, new_resistance, "Resistance")
ORVEX_DEFINE_QUANTITY(Capacitance, new_capacitance, "Capacitance")
ORVEX_DEFINE_QUANTITY(Inductance, new_inductance, "Inductance")
ORVEX_DEFINE_QUANTITY(Conductivity, new_conductivity, "Conductivity")
ORVEX_DEFINE_QUANTITY(Voltage, new_voltage, "Voltage")

#undef ORVEX_DEFINE_QUANTITY

Result<Angle> angle_from_degrees(double degrees) {
    // Degrees are checked before conversion so the error names Angle; new_angle checks the product
    // again.
    if (!std::isfinite(degrees))
        return non_finite("Angle");
    return new_angle(degrees * RADIANS_PER_DEGREE);
}

}  // namespace orvex::domain
