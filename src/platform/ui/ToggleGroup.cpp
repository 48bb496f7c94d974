/*
 * Keeps the list of joined toggles and switches the others off when one reports that it came on.
 * The switching goes through SetIsOn, whose listeners may make toggles join or leave. Loops that
 * call it therefore walk a copy of the list.
 */
#include "platform/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/ui/Toggle.h"

namespace torvane::platform::ui {

Toggle* ToggleGroup::ActiveToggle() const {
    for (const auto& toggle : _toggles) {
        if (toggle && toggle->isOn()) return toggle.Get();
    }
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
    const bool allowed = allowSwitchOff;
    allowSwitchOff = true;
    for (const auto& toggle : std::vector<engine::Ref<Toggle>>(_toggles)) {
        if (toggle) toggle->SetIsOn(false);
    }
    allowSwitchOff = allowed;
}

void ToggleGroup::Join(Toggle& toggle) {
    const auto known = std::find_if(_toggles.begin(), _toggles.end(), [&](const engine::Ref<Toggle>& own) { return own.Get() == &toggle; });
    if (known != _toggles.end()) return;
    _toggles.emplace_back(&toggle);
    // A second toggle that arrives on gives way to the one already on.
    if (toggle.isOn()) {
        // If A is on and B joins while on, B goes off without raising onValueChanged and A stays
        // the choice.
        for (const auto& other : _toggles) {
            if (other && other.Get() != &toggle && other->isOn()) {
                toggle.SetIsOnWithoutNotify(false);
                break;
            }
        }
    }
}

void ToggleGroup::Leave(Toggle& toggle) {
    // References that have become empty are dropped on the same pass.
    std::erase_if(_toggles, [&](const engine::Ref<Toggle>& own) { return !own || own.Get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle) {
    for (const auto& other : std::vector<engine::Ref<Toggle>>(_toggles)) {
        if (other && other.Get() != &toggle) other->SetIsOn(false);
    }
    onActiveChanged.Invoke(&toggle);
}

}  // namespace torvane::platform::ui
