#pragma once

#include <initializer_list>
#include <vector>

namespace torvane::platform::engine {

// One key of a curve; tangents are slopes (value per unit of time). An infinite tangent makes
// the curve hold the earlier key's value up to the next key.
struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float time, float value) : time(time), value(value) {}
    constexpr Keyframe(float time, float value, float inTangent, float outTangent)
        : time(time), value(value), inTangent(inTangent), outTangent(outTangent) {}
};

// Cubic Hermite segments between keys kept sorted by time. Outside the keys the curve holds
// the first or last value; an empty curve is 0 everywhere.
class AnimationCurve {
public:
    AnimationCurve() = default;
    explicit AnimationCurve(std::vector<Keyframe> keys);
    AnimationCurve(std::initializer_list<Keyframe> keys);

    float Evaluate(float time) const;

    // The index of the new key, or -1 (nothing added) when a key already has that time.
    int AddKey(Keyframe key);
    // The new key's tangents follow its neighbours: the mean of the slopes to both, or the
    // slope to the only one.
    int AddKey(float time, float value);
    void RemoveKey(int index);

    const std::vector<Keyframe>& Keys() const { return _keys; }
    void SetKeys(std::vector<Keyframe> keys);
    int Length() const { return static_cast<int>(_keys.size()); }
    // Throws std::out_of_range outside [0, Length()).
    const Keyframe& operator[](int index) const;

    // Straight from (timeStart, valueStart) to (timeEnd, valueEnd); one key if the times match.
    static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
    // Flat at both ends; one key if the times match.
    static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
    static AnimationCurve Constant(float timeStart, float timeEnd, float value);

private:
    std::vector<Keyframe> _keys;
};

}  // namespace torvane::platform::engine
