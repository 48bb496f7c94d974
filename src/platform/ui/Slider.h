#pragma once

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/CloneMap.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "platform/ui/PointerHandler.h"

namespace torvane::platform::ui {

class RectTransform;

// A value between minValue and maxValue, left to right, set by pressing or dragging along the
// slider's rectangle. The fill rectangle stretches from the left to the value and the handle
// stands at it. Listeners are the caller's own: a copy starts with none.
class Slider final : public engine::Behaviour, public PointerHandler {
public:
    Slider() = default;
    Slider(const Slider& other);

    bool interactable = true;
    bool wholeNumbers = false;
    engine::Ref<RectTransform> fillRect;
    engine::Ref<RectTransform> handleRect;
    engine::Event<float> onValueChanged;

    float minValue() const { return _minValue; }
    float maxValue() const { return _maxValue; }
    // The value is clamped into the new range (raising the change when that moves it).
    void SetRange(float minValue, float maxValue);
    float value() const { return _value; }
    // Clamped to the range and rounded when wholeNumbers; raises onValueChanged when it changes.
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0..1 along the range; 0 when the range is empty.
    float normalizedValue() const;
    void SetNormalizedValue(float value);

    bool Handles(PointerEventType type) const override;
    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

protected:
    void OnCloned(const engine::CloneMap& map) override;
    void Start() override { UpdateVisuals(); }

private:
    float Constrain(float value) const;
    void Set(float value, bool notify);
    void SetFromPointer(engine::Vector2 screenPoint);
    void UpdateVisuals();

    float _minValue = 0.0f;
    float _maxValue = 1.0f;
    float _value = 0.0f;
};

}  // namespace torvane::platform::ui
