#pragma once

#include <memory>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace torvane::testing {

// A strip 40 long and 8 high along x, in two segments on two bones: the root bone at the
// object's origin moves the left end, the child bone at x 20 the right end, and the middle
// pair of vertices goes half with each. Vertices in order: (0,-4) (0,4) (20,-4) (20,4)
// (40,-4) (40,4), all with the normal +x. Turning the child bone bends the right segment.
struct SkinnedStrip {
    platform::render::SkinnedMeshRenderer* renderer = nullptr;
    platform::engine::Transform* rootBone = nullptr;
    platform::engine::Transform* childBone = nullptr;

    static SkinnedStrip On(platform::engine::Entity& object) {
        using platform::engine::Matrix4x4;
        using platform::engine::Vector3;
        auto mesh = std::make_shared<platform::render::Mesh>("Strip");
        mesh->SetPositions({{0, -4, 0}, {0, 4, 0}, {20, -4, 0}, {20, 4, 0}, {40, -4, 0}, {40, 4, 0}});
        mesh->SetNormals(std::vector<Vector3>(6, Vector3::Right()));
        mesh->SetIndices({0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4});
        auto skinned = std::make_shared<platform::render::SkinnedMesh>();
        skinned->mesh = mesh;
        const platform::render::BoneWeight left{{0, 0, 0, 0}, {1, 0, 0, 0}};
        const platform::render::BoneWeight middle{{0, 1, 0, 0}, {0.5f, 0.5f, 0, 0}};
        const platform::render::BoneWeight right{{1, 0, 0, 0}, {1, 0, 0, 0}};
        skinned->boneWeights = {left, left, middle, middle, right, right};
        skinned->bindPoses = {Matrix4x4::Identity(), Matrix4x4::Translate({-20, 0, 0})};

        SkinnedStrip strip;
        strip.rootBone = platform::engine::Entity::Create("Root bone")->transform();
        strip.rootBone->SetParent(object.transform(), false);
        strip.childBone = platform::engine::Entity::Create("Child bone")->transform();
        strip.childBone->SetParent(strip.rootBone, false);
        strip.childBone->SetLocalPosition({20, 0, 0});
        strip.renderer = object.AddComponent<platform::render::SkinnedMeshRenderer>();
        strip.renderer->sharedMesh = skinned;
        strip.renderer->bones = {strip.rootBone, strip.childBone};
        return strip;
    }
};

}  // namespace torvane::testing
