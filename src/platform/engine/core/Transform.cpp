#include "platform/engine/core/Transform.h"

#include <algorithm>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Lifecycle.h"

namespace torvane::platform::engine {

namespace {

float DivideOrKeep(float value, float by) { return by != 0.0f ? value / by : value; }

}  // namespace

Vector3 Transform::position() const { return parent_ ? parent_->localToWorldMatrix().MultiplyPoint3x4(localPosition_) : localPosition_; }

void Transform::SetPosition(Vector3 position) {
    localPosition_ = parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(position) : position;
}

Quaternion Transform::rotation() const {
    Quaternion world = localRotation_;
    for (const Transform* at = parent_; at; at = at->parent_) {
        world = at->localRotation_ * world;
    }
    return world;
}

void Transform::SetRotation(Quaternion rotation) {
    localRotation_ = parent_ ? Quaternion::Inverse(parent_->rotation()) * rotation : rotation;
}

Vector3 Transform::lossyScale() const {
    Vector3 scale = localScale_;
    for (const Transform* at = parent_; at; at = at->parent_) {
        scale = Vector3::Scale(scale, at->localScale_);
    }
    return scale;
}

Matrix4x4 Transform::localToWorldMatrix() const {
    Matrix4x4 matrix = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
    for (const Transform* at = parent_; at; at = at->parent_) {
        matrix = Matrix4x4::TRS(at->localPosition_, at->localRotation_, at->localScale_) * matrix;
    }
    return matrix;
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    Vector3 direction = worldPosition - position();
    if (direction.SqrMagnitude() < Vector3::kEpsilon * Vector3::kEpsilon) {
        return;
    }
    SetRotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_ || !IsAlive()) {
        return;
    }
    if (parent && (!parent->IsAlive() || parent->IsChildOf(this))) {
        Debug::LogError("Cannot make '" + name() + "' a child of '" + (parent->IsAlive() ? parent->name() : "") +
                        "': the new parent is destroyed or inside its own subtree.");
        return;
    }
    int scene = detail::ObjectAccess::SceneOf(*entity());
    Vector3 worldPosition = position();
    Quaternion worldRotation = rotation();
    Vector3 worldScale = lossyScale();
    if (parent_) {
        std::erase(parent_->children_, this);
    }
    parent_ = parent;
    if (parent_) {
        parent_->children_.push_back(this);
    } else {
        detail::ObjectAccess::SetScene(*entity(), scene);
    }
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        Vector3 parentScale = parent_ ? parent_->lossyScale() : Vector3::One();
        localScale_ = Vector3(DivideOrKeep(worldScale.x, parentScale.x), DivideOrKeep(worldScale.y, parentScale.y),
                              DivideOrKeep(worldScale.z, parentScale.z));
    }
    detail::ObjectAccess::Sync(*entity());
}

void detail::ObjectAccess::CopyLocalPose(const Transform& from, Transform& to) {
    to.localPosition_ = from.localPosition_;
    to.localRotation_ = from.localRotation_;
    to.localScale_ = from.localScale_;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    return children_[static_cast<std::size_t>(index)];
}

Transform* Transform::root() const {
    const Transform* top = this;
    while (top->parent_) {
        top = top->parent_;
    }
    return const_cast<Transform*>(top);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* at = this; at; at = at->parent_) {
        if (at == ancestor) {
            return true;
        }
    }
    return false;
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        auto child = std::find_if(at->children_.begin(), at->children_.end(),
                                  [step](const Transform* candidate) { return candidate->name() == step; });
        if (child == at->children_.end()) {
            return nullptr;
        }
        at = *child;
    }
    return const_cast<Transform*>(at);
}

}  // namespace torvane::platform::engine
