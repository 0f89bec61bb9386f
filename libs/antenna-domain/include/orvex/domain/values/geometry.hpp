/*
 * Holds the 3D geometry values of the model, namely points, vectors, rotation matrices and rigid
 * transforms, plus free functions that compute with them. Point3, Vector3 and Rotation have
 * private constructors, so apart from default construction and copying, a value with chosen
 * numbers comes only from its friend factory, which returns Result and can refuse the input. A
 * Transform pairs a Rotation with a translation Vector3; local_to_world_point applies the rotation
 * and then the translation, and world_to_local_point maps a point the other way. Default values
 * are the origin, the zero vector and the identity rotation.
 */
#pragma once

#include "orvex/domain/values/error.hpp"
#include "orvex/domain/values/quantity.hpp"

#include <array>

namespace orvex::domain {

// Every operation here tests its result and fails instead of yielding NaN or
// infinity, so no non-finite coordinate ever enters the model.

class Point3 {
public:
    // The default point is the origin (0, 0, 0).
    constexpr Point3() noexcept = default;
    [[nodiscard]] constexpr double x() const noexcept { return x_; }
    [[nodiscard]] constexpr double y() const noexcept { return y_; }
    [[nodiscard]] constexpr double z() const noexcept { return z_; }
    friend constexpr bool operator==(const Point3&, const Point3&) = default;

private:
    // Private, so new_point3 is the only function that can place chosen coordinates into a Point3.
    constexpr Point3(double x, double y, double z) noexcept : x_(x), y_(y), z_(z) {}
    double x_ = 0.0, y_ = 0.0, z_ = 0.0;
    friend Result<Point3> new_point3(double, double, double);
};

class Vector3 {
public:
    constexpr Vector3() noexcept = default;
    [[nodiscard]] constexpr double x() const noexcept { return x_; }
    [[nodiscard]] constexpr double y() const noexcept { return y_; }
    [[nodiscard]] constexpr double z() const noexcept { return z_; }
    friend constexpr bool operator==(const Vector3&, const Vector3&) = default;

private:
    // Private, so new_vector3 is the only function that can place chosen components into a
    // Vector3.
    constexpr Vector3(double x, double y, double z) noexcept : x_(x), y_(y), z_(z) {}
    double x_ = 0.0, y_ = 0.0, z_ = 0.0;
    friend Result<Vector3> new_vector3(double, double, double);
};

// Right-handed orthonormal 3x3 matrix, row-major. Kept exactly as built.
class Rotation {
public:
    using Matrix = std::array<double, 9>;

    [[nodiscard]] static constexpr Rotation identity() noexcept {
        return Rotation{Matrix{1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0}};
    }
    // Delegates to identity(), so a Rotation that is never set is the identity matrix and never
    // the zero matrix.
    constexpr Rotation() noexcept : Rotation(identity()) {}

    [[nodiscard]] constexpr const Matrix& matrix() const noexcept { return matrix_; }
    // Row-major index row * 3 + column, so at(1, 2) reads matrix_[5]; nothing checks the bounds,
    // and row and column must each be 0 to 2.
    [[nodiscard]] constexpr double at(int row, int column) const noexcept { return matrix_[row * 3 + column]; }
    // Swaps rows and columns; for an orthonormal matrix the transpose is also the inverse, so this
    // rotation undoes the original one.
    [[nodiscard]] constexpr Rotation transposed() const noexcept {
        const Matrix& m = matrix_;
        return Rotation{Matrix{m[0], m[3], m[6], m[1], m[4], m[7], m[2], m[5], m[8]}};
    }
    friend constexpr bool operator==(const Rotation&, const Rotation&) = default;

private:
    // Only the friends new_rotation and compose_rotations can build a Rotation from an arbitrary
    // matrix.
    constexpr explicit Rotation(const Matrix& matrix) noexcept : matrix_(matrix) {}
    Matrix matrix_;
    friend Result<Rotation> new_rotation(double, double, double, double, double, double, double, double, double);
    friend Result<Rotation> compose_rotations(const Rotation&, const Rotation&);
};

// world = rotation x local + translation
struct Transform {
    Rotation rotation;
    Vector3 translation;

    // Transform{} already holds the identity rotation and the zero translation, so it maps every
    // point onto itself.
    [[nodiscard]] static constexpr Transform identity() noexcept { return Transform{}; }
    friend constexpr bool operator==(const Transform&, const Transform&) = default;
};

Result<Point3> new_point3(double x, double y, double z);
Result<Vector3> new_vector3(double x, double y, double z);

Result<Point3> translate_point(const Point3& point, const Vector3& vector);
Result<Vector3> vector_between_points(const Point3& from, const Point3& to);
Result<double> vector_length(const Vector3& v);
Result<double> distance_between_points(const Point3& a, const Point3& b);
Result<double> dot_product(const Vector3& a, const Vector3& b);
Result<Vector3> add_vectors(const Vector3& a, const Vector3& b);
Result<Vector3> cross_product(const Vector3& a, const Vector3& b);
Result<Vector3> scale_vector(const Vector3& v, double factor);
Result<Vector3> normalize_vector(const Vector3& v, double minimum_length);
Result<Angle> vector_azimuth(const Vector3& v);
Result<Angle> vector_elevation(const Vector3& v);

// Arguments come in row-major order, in the same layout as matrix_.
Result<Rotation> new_rotation(double m00, double m01, double m02,
                              double m10, double m11, double m12,
                              double m20, double m21, double m22);
// Applies first, then second: the matrix product second x first.
Result<Rotation> compose_rotations(const Rotation& first, const Rotation& second);
Result<Vector3> rotate_vector(const Rotation& rotation, const Vector3& v);

// Takes raw local coordinates rather than a Point3, and computes rotation x (x, y, z) +
// translation.
Result<Point3> local_to_world_point(const Transform& transform, double x, double y, double z);
Result<Point3> world_to_local_point(const Transform& transform, const Point3& point);
// a + (b - a) x fraction; the fraction may lie outside 0..1.
Result<Point3> interpolate_between_points(const Point3& a, const Point3& b, double fraction);

// The origin-based vector of a point, and back.
[[nodiscard]] Vector3 point_as_vector(const Point3& point) noexcept;
// Gives a plain value and no Result, because it copies coordinates that are already finite.
[[nodiscard]] Point3 vector_as_point(const Vector3& vector) noexcept;

}  // namespace orvex::domain
