#pragma once

#include <vector>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"

namespace torvane::platform::ui {

class Toggle;

// One choice among toggles (a row of tabs): the enabled toggles that name this group, at most
// one on at a time. With allowSwitchOff false a click on the toggle that is on leaves it on.
class ToggleGroup final : public engine::Behaviour {
public:
    ToggleGroup() = default;
    // A copy starts with no toggles and no listeners: its own toggles join it when enabled.
    ToggleGroup(const ToggleGroup& other) : engine::Behaviour(other), allowSwitchOff(other.allowSwitchOff) {}

    bool allowSwitchOff = false;
    // Raised with the toggle just turned on.
    engine::Event<Toggle*> onActiveChanged;

    // The toggle that is on, or null.
    Toggle* ActiveToggle() const;
    bool AnyTogglesOn() const { return ActiveToggle() != nullptr; }
    void SetAllTogglesOff();
    const std::vector<engine::Ref<Toggle>>& toggles() const { return _toggles; }

    // Toggles call these.
    void Join(Toggle& toggle);
    void Leave(Toggle& toggle);
    void NotifyToggleOn(Toggle& toggle);

private:
    std::vector<engine::Ref<Toggle>> _toggles;
};

}  // namespace torvane::platform::ui
