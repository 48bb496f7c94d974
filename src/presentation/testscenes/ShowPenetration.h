#pragma once

#include <cstdint>
#include <vector>

#include "platform/engine/math/Color.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/PhysicsScene.h"

namespace torvane::Scripts::Debug {

// Shows how far one collider penetrates the colliders around it: a red ray along the push
// out, and a wire box where the collider would be once pushed out.
class ShowPenetration {
public:
    float radius = 3.0f;
    std::int32_t maxNeighbours = 16;
    // Draw the own collider as a capsule's box of (capsuleRadius, capsuleHeight, capsuleRadius).
    bool _capsule = false;
    float capsuleRadius = 0.5f;
    float capsuleHeight = 2.0f;

    // Without a collider nothing is drawn.
    ShowPenetration(platform::engine::PhysicsScene& scene, const platform::engine::Collider* collider);

    // Adds this frame's lines; answers how many colliders it penetrates.
    int OnDrawGizmos();

    static constexpr platform::engine::Color kPushOutColor{1.0f, 0.0f, 0.0f, 1.0f};
    static constexpr platform::engine::Color kBoxColor{1.0f, 1.0f, 1.0f, 1.0f};

private:
    platform::engine::PhysicsScene& _scene;
    const platform::engine::Collider* _collider;
    std::vector<platform::engine::Collider*> neighbours;
};

}  // namespace torvane::Scripts::Debug
