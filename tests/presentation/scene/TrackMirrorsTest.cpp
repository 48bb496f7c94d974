/*
 * Checks the reflecting strips that a surfaces file lays on a track. The first test turns JSON
 * strips into mirror entities and inspects their place, size and material, with one warning for
 * each strip refused. The second draws a scene offscreen and reads pixels where mirror images
 * should appear. It then renders from another camera and compares the area its reflection is
 * limited to with the strip's outline, worked out by hand from the vertices.
 */
#include "presentation/scene/TrackMirrors.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/math/Quaternion.h"
#include "platform/render/CameraPipeline.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Shader.h"
#include "presentation/scene/RaceScene.h"
#include "simulation/track/TrackLibrary.h"
#include "support/FreshWorld.h"
#include "support/LogCapture.h"
#include "support/Offscreen.h"

namespace torvane {
namespace {

namespace render = platform::render;
using nlohmann::json;
using platform::engine::Color;
using platform::engine::Entity;
using platform::engine::Vector3;

// Harbour Loop: its first 200 m are a flat straight along +x from the origin.
constexpr const char* HarbourLoop = "tracks/9f071e31-799b-5336-aa79-b7cd55f01fba.json";

using TrackMirrorsTest = testing::FreshWorld;

TEST_F(TrackMirrorsTest, EachStripIsAMirrorOnTheRoadAndBadOnesAreWarnings) {
    const auto track = TrackLibrary::Get(HarbourLoop);
    ASSERT_TRUE(track);
    // The good strip also carries a reflectivity above the range. The bad ones each have one
    // fault: no length, a texture too small, a start that isn't a number, a colour of two parts,
    // and a stretch beyond the end of the track.
    struct Case {
        const char* strip;
        bool made;
    } cases[] = {
        {R"({"from": 30, "to": 170, "inset": 0.5, "reflectivity": 2, "textureSize": 128})", true},
        {R"({"from": 30, "to": 30})", false},
        {R"({"from": 30, "to": 60, "textureSize": 8})", false},
        {R"({"from": "start", "to": 60})", false},
        {R"({"from": 30, "to": 60, "color": [1, 0]})", false},
        {R"({"from": 90000, "to": 90100})", false},
    };
    for (const Case& c : cases) {
        testing::LogCapture log;
        // json::array is spelled out because a bare brace list can be read by the JSON library as
        // something other than a one-element array.
        const json document = {{"mirrors", json::array({json::parse(c.strip)})}};
        auto mirrors = TrackMirrors::FromJson(document, "Harbour/Surfaces.json", *track, nullptr);
        const auto made = mirrors->Mirrors();
        // Fatal, because the code below takes the front element, which an empty list doesn't have.
        ASSERT_EQ(made.size(), c.made ? 1u : 0u) << c.strip;
        EXPECT_EQ(log.Lines(platform::engine::LogType::Warning).size(), c.made ? 0u : 1u) << c.strip;
        if (!c.made) continue;
        const render::MirrorReflection& mirror = *made.front();
        EXPECT_EQ(mirror.m_TextureSize, 128);
        EXPECT_EQ(mirror.entity()->layer(), TrackMirrors::kSurfaceLayer) << "never drawn into a reflection";
        EXPECT_NEAR(mirror.transform()->position().y, 0.03f, 1e-4f) << "just over the flat road";
        EXPECT_NEAR(mirror.transform()->up().y, 1.0f, 1e-4f);
        const auto* surface = mirror.GetComponent<render::MeshRenderer>();
        ASSERT_NE(surface, nullptr);
        EXPECT_EQ(surface->material.GetFloat("_Reflectivity"), 1.0f) << "held to 0..1";
        for (const Vector3& local : surface->mesh->positions()) {
            // Mesh vertices are local to the mirror, so they are moved to world space before being
            // compared with the track. The strip runs from 30 to 170 m along x, and the limits
            // leave a metre of slack at either end.
            const Vector3 at = mirror.transform()->TransformPoint(local);
            EXPECT_GE(at.x, 29.0f);
            EXPECT_LE(at.x, 171.0f);
            EXPECT_LE(std::abs(at.z), track->sections.front().halfWidth - 0.5f + 1e-3f) << "inside the inset";
        }
    }
    // A document without mirrors still gives an object, just an empty one, so callers need no null
    // check for this case.
    EXPECT_TRUE(TrackMirrors::FromJson(json::object(), "none", *track, nullptr)->Mirrors().empty());
}

// Looking down the wet straight: a red box standing on it shows in the strip below itself, a
// magenta one on the layer reflections leave out does not.
TEST_F(TrackMirrorsTest, OnGlTheWetStraightShowsWhatStandsOnItInReflection) {
    auto offscreen = testing::Offscreen::Make(160, 90);
    ASSERT_TRUE(offscreen);
    const auto track = TrackLibrary::Get(HarbourLoop);
    ASSERT_TRUE(track);
    RaceScene scene(track);
    scene.LoadSurfaces("TrackScenes/HarbourLoop");
    ASSERT_NE(scene.Mirrors(), nullptr);
    ASSERT_EQ(scene.Mirrors()->Mirrors().size(), 1u) << "Harbour Loop's file has one wet stretch";

    const auto box = [](const char* name, Vector3 at, Color colour, int layer) {
        Entity* object = Entity::Create(name);
        object->SetLayer(layer);
        object->transform()->SetPosition(at);
        // Scaled to 2 m high and centred at y 1.03, a box reaches from 0.03 to 2.03 and so stands
        // exactly on the strip.
        object->transform()->SetLocalScale({1.0f, 2.0f, 1.0f});
        auto* renderer = object->AddComponent<render::MeshRenderer>();
        renderer->mesh = render::Mesh::Cube();
        renderer->material = render::Material(render::Shader::Unlit());
        renderer->material.SetColor(colour);
    };
    box("red", {100.0f, 1.03f, -1.5f}, Color::Red(), 0);
    box("magenta", {100.0f, 1.03f, 1.5f}, Color(1, 0, 1, 1), 4);
    auto* camera = Entity::Create("view")->AddComponent<render::Camera>();
    camera->transform()->SetPosition({85.0f, 1.5f, 0.0f});
    // The view drops 0.12 m for each metre ahead. Over the 15 m to the boxes that is 1.8 m, from
    // 1.5 down to -0.3, which keeps both the boxes and their images below the road in the picture.
    camera->transform()->SetRotation(platform::engine::Quaternion::LookRotation(Vector3(1.0f, -0.12f, 0.0f)));
    platform::engine::MainLoop::RunFrame(1.0 / 60.0);

    offscreen->BeginFrame();
    // The callback draws for whichever camera it is handed instead of capturing one, so the same
    // pipeline can serve the second camera further down.
    render::CameraPipeline pipeline(
        offscreen->renderer(), [&](render::Renderer& to, const render::Camera& view, const auto&) { scene.Draw(to, view, {}, nullptr); });
    pipeline.Render(*camera);
    const render::PixelImage image = offscreen->EndFrame();

    // Projects a world point through the viewing camera to find its pixel. The point may lie under
    // the road, since nothing is tested for being hidden.
    const auto pixel = [&](Vector3 world) {
        const Vector3 p = camera->WorldToScreenPoint(world, image.width, image.height);
        return testing::ScreenPixel(image, static_cast<int>(p.x), static_cast<int>(p.y));
    };
    // Mirror images: a metre under the strip, below each box.
    const auto red = pixel({100.0f, 0.03f - 1.0f, -1.5f});
    // A box centred 1 m above the strip has its image centred 1 m below it, at y -0.97, so the
    // samples hit the middle of each image.
    const auto magenta = pixel({100.0f, 0.03f - 1.0f, 1.5f});
    EXPECT_GT(red.r, red.g + 60) << "the red box in the wet road";
    EXPECT_LT(magenta.r, magenta.b + 60) << "no magenta, only sky and road";
    // This is the check that catches magenta: its red and green are far apart, about 255 against
    // 0, while its equal red and blue would pass the line above.
    EXPECT_LT(std::abs(magenta.r - magenta.g), 60) << "no magenta, only sky and road";
    // From before the strip, with all of it ahead: its reflection is drawn only within the strip
    // as this camera sees it, two of its 256 texels wider on each side; the camera's own view is
    // not narrowed.
    auto* before = Entity::Create("before")->AddComponent<render::Camera>();
    before->transform()->SetPosition({10.0f, 1.5f, 0.0f});
    before->transform()->SetRotation(platform::engine::Quaternion::LookRotation(Vector3(1.0f, -0.05f, 0.0f)));
    offscreen->BeginFrame();
    pipeline.Render(*before);
    offscreen->EndFrame();
    const render::MirrorReflection* mirror = scene.Mirrors()->Mirrors().front();
    // Reflection cameras are looked up by the camera that is viewing, so this comes after the
    // render from `before`.
    const render::Camera* reflection = mirror->ReflectionCameraFor(*before);
    ASSERT_NE(reflection, nullptr);
    // The view matrix stands on the right because it is applied to a point first, and the
    // projection after it.
    const platform::engine::Matrix4x4 reflectionView = reflection->ProjectionMatrix(reflection->aspect) * reflection->worldToCameraMatrix();
    const auto area = scene.Mirrors()->ReflectedArea(*reflection, reflectionView);
    ASSERT_TRUE(area.has_value());
    // The aspect ratio repeats the 160 by 90 of the offscreen image. The strip lies in the mirror
    // plane, so its points are their own reflections; its outline in this view can therefore be
    // compared with the area found for the reflection camera.
    const platform::engine::Matrix4x4 sourceView = before->ProjectionMatrix(160.0f / 90.0f) * before->worldToCameraMatrix();
    EXPECT_FALSE(scene.Mirrors()->ReflectedArea(*before, sourceView).has_value());
    const auto* strip = mirror->GetComponent<render::MeshRenderer>();
    // Starts inside out, with minima at 1 and maxima at -1, so that any vertex on the screen pulls
    // the bounds towards itself.
    render::Frustum::ScreenArea seen{1.0f, 1.0f, -1.0f, -1.0f};
    for (const Vector3& local : strip->mesh->positions()) {
        // The projection divides by depth, which gives a usable outline only for points ahead of
        // the camera. That is why `before` stands at x 10, short of the whole strip.
        const Vector3 ndc = sourceView.MultiplyPoint(strip->transform()->localToWorldMatrix().MultiplyPoint3x4(local));
        seen = {std::min(seen.minX, ndc.x), std::min(seen.minY, ndc.y), std::max(seen.maxX, ndc.x), std::max(seen.maxY, ndc.y)};
    }
    // Screen coordinates run from -1 to 1, so one of 256 texels is 2/256 wide and two of them are
    // 4/256, about 0.0156.
    constexpr float kMargin = 4.0f / 256.0f;
    EXPECT_NEAR(area->minX, seen.minX - kMargin, 1e-3f);
    EXPECT_NEAR(area->minY, seen.minY - kMargin, 1e-3f);
    EXPECT_NEAR(area->maxX, seen.maxX + kMargin, 1e-3f);
    EXPECT_NEAR(area->maxY, seen.maxY + kMargin, 1e-3f);
    EXPECT_LT(area->maxY - area->minY, 0.5f) << "the strip is a low band of the view, a quarter of its height at most";
}

}  // namespace
}  // namespace torvane
