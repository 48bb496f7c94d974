/*
 * Turns finger positions into steering and keeps the accelerate and brake flags between frames.
 * Refresh clears Left, Right and IsDragging and rebuilds them from the tracker's fingers, while
 * Accel and Break stay as the brake button or the end of the reverse tip last set them. The
 * both-to-brake panel sets those two from its areas instead, when braking is enabled.
 */
#include "presentation/controls/LeftRightBreakTouchInputController.h"

#include "presentation/controls/TouchDrag.h"

namespace torvane {

void LeftRightBreakTouchInputController::FirstFrame() {
    // Without this, each Refresh would undo the Accel = false of a held brake.
    if (_firstFrameDone) return;
    _firstFrameDone = true;
    Accel = true;
}

void LeftRightBreakTouchInputController::Refresh() {
    FirstFrame();
    IsDragging = Left = Right = false;
    if (_touchDrag == nullptr) return;
    for (const TouchDrag::Finger& finger : _touchDrag->Fingers()) {
        Left = Left || leftArea.Contains(finger.LastPosition);
        Right = Right || rightArea.Contains(finger.LastPosition);
        IsDragging = true;
    }
}

void LeftRightBreakTouchInputController::ShowControlTips(float tipDuration, bool curveLeft, bool curveRight) {
    if (_activatedTipsOnce) return;
    _activatedTipsOnce = true;
    EventShowTips.Invoke(tipDuration, curveLeft, curveRight);
}

void LeftRightBreakTouchInputController::SetReverseTipState(bool state) {
    // Repeated calls with false must stop here, or they would release a brake that is being held.
    if (state == _reverseTipShown) return;
    _reverseTipShown = state;
    if (!state) {
        Accel = true;
        Break = false;
    }
}

void LeftRightBreakTouchInputController::BrakeTriggered() {
    Accel = false;
    Break = true;
}

void LeftRightBreakTouchInputController::BrakeReleased() {
    Accel = true;
    Break = false;
}

void LeftRightBothBreakTouchInputController::Refresh() {
    FirstFrame();
    IsDragging = Left = Right = false;
    if (_touchDrag == nullptr) return;
    for (const TouchDrag::Finger& finger : _touchDrag->Fingers()) {
        Left = Left || leftArea.Contains(finger.LastPosition);
        Right = Right || rightArea.Contains(finger.LastPosition);
        IsDragging = true;
        // Applied after every finger: with three fingers the last one's result stands.
        if (_brakeEnable) {
            // With one finger on each side, the second pass finds both set, brakes and clears
            // them, so the car does not steer while braking.
            if (Left && Right) {
                Accel = false;
                Break = true;
                Left = Right = false;
            } else {
                Accel = true;
                Break = false;
            }
        }
    }
}

void LeftRightBothBreakTouchInputController::ShowControlTips(float tipDuration, bool curveLeft, bool curveRight) {
    EventShowTips.Invoke(tipDuration, curveLeft, curveRight);
}

}  // namespace torvane
