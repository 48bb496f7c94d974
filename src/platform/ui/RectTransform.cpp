/*
 * Turns anchors, pivot, anchored position and size delta into a Transform position and a
 * rectangle. Setters keep only finite values and call Refresh, which writes the local x and y here
 * and then in the child rectangles below. Sizes are not stored: size() works them out up the
 * parent chain on each call, while a refresh hands the parent's rectangle down. World corners and
 * bounds are read through the Transform, so they rely on that placement being current.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"

namespace torvane::platform::ui {

using engine::Vector2;
using engine::Vector3;

namespace {

// Checks the components separately, so (NaN, 5) keeps the old x and still takes the 5.
Vector2 Finite(Vector2 value, Vector2 fallback) {
    return {std::isfinite(value.x) ? value.x : fallback.x, std::isfinite(value.y) ? value.y : fallback.y};
}

// Exactly equal: a layout that writes what is there changes nothing and places nothing again.
bool Same(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

}  // namespace

void RectTransform::SetAnchorMin(Vector2 value) { SetAnchors(value, _anchorMax); }

void RectTransform::SetAnchorMax(Vector2 value) { SetAnchors(_anchorMin, value); }

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    min = Finite(min, _anchorMin);
    max = Finite(max, _anchorMax);
    if (Same(min, _anchorMin) && Same(max, _anchorMax)) return;
    _anchorMin = min;
    _anchorMax = max;
    Refresh();
}

// Anchored position and size delta stay as they are, so the rectangle shifts about its pivot: with
// equal anchors and a width of 100, going from pivot 0.5 to 0 moves the left edge from -50 to 0.
void RectTransform::SetPivot(Vector2 value) {
    value = Finite(value, _pivot);
    if (Same(value, _pivot)) return;
    _pivot = value;
    Refresh();
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    value = Finite(value, _anchoredPosition);
    if (Same(value, _anchoredPosition)) return;
    _anchoredPosition = value;
    Refresh();
}

void RectTransform::SetSizeDelta(Vector2 value) {
    value = Finite(value, _sizeDelta);
    if (Same(value, _sizeDelta)) return;
    _sizeDelta = value;
    Refresh();
}

Vector2 RectTransform::offsetMin() const { return _anchoredPosition - Vector2::Scale(_sizeDelta, _pivot); }

Vector2 RectTransform::offsetMax() const { return _anchoredPosition + Vector2::Scale(_sizeDelta, Vector2::One() - _pivot); }

void RectTransform::SetOffsetMin(Vector2 value) {
    // Size and position change together so that the opposite corner stays put. With pivot 0.5,
    // size delta 100 and position 0, moving the lower offset from -50 to -30 is a change of 20:
    // the size delta becomes 80, the position 10, and the upper offset is still 50.
    const Vector2 change = Finite(value, offsetMin()) - offsetMin();
    _sizeDelta -= change;
    _anchoredPosition += Vector2::Scale(change, Vector2::One() - _pivot);
    Refresh();
}

void RectTransform::SetOffsetMax(Vector2 value) {
    const Vector2 change = Finite(value, offsetMax()) - offsetMax();
    _sizeDelta += change;
    _anchoredPosition += Vector2::Scale(change, _pivot);
    Refresh();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    if (!std::isfinite(size)) return;
    const int i = static_cast<int>(axis);
    const RectTransform* parent = parentRect();
    const float parentSize = parent ? parent->size()[i] : 0.0f;
    // Only the part that the anchors' span does not supply goes into the delta: anchors 0 and 1 in
    // a parent 300 wide need -100 for a size of 200.
    _sizeDelta[i] = size - parentSize * (_anchorMax[i] - _anchorMin[i]);
    Refresh();
}

RectTransform* RectTransform::parentRect() const {
    engine::Transform* parent = transform()->parent();
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::size() const {
    // Climbs until an object whose direct parent has no RectTransform; there the anchors span
    // nothing and the size is the size delta alone.
    const RectTransform* parent = parentRect();
    return SizeIn(parent ? parent->size() : Vector2::Zero());
}

Rect RectTransform::rect() const { return RectOfSize(size()); }

Vector2 RectTransform::SizeIn(Vector2 parentSize) const { return Vector2::Scale(parentSize, _anchorMax - _anchorMin) + _sizeDelta; }

Rect RectTransform::RectOfSize(Vector2 own) const { return {-_pivot.x * own.x, -_pivot.y * own.y, own.x, own.y}; }

Vector2 RectTransform::AnchorReference() const {
    const RectTransform* parent = parentRect();
    if (!parent) return Vector2::Zero();
    const Rect parentRectangle = parent->rect();
    return AnchorReferenceIn(&parentRectangle);
}

Vector2 RectTransform::AnchorReferenceIn(const Rect* parentRectangle) const {
    if (!parentRectangle) return Vector2::Zero();
    // The reference point lies between the anchors at the pivot's fraction: anchors 0.2 and 0.6
    // with pivot 0.5 give 0.4, which is 40 from the left edge of a parent 100 wide.
    const Vector2 anchor = _anchorMin + Vector2::Scale(_anchorMax - _anchorMin, _pivot);
    return parentRectangle->min() + Vector2::Scale(parentRectangle->size(), anchor);
}

void RectTransform::Refresh() {
    const RectTransform* parent = parentRect();
    if (!parent) {
        RefreshWithin(nullptr);
        return;
    }
    const Rect parentRectangle = parent->rect();
    RefreshWithin(&parentRectangle);
}

void RectTransform::RefreshWithin(const Rect* parentRectangle) {
    const Vector2 local = AnchorReferenceIn(parentRectangle) + _anchoredPosition;
    const Vector3 current = transform()->localPosition();
    // Depth is no part of the layout, so z is written back as found.
    transform()->SetLocalPosition({local.x, local.y, current.z});
    const Rect ownRectangle = RectOfSize(SizeIn(parentRectangle ? parentRectangle->size() : Vector2::Zero()));
    engine::Transform* node = transform();
    for (int i = 0; i < node->childCount(); ++i) {
        // A child without a RectTransform ends the walk on its branch. Rectangles below it get
        // null from parentRect(), so their layout does not depend on this one.
        if (auto* child = node->GetChild(i)->GetComponent<RectTransform>()) child->RefreshWithin(&ownRectangle);
    }
}

Vector3 RectTransform::worldPosition() const { return transform()->position(); }

void RectTransform::SetWorldPosition(Vector3 position) {
    engine::Transform* parent = transform()->parent();
    const Vector3 local = parent ? parent->InverseTransformPoint(position) : position;
    // Solves the placement backwards: local position is reference point plus anchored position, so
    // the anchored position is what remains after taking the reference away. Only z is written
    // directly below; Refresh then sets x and y and keeps that z.
    _anchoredPosition = Finite(Vector2(local.x, local.y) - AnchorReference(), _anchoredPosition);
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
        // Under rotation or a negative scale the corners change places, so the bounds must take in
        // the four of them, not just the first and third.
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
