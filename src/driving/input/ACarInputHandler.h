#pragma once

#include <memory>

#include "platform/engine/core/Ref.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "simulation/EngineTypes.h"

namespace torvane {

class ICar;
class IHudInputController;
struct RaceCarState;

// The driver of one car: a component on the car's object that, each physics step, turns its
// driver's wishes into the car's input (thrust 0..1, steering in degrees, brake 0..1). The
// player's handler and the bots derive from it.
class ACarInputHandler : public platform::engine::ScriptBehaviour {
public:
    // x: -1 full left .. +1 full right; y: +1 throttle, -1 brake, 0 neither.
    Vector2 CurrentInput() const { return _inputDirection; }
    void SetInputDirection(Vector2 direction) { _inputDirection = direction; }

    // The handler acts only while this is set; the race controller sets it at the start.
    bool Enabled = false;
    // The handler's index in the race controller's table, given at the start.
    int Delay = 0;
    // When cleared the steering sent to the car is 0.
    bool CanSteer = true;
    // When cleared the brake sent to the car is 0 (spelled so).
    bool CanBreak = true;

    virtual bool CanReverse() const = 0;
    virtual void UpdateLocalPlayerPoint(float /*botProgression*/, float /*localPlayerProgression*/) {}
    virtual void SetNumberOfLaps(int /*laps*/) {}
    virtual void SetRaceCarState(std::shared_ptr<const RaceCarState> /*state*/) {}
    virtual void SetIHudInputController(std::shared_ptr<IHudInputController> /*vc*/) {}

protected:
    ACarInputHandler() = default;

    virtual void SetCanReverse(bool value) = 0;
    // Sends the handler's current values to the car.
    virtual void SetCarInput() = 0;

    // Takes the car on the same object; derived handlers run this first.
    void Awake() override;

    // None when the object has no car or the car is gone.
    ICar* Car() const { return _car.Get(); }

    Vector2 _inputDirection;

private:
    platform::engine::Ref<ICar> _car;
};

}  // namespace torvane
