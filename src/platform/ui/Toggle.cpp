/*
 * Holds one on/off state and makes the graphic and the group follow it. A click must pass the
 * interactable and group checks before it reaches SetIsOn. A toggle given a group while disabled
 * joins it later, in OnEnable.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/ToggleGroup.h"

namespace torvane::platform::ui {

Toggle::Toggle(const Toggle& other)
    : engine::Behaviour(other), interactable(other.interactable), graphic(other.graphic), _isOn(other._isOn), _group(other._group) {}

void Toggle::OnCloned(const engine::CloneMap& map) {
    graphic = map.Map(graphic);
    _group = map.Map(_group);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (_group.Get() == group) return;
    if (_group && isActiveAndEnabled()) _group->Leave(*this);
    _group = group;
    if (_group && isActiveAndEnabled()) _group->Join(*this);
}

void Toggle::OnEnable() {
    if (_group) _group->Join(*this);
}

void Toggle::OnDisable() {
    if (_group) _group->Leave(*this);
}

void Toggle::SetIsOn(bool on) {
    if (on == _isOn) return;
    // Stored before the group is told: the group answers by calling SetIsOn(false) on the others,
    // and those, now off, report nothing back, so the calls end there.
    _isOn = on;
    ShowGraphic();
    // The group turns the others off before anyone hears of this one.
    if (_isOn && _group) _group->NotifyToggleOn(*this);
    onValueChanged.Invoke(_isOn);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    _isOn = on;
    ShowGraphic();
}

void Toggle::OnPointerClick(PointerEventData&) {
    if (!interactable || !isActiveAndEnabled()) return;
    if (_isOn && _group && !_group->allowSwitchOff) return;
    SetIsOn(!_isOn);
}

void Toggle::ShowGraphic() {
    if (graphic) graphic->SetEnabled(_isOn);
}

}  // namespace torvane::platform::ui
