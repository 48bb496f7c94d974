/*
 * Adds snapping to a scroll rect: pointer events and card taps set flags and a target, and
 * LateUpdate glides the content toward that target. A press suspends snapping through _canSnap and
 * its release allows it again, while _shouldSnapToClosest asks the next slow enough frame to
 * choose a card. The selection changes when a target is chosen, not when the card arrives in the
 * middle.
 */
#include "views/SnapScroll.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace torvane::views {

using platform::engine::Ref;
using platform::engine::Time;
using platform::engine::Transform;
using platform::engine::Vector2;
using platform::ui::PointerEventType;

float SnapScroll::GfxScaler::ExponentialyInterpolate(float distance) const {
    // A threshold of zero or less gives smallScale at once, which also protects the division
    // below.
    if (distance > threshHold || threshHold <= 0.0f) return smallScale;
    const float ratio = distance / threshHold;
    // With bigScale 1.2, smallScale 1.0 and threshHold 100, a card 50 units away gets 1.2 - 0.2 *
    // 0.25 = 1.15.
    return bigScale + (smallScale - bigScale) * ratio * ratio;
}

void SnapScroll::GfxScaler::UpdateGfxScale(const platform::ui::RectTransform& content, const Transform& center) const {
    const Transform& row = *content.transform();
    for (int i = 0; i < row.childCount(); ++i) {
        Transform* card = row.GetChild(i);
        Transform* picture = card->childCount() > 0 ? card->GetChild(0) : nullptr;
        if (!picture) continue;
        const float scale = ExponentialyInterpolate(std::abs(card->position().x - center.position().x));
        picture->SetLocalScale({scale, scale, scale});
    }
}

void SnapScroll::Initialize() {
    if (_initialized || !content) return;
    Transform& row = *content->transform();
    for (int i = 0; i < row.childCount(); ++i) {
        auto* card = row.GetChild(i)->entity();
        auto* button = card->GetComponent<platform::ui::Button>();
        if (!button) button = card->AddComponent<platform::ui::Button>();
        Ref<SnapScroll> self(this);
        // The handler keeps the card's index as it is now; cards added or reordered later are not
        // wired again.
        button->onClick.Subscribe([self, i] {
            if (auto* scroll = self.Get()) scroll->SnapToTarget(i, false);
        });
    }
    _horizontalLayoutGroup = content->entity()->GetComponent<platform::ui::HorizontalLayoutGroup>();
    auto* view = viewport ? viewport.Get() : &platform::ui::RectTransform::Of(*entity());
    if (auto* layout = _horizontalLayoutGroup.Get(); layout && row.childCount() > 0) {
        const float firstWidth = platform::ui::RectTransform::Of(*row.GetChild(0)->entity()).rect().width;
        // Equal padding lets the first and last cards reach the middle: a viewport of 1000 and a
        // card of 600 give 200 on each side. Cards as wide as the viewport leave the padding
        // alone.
        const int margin = static_cast<int>((view->rect().width - firstWidth) * 0.5f);
        if (margin > 0) layout->SetPadding(margin, margin);
    }
    // A card asked for before the carousel started stays the target.
    _snapTarget = {CardPosition(_selectedElement), normalizedPosition().y};
    _initialized = true;
}

int SnapScroll::CardCount() const { return content ? content->transform()->childCount() : 0; }

float SnapScroll::CardPosition(int index) const {
    const int count = CardCount();
    // Fewer than two cards would leave nothing to divide by, so the position is 0. With five
    // cards, card 3 sits at 3 * 0.25 = 0.75.
    return count >= 2 ? static_cast<float>(index) * (1.0f / static_cast<float>(count - 1)) : 0.0f;
}

void SnapScroll::Select(int index) {
    if (index == _selectedElement) return;
    const int old = _selectedElement;
    // Stored before the event is raised, so a listener reading selectedElement gets the new index.
    _selectedElement = index;
    SelectedElementChanged.Invoke(old, index);
}

float SnapScroll::GetElementPositionAtIndex(int index) {
    if (index < 0 || index >= CardCount()) return 0.0f;
    Select(index);
    return CardPosition(index);
}

float SnapScroll::GetClosesElementPosition(float velocityX) {
    const int count = CardCount();
    if (count == 0) {
        Select(0);
        return 0.0f;
    }
    if (count == 1) {
        Select(0);
        return 0.0f;
    }
    const float k = 1.0f / static_cast<float>(count - 1);
    const float p = horizontalNormalizedPosition();
    int best = 0;
    for (int i = 1; i < count; ++i) {
        if (std::abs(k * static_cast<float>(i) - p) < std::abs(k * static_cast<float>(best) - p)) best = i;
    }
    int step = 0;
    // A fling already past the nearest card goes on to the next one in its direction; a
    // positive velocity moves the content toward lower positions.
    if (std::abs(velocityX) > 0.25f * minVelocityToSnap) {
        // With five cards and p = 0.3 the nearest is card 1 at 0.25. At the default
        // minVelocityToSnap a velocity of -200 passes the limit of 125, and since 0.25 is below
        // 0.3 the target becomes card 2.
        if (velocityX > 0.0f && k * static_cast<float>(best) > p) step = -1;
        if (velocityX < 0.0f && k * static_cast<float>(best) < p) step = 1;
    }
    const int target = std::clamp(best + step, 0, count - 1);
    Select(target);
    return k * static_cast<float>(target);
}

void SnapScroll::SnapToTarget(int cardIndex, bool instant) {
    // A card asked for by index overrides a pending choice of the nearest one.
    _shouldSnapToClosest = false;
    _canSnap = true;
    _snapTarget = {GetElementPositionAtIndex(cardIndex), normalizedPosition().y};
    if (instant) {
        SetNormalizedPosition(_snapTarget);
        if (scaler.enabled && content) scaler.UpdateGfxScale(*content, *entity()->transform());
    }
}

// Up is added so that OnPointerUp can turn snapping on again after a press that never became a
// drag.
bool SnapScroll::Handles(PointerEventType type) const { return type == PointerEventType::Up || ScrollRect::Handles(type); }

void SnapScroll::OnInitializePotentialDrag(platform::ui::PointerEventData& data) {
    ScrollRect::OnInitializePotentialDrag(data);
    _canSnap = false;
}

void SnapScroll::OnBeginDrag(platform::ui::PointerEventData& data) {
    ScrollRect::OnBeginDrag(data);
    _isDragging = true;
}

void SnapScroll::OnEndDrag(platform::ui::PointerEventData& data) {
    ScrollRect::OnEndDrag(data);
    _canSnap = true;
    _isDragging = false;
    _shouldSnapToClosest = true;
}

void SnapScroll::OnPointerUp(platform::ui::PointerEventData&) {
    // This relies on the release arriving before OnEndDrag: _isDragging is then still true, and
    // OnEndDrag makes its request afterwards. In the opposite order the request would be cleared
    // here.
    if (!_isDragging) _shouldSnapToClosest = false;
    _canSnap = true;
    _isDragging = false;
}

void SnapScroll::LateUpdate() {
    ScrollRect::LateUpdate();
    const float velocityX = velocity().x;
    // Done before the early return, so the pictures keep scaling during a drag or a fast fling.
    if (scaler.enabled && content) scaler.UpdateGfxScale(*content, *entity()->transform());
    if (std::abs(velocityX) > minVelocityToSnap || !_canSnap) return;
    const Vector2 current = normalizedPosition();
    if (_shouldSnapToClosest) {
        _snapTarget = {GetClosesElementPosition(velocityX), current.y};
        // Stopped only after the velocity has helped to choose the card; leftover movement would
        // work against the glide.
        StopMovement();
        _shouldSnapToClosest = false;
    }
    // Each frame covers a share of the remaining distance: 0.02 s at snapSpeed 10 gives 0.2, so
    // 0.5 to go shrinks to 0.4. The clamp keeps a long frame from overshooting.
    const float t = std::clamp(Time::deltaTime() * snapSpeed, 0.0f, 1.0f);
    SetNormalizedPosition({current.x + (_snapTarget.x - current.x) * t, current.y + (_snapTarget.y - current.y) * t});
}

}  // namespace torvane::views
