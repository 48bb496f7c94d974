#pragma once

#include "platform/engine/math/Vector2.h"

namespace torvane::platform::ui {

enum class PointerEventType { Down, Up, Click, InitializePotentialDrag, BeginDrag, Drag, EndDrag, Scroll };

// One pointer's state as the event system hands it to receivers; positions are screen pixels
// from the bottom left.
struct PointerEventData {
    engine::Vector2 position;
    engine::Vector2 pressPosition;
    // Movement since the last event.
    engine::Vector2 delta;
    engine::Vector2 scrollDelta;
    int button = 0;
    bool dragging = false;
};

// What a component implements to receive pointer events. The event system gives each event
// to the first object, from the one hit upward through its parents, that has an enabled
// component answering Handles for that event, and to every such component on it.
class PointerHandler {
public:
    virtual ~PointerHandler() = default;
    virtual bool Handles(PointerEventType type) const = 0;

    virtual void OnPointerDown(PointerEventData&) {}
    virtual void OnPointerUp(PointerEventData&) {}
    virtual void OnPointerClick(PointerEventData&) {}
    // A press that may start a drag.
    virtual void OnInitializePotentialDrag(PointerEventData&) {}
    virtual void OnBeginDrag(PointerEventData&) {}
    virtual void OnDrag(PointerEventData&) {}
    virtual void OnEndDrag(PointerEventData&) {}
    virtual void OnScroll(PointerEventData&) {}
};

}  // namespace torvane::platform::ui
