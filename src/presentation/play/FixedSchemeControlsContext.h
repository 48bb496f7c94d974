#pragma once

#include <memory>

#include "match/MatchServices.h"
#include "presentation/controls/IControlsContext.h"

namespace torvane {

// The player's side of the controls when no application is around them: one scheme, chosen
// before the race (on the command line), the profile's progress, no head bob and no time away.
class FixedSchemeControlsContext final : public IControlsContext {
public:
    FixedSchemeControlsContext(ControlType scheme, std::shared_ptr<const IRaceProfile> profile)
        : _scheme(scheme), _profile(std::move(profile)) {}

    ControlType SelectedControl() const override { return _scheme; }
    int RaceCount() const override { return _profile->RaceCount(); }
    bool IsTutorialStepFinished(TutorialStep step) const override { return _profile->IsTutorialStepFinished(step); }
    bool HeadBob() const override { return false; }
    double DaysSinceLastSession() const override { return 0.0; }
    platform::engine::Event<GameplayCameraType>& CameraTypeChanged() override { return _cameraTypeChanged; }
    platform::engine::Event<bool>& HeadBobChanged() override { return _headBobChanged; }

private:
    ControlType _scheme;
    std::shared_ptr<const IRaceProfile> _profile;
    platform::engine::Event<GameplayCameraType> _cameraTypeChanged;
    platform::engine::Event<bool> _headBobChanged;
};

}  // namespace torvane
