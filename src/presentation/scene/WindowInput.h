#pragma once

#include <optional>

#include "platform/engine/core/Event.h"
#include "platform/engine/input/InputRecord.h"
#include "platform/render/InputEvent.h"

namespace torvane {

// The window's input as the engine's input devices take it: keys and controller events pass
// through by name, the mouse's primary button is finger 0 (so the touch schemes can be driven
// with it) and its moves are that finger's. While one lives, every frame of the main loop
// begins by turning the records queued since the last frame into that frame's input, so a
// press made before a frame reaches the car in that frame's physics steps; several living at
// once begin each frame once.
class WindowInput {
public:
    WindowInput();
    ~WindowInput();
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

    // Queues the event for the next frame; events the engine's input has no use for are dropped.
    void Push(const platform::render::InputEvent& event);

    // The engine's record of a window event; none for text, wheel, resize, quit and the
    // mouse's other buttons.
    static std::optional<platform::engine::InputRecord> Translate(const platform::render::InputEvent& event);
};

}  // namespace torvane
