#pragma once

#include <string>

#include "platform/engine/math/Vector2.h"

namespace torvane::platform::render {

// What a window reports, as plain records, so that the layers above never see SDL.
// Positions are in pixels of the drawable area with the origin at the bottom left, the
// engine's screen convention; wheel steps are positive up and right.
struct InputEvent {
    enum class Kind {
        KeyDown,
        KeyUp,
        // Typed text (one or more UTF-8 characters), separate from the keys that made it.
        Text,
        PointerDown,
        PointerMove,
        PointerUp,
        Wheel,
        ControllerAxis,
        ControllerButtonDown,
        ControllerButtonUp,
        Resize,
        Quit,
    };

    Kind kind = Kind::Quit;
    // The key's name ("Backspace", "S", "Left") or the typed text.
    std::string key;
    engine::Vector2 position;
    engine::Vector2 wheel;
    // 0 left, 1 middle, 2 right.
    int pointerButton = 0;
    int controller = 0;
    // The axis or button of a controller by its name ("leftx", "a").
    std::string control;
    // An axis in -1..1.
    float value = 0.0f;
    int width = 0;
    int height = 0;
};

}  // namespace torvane::platform::render
