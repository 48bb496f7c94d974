/*
 * Holds the state changes shared by box and mesh colliders, and tells the scene about each
 * accepted one. Pose and scale go through PoseChanged, which refreshes world geometry first;
 * layer, trigger and motion flags leave the geometry alone and notify the scene directly.
 */
#include "platform/engine/physics/Collider.h"

#include "platform/engine/Debug.h"
#include "platform/engine/physics/BulletMath.h"
#include "platform/engine/physics/PhysicsScene.h"

namespace torvane::platform::engine {

Collider::Collider(PhysicsScene& scene, ColliderKind kind, std::uint32_t id) : _scene(scene), _kind(kind), _id(id) {}

void Collider::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        Debug::LogError("[Physics] A collider's layer must lie in 0 to 31; the layer was left as it was.");
        return;
    }
    // The scene needs the old layer as well, since the collider already holds the new one when it
    // is told.
    const int previous = _layer;
    _layer = layer;
    _scene.LayerChanged(*this, previous);
}

void Collider::SetTrigger(bool isTrigger) {
    if (_isTrigger == isTrigger) return;
    _isTrigger = isTrigger;
    _scene.TriggerChanged();
}

void Collider::SetDynamic(bool isDynamic) {
    if (_isDynamic == isDynamic) return;
    _isDynamic = isDynamic;
    _scene.MotionChanged(*this);
}

void Collider::SetPose(Vector3 position, Quaternion rotation) {
    // Finite components are not enough: 1e20 squared overflows float to infinity, and a zero
    // quaternion cannot be normalised.
    const float length2 = Quaternion::Dot(rotation, rotation);
    if (!IsFinite(position) || !IsFinite(rotation) || !(length2 > 0.0f) || !IsFinite(length2)) {
        Debug::LogError("[Physics] A collider was given a non-finite pose; the pose was left as it was.");
        return;
    }
    _position = position;
    _rotation = Quaternion::Normalize(rotation);
    PoseChanged();
}

void Collider::SetScale(Vector3 scale) {
    if (!IsFinite(scale)) {
        Debug::LogError("[Physics] A collider was given a non-finite scale; the scale was left as it was.");
        return;
    }
    _scale = scale;
    PoseChanged();
}

void Collider::PoseChanged() {
    UpdateWorldGeometry();
    _scene.ColliderMoved(*this);
}

}  // namespace torvane::platform::engine
