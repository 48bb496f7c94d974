#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/json/JsonMapFwd.h"

namespace torvane {

enum class Assist { Track = 0, Brake = 1, GuideArrow = 2, Steering = 3, HudBrake = 4 };

template <>
struct EnumNames<Assist> {
    static constexpr std::array Members{
        std::pair{Assist::Track, std::string_view("Track")},           std::pair{Assist::Brake, std::string_view("Brake")},
        std::pair{Assist::GuideArrow, std::string_view("GuideArrow")}, std::pair{Assist::Steering, std::string_view("Steering")},
        std::pair{Assist::HudBrake, std::string_view("HudBrake")},
    };
};

// One level of an assist: its label key and the key/value calibration of the assist.
struct AssistLevelData {
    std::string _nameKey;
    std::shared_ptr<const Json> _calibration;

    const std::string& NameKey() const { return _nameKey; }
};

// One assist: its name, settings title, whether the player may switch it, its default level
// and its levels (level 0 first).
class AssistEntryConfigData {
public:
    const std::string& Name() const { return _name; }
    const std::string& NameKey() const { return _nameKey; }
    bool FeatureToggle() const { return _featureToggle; }
    int DefaultLevel() const { return _defaultLevel; }
    void SetDefaultLevel(int level) { _defaultLevel = level; }
    const std::vector<AssistLevelData>& Levels() const { return _levels; }
    // Key of the level the player chose in the device preferences.
    std::string AssistId() const { return "assist_" + _name; }

private:
    friend struct JsonMap<AssistEntryConfigData>;

    std::string _name;
    std::string _nameKey;
    bool _featureToggle = false;
    int _defaultLevel = 0;
    std::vector<AssistLevelData> _levels;
};

// The record of the assists configuration file.
struct AssistConfigData {
    static constexpr std::string_view FullTypeName = "AssistConfigData";

    std::shared_ptr<AssistEntryConfigData> _track;
    std::shared_ptr<AssistEntryConfigData> _steering;
    std::shared_ptr<AssistEntryConfigData> _brake;
    std::shared_ptr<AssistEntryConfigData> _hudBrake;
    std::shared_ptr<AssistEntryConfigData> _guideArrow;
};

struct TrackAssistCalibration {
    float _assistCurveLength = 12.0f;  // metres
    float _assistPow = 3.0f;
    float _assistDirMax = 0.6f;
    float _assistStrength = 0.7f;
    float _assistInfluencePow = 2.0f;
    float _influenceBase = 0.15f;
    float _assistInfluenceMax = 0.8f;
};

struct AssistCleanStraightCalibration {
    float _avoidLackOfAccuracy = 0.4f;  // m/s
    float _frictionPercent = 1.05f;
};

struct AssistCurveSteeringCalibration {
    float _strength = 1.0f;
    float _suggestionBeginDelayTime = 2.0f;  // seconds
    float _suggestionEndDelayTime = 1.0f;    // seconds
    float _minCurveDistanceRan = 10.0f;      // metres
    float _curvePercentageRan = 0.25f;
};

struct SteeringAssistCalibration {
    std::shared_ptr<AssistCleanStraightCalibration> _straight;
    std::shared_ptr<AssistCurveSteeringCalibration> _curve;
};

struct BrakeAssistCalibration {
    float _autoBrakeIntensity = 1.0f;
    float _idealSpeedMultiplier = 1.0f;
    float _minCurveDistanceRan = 10.0f;  // metres
    float _curvePercentageRan = 0.25f;
};

// The assists tuning, filled by injection; the remote override changes default levels.
class AssistConfig {
public:
    // Keeps the data and rebuilds the feature-toggled list and the look-up.
    void ReceiveData(std::shared_ptr<const AssistConfigData> data);

    // The entry of an assist; an assist the data lacks is a key-not-found error.
    const AssistEntryConfigData& operator[](Assist assist) const;
    // Track, Steering, Brake, HudBrake, GuideArrow, each when the player may switch it.
    const std::vector<Assist>& FeatureToggledAssists() const { return _cacheFeatureToggled; }

    // Each sets that entry's default level; the data must have been received.
    void OverrideTrack(int defaultLevel) { Entry(Assist::Track).SetDefaultLevel(defaultLevel); }
    void OverrideSteering(int defaultLevel) { Entry(Assist::Steering).SetDefaultLevel(defaultLevel); }
    void OverrideBrake(int defaultLevel) { Entry(Assist::Brake).SetDefaultLevel(defaultLevel); }
    void OverrideHudBrake(int defaultLevel) { Entry(Assist::HudBrake).SetDefaultLevel(defaultLevel); }

    // A new calibration record of that assist's level; a level outside the list is an
    // out-of-range error.
    TrackAssistCalibration GetTrackAssistCalibration(int level) const;
    SteeringAssistCalibration GetSteeringAssistCalibration(int level) const;
    BrakeAssistCalibration GetBrakeAssistCalibration(int level) const;

    const std::shared_ptr<const AssistConfigData>& Data() const { return _data; }

private:
    AssistEntryConfigData& Entry(Assist assist) const;
    template <typename T>
    T Calibration(Assist assist, int level) const;

    std::shared_ptr<const AssistConfigData> _data;
    std::map<Assist, std::shared_ptr<AssistEntryConfigData>> _cachedAssistLookup;
    std::vector<Assist> _cacheFeatureToggled;
};

}  // namespace torvane
