/*
 * Moves a single focus between the widgets of a canvas and presses the focused one. Handle turns
 * key, button and stick records into Move or Submit; stick records pass through Stick first, which
 * lets one push make one move. The candidates are gathered afresh for each move, so widgets that
 * were added, hidden or disabled need no registration. Positions are compared by the centres of
 * world rectangles, with y up.
 */
#include "platform/ui/FocusNavigator.h"

#include <cmath>
#include <limits>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace torvane::platform::ui {

using engine::Vector2;

namespace {

constexpr float kStickPush = 0.5f;
constexpr float kStickRelease = 0.25f;

// One non-interactable group on the object or on an ancestor is enough to refuse; a group nearer
// the widget cannot allow it again.
bool GroupsAllow(const engine::Entity& entity) {
    for (const engine::Transform* node = entity.transform(); node; node = node->parent()) {
        if (const auto* group = node->GetComponent<CanvasGroup>(); group && !group->interactable) return false;
    }
    return true;
}

// Each widget type has its own interactable flag, hence the casts. Another kind of behaviour is
// refused, so even if Focus was given one, Move treats it as no focus.
bool Interactable(const engine::Behaviour& widget) {
    if (!widget.isActiveAndEnabled() || !GroupsAllow(*widget.entity())) return false;
    if (const auto* button = dynamic_cast<const Button*>(&widget)) return button->interactable;
    if (const auto* toggle = dynamic_cast<const Toggle*>(&widget)) return toggle->interactable;
    if (const auto* slider = dynamic_cast<const Slider*>(&widget)) return slider->interactable;
    if (const auto* field = dynamic_cast<const InputField*>(&widget)) return field->interactable;
    return false;
}

Vector2 Centre(const engine::Behaviour& widget) { return RectTransform::Of(*widget.entity()).WorldRect().center(); }

Vector2 Axis(FocusNavigator::Direction direction) {
    switch (direction) {
        case FocusNavigator::Direction::Up: return {0.0f, 1.0f};
        case FocusNavigator::Direction::Down: return {0.0f, -1.0f};
        case FocusNavigator::Direction::Left: return {-1.0f, 0.0f};
        case FocusNavigator::Direction::Right: break;
    }
    return {1.0f, 0.0f};
}

template <class T>
void Collect(const engine::Entity& root, std::vector<engine::Behaviour*>& into) {
    for (T* widget : root.GetComponentsInChildren<T>()) {
        if (Interactable(*widget)) into.push_back(widget);
    }
}

}  // namespace

FocusNavigator::FocusNavigator(Canvas& canvas) : _canvas(&canvas) {}

// The list is grouped by widget type, not by place on screen, so its first entry is not the
// top-left widget.
std::vector<engine::Behaviour*> FocusNavigator::Candidates() const {
    std::vector<engine::Behaviour*> widgets;
    if (!_canvas) return widgets;
    Collect<Button>(*_canvas->entity(), widgets);
    Collect<Toggle>(*_canvas->entity(), widgets);
    Collect<Slider>(*_canvas->entity(), widgets);
    Collect<InputField>(*_canvas->entity(), widgets);
    return widgets;
}

// The focus is stored before the event is raised, so listeners calling focused() see the new
// widget. Focusing the same widget again raises nothing.
void FocusNavigator::Focus(engine::Behaviour* widget) {
    if (_focused.Get() == widget) return;
    _focused = widget;
    onFocusChanged.Invoke(widget);
}

bool FocusNavigator::Move(Direction direction) {
    const std::vector<engine::Behaviour*> widgets = Candidates();
    if (widgets.empty()) return false;
    engine::Behaviour* current = _focused.Get();
    // A focused widget that can no longer be used gives no starting point; the move then begins
    // again at the top left, whatever its direction.
    if (current && !Interactable(*current)) current = nullptr;
    if (!current) {
        // Top first, then left: the reading order's first widget.
        engine::Behaviour* first = widgets.front();
        for (engine::Behaviour* widget : widgets) {
            const Vector2 at = Centre(*widget);
            const Vector2 best = Centre(*first);
            // Centres within half a unit in height count as one row. With (300, 200.3) as the best
            // so far, (100, 200) replaces it, being in the same row and further left.
            if (at.y > best.y + 0.5f || (std::fabs(at.y - best.y) <= 0.5f && at.x < best.x)) first = widget;
        }
        Focus(first);
        return true;
    }
    const Vector2 from = Centre(*current);
    const Vector2 axis = Axis(direction);
    engine::Behaviour* best = nullptr;
    float bestScore = std::numeric_limits<float>::max();
    for (engine::Behaviour* widget : widgets) {
        if (widget == current) continue;
        const Vector2 offset = Centre(*widget) - from;
        // Dot and cross product with the unit axis split the offset into distance ahead and
        // distance aside. Moving right, an offset of (60, 30) gives 60 and 30 and scores 120, so a
        // widget at (100, 0), scoring 100, wins although it is further away.
        const float along = offset.x * axis.x + offset.y * axis.y;
        const float across = std::fabs(offset.x * axis.y - offset.y * axis.x);
        // Also drops a widget with the very same centre, as its distance ahead is 0.
        if (along <= 0.0f || across > along) continue;
        const float score = along + 2.0f * across;
        if (score < bestScore) {
            bestScore = score;
            best = widget;
        }
    }
    if (!best) return false;
    Focus(best);
    return true;
}

bool FocusNavigator::Submit() {
    engine::Behaviour* widget = _focused.Get();
    // Checked again because the widget may have been disabled since it took the focus.
    if (!widget || !Interactable(*widget)) return false;
    if (auto* button = dynamic_cast<Button*>(widget)) {
        button->onClick.Invoke();
    } else if (auto* toggle = dynamic_cast<Toggle*>(widget)) {
        // The toggle is flipped through its own click handler, with default pointer data as no
        // pointer is involved.
        PointerEventData data;
        toggle->OnPointerClick(data);
    } else if (auto* field = dynamic_cast<InputField*>(widget)) {
        field->ActivateInputField();
    } else {
        // A slider can hold the focus but has nothing to press.
        return false;
    }
    return true;
}

bool FocusNavigator::Stick(float x, float y) {
    const float push = std::max(std::fabs(x), std::fabs(y));
    // After a move at 0.6, falling to 0.4 and rising to 0.7 does nothing; falling to 0.2 arms the
    // stick again. The gap keeps a stick trembling around one limit from moving repeatedly.
    if (push < kStickRelease) _stickArmed = true;
    if (!_stickArmed || push < kStickPush) return false;
    // Disarmed even when Move finds no widget, so holding the stick does not keep trying.
    _stickArmed = false;
    // Controllers count the stick's y downward.
    if (std::fabs(x) >= std::fabs(y)) return Move(x > 0.0f ? Direction::Right : Direction::Left);
    return Move(y > 0.0f ? Direction::Down : Direction::Up);
}

bool FocusNavigator::Handle(const render::InputEvent& event) {
    using Kind = render::InputEvent::Kind;
    if (event.kind == Kind::KeyDown) {
        if (event.key == "Up") return Move(Direction::Up);
        if (event.key == "Down") return Move(Direction::Down);
        if (event.key == "Left") return Move(Direction::Left);
        if (event.key == "Right") return Move(Direction::Right);
        if (event.key == "Return" || event.key == "Space") return Submit();
        return false;
    }
    if (event.kind == Kind::ControllerButtonDown) {
        if (event.control == "dpup") return Move(Direction::Up);
        if (event.control == "dpdown") return Move(Direction::Down);
        if (event.control == "dpleft") return Move(Direction::Left);
        if (event.control == "dpright") return Move(Direction::Right);
        if (event.control == "a") return Submit();
        return false;
    }
    if (event.kind == Kind::ControllerAxis) {
        // A record carries one axis only, so both are remembered and judged together: with x at
        // 0.4, a y of 0.6 arriving makes a vertical move.
        if (event.control == "leftx") _stickX = event.value;
        if (event.control == "lefty") _stickY = event.value;
        if (event.control != "leftx" && event.control != "lefty") return false;
        return Stick(_stickX, _stickY);
    }
    return false;
}

}  // namespace torvane::platform::ui
