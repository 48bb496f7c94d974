#include "platform/render/SkinnedMeshRenderer.h"

#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "support/FreshWorld.h"
#include "support/SkinnedStrip.h"

namespace torvane::platform::render {
namespace {

using engine::Vector3;

class SkinnedMeshBaking : public testing::FreshWorld {};

void ExpectNear(Vector3 seen, Vector3 expected, const char* what, std::size_t vertex) {
    EXPECT_NEAR(seen.x, expected.x, 1e-4f) << what << " of vertex " << vertex;
    EXPECT_NEAR(seen.y, expected.y, 1e-4f) << what << " of vertex " << vertex;
    EXPECT_NEAR(seen.z, expected.z, 1e-4f) << what << " of vertex " << vertex;
}

TEST_F(SkinnedMeshBaking, BentChildBoneMovesItsVerticesByWeightInTheObjectsSpace) {
    // The object sits away from the origin and turned: baking answers its own local space.
    auto* object = engine::Entity::Create("Model");
    object->transform()->SetLocalPosition({100, 50, 0});
    object->transform()->SetLocalEulerAngles({0, 0, 30});
    const auto strip = testing::SkinnedStrip::On(*object);
    strip.childBone->SetLocalEulerAngles({0, 0, 90});
    Mesh baked;
    strip.renderer->BakeMesh(baked);

    // Right end: about the joint (20,0), (dx,dy) turns to (-dy,dx). Middle: the mean of the
    // unmoved and the turned place. Normals +x turn to +y, the middle's halfway between.
    const float half = 0.70710678f;
    const struct {
        Vector3 position;
        Vector3 normal;
    } expected[] = {
        {{0, -4, 0}, {1, 0, 0}},       {{0, 4, 0}, {1, 0, 0}},   {{22, -2, 0}, {half, half, 0}},
        {{18, 2, 0}, {half, half, 0}}, {{24, 20, 0}, {0, 1, 0}}, {{16, 20, 0}, {0, 1, 0}},
    };
    ASSERT_EQ(baked.positions().size(), std::size(expected));
    ASSERT_EQ(baked.normals().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        ExpectNear(baked.positions()[i], expected[i].position, "position", i);
        ExpectNear(baked.normals()[i], expected[i].normal, "normal", i);
    }
    EXPECT_EQ(baked.indices(), strip.renderer->sharedMesh->mesh->indices());

    // A destroyed bone no longer counts: its vertices keep the bind pose, shared ones follow
    // the bones left.
    engine::Object::DestroyImmediate(strip.childBone->entity());
    strip.renderer->BakeMesh(baked);
    const Vector3 bindPose[] = {{0, -4, 0}, {0, 4, 0}, {20, -4, 0}, {20, 4, 0}, {40, -4, 0}, {40, 4, 0}};
    for (std::size_t i = 0; i < std::size(bindPose); ++i) ExpectNear(baked.positions()[i], bindPose[i], "position", i);
}

}  // namespace
}  // namespace torvane::platform::render
