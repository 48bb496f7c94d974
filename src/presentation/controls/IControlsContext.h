#pragma once

#include "config/driving/ControlType.h"
#include "match/MatchServices.h"
#include "platform/engine/core/Event.h"
#include "presentation/cameras/GameplayCameraType.h"

namespace torvane {

// What the in-race controls read of the player and the device around them: the selected
// scheme, the profile's progress and camera settings, and the time since the last session.
// The application builds it from its game context.
class IControlsContext {
public:
    virtual ~IControlsContext() = default;
    virtual ControlType SelectedControl() const = 0;
    virtual int RaceCount() const = 0;
    virtual bool IsTutorialStepFinished(TutorialStep step) const = 0;
    virtual bool HeadBob() const = 0;
    // Days between the trusted clock's now and the analytics module's last session.
    virtual double DaysSinceLastSession() const = 0;
    virtual platform::engine::Event<GameplayCameraType>& CameraTypeChanged() = 0;
    virtual platform::engine::Event<bool>& HeadBobChanged() = 0;
};

}  // namespace torvane
