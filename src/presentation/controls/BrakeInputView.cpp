/*
 * Turns pointer presses and releases into held state and events. The state is stored before
 * listeners are invoked, so a listener that asks Held gets the new value.
 */
#include "presentation/controls/BrakeInputView.h"

#include "platform/engine/core/Entity.h"

namespace torvane {

using platform::ui::PointerEventType;

bool BrakeInputView::Handles(PointerEventType type) const { return type == PointerEventType::Down || type == PointerEventType::Up; }

void BrakeInputView::BrakeTriggered() {
    _held = true;
    OnBrakeTriggered.Invoke();
    ShowPressed(true);
}

void BrakeInputView::BrakeReleased() {
    _held = false;
    OnBrakeReleased.Invoke();
    ShowPressed(false);
}

void BrakeInputView::OnDisable() {
    // The check avoids a release event with no press before it.
    if (_held) BrakeReleased();
}

void BrakeInputView::ShowPressed(bool pressed) {
    if (_pressedVisual != nullptr) _pressedVisual->SetActive(pressed);
    if (_relaxedVisual != nullptr) _relaxedVisual->SetActive(!pressed);
}

bool HoldButton::Handles(PointerEventType type) const { return type == PointerEventType::Down || type == PointerEventType::Up; }

void HoldButton::SetHeld(bool held) {
    // Repeats are dropped, so disabling an unheld button raises no event.
    if (held == _held) return;
    _held = held;
    OnHeldChanged.Invoke(held);
}

}  // namespace torvane
