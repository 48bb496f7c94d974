#pragma once

#include <memory>

#include "driving/assists/AssistPreferences.h"
#include "driving/bots/ArcadeBotHandler.h"
#include "platform/engine/core/Ref.h"
#include "race/hud/NullHudInputController.h"

namespace torvane {

class ArcadeCarInputHandler;

// The hands on the controls of a headless race: the arcade autopilot's decisions, written as
// the controls would write them into the player's input handler, so that the player's car
// goes through the same handler, assists and tutorial locks as a held phone.
//
// Holding the brake backs a car out only with something right at its nose (the car's own
// reverse rule), while the autopilot backs out of a wall up to ten metres ahead: a back-out
// that has not got the car moving backwards within BrakeHoldSeconds gives way to a push
// forward for PushSeconds, toward the wall or away from it along the steering, and then the
// brake is held again.
class ControlsAutopilot final : public ArcadeBotHandler {
public:
    static constexpr float BrakeHoldSeconds = 1.5f;
    static constexpr float PushSeconds = 0.5f;

    void Hold(ACarInputHandler& hands) { _hands = &hands; }

protected:
    // Drives while the player's handler does.
    void FixedUpdate() override;
    void SetCarInput() override;

private:
    platform::engine::Ref<ACarInputHandler> _hands;
    // How long the current back-out has lasted, s.
    float _backingOut = 0.0f;
};

// The controls view of a headless race: it puts the autopilot on the player's car; the rest
// of the controls is not there.
class HeadlessHudInputController final : public NullHudInputController {
public:
    Vector2 Direction() const override;
    void SetCarFields(ICar& car, ACarInputHandler& handler, platform::engine::Transform* carVisual) override;

private:
    platform::engine::Ref<ACarInputHandler> _handler;
};

// Every assist at its configured default level, whatever this machine's saved choices.
class DefaultAssistLevels final : public IAssistPreferences {
public:
    int GetCachedAssistLevel(const AssistEntryConfigData& entry) const override;
};

}  // namespace torvane
