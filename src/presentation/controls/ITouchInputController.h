#pragma once

#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "simulation/EngineTypes.h"

namespace torvane {

class ICar;

// One control scheme's panel: turns raw input (fingers, tilt, keys) into Left, Right, Accel
// and Break (spelled so) and a drag flag, which the HUD's controls read every frame. Only the
// selected scheme's panel is active. What the panel shows (tips, brake highlight and warning,
// the reverse tip, brake buttons) is decided here and drawn by the HUD's widgets from the
// events and states below.
class ITouchInputController : public platform::engine::ScriptBehaviour {
public:
    bool Accel = false;
    bool Break = false;
    bool Left = false;
    bool Right = false;
    bool IsDragging = false;

    // The panel's frame work, run by the controls' view while the panel is the selected one.
    virtual void Refresh() = 0;
    virtual void SetSensitivity(float sensitivity) = 0;
    virtual float Sensitivity() const = 0;
    virtual void ShowControlTips(float tipDuration, bool curveLeft, bool curveRight) = 0;
    virtual void SetReverseTipState(bool state) = 0;
    virtual void SetInitialDirection(Vector2 /*direction*/) {}
    virtual void HighlightBrakeButtons() = 0;
    // 0..1 shows the brake warning at that strength; below 0 clears it.
    virtual void CallBrakeAttention(float intensity) = 0;
    virtual void SetBrakeButtonsState(bool enable) = 0;
    // The player's car; the tilt panel does nothing without one.
    void SetDependencies(ICar* car);

    bool ReverseTipShown() const { return _reverseTipShown; }
    // The warning's strength on screen, below 0 when none shows.
    float BrakeAttention() const { return _brakeAttention; }

    // Raised when tips are to show now: seconds they stay, and the curve side they point to.
    platform::engine::Event<float, bool, bool> EventShowTips;
    // Raised when the brake buttons are to flash.
    platform::engine::Event<> EventHighlightBrakeButtons;

protected:
    ITouchInputController() = default;

    platform::engine::Ref<ICar> _car;
    bool _reverseTipShown = false;
    float _brakeAttention = -1.0f;
};

}  // namespace torvane
