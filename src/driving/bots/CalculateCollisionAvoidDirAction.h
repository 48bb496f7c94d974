#pragma once

#include <array>
#include <vector>

#include "driving/bots/BotSensing.h"
#include "driving/bots/IBotAIAction.h"

namespace torvane {

class IDrivenCar;
class IStateMachineBotHandler;

// Keep away from the cars in a box ahead; brake when the nearest one is close ahead.
class CalculateCollisionAvoidDirAction : public IBotAIAction {
public:
    static constexpr int ColliderBuffer = 20;
    // Only this many of the cars found are summed and considered for the nearest.
    static constexpr int MaxFriendsConsidered = 3;
    // The box: from the bot to 15 m ahead, 10 m to each side, 2 m up and down.
    static constexpr Vector3 BoxHalfExtents{10.0f, 2.0f, 7.5f};

    // forceConstant: 4 when overtaking, 2.8 in curves.
    CalculateCollisionAvoidDirAction(IStateMachineBotHandler& handler, float forceConstant);
    void Run() override;
    // Also keeps the car's pose it looked from, which GetAvoidCollisionDir pushes against.
    void UpdateFriends();
    // Also sets the brake when the nearest car is close ahead.
    WeightedDirection GetAvoidCollisionDir();

    const std::vector<const platform::engine::Collider*>& Friends() const { return _friends; }
    float ForceConstant() const { return _forceConstant; }

private:
    IStateMachineBotHandler& _handler;
    IDrivenCar& _car;
    std::array<platform::engine::Collider*, ColliderBuffer> _colliders{};
    std::vector<const platform::engine::Collider*> _friends;
    BotPose _pose{Vector3::Zero(), Quaternion::Identity(), Vector3::Forward()};
    float _forceConstant;
};

}  // namespace torvane
