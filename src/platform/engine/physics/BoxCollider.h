#pragma once

#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/OrientedBox.h"

namespace torvane::platform::engine {

// A box with its centre and size in the object's local space; the object's scale stretches it.
class BoxCollider final : public Collider {
public:
    Vector3 Center() const { return _center; }
    Vector3 Size() const { return _size; }
    void SetCenter(Vector3 center);
    void SetSize(Vector3 size);

    // The box at the collider's own pose.
    const OrientedBox& WorldBox() const { return _worldBox; }
    // The box placed at another pose of its object.
    OrientedBox BoxAt(Vector3 position, Quaternion rotation) const;

private:
    friend class PhysicsScene;
    BoxCollider(PhysicsScene& scene, std::uint32_t id, Vector3 center, Vector3 size);

    void UpdateWorldGeometry() override;
    void Bounds(btVector3& min, btVector3& max) const override;

    Vector3 _center;
    Vector3 _size;
    OrientedBox _worldBox;
};

}  // namespace torvane::platform::engine
