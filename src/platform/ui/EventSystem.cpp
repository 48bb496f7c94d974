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

bool Receives(const PointerHandler& handler, PointerEventType type) {
    const auto* behaviour = dynamic_cast<const engine::Behaviour*>(&handler);
    return handler.Handles(type) && (!behaviour || behaviour->isActiveAndEnabled());
}

}  // namespace

EventSystem::EventSystem(Canvas& canvas) : canvas_(&canvas) {}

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
    if (!canvas_) return nullptr;
    const auto hits = canvas_->RaycastAll(point);
    return hits.empty() ? nullptr : hits.front()->entity();
}

void EventSystem::Handle(const render::InputEvent& event) {
    using Kind = render::InputEvent::Kind;
    switch (event.kind) {
        case Kind::PointerDown: PointerDown(event.position, event.pointerButton); break;
        case Kind::PointerMove: PointerMove(event.position); break;
        case Kind::PointerUp: PointerUp(event.position); break;
        case Kind::Wheel: {
            PointerEventData data;
            data.position = data_.position;
            data.scrollDelta = event.wheel;
            if (engine::Entity* receiver = FindReceiver(TopmostHit(data_.position), PointerEventType::Scroll))
                Send(*receiver, PointerEventType::Scroll, data);
            break;
        }
        case Kind::Text:
            if (InputField* field = InputField::Focused()) field->TypeText(event.key);
            break;
        case Kind::KeyDown:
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
            if (canvas_) canvas_->SetScreenSize(event.width, event.height);
            break;
        default: break;
    }
}

void EventSystem::PointerDown(Vector2 point, int button) {
    if (pressed_) PointerUp(point);
    data_ = PointerEventData();
    data_.position = point;
    data_.pressPosition = point;
    data_.button = button;
    pressed_ = true;
    engine::Entity* hit = TopmostHit(point);
    downReceiver_ = FindReceiver(hit, PointerEventType::Down);
    clickReceiver_ = FindReceiver(hit, PointerEventType::Click);
    dragReceiver_ = FindReceiver(hit, PointerEventType::Drag);
    // Pressing anything but the focused field ends its edit.
    if (InputField* field = InputField::Focused(); field && (!clickReceiver_ || clickReceiver_.Get() != field->entity())) {
        field->DeactivateInputField();
    }
    if (downReceiver_) Send(*downReceiver_, PointerEventType::Down, data_);
    if (dragReceiver_) {
        if (engine::Entity* potential = FindReceiver(dragReceiver_.Get(), PointerEventType::InitializePotentialDrag)) {
            Send(*potential, PointerEventType::InitializePotentialDrag, data_);
        }
    }
}

void EventSystem::PointerMove(Vector2 point) {
    data_.delta = point - data_.position;
    data_.position = point;
    if (!pressed_) return;
    if (!data_.dragging && dragReceiver_ && Vector2::Distance(point, data_.pressPosition) >= dragThreshold) {
        data_.dragging = true;
        Send(*dragReceiver_, PointerEventType::BeginDrag, data_);
    }
    if (data_.dragging && dragReceiver_) Send(*dragReceiver_, PointerEventType::Drag, data_);
}

void EventSystem::PointerUp(Vector2 point) {
    if (!pressed_) return;
    if (point != data_.position) PointerMove(point);
    pressed_ = false;
    // The press's own receiver hears the release, wherever it happens.
    if (downReceiver_) Send(*downReceiver_, PointerEventType::Up, data_);
    if (!data_.dragging && clickReceiver_ && FindReceiver(TopmostHit(point), PointerEventType::Click) == clickReceiver_.Get()) {
        Send(*clickReceiver_, PointerEventType::Click, data_);
    }
    if (data_.dragging && dragReceiver_) Send(*dragReceiver_, PointerEventType::EndDrag, data_);
    data_.dragging = false;
    downReceiver_.Reset();
    clickReceiver_.Reset();
    dragReceiver_.Reset();
}

}  // namespace torvane::platform::ui
