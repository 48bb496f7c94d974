/*
 * Moves a content rectangle within a view from drags, wheel steps, leftover velocity and
 * normalised positions. These paths work out a wanted anchored position and hand it to
 * SetContentAnchoredPosition, which applies the axis switches and raises the event;
 * CalculateOffset tells them how far past an end they would be. OnBeginDrag must record the start
 * points before OnDrag has an effect. While _dragging is set, LateUpdate only measures velocity;
 * afterwards it spends it on coasting or replaces it with the spring's.
 */
#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/MathHelpers.h"
#include "platform/ui/RectTransform.h"

namespace torvane::platform::ui {

using engine::Vector2;
using engine::Vector3;

namespace {

// Below this (units per second) a motion counts as stopped.
constexpr float kRestSpeed = 1.0f;

// The part of an over-stretch that a drag still shows: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0.0f) return 0.0f;
    // The result keeps the sign of the stretch and approaches viewSize without reaching it: a
    // stretch of 100 in a view of 100 gives (1 - 1 / 1.55) * 100, about 35.
    return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize * (overStretching < 0.0f ? -1.0f : 1.0f);
}

}  // namespace

// Settings are copied, but velocity, drag state and the listeners of onValueChanged are not, so a
// copy starts at rest.
ScrollRect::ScrollRect(const ScrollRect& other)
    : engine::Behaviour(other),
      content(other.content),
      viewport(other.viewport),
      horizontal(other.horizontal),
      vertical(other.vertical),
      movementType(other.movementType),
      elasticity(other.elasticity),
      inertia(other.inertia),
      decelerationRate(other.decelerationRate),
      scrollSensitivity(other.scrollSensitivity) {}

void ScrollRect::OnCloned(const engine::CloneMap& map) {
    content = map.Map(content);
    viewport = map.Map(viewport);
}

// Falls back to the rectangle on its own object, which RectTransform::Of adds if there is none, so
// callers need no null check.
RectTransform* ScrollRect::ViewRect() const { return viewport ? viewport.Get() : &RectTransform::Of(*entity()); }

Rect ScrollRect::ViewBounds() const { return ViewRect()->rect(); }

Rect ScrollRect::ContentBounds() const {
    if (!content) return {};
    Vector3 corners[4];
    content->GetWorldCorners(corners);
    const engine::Transform* view = ViewRect()->transform();
    Vector2 min(std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    Vector2 max(-std::numeric_limits<float>::max(), -std::numeric_limits<float>::max());
    for (const Vector3& corner : corners) {
        // Going through world space takes the content's own scale and rotation into account, and
        // gives bounds that can be compared directly with ViewBounds().
        const Vector3 local = view->InverseTransformPoint(corner);
        min = Vector2::Min(min, {local.x, local.y});
        max = Vector2::Max(max, {local.x, local.y});
    }
    Rect bounds = Rect::MinMax(min, max);
    // Content smaller than the view scrolls as if it were as large, from its top-left.
    const Rect view2 = ViewBounds();
    if (bounds.width < view2.width) bounds.width = view2.width;
    if (bounds.height < view2.height) {
        // Growing downwards keeps the top edge in place: content spanning 300..400 in a view
        // spanning 0..400 becomes 0..400, so it counts as filling the view and no offset arises.
        bounds.y -= view2.height - bounds.height;
        bounds.height = view2.height;
    }
    return bounds;
}

Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == MovementType::Unrestricted || !content) return offset;
    const Rect contentBounds = ContentBounds();
    const Rect view = ViewBounds();
    const Vector2 min = contentBounds.min() + delta;
    const Vector2 max = contentBounds.max() + delta;
    // A gap at the left is closed first, and the right is looked at only if there is none;
    // vertically the top comes first. A view starting at 0 with content starting at 30 gives an
    // offset of -30.
    if (horizontal) {
        if (min.x > view.x) {
            offset.x = view.x - min.x;
        } else if (max.x < view.x + view.width) {
            offset.x = view.x + view.width - max.x;
        }
    }
    if (vertical) {
        if (max.y < view.y + view.height) {
            offset.y = view.y + view.height - max.y;
        } else if (min.y > view.y) {
            offset.y = view.y - min.y;
        }
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    if (!content) return;
    const Vector2 current = content->anchoredPosition();
    if (!horizontal) position.x = current.x;
    if (!vertical) position.y = current.y;
    // An unchanged position raises no event, so listeners are not called for a drag along a
    // switched-off axis.
    if (position == current) return;
    content->SetAnchoredPosition(position);
    onValueChanged.Invoke(normalizedPosition());
}

Vector2 ScrollRect::normalizedPosition() const {
    if (!content) return {};
    const Rect contentBounds = ContentBounds();
    const Rect view = ViewBounds();
    Vector2 result;
    const float rangeX = contentBounds.width - view.width;
    const float rangeY = contentBounds.height - view.height;
    // With the content's left edge at -25, a width of 500 and a view 400 wide from 0, the range is
    // 100 and the result 0.25. Past an end the value leaves 0..1, and an axis with nothing to
    // scroll reports 0.
    result.x = rangeX > 0.0f ? (view.x - contentBounds.x) / rangeX : 0.0f;
    result.y = rangeY > 0.0f ? (view.y - contentBounds.y) / rangeY : 0.0f;
    return result;
}

void ScrollRect::SetNormalizedPosition(Vector2 position) {
    if (!content || !std::isfinite(position.x) || !std::isfinite(position.y)) return;
    const Rect contentBounds = ContentBounds();
    const Rect view = ViewBounds();
    Vector2 move;
    const float rangeX = contentBounds.width - view.width;
    const float rangeY = contentBounds.height - view.height;
    // Inverts normalizedPosition(): 0.25 of a range of 100 wants the content's edge 25 before the
    // view's, and the move is the distance from where it is now. An axis without range does not
    // move.
    if (rangeX > 0.0f) move.x = (view.x - position.x * rangeX) - contentBounds.x;
    if (rangeY > 0.0f) move.y = (view.y - position.y * rangeY) - contentBounds.y;
    // The content's parent is the view, so view units are its units.
    SetContentAnchoredPosition(content->anchoredPosition() + move);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition({value, normalizedPosition().y}); }

bool ScrollRect::Handles(PointerEventType type) const {
    return type == PointerEventType::InitializePotentialDrag || type == PointerEventType::BeginDrag || type == PointerEventType::Drag ||
           type == PointerEventType::EndDrag || type == PointerEventType::Scroll;
}

Vector2 ScrollRect::ViewLocal(Vector2 screenPoint) const {
    // The screen point is passed as a world position at z 0, which presumes that world units and
    // screen units are the same.
    const Vector3 local = ViewRect()->transform()->InverseTransformPoint({screenPoint.x, screenPoint.y, 0.0f});
    return {local.x, local.y};
}

// Stops a coasting list as soon as a press might become a drag, before any drag has begun.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { _velocity = Vector2::Zero(); }

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (!isActiveAndEnabled() || !content) return;
    // OnDrag measures from these two start points and not from the previous event, so the rubber
    // band's shortening does not build up from one event to the next.
    _pointerStart = ViewLocal(data.position);
    _contentStart = content->anchoredPosition();
    _dragging = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!_dragging || !isActiveAndEnabled() || !content) return;
    const Vector2 pointerDelta = ViewLocal(data.position) - _pointerStart;
    Vector2 position = _contentStart + pointerDelta;
    // The offset first brings the position back to the end, then the elastic mode gives part of
    // the stretch back. Dragged 100 past an end in a view of 400, the offset is -100 and
    // RubberDelta about -48, so the content shows 48 of the 100.
    const Vector2 offset = CalculateOffset(position - content->anchoredPosition());
    position += offset;
    if (movementType == MovementType::Elastic) {
        const Rect view = ViewBounds();
        if (offset.x != 0.0f) position.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0.0f) position.y -= RubberDelta(offset.y, view.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::OnScroll(PointerEventData& data) {
    if (!isActiveAndEnabled() || !content) return;
    Vector2 delta = data.scrollDelta;
    // A wheel on a sideways-only list moves it sideways.
    if (horizontal && !vertical && delta.x == 0.0f) delta.x = delta.y;
    delta.y = -delta.y;
    // A wheel delta of y = 1 at sensitivity 20 lowers the content's y by 20. The full offset is
    // then added, so outside the unrestricted mode a wheel step stops at the end with no stretch.
    Vector2 position = content->anchoredPosition() + Vector2(-delta.x, delta.y) * scrollSensitivity;
    position += CalculateOffset(position - content->anchoredPosition());
    SetContentAnchoredPosition(position);
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    const float deltaTime = engine::Time::unscaledDeltaTime();
    // A frame without elapsed time is skipped, since the velocity measurement below divides by
    // deltaTime.
    if (deltaTime <= 0.0f) return;
    const Vector2 offset = CalculateOffset(Vector2::Zero());
    if (!_dragging && (offset != Vector2::Zero() || _velocity != Vector2::Zero())) {
        Vector2 position = content->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            if ((axis == 0 && !horizontal) || (axis == 1 && !vertical)) {
                _velocity[axis] = 0.0f;
                continue;
            }
            if (movementType == MovementType::Elastic && offset[axis] != 0.0f) {
                float speed = _velocity[axis];
                // The target is the nearest position without a gap. SmoothDamp updates speed,
                // which is stored as the velocity so that the next frame continues the same
                // motion; the floor keeps the smoothing time above zero.
                position[axis] =
                    engine::MathHelpers::SmoothDamp(position[axis], position[axis] + offset[axis], speed, std::max(elasticity, 0.001f),
                                                    std::numeric_limits<float>::infinity(), deltaTime);
                if (std::abs(speed) < kRestSpeed) speed = 0.0f;
                _velocity[axis] = speed;
            } else if (inertia) {
                // Raising the rate to deltaTime makes the decay independent of the frame rate: at
                // 0.135, one step of a second or two of half a second both leave 13.5% of the
                // speed.
                _velocity[axis] *= std::pow(std::clamp(decelerationRate, 0.0f, 1.0f), deltaTime);
                if (std::abs(_velocity[axis]) < kRestSpeed) _velocity[axis] = 0.0f;
                position[axis] += _velocity[axis] * deltaTime;
            } else {
                _velocity[axis] = 0.0f;
            }
        }
        if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition());
        SetContentAnchoredPosition(position);
    }
    // Velocity follows the content's movement smoothly: at deltaTime 0.02 it goes a fifth of the
    // way to the measured value, so holding still before release lets it fade. _hasPrevious keeps
    // the first frame from measuring against a position that was never recorded.
    if (_dragging && inertia && _hasPrevious) {
        const Vector2 measured = (content->anchoredPosition() - _previousPosition) / deltaTime;
        _velocity = Vector2::Lerp(_velocity, measured, deltaTime * 10.0f);
    }
    // Recorded outside drags too, so the first frame of a drag measures from the frame before and
    // not from the end of an earlier drag.
    _previousPosition = content->anchoredPosition();
    _hasPrevious = true;
}

}  // namespace torvane::platform::ui
