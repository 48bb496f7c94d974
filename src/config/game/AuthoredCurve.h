#pragma once

#include <vector>

#include "config/json/JsonMapping.h"

namespace torvane {

// One key of an authored curve: its time, value and the tangents on either side.
struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    friend bool operator==(const CurveKey&, const CurveKey&) = default;
};

// A curve as authored with a tuning asset; the engine's curve type evaluates it.
struct AuthoredCurve {
    std::vector<CurveKey> keys;

    friend bool operator==(const AuthoredCurve&, const AuthoredCurve&) = default;
};

template <>
struct JsonMap<CurveKey> {
    static constexpr auto Fields() {
        return std::tuple{Field("time", &CurveKey::time), Field("value", &CurveKey::value), Field("inTangent", &CurveKey::inTangent),
                          Field("outTangent", &CurveKey::outTangent)};
    }
};

template <>
struct JsonMap<AuthoredCurve> {
    static constexpr auto Fields() { return std::tuple{Field("keys", &AuthoredCurve::keys)}; }
};

}  // namespace torvane
