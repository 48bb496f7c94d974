#pragma once

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Ref.h"
#include "platform/render/InputEvent.h"
#include "platform/ui/PointerHandler.h"

namespace torvane::platform::ui {

class Canvas;
class FocusNavigator;

// Turns a window's input records into UI events on one canvas. A press goes to the topmost
// graphic under it: pointer down, and the press that may start a drag, to the receivers found
// from there up. Moving further than dragThreshold pixels while pressed starts a drag on the
// drag receiver; a release raises pointer up, ends the drag, and raises a click when no drag
// happened and the release is over the same click receiver. Typed text and editing keys go
// to the focused input field; a press anywhere else takes the focus away. Other keys and the
// game controllers' events go to the focus navigator, when one is set.
class EventSystem {
public:
    explicit EventSystem(Canvas& canvas);

    float dragThreshold = 10.0f;
    FocusNavigator* focusNavigator = nullptr;

    void Handle(const render::InputEvent& event);

    // The receiver of that event from a hit object upward, or null.
    static engine::Entity* FindReceiver(engine::Entity* hit, PointerEventType type);
    // Gives the event to every enabled receiver of that type on the object.
    static void Send(engine::Entity& receiver, PointerEventType type, PointerEventData& data);

    bool isPressed() const { return _pressed; }
    bool isDragging() const { return _data.dragging; }

private:
    engine::Entity* TopmostHit(engine::Vector2 point) const;
    void PointerDown(engine::Vector2 point, int button);
    void PointerMove(engine::Vector2 point);
    void PointerUp(engine::Vector2 point);

    engine::Ref<Canvas> _canvas;
    PointerEventData _data;
    bool _pressed = false;
    engine::Ref<engine::Entity> _downReceiver;
    engine::Ref<engine::Entity> _clickReceiver;
    engine::Ref<engine::Entity> _dragReceiver;
};

}  // namespace torvane::platform::ui
