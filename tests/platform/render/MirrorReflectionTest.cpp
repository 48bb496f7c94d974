/*
 * Checks a planar mirror in two steps: first its matrices alone, then a drawn scene. The matrix
 * tests cover the reflection about the plane and the projection whose near plane is tilted onto
 * that plane. MirrorScene builds a reflecting floor with coloured objects around it, and drawing
 * its camera through CameraPipeline makes the mirror render its own view into a texture the floor
 * shows. The tests then look for an object's colour where its mirror image should project, and
 * follow the reflection cameras and their shared target through creation, resizing and
 * destruction.
 */
#include "platform/render/MirrorReflection.h"

#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "support/FreshWorld.h"
#include "support/Offscreen.h"

namespace torvane::platform::render {
namespace {

using engine::Color;
using engine::Color32;
using engine::Entity;
using engine::Matrix4x4;
using engine::Vector3;
using engine::Vector4;

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kMagenta{255, 0, 255, 255};
constexpr Color32 kBlue{0, 0, 255, 255};

using MirrorReflectionTest = testing::FreshWorld;

TEST_F(MirrorReflectionTest, MirrorsAboutThePlanePushedUpByTheOffset) {
    // The first three numbers are the plane's normal and the last its distance term, so the plane
    // is y - 0.07 = 0. Mirroring turns y into 0.14 - y: 1 becomes -0.86, 5 becomes -4.86, and 0.07
    // stays in place.
    const Matrix4x4 m = MirrorReflection::CalculateReflectionMatrix({0.0f, 1.0f, 0.0f, -0.07f});
    struct Case {
        Vector3 point;
        Vector3 mirrored;
    } cases[] = {{{0, 1, 0}, {0, -0.86f, 0}}, {{3, 0.07f, -2}, {3, 0.07f, -2}}, {{0, 5, -10}, {0, -4.86f, -10}}};
    for (const Case& c : cases) {
        const Vector3 seen = m.MultiplyPoint(c.point);
        EXPECT_NEAR(seen.x, c.mirrored.x, 1e-5f);
        EXPECT_NEAR(seen.y, c.mirrored.y, 1e-5f);
        EXPECT_NEAR(seen.z, c.mirrored.z, 1e-5f);
    }
}

TEST_F(MirrorReflectionTest, TheObliqueNearPlaneLiesOnTheClipPlaneAndClipsWhatIsBelow) {
    Entity* object = Entity::Create("camera");
    auto* camera = object->AddComponent<Camera>();
    object->transform()->SetPosition({0, 3, -6});
    // From (0, 3, -6) this direction meets the floor at (0, 0, 2), so the points tested below lie
    // ahead of the camera.
    object->transform()->SetRotation(engine::Quaternion::LookRotation(Vector3(0, -3, 8)));
    auto* mirror = Entity::Create("mirror")->AddComponent<MirrorReflection>();
    // The plane is given through the origin, yet the points expected on it are at y = 0.07,
    // because the mirror pushes it up along the normal by its offset.
    const Vector4 clip = mirror->CameraSpacePlane(*camera, Vector3::Zero(), Vector3::Up(), 1.0f);
    const Matrix4x4 oblique = MirrorReflection::CalculateObliqueMatrix(camera->ProjectionMatrix(16.0f / 9.0f), clip);
    // Follows a world point through the camera and the oblique projection and divides by w. In
    // OpenGL the visible depth runs from -1 at the near plane to 1 at the far plane, so a value
    // below -1 is clipped.
    const auto ndcZ = [&](Vector3 world) {
        const Vector4 eye = camera->worldToCameraMatrix() * Vector4(world.x, world.y, world.z, 1.0f);
        const Vector4 clipped = oblique * eye;
        return clipped.z / clipped.w;
    };
    EXPECT_NEAR(ndcZ({0.5f, 0.07f, 4.0f}), -1.0f, 1e-3f) << "on the plane";
    EXPECT_NEAR(ndcZ({-2.0f, 0.07f, 9.0f}), -1.0f, 1e-3f) << "on the plane elsewhere";
    EXPECT_LT(ndcZ({0.5f, -1.0f, 4.0f}), -1.0f) << "below: clipped";
    const float above = ndcZ({0.5f, 1.0f, 4.0f});
    EXPECT_GT(above, -1.0f);
    EXPECT_LT(above, 1.0f);
}

// A mirror floor under a camera looking down at it, with a red cube above, a green one
// below, a magenta one above on layer 4, and a one-sided blue sheet facing the floor.
struct MirrorScene {
    MirrorScene() {
        Entity* cameraObject = Entity::Create("main");
        camera = cameraObject->AddComponent<Camera>();
        camera->backgroundColor = Color::Black();
        cameraObject->transform()->SetPosition({0, 3, -6});
        cameraObject->transform()->SetRotation(engine::Quaternion::LookRotation(Vector3(0, -3, 8)));

        Entity* floor = Entity::Create("floor");
        auto* surface = floor->AddComponent<MeshRenderer>();
        surface->mesh = Flat(20.0f, 0.0f, {0, 1, 2, 0, 2, 3});
        surface->material = Material(MirrorReflection::SurfaceShader());
        surface->material.SetColor(Color(0.2f, 0.2f, 0.2f, 1.0f));
        surface->material.SetFloat("_Reflectivity", 1.0f);
        // Nothing has been reflected yet, so the slot starts with an empty render target.
        surface->material.SetTexture("_ReflectionTex", std::shared_ptr<const RenderTarget>());
        mirror = floor->AddComponent<MirrorReflection>();

        Cube("red", {-1.5f, 1.0f, 2.0f}, Color::Red(), 0);
        Cube("green", {0.0f, -1.5f, 2.0f}, Color::Green(), 0);
        Cube("magenta", {1.5f, 1.0f, 2.0f}, Color(1, 0, 1, 1), 4);
        Entity* sheet = Entity::Create("sheet");
        auto* sheetRenderer = sheet->AddComponent<MeshRenderer>();
        // Wound to face down (clockwise seen from below): seen only from below, or in the mirror.
        sheetRenderer->mesh = Flat(1.0f, 1.5f, {0, 1, 2, 0, 2, 3});
        sheetRenderer->material = Material(Shader::Unlit());
        sheetRenderer->material.SetColor(Color::Blue());
        sheetRenderer->material.cullBackFaces = true;
        // The mesh itself lies at height 1.5, so with y = 0 here the sheet's centre is at (0, 1.5,
        // 4), the point the test looks for.
        sheet->transform()->SetPosition({0.0f, 0.0f, 4.0f});
        // Runs one engine frame over the new objects before a test draws them.
        engine::MainLoop::RunFrame(1.0 / 60.0);
    }

    static std::shared_ptr<Mesh> Flat(float size, float height, std::vector<std::uint32_t> indices) {
        auto mesh = std::make_shared<Mesh>("flat");
        const float h = size * 0.5f;
        mesh->SetPositions({{-h, height, -h}, {h, height, -h}, {h, height, h}, {-h, height, h}});
        // The normals point up even for the sheet that faces down: which side gets culled depends
        // on the order of the indices, not on these.
        mesh->SetNormals(std::vector<Vector3>(4, Vector3::Up()));
        // Set after the positions, because Mesh refuses indices that go past its vertices.
        mesh->SetIndices(std::move(indices));
        return mesh;
    }
    static void Cube(const char* name, Vector3 at, Color colour, int layer) {
        Entity* cube = Entity::Create(name);
        cube->SetLayer(layer);
        auto* renderer = cube->AddComponent<MeshRenderer>();
        renderer->mesh = Mesh::Cube();
        renderer->material = Material(Shader::Unlit());
        renderer->material.SetColor(colour);
        cube->transform()->SetPosition(at);
        // At this scale a cube reaches 0.4 from its centre: red spans y = 0.6 to 1.4, wholly above
        // the floor, and green -1.9 to -1.1, wholly below it.
        cube->transform()->SetLocalScale({0.8f, 0.8f, 0.8f});
    }

    PixelImage Draw(testing::Offscreen& offscreen) {
        offscreen.BeginFrame();
        CameraPipeline pipeline(offscreen.renderer());
        // Renders the main camera alone, so a test decides which cameras the mirror gets to see.
        pipeline.Render(*camera);
        return offscreen.EndFrame();
    }
    // Where the main camera sees the mirror image of a point.
    Color32 MirrorImageOf(const PixelImage& image, Vector3 point) const {
        // 0.14 - y is the reflection about the plane y = 0.07. A point at height 1 is looked for
        // at -0.86, where the main camera sees its image through the floor.
        const Vector3 screen = camera->WorldToScreenPoint({point.x, 0.14f - point.y, point.z}, image.width, image.height);
        return testing::ScreenPixel(image, static_cast<int>(screen.x), static_cast<int>(screen.y));
    }
    Color32 Direct(const PixelImage& image, Vector3 point) const {
        const Vector3 screen = camera->WorldToScreenPoint(point, image.width, image.height);
        return testing::ScreenPixel(image, static_cast<int>(screen.x), static_cast<int>(screen.y));
    }

    // Both point to components of entities in the world; the scene struct does not delete them.
    Camera* camera = nullptr;
    MirrorReflection* mirror = nullptr;
};

TEST_F(MirrorReflectionTest, TheMirrorShowsWhatIsAboveThePlaneAndNeverBelowOrOnLayerFour) {
    auto offscreen = testing::Offscreen::Make(160, 90);
    ASSERT_TRUE(offscreen);
    MirrorScene scene;
    const PixelImage image = scene.Draw(*offscreen);
    using testing::Describe;
    using testing::Near;
    const Color32 red = scene.MirrorImageOf(image, {-1.5f, 1.0f, 2.0f});
    EXPECT_TRUE(Near(red, kRed, 8)) << Describe(red);
    const Color32 magenta = scene.MirrorImageOf(image, {1.5f, 1.0f, 2.0f});
    // The wide tolerance makes this check stricter, since even a colour roughly like magenta would
    // fail it.
    EXPECT_FALSE(Near(magenta, kMagenta, 40)) << "layer 4 is never reflected: " << Describe(magenta);
    EXPECT_TRUE(Near(scene.Direct(image, {1.5f, 1.0f, 2.0f}), kMagenta, 8)) << "though the camera sees it";
    // The whole picture is searched because green has no rightful place in it: the floor hides the
    // cube from the camera, and the tilted near plane has to cut it out of the reflection.
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            ASSERT_FALSE(Near(testing::ScreenPixel(image, x, y), kGreen, 40)) << "what is below the floor shows at " << x << "," << y;
        }
    }
    const Color32 sheet = scene.MirrorImageOf(image, {0.0f, 1.5f, 4.0f});
    EXPECT_TRUE(Near(sheet, kBlue, 8)) << "the sheet's face turned to the floor shows in it: " << Describe(sheet);
    // The camera is at height 3, above the sheet at 1.5, so it looks at the side that is culled.
    EXPECT_FALSE(Near(scene.Direct(image, {0.0f, 1.5f, 4.0f}), kBlue, 40)) << "its back is culled from above";
}

TEST_F(MirrorReflectionTest, IneligibleCamerasMakeNothingAndSourcesShareOneTarget) {
    auto offscreen = testing::Offscreen::Make(64, 36);
    ASSERT_TRUE(offscreen);
    MirrorScene scene;
    struct Case {
        const char* name;
        std::function<void(Camera&)> set;
    } ineligible[] = {
        {"orthographic", [](Camera& c) { c.orthographic = true; }},
        {"preview", [](Camera& c) { c.cameraType = Camera::CameraType::Preview; }},
        {"reflection", [](Camera& c) { c.cameraType = Camera::CameraType::Reflection; }},
    };
    // These cameras have to come before the first ordinary draw: the null texture and the zero
    // count mean something only while no eligible camera has made any.
    for (const Case& c : ineligible) {
        Camera* other = Entity::Create(c.name)->AddComponent<Camera>();
        // At height 3 with a level view, the lower edge, 30 degrees down, meets the floor 3/tan
        // 30° = 5.2 m ahead at z = -0.8. The floor is therefore in view, and the camera's kind is
        // what keeps the mirror from working.
        other->transform()->SetPosition({0, 3, -6});
        c.set(*other);
        offscreen->BeginFrame();
        CameraPipeline(offscreen->renderer()).Render(*other);
        offscreen->EndFrame();
        EXPECT_EQ(scene.mirror->reflectionTexture(), nullptr) << c.name;
        EXPECT_EQ(scene.mirror->reflectionCameraCount(), 0) << c.name;
    }

    Camera* second = Entity::Create("second")->AddComponent<Camera>();
    second->transform()->SetPosition({2, 4, -6});
    scene.Draw(*offscreen);
    const auto shared = scene.mirror->reflectionTexture();
    offscreen->BeginFrame();
    CameraPipeline(offscreen->renderer()).Render(*second);
    offscreen->EndFrame();
    // Two source cameras give two reflection cameras, and the three ineligible ones have added
    // none. The texture stays the one made for the first camera.
    ASSERT_EQ(scene.mirror->reflectionCameraCount(), 2);
    EXPECT_EQ(scene.mirror->reflectionTexture(), shared);
    // The target's size comes from the mirror's own setting, not from the 64 by 36 screen.
    EXPECT_EQ(shared->width(), 256);
    const std::string prefix = "Mirror Refl Camera id" + std::to_string(scene.mirror->instanceId()) + " for ";
    EXPECT_EQ(scene.mirror->ReflectionCameraFor(*scene.camera)->name(), prefix + std::to_string(scene.camera->instanceId()));
    EXPECT_EQ(scene.mirror->ReflectionCameraFor(*second)->name(), prefix + std::to_string(second->instanceId()));

    // A new size takes effect with the next draw, which replaces the target instead of reusing the
    // old one.
    scene.mirror->m_TextureSize = 128;
    scene.Draw(*offscreen);
    EXPECT_NE(scene.mirror->reflectionTexture(), shared);
    EXPECT_EQ(scene.mirror->reflectionTexture()->width(), 128);

    // Fetched before the mirror is destroyed. The Ref gives null once its object is gone, so it
    // can be asked afterwards.
    engine::Ref<Camera> reflectionCamera = scene.mirror->ReflectionCameraFor(*scene.camera);
    engine::Object::DestroyImmediate(scene.mirror);
    EXPECT_EQ(reflectionCamera.Get(), nullptr) << "the reflection cameras go with the mirror";
}

}  // namespace
}  // namespace torvane::platform::render
