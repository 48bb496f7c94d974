#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"

namespace torvane::platform::ui {

using engine::Vector2;
using engine::Vector3;

namespace {

Vector2 Finite(Vector2 value, Vector2 fallback) {
    return {std::isfinite(value.x) ? value.x : fallback.x, std::isfinite(value.y) ? value.y : fallback.y};
}

// Exactly equal: a layout that writes what is there changes nothing and places nothing again.
bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

}  // namespace

void RectTransform::SetAnchorMin(Vector2 value) { SetAnchors(value, anchorMax_); }

void RectTransform::SetAnchorMax(Vector2 value) { SetAnchors(anchorMin_, value); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    min = Finite(min, anchorMin_);
    max = Finite(max, anchorMax_);
    if (Same(min, anchorMin_) && Same(max, anchorMax_)) return;
    anchorMin_ = min;
    anchorMax_ = max;
    Refresh();
}

void RectTransform::SetPivot(Vector2 value) {
    value = Finite(value, pivot_);
    if (Same(value, pivot_)) return;
    pivot_ = value;
    Refresh();
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    value = Finite(value, anchoredPosition_);
    if (Same(value, anchoredPosition_)) return;
    anchoredPosition_ = value;
    Refresh();
}

void RectTransform::SetSizeDelta(Vector2 value) {
    value = Finite(value, sizeDelta_);
    if (Same(value, sizeDelta_)) return;
    sizeDelta_ = value;
    Refresh();
}

Vector2 RectTransform::offsetMin() const { return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::offsetMax() const { return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::One() - pivot_); }

void RectTransform::SetOffsetMin(Vector2 value) {
    const Vector2 change = Finite(value, offsetMin()) - offsetMin();
    sizeDelta_ -= change;
    anchoredPosition_ += Vector2::Scale(change, Vector2::One() - pivot_);
    Refresh();
}

void RectTransform::SetOffsetMax(Vector2 value) {
    const Vector2 change = Finite(value, offsetMax()) - offsetMax();
    sizeDelta_ += change;
    anchoredPosition_ += Vector2::Scale(change, pivot_);
    Refresh();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    if (!std::isfinite(size)) return;
    const int i = static_cast<int>(axis);
    const RectTransform* parent = parentRect();
    const float parentSize = parent ? parent->size()[i] : 0.0f;
    sizeDelta_[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    Refresh();
}

RectTransform* RectTransform::parentRect() const {
    engine::Transform* parent = transform()->parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::size() const {
    const RectTransform* parent = parentRect();
    const Vector2 parentSize = parent ? parent->size() : Vector2::Zero();
    return Vector2::Scale(parentSize, anchorMax_ - anchorMin_) + sizeDelta_;
}

Rect RectTransform::rect() const {
    const Vector2 own = size();
    return {-pivot_.x * own.x, -pivot_.y * own.y, own.x, own.y};
}

Vector2 RectTransform::AnchorReference() const {
    const RectTransform* parent = parentRect();
    if (!parent) return Vector2::Zero();
    const Rect parentRectangle = parent->rect();
    const Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return parentRectangle.min() + Vector2::Scale(parentRectangle.size(), anchor);
}

void RectTransform::Place() {
    const Vector2 local = AnchorReference() + anchoredPosition_;
    const Vector3 current = transform()->localPosition();
    transform()->SetLocalPosition({local.x, local.y, current.z});
}

void RectTransform::Refresh() {
    Place();
    engine::Transform* own = transform();
    for (int i = 0; i < own->childCount(); ++i) {
        if (auto* child = own->GetChild(i)->GetComponent<RectTransform>()) child->Refresh();
    }
}

Vector3 RectTransform::worldPosition() const { return transform()->position(); }

void RectTransform::SetWorldPosition(Vector3 position) {
    engine::Transform* parent = transform()->parent();
    const Vector3 local = parent ? parent->InverseTransformPoint(position) : position;
    anchoredPosition_ = Finite(Vector2(local.x, local.y) - AnchorReference(), anchoredPosition_);
    transform()->SetLocalPosition(
        {transform()->localPosition().x, transform()->localPosition().y, std::isfinite(local.z) ? local.z : 0.0f});
    Refresh();
}

void RectTransform::GetWorldCorners(Vector3 (&corners)[4]) const {
    const Rect r = rect();
    const engine::Matrix4x4 toWorld = transform()->localToWorldMatrix();
    corners[0] = toWorld.MultiplyPoint3x4({r.x, r.y, 0.0f});
    corners[1] = toWorld.MultiplyPoint3x4({r.x, r.y + r.height, 0.0f});
    corners[2] = toWorld.MultiplyPoint3x4({r.x + r.width, r.y + r.height, 0.0f});
    corners[3] = toWorld.MultiplyPoint3x4({r.x + r.width, r.y, 0.0f});
}

Rect RectTransform::WorldRect() const {
    Vector3 corners[4];
    GetWorldCorners(corners);
    Vector2 min(corners[0].x, corners[0].y);
    Vector2 max = min;
    for (const Vector3& corner : corners) {
        min = Vector2::Min(min, {corner.x, corner.y});
        max = Vector2::Max(max, {corner.x, corner.y});
    }
    return Rect::MinMax(min, max);
}

RectTransform& RectTransform::Of(engine::Entity& entity) {
    if (auto* existing = entity.GetComponent<RectTransform>()) return *existing;
    return *entity.AddComponent<RectTransform>();
}

}  // namespace torvane::platform::ui
