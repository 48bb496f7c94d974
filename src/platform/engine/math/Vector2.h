/*
 * Inline arithmetic for pairs of floats, used as plain values: operations return new vectors,
 * apart from Normalize, the writable index and the compound operators, which change the object in
 * place. Lengths come from SqrMagnitude, and comparisons stay in squared units where possible, so
 * a square root is taken just when a real length or scale is needed. Equality is approximate,
 * while the zero checks in the methods guard the divisions.
 */
#pragma once

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/engine/math/MathHelpers.h"

namespace torvane::platform::engine {

// Holds no resources and starts at (0, 0), so copying it is just copying two floats.
struct Vector2 {
    // Below this length a vector normalises to zero.
    static constexpr float kEpsilon = 0.00001f;

    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x, float y) : x(x), y(y) {}

    float& operator[](int index) {
        switch (index) {
            case 0: return x;
            case 1: return y;
            default: throw std::out_of_range("Invalid Vector2 index!");
        }
    }
    // The const_cast lets reads share the bounds check above. The result is returned by value, so
    // nothing in the const object is written.
    float operator[](int index) const { return const_cast<Vector2&>(*this)[index]; }

    static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
    static constexpr Vector2 One() { return {1.0f, 1.0f}; }
    static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
    static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
    static constexpr Vector2 Right() { return {1.0f, 0.0f}; }
    static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }

    // Needs no square root, so it can be constexpr and is cheaper than Magnitude for comparing
    // lengths.
    constexpr float SqrMagnitude() const { return x * x + y * y; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector2 Normalized() const {
        float length = Magnitude();
        // The length test keeps the division from blowing up tiny vectors. (3, 4) has length 5 and
        // gives (0.6, 0.8).
        return length > kEpsilon ? Vector2(x / length, y / length) : Zero();
    }
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    static float Distance(Vector2 a, Vector2 b) { return Vector2(a.x - b.x, a.y - b.y).Magnitude(); }
    // t is used as given, so values outside [0, 1] extrapolate: from (0, 0) to (10, 0), t = 1.5
    // gives (15, 0).
    static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }
    static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return LerpUnclamped(a, b, MathHelpers::Clamp01(t)); }
    static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
        Vector2 to(target.x - current.x, target.y - current.y);
        float sqrDistance = to.SqrMagnitude();
        // The zero test prevents a division by zero below. The sign test is needed because
        // squaring would make a negative step look like one long enough to reach the target.
        if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
            return target;
        }
        // From (0, 0) to (3, 4) with a step of 2, scale is 2 / 5 = 0.4 and the result is (1.2,
        // 1.6). A negative step moves away from target.
        float scale = maxDistanceDelta / std::sqrt(sqrDistance);
        return {current.x + to.x * scale, current.y + to.y * scale};
    }
    // Unsigned angle in degrees; 0 when the product of the lengths is below 1e-15.
    static float Angle(Vector2 from, Vector2 to) {
        // Multiplying the squared lengths first gets the product of both lengths from a single
        // square root.
        float denominator = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
        if (denominator < 1e-15f) {
            return 0.0f;
        }
        // Rounding can carry the ratio just past 1 for parallel vectors, where acos would return
        // NaN.
        return std::acos(MathHelpers::Clamp(Dot(from, to) / denominator, -1.0f, 1.0f)) * MathHelpers::Rad2Deg;
    }
    // Positive counter-clockwise (from +x toward +y).
    static float SignedAngle(Vector2 from, Vector2 to) { return Angle(from, to) * MathHelpers::Sign(from.x * to.y - from.y * to.x); }
    static Vector2 ClampMagnitude(Vector2 vector, float maxLength) {
        float sqrLength = vector.SqrMagnitude();
        // Within the limit the vector comes back untouched. (6, 8) limited to 5 compares 100 with
        // 25, gets scale 0.5 and returns (3, 4). A zero vector never gets to the division.
        if (sqrLength > maxLength * maxLength) {
            float scale = maxLength / std::sqrt(sqrLength);
            return {vector.x * scale, vector.y * scale};
        }
        return vector;
    }
    static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
    // Expects a unit normal, as the factor isn't divided by its squared length. (1, -1) against
    // normal (0, 1) has dot -1 and factor 2, giving (1, 1).
    static constexpr Vector2 Reflect(Vector2 direction, Vector2 normal) {
        float factor = -2.0f * Dot(normal, direction);
        return {factor * normal.x + direction.x, factor * normal.y + direction.y};
    }
    // Turned 90 degrees counter-clockwise.
    static constexpr Vector2 Perpendicular(Vector2 direction) { return {-direction.y, direction.x}; }
    // Picks per component, so the result may equal neither input: (1, 5) and (3, 2) give (1, 2).
    static constexpr Vector2 Min(Vector2 a, Vector2 b) { return {MathHelpers::Min(a.x, b.x), MathHelpers::Min(a.y, b.y)}; }
    static constexpr Vector2 Max(Vector2 a, Vector2 b) { return {MathHelpers::Max(a.x, b.x), MathHelpers::Max(a.y, b.y)}; }

    std::string ToString() const {
        char text[64];
        // snprintf is bounded by the buffer, so very large values are cut short rather than
        // written past its end.
        std::snprintf(text, sizeof text, "(%.2f, %.2f)", static_cast<double>(x), static_cast<double>(y));
        return text;
    }

    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2& operator+=(Vector2 other) {
        x += other.x;
        y += other.y;
        return *this;
    }
    constexpr Vector2& operator-=(Vector2 other) {
        x -= other.x;
        y -= other.y;
        return *this;
    }
    constexpr Vector2& operator*=(float d) {
        x *= d;
        y *= d;
        return *this;
    }
    // The divisor isn't checked: zero produces infinities or NaN, not an exception.
    constexpr Vector2& operator/=(float d) {
        x /= d;
        y /= d;
        return *this;
    }
};

constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
// Component-wise, as the engine's 2D vectors allow.
constexpr Vector2 operator*(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
// Divides x by x and y by y, so both components of b must be non-zero for a finite result.
constexpr Vector2 operator/(Vector2 a, Vector2 b) { return {a.x / b.x, a.y / b.y}; }
constexpr Vector2 operator*(Vector2 a, float d) { return {a.x * d, a.y * d}; }
constexpr Vector2 operator*(float d, Vector2 a) { return {a.x * d, a.y * d}; }
constexpr Vector2 operator/(Vector2 a, float d) { return {a.x / d, a.y / d}; }
// Equal when closer than 1e-5.
constexpr bool operator==(Vector2 a, Vector2 b) { return (a - b).SqrMagnitude() < Vector2::kEpsilon * Vector2::kEpsilon; }
// Defined through ==, so it shares the tolerance. A vector holding NaN compares unequal even to
// itself.
constexpr bool operator!=(Vector2 a, Vector2 b) { return !(a == b); }

}  // namespace torvane::platform::engine
