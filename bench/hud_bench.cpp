/*
 * Measures the CPU cost of one frame of the race HUD, fed with made-up race data. The set-up
 * builds a world, a canvas, an elliptical track, a fixed camera, eight cars and one player's
 * abilities, all outside the timed loop. Each iteration then pushes new values through the Common
 * and Versus controllers, runs the main loop once, and lays out and batches the canvas. The values
 * derive from a frame counter, so texts, ranks and dots keep changing.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "driving/abilities/PlayerAbilities.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/core/World.h"
#include "platform/engine/services/Resources.h"
#include "platform/render/Batch2D.h"
#include "platform/ui/Canvas.h"
#include "presentation/cameras/ICamera.h"
#include "presentation/cameras/ICameraLens.h"
#include "presentation/hud/HudVersusView.h"
#include "presentation/hud/RaceHudView.h"
#include "simulation/car/RaceCarState.h"
#include "support/AbilityRig.h"

namespace {

using torvane::platform::engine::Entity;
using torvane::platform::engine::Vector3;

// A camera that ignores configuration and orientation changes and reports a constant distance of
// 8. Its lens is looked up on its own entity, so a CameraLens has to be added to that same entity.
class StillCamera final : public torvane::ICamera {
public:
    void ConfigUpdated(const torvane::CameraConfig::Config&) override {}
    void UpdateOrientation(torvane::platform::engine::DeviceOrientation) override {}
    float CarCameraDistance() const override { return 8.0f; }
    torvane::ICameraLens* Camera() const override { return entity()->GetComponent<torvane::CameraLens>(); }

protected:
    void SetCarCameraDistance(float) override {}
};

// One race frame of the full HUD at 1280 x 720 with eight racers, on the CPU: what the race
// tells the HUD each frame (speed, timer, place, eight minimap dots, tags and rows), the HUD's
// own frame (timers, energy bar, buttons, floating texts), then the canvas's layout and its
// draw list. No GPU work: that is the render layer's.
void BM_FullHudFrame(benchmark::State& state) {
    // The library may call this function several times to settle the iteration count, so each call
    // starts from a reset world.
    torvane::platform::engine::World::Reset();
    torvane::platform::engine::Resources::SetDataFolder(TORVANE_SOURCE_DIR "/data");
    auto* canvas = torvane::platform::ui::Canvas::Create(1280, 720);
    torvane::RaceHudView::RaceInfo race;
    for (int i = 0; i < 200; ++i) {
        // 200 points around an ellipse with radii 300 and 120: i = 50 gives a quarter turn, about
        // (0, 0, 120).
        const float angle = static_cast<float>(i) / 200.0f * 6.2831853f;
        race.centreLine.push_back({300.0f * std::cos(angle), 0.0f, 120.0f * std::sin(angle)});
    }
    race.isCircuit = true;
    race.numberOfLaps = 3;
    auto* hud = torvane::RaceHudView::Create(*canvas, race, {});
    const auto controllers = hud->Controllers();

    Entity* cameraObject = Entity::Create("Camera");
    cameraObject->AddComponent<torvane::CameraLens>();
    auto* camera = cameraObject->AddComponent<StillCamera>();
    cameraObject->transform()->SetPosition({0.0f, 3.0f, -8.0f});
    std::vector<torvane::platform::engine::Transform*> cars;
    for (int i = 0; i < 8; ++i) {
        Entity* car = Entity::Create("Car");
        // Three lanes at x = -5, 0 and 5, with 9 units between cars along z, from -20 for the
        // first to 43 for the eighth.
        car->transform()->SetPosition({static_cast<float>(i % 3 - 1) * 5.0f, 0.0f, static_cast<float>(i) * 9.0f - 20.0f});
        cars.push_back(car->transform());
        hud->versusView().PlayerJoined(static_cast<std::int16_t>(i + 1), "Racer " + std::to_string(i + 1), i + 1, nullptr, car->transform(),
                                       i == 0, camera, torvane::GameplayCameraType::BehindHigh);
    }
    // Shared with the abilities below, so the loop changes the energy by writing to this record.
    auto record = std::make_shared<torvane::RaceCarState>();
    std::vector<torvane::AbilityState> slots;
    slots.emplace_back(torvane::AbilityData::Item(torvane::testing::MakeAbility("EmpAbility", 1, 4, 1.0f, 4.0f), 1));
    slots.emplace_back(torvane::AbilityData::Item(torvane::testing::MakeAbility("NitroAbility", 2, 3, 1.0f, 4.0f), 1));
    torvane::PlayerAbilities abilities(1, record, nullptr, torvane::testing::QuietAbilityConfig(), std::move(slots), 6);
    controllers.Versus->SetupAbilities(&abilities);
    controllers.Common->SetRaceHud(true);
    controllers.Versus->StartFilterPosList();

    torvane::platform::render::Batch2D batch;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        const float t = static_cast<float>(frame) / 60.0f;
        // Swings between 0 and 1, so the energy passes through its whole range.
        record->Energy = 0.5f + 0.5f * std::sin(t);
        controllers.Common->SetSpeedText(40.0f + std::sin(t));
        controllers.Common->SetTimerText(t);
        // Division and remainder run left to right: the place changes every 60 frames and wraps,
        // so frame 420 shows 8 and frame 480 shows 1 again.
        controllers.Versus->SetPositionText(1 + frame / 60 % 8);
        for (int i = 0; i < 8; ++i) {
            const auto id = static_cast<std::int16_t>(i + 1);
            // Every 120 frames all ranks shift by one and stay distinct: at frame 120 car 0 has
            // rank 2 and car 7 wraps to rank 1.
            const int rank = (i + frame / 120) % 8 + 1;
            const auto& point = race.centreLine[static_cast<std::size_t>((frame + i * 20) % 200)];
            // The last argument is -1 for the first car and 0 to 6 for the other seven.
            controllers.Common->UpdatePlayerPos(point, i == 0, i - 1);
            controllers.Versus->UpdateTagPos(id, rank, static_cast<float>(i) * 9.0f - 20.0f);
            controllers.Versus->UpdatePosList(id, rank, torvane::UniqueId::Empty, "Racer", i == 0);
            controllers.Versus->UpdateTakeFlag(rank, false);
        }
        torvane::platform::engine::MainLoop::RunFrame(1.0 / 60.0);
        canvas->UpdateLayout();
        canvas->BuildDrawList(batch);
        benchmark::DoNotOptimize(batch);
    }
    // The HUD was given the address of a local object, so it is detached before that object goes
    // out of scope.
    controllers.Versus->SetupAbilities(nullptr);
    torvane::platform::engine::World::Reset();
}
BENCHMARK(BM_FullHudFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
