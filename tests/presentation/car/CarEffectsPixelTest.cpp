/*
 * Renders a real car with its visual into a small offscreen image and looks for each effect's
 * colour around the screen point where it should appear. Each case builds its own car, visual and
 * camera, draws a few quiet frames that must show none of the colour, then starts the effect on
 * every frame and counts again in the last image. The car stands still and the camera is fixed, so
 * the screen point is worked out once per case.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/particles/ParticleView.h"
#include "presentation/car/CarVisual.h"
#include "simulation/physics/CarLogicCache.h"
#include "simulation/physics/RigidBody.h"
#include "support/Offscreen.h"
#include "support/RaceCarRig.h"

namespace torvane {
namespace {

using platform::engine::Color32;
using testing::CarKind;

constexpr int kWidth = 192;
constexpr int kHeight = 108;

// Pixels of a kind within a square around a screen point.
int Count(const platform::render::PixelImage& image, Vector3 screen, int radius, const std::function<bool(Color32)>& kind) {
    int found = 0;
    // Both ends are included, so a radius of 2 covers 5 x 5 = 25 pixels and a radius of 8 covers
    // 17 x 17 = 289; parts of the square outside the image are skipped.
    for (int y = static_cast<int>(screen.y) - radius; y <= static_cast<int>(screen.y) + radius; ++y) {
        for (int x = static_cast<int>(screen.x) - radius; x <= static_cast<int>(screen.x) + radius; ++x) {
            if (x >= 0 && y >= 0 && x < image.width && y < image.height && kind(testing::ScreenPixel(image, x, y))) ++found;
        }
    }
    return found;
}

class CarEffectsPixelTest : public testing::RaceCarTest {};

// A green car standing at the origin seen from behind and above on black: each effect shows its
// colour where it plays, and nothing of it shows before.
TEST_F(CarEffectsPixelTest, EachEffectDrawsWhereItPlays) {
    struct Case {
        const char* label;
        Vector3 where;  // in the car's space
        int radius;
        std::function<bool(Color32)> kind;
        std::function<void(PlayerCarController&, CarVisual&)> start;
        int frames;
    };
    // The limits are wide because lighting and blending shift the colours, yet each one rejects
    // the black background and the green paint.
    const auto red = [](Color32 c) { return c.r > 150 && c.g < 90 && c.b < 90; };
    const auto blue = [](Color32 c) { return c.b > 150 && c.b > c.r + 40; };
    const auto yellow = [](Color32 c) { return c.r > 150 && c.g > 90 && c.b < 100; };
    // Smoke is grey: the three channels lie within 20 of each other, and red above 60 keeps the
    // black background out.
    const auto smoke = [](Color32 c) { return c.r > 60 && std::abs(c.r - c.b) < 20 && std::abs(c.r - c.g) < 20; };
    const Case cases[] = {
        {"brake lights", {0.62f, 0.74f, -2.02f}, 2, red, [](PlayerCarController& car, CarVisual&) { car.SetInput(0.0f, 0.0f, 1.0f); }, 3},
        {"nitro flame", {0.0f, 0.5f, -3.2f}, 4, blue, [](PlayerCarController&, CarVisual& visual) { visual.AffectedByNitro(true); }, 10},
        {"contact sparks",
         {1.4f, 0.5f, 0.0f},
         8,
         yellow,
         [](PlayerCarController& car, CarVisual&) {
             CollisionInfo contact;
             contact.HitPoint = car.transform()->TransformPoint({1.1f, 0.5f, 0.0f});
             contact.HitNormal = car.transform()->right();
             car.LogicCache().OnStaticCollisionEnter.Invoke(contact);
         },
         4},
        {"drift smoke",
         {0.86f, 1.0f, -3.0f},
         6,
         smoke,
         [](PlayerCarController& car, CarVisual&) {
             // Full input is released so that only the sideways speed can cause the effect.
             car.SetInput(0.0f, 0.0f, 0.0f);
             car.Rb().lateralSpeed = 6.0f;
         },
         15},
    };
    // One offscreen target serves all the cases; only the scene in front of it is rebuilt.
    auto offscreen = testing::Offscreen::Make(kWidth, kHeight);
    ASSERT_TRUE(offscreen);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        testing::RaceCarEnd end;
        PlayerCarController& car = end.AddCar(CarKind::LocalOffline);
        Settle(car);
        auto* visual = platform::engine::Entity::Create("Visual")->AddComponent<CarVisual>();
        visual->Init(car, {}, false, nullptr);
        // Green paint, apart from every effect's colour.
        visual->SetLook(platform::engine::Color(0.1f, 0.6f, 0.2f, 1.0f), {});
        auto* cameraObject = platform::engine::Entity::Create("Camera");
        cameraObject->transform()->SetPosition({2.0f, 2.5f, -7.0f});
        cameraObject->transform()->LookAt(Vector3(0.0f, 0.6f, -1.5f));
        auto* camera = cameraObject->AddComponent<platform::render::Camera>();
        camera->backgroundColor = platform::engine::Color::Black();
        // Particles take their view from this override, which must match the camera placed above;
        // it is global, so it is released at the end of the case.
        platform::render::ParticleView::Override({cameraObject->transform()->position(), cameraObject->transform()->up()});
        const auto frame = [&](bool playing) {
            Step([&] {
                // The effect starts inside the step, before the physics, so that inputs such as
                // the brake count in this same frame.
                if (playing) c.start(car, *visual);
                car.UpdatePhysicsClient();
                // The physics step may change the sideways speed, so the drift case writes it
                // again afterwards for the visual to see.
                if (playing && std::string(c.label) == "drift smoke") car.Rb().lateralSpeed = 6.0f;
            });
            offscreen->BeginFrame();
            platform::render::RenderScene(offscreen->renderer());
            return offscreen->EndFrame();
        };
        const Vector3 where = camera->WorldToScreenPoint(car.transform()->TransformPoint(c.where), kWidth, kHeight);
        for (int i = 0; i < 3; ++i) frame(false);
        EXPECT_EQ(Count(frame(false), where, c.radius, c.kind), 0) << "nothing of it before";
        platform::render::PixelImage image;
        // Only the last image is kept: the frame count gives the effect time to build up, from 3
        // frames for the brake lights to 15 for the smoke.
        for (int i = 0; i < c.frames; ++i) image = frame(true);
        EXPECT_GT(Count(image, where, c.radius, c.kind), 0) << "at " << where.x << "," << where.y;
        platform::render::ParticleView::Release();
        // Everything the case made is destroyed, or its car and particles would show up in the
        // next case's quiet frames.
        platform::engine::Object::DestroyImmediate(visual->entity());
        platform::engine::Object::DestroyImmediate(car.entity());
        platform::engine::Object::DestroyImmediate(cameraObject);
    }
}

}  // namespace
}  // namespace torvane
