#pragma once

#include <string>

#include "platform/engine/math/Vector2.h"

namespace torvane::platform::engine {

// One raw event as the window reports it. Names are the window's own (key "A", "Space",
// "Left"; controller axis "leftx", button "a"); the input devices compare them ignoring case.
struct InputRecord {
    enum class Kind { KeyDown, KeyUp, PointerDown, PointerMove, PointerUp, ControllerAxis, ControllerButtonDown, ControllerButtonUp };

    Kind kind = Kind::KeyDown;
    // Key, axis or button name.
    std::string name;
    // Pointer 0 is the mouse; touch fingers carry their own ids.
    int pointerId = 0;
    // Pointer position in pixels, origin at the lower left.
    Vector2 position;
    // Axis value in -1..1.
    float value = 0.0f;
};

}  // namespace torvane::platform::engine
