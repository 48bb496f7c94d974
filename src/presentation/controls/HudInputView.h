#pragma once

#include "config/driving/ControlType.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "presentation/cameras/GameplayCameraType.h"
#include "simulation/EngineTypes.h"

namespace torvane {

class AccelerometerBreakTouchInput;
class ITouchInputController;
class KeyboardInputView;
class LeftRightBothBreakTouchInputController;
class LeftRightBreakTouchInputController;
class TouchDrag;

// The in-race controls' view: keeps the six scheme panels, activates only the selected one,
// and each frame, as soon as the frame's input is in place (before the physics steps, so a
// press drives the car in the same frame), runs the finger tracker and the selected panel and
// forwards the panel's state to the controller. It also holds what the controls show around the panels (the rear-view button,
// the braking indicator, the direction arrow of the top-down camera) as states the HUD's
// widgets draw.
class HudInputView : public platform::engine::ScriptBehaviour {
public:
    struct Panels {
        LeftRightBreakTouchInputController* leftRightOpposingSide = nullptr;
        LeftRightBreakTouchInputController* leftRightOpposingSideLessArea = nullptr;
        LeftRightBreakTouchInputController* leftRightSameSide = nullptr;
        LeftRightBothBreakTouchInputController* leftRightOpposingSideBothToBreak = nullptr;
        AccelerometerBreakTouchInput* accelerometer = nullptr;
        KeyboardInputView* keyboard = nullptr;
    };

    explicit HudInputView(Panels panels) : _panels(panels) {}

    // A view with its six panels on child objects sharing one finger tracker; the areas and
    // buttons are the HUD layout's to set.
    static HudInputView* Create();

    // (left, right, accel, brake, sensitivity)
    platform::engine::Event<bool, bool, bool, bool, float> OnLeftRight;
    platform::engine::Event<bool, bool, bool, bool, float> OnProcessKeyboard;
    // (direction, accel, brake)
    platform::engine::Event<Vector2, bool, bool> OnHandleAccelerometer;
    platform::engine::Event<> OnProcessJoystick;
    platform::engine::Event<bool> OnRearViewChange;

    // Activates exactly the panel of the scheme; None has none.
    void SetControlType(ControlType controlType);
    ControlType CurrentControlType() const { return _controlType; }
    // The selected scheme's panel; none for None.
    ITouchInputController* SelectedPanel() const { return PanelOf(_controlType); }
    ITouchInputController* PanelOf(ControlType controlType) const;
    const Panels& GetPanels() const { return _panels; }
    TouchDrag* FingerTracker() const { return _touchDrag; }

    // The model's rear-view permission, set once at set-up.
    void SetDisplayRearViewButton(bool display);
    // The rear-view button shows only behind the car (low chase camera) and when allowed; the
    // arrow only from the top.
    void ChangeCamera(GameplayCameraType type);
    // Bound to the rear-view button's press and release.
    void SetRearView(bool held) { OnRearViewChange.Invoke(held); }
    void SetBrakeButtonsState(bool enable);

    void UpdateBraking(bool braking) { _brakingShown = braking; }
    void SetInputDirectionVisualEuler(Vector3 localEuler) { _inputDirectionEuler = localEuler; }

    bool RearViewButtonShown() const { return _rearViewButtonShown; }
    bool BrakingShown() const { return _brakingShown; }
    bool InputDirectionVisualShown() const { return _inputDirectionVisualShown; }
    Vector3 InputDirectionVisualEuler() const { return _inputDirectionEuler; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void ForwardInput();

    Panels _panels;
    platform::engine::Event<>::Subscription _frameSubscription = 0;
    TouchDrag* _touchDrag = nullptr;
    ControlType _controlType = ControlType::None;
    bool _displayReadViewButton = false;
    bool _rearViewButtonShown = false;
    bool _brakingShown = false;
    bool _inputDirectionVisualShown = false;
    Vector3 _inputDirectionEuler;
};

}  // namespace torvane
