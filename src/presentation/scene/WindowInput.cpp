/*
 * Turns window events into the engine's input records and queues them. A count of living instances
 * keeps one shared subscription to the main loop's early update, which begins each input frame
 * with the frame's time step. The count and the subscription are plain globals, so instances
 * should be created and destroyed on one thread.
 */
#include "presentation/scene/WindowInput.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/input/Input.h"

namespace torvane {

using platform::engine::Input;
using platform::engine::InputRecord;
using platform::render::InputEvent;

namespace {

// However many live (the shell's and a race's), a frame's input begins once.
int g_users = 0;
// Set by the first instance and used by the last; it means something only while the count is above
// zero.
platform::engine::Event<>::Subscription g_frameStart = 0;

}  // namespace

WindowInput::WindowInput() {
    // Only the instance that finds the count at 0 subscribes; a second subscription would begin
    // the input frame twice.
    if (g_users++ == 0) {
        g_frameStart = platform::engine::MainLoop::earlyUpdate().Subscribe([] { Input::BeginFrame(platform::engine::Time::deltaTime()); });
    }
}

WindowInput::~WindowInput() {
    // With two living, the first to go leaves 1 and the subscription stays; the second reaches 0
    // and ends it. Which goes first does not matter.
    if (--g_users == 0) platform::engine::MainLoop::earlyUpdate().Unsubscribe(g_frameStart);
}

void WindowInput::Push(const InputEvent& event) {
    if (auto record = Translate(event)) Input::Push(std::move(*record));
}

std::optional<InputRecord> WindowInput::Translate(const InputEvent& event) {
    InputRecord record;
    switch (event.kind) {
        case InputEvent::Kind::KeyDown:
        case InputEvent::Kind::KeyUp:
            // Keys are known by name alone, so one without a name has nothing to pass on.
            if (event.key.empty()) return std::nullopt;
            record.kind = event.kind == InputEvent::Kind::KeyDown ? InputRecord::Kind::KeyDown : InputRecord::Kind::KeyUp;
            record.name = event.key;
            return record;
        case InputEvent::Kind::PointerDown:
        case InputEvent::Kind::PointerUp:
            // Only the primary button is a finger; the others would lift it while it is held.
            if (event.pointerButton != 0) return std::nullopt;
            record.kind = event.kind == InputEvent::Kind::PointerDown ? InputRecord::Kind::PointerDown : InputRecord::Kind::PointerUp;
            record.position = event.position;
            return record;
        case InputEvent::Kind::PointerMove:
            record.kind = InputRecord::Kind::PointerMove;
            record.position = event.position;
            return record;
        case InputEvent::Kind::ControllerAxis:
            if (event.control.empty()) return std::nullopt;
            // A value of 1.02 is cut to 1. Clamping would let a not-a-number through, so that and
            // the infinities become 0, a centred axis.
            record.kind = InputRecord::Kind::ControllerAxis;
            record.name = event.control;
            // A driver reporting past full travel must not read as more than full lock.
            record.value = std::isfinite(event.value) ? std::clamp(event.value, -1.0f, 1.0f) : 0.0f;
            return record;
        case InputEvent::Kind::ControllerButtonDown:
        case InputEvent::Kind::ControllerButtonUp:
            if (event.control.empty()) return std::nullopt;
            record.kind = event.kind == InputEvent::Kind::ControllerButtonDown ? InputRecord::Kind::ControllerButtonDown
                                                                               : InputRecord::Kind::ControllerButtonUp;
            record.name = event.control;
            return record;
        // Named one by one instead of by a default, so that a compiler can warn when a new kind is
        // left out.
        case InputEvent::Kind::Text:
        case InputEvent::Kind::Wheel:
        case InputEvent::Kind::Resize:
        case InputEvent::Kind::Quit: return std::nullopt;
    }
    // Reached only by a value outside the listed kinds.
    return std::nullopt;
}

}  // namespace torvane
