#pragma once

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/CloneMap.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Rect.h"

namespace torvane::platform::ui {

class RectTransform;

// A content rectangle moved inside a viewport by dragging. After a release the content goes
// on with its velocity, which decays by decelerationRate per second (inertia); past an end it
// is pulled back by a spring of `elasticity` seconds, and while dragged past an end it moves
// less and less (rubber band). Velocity is in viewport units per second; the normalised
// position is 0..1 over the scrollable range per axis (0: content's left or bottom edge on
// the viewport's). Runs its motion in LateUpdate on unscaled time.
class ScrollRect : public engine::Behaviour, public PointerHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    ScrollRect() = default;
    ScrollRect(const ScrollRect& other);

    engine::Ref<RectTransform> content;
    // The scroll rect's own rectangle when unset.
    engine::Ref<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 20.0f;
    // Raised with the normalised position whenever the content moved.
    engine::Event<engine::Vector2> onValueChanged;

    engine::Vector2 velocity() const { return _velocity; }
    void SetVelocity(engine::Vector2 velocity) { _velocity = velocity; }
    void StopMovement() { _velocity = engine::Vector2::Zero(); }
    bool isDragging() const { return _dragging; }

    engine::Vector2 normalizedPosition() const;
    void SetNormalizedPosition(engine::Vector2 position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float value);

    bool Handles(PointerEventType type) const override;
    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;

protected:
    void OnCloned(const engine::CloneMap& map) override;
    void LateUpdate() override;

    RectTransform* ViewRect() const;
    // The content's bounds and the view's, in the view's local space.
    Rect ContentBounds() const;
    Rect ViewBounds() const;

private:
    // How far the content must move so that it covers the view again after moving by `delta`.
    engine::Vector2 CalculateOffset(engine::Vector2 delta) const;
    void SetContentAnchoredPosition(engine::Vector2 position);
    engine::Vector2 ViewLocal(engine::Vector2 screenPoint) const;

    engine::Vector2 _velocity;
    engine::Vector2 _pointerStart;
    engine::Vector2 _contentStart;
    engine::Vector2 _previousPosition;
    bool _dragging = false;
    bool _hasPrevious = false;
};

}  // namespace torvane::platform::ui
