#pragma once

#include <array>

#include "driving/bots/IBotAIAction.h"
#include "platform/engine/physics/Collider.h"

namespace torvane {

class IDrivenCar;
class IStateMachineBotHandler;

// Reverse out when nearly stopped with the track's walls just ahead.
class DecideReverseAction : public IBotAIAction {
public:
    // Below this forward speed (m/s, reversing included) a blocked car reverses.
    static constexpr float StuckSpeed = 1.0f;

    explicit DecideReverseAction(IStateMachineBotHandler& handler);
    void Run() override;

private:
    IStateMachineBotHandler& _handler;
    IDrivenCar& _car;
    std::array<platform::engine::Collider*, 1> _colliders{};
};

}  // namespace torvane
