#pragma once

#include "platform/engine/math/Vector3.h"

namespace torvane::platform::render {

// Where the particles' quads turn to: the first active camera of the frame, looked up once a
// frame; a scene drawing through a camera of its own may name the view instead.
struct ParticleView {
    engine::Vector3 position;
    engine::Vector3 up = engine::Vector3::Up();

    static ParticleView Current();
    // Holds until Release; the cameras are looked up again after it.
    static void Override(ParticleView view);
    static void Release();
};

}  // namespace torvane::platform::render
