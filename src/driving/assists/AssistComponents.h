#pragma once

#include "config/driving/AssistConfig.h"
#include "platform/engine/core/MonoBehaviour.h"

namespace torvane {

class ICar;
class IHudInputController;

// The driving assists as the player's input handler uses them. Each is a component on the
// player's car; the assists themselves derive from these bases.

// Corrects the steering angle toward a clean line on straights and through curves.
class ASteeringAssistComponent : public platform::engine::MonoBehaviour {
public:
    virtual void UpdateConfig(bool enabled, const SteeringAssistCalibration& data) = 0;
    // Degrees in, degrees out.
    virtual float Apply(ICar& car, float steeringAngle) = 0;
};

// Pulls the steering toward the track's centre and ideal lines.
class ATrackAssist : public platform::engine::MonoBehaviour {
public:
    virtual void UpdateConfig(const TrackAssistCalibration& data) = 0;
    // Degrees in, degrees out.
    virtual float Apply(float steeringAngle) = 0;
};

// Caps the speed before and in curves by braking or easing the throttle.
class ABrakeAssist : public platform::engine::MonoBehaviour {
public:
    virtual void UpdateConfig(const BrakeAssistCalibration& data) = 0;
    // The vertical input (+1 throttle, -1 brake) in, the assisted one out.
    virtual float Apply(float inputBrakeIntensity, bool lastLap) = 0;
};

// Warns on the brake buttons where braking will be needed.
class AHUDBrakeAssist : public platform::engine::MonoBehaviour {
public:
    virtual void SetIHudInputController(IHudInputController* vc) = 0;
    virtual void UpdateConfig(const BrakeAssistCalibration& data) = 0;
    // Once per rendered frame while the warning is on.
    virtual void Apply(bool lastLap) = 0;
    // Clears any warning on screen.
    virtual void Reset() = 0;
};

}  // namespace torvane
