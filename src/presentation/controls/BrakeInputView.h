#pragma once

#include "platform/engine/core/Event.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/ui/PointerHandler.h"

namespace torvane {

// A brake button on the HUD: held from the press to its release, wherever the release lands;
// the pressed and released looks follow. Its events are wired to the panel's BrakeTriggered
// and BrakeReleased.
class BrakeInputView : public platform::engine::ScriptBehaviour, public platform::ui::PointerHandler {
public:
    platform::engine::Entity* _pressedVisual = nullptr;
    platform::engine::Entity* _relaxedVisual = nullptr;

    platform::engine::Event<> OnBrakeTriggered;
    platform::engine::Event<> OnBrakeReleased;

    void BrakeTriggered();
    void BrakeReleased();
    bool Held() const { return _held; }

    bool Handles(platform::ui::PointerEventType type) const override;
    void OnPointerDown(platform::ui::PointerEventData&) override { BrakeTriggered(); }
    void OnPointerUp(platform::ui::PointerEventData&) override { BrakeReleased(); }

protected:
    // A button hidden while held lets go.
    void OnDisable() override;

private:
    void ShowPressed(bool pressed);

    bool _held = false;
};

// A button held down for as long as the press lasts (the rear-view button).
class HoldButton : public platform::engine::ScriptBehaviour, public platform::ui::PointerHandler {
public:
    // (held)
    platform::engine::Event<bool> OnHeldChanged;

    bool Held() const { return _held; }
    bool Handles(platform::ui::PointerEventType type) const override;
    void OnPointerDown(platform::ui::PointerEventData&) override { SetHeld(true); }
    void OnPointerUp(platform::ui::PointerEventData&) override { SetHeld(false); }

protected:
    void OnDisable() override { SetHeld(false); }

private:
    void SetHeld(bool held);

    bool _held = false;
};

}  // namespace torvane
