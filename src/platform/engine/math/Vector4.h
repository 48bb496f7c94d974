/*
 * Inline arithmetic for groups of four floats, with w treated like the other three components in
 * lengths, products and blends. Narrower vectors convert in with zeros for what they lack, and
 * converting out simply drops the extra components. Lerp clamps t before calling LerpUnclamped,
 * while MoveTowards works from a distance limit instead of a fraction. Methods that divide by a
 * length check it first, but the division operators don't.
 */
#pragma once

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/engine/math/MathHelpers.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace torvane::platform::engine {

// Unlike Quaternion, whose w starts at 1, a default-constructed vector is zero in all four
// components.
struct Vector4 {
    // Below this length a vector normalises to zero.
    static constexpr float kEpsilon = 0.00001f;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x, float y, float z, float w) : x(x), y(y), z(z), w(w) {}
    // w stays 0 here. Use the four-float form or the one taking a Vector3 and w when it must be
    // something else.
    constexpr Vector4(float x, float y, float z) : x(x), y(y), z(z) {}
    constexpr Vector4(float x, float y) : x(x), y(y) {}
    constexpr Vector4(Vector3 v, float w) : x(v.x), y(v.y), z(v.z), w(w) {}
    // The missing components are 0.
    constexpr explicit Vector4(Vector3 v) : x(v.x), y(v.y), z(v.z) {}
    constexpr explicit Vector4(Vector2 v) : x(v.x), y(v.y) {}
    // Drops w without dividing by it: (2, 4, 6, 2) becomes (2, 4, 6).
    constexpr explicit operator Vector3() const { return {x, y, z}; }
    constexpr explicit operator Vector2() const { return {x, y}; }

    float& operator[](int index) {
        switch (index) {
            case 0: return x;
            case 1: return y;
            case 2: return z;
            case 3: return w;
            default: throw std::out_of_range("Invalid Vector4 index!");
        }
    }
    // Shares the index check of the writable overload. Returning a copy means the cast never leads
    // to a write.
    float operator[](int index) const { return const_cast<Vector4&>(*this)[index]; }

    static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    // w counts towards the length, so a Vector4 made from a Vector3 with w = 1 is longer than that
    // Vector3.
    constexpr float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float Magnitude() const { return std::sqrt(SqrMagnitude()); }
    Vector4 Normalized() const {
        float length = Magnitude();
        // Scales all four components by the full length: (1, 1, 1, 1) has length 2 and becomes
        // (0.5, 0.5, 0.5, 0.5). Short input gives zero instead of a division by almost nothing.
        return length > kEpsilon ? Vector4(x / length, y / length, z / length, w / length) : Zero();
    }
    void Normalize() { *this = Normalized(); }

    static constexpr float Dot(Vector4 a, Vector4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    static float Distance(Vector4 a, Vector4 b) { return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w).Magnitude(); }
    // w is blended like the rest, and t outside [0, 1] extrapolates.
    static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) { return LerpUnclamped(a, b, MathHelpers::Clamp01(t)); }
    static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) {
        Vector4 to(target.x - current.x, target.y - current.y, target.z - current.z, target.w - current.w);
        float sqrDistance = to.SqrMagnitude();
        // Returning target itself avoids rounding drift on arrival, and a division by zero when
        // the points coincide. A negative step fails the sign test and carries on to move away.
        if (sqrDistance == 0.0f || (maxDistanceDelta >= 0.0f && sqrDistance <= maxDistanceDelta * maxDistanceDelta)) {
            return target;
        }
        // From zero to (2, 2, 2, 2) the distance is 4, so a step of 1 gives scale 0.25 and the
        // result (0.5, 0.5, 0.5, 0.5).
        float scale = maxDistanceDelta / std::sqrt(sqrDistance);
        return {current.x + to.x * scale, current.y + to.y * scale, current.z + to.z * scale, current.w + to.w * scale};
    }
    // The part of a along b, where b needn't be a unit vector.
    static constexpr Vector4 Project(Vector4 a, Vector4 b) {
        float sqrLength = Dot(b, b);
        // A b this short has no usable direction and would make the division below overflow or
        // give NaN.
        if (sqrLength < MathHelpers::Epsilon) {
            return Zero();
        }
        // For a = (1, 2, 3, 4) and b = (0, 0, 0, 2) this is 8 / 4 = 2, giving (0, 0, 0, 4).
        float scale = Dot(a, b) / sqrLength;
        return {b.x * scale, b.y * scale, b.z * scale, b.w * scale};
    }
    static constexpr Vector4 Scale(Vector4 a, Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
    // Compares matching components separately, so the result can mix values from a and b.
    static constexpr Vector4 Min(Vector4 a, Vector4 b) {
        return {MathHelpers::Min(a.x, b.x), MathHelpers::Min(a.y, b.y), MathHelpers::Min(a.z, b.z), MathHelpers::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(Vector4 a, Vector4 b) {
        return {MathHelpers::Max(a.x, b.x), MathHelpers::Max(a.y, b.y), MathHelpers::Max(a.z, b.z), MathHelpers::Max(a.w, b.w)};
    }

    std::string ToString() const {
        char text[128];
        // Output that doesn't fit is cut off at the buffer size and still ends in a terminator.
        std::snprintf(text, sizeof text, "(%.2f, %.2f, %.2f, %.2f)", static_cast<double>(x), static_cast<double>(y), static_cast<double>(z),
                      static_cast<double>(w));
        return text;
    }

    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4& operator+=(Vector4 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        w += o.w;
        return *this;
    }
    constexpr Vector4& operator-=(Vector4 o) {
        x -= o.x;
        y -= o.y;
        z -= o.z;
        w -= o.w;
        return *this;
    }
    constexpr Vector4& operator*=(float d) {
        x *= d;
        y *= d;
        z *= d;
        w *= d;
        return *this;
    }
    // The caller must rule out d = 0, which gives infinities or NaN here as in the free operator.
    constexpr Vector4& operator/=(float d) {
        x /= d;
        y /= d;
        z /= d;
        w /= d;
        return *this;
    }
};

constexpr Vector4 operator+(Vector4 a, Vector4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
// Also used by ==, which compares the squared length of this difference, w included, with the
// squared tolerance.
constexpr Vector4 operator-(Vector4 a, Vector4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
constexpr Vector4 operator*(Vector4 a, float d) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
constexpr Vector4 operator*(float d, Vector4 a) { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
constexpr Vector4 operator/(Vector4 a, float d) { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
// Equal when closer than 1e-5.
constexpr bool operator==(Vector4 a, Vector4 b) { return (a - b).SqrMagnitude() < Vector4::kEpsilon * Vector4::kEpsilon; }
// Follows the tolerance of ==. Since closeness doesn't carry over from pair to pair, a can equal b
// and b equal c while a and c differ.
constexpr bool operator!=(Vector4 a, Vector4 b) { return !(a == b); }

}  // namespace torvane::platform::engine
