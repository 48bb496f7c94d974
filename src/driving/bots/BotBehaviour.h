#pragma once

#include <array>
#include <vector>

#include "platform/engine/physics/Collider.h"
#include "simulation/EngineTypes.h"

namespace torvane {

class IDrivenCar;

namespace platform::engine {
class Entity;
class Transform;
}  // namespace platform::engine

// The arcade bot's steering: away from the nearest car ahead, back toward the centre line
// when far off it, and along the line's direction ahead.
class BotBehaviour {
public:
    static constexpr int ColliderBuffer = 20;
    // The look-ahead of the line direction, from standstill to full speed.
    static constexpr float MinAlignmentDistance = 2.0f;
    static constexpr float MaxAlignmentDistance = 20.0f;

    BotBehaviour(IDrivenCar& car, const platform::engine::Transform& transform, const platform::engine::Entity& carObject);

    // Unit heading on the ground (x = world x, y = world z).
    Vector2 GetTargetDirection();
    // Degrees toward the heading, positive to the right.
    float GetSteeringAngle();

    const std::vector<const platform::engine::Collider*>& Friends() const { return _friends; }

private:
    IDrivenCar& _car;
    const platform::engine::Transform& _transform;
    const platform::engine::Entity& _carObject;
    std::array<platform::engine::Collider*, ColliderBuffer> _colliders{};
    std::vector<const platform::engine::Collider*> _friends;
};

}  // namespace torvane
