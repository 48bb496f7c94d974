#pragma once

#include "platform/engine/math/AnimationCurve.h"
#include "presentation/controls/ITouchInputController.h"
#include "presentation/controls/ScreenRect.h"

namespace torvane {

class TouchDrag;

// The tilt scheme's panel: the device's sideways lean steers through a curve, and a finger in
// the brake area brakes; otherwise the car accelerates.
class AccelerometerBreakTouchInput : public ITouchInputController {
public:
    static constexpr float DefaultTipSeconds = 3.0f;

    explicit AccelerometerBreakTouchInput(TouchDrag* touchDrag = nullptr) : _touchDrag(touchDrag) {}

    ScreenRect brakeArea;
    // From the lean (g, times the sensitivity) to steering 0..1; full lock at half a g.
    platform::engine::AnimationCurve accelToSteerCurve = platform::engine::AnimationCurve::Linear(0.0f, 0.0f, 0.5f, 1.0f);

    // x in the curve's range, y 0.
    Vector2 Direction;

    void SetTouchDrag(TouchDrag* touchDrag) { _touchDrag = touchDrag; }

    void Refresh() override;
    void SetSensitivity(float sensitivity) override { _sensitivity = sensitivity; }
    float Sensitivity() const override { return _sensitivity; }
    // The tip stays tipDuration seconds, or 3 s when that is 0 or less.
    void ShowControlTips(float tipDuration, bool curveLeft, bool curveRight) override;
    void SetReverseTipState(bool) override {}
    void HighlightBrakeButtons() override {}
    void CallBrakeAttention(float intensity) override;
    void SetBrakeButtonsState(bool enable) override;

private:
    TouchDrag* _touchDrag;
    float _sensitivity = 1.0f;
    bool _canBrake = false;
};

// The keyboard scheme's panel: A and D steer, S brakes, and the car accelerates unless S is
// held (or, with keyboardAccel, while W is held).
class KeyboardInputView : public ITouchInputController {
public:
    bool keyboardAccel = false;

    void Refresh() override;
    void SetSensitivity(float sensitivity) override { _sensitivity = sensitivity; }
    float Sensitivity() const override { return _sensitivity; }
    void ShowControlTips(float, bool, bool) override {}
    void SetReverseTipState(bool) override {}
    void HighlightBrakeButtons() override {}
    void CallBrakeAttention(float intensity) override;
    void SetBrakeButtonsState(bool enable) override;

private:
    float _sensitivity = 1.0f;
    bool _canBrake = false;
};

}  // namespace torvane
