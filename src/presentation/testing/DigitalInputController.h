#pragma once

#include "platform/engine/math/AnimationCurve.h"
#include "simulation/EngineTypes.h"

namespace torvane {

// Held digital keys (left, right, up, down) turned into the analogue input direction the
// cars' input handlers take: the steering ramps toward full lock while a side is held and back
// to the centre when released; the throttle is +1, -1 or 0.
class DigitalInputController {
public:
    // Times in seconds at sensitivity 1: centre to full lock with one side held, full lock back
    // to the centre with both held and with none held.
    DigitalInputController(platform::engine::AnimationCurve inputTimeToInputValue, float singleInputMaxTime, float bothInputMaxTime,
                           float noInputMaxTime);

    // up wins when both are held; releasing the last throttle key writes 0 once.
    void HandleThrottle(bool down, bool up);
    // Advances the ramp by the frame's time.
    void HandleSteering(bool left, bool right, float sensitivity);
    void HandleSteering(bool left, bool right, float sensitivity, float deltaTime);

    // x steering, y throttle.
    Vector2 Direction() const { return _direction; }
    float InputTime() const { return _inputTime; }

private:
    platform::engine::AnimationCurve _inputTimeToInputValue;
    bool _throttling = false;
    float _inputTime = 0.0f;
    float _singleInputMaxTime;
    float _bothInputMaxTime;
    float _noInputMaxTime;
    Vector2 _direction;
};

}  // namespace torvane
