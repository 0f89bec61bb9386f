/*
 * Validated 3D geometry on doubles, where every constructor and operation returns a DomainError
 * rather than a value holding infinity or NaN. Results are rebuilt through new_point3 or
 * new_vector3, so a non-finite result surfaces as NumericOverflow. Rotations are accepted only
 * when orthonormal with determinant one. Transforms map local coordinates to world ones by
 * rotating and then translating, and world_to_local_point undoes this with the transposed
 * rotation.
 */
#include "orvex/domain/values/geometry.hpp"

#include <algorithm>
#include <cmath>

namespace orvex::domain {

namespace {

constexpr double TWO_PI = 6.283185307179586;
// Lengths at or below this count as a zero direction, for which azimuth and elevation are
// undefined.
constexpr double ZERO_DIRECTION_LENGTH = 1e-15;

bool all_finite(double a, double b, double c) noexcept {
    return std::isfinite(a) && std::isfinite(b) && std::isfinite(c);
}

bool approximately(double d, double e) noexcept {
    // Equal within an absolute 1e-12 or 1e-12 relative to the larger magnitude, whichever is
    // bigger; for 1e6 against 1e6 + 1e-7 the tolerance is 1e-6, so they match.
    return std::fabs(d - e) <= std::max(1e-12, 1e-12 * std::max(std::fabs(e), std::fabs(d)));
}

Result<double> direction_length(const Vector3& v) {
    // Nested hypot avoids overflow when squaring components, so the result is infinite only when
    // the true length exceeds the double range; components of 1e200 give about 1.7e200.
    const double length = std::hypot(std::hypot(v.x(), v.y()), v.z());
    if (!std::isfinite(length))
        return fail(DomainErrorCode::NumericOverflow, "Vector length overflowed");
    return length;
}

}  // namespace

Result<Point3> new_point3(double x, double y, double z) {
    if (!all_finite(x, y, z))
        return fail(DomainErrorCode::NonFiniteValue, "Point coordinates must be finite");
    return Point3{x, y, z};
}

Result<Vector3> new_vector3(double x, double y, double z) {
    if (!all_finite(x, y, z))
        return fail(DomainErrorCode::NonFiniteValue, "Vector components must be finite");
    return Vector3{x, y, z};
}

Vector3 point_as_vector(const Point3& point) noexcept {
    // value() assumes finite coordinates, which points built by new_point3 have; vector_as_point
    // relies on the same for vectors.
    return new_vector3(point.x(), point.y(), point.z()).value();
}

Point3 vector_as_point(const Vector3& vector) noexcept {
    return new_point3(vector.x(), vector.y(), vector.z()).value();
}

Result<Point3> translate_point(const Point3& point, const Vector3& vector) {
    // Both inputs are finite, so a failed construction here means the sum overflowed, and the
    // error code is replaced to say so.
    const auto p = new_point3(point.x() + vector.x(), point.y() + vector.y(), point.z() + vector.z());
    if (!p)
        return fail(DomainErrorCode::NumericOverflow, "Point translation overflowed");
    return *p;
}

Result<Vector3> vector_between_points(const Point3& from, const Point3& to) {
    const auto v = new_vector3(to.x() - from.x(), to.y() - from.y(), to.z() - from.z());
    if (!v)
        return fail(DomainErrorCode::NumericOverflow, "Point difference overflowed");
    return *v;
}

Result<double> vector_length(const Vector3& v) {
    return direction_length(v);
}

Result<double> distance_between_points(const Point3& a, const Point3& b) {
    const Vector3 d = ORVEX_TRY(vector_between_points(a, b));
    return vector_length(d);
}

Result<double> dot_product(const Vector3& a, const Vector3& b) {
    // The grouping fixes the summation order, and any overflow in a product or sum shows up as a
    // non-finite total.
    const double d = (a.x() * b.x() + a.y() * b.y()) + a.z() * b.z();
    if (!std::isfinite(d))
        return fail(DomainErrorCode::NumericOverflow, "Vector dot product overflowed");
    return d;
}

Result<Vector3> add_vectors(const Vector3& a, const Vector3& b) {
    const auto v = new_vector3(a.x() + b.x(), a.y() + b.y(), a.z() + b.z());
    if (!v)
        return fail(DomainErrorCode::NumericOverflow, "Vector addition overflowed");
    return *v;
}

Result<Vector3> cross_product(const Vector3& a, const Vector3& b) {
    const auto v = new_vector3(a.y() * b.z() - a.z() * b.y(),
                               a.z() * b.x() - a.x() * b.z(),
                               a.x() * b.y() - a.y() * b.x());
    if (!v)
        return fail(DomainErrorCode::NumericOverflow, "Vector cross product overflowed");
    return *v;
}

Result<Vector3> scale_vector(const Vector3& v, double factor) {
    if (!std::isfinite(factor))
        return fail(DomainErrorCode::NonFiniteValue, "Vector scale factor must be finite");
    const auto s = new_vector3(factor * v.x(), factor * v.y(), factor * v.z());
    if (!s)
        return fail(DomainErrorCode::NumericOverflow, "Vector scaling overflowed");
    return *s;
}

Result<Vector3> normalize_vector(const Vector3& v, double minimum_length) {
    if (!std::isfinite(minimum_length) || minimum_length < 0.0)
        return fail(DomainErrorCode::InvalidTolerance, "Minimum normalization length must be finite and non-negative");
    const double length = ORVEX_TRY(direction_length(v));
    // With minimum_length 0, only the zero vector is rejected; (3, 4, 0) has length 5 and scales
    // by 0.2 to (0.6, 0.8, 0).
    if (length <= minimum_length)
        return fail(DomainErrorCode::DegenerateGeometry, "Vector is too short to normalize");
    return scale_vector(v, 1.0 / length);
}

Result<Angle> vector_azimuth(const Vector3& v) {
    const double length = ORVEX_TRY(direction_length(v));
    if (length <= ZERO_DIRECTION_LENGTH)
        return fail(DomainErrorCode::DegenerateGeometry, "A zero direction has no azimuth");
    // atan2 stays within [-π, π], so negative results are moved up by a full turn: atan2(-1, 0) =
    // -π/2 becomes 3π/2.
    double a = std::fmod(std::atan2(v.y(), v.x()), TWO_PI);
    if (a < 0.0)
        a = a + TWO_PI;
    return new_angle(a);
}

Result<Angle> vector_elevation(const Vector3& v) {
    const double length = ORVEX_TRY(direction_length(v));
    if (length <= ZERO_DIRECTION_LENGTH)
        return fail(DomainErrorCode::DegenerateGeometry, "A zero direction has no elevation");
    // This is the angle against the xy-plane, within [-π/2, π/2]; no wrap is needed because the
    // second argument is never negative.
    return new_angle(std::atan2(v.z(), std::hypot(v.x(), v.y())));
}

Result<Rotation> new_rotation(double m00, double m01, double m02,
                              double m10, double m11, double m12,
                              double m20, double m21, double m22) {
    const Rotation::Matrix m{m00, m01, m02, m10, m11, m12, m20, m21, m22};
    for (const double value : m) {
        if (!std::isfinite(value))
            return fail(DomainErrorCode::NonFiniteValue, "Rotation matrix values must be finite");
    }
    const auto row_dot = [&m](int a, int b) {
        double d = 0.0;
        for (int k = 0; k < 3; ++k)
            d += m[a * 3 + k] * m[b * 3 + k];
        return d;
    };
    const auto column_dot = [&m](int a, int b) {
        double d = 0.0;
        for (int k = 0; k < 3; ++k)
            d += m[k * 3 + a] * m[k * 3 + b];
        return d;
    };
    // Checks both M·Mᵀ and Mᵀ·M against the identity entry by entry, within approximately's
    // tolerance.
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double expected = i == j ? 1.0 : 0.0;
            for (const double d : {row_dot(j, i), column_dot(j, i)}) {
                if (!std::isfinite(d) || !approximately(d, expected))
                    return fail(DomainErrorCode::DegenerateGeometry, "Rotation matrix must have orthonormal rows and columns");
            }
        }
    }
    // Cofactor expansion along the first row; this rejects reflections such as diag(1, 1, -1),
    // which pass the orthonormality test.
    const double det = m00 * (m11 * m22 - m12 * m21) - m01 * (m10 * m22 - m12 * m20) + m02 * (m10 * m21 - m11 * m20);
    if (!std::isfinite(det) || !approximately(det, 1.0))
        return fail(DomainErrorCode::DegenerateGeometry, "Rotation matrix must be right-handed with determinant one");
    return Rotation{m};
}

Result<Rotation> compose_rotations(const Rotation& first, const Rotation& second) {
    Rotation::Matrix product{};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            double sum = 0.0;
            for (int k = 0; k < 3; ++k)
                sum += second.at(i, k) * first.at(k, j);
            if (!std::isfinite(sum))
                return fail(DomainErrorCode::NumericOverflow, "Rotation composition overflowed");
            product[i * 3 + j] = sum;
        }
    }
    return Rotation{product};
}

Result<Vector3> rotate_vector(const Rotation& rotation, const Vector3& v) {
    const auto row = [&](int i) {
        return (rotation.at(i, 0) * v.x() + rotation.at(i, 1) * v.y()) + rotation.at(i, 2) * v.z();
    };
    const auto r = new_vector3(row(0), row(1), row(2));
    if (!r)
        return fail(DomainErrorCode::NumericOverflow, "Rotation overflowed");
    return *r;
}

Result<Point3> local_to_world_point(const Transform& transform, double x, double y, double z) {
    // Computes world = rotation · local + translation; the raw coordinates are checked first, so
    // non-finite input reports NonFiniteValue rather than overflow.
    const Vector3 local = ORVEX_TRY(new_vector3(x, y, z));
    const Vector3 rotated = ORVEX_TRY(rotate_vector(transform.rotation, local));
    const Vector3 sum = ORVEX_TRY(add_vectors(rotated, transform.translation));
    return vector_as_point(sum);
}

Result<Point3> world_to_local_point(const Transform& transform, const Point3& point) {
    const Vector3& t = transform.translation;
    // Negating a finite component stays finite, so value() holds whenever the translation is
    // finite.
    const Vector3 negated = new_vector3(-t.x(), -t.y(), -t.z()).value();
    const Vector3 d = ORVEX_TRY(add_vectors(point_as_vector(point), negated));
    // The transpose of an orthonormal rotation is its inverse, so this yields rotationᵀ · (point −
    // translation).
    const Vector3 local = ORVEX_TRY(rotate_vector(transform.rotation.transposed(), d));
    return vector_as_point(local);
}

Result<Point3> interpolate_between_points(const Point3& a, const Point3& b, double fraction) {
    const Vector3 d = ORVEX_TRY(vector_between_points(a, b));
    // The result is a + fraction · (b − a): 0 gives a and 0.5 the midpoint; fractions outside [0,
    // 1] are not rejected and extrapolate along the line.
    const Vector3 s = ORVEX_TRY(scale_vector(d, fraction));
    return translate_point(a, s);
}

}  // namespace orvex::domain
