#pragma once

#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/quantity.hpp"

#include <cstdint>
#include <optional>

namespace orvex::domain {

// Stored as one byte; never reorder.
enum class GroundMode : std::uint8_t {
    FreeSpace,
    PerfectGround,
    RealGround,
};

// Free space and perfect ground carry neither optional value; real ground
// comes from new_real_ground_settings, which fills both.
struct GroundSettings {
    GroundMode mode{GroundMode::FreeSpace};
    std::optional<double> relative_permittivity;
    std::optional<Conductivity> conductivity;

    friend bool operator==(const GroundSettings&, const GroundSettings&) = default;
};

struct SimulationSettings {
    GroundSettings ground;
    Frequency active_frequency;
    Resistance reference_impedance;

    friend bool operator==(const SimulationSettings&, const SimulationSettings&) = default;
};

// The two modes without values; they cannot fail.
[[nodiscard]] inline GroundSettings new_free_space_ground_settings() {
    return GroundSettings{GroundMode::FreeSpace, std::nullopt, std::nullopt};
}
[[nodiscard]] inline GroundSettings new_perfect_ground_settings() {
    return GroundSettings{GroundMode::PerfectGround, std::nullopt, std::nullopt};
}

Result<GroundSettings> new_real_ground_settings(double relative_permittivity, Conductivity conductivity);

Result<SimulationSettings> new_simulation_settings(GroundSettings ground, Frequency active_frequency,
                                                   Resistance reference_impedance);

}  // namespace orvex::domain
