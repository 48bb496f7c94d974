/*
 * Routes input records to pointer handlers, the focused input field or the focus navigator. A
 * press looks up its receivers once and keeps them in weak references; later moves and the release
 * go to those same objects, wherever the pointer has gone since. The shared pointer data carries
 * position, press position and drag state from one record to the next, so records must be handled
 * in the order they happened.
 */
#include "platform/ui/EventSystem.h"

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/FocusNavigator.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"

namespace torvane::platform::ui {

using engine::Vector2;

namespace {

// A handler that is not also a Behaviour has no enabled state to ask for, so its own answer
// decides alone.
bool Receives(const PointerHandler& handler, PointerEventType type) {
    const auto* behaviour = dynamic_cast<const engine::Behaviour*>(&handler);
    return handler.Handles(type) && (!behaviour || behaviour->isActiveAndEnabled());
}

}  // namespace

EventSystem::EventSystem(Canvas& canvas) : _canvas(&canvas) {}

// Walks from the hit object to the root and returns the first object with a willing handler, so a
// press on a button's label can reach the button. A null hit gives null.
engine::Entity* EventSystem::FindReceiver(engine::Entity* hit, PointerEventType type) {
    for (engine::Transform* node = hit ? hit->transform() : nullptr; node; node = node->parent()) {
        for (auto* handler : node->GetComponents<PointerHandler>()) {
            if (Receives(*handler, type)) return node->entity();
        }
    }
    return nullptr;
}

void EventSystem::Send(engine::Entity& receiver, PointerEventType type, PointerEventData& data) {
    engine::Ref<engine::Entity> alive(&receiver);
    for (auto* handler : receiver.GetComponents<PointerHandler>()) {
        // A receiver may destroy its own object while handling the event.
        if (!alive) return;
        // Asked again for each handler: the object was chosen because one of them takes this type,
        // the others may not, and an earlier one may just have disabled a later one.
        if (!Receives(*handler, type)) continue;
        switch (type) {
            case PointerEventType::Down: handler->OnPointerDown(data); break;
            case PointerEventType::Up: handler->OnPointerUp(data); break;
            case PointerEventType::Click: handler->OnPointerClick(data); break;
            case PointerEventType::InitializePotentialDrag: handler->OnInitializePotentialDrag(data); break;
            case PointerEventType::BeginDrag: handler->OnBeginDrag(data); break;
            case PointerEventType::Drag: handler->OnDrag(data); break;
            case PointerEventType::EndDrag: handler->OnEndDrag(data); break;
            case PointerEventType::Scroll: handler->OnScroll(data); break;
        }
    }
}

engine::Entity* EventSystem::TopmostHit(Vector2 point) const {
    if (!_canvas) return nullptr;
    const auto hits = _canvas->RaycastAll(point);
    return hits.empty() ? nullptr : hits.front()->entity();
}

void EventSystem::Handle(const render::InputEvent& event) {
    using Kind = render::InputEvent::Kind;
    switch (event.kind) {
        case Kind::PointerDown: PointerDown(event.position, event.pointerButton); break;
        case Kind::PointerMove: PointerMove(event.position); break;
        case Kind::PointerUp: PointerUp(event.position); break;
        case Kind::Wheel: {
            // The wheel gets data of its own, so that scrolling during a press leaves the press's
            // data alone. Its position is the last one the pointer reported.
            PointerEventData data;
            data.position = _data.position;
            data.scrollDelta = event.wheel;
            if (engine::Entity* receiver = FindReceiver(TopmostHit(_data.position), PointerEventType::Scroll))
                Send(*receiver, PointerEventType::Scroll, data);
            break;
        }
        case Kind::Text:
            if (InputField* field = InputField::Focused()) field->TypeText(event.key);
            break;
        case Kind::KeyDown:
            // While a field is being edited it takes each key press, arrows and Return included,
            // so the navigator cannot move the focus away.
            if (InputField* field = InputField::Focused()) {
                field->PressKey(event.key);
            } else if (focusNavigator) {
                focusNavigator->Handle(event);
            }
            break;
        case Kind::ControllerAxis:
        case Kind::ControllerButtonDown:
            if (focusNavigator) focusNavigator->Handle(event);
            break;
        case Kind::Resize:
            if (_canvas) _canvas->SetScreenSize(event.width, event.height);
            break;
        default: break;
    }
}

void EventSystem::PointerDown(Vector2 point, int button) {
    // A second press without a release first finishes the running one at the new point, so its
    // receivers still get their pointer up and end of drag.
    if (_pressed) PointerUp(point);
    _data = PointerEventData();
    _data.position = point;
    _data.pressPosition = point;
    _data.button = button;
    _pressed = true;
    engine::Entity* hit = TopmostHit(point);
    // The three receivers are searched separately and may differ: a button inside a scrolling list
    // can take the down and the click while the list takes the drag. They are found before
    // anything is sent, as handlers may change the hierarchy.
    _downReceiver = FindReceiver(hit, PointerEventType::Down);
    _clickReceiver = FindReceiver(hit, PointerEventType::Click);
    _dragReceiver = FindReceiver(hit, PointerEventType::Drag);
    // Pressing anything but the focused field ends its edit.
    if (InputField* field = InputField::Focused(); field && (!_clickReceiver || _clickReceiver.Get() != field->entity())) {
        field->DeactivateInputField();
    }
    if (_downReceiver) Send(*_downReceiver, PointerEventType::Down, _data);
    if (_dragReceiver) {
        if (engine::Entity* potential = FindReceiver(_dragReceiver.Get(), PointerEventType::InitializePotentialDrag)) {
            Send(*potential, PointerEventType::InitializePotentialDrag, _data);
        }
    }
}

void EventSystem::PointerMove(Vector2 point) {
    // Kept up to date without a press too, since the wheel relies on this position.
    _data.delta = point - _data.position;
    _data.position = point;
    if (!_pressed) return;
    // Measured from the press, not from the last move: three moves of 4 pixels in one line reach
    // 12 and start the drag on the third, with the default threshold of 10. That same move then
    // also sends the first Drag.
    if (!_data.dragging && _dragReceiver && Vector2::Distance(point, _data.pressPosition) >= dragThreshold) {
        _data.dragging = true;
        Send(*_dragReceiver, PointerEventType::BeginDrag, _data);
    }
    if (_data.dragging && _dragReceiver) Send(*_dragReceiver, PointerEventType::Drag, _data);
}

void EventSystem::PointerUp(Vector2 point) {
    if (!_pressed) return;
    // A release at a new point counts as a move first. Pressed at (100, 100) and released at (100,
    // 115), a drag receiver gets BeginDrag and Drag here, and the click below is withheld.
    if (point != _data.position) PointerMove(point);
    _pressed = false;
    // The press's own receiver hears the release, wherever it happens.
    if (_downReceiver) Send(*_downReceiver, PointerEventType::Up, _data);
    if (!_data.dragging && _clickReceiver && FindReceiver(TopmostHit(point), PointerEventType::Click) == _clickReceiver.Get()) {
        Send(*_clickReceiver, PointerEventType::Click, _data);
    }
    if (_data.dragging && _dragReceiver) Send(*_dragReceiver, PointerEventType::EndDrag, _data);
    // Cleared only after the sends, so handlers of Up and EndDrag still see a drag in progress.
    _data.dragging = false;
    _downReceiver.Reset();
    _clickReceiver.Reset();
    _dragReceiver.Reset();
}

}  // namespace torvane::platform::ui
