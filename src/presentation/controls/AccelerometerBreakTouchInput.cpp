/*
 * Polls the device once per Refresh and leaves the result in plain fields for the panel's reader:
 * tilt and touch in one class, keys in the other. Both keep the brake warning as a stored
 * intensity, filtered through Attention, with -1 meaning hidden.
 */
#include "presentation/controls/AccelerometerBreakTouchInput.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/input/Input.h"
#include "presentation/controls/TouchDrag.h"

namespace torvane {

using platform::engine::Input;

namespace {

// The warning shows only where braking is allowed; a negative intensity hides it.
float Attention(bool canBrake, float current, float intensity) {
    // While braking is barred a call changes nothing, so the -1 left by SetBrakeButtonsState stays
    // and the warning remains hidden.
    if (!canBrake) return current;
    return intensity >= 0.0f ? intensity : -1.0f;
}

}  // namespace

void AccelerometerBreakTouchInput::Refresh() {
    // Without a car the previous input is left as it was.
    if (!_car) return;
    Break = false;
    if (_touchDrag) {
        const auto& fingers = _touchDrag->Fingers();
        Break = std::any_of(fingers.begin(), fingers.end(),
                            [this](const TouchDrag::Finger& finger) { return brakeArea.Contains(finger.LastPosition); });
    }
    Accel = !Break;
    const float a = Input::acceleration().x;
    const float side = a < 0.0f ? -1.0f : 1.0f;
    // The curve covers magnitudes only, so the sign is put back afterwards: at sensitivity 1 a
    // lean of -0.25 g evaluates to 0.5 and steers -0.5.
    Direction = {side * accelToSteerCurve.Evaluate(std::abs(a) * _sensitivity), 0.0f};
}

void AccelerometerBreakTouchInput::ShowControlTips(float tipDuration, bool curveLeft, bool curveRight) {
    EventShowTips.Invoke(tipDuration > 0.0f ? tipDuration : DefaultTipSeconds, curveLeft, curveRight);
}

void AccelerometerBreakTouchInput::CallBrakeAttention(float intensity) {
    _brakeAttention = Attention(_canBrake, _brakeAttention, intensity);
}

void AccelerometerBreakTouchInput::SetBrakeButtonsState(bool enable) {
    _canBrake = enable;
    _brakeAttention = -1.0f;
}

void KeyboardInputView::Refresh() {
    Left = Input::GetKey("a");
    Right = Input::GetKey("d");
    Break = Input::GetKey("s");
    // The automatic throttle depends on Break, which must therefore be read first.
    Accel = keyboardAccel ? Input::GetKey("w") : !Break;
}

void KeyboardInputView::CallBrakeAttention(float intensity) { _brakeAttention = Attention(_canBrake, _brakeAttention, intensity); }

void KeyboardInputView::SetBrakeButtonsState(bool enable) {
    _canBrake = enable;
    _brakeAttention = -1.0f;
}

}  // namespace torvane
