#include "platform/ui/Toggle.h"

namespace torvane::platform::ui {

Toggle::Toggle(const Toggle& other)
    : engine::Behaviour(other), interactable(other.interactable), graphic(other.graphic), isOn_(other.isOn_) {}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    ShowGraphic();
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (interactable && isActiveAndEnabled()) SetIsOn(!isOn_);
}

void Toggle::ShowGraphic() {
    if (graphic) graphic->SetEnabled(isOn_);
}

}  // namespace torvane::platform::ui
