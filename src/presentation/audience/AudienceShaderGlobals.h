#pragma once

#include "platform/engine/math/Vector4.h"

namespace torvane {

// The crowd shader's global properties, shared by every crowd renderer: "_Time" (its y the
// time in seconds) and "_LoopCustomAnimation".
struct AudienceShaderGlobals {
    static platform::engine::Vector4& Time();
    static int& LoopCustomAnimation();
    // "_Time" at `seconds`, as the engine lays it out: (t / 20, t, 2t, 3t).
    static void SetTime(float seconds);
};

}  // namespace torvane
