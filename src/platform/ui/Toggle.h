#pragma once

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/CloneMap.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace torvane::platform::ui {

class ToggleGroup;

// An on/off switch: a click flips isOn, and `graphic` (the check mark) shows while it is on.
// In a group (tabs), turning one on turns the others off, and a click cannot turn off the
// last one on unless the group allows it.
class Toggle final : public engine::Behaviour, public PointerHandler {
public:
    Toggle() = default;
    Toggle(const Toggle& other);

    bool interactable = true;
    engine::Ref<engine::Behaviour> graphic;
    engine::Event<bool> onValueChanged;

    ToggleGroup* group() const { return _group.Get(); }
    // Leaves the old group and joins the new one (none with null).
    void SetGroup(ToggleGroup* group);

    bool isOn() const { return _isOn; }
    // Raises onValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    bool Handles(PointerEventType type) const override { return type == PointerEventType::Click; }
    void OnPointerClick(PointerEventData&) override;

protected:
    void OnCloned(const engine::CloneMap& map) override;
    void Start() override { ShowGraphic(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void ShowGraphic();
    bool _isOn = false;
    engine::Ref<ToggleGroup> _group;
};

}  // namespace torvane::platform::ui
