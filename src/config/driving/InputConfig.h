#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/driving/ControlType.h"
#include "config/json/JsonMapFwd.h"

namespace torvane {

// The sensitivity range of one control family; the saved sensitivity lies in [Min, Max].
class InputSensitivity {
public:
    InputSensitivity() = default;
    InputSensitivity(float min, float defaultValue, float max) : _min(min), _default(defaultValue), _max(max) {}

    float Min() const { return _min; }
    float Default() const { return _default; }
    float Max() const { return _max; }

private:
    friend struct JsonMap<InputSensitivity>;

    float _min = 0.0f;
    float _default = 0.0f;
    float _max = 0.0f;
};

// One control family: the left/right schemes with the keyboard, or tilt.
class InputConfigData {
public:
    const std::string& Name() const { return _name; }
    const InputSensitivity& Sensitivity() const { return _sensitivity; }
    void SetSensitivity(const InputSensitivity& sensitivity) { _sensitivity = sensitivity; }
    // Key of the family's saved sensitivity in the device preferences.
    std::string SensitivityId() const { return "sensitivity_" + _name; }

private:
    friend struct JsonMap<InputConfigData>;

    std::string _name;
    InputSensitivity _sensitivity;
};

// The controls tuning: which schemes are offered, the default one, the tutorial's alternative
// and the sensitivity ranges of the two families. Filled by injection and changed again by the
// remote override.
class InputConfig {
public:
    static constexpr std::string_view FullTypeName = "InputConfig";

    InputConfig() = default;

    // Takes the parsed tuning's two families and rebuilds the look-up and the parsed names.
    // A name that is no control scheme fails the receipt and changes nothing.
    void ReceiveData(const InputConfig& data);
    void ReceiveData(const std::shared_ptr<const InputConfig>& data) { ReceiveData(data ? *data : InputConfig()); }
    void ChangeStandaloneData(const InputConfig&) {}
    // Run when the file is loaded: every name is a control scheme (a ConfigLoadError names
    // the field otherwise).
    void Validate() const;

    void OverrideLeftRight(const InputSensitivity& sensitivity);
    void OverrideAccelerometer(const InputSensitivity& sensitivity);
    void OverrideActiveControls(std::vector<std::string> activeControls);
    void OverrideDefaultControl(std::string defaultControl);
    void OverrideAlternativeTutorialControl(std::string alternativeTutorialControl);

    const std::vector<ControlType>& ActiveControls() const { return _cacheActiveControls; }
    ControlType DefaultControl() const { return _cacheDefaultControl; }
    ControlType AlternativeTutorialControl() const { return _cacheAlternativeTutorialControl; }

    // The family of a scheme; None has none (a key-not-found error).
    const InputConfigData& operator[](ControlType controlType) const;

    const std::shared_ptr<InputConfigData>& LeftRight() const { return _leftRight; }
    const std::shared_ptr<InputConfigData>& Accelerometer() const { return _accelerometer; }

private:
    friend struct JsonMap<InputConfig>;

    static std::shared_ptr<InputConfigData> Family(const std::shared_ptr<InputConfigData>& family);

    std::shared_ptr<InputConfigData> _leftRight;
    std::shared_ptr<InputConfigData> _accelerometer;
    std::vector<std::string> _activeControls;
    std::string _defaultControl;
    std::string _alternativeTutorialControl;
    std::map<ControlType, std::shared_ptr<InputConfigData>> _cacheControlLookup;
    std::vector<ControlType> _cacheActiveControls;
    ControlType _cacheDefaultControl = ControlType::None;
    ControlType _cacheAlternativeTutorialControl = ControlType::None;
};

}  // namespace torvane
