/*
 * Works out world poses by walking the _parent chain at each call, so moving a parent moves
 * everything below it without touching the children. The world setters go the other way and turn a
 * world value into a local one through the parent's inverse. SetParent keeps _parent and the
 * parent's _children in step and refuses loops, because the upward walks end only at a null
 * parent.
 */
#include "platform/engine/core/Transform.h"

#include <algorithm>
#include <cstring>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Lifecycle.h"

namespace torvane::platform::engine {

namespace {

// A zero parent scale can't be divided out, so the value is kept; otherwise world 2 under parent 4
// gives local 0.5.
float DivideOrKeep(float value, float by) { return by != 0.0f ? value / by : value; }

// Compares bytes rather than values, so a NaN matches itself, while 0 and -0 count as different
// and merely cause a rebuild.
template <typename T>
bool SameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

}  // namespace

Vector3 Transform::position() const { return _parent ? _parent->localToWorldMatrix().MultiplyPoint3x4(_localPosition) : _localPosition; }

void Transform::SetPosition(Vector3 position) {
    _localPosition = _parent ? _parent->worldToLocalMatrix().MultiplyPoint3x4(position) : position;
}

Quaternion Transform::rotation() const {
    Quaternion world = _localRotation;
    for (const Transform* at = _parent; at; at = at->_parent) {
        // Each ancestor goes on the left, so the object's own rotation is applied first and the
        // root's last.
        world = at->_localRotation * world;
    }
    return world;
}

void Transform::SetRotation(Quaternion rotation) {
    // Solves parent * local = rotation for local; the inverse has to stand on the left to cancel
    // the parent.
    _localRotation = _parent ? Quaternion::Inverse(_parent->rotation()) * rotation : rotation;
}

Vector3 Transform::lossyScale() const {
    Vector3 scale = _localScale;
    for (const Transform* at = _parent; at; at = at->_parent) {
        scale = Vector3::Scale(scale, at->_localScale);
    }
    return scale;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    // Only a root's inverse is kept: below a parent, a change to any ancestor would make it stale,
    // and the check here sees just this object's own pose.
    if (_parent) return localToWorldMatrix().Inverse();
    RootInverse& kept = _rootInverse;
    if (!kept.made || !SameBits(kept.position, _localPosition) || !SameBits(kept.rotation, _localRotation) ||
        !SameBits(kept.scale, _localScale)) {
        kept = {_localPosition, _localRotation, _localScale, localToWorldMatrix().Inverse(), true};
    }
    return kept.inverse;
}

// With a parent at x = 10 scaled by 2 and no rotation, a child at local x = 3 ends up at 10 + 2 *
// 3 = 16.
Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 matrix = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
    for (const Transform* at = _parent; at; at = at->_parent) {
        matrix = Matrix4x4::TRS(at->_localPosition, at->_localRotation, at->_localScale) * matrix;
    }
    return matrix;
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    Vector3 direction = worldPosition - position();
    // Too short a direction gives no heading to turn to; comparing squares spares the square root.
    if (direction.SqrMagnitude() < Vector3::kEpsilon * Vector3::kEpsilon) {
        return;
    }
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent || !IsAlive()) {
        return;
    }
    // IsChildOf is also true for the transform itself, so making an object its own parent is
    // refused here too.
    if (parent && (!parent->IsAlive() || parent->IsChildOf(this))) {
        Debug::LogError("Cannot make '" + name() + "' a child of '" + (parent->IsAlive() ? parent->name() : "") +
                        "': the new parent is destroyed or inside its own subtree.");
        return;
    }
    // Scene and world pose are read before _parent changes, since the pose is derived through the
    // old parent.
    int scene = detail::ObjectAccess::SceneOf(*entity());
    Vector3 worldPosition = position();
    Quaternion worldRotation = rotation();
    Vector3 worldScale = lossyScale();
    if (_parent) {
        std::erase(_parent->_children, this);
    }
    _parent = parent;
    if (_parent) {
        // The object becomes the last child of its new parent; in the old one, later siblings
        // moved down one index.
        _parent->_children.push_back(this);
    } else {
        // An object moved to the top level stays in the scene it was in.
        detail::ObjectAccess::SetScene(*entity(), scene);
    }
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        Vector3 parentScale = _parent ? _parent->lossyScale() : Vector3::One();
        _localScale = Vector3(DivideOrKeep(worldScale.x, parentScale.x), DivideOrKeep(worldScale.y, parentScale.y),
                              DivideOrKeep(worldScale.z, parentScale.z));
    }
    detail::ObjectAccess::Sync(*entity());
}

// Parent and children stay as they are in the target. Its kept root inverse needs no reset, as
// worldToLocalMatrix compares the pose before using it.
void detail::ObjectAccess::CopyLocalPose(const Transform& from, Transform& to) {
    to._localPosition = from._localPosition;
    to._localRotation = from._localRotation;
    to._localScale = from._localScale;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return _children[static_cast<std::size_t>(index)];
}

Transform* Transform::root() const {
    const Transform* top = this;
    while (top->_parent) {
        top = top->_parent;
    }
    return const_cast<Transform*>(top);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* at = this; at; at = at->_parent) {
        if (at == ancestor) {
            return true;
        }
    }
    return false;
}

// Takes the first child with a matching name at each step and never goes back to try a sibling of
// the same name. An empty path gives this transform, and a trailing slash is ignored: "Body/"
// finds "Body".
Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        auto child = std::find_if(at->_children.begin(), at->_children.end(),
                                  [step](const Transform* candidate) { return candidate->name() == step; });
        if (child == at->_children.end()) {
            return nullptr;
        }
        at = *child;
    }
    return const_cast<Transform*>(at);
}

}  // namespace torvane::platform::engine
