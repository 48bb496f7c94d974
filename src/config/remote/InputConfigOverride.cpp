/*
 * Passes the present input settings on to the bound input tuning, at Init and again when a change
 * is announced; Init binds the tuning before its first Update, which does nothing without one.
 */
#include "config/remote/InputConfigOverride.h"

#include "foundation/Logger.h"

namespace torvane {

void InputConfigOverride::Init(const std::shared_ptr<IRemoteConfig>& remoteConfig, std::shared_ptr<InputConfig> inputConfig) {
    _inputConfig = std::move(inputConfig);
    remoteConfig->AddChanged([self = shared_from_this()] { self->Update(); });
    Update();
}

void InputConfigOverride::Update() const {
    if (!_inputConfig) return;
    try {
        // An exception ends Apply at the throwing call: overrides made before it stay, and those
        // after it are not reached.
        Apply();
    } catch (const std::exception& error) {
        // A remote document naming no control scheme changes nothing past that name.
        Logger::LogError("InputConfigOverride not applied: {0}", error.what());
    }
}

void InputConfigOverride::Apply() const {
    if (Accelerometer) _inputConfig->OverrideAccelerometer(*Accelerometer);
    if (LeftRight) _inputConfig->OverrideLeftRight(*LeftRight);
    // Unlike the two names below, a present but empty list is still passed on.
    if (ActiveControls) _inputConfig->OverrideActiveControls(*ActiveControls);
    if (DefaultControl && !DefaultControl->empty()) _inputConfig->OverrideDefaultControl(*DefaultControl);
    if (AlternativeTutorialControl && !AlternativeTutorialControl->empty()) _inputConfig->OverrideAlternativeTutorialControl(*AlternativeTutorialControl);
}

}  // namespace torvane
