/*
 * Builds one panel per control scheme under a single root entity, switches between them, and
 * passes the selected one's state on as events. Create gives the same TouchDrag to the left/right
 * and accelerometer panels, while the keyboard panel gets none. SetControlType stores the scheme
 * and activates its panel. From then on a frame subscription, held between OnEnable and OnDisable,
 * runs ForwardInput: the finger tracker first, then the panel, then the event that belongs to the
 * scheme. The camera and rear-view calls just set flags that the widgets read.
 */
#include "presentation/controls/HudInputView.h"

#include "platform/engine/core/Entity.h"
#include "platform/engine/input/Input.h"
#include "presentation/controls/AccelerometerBreakTouchInput.h"
#include "presentation/controls/LeftRightBreakTouchInputController.h"
#include "presentation/controls/TouchDrag.h"

namespace torvane {

using platform::engine::Entity;

HudInputView* HudInputView::Create() {
    Entity* root = Entity::Create("HudInputView");
    auto* touchDrag = root->AddComponent<TouchDrag>();
    // Each panel gets an entity of its own, so SetControlType can switch it off without touching
    // the root, which carries the tracker and the view.
    const auto child = [root](const char* name) {
        Entity* object = Entity::Create(name);
        object->transform()->SetParent(root->transform(), false);
        return object;
    };
    Panels panels;
    panels.leftRightOpposingSide = child("LeftRightOpposingSide")->AddComponent<LeftRightBreakTouchInputController>(touchDrag);
    panels.leftRightOpposingSideLessArea =
        child("LeftRightOpposingSideLessArea")->AddComponent<LeftRightBreakTouchInputController>(touchDrag);
    panels.leftRightSameSide = child("LeftRightSameSide")->AddComponent<LeftRightBreakTouchInputController>(touchDrag);
    panels.leftRightOpposingSideBothToBreak =
        child("LeftRightOpposingSideBothToBrake")->AddComponent<LeftRightBothBreakTouchInputController>(touchDrag);
    panels.accelerometer = child("Accelerometer")->AddComponent<AccelerometerBreakTouchInput>(touchDrag);
    panels.keyboard = child("Keyboard")->AddComponent<KeyboardInputView>();
    auto* view = root->AddComponent<HudInputView>(panels);
    // The constructor takes only the panels, so the tracker is filled in here; ForwardInput skips
    // tracking while it is null.
    view->_touchDrag = touchDrag;
    return view;
}

ITouchInputController* HudInputView::PanelOf(ControlType controlType) const {
    switch (controlType) {
        case ControlType::LeftRightOpposingSide: return _panels.leftRightOpposingSide;
        case ControlType::Accelerometer: return _panels.accelerometer;
        case ControlType::Keyboard: return _panels.keyboard;
        case ControlType::LeftRightSameSide: return _panels.leftRightSameSide;
        case ControlType::LeftRightOpposingSideBothToBrake: return _panels.leftRightOpposingSideBothToBreak;
        case ControlType::LeftRightOpposingSideLessArea: return _panels.leftRightOpposingSideLessArea;
        case ControlType::None: return nullptr;
    }
    // Reached by a value that no case names; callers treat it like None.
    return nullptr;
}

void HudInputView::SetControlType(ControlType controlType) {
    _controlType = controlType;
    ITouchInputController* selected = PanelOf(controlType);
    const ControlType order[] = {ControlType::LeftRightOpposingSide,
                                 ControlType::LeftRightOpposingSideLessArea,
                                 ControlType::LeftRightSameSide,
                                 ControlType::Accelerometer,
                                 ControlType::Keyboard,
                                 ControlType::LeftRightOpposingSideBothToBrake};
    for (ControlType type : order) {
        // With None, selected is null and equals no panel that gets this far, so all of them are
        // switched off.
        if (ITouchInputController* panel = PanelOf(type)) panel->entity()->SetActive(panel == selected);
    }
}

void HudInputView::SetDisplayRearViewButton(bool display) {
    // The permission is kept apart from the shown state because ChangeCamera needs it again: after
    // a switch away from BehindLow and back, the button returns only if it was allowed.
    _displayReadViewButton = display;
    _rearViewButtonShown = display;
}

void HudInputView::ChangeCamera(GameplayCameraType type) {
    _inputDirectionVisualShown = GameplayCameraTypeExtensions::IsFromTop(type);
    _rearViewButtonShown = type == GameplayCameraType::BehindLow && _displayReadViewButton;
}

// Goes to inactive panels too, so the state already holds when the scheme changes. Its effect
// depends on the panel: the left/right ones show or hide their button, the both-to-brake one
// allows or forbids braking with two areas.
void HudInputView::SetBrakeButtonsState(bool enable) {
    const ControlType all[] = {ControlType::Accelerometer,
                               ControlType::Keyboard,
                               ControlType::LeftRightOpposingSide,
                               ControlType::LeftRightSameSide,
                               ControlType::LeftRightOpposingSideLessArea,
                               ControlType::LeftRightOpposingSideBothToBrake};
    for (ControlType type : all) {
        if (ITouchInputController* panel = PanelOf(type)) panel->SetBrakeButtonsState(enable);
    }
}

void HudInputView::OnEnable() {
    // Zero means not subscribed. The check prevents a second subscription, which would forward the
    // input twice a frame.
    if (_frameSubscription == 0) _frameSubscription = platform::engine::Input::frameBegun().Subscribe([this] { ForwardInput(); });
}

void HudInputView::OnDisable() {
    if (_frameSubscription != 0) platform::engine::Input::frameBegun().Unsubscribe(_frameSubscription);
    _frameSubscription = 0;
}

void HudInputView::ForwardInput() {
    ITouchInputController* panel = SelectedPanel();
    // An inactive panel does no frame work.
    if (panel == nullptr || !panel->isActiveAndEnabled()) return;
    // Must come before Refresh, since the left/right panels read the tracker's fingers there.
    if (_touchDrag) _touchDrag->Track();
    panel->Refresh();
    switch (_controlType) {
        case ControlType::LeftRightOpposingSide:
        case ControlType::LeftRightSameSide:
        case ControlType::LeftRightOpposingSideBothToBrake:
        case ControlType::LeftRightOpposingSideLessArea:
            OnLeftRight.Invoke(panel->Left, panel->Right, panel->Accel, panel->Break, panel->Sensitivity());
            break;
        // The base panel type has no Direction, so it is read through the typed pointer, which is
        // the same object as panel for this scheme.
        case ControlType::Accelerometer: OnHandleAccelerometer.Invoke(_panels.accelerometer->Direction, panel->Accel, panel->Break); break;
        case ControlType::Keyboard:
            OnProcessKeyboard.Invoke(panel->Left, panel->Right, panel->Accel, panel->Break, panel->Sensitivity());
            break;
        case ControlType::None: break;
    }
}

}  // namespace torvane
