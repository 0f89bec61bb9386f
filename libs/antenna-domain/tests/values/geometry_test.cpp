/*
 * Checks the geometry value functions. Constructors reject non-finite input, arithmetic reports
 * overflow naming its operation, and the normalization, angle, rotation and transform functions
 * reject degenerate input. Every operation returns a Result, so good values are unwrapped through
 * v3 and p3, and failures are compared by code and detail through expect_error.
 */
#include "orvex/domain/values/geometry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace orvex::domain {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

Vector3 v3(double x, double y, double z) { return new_vector3(x, y, z).value(); }
Point3 p3(double x, double y, double z) { return new_point3(x, y, z).value(); }

// ASSERT_FALSE returns only from this helper, so when the result unexpectedly holds a value the
// code and detail checks are skipped for that call alone.
template <class T>
void expect_error(const Result<T>& r, DomainErrorCode code, std::string_view detail) {
    ASSERT_FALSE(r.has_value()) << detail;
    EXPECT_EQ(r.error().code, code);
    EXPECT_EQ(r.error().detail, detail);
}

TEST(Geometry, ConstructorsRejectNonFinite) {
    expect_error(new_point3(0, NaN, 0), DomainErrorCode::NonFiniteValue, "Point coordinates must be finite");
    expect_error(new_vector3(0, 0, -Inf), DomainErrorCode::NonFiniteValue, "Vector components must be finite");
}

TEST(Geometry, OverflowsFailWithTheirOperation) {
    const double big = 1e308;
    // 1e308 is close to the largest double (about 1.8e308), so doubling it overflows to infinity.
    expect_error(add_vectors(v3(big, 0, 0), v3(big, 0, 0)), DomainErrorCode::NumericOverflow, "Vector addition overflowed");
    expect_error(translate_point(p3(big, 0, 0), v3(big, 0, 0)), DomainErrorCode::NumericOverflow, "Point translation overflowed");
    expect_error(vector_between_points(p3(-big, 0, 0), p3(big, 0, 0)), DomainErrorCode::NumericOverflow, "Point difference overflowed");
    // Each component fits, but the true length, 1.5e308 * sqrt(3) ≈ 2.6e308, lies beyond the
    // double range.
    expect_error(vector_length(v3(1.5e308, 1.5e308, 1.5e308)), DomainErrorCode::NumericOverflow, "Vector length overflowed");
    expect_error(dot_product(v3(big, 0, 0), v3(big, 0, 0)), DomainErrorCode::NumericOverflow, "Vector dot product overflowed");
    // Only the x component, big * big, overflows; the other two products are zero.
    expect_error(cross_product(v3(0, big, 0), v3(0, 0, big)), DomainErrorCode::NumericOverflow, "Vector cross product overflowed");
    // A NaN factor is an input error, so it is reported as non-finite rather than as an overflow.
    expect_error(scale_vector(v3(1, 0, 0), NaN), DomainErrorCode::NonFiniteValue, "Vector scale factor must be finite");
    expect_error(scale_vector(v3(big, 0, 0), 10), DomainErrorCode::NumericOverflow, "Vector scaling overflowed");
}

TEST(Geometry, LengthAvoidsIntermediateOverflow) {
    // Squaring 3e200 would overflow, yet the expected 5e200 comes back, so the length must be
    // reached without plain squares of the components.
    EXPECT_DOUBLE_EQ(vector_length(v3(3e200, 4e200, 0)).value(), 5e200);
    // The difference (3, 4, 0) has length 5.
    EXPECT_EQ(distance_between_points(p3(1, 2, 3), p3(4, 6, 3)).value(), 5.0);
    EXPECT_EQ(cross_product(v3(1, 0, 0), v3(0, 1, 0)).value(), v3(0, 0, 1));
}

TEST(Geometry, NormalizeVector) {
    // (3, 0, 4) has length 5, which gives the unit vector (0.6, 0, 0.8).
    const Vector3 unit = normalize_vector(v3(3, 0, 4), 0).value();
    EXPECT_DOUBLE_EQ(unit.x(), 0.6);
    EXPECT_EQ(unit.y(), 0.0);
    EXPECT_DOUBLE_EQ(unit.z(), 0.8);
    // -0.0 counts as a non-negative minimum.
    EXPECT_TRUE(normalize_vector(v3(1, 0, 0), -0.0));
    // Both failing lengths equal their minimum (0 and 1), so the length must be strictly greater
    // than the minimum to pass.
    expect_error(normalize_vector(v3(0, 0, 0), 0), DomainErrorCode::DegenerateGeometry, "Vector is too short to normalize");
    expect_error(normalize_vector(v3(1, 0, 0), 1), DomainErrorCode::DegenerateGeometry, "Vector is too short to normalize");
    for (const double bad : {-1.0, NaN, Inf})
        expect_error(normalize_vector(v3(1, 0, 0), bad), DomainErrorCode::InvalidTolerance,
                     "Minimum normalization length must be finite and non-negative");
}

TEST(Geometry, AzimuthAndElevation) {
    struct Case { Vector3 v; double azimuth; };
    // Azimuth is measured in the xy plane from +x: -x gives pi and +y gives pi/2.
    const Case cases[] = {
        {v3(0, -1, 0), 4.71238898038469},
        {v3(-1, 0, 0), std::numbers::pi},
        {v3(1, 0, 0), 0.0},
        {v3(0, 0, 5), 0.0},  // vertical: atan2(0, 0)
        {v3(0, 1, 0), std::numbers::pi / 2},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(vector_azimuth(c.v)->radians(), c.azimuth);
    // A tiny negative angle is lifted to exactly 2 pi.
    EXPECT_EQ(vector_azimuth(v3(1, -1e-300, 0))->radians(), 6.283185307179586);
    // A vector this short counts as a zero direction, so the call fails instead of returning an
    // angle.
    expect_error(vector_azimuth(v3(1e-16, 0, 0)), DomainErrorCode::DegenerateGeometry, "A zero direction has no azimuth");

    EXPECT_DOUBLE_EQ(vector_elevation(v3(0, 0, 2))->radians(), std::numbers::pi / 2);
    // (1, 0, -1) points 45 degrees below the horizontal.
    EXPECT_DOUBLE_EQ(vector_elevation(v3(1, 0, -1))->radians(), -std::numbers::pi / 4);
    expect_error(vector_elevation(v3(0, 0, 1e-16)), DomainErrorCode::DegenerateGeometry, "A zero direction has no elevation");
}

TEST(Geometry, NewRotationChecksInOrder) {
    struct Case { double m00; double m22; double m11; std::string_view detail; };
    // Each case is a diagonal matrix (m00, m11, m22); the fields are listed with m22 before m11.
    // 2e-13 off unity passes and 5e-13 fails, so the orthonormality tolerance lies between them.
    // m22 = -1 is orthonormal but a reflection. The NaN case also has m22 = -1, so finiteness is
    // checked before the determinant.
    const Case cases[] = {
        {1.0, 1.0, 1.0, ""},
        {1.0 + 2e-13, 1.0, 1.0, ""},
        {1.0 + 5e-13, 1.0, 1.0, "Rotation matrix must have orthonormal rows and columns"},
        {1.0 + 1e-11, 1.0, 1.0, "Rotation matrix must have orthonormal rows and columns"},
        {1.0, -1.0, 1.0, "Rotation matrix must be right-handed with determinant one"},
        {NaN, -1.0, 1.0, "Rotation matrix values must be finite"},
        {1.0, 1.0, Inf, "Rotation matrix values must be finite"},
    };
    for (const auto& c : cases) {
        const auto r = new_rotation(c.m00, 0, 0, 0, c.m11, 0, 0, 0, c.m22);
        if (c.detail.empty()) {
            EXPECT_TRUE(r) << c.m00;
            EXPECT_EQ(r->matrix()[0], c.m00);  // kept, never re-orthonormalized
        } else {
            ASSERT_FALSE(r) << c.detail;
            EXPECT_EQ(r.error().detail, c.detail);
            // Non-finite input maps to NonFiniteValue, and every other rejection in these cases is
            // DegenerateGeometry.
            EXPECT_EQ(r.error().code, c.detail.starts_with("Rotation matrix values") ? DomainErrorCode::NonFiniteValue
                                                                                     : DomainErrorCode::DegenerateGeometry);
        }
    }
    // Orthonormal but scaled up: non-orthonormal.
    EXPECT_FALSE(new_rotation(2, 0, 0, 0, 2, 0, 0, 0, 2));
}

// The matrices are given row by row. The x quarter turn maps +y to +z; the z quarter turn maps +x
// to +y and keeps +z fixed.
Rotation quarter_turn_x() { return new_rotation(1, 0, 0, 0, 0, -1, 0, 1, 0).value(); }
Rotation quarter_turn_z() { return new_rotation(0, -1, 0, 1, 0, 0, 0, 0, 1).value(); }

TEST(Geometry, ComposeAppliesFirstThenSecond) {
    // compose(x, z) applies x and then z. x takes (0, 1, 0) to (0, 0, 1), which z keeps. In
    // reverse, z takes (0, 1, 0) to (-1, 0, 0), which x keeps, so the two orders differ.
    const Rotation composed = compose_rotations(quarter_turn_x(), quarter_turn_z()).value();
    EXPECT_EQ(rotate_vector(quarter_turn_x(), v3(0, 1, 0)).value(), v3(0, 0, 1));
    EXPECT_EQ(rotate_vector(composed, v3(0, 1, 0)).value(), v3(0, 0, 1));
    const Rotation reversed = compose_rotations(quarter_turn_z(), quarter_turn_x()).value();
    EXPECT_NE(rotate_vector(reversed, v3(0, 1, 0)).value(), v3(0, 0, 1));
}

TEST(Geometry, WorldAndLocalRoundTrip) {
    const double c = std::cos(0.3), s = std::sin(0.3);
    // A rotation of 0.3 radians about z plus a translation. Mapping to world and back recovers the
    // local point within 1e-12.
    const Transform t{new_rotation(c, -s, 0, s, c, 0, 0, 0, 1).value(), v3(1.5, -2, 7)};
    const Point3 world = local_to_world_point(t, 0.25, 3, -1).value();
    const Point3 back = world_to_local_point(t, world).value();
    EXPECT_NEAR(back.x(), 0.25, 1e-12);
    EXPECT_NEAR(back.y(), 3.0, 1e-12);
    EXPECT_NEAR(back.z(), -1.0, 1e-12);
    // The local coordinates are checked as a vector, hence the vector error message.
    expect_error(local_to_world_point(t, NaN, 0, 0), DomainErrorCode::NonFiniteValue, "Vector components must be finite");
}

TEST(Geometry, InterpolateExtrapolatesOutsideTheSegment) {
    // The result is a + t(b - a) with b - a = (1, 2, 0): t = 2 gives (3, 5, 1) and t = -1 gives
    // (0, -1, 1).
    const Point3 a = p3(1, 1, 1), b = p3(2, 3, 1);
    EXPECT_EQ(interpolate_between_points(a, b, 0).value(), a);
    EXPECT_EQ(interpolate_between_points(a, b, 1).value(), b);
    EXPECT_EQ(interpolate_between_points(a, b, 2).value(), p3(3, 5, 1));
    EXPECT_EQ(interpolate_between_points(a, b, -1).value(), p3(0, -1, 1));
    // An infinite t fails in the scaling step, so the scale-factor message comes back.
    expect_error(interpolate_between_points(a, b, Inf), DomainErrorCode::NonFiniteValue, "Vector scale factor must be finite");
}

}  // namespace
}  // namespace orvex::domain
