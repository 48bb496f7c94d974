#pragma once

#include <memory>
#include <vector>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/Transform.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMesh.h"

namespace torvane::platform::render {

// Holds a skinned mesh, the bones that pose it (one transform per bind pose) and its
// material, and bakes the current pose into a plain mesh on the CPU. The 3D pass does not
// draw it; what shows it hands the baked mesh on.
class SkinnedMeshRenderer final : public engine::Behaviour {
public:
    std::shared_ptr<const SkinnedMesh> sharedMesh;
    std::vector<engine::Ref<engine::Transform>> bones;
    Material material{Shader::Unlit()};

    // Writes the pose into `baked`, in this object's local space, by linear blend skinning:
    // each vertex goes to the weighted sum of (bone's world pose * its bind pose) applied to
    // it, normals likewise through the rotation. Weights count in proportion to their sum; a
    // missing or destroyed bone does not count, and a vertex with no bone left keeps its bind
    // pose. Uvs, colours and triangles are the mesh's own.
    void BakeMesh(Mesh& baked);

protected:
    void OnCloned(const engine::CloneMap& map) override;

private:
    std::vector<engine::Matrix4x4> _skin;
    std::vector<bool> _boneAlive;
};

}  // namespace torvane::platform::render
