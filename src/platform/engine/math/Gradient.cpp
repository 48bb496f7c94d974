/*
 * Evaluates a gradient by sampling colour keys and alpha keys separately and joining the results.
 * Both setters sort their keys, which the binary search in Sample requires. One mode governs both
 * tracks.
 */
#include "platform/engine/math/Gradient.h"

#include <algorithm>

namespace torvane::platform::engine {

namespace {

template <typename Key>
void SortByTime(std::vector<Key>& keys) {
    // Stable, so keys with the same time stay in the order the caller gave.
    std::stable_sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

// The keys' values at time: blend is lerp(a, b, t) between the two neighbouring keys.
template <typename Key, typename Value, typename ValueOf, typename Blend>
Value Sample(const std::vector<Key>& keys, float time, GradientMode mode, Value none, ValueOf valueOf, Blend blend) {
    if (keys.empty()) {
        return none;
    }
    // The negated comparison also sends a NaN time to the first key.
    if (!(time > keys.front().time)) {
        return valueOf(keys.front());
    }
    if (!(time < keys.back().time)) {
        return valueOf(keys.back());
    }
    // Time now lies strictly inside the key range, so after is neither begin nor end, and
    // before.time < time <= after->time keeps the divisor below positive. With keys at 0, 0.5 and
    // 1, time 0.25 gives t = 0.5, while Fixed returns the key at 0.5.
    auto after = std::lower_bound(keys.begin(), keys.end(), time, [](const Key& key, float t) { return key.time < t; });
    if (mode == GradientMode::Fixed) {
        return valueOf(*after);
    }
    const Key& before = *(after - 1);
    float t = (time - before.time) / (after->time - before.time);
    return blend(valueOf(before), valueOf(*after), t);
}

}  // namespace

Gradient::Gradient() : _colorKeys{{Color::White(), 0.0f}, {Color::White(), 1.0f}}, _alphaKeys{{1.0f, 0.0f}, {1.0f, 1.0f}} {}

void Gradient::SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys) {
    SetColorKeys(std::move(colorKeys));
    SetAlphaKeys(std::move(alphaKeys));
}

void Gradient::SetColorKeys(std::vector<GradientColorKey> keys) {
    SortByTime(keys);
    _colorKeys = std::move(keys);
}

void Gradient::SetAlphaKeys(std::vector<GradientAlphaKey> keys) {
    SortByTime(keys);
    _alphaKeys = std::move(keys);
}

Color Gradient::Evaluate(float time) const {
    Color color = Sample(
        _colorKeys, time, _mode, Color::White(), [](const GradientColorKey& key) { return key.color; },
        [](Color a, Color b, float t) { return Color::Lerp(a, b, t); });
    // Replaces the alpha blended from the colour keys, so alpha stored in a colour key has no
    // effect.
    color.a = Sample(
        _alphaKeys, time, _mode, 1.0f, [](const GradientAlphaKey& key) { return key.alpha; },
        [](float a, float b, float t) { return MathHelpers::Lerp(a, b, t); });
    return color;
}

}  // namespace torvane::platform::engine
