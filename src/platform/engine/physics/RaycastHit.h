#pragma once

#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace torvane::platform::engine {

class Collider;

// One hit of a ray or box sweep. A sweep that starts inside a collider reports that collider
// with distance 0, point (0, 0, 0) and the normal against the sweep.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;
    float distance = 0.0f;
    // Interpolated texture coordinate of a ray hit on a mesh collider; zero otherwise.
    Vector2 textureCoord;
    Collider* collider = nullptr;
    // Triangle of a mesh collider that was hit; -1 otherwise.
    int triangleIndex = -1;
};

}  // namespace torvane::platform::engine
