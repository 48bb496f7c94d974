/*
 * Drives the player's car in a headless race by writing an autopilot's decisions into the player's
 * input handler. SetCarFields adds the autopilot to the car's entity and gives it the handler;
 * from then on SetCarInput turns steering, brake and thrust into one direction vector, which
 * Direction reads back from the same handler.
 */
#include "cli/HeadlessControls.h"

#include <algorithm>
#include <cmath>

#include "driving/assists/IDrivenCar.h"
#include "driving/bots/BotBehaviourConfig.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "simulation/car/ICar.h"

namespace torvane {

void ControlsAutopilot::FixedUpdate() {
    // Copied before the base update, so the step runs with the handler's current state; no handler
    // means disabled.
    Enabled = _hands && _hands->Enabled;
    ArcadeBotHandler::FixedUpdate();
}

void ControlsAutopilot::SetCarInput() {
    ACarInputHandler* hands = _hands.Get();
    IDrivenCar* car = DrivenCar();
    if (hands == nullptr || car == nullptr) return;
    const float maxSteer = car->CurrentCarInfo().MaxSteerAngle();
    // An angle of 15 with a maximum of 30 gives 0.5, and 45 is clamped to 1. A maximum of zero
    // gives 0 instead of a division by zero.
    const float x = maxSteer > 0.0f ? std::clamp(SteeringAngleToSend() / maxSteer, -1.0f, 1.0f) : 0.0f;
    // A thrust below zero is the autopilot backing out of a wall: holding the brake does that.
    const float thrust = ThrustToSend();
    float y = BrakeIntensityToSend() > 0.0f ? -BrakeIntensityToSend() : thrust;
    if (thrust < 0.0f) {
        const bool reversing = car->Speed() < -0.1f;
        // The cycle lasts 2 s: brake for 1.5, push for 0.5. At 3.7 s the phase is 1.7, so it
        // pushes, unless the car is already reversing, which keeps the brake held.
        const float phase = std::fmod(_backingOut, BrakeHoldSeconds + PushSeconds);
        y = reversing || phase < BrakeHoldSeconds ? -1.0f : 1.0f;
        _backingOut += platform::engine::Time::fixedDeltaTime();
    } else {
        _backingOut = 0.0f;
    }
    hands->SetInputDirection(Vector2(x, y));
}

Vector2 HeadlessHudInputController::Direction() const {
    const ACarInputHandler* handler = _handler.Get();
    return handler ? handler->CurrentInput() : Vector2::Zero();
}

void HeadlessHudInputController::SetCarFields(ICar& car, ACarInputHandler& handler, platform::engine::Transform*) {
    _handler = &handler;
    auto* autopilot = car.entity()->AddComponent<ControlsAutopilot>();
    autopilot->Setup(BotBehaviourConfig::Default());
    autopilot->Hold(handler);
}

int DefaultAssistLevels::GetCachedAssistLevel(const AssistEntryConfigData& entry) const {
    // With 3 levels, a default of 3 or -1 falls back to 0, as does an empty list.
    const int levels = static_cast<int>(entry.Levels().size());
    const int level = entry.DefaultLevel();
    return level < 0 || level >= levels ? 0 : level;
}

}  // namespace torvane
