#pragma once

#include <vector>

#include "platform/engine/math/Vector3.h"
#include "platform/engine/math/Vector4.h"

namespace torvane {

// The vertex and index arrays of a generated ribbon, ready to hand to a mesh.
struct BezierMesh {
    std::vector<platform::engine::Vector3> positions;
    std::vector<platform::engine::Vector3> normals;
    std::vector<platform::engine::Vector4> tangents;
    std::vector<int> triangles;
};

}  // namespace torvane
