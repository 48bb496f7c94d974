/*
 * Checks that view culling keeps what may be seen and that mesh bounds follow the vertices. The
 * frustum tests build a frustum from a camera's projection times its world-to-camera matrix, then
 * ask it about the unit cube's bounds under various model matrices, and about spheres. One test
 * narrows the frustum to part of the screen. The last works on a mesh alone, since the culling
 * answers rest on those bounds.
 */
#include "platform/render/Frustum.h"

#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/render/Camera.h"
#include "support/FreshWorld.h"

namespace torvane::platform::render {
namespace {

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

class FrustumTest : public testing::FreshWorld {
protected:
    // A camera at the origin looking along +z: 60 degrees high, square, from 0.3 m to 1000 m,
    // so at 10 m ahead the sides are 10·tan 30° = 5.77 m off the axis.
    Frustum View() {
        // The camera keeps its default place and settings. The product applies the world-to-camera
        // matrix first, so the frustum is tested in world space.
        auto* camera = engine::Entity::Create("Camera")->AddComponent<Camera>();
        return Frustum(camera->ProjectionMatrix(1.0f) * camera->worldToCameraMatrix());
    }
};

TEST_F(FrustumTest, KeepsWhatMayShowAndDropsOnlyWhatLiesWhollyOutsideAPlane) {
    const Frustum frustum = View();
    const Mesh::Bounds unit = Mesh::Cube()->bounds();
    struct Case {
        const char* what;
        Matrix4x4 model;
        bool shown;
    };
    // The cube reaches 0.5 m each way. At x = -7 its nearest edge is -6.5, beyond the side plane
    // even at its far face, where 10.5·tan 30° = 6.06 m. The rod turned across the view lies
    // wholly between z = -5.5 and -4.5, yet a sphere around its 100 m length would reach into
    // view, so the turned box itself must be tested. Along the view it spans z = -55 to 45.
    const Case cases[] = {
        {"ahead", Matrix4x4::Translate({0, 0, 10}), true},
        {"behind", Matrix4x4::Translate({0, 0, -10}), false},
        {"left of the side plane", Matrix4x4::Translate({-7, 0, 10}), false},
        {"across the side plane (x from -6.5 to -5.5)", Matrix4x4::Translate({-6, 0, 10}), true},
        {"above the top plane", Matrix4x4::Translate({0, 8, 10}), false},
        {"past the far plane", Matrix4x4::Translate({0, 0, 1001}), false},
        {"behind but scaled to reach 10 m ahead", Matrix4x4::TRS({0, 0, -10}, Quaternion::Identity(), {40, 40, 40}), true},
        {"a 100 m rod behind, turned across the view", Matrix4x4::TRS({0, 0, -5}, Quaternion::AngleAxis(90.0f, Vector3::Up()), {1, 1, 100}),
         false},
        {"the same rod turned along the view", Matrix4x4::TRS({0, 0, -5}, Quaternion::Identity(), {1, 1, 100}), true},
    };
    for (const Case& c : cases) EXPECT_EQ(frustum.MayShow(unit, c.model), c.shown) << c.what;
    EXPECT_FALSE(frustum.MayShow(Mesh::Bounds{}, Matrix4x4::Identity())) << "an empty mesh";
    // The sphere reaches z = 0.5, past the near plane at 0.3; the next one ends at z = -4.
    EXPECT_TRUE(frustum.MayShowSphere({0, 0, -0.5f}, 1.0f)) << "a sphere reaching past the near plane";
    EXPECT_FALSE(frustum.MayShowSphere({0, 0, -5.0f}, 1.0f)) << "a sphere behind the camera";
}

TEST_F(FrustumTest, AScreenAreaNarrowsTheSidesAndKeepsTheDepthRange) {
    auto* camera = engine::Entity::Create("Camera")->AddComponent<Camera>();
    const Matrix4x4 viewProjection = camera->ProjectionMatrix(1.0f) * camera->worldToCameraMatrix();
    // The right half of the screen's upper half.
    const Frustum frustum(viewProjection, {0.0f, 0.0f, 1.0f, 1.0f});
    const Mesh::Bounds unit = Mesh::Cube()->bounds();
    EXPECT_TRUE(frustum.MayShow(unit, Matrix4x4::Translate({3, 3, 10})));
    EXPECT_FALSE(frustum.MayShow(unit, Matrix4x4::Translate({-3, 3, 10}))) << "left";
    EXPECT_FALSE(frustum.MayShow(unit, Matrix4x4::Translate({3, -3, 10}))) << "below";
    // The cube spans -0.2 to 0.8 on both axes, so it crosses the two narrowed planes that meet on
    // the view axis.
    EXPECT_TRUE(frustum.MayShow(unit, Matrix4x4::Translate({0.3f, 0.3f, 10}))) << "across the area's corner";
    EXPECT_FALSE(frustum.MayShow(unit, Matrix4x4::Translate({3, 3, 1001}))) << "past the far plane";
}

TEST(MeshBounds, FollowThePositionsAndEmptyWithThem) {
    Mesh mesh("Triangle");
    mesh.SetPositions({{1, 2, 3}, {-1, 5, 0}, {4, -2, 1}});
    EXPECT_FALSE(mesh.bounds().empty);
    // Each axis is taken by itself: -1, -2 and 0 come from different vertices, so the corner need
    // not be a vertex.
    EXPECT_EQ(mesh.bounds().min, Vector3(-1, -2, 0));
    EXPECT_EQ(mesh.bounds().max, Vector3(4, 5, 3));
    mesh.Clear();
    EXPECT_TRUE(mesh.bounds().empty);
}

}  // namespace
}  // namespace torvane::platform::render
