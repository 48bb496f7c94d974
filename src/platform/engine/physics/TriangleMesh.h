#pragma once

#include <vector>

#include "platform/engine/math/Vector2.h"
#include "platform/engine/math/Vector3.h"

namespace torvane::platform::engine {

// Geometry of a mesh collider in its object's local space: three indices per triangle; a
// triangle's front face is the side its normal (v1 - v0) x (v2 - v0) points to. uvs is empty or
// holds one texture coordinate per vertex.
struct TriangleMesh {
    std::vector<Vector3> vertices;
    std::vector<Vector2> uvs;
    std::vector<int> triangles;
};

}  // namespace torvane::platform::engine
