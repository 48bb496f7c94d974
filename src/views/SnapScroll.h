#pragma once

#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector2.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/ScrollRect.h"

namespace torvane::views {

// A horizontal carousel of cards of equal width: after a drag or a fling it glides until one
// card stands in the middle of the viewport, a tap on a card glides to it, and screens can
// jump to a card by index. Card i of n sits at the normalised position i / (n - 1).
class SnapScroll final : public platform::ui::ScrollRect {
public:
    // Lets each card's picture (its first child) grow as the card nears the middle.
    struct GfxScaler {
        bool enabled = false;
        // Distance in world units at which a card has shrunk to smallScale.
        float threshHold = 100.0f;
        float bigScale = 1.0f;
        float smallScale = 1.0f;

        void UpdateGfxScale(const platform::ui::RectTransform& content, const platform::engine::Transform& center) const;
        // bigScale in the middle, smallScale at threshHold and beyond, flat in the middle.
        float ExponentialyInterpolate(float distance) const;
    };

    float snapSpeed = 10.0f;
    float minVelocityToSnap = 500.0f;
    GfxScaler scaler;

    // Selects the card and glides to it (jumps with `instant`). An index outside the list
    // targets position 0 and keeps the selection.
    void SnapToTarget(int cardIndex, bool instant);
    int selectedElement() const { return _selectedElement; }
    platform::engine::Vector2 snapTarget() const { return _snapTarget; }

    // (old index, new index).
    platform::engine::Event<int, int> SelectedElementChanged;

    bool Handles(platform::ui::PointerEventType type) const override;
    void OnInitializePotentialDrag(platform::ui::PointerEventData& data) override;
    void OnBeginDrag(platform::ui::PointerEventData& data) override;
    void OnEndDrag(platform::ui::PointerEventData& data) override;
    void OnPointerUp(platform::ui::PointerEventData& data) override;

protected:
    void Start() override { Initialize(); }
    void LateUpdate() override;

private:
    void Initialize();
    int CardCount() const;
    float CardPosition(int index) const;
    void Select(int index);
    float GetElementPositionAtIndex(int index);
    float GetClosesElementPosition(float velocityX);

    platform::engine::Ref<platform::ui::HorizontalLayoutGroup> _horizontalLayoutGroup;
    bool _canSnap = true;
    bool _isDragging = false;
    bool _shouldSnapToClosest = false;
    bool _initialized = false;
    int _selectedElement = 0;
    platform::engine::Vector2 _snapTarget;
};

}  // namespace torvane::views
