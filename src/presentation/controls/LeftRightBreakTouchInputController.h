#pragma once

#include "presentation/controls/ITouchInputController.h"
#include "presentation/controls/ScreenRect.h"

namespace torvane {

class TouchDrag;

// The panel of the left/right schemes (opposing side, same side, less area): a finger in the
// left or right area steers, the car always accelerates, and brake buttons brake. The schemes
// differ only in the areas and buttons of their layout.
class LeftRightBreakTouchInputController : public ITouchInputController {
public:
    explicit LeftRightBreakTouchInputController(TouchDrag* touchDrag = nullptr) : _touchDrag(touchDrag) {}

    // The two areas in screen pixels.
    ScreenRect leftArea;
    ScreenRect rightArea;

    void SetTouchDrag(TouchDrag* touchDrag) { _touchDrag = touchDrag; }

    void Refresh() override;
    void SetSensitivity(float sensitivity) override { _sensitivity = sensitivity; }
    float Sensitivity() const override { return _sensitivity; }
    // On the first call only.
    void ShowControlTips(float tipDuration, bool curveLeft, bool curveRight) override;
    void SetReverseTipState(bool state) override;
    void HighlightBrakeButtons() override { EventHighlightBrakeButtons.Invoke(); }
    void CallBrakeAttention(float intensity) override { _brakeAttention = intensity < 0.0f ? -1.0f : intensity; }
    void SetBrakeButtonsState(bool enable) override { _brakeButtonsShown = enable; }

    // Wired to the brake buttons' press and release.
    void BrakeTriggered();
    void BrakeReleased();

    bool BrakeButtonsShown() const { return _brakeButtonsShown; }

protected:
    // The car accelerates from the panel's first active frame.
    void FirstFrame();

    TouchDrag* _touchDrag;
    bool _firstFrameDone = false;
    float _sensitivity = 1.0f;
    bool _activatedTipsOnce = false;
    bool _brakeButtonsShown = true;
};

// The panel of the both-to-brake scheme: holding both areas brakes when braking is allowed.
class LeftRightBothBreakTouchInputController : public LeftRightBreakTouchInputController {
public:
    using LeftRightBreakTouchInputController::LeftRightBreakTouchInputController;

    void Refresh() override;
    // On every call.
    void ShowControlTips(float tipDuration, bool curveLeft, bool curveRight) override;
    void HighlightBrakeButtons() override {}
    void CallBrakeAttention(float) override {}
    void SetBrakeButtonsState(bool enable) override { _brakeEnable = enable; }
    bool BrakeEnabled() const { return _brakeEnable; }

private:
    bool _brakeEnable = false;
};

}  // namespace torvane
