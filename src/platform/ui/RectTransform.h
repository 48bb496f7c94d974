#pragma once

#include "platform/engine/core/Component.h"
#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"
#include "platform/ui/Rect.h"

namespace torvane::platform::ui {

// The rectangle of a UI object, laid out in its parent's rectangle. The anchors are fractions
// of the parent's rectangle (equal anchors pin a point, apart they stretch); the anchored
// position is the pivot's offset from the anchors' reference point; sizeDelta is the size
// beyond the anchors' span. The pivot (fractions of the own rectangle) is the point the
// object's Transform stands on, so rotation and scale turn about it.
//
// The Transform's local x and y are derived: every setter places it again, and with it the
// children, whose rectangles depend on this one. Move UI objects through this component
// (SetWorldPosition rather than the Transform's SetPosition).
class RectTransform final : public engine::Component {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    engine::Vector2 anchorMin() const { return _anchorMin; }
    engine::Vector2 anchorMax() const { return _anchorMax; }
    engine::Vector2 pivot() const { return _pivot; }
    engine::Vector2 anchoredPosition() const { return _anchoredPosition; }
    engine::Vector2 sizeDelta() const { return _sizeDelta; }
    void SetAnchorMin(engine::Vector2 value);
    void SetAnchorMax(engine::Vector2 value);
    void SetAnchors(engine::Vector2 min, engine::Vector2 max);
    void SetPivot(engine::Vector2 value);
    void SetAnchoredPosition(engine::Vector2 value);
    void SetSizeDelta(engine::Vector2 value);

    // The lower-left and upper-right corners' offsets from their anchors.
    engine::Vector2 offsetMin() const;
    engine::Vector2 offsetMax() const;
    void SetOffsetMin(engine::Vector2 value);
    void SetOffsetMax(engine::Vector2 value);
    // Makes the size along the axis `size`, with the anchors as they are.
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // In local space: the pivot at the origin.
    Rect rect() const;
    engine::Vector2 size() const;
    // The parent's UI rectangle, or null at the top of a canvas.
    RectTransform* parentRect() const;

    engine::Vector3 worldPosition() const;
    void SetWorldPosition(engine::Vector3 position);
    // Bottom left, top left, top right, bottom right, in world space.
    void GetWorldCorners(engine::Vector3 (&corners)[4]) const;
    // The axis-aligned bounds of the world corners.
    Rect WorldRect() const;

    // Places the Transform from the layout, then the children's.
    void Refresh();

    // The object's rectangle, added when it has none (centred, 100 x 100).
    static RectTransform& Of(engine::Entity& entity);

private:
    // Refresh with the parent's rectangle already known (none at the root): each level's size
    // is worked out once for the whole subtree, not again for every object below it.
    void RefreshWithin(const Rect* parentRectangle);
    engine::Vector2 AnchorReference() const;
    engine::Vector2 AnchorReferenceIn(const Rect* parentRectangle) const;
    engine::Vector2 SizeIn(engine::Vector2 parentSize) const;
    Rect RectOfSize(engine::Vector2 own) const;

    engine::Vector2 _anchorMin{0.5f, 0.5f};
    engine::Vector2 _anchorMax{0.5f, 0.5f};
    engine::Vector2 _pivot{0.5f, 0.5f};
    engine::Vector2 _anchoredPosition{0.0f, 0.0f};
    engine::Vector2 _sizeDelta{100.0f, 100.0f};
};

}  // namespace torvane::platform::ui
