/*
 * Turns the scheme names of the controls tuning into ControlType values and finds the sensitivity
 * family of a scheme. ReceiveData takes over a parsed tuning, and the Override methods then
 * replace single parts of it. Names are held both as text and parsed, and the two are changed
 * together. The look-up is filled only by ReceiveData, so until then operator[] throws for every
 * scheme.
 */
#include "config/driving/InputConfig.h"

#include <stdexcept>

#include "config/loading/ConfigCheck.h"

namespace torvane {

namespace {

// Keeps the order and any duplicates; an empty list gives an empty result.
std::vector<ControlType> ParseControls(const std::vector<std::string>& names) {
    std::vector<ControlType> controls;
    controls.reserve(names.size());
    for (const auto& name : names) controls.push_back(ParseEnum<ControlType>(name, true));
    return controls;
}

void CheckControlName(const std::string& name, const std::string& field) {
    if (!TryParseEnum<ControlType>(name, true)) ConfigCheck::Fail(field, "\"" + name + "\" is not a control scheme");
}

}  // namespace

void InputConfig::Validate() const {
    // The index becomes part of the reported field, so a bad second entry is named
    // activeControls[1].
    for (std::size_t i = 0; i < _activeControls.size(); ++i)
        CheckControlName(_activeControls[i], "activeControls[" + std::to_string(i) + "]");
    CheckControlName(_defaultControl, "defaultControl");
    CheckControlName(_alternativeTutorialControl, "alternativeTutorialControl");
}

// Hands back the same object when there is one, so its holders share it. An absent family becomes
// a default one with an empty name and a range of 0 to 0, which keeps null out of the look-up.
std::shared_ptr<InputConfigData> InputConfig::Family(const std::shared_ptr<InputConfigData>& family) {
    return family ? family : std::make_shared<InputConfigData>();
}

void InputConfig::ReceiveData(const InputConfig& data) {
    // Every name is parsed before anything is replaced, so a bad name leaves the old
    // configuration whole.
    std::vector<ControlType> activeControls = ParseControls(data._activeControls);
    const ControlType defaultControl = ParseEnum<ControlType>(data._defaultControl, true);
    const ControlType alternativeTutorialControl = ParseEnum<ControlType>(data._alternativeTutorialControl, true);

    _leftRight = Family(data._leftRight);
    _accelerometer = Family(data._accelerometer);
    _activeControls = data._activeControls;
    _defaultControl = data._defaultControl;
    _alternativeTutorialControl = data._alternativeTutorialControl;

    _cacheControlLookup.clear();
    // Five schemes share the one left/right object, so a sensitivity set on it later shows under
    // all five. None gets no entry.
    for (ControlType leftRight : {ControlType::LeftRightSameSide, ControlType::LeftRightOpposingSideBothToBrake,
                                  ControlType::LeftRightOpposingSideLessArea, ControlType::LeftRightOpposingSide, ControlType::Keyboard}) {
        _cacheControlLookup[leftRight] = _leftRight;
    }
    _cacheControlLookup[ControlType::Accelerometer] = _accelerometer;

    _cacheActiveControls = std::move(activeControls);
    _cacheDefaultControl = defaultControl;
    _cacheAlternativeTutorialControl = alternativeTutorialControl;
}

void InputConfig::OverrideLeftRight(const InputSensitivity& sensitivity) {
    _leftRight = Family(_leftRight);
    // Changes the object in place, so the look-up entries made by ReceiveData see the new range
    // without a rebuild.
    _leftRight->SetSensitivity(sensitivity);
}

void InputConfig::OverrideAccelerometer(const InputSensitivity& sensitivity) {
    _accelerometer = Family(_accelerometer);
    _accelerometer->SetSensitivity(sensitivity);
}

void InputConfig::OverrideActiveControls(std::vector<std::string> activeControls) {
    // Parsing comes first: a bad name throws here while the text and the parsed list are both
    // still the old ones.
    _cacheActiveControls = ParseControls(activeControls);
    _activeControls = std::move(activeControls);
}

void InputConfig::OverrideDefaultControl(std::string defaultControl) {
    // Has to precede the move below, which gives the text away.
    _cacheDefaultControl = ParseEnum<ControlType>(defaultControl, true);
    _defaultControl = std::move(defaultControl);
}

void InputConfig::OverrideAlternativeTutorialControl(std::string alternativeTutorialControl) {
    _cacheAlternativeTutorialControl = ParseEnum<ControlType>(alternativeTutorialControl, true);
    _alternativeTutorialControl = std::move(alternativeTutorialControl);
}

const InputConfigData& InputConfig::operator[](ControlType controlType) const {
    // find leaves the map unchanged, whereas the map's own operator[] would insert a null family
    // for an unknown scheme.
    const auto found = _cacheControlLookup.find(controlType);
    if (found == _cacheControlLookup.end()) throw std::out_of_range("The given key was not present in the dictionary.");
    return *found->second;
}

}  // namespace torvane
