#include "config/driving/InputConfig.h"

#include <stdexcept>

namespace torvane {

std::shared_ptr<InputConfigData> InputConfig::Family(const std::shared_ptr<InputConfigData>& family) {
    return family ? family : std::make_shared<InputConfigData>();
}

void InputConfig::ReceiveData(const InputConfig& data) {
    _leftRight = Family(data._leftRight);
    _accelerometer = Family(data._accelerometer);
    _activeControls = data._activeControls;
    _defaultControl = data._defaultControl;
    _alternativeTutorialControl = data._alternativeTutorialControl;

    _cacheControlLookup.clear();
    for (ControlType leftRight : {ControlType::LeftRightSameSide, ControlType::LeftRightOpposingSideBothToBrake,
                                  ControlType::LeftRightOpposingSideLessArea, ControlType::LeftRightOpposingSide, ControlType::Keyboard}) {
        _cacheControlLookup[leftRight] = _leftRight;
    }
    _cacheControlLookup[ControlType::Accelerometer] = _accelerometer;

    ParseActiveControls();
    _cacheDefaultControl = ParseEnum<ControlType>(_defaultControl, true);
    _cacheAlternativeTutorialControl = ParseEnum<ControlType>(_alternativeTutorialControl, true);
}

void InputConfig::ParseActiveControls() {
    _cacheActiveControls.clear();
    for (const auto& name : _activeControls) _cacheActiveControls.push_back(ParseEnum<ControlType>(name, true));
}

void InputConfig::OverrideLeftRight(const InputSensitivity& sensitivity) {
    _leftRight = Family(_leftRight);
    _leftRight->SetSensitivity(sensitivity);
}

void InputConfig::OverrideAccelerometer(const InputSensitivity& sensitivity) {
    _accelerometer = Family(_accelerometer);
    _accelerometer->SetSensitivity(sensitivity);
}

void InputConfig::OverrideActiveControls(std::vector<std::string> activeControls) {
    _activeControls = std::move(activeControls);
    ParseActiveControls();
}

void InputConfig::OverrideDefaultControl(std::string defaultControl) {
    _defaultControl = std::move(defaultControl);
    _cacheDefaultControl = ParseEnum<ControlType>(_defaultControl, true);
}

void InputConfig::OverrideAlternativeTutorialControl(std::string alternativeTutorialControl) {
    _alternativeTutorialControl = std::move(alternativeTutorialControl);
    _cacheAlternativeTutorialControl = ParseEnum<ControlType>(_alternativeTutorialControl, true);
}

const InputConfigData& InputConfig::operator[](ControlType controlType) const {
    const auto found = _cacheControlLookup.find(controlType);
    if (found == _cacheControlLookup.end()) throw std::out_of_range("The given key was not present in the dictionary.");
    return *found->second;
}

}  // namespace torvane
