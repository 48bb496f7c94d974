/*
 * Steps particle systems and a trail by hand, in fixed time steps instead of a running game loop,
 * and checks what comes of it: counts of living particles, colours, pixels and mesh sizes. Time
 * passes for them through Simulate and Advance, so a test knows how old its particles and points
 * can be. The drawing test also builds the quads for the camera's position before it renders the
 * scene into an offscreen picture.
 */
#include <gtest/gtest.h>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/particles/ParticleSystem.h"
#include "platform/render/particles/Trail.h"
#include "support/FreshWorld.h"
#include "support/Offscreen.h"

namespace torvane::platform::render {
namespace {

using engine::Color;
using engine::Color32;
using engine::Vector3;
using testing::Near;
using testing::ScreenPixel;

class Particles : public testing::FreshWorld {
protected:
    ParticleSystem& System(Vector3 at = Vector3::Zero()) {
        auto* object = engine::Entity::Create("Effect");
        object->transform()->SetPosition(at);
        return *object->AddComponent<ParticleSystem>();
    }
};

TEST_F(Particles, EmitByRateWhilePlayingAndLiveOutTheirLifetime) {
    struct Case {
        const char* label;
        bool play;
        int burst;
        float duration;
        int aliveAfterHalfASecond;
    };
    // 40 a second with lifetimes of 1 s (0.8 to 1.2): none dies within half a second.
    const Case cases[] = {
        {"playing", true, 0, 0.0f, 20},
        {"not playing", false, 0, 0.0f, 0},
        {"a burst and under a tenth of a second", true, 10, 0.09f, 13},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A new system for each case, so that no particles or play state carry over.
        ParticleSystem& system = System();
        // 25 steps of 0.02 s make 0.5 s, and 0.5 x 40 gives 20 births. In the burst case the
        // births by rate end after 0.09 s: 0.09 x 40 = 3.6, so about 3 besides the burst of 10.
        system.emissionRate = 40.0f;
        system.burst = c.burst;
        system.duration = c.duration;
        if (c.play) system.Play();
        for (int frame = 0; frame < 25; ++frame) system.Simulate(0.02f);
        EXPECT_NEAR(system.particleCount(), c.aliveAfterHalfASecond, 1);
        // A duration of 0 plays on without end; the one of 0.09 s is over by now and the system
        // has stopped by itself.
        EXPECT_EQ(system.isPlaying(), c.play && c.duration == 0.0f);
    }
}

TEST_F(Particles, StopLetsTheLivingFinishAndClearRemovesThem) {
    ParticleSystem& system = System();
    system.emissionRate = 50.0f;
    system.Play();
    // Ten steps make 0.2 s, which at 50 a second gives 10 births, the oldest still far from the
    // shortest lifetime of 0.8 s.
    for (int frame = 0; frame < 10; ++frame) system.Simulate(0.02f);
    system.Stop();
    const int alive = system.particleCount();
    EXPECT_NEAR(alive, 10, 1);
    system.Simulate(0.02f);
    EXPECT_EQ(system.particleCount(), alive) << "no births after Stop, no deaths before their time";
    // 70 steps make 1.4 s, past the longest lifetime of 1.2 s.
    for (int frame = 0; frame < 70; ++frame) system.Simulate(0.02f);
    EXPECT_EQ(system.particleCount(), 0) << "all gone after their longest lifetime";
    system.Emit(3);
    system.Clear();
    EXPECT_EQ(system.particleCount(), 0);
}

TEST_F(Particles, ColourIsTheStartColourTimesTheGradient) {
    ParticleSystem& system = System();
    system.startColor = Color(1.0f, 0.5f, 0.0f, 1.0f);
    system.colorOverLifetime.SetKeys({{Color::White(), 0.0f}, {Color(0.5f, 0.5f, 0.5f, 1.0f), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    // Channel by channel at the last key: red 1.0 x 0.5, green 0.5 x 0.5, alpha 1 x 0.
    const Color end = system.ColorAt(1.0f);
    EXPECT_NEAR(end.r, 0.5f, 1e-4f);
    EXPECT_NEAR(end.g, 0.25f, 1e-4f);
    EXPECT_NEAR(end.a, 0.0f, 1e-4f);
    EXPECT_NEAR(system.ColorAt(0.0f).a, 1.0f, 1e-4f);
}

// One still particle drawn where it is and nowhere else, facing the camera (2 m wide, 5 m away:
// the spot covers about 16 pixels).
TEST_F(Particles, AParticleIsDrawnWhereItIs) {
    auto offscreen = testing::Offscreen::Make(64, 48);
    ASSERT_TRUE(offscreen);
    auto* cameraObject = engine::Entity::Create("Camera");
    cameraObject->transform()->SetPosition({0, 0, -5});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->backgroundColor = Color::Black();

    ParticleSystem& system = System({1.0f, 0.0f, 0.0f});
    system.startSpeed = 0.0f;
    system.startSize = system.endSize = 2.0f;
    system.startColor = Color::Red();
    system.Emit(1);
    system.BuildQuads({0, 0, -5}, Vector3::Up());

    offscreen->BeginFrame();
    RenderScene(offscreen->renderer());
    const PixelImage image = offscreen->EndFrame();
    const Vector3 at = camera->WorldToScreenPoint({1.0f, 0, 0}, 64, 48);
    // The particle is 2 m wide around x = 1, so it spans 0 to 2; x = -1 lies a metre outside it.
    const Vector3 away = camera->WorldToScreenPoint({-1.0f, 0, 0}, 64, 48);
    // The spot is full at its middle and fades to its edge.
    EXPECT_TRUE(Near(ScreenPixel(image, static_cast<int>(at.x), static_cast<int>(at.y)), Color32(255, 0, 0, 255), 12));
    EXPECT_TRUE(Near(ScreenPixel(image, static_cast<int>(away.x), static_cast<int>(away.y)), Color32(0, 0, 0, 255)));
}

TEST_F(Particles, ATrailFollowsItsObjectAndBreaksWhenEmissionStops) {
    auto* object = engine::Entity::Create("Wheel");
    auto* trail = object->AddComponent<Trail>();
    trail->minVertexDistance = 0.3f;
    trail->emitting = true;
    // Steps of 0.5 m exceed the minimum of 0.3 m, so each frame leaves a point.
    for (int frame = 0; frame < 5; ++frame) {
        object->transform()->SetPosition({0, 0, 0.5f * static_cast<float>(frame)});
        trail->Advance(0.02f);
    }
    ASSERT_EQ(trail->points().size(), 5u);
    EXPECT_EQ(trail->mesh()->indices().size(), 4u * 6u) << "four quads join five points";
    trail->emitting = false;
    // One step passes with emission off, and the points at x = 5 then start a new strip: two
    // points there add one quad to the four.
    trail->Advance(0.02f);
    trail->emitting = true;
    object->transform()->SetPosition({5, 0, 0});
    trail->Advance(0.02f);
    object->transform()->SetPosition({5, 0, 1});
    trail->Advance(0.02f);
    EXPECT_EQ(trail->mesh()->indices().size(), 5u * 6u) << "no quad across the gap";
    // The object stands still here, so even a fresh point would have no partner to form a quad
    // with.
    trail->Advance(3.0f);
    EXPECT_EQ(trail->mesh()->indices().size(), 0u) << "every point outlived";
}

}  // namespace
}  // namespace torvane::platform::render
