#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/core/Component.h"
#include "platform/engine/math/Matrix4x4.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/engine/math/Vector3.h"

namespace torvane::platform::engine {

// The pose of an object and its place in the hierarchy. Every game object has exactly one,
// created with it and destroyed with it.
//
// The local pose (position, rotation, scale relative to the parent) is what is stored; world
// values are derived through the parents: world = parent's localToWorldMatrix * TRS(local).
// Euler angles are the engine's: degrees, z then x then y, read back in [0, 360).
class Transform final : public Component {
public:
    Vector3 localPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 position) { _localPosition = position; }
    Quaternion localRotation() const { return _localRotation; }
    void SetLocalRotation(Quaternion rotation) { _localRotation = rotation; }
    Vector3 localScale() const { return _localScale; }
    void SetLocalScale(Vector3 scale) { _localScale = scale; }
    Vector3 localEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { _localRotation = Quaternion::Euler(degrees); }

    Vector3 position() const;
    void SetPosition(Vector3 position);
    Quaternion rotation() const;
    void SetRotation(Quaternion rotation);
    Vector3 eulerAngles() const { return rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // The product of the scales up the hierarchy, axis by axis (exact unless a rotated parent
    // scales unevenly).
    Vector3 lossyScale() const;

    // The world axes of the object: its rotation applied to +Z, +X and +Y.
    Vector3 forward() const { return rotation() * Vector3::Forward(); }
    Vector3 right() const { return rotation() * Vector3::Right(); }
    Vector3 up() const { return rotation() * Vector3::Up(); }

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    // Points take position, rotation and scale; directions only the rotation.
    Vector3 TransformPoint(Vector3 point) const { return localToWorldMatrix().MultiplyPoint3x4(point); }
    Vector3 InverseTransformPoint(Vector3 point) const { return worldToLocalMatrix().MultiplyPoint3x4(point); }
    Vector3 TransformDirection(Vector3 direction) const { return rotation() * direction; }
    Vector3 InverseTransformDirection(Vector3 direction) const { return Quaternion::Inverse(rotation()) * direction; }

    // Turns the object so that its forward points at the target and its up leans toward
    // worldUp; a target at the object's own position changes nothing.
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::Up());
    void LookAt(const Transform& target, Vector3 worldUp = Vector3::Up()) { LookAt(target.position(), worldUp); }

    Transform* parent() const { return _parent; }
    // Moves the object under `parent` (to the top level of its scene when null). With
    // worldPositionStays the world pose is kept and the local pose recomputed; without it the
    // local pose is kept. A parent inside the object's own subtree is refused with an error.
    void SetParent(Transform* parent, bool worldPositionStays = true);

    int childCount() const { return static_cast<int>(_children.size()); }
    // Null outside 0..childCount-1.
    Transform* GetChild(int index) const;
    Transform* root() const;
    // True for the transform itself and for every transform below `ancestor`.
    bool IsChildOf(const Transform* ancestor) const;
    // The descendant at a "/"-separated path of child names ("Body/Wheel"), or null.
    Transform* Find(std::string_view path) const;

private:
    friend class Entity;
    friend struct detail::ObjectAccess;

    Transform() = default;

    Vector3 _localPosition = Vector3::Zero();
    Quaternion _localRotation = Quaternion::Identity();
    Vector3 _localScale = Vector3::One();
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    // A root's inverse: every move of one of its children asks for it. Kept with the pose it
    // was made from, so that it is made again only when that pose changes.
    struct RootInverse {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale;
        Matrix4x4 inverse;
        bool made = false;
    };
    mutable RootInverse _rootInverse;
};

}  // namespace torvane::platform::engine
