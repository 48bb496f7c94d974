/*
 * Searches a sphere around one collider, measures how far each collider found there is penetrated,
 * and queues a line and a wire box for each push out. The lines have time 0, so call it every
 * frame before the view draws the debug lines.
 */
#include "presentation/testscenes/ShowPenetration.h"

#include <algorithm>
#include <span>

#include "platform/engine/physics/BoxCollider.h"
#include "presentation/testscenes/DebugDraw.h"

namespace torvane::Scripts::Debug {

using platform::engine::BoxCollider;
using platform::engine::Collider;
using platform::engine::Vector3;

ShowPenetration::ShowPenetration(platform::engine::PhysicsScene& scene, const Collider* collider) : _scene(scene), _collider(collider) {}

int ShowPenetration::OnDrawGizmos() {
    if (_collider == nullptr) return 0;
    // A negative count from the scene's set-up would make an unusable buffer: none then.
    neighbours.resize(static_cast<std::size_t>(std::max(0, maxNeighbours)));
    const Vector3 position = _collider->Position();
    const auto rotation = _collider->Rotation();
    // The sphere is centred on the collider's position, so neighbours beyond radius are missed
    // even where a long collider touches them.
    const int count = _scene.OverlapSphere(position, radius, std::span<Collider*>(neighbours));
    Vector3 size;
    if (_capsule) {
        size = Vector3(capsuleRadius, capsuleHeight, capsuleRadius);
    } else if (const auto* box = dynamic_cast<const BoxCollider*>(_collider)) {
        size = box->Size();
    }
    int penetrating = 0;
    for (int i = 0; i < count; ++i) {
        const Collider* other = neighbours[static_cast<std::size_t>(i)];
        // The collider lies within its own search sphere and must not be measured against itself.
        if (other == nullptr || other == _collider) continue;
        Vector3 direction;
        float distance = 0.0f;
        if (!platform::engine::PhysicsScene::ComputePenetration(*_collider, position, rotation, *other, other->Position(),
                                                                other->Rotation(), direction, distance)) {
            // The sphere is only a coarse search: a neighbour can be inside it without touching
            // the collider.
            continue;
        }
        ++penetrating;
        // A direction of (0, 1, 0) and a distance of 0.3 draw the box 0.3 m higher. Each neighbour
        // gets its own push and box; pushes are not added together.
        const Vector3 push = direction * distance;
        DebugDraw::DrawLine(kPushOutColor, 0.0f, position, position + push);
        DebugDraw::DrawCube(kBoxColor, 0.0f, rotation, size * 0.5f, position + push);
    }
    return penetrating;
}

}  // namespace torvane::Scripts::Debug
