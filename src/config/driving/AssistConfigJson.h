/*
 * Ties the JSON keys of the assist configuration to the members of its records, with one JsonMap
 * specialization for each record. Fields() builds a constexpr tuple of key and member pointer
 * pairs, so the table can be read without an object. The keys are string literals apart from the
 * member names: renaming a member leaves the file format alone, while editing a literal changes
 * the format. A specialization must be declared before the first use that would instantiate the
 * template for its type, so code that maps these records needs this header first.
 */
#pragma once

#include "config/driving/AssistConfig.h"
#include "config/json/JsonMapping.h"

namespace torvane {

template <>
struct JsonMap<AssistLevelData> {
    using T = AssistLevelData;
    // The member pointer carries the type of _calibration, so this table stays the same when that
    // type changes.
    static constexpr auto Fields() { return std::tuple{Field("nameKey", &T::_nameKey), Field("calibration", &T::_calibration)}; }
};

template <>
struct JsonMap<AssistEntryConfigData> {
    using T = AssistEntryConfigData;
    static constexpr auto Fields() {
        // A member is tied to a key only by its entry here; a new member needs its own Field.
        return std::tuple{Field("name", &T::_name), Field("nameKey", &T::_nameKey), Field("featureToggle", &T::_featureToggle),
                          Field("defaultLevel", &T::_defaultLevel), Field("levels", &T::_levels)};
    }
};

template <>
struct JsonMap<AssistConfigData> {
    using T = AssistConfigData;
    static constexpr auto Fields() {
        return std::tuple{Field("track", &T::_track), Field("steering", &T::_steering), Field("brake", &T::_brake),
                          Field("hudBrake", &T::_hudBrake), Field("guideArrow", &T::_guideArrow)};
    }
};

template <>
struct JsonMap<TrackAssistCalibration> {
    using T = TrackAssistCalibration;
    static constexpr auto Fields() {
        return std::tuple{Field("assistCurveLength", &T::_assistCurveLength),
                          Field("assistPow", &T::_assistPow),
                          Field("assistDirMax", &T::_assistDirMax),
                          Field("assistStrength", &T::_assistStrength),
                          Field("assistInfluencePow", &T::_assistInfluencePow),
                          Field("influenceBase", &T::_influenceBase),
                          Field("assistInfluenceMax", &T::_assistInfluenceMax)};
    }
};

template <>
struct JsonMap<AssistCleanStraightCalibration> {
    using T = AssistCleanStraightCalibration;
    static constexpr auto Fields() {
        return std::tuple{Field("avoidLackOfAccuracy", &T::_avoidLackOfAccuracy), Field("frictionPercent", &T::_frictionPercent)};
    }
};

template <>
struct JsonMap<AssistCurveSteeringCalibration> {
    using T = AssistCurveSteeringCalibration;
    static constexpr auto Fields() {
        // The ending "Ran" is part of the key text; another spelling would be another key.
        return std::tuple{Field("strength", &T::_strength), Field("suggestionBeginDelayTime", &T::_suggestionBeginDelayTime),
                          Field("suggestionEndDelayTime", &T::_suggestionEndDelayTime),
                          Field("minCurveDistanceRan", &T::_minCurveDistanceRan), Field("curvePercentageRan", &T::_curvePercentageRan)};
    }
};

template <>
struct JsonMap<SteeringAssistCalibration> {
    using T = SteeringAssistCalibration;
    static constexpr auto Fields() { return std::tuple{Field("straight", &T::_straight), Field("curve", &T::_curve)}; }
};

template <>
struct JsonMap<BrakeAssistCalibration> {
    using T = BrakeAssistCalibration;
    static constexpr auto Fields() {
        // Two of these keys also occur in the curve steering table, but they point to members of a
        // different record, so the two can be changed apart.
        return std::tuple{Field("autoBrakeIntensity", &T::_autoBrakeIntensity), Field("idealSpeedMultiplier", &T::_idealSpeedMultiplier),
                          Field("minCurveDistanceRan", &T::_minCurveDistanceRan), Field("curvePercentageRan", &T::_curvePercentageRan)};
    }
};

}  // namespace torvane
