/*
 * Provides a byte colour and a float colour, with conversions between them. Floats become bytes
 * through ToByte, which clamps and rounds, while byte interpolation goes through Blend, which
 * clamps and truncates. Float arithmetic covers alpha like the other channels and does not clamp,
 * so intermediate results may leave [0, 1] until they are converted to Color32.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/engine/math/MathHelpers.h"
#include "platform/engine/math/Vector4.h"

namespace torvane::platform::engine {

// Color32 names Color in a constructor before Color exists, and Color takes a Color32 by value.
// That constructor is therefore defined at the end, where both types are complete.
struct Color;

// A colour of four bytes.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() = default;
    constexpr Color32(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) : r(r), g(g), b(b), a(a) {}
    // Each channel clamped to [0, 1], scaled to 255 and rounded half to even.
    explicit Color32(const Color& color);

    static Color32 Lerp(Color32 from, Color32 to, float t) { return LerpUnclamped(from, to, MathHelpers::Clamp01(t)); }
    // A t outside [0, 1] extrapolates, and Blend then limits each channel: 100 to 200 gives 250 at
    // t = 1.5 and 255 at t = 2.
    static Color32 LerpUnclamped(Color32 from, Color32 to, float t) {
        return {Blend(from.r, to.r, t), Blend(from.g, to.g, t), Blend(from.b, to.b, t), Blend(from.a, to.a, t)};
    }

    // Exact byte comparison, unlike the tolerant one for Color.
    friend constexpr bool operator==(Color32, Color32) = default;

private:
    static std::uint8_t ToByte(float channel);
    // Truncated toward zero, as the engine's byte lerp does.
    static std::uint8_t Blend(std::uint8_t from, std::uint8_t to, float t) {
        // Working in float lets a falling channel have a negative difference. The clamp must come
        // before the cast, because converting an out-of-range float to a byte is undefined. From
        // 10 to 20 at t = 0.37 the value 13.7 becomes 13.
        float value = MathHelpers::Clamp(static_cast<float>(from) + (static_cast<float>(to) - from) * t, 0.0f, 255.0f);
        return static_cast<std::uint8_t>(value);
    }
};

// A linear colour with components nominally in [0, 1]. A default-constructed colour is clear.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    // Leaving out alpha gives an opaque colour, whereas the default constructor gives alpha 0.
    constexpr Color(float r, float g, float b, float a = 1.0f) : r(r), g(g), b(b), a(a) {}
    // Bytes divided by 255; nothing is lost, so the conversion is implicit.
    constexpr Color(Color32 c) : r(c.r / 255.0f), g(c.g / 255.0f), b(c.b / 255.0f), a(c.a / 255.0f) {}
    constexpr explicit Color(Vector4 v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    constexpr explicit operator Vector4() const { return {r, g, b, a}; }

    float& operator[](int index) {
        switch (index) {
            case 0: return r;
            case 1: return g;
            case 2: return b;
            case 3: return a;
            default: throw std::out_of_range("Invalid Color index!");
        }
    }
    // Reuses the switch above. Casting const away is harmless here because the reference is only
    // read and the result is returned by value.
    float operator[](int index) const { return const_cast<Color&>(*this)[index]; }

    static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
    static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
    static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
    // Not pure red plus green: as a Color32 this is (255, 235, 4, 255), so it differs from Red() +
    // Green() in more than alpha.
    static constexpr Color Yellow() { return {1.0f, 0.921568632f, 0.0156862754f, 1.0f}; }
    static constexpr Color Cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
    static constexpr Color Magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
    static constexpr Color Grey() { return Gray(); }
    static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

    static constexpr Color LerpUnclamped(Color from, Color to, float t) {
        return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t, from.a + (to.a - from.a) * t};
    }
    static constexpr Color Lerp(Color from, Color to, float t) { return LerpUnclamped(from, to, MathHelpers::Clamp01(t)); }

    std::string ToString() const {
        char text[128];
        // Very large components can need more than 128 characters; snprintf then cuts the text
        // short and still terminates it.
        std::snprintf(text, sizeof text, "RGBA(%.3f, %.3f, %.3f, %.3f)", static_cast<double>(r), static_cast<double>(g),
                      static_cast<double>(b), static_cast<double>(a));
        return text;
    }
};

// Alpha is added too, so the sum of two opaque colours has alpha 2.
constexpr Color operator+(Color x, Color y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
constexpr Color operator-(Color x, Color y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
// Component-wise tint.
constexpr Color operator*(Color x, Color y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
constexpr Color operator*(Color c, float d) { return {c.r * d, c.g * d, c.b * d, c.a * d}; }
constexpr Color operator*(float d, Color c) { return {c.r * d, c.g * d, c.b * d, c.a * d}; }
constexpr Color operator/(Color c, float d) { return {c.r / d, c.g / d, c.b / d, c.a / d}; }
// Equal by the vector rule: closer than 1e-5.
constexpr bool operator==(Color x, Color y) { return Vector4(x.r, x.g, x.b, x.a) == Vector4(y.r, y.g, y.b, y.a); }
constexpr bool operator!=(Color x, Color y) { return !(x == y); }

inline std::uint8_t Color32::ToByte(float channel) {
    // Clamping first keeps the scaled value within a byte. A channel of 0.5 scales to 127.5, and
    // half to even makes it 128.
    float scaled = MathHelpers::Round(MathHelpers::Clamp01(channel) * 255.0f);
    // NaN passes the clamp; it becomes 0 rather than an undefined conversion.
    return scaled >= 0.0f ? static_cast<std::uint8_t>(scaled) : 0;
}

inline Color32::Color32(const Color& color) : r(ToByte(color.r)), g(ToByte(color.g)), b(ToByte(color.b)), a(ToByte(color.a)) {}

}  // namespace torvane::platform::engine
