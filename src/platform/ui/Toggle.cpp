#include "platform/ui/Toggle.h"

#include "platform/ui/ToggleGroup.h"

namespace torvane::platform::ui {

Toggle::Toggle(const Toggle& other)
    : engine::Behaviour(other), interactable(other.interactable), graphic(other.graphic), isOn_(other.isOn_), group_(other.group_) {}

void Toggle::OnCloned(const engine::CloneMap& map) {
    graphic = map.Map(graphic);
    group_ = map.Map(group_);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_.Get() == group) return;
    if (group_ && isActiveAndEnabled()) group_->Leave(*this);
    group_ = group;
    if (group_ && isActiveAndEnabled()) group_->Join(*this);
}

void Toggle::OnEnable() {
    if (group_) group_->Join(*this);
}

void Toggle::OnDisable() {
    if (group_) group_->Leave(*this);
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    ShowGraphic();
    // The group turns the others off before anyone hears of this one.
    if (isOn_ && group_) group_->NotifyToggleOn(*this);
    onValueChanged.Invoke(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    ShowGraphic();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!interactable || !isActiveAndEnabled()) return;
    if (isOn_ && group_ && !group_->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

void Toggle::ShowGraphic() {
    if (graphic) graphic->SetEnabled(isOn_);
}

}  // namespace torvane::platform::ui
