/*
 * Holds a number inside a range and maps pointer positions onto it. Pointer input becomes a
 * fraction of the rectangle's width, then a value in the range, and ends in Set, which constrains
 * it, moves the anchors of the fill and handle, and last tells the listeners. A range change takes
 * the same way through Set, so the stored value follows the new limits at once.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/RectTransform.h"

namespace torvane::platform::ui {

Slider::Slider(const Slider& other)
    : engine::Behaviour(other),
      interactable(other.interactable),
      wholeNumbers(other.wholeNumbers),
      fillRect(other.fillRect),
      handleRect(other.handleRect),
      _minValue(other._minValue),
      _maxValue(other._maxValue),
      _value(other._value) {}

// The copy constructor leaves both references on the source's rectangles; this points them at
// their counterparts in the clone.
void Slider::OnCloned(const engine::CloneMap& map) {
    fillRect = map.Map(fillRect);
    handleRect = map.Map(handleRect);
}

void Slider::SetRange(float minValue, float maxValue) {
    if (!std::isfinite(minValue) || !std::isfinite(maxValue)) return;
    _minValue = minValue;
    // A maximum below the minimum is raised to it: SetRange(5, 2) gives the empty range 5..5, so
    // std::clamp is not handed reversed bounds.
    _maxValue = std::max(minValue, maxValue);
    Set(_value, true);
}

float Slider::Constrain(float value) const {
    // std::clamp would let a NaN through. Infinities land on the minimum too, even the positive
    // one.
    if (!std::isfinite(value)) value = _minValue;
    value = std::clamp(value, _minValue, _maxValue);
    return wholeNumbers ? std::round(value) : value;
}

void Slider::Set(float value, bool notify) {
    const float constrained = Constrain(value);
    const bool changed = constrained != _value;
    _value = constrained;
    // Runs even when the value stays, because a new range moves its fraction: 1 is half of 0..2
    // but a quarter of 0..4.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(_value);
}

void Slider::SetValue(float value) { Set(value, true); }

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

float Slider::normalizedValue() const { return _maxValue > _minValue ? (_value - _minValue) / (_maxValue - _minValue) : 0.0f; }

void Slider::SetNormalizedValue(float value) {
    if (!std::isfinite(value)) return;
    SetValue(_minValue + (_maxValue - _minValue) * std::clamp(value, 0.0f, 1.0f));
}

bool Slider::Handles(PointerEventType type) const {
    return type == PointerEventType::Down || type == PointerEventType::InitializePotentialDrag || type == PointerEventType::BeginDrag ||
           type == PointerEventType::Drag;
}

void Slider::OnPointerDown(PointerEventData& data) { SetFromPointer(data.position); }

void Slider::OnDrag(PointerEventData& data) { SetFromPointer(data.position); }

void Slider::SetFromPointer(engine::Vector2 screenPoint) {
    if (!interactable || !isActiveAndEnabled()) return;
    const RectTransform& own = RectTransform::Of(*entity());
    const engine::Vector3 local = transform()->InverseTransformPoint({screenPoint.x, screenPoint.y, 0.0f});
    const Rect rect = own.rect();
    if (rect.width <= 0.0f) return;
    // With rect.x at -50 and a width of 200, a local x of 0 gives 50 / 200 = 0.25.
    SetNormalizedValue((local.x - rect.x) / rect.width);
}

void Slider::UpdateVisuals() {
    const float t = normalizedValue();
    if (fillRect) {
        fillRect->SetAnchors({0.0f, fillRect->anchorMin().y}, {t, fillRect->anchorMax().y});
    }
    if (handleRect) {
        handleRect->SetAnchors({t, handleRect->anchorMin().y}, {t, handleRect->anchorMax().y});
    }
}

}  // namespace torvane::platform::ui
