/*
 * Maps colours, keyframes and animation curves to JSON. Color and Keyframe use field tables, while
 * AnimationCurve has a codec of its own that passes its keyframes through the vector codec.
 */
#pragma once

#include "config/json/JsonMapping.h"
#include "platform/engine/math/AnimationCurve.h"
#include "platform/engine/math/Color.h"

namespace torvane {

// Engine values as authored data holds them: a colour as {"r","g","b","a"}, a curve as
// {"keys": [{"time","value","inTangent","outTangent"}, ...]}.
template <>
struct JsonMap<platform::engine::Color> {
    using T = platform::engine::Color;
    static constexpr auto Fields() { return std::tuple{Field("r", &T::r), Field("g", &T::g), Field("b", &T::b), Field("a", &T::a)}; }
};

template <>
struct JsonMap<platform::engine::Keyframe> {
    using T = platform::engine::Keyframe;
    static constexpr auto Fields() {
        return std::tuple{Field("time", &T::time), Field("value", &T::value), Field("inTangent", &T::inTangent),
                          Field("outTangent", &T::outTangent)};
    }
};

template <>
struct JsonCodec<platform::engine::AnimationCurve> {
    // Takes an object with keys, a bare array of keyframes, or null; null and an object without
    // keys hand SetKeys an empty list.
    static void Read(const Json& json, platform::engine::AnimationCurve& out) {
        std::vector<platform::engine::Keyframe> keys;
        if (json.is_object()) {
            if (auto found = json.find("keys"); found != json.end()) ReadJsonValue(*found, keys);
        } else if (!json.is_null()) {
            ReadJsonValue(json, keys);
        }
        // Set only after the whole list was read, so a keyframe that throws leaves the curve as it
        // was.
        out.SetKeys(std::move(keys));
    }
    static Json Write(const platform::engine::AnimationCurve& curve) {
        Json object = Json::object();
        object["keys"] = WriteJsonValue(curve.Keys());
        return object;
    }
};

}  // namespace torvane
