/*
 * Exercises the ground and simulation settings constructors. Each table-driven test turns raw
 * doubles into unit values through the siemens, hertz and ohms helpers. It then checks either the
 * stored result or the exact error code and detail. Where both inputs of a case are bad, the
 * expected detail names only one rule, so the tables pin the order in which the constructors run
 * their checks. The middle test pins that free-space and perfect ground carry no values, and that
 * settings equality has no tolerance.
 */
#include "orvex/domain/document/settings.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace orvex::domain {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// These helpers unwrap with value(), so the negative and zero inputs in the tables below reach the
// settings checks only if these unit constructors accept such values.
Conductivity siemens(double v) { return new_conductivity(v).value(); }
Frequency hertz(double v) { return new_frequency(v).value(); }
Resistance ohms(double v) { return new_resistance(v).value(); }

// Details are compared as exact strings, so any rewording of the constructor's messages must be
// copied here.
constexpr std::string_view PERMITTIVITY_RULE = "Real-ground relative permittivity must be finite and at least 1";
constexpr std::string_view CONDUCTIVITY_RULE = "Real-ground conductivity must be non-negative";

TEST(GroundSettings, RealGroundChecksInOrder) {
    struct Case {
        double permittivity;
        double conductivity;
        std::string_view detail;  // empty: accepted
    };
    // 0.999 fails "at least 1" while 1.0 passes, so the bound is inclusive. The NaN row also has a
    // bad conductivity, yet expects the permittivity rule, which proves permittivity is judged
    // first. -0.0 conductivity is accepted because -0.0 compares equal to 0 under a non-negative
    // check.
    const Case cases[] = {
        {0.999, 0.005, PERMITTIVITY_RULE},
        {INF, 0.005, PERMITTIVITY_RULE},
        {NaN, -1.0, PERMITTIVITY_RULE},  // permittivity first
        {-13.0, 0.005, PERMITTIVITY_RULE},
        {13.0, -0.001, CONDUCTIVITY_RULE},
        {1.0, 0.0, ""},  // lossless ground and exactly 1 are fine
        {1.0, -0.0, ""},
        {13.0, 0.005, ""},
    };
    // An empty detail marks an accepted case; otherwise the result must be an error with the
    // InvalidDocumentSettings code and that detail.
    for (const auto& c : cases) {
        const auto r = new_real_ground_settings(c.permittivity, siemens(c.conductivity));
        if (c.detail.empty()) {
            ASSERT_TRUE(r) << c.permittivity << ' ' << c.conductivity;
            EXPECT_EQ(r->mode, GroundMode::RealGround);
            // relative_permittivity is optional, so this compares the contained value with the
            // plain double and fails if it is absent.
            EXPECT_EQ(r->relative_permittivity, c.permittivity);
            EXPECT_EQ(r->conductivity, siemens(c.conductivity));
            continue;
        }
        ASSERT_FALSE(r) << c.permittivity << ' ' << c.conductivity;
        EXPECT_EQ(r.error().code, DomainErrorCode::InvalidDocumentSettings);
        EXPECT_EQ(r.error().detail, c.detail);
    }
}

TEST(GroundSettings, FreeSpaceAndPerfectGroundCarryNoValues) {
    const GroundSettings free_space = new_free_space_ground_settings();
    const GroundSettings perfect = new_perfect_ground_settings();
    EXPECT_EQ(free_space.mode, GroundMode::FreeSpace);
    EXPECT_EQ(perfect.mode, GroundMode::PerfectGround);
    // Both optionals must be empty for these two modes.
    EXPECT_FALSE(free_space.relative_permittivity || free_space.conductivity);
    EXPECT_FALSE(perfect.relative_permittivity || perfect.conductivity);
    EXPECT_NE(free_space, perfect);
    // Pins the enumerator's underlying value at 2, so reordering GroundMode fails this test.
    EXPECT_EQ(static_cast<int>(GroundMode::RealGround), 2);
    // Exact comparison of the optional values: absent equals only absent.
    const auto ground = new_real_ground_settings(13.0, siemens(0.005)).value();
    EXPECT_EQ(ground, new_real_ground_settings(13.0, siemens(0.005)).value());
    // 13.000000000000002 is the next double above 13.0, one unit in the last place away, and it
    // still compares unequal, so there is no tolerance.
    EXPECT_NE(ground, new_real_ground_settings(13.000000000000002, siemens(0.005)).value());
    // Same mode and permittivity, but with conductivity absent, must differ from a present
    // conductivity.
    EXPECT_NE(ground, (GroundSettings{GroundMode::RealGround, 13.0, std::nullopt}));
}

TEST(SimulationSettings, ChecksInOrder) {
    struct Case {
        double frequency;
        double impedance;
        std::string_view detail;  // empty: accepted
    };
    // The first row has both inputs bad and expects the frequency message, so frequency is checked
    // first. -0.0 is refused because -0.0 > 0 is false. 4.9e-324, the smallest positive double, is
    // accepted, so positivity is the only lower bound.
    const Case cases[] = {
        {0.0, 0.0, "Active simulation frequency must be positive"},  // frequency first
        {-14.2e6, 50.0, "Active simulation frequency must be positive"},
        {-0.0, 50.0, "Active simulation frequency must be positive"},
        {14.2e6, 0.0, "Reference impedance must be positive"},
        {14.2e6, -50.0, "Reference impedance must be positive"},
        {14.2e6, 50.0, ""},
        {4.9e-324, 4.9e-324, ""},
    };
    const GroundSettings ground = new_real_ground_settings(4.0, siemens(0.0)).value();
    for (const auto& c : cases) {
        const auto r = new_simulation_settings(ground, hertz(c.frequency), ohms(c.impedance));
        if (c.detail.empty()) {
            ASSERT_TRUE(r) << c.frequency << ' ' << c.impedance;
            EXPECT_EQ(*r, (SimulationSettings{ground, hertz(c.frequency), ohms(c.impedance)}));
            continue;
        }
        ASSERT_FALSE(r) << c.frequency << ' ' << c.impedance;
        EXPECT_EQ(r.error().code, DomainErrorCode::InvalidDocumentSettings);
        EXPECT_EQ(r.error().detail, c.detail);
    }
}

}  // namespace
}  // namespace orvex::domain
