/*
 * Poses a mesh on the CPU. BakeMesh builds one matrix per bone, blends each bind-pose vertex and
 * normal through the bones that weigh on it, then moves the results into the caller's mesh. The
 * shared mesh is only read; the bone matrices and alive flags are members refilled on each bake,
 * so one renderer must not bake on two threads at once.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include <algorithm>

#include "platform/engine/core/CloneMap.h"

namespace torvane::platform::render {

using engine::Matrix4x4;
using engine::Vector3;

void SkinnedMeshRenderer::BakeMesh(Mesh& baked) {
    if (!sharedMesh || !sharedMesh->mesh) {
        baked.Clear();
        return;
    }
    const SkinnedMesh& skinned = *sharedMesh;
    const Mesh& bindPose = *skinned.mesh;

    // One matrix per bone from bind pose to this object's space now.
    const Matrix4x4 toLocal = transform()->worldToLocalMatrix();
    // The shorter list sets the count, so an index below it is valid in both bones and bindPoses.
    const std::size_t boneCount = std::min(bones.size(), skinned.bindPoses.size());
    _skin.assign(boneCount, Matrix4x4::Identity());
    _boneAlive.assign(boneCount, false);
    for (std::size_t i = 0; i < boneCount; ++i) {
        const engine::Transform* bone = bones[i].Get();
        if (!bone) continue;
        // Applied right to left: bind pose to bone space, bone to world, world to this object's
        // space.
        _skin[i] = toLocal * bone->localToWorldMatrix() * skinned.bindPoses[i];
        _boneAlive[i] = true;
    }

    const auto& positions = bindPose.positions();
    const auto& normals = bindPose.normals();
    const bool hasNormals = normals.size() == positions.size();
    std::vector<Vector3> posed(positions.size());
    std::vector<Vector3> posedNormals(hasNormals ? positions.size() : 0);
    for (std::size_t v = 0; v < positions.size(); ++v) {
        Vector3 position = Vector3::Zero();
        Vector3 normal = Vector3::Zero();
        float total = 0.0f;
        if (v < skinned.boneWeights.size()) {
            const BoneWeight& influence = skinned.boneWeights[v];
            for (std::size_t k = 0; k < influence.boneIndex.size(); ++k) {
                const std::uint32_t bone = influence.boneIndex[k];
                const float weight = influence.weight[k];
                // The negated test also drops a NaN weight. The range check must come before
                // _boneAlive is indexed.
                if (!(weight > 0.0f) || bone >= boneCount || !_boneAlive[bone]) continue;
                position = position + _skin[bone].MultiplyPoint3x4(positions[v]) * weight;
                if (hasNormals) normal = normal + _skin[bone].MultiplyVector(normals[v]) * weight;
                total += weight;
            }
        }
        if (total > 0.0f) {
            // Dividing by the sum makes up for skipped bones: if weights 0.5 and 0.25 remain, they
            // count as 2/3 and 1/3.
            posed[v] = position / total;
            if (hasNormals) posedNormals[v] = normal.Normalized();
        } else {
            posed[v] = positions[v];
            if (hasNormals) posedNormals[v] = normals[v];
        }
    }

    baked.SetPositions(std::move(posed));
    baked.SetNormals(std::move(posedNormals));
    baked.SetUvs(bindPose.uvs());
    baked.SetColors(bindPose.colors());
    baked.SetIndices(bindPose.indices());
}

void SkinnedMeshRenderer::OnCloned(const engine::CloneMap& map) {
    // Points a clone's bones at whatever the map gives for each original one.
    for (auto& bone : bones) bone = map.Map(bone);
}

}  // namespace torvane::platform::render
