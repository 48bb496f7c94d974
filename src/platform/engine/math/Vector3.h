/*
 * Inline arithmetic for triples of floats, with the named directions, products and projections
 * that the quaternion code builds on. Normalized returns exactly zero for very short input, and
 * callers test for that instead of measuring lengths themselves. Methods that divide by a length
 * or squared length check it first, whereas the division operators leave that to the caller.
 * Conversions to and from Vector2 are explicit, so a component isn't dropped by accident.
 */
#pragma once

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/engine/math/MathHelpers.h"
#include "platform/engine/math/Vector2.h"

namespace torvane::platform::engine {

// World axes: right +X, up +Y, forward +Z.
struct Vector3 {
    // Below this length a vector normalises to zero.
    static constexpr float kEpsilon = 0.00001f;

    // These defaults also fill in whatever a shorter constructor leaves out.
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x, float y, float z) : x(x), y(y), z(z) {}
    // z keeps its default of 0.
    constexpr Vector3(float x, float y) : x(x), y(y) {}
    // z = 0.
    constexpr explicit Vector3(Vector2 v) : x(v.x), y(v.y) {}
    // Drops z.
    constexpr explicit operator Vector2() const { return {x, y}; }

    float& operator[](int index) {
        switch (index) {
            case 0: return x;
            case 1: return y;
            case 2: return z;
            default: throw std::out_of_range("Invalid Vector3 index!");
        }
    }
    // Reads go through the checked writable overload. The float is returned by value, so the const
    // object stays unchanged.
    float operator[](int index) const { return const_cast<Vector3&>(*this)[index]; }

    static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
    static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
    static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
    // Quaternion::LookRotation treats this as the unrotated viewing direction, so it must stay in
    // step with the matrix columns used there.
    static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
    static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }
    static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
    static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }

    // Enough for comparing lengths, and usable in constant expressions because it takes no root.
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector3 Normalized() const {
        float length = Magnitude();
        // Returning an exact zero lets callers such as LookRotation and AngleAxis recognise an
        // unusable direction. (0, 3, 4) has length 5 and gives (0, 0.6, 0.8).
        return length > kEpsilon ? Vector3(x / length, y / length, z / length) : Zero();
    }
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    // Order matters, since swapping the arguments negates the result. With these axes Cross(Up(),
    // Forward()) is Right(), which LookRotation depends on. Parallel or zero inputs give zero.
    static constexpr Vector3 Cross(Vector3 a, Vector3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
    static float Distance(Vector3 a, Vector3 b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).Magnitude(); }
    // t isn't limited, so values below 0 or above 1 continue the line past a or b.
    static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return LerpUnclamped(a, b, MathHelpers::Clamp01(t)); }
    static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) {
        Vector3 to(target.x - current.x, target.y - current.y, target.z - current.z);
        float sqrDistance = to.SqrMagnitude();
        // Squared values avoid a root when the target is within reach. Coinciding points must
        // return here, because the scale below divides by the distance. The sign test stops a
        // negative step from passing as a long positive one.
        if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
            return target;
        }
        // From the origin to (0, 0, 10) with a step of 3, scale is 0.3 and the result is (0, 0,
        // 3). A negative step gives a negative scale and moves away.
        float scale = maxDistanceDelta / std::sqrt(sqrDistance);
        return {current.x + to.x * scale, current.y + to.y * scale, current.z + to.z * scale};
    }
    // The part of vector along onNormal; zero for a zero normal.
    static constexpr Vector3 Project(Vector3 vector, Vector3 onNormal) {
        float sqrLength = Dot(onNormal, onNormal);
        if (sqrLength < MathHelpers::Epsilon) {
            return Zero();
        }
        // Dividing by the squared length lets onNormal have a length other than 1. Projecting (3,
        // 4, 0) on (2, 0, 0) gives 6 / 4 = 1.5 and so (3, 0, 0).
        float scale = Dot(vector, onNormal) / sqrLength;
        return {onNormal.x * scale, onNormal.y * scale, onNormal.z * scale};
    }
    // v - n (v.n)/(n.n); the vector itself for a zero normal.
    static constexpr Vector3 ProjectOnPlane(Vector3 vector, Vector3 planeNormal) {
        float sqrLength = Dot(planeNormal, planeNormal);
        if (sqrLength < MathHelpers::Epsilon) {
            return vector;
        }
        float scale = Dot(vector, planeNormal) / sqrLength;
        // Subtracting the part along the normal leaves the part in the plane. For (3, 4, 0) and
        // normal (0, 2, 0), scale is 8 / 4 = 2 and the result is (3, 0, 0).
        return {vector.x - planeNormal.x * scale, vector.y - planeNormal.y * scale, vector.z - planeNormal.z * scale};
    }
    // Arc cosine in degrees of the normalised dot product clamped to [-1, 1]; 0 when the
    // product of the lengths is below 1e-15.
    static float Angle(Vector3 from, Vector3 to) {
        // One root of the multiplied squares gives the product of both lengths, so the inputs
        // needn't be unit vectors.
        float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        if (denominator < 1e-15f) {
            return 0.0f;
        }
        // Without the clamp, rounding on parallel or opposite vectors could step outside the
        // domain of acos and yield NaN.
        return std::acos(MathHelpers::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * MathHelpers::Rad2Deg;
    }
    // Angle with the sign of axis . (from x to): about Up, Forward to Right is +90.
    static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) {
        // The cross product is perpendicular to both vectors, and the side of axis it falls on
        // decides the sign. The size is still the full angle between the vectors, not the turn
        // measured about axis.
        return Angle(from, to) * MathHelpers::Sign(Dot(axis, Cross(from, to)));
    }
    static Vector3 ClampMagnitude(Vector3 vector, float maxLength) {
        float sqrLength = vector.SqrMagnitude();
        // Shortens the vector but keeps its direction: (0, 6, 8) limited to 5 gets scale 0.5 and
        // becomes (0, 3, 4). The strict comparison also keeps a zero vector away from the
        // division.
        if (sqrLength > maxLength * maxLength) {
            float scale = maxLength / std::sqrt(sqrLength);
            return {vector.x * scale, vector.y * scale, vector.z * scale};
        }
        return vector;
    }
    static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
    // The normal must have unit length, or the reflected part is scaled by its squared length. (1,
    // -1, 0) off Up() has factor 2 and becomes (1, 1, 0).
    static constexpr Vector3 Reflect(Vector3 direction, Vector3 normal) {
        float factor = -2.0f * Dot(normal, direction);
        return {factor * normal.x + direction.x, factor * normal.y + direction.y, factor * normal.z + direction.z};
    }
    // Chosen component by component. With Max this gives the two corners of the axis-aligned box
    // around a and b.
    static constexpr Vector3 Min(Vector3 a, Vector3 b) {
        return {MathHelpers::Min(a.x, b.x), MathHelpers::Min(a.y, b.y), MathHelpers::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(Vector3 a, Vector3 b) {
        return {MathHelpers::Max(a.x, b.x), MathHelpers::Max(a.y, b.y), MathHelpers::Max(a.z, b.z)};
    }

    std::string ToString() const {
        char text[96];
        // The size passed to snprintf bounds the output, so overlong numbers are truncated.
        std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f)", static_cast<double>(x), static_cast<double>(y), static_cast<double>(z));
        return text;
    }

    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3& operator+=(Vector3 other) {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }
    constexpr Vector3& operator-=(Vector3 other) {
        x -= other.x;
        y -= other.y;
        z -= other.z;
        return *this;
    }
    constexpr Vector3& operator*=(float d) {
        x *= d;
        y *= d;
        z *= d;
        return *this;
    }
    // No zero check: dividing by 0 leaves infinities or NaN in the components.
    constexpr Vector3& operator/=(float d) {
        x /= d;
        y /= d;
        z /= d;
        return *this;
    }
};

constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
// The tolerance test in == measures the length of this difference.
constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vector3 operator*(Vector3 a, float d) { return {a.x * d, a.y * d, a.z * d}; }
constexpr Vector3 operator*(float d, Vector3 a) { return {a.x * d, a.y * d, a.z * d}; }
constexpr Vector3 operator/(Vector3 a, float d) { return {a.x / d, a.y / d, a.z / d}; }
// Equal when closer than 1e-5.
constexpr bool operator==(Vector3 a, Vector3 b) { return (a - b).SqrMagnitude() < Vector3::kEpsilon * Vector3::kEpsilon; }
// The exact opposite of ==, so vectors closer than the tolerance aren't unequal, and NaN
// components make it true.
constexpr bool operator!=(Vector3 a, Vector3 b) { return !(a == b); }

}  // namespace torvane::platform::engine
