#pragma once

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Event.h"
#include "platform/ui/PointerHandler.h"

namespace torvane::platform::ui {

// Raises onClick when a press and release land on it without a drag, while interactable.
// Listeners are the caller's own: a copy of the button starts with none.
class Button final : public engine::Behaviour, public PointerHandler {
public:
    Button() = default;
    Button(const Button& other) : engine::Behaviour(other), interactable(other.interactable) {}

    bool interactable = true;
    engine::Event<> onClick;

    bool Handles(PointerEventType type) const override { return type == PointerEventType::Click; }
    void OnPointerClick(PointerEventData&) override;
};

}  // namespace torvane::platform::ui
