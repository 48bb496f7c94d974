/*
 * Stores keys and samples a cubic curve through them. The constructors hand their keys to SetKeys,
 * which sorts by time, and AddKey inserts at the place a binary search finds, so _keys stays in
 * the order that Evaluate's own search depends on. The factory functions only choose keys and
 * tangents; the shape comes from Evaluate.
 */
#include "platform/engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace torvane::platform::engine {

namespace {

bool EarlierThan(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

// Keys that share a time give 0 instead of a division by zero.
float Slope(const Keyframe& from, const Keyframe& to) {
    float duration = to.time - from.time;
    return duration != 0.0f ? (to.value - from.value) / duration : 0.0f;
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : AnimationCurve(std::vector<Keyframe>(keys)) {}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
    // The stable sort leaves keys of equal time in the order given. Unlike AddKey, this path
    // accepts such duplicates.
    std::stable_sort(keys.begin(), keys.end(), EarlierThan);
    _keys = std::move(keys);
}

float AnimationCurve::Evaluate(float time) const {
    if (_keys.empty()) {
        return 0.0f;
    }
    // Written so that NaN lands on the first value.
    if (!(time > _keys.front().time)) {
        return _keys.front().value;
    }
    if (!(time < _keys.back().time)) {
        return _keys.back().value;
    }
    // The two checks above leave time strictly between the first and last key, so next is neither
    // begin nor end. Picking the first strictly later key also keeps duration above zero: with
    // keys at 0, 1, 1, 2 and time 1, k0 is the second key at 1 and k1 the key at 2.
    auto next = std::upper_bound(_keys.begin(), _keys.end(), Keyframe(time, 0.0f), EarlierThan);
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) {
        return k0.value;
    }
    float duration = k1.time - k0.time;
    float s = (time - k0.time) / duration;
    float s2 = s * s;
    float s3 = s2 * s;
    float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float h10 = s3 - 2.0f * s2 + s;
    float h01 = -2.0f * s3 + 3.0f * s2;
    float h11 = s3 - s2;
    // Tangents are per unit of time while s runs from 0 to 1, hence the factor duration. Flat keys
    // (0, 0) and (2, 10) at time 1 give s = 0.5, h01 = 0.5 and the value 5.
    return h00 * k0.value + h10 * duration * k0.outTangent + h01 * k1.value + h11 * duration * k1.inTangent;
}

int AnimationCurve::AddKey(Keyframe key) {
    auto at = std::lower_bound(_keys.begin(), _keys.end(), key, EarlierThan);
    if (at != _keys.end() && at->time == key.time) {
        return -1;
    }
    auto index = at - _keys.begin();
    _keys.insert(at, key);
    return static_cast<int>(index);
}

int AnimationCurve::AddKey(float time, float value) {
    int index = AddKey(Keyframe(time, value));
    if (index < 0 || _keys.size() < 2) {
        return index;
    }
    Keyframe& key = _keys[index];
    float tangent;
    if (index == 0) {
        tangent = Slope(key, _keys[1]);
    } else if (index == Length() - 1) {
        tangent = Slope(_keys[index - 1], key);
    } else {
        // Adding (1, 2) between (0, 0) and (2, 6) averages slopes 2 and 4 to 3. The neighbours
        // keep their own tangents.
        tangent = 0.5f * (Slope(_keys[index - 1], key) + Slope(key, _keys[index + 1]));
    }
    key.inTangent = tangent;
    key.outTangent = tangent;
    return index;
}

void AnimationCurve::RemoveKey(int index) {
    if (index < 0 || index >= Length()) {
        throw std::out_of_range("Invalid key index!");
    }
    _keys.erase(_keys.begin() + index);
}

const Keyframe& AnimationCurve::operator[](int index) const {
    if (index < 0 || index >= Length()) {
        throw std::out_of_range("Invalid key index!");
    }
    return _keys[index];
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) {
        return AnimationCurve({Keyframe(timeStart, valueStart)});
    }
    float tangent = (valueEnd - valueStart) / (timeEnd - timeStart);
    // The inner tangents both equal the slope, which makes the cubic a straight line.
    return AnimationCurve({Keyframe(timeStart, valueStart, 0.0f, tangent), Keyframe(timeEnd, valueEnd, tangent, 0.0f)});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) {
        return AnimationCurve({Keyframe(timeStart, valueStart)});
    }
    return AnimationCurve({Keyframe(timeStart, valueStart), Keyframe(timeEnd, valueEnd)});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve({Keyframe(timeStart, value), Keyframe(timeEnd, value)});
}

}  // namespace torvane::platform::engine
