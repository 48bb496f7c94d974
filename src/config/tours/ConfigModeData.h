#pragma once

#include <string>
#include <vector>

#include "config/driving/ControlType.h"
#include "config/json/JsonMapFwd.h"

namespace torvane {

// One tunable float setting kept in the device's preference store.
class ConfigData {
public:
    const std::string& DisplayName() const { return _displayName; }
    float Min() const { return _min; }
    float Max() const { return _max; }
    float DefaultValue() const { return _defaultValue; }
    bool TrackAssist() const { return _trackAssist; }
    bool DefaultTrackAssist() const { return _defaultTrackAssist; }
    // The preference key: the stem followed by the default value as text (at most seven
    // significant digits), so a new default gives a new key.
    std::string SavedId() const;

private:
    friend struct JsonMap<ConfigData>;

    std::string _savedId;
    std::string _displayName;
    float _min = 0.0f;
    float _max = 0.0f;
    float _defaultValue = 0.0f;
    bool _trackAssist = false;
    bool _defaultTrackAssist = false;
};

// The settings of one control scheme; nothing reads them.
class ConfigModeData {
public:
    ControlType GetControlType() const { return _controlType; }
    const std::vector<ConfigData>& Configs() const { return _configs; }
    bool GameCamera() const { return _gameCamera; }
    bool SmoothFollowCamera() const { return _smoothFollowCamera; }
    bool TrackAssist() const { return _trackAssist; }

private:
    friend struct JsonMap<ConfigModeData>;

    ControlType _controlType = ControlType::None;
    bool _gameCamera = false;
    bool _smoothFollowCamera = false;
    bool _trackAssist = false;
    std::vector<ConfigData> _configs;
};

}  // namespace torvane
