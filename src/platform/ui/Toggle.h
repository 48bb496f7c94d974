#pragma once

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/CloneMap.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace torvane::platform::ui {

// An on/off switch: a click flips isOn, and `graphic` (the check mark) shows while it is on.
class Toggle final : public engine::Behaviour, public PointerHandler {
public:
    Toggle() = default;
    Toggle(const Toggle& other);

    bool interactable = true;
    engine::Ref<engine::Behaviour> graphic;
    engine::Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // Raises onValueChanged when the value changes.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    bool Handles(PointerEventType type) const override { return type == PointerEventType::Click; }
    void OnPointerClick(PointerEventData&) override;

protected:
    void OnCloned(const engine::CloneMap& map) override { graphic = map.Map(graphic); }
    void Start() override { ShowGraphic(); }

private:
    void ShowGraphic();
    bool isOn_ = false;
};

}  // namespace torvane::platform::ui
