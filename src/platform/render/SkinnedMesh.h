#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/engine/math/Matrix4x4.h"
#include "platform/render/Mesh.h"

namespace torvane::platform::render {

// The bones that move one vertex, up to four, each by its weight.
struct BoneWeight {
    std::array<std::uint32_t, 4> boneIndex{};
    std::array<float, 4> weight{};
};

// A mesh posed by bones. `mesh` holds the vertices in the bind pose; `boneWeights` says, per
// vertex, which bones move it; `bindPoses` holds, per bone, the inverse of the bone's pose
// relative to the renderer's object when the mesh was bound, so that a bone still in that
// pose leaves its vertices where they are.
struct SkinnedMesh {
    std::shared_ptr<const Mesh> mesh;
    std::vector<BoneWeight> boneWeights;
    std::vector<engine::Matrix4x4> bindPoses;
};

}  // namespace torvane::platform::render
