/*
 * Turns a box's local centre and size, with its object's position, rotation and scale, into the
 * oriented world box that bounds and queries read. After construction, an accepted change passes
 * through PoseChanged, which rebuilds that box before the scene is told.
 */
#include "platform/engine/physics/BoxCollider.h"

#include <cmath>

#include "platform/engine/Debug.h"
#include "platform/engine/physics/BulletMath.h"
#include "platform/engine/physics/PhysicsScene.h"

namespace torvane::platform::engine {

namespace {

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }

}  // namespace

// Non-finite input becomes zero because there is no earlier value to keep. The box is built here
// because Collider's constructor cannot reach this override.
BoxCollider::BoxCollider(PhysicsScene& scene, std::uint32_t id, Vector3 center, Vector3 size)
    : Collider(scene, ColliderKind::Box, id),
      _center(IsFinite(center) ? center : Vector3::Zero()),
      _size(IsFinite(size) ? Abs(size) : Vector3::Zero()) {
    UpdateWorldGeometry();
}

void BoxCollider::SetCenter(Vector3 center) {
    if (!IsFinite(center)) {
        Debug::LogError("[Physics] A box collider was given a non-finite centre; it was left as it was.");
        return;
    }
    _center = center;
    PoseChanged();
}

void BoxCollider::SetSize(Vector3 size) {
    if (!IsFinite(size)) {
        Debug::LogError("[Physics] A box collider was given a non-finite size; it was left as it was.");
        return;
    }
    _size = Abs(size);
    PoseChanged();
}

OrientedBox BoxCollider::BoxAt(Vector3 position, Quaternion rotation) const {
    const Vector3 scale = Scale();
    const Vector3 center = position + rotation * Vector3::Scale(scale, _center);
    // A mirroring scale would make an extent negative: scale -2 on size 3 gives -6, kept as half
    // extent 3.
    const Vector3 half = Abs(Vector3::Scale(scale, _size)) * 0.5f;
    return OrientedBox::From(ToBullet(center), ToBullet(rotation), ToBullet(half));
}

void BoxCollider::UpdateWorldGeometry() { _worldBox = BoxAt(Position(), Rotation()); }

void BoxCollider::Bounds(btVector3& min, btVector3& max) const { _worldBox.Bounds(min, max); }

}  // namespace torvane::platform::engine
