/*
 * Turns held keys into a two-axis direction. Steering is a signed ramp time kept between calls and
 * mapped through a curve to x, while the throttle goes straight from the keys to y. The two paths
 * write separate halves of the direction, so their order does not matter, but each steering call
 * moves the ramp on and belongs once in a step.
 */
#include "presentation/testing/DigitalInputController.h"

#include "platform/engine/core/Time.h"
#include "presentation/controls/SteeringRamp.h"

namespace torvane {

using SteeringRamp::Step;

DigitalInputController::DigitalInputController(platform::engine::AnimationCurve inputTimeToInputValue, float singleInputMaxTime,
                                               float bothInputMaxTime, float noInputMaxTime)
    : _inputTimeToInputValue(std::move(inputTimeToInputValue)),
      _singleInputMaxTime(singleInputMaxTime),
      _bothInputMaxTime(bothInputMaxTime),
      _noInputMaxTime(noInputMaxTime) {}

void DigitalInputController::HandleThrottle(bool down, bool up) {
    if (up) {
        _direction.y = 1.0f;
        _throttling = true;
    } else if (down) {
        _direction.y = -1.0f;
        _throttling = true;
    } else if (_throttling) {
        _direction.y = 0.0f;
        _throttling = false;
    }
}

void DigitalInputController::HandleSteering(bool left, bool right, float sensitivity) {
    HandleSteering(left, right, sensitivity, platform::engine::Time::deltaTime());
}

void DigitalInputController::HandleSteering(bool left, bool right, float sensitivity, float deltaTime) {
    if (left && !right) {
        _inputTime -= Step(deltaTime, _singleInputMaxTime, sensitivity);
    } else if (right && !left) {
        _inputTime += Step(deltaTime, _singleInputMaxTime, sensitivity);
    } else if (_inputTime != 0.0f) {
        const float move = Step(deltaTime, left && right ? _bothInputMaxTime : _noInputMaxTime, sensitivity);
        // With a time of 0.05 and a move of 0.08, next is -0.03. The sign has changed, so the time
        // becomes 0 rather than swinging about the centre.
        const float next = _inputTime - MathHelpers::Sign(_inputTime) * move;
        // The return stops at the centre.
        _inputTime = (_inputTime > 0.0f) == (next > 0.0f) && next != 0.0f ? next : 0.0f;
    }
    // Without the limit a long hold would wind the time up past full lock, and the return would
    // lag after release.
    _inputTime = MathHelpers::Clamp(_inputTime, -1.0f, 1.0f);
    _direction.x = _inputTimeToInputValue.Evaluate(_inputTime);
}

}  // namespace torvane
