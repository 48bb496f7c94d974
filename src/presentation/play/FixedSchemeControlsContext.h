#pragma once

#include <memory>

#include "match/MatchServices.h"
#include "presentation/controls/IControlsContext.h"

namespace torvane {

// The player's side of the controls when no application is around them: the scheme chosen
// before the race (or picked in it), the profile's progress, the race camera the player asks
// for, no head bob and no time away.
class FixedSchemeControlsContext final : public IControlsContext {
public:
    FixedSchemeControlsContext(ControlType scheme, std::shared_ptr<const IRaceProfile> profile)
        : _scheme(scheme), _profile(std::move(profile)) {}

    ControlType SelectedControl() const override { return _scheme; }
    void SetSelectedControl(ControlType scheme) { _scheme = scheme; }
    int RaceCount() const override { return _profile->RaceCount(); }
    bool IsTutorialStepFinished(TutorialStep step) const override { return _profile->IsTutorialStepFinished(step); }
    bool HeadBob() const override { return false; }
    double DaysSinceLastSession() const override { return 0.0; }
    platform::engine::Event<GameplayCameraType>& CameraTypeChanged() override { return _cameraTypeChanged; }
    platform::engine::Event<bool>& HeadBobChanged() override { return _headBobChanged; }

    // The player's camera setting; the race starts behind the car, low.
    GameplayCameraType CameraType() const { return _cameraType; }
    // Announces the new setting to whoever films the race.
    void SetCameraType(GameplayCameraType type) {
        _cameraType = type;
        _cameraTypeChanged.Invoke(type);
    }

private:
    ControlType _scheme;
    std::shared_ptr<const IRaceProfile> _profile;
    GameplayCameraType _cameraType = GameplayCameraType::BehindLow;
    platform::engine::Event<GameplayCameraType> _cameraTypeChanged;
    platform::engine::Event<bool> _headBobChanged;
};

}  // namespace torvane
