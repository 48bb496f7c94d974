#pragma once

#include <vector>

#include "platform/engine/math/Color.h"

namespace torvane::platform::engine {

struct GradientColorKey {
    Color color;
    float time = 0.0f;

    constexpr GradientColorKey() = default;
    constexpr GradientColorKey(Color color, float time) : color(color), time(time) {}
};

struct GradientAlphaKey {
    float alpha = 1.0f;
    float time = 0.0f;

    constexpr GradientAlphaKey() = default;
    constexpr GradientAlphaKey(float alpha, float time) : alpha(alpha), time(time) {}
};

enum class GradientMode {
    // Linear blend between neighbouring keys.
    Blend,
    // The colour of the first key at or after the time, no blending.
    Fixed,
};

// Colour and alpha keys over time 0 to 1, each kept sorted by time and evaluated on its own;
// outside the keys the first or last key holds. A new gradient is opaque white.
class Gradient {
public:
    Gradient();

    Color Evaluate(float time) const;

    void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
    const std::vector<GradientColorKey>& ColorKeys() const { return _colorKeys; }
    void SetColorKeys(std::vector<GradientColorKey> keys);
    const std::vector<GradientAlphaKey>& AlphaKeys() const { return _alphaKeys; }
    void SetAlphaKeys(std::vector<GradientAlphaKey> keys);
    GradientMode Mode() const { return _mode; }
    void SetMode(GradientMode mode) { _mode = mode; }

private:
    std::vector<GradientColorKey> _colorKeys;
    std::vector<GradientAlphaKey> _alphaKeys;
    GradientMode _mode = GradientMode::Blend;
};

}  // namespace torvane::platform::engine
