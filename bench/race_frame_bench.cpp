#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <sstream>

#include "match/ClientLocalMatch.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/Input.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/NullRenderer.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/RenderTarget.h"
#include "presentation/play/WindowedRace.h"
#include "race/ACircuitGameController.h"
#include "simulation/car/ICar.h"

namespace {

using namespace torvane;
namespace render = platform::render;
using platform::engine::MainLoop;

constexpr double kFrame = 1.0 / 60.0;

// The race's arguments, with the racers' badges in the world when the benchmark's argument is 1.
std::vector<std::string> Versus(const benchmark::State& state) {
    std::vector<std::string> arguments{"--race", "versus", "--autopilot"};
    if (state.range(0) == 1) arguments.emplace_back("--world-tags");
    return arguments;
}

// A versus race of eight cars, run until three seconds after the start.
std::unique_ptr<WindowedRace> StartedRace(std::vector<std::string> arguments) {
    platform::engine::World::Reset();
    platform::engine::Input::Reset();
    std::string error;
    const auto options = WindowedRaceOptions::Parse(arguments, error);
    std::ostringstream err;
    auto race = options ? WindowedRace::Start(*options, err) : nullptr;
    if (!race) return nullptr;
    render::NullRenderer warmUp;
    for (int frame = 0; frame < 20000 && !(race->Racing() && race->RaceTime() >= 3.0f); ++frame) {
        MainLoop::RunFrame(kFrame);
        warmUp.BeginFrame(1280, 720);
        race->Draw(warmUp);
        warmUp.EndFrame();
    }
    return race;
}

// A software GL compiles its shader variants at their first draws: frames drawn before the
// measurement keep that one-off cost of a race's first second off the few measured frames.
constexpr int kDrawnWarmUpFrames = 30;

// One frame as the window draws it, waited for by reading it back.
void DrawFrame(WindowedRace& race, render::GlRenderer& renderer, const std::shared_ptr<render::RenderTarget>& target) {
    MainLoop::RunFrame(kFrame);
    renderer.BeginFrame(target->width(), target->height(), target);
    race.Draw(renderer);
    benchmark::DoNotOptimize(renderer.ReadPixels());
    renderer.EndFrame();
}

// One whole frame: the main loop (cars, race, cameras), the scene and the full HUD drawn at
// 1280x720 on Mesa, waited for by reading the frame back. Argument 1: the racers' badges in
// the world instead of on the HUD.
void BM_RaceFrameOffscreen(benchmark::State& state) {
    std::string error;
    auto context = render::OffscreenContext::Create(error);
    if (!context) {
        state.SkipWithError(error.c_str());
        return;
    }
    auto race = StartedRace(Versus(state));
    if (!race) {
        state.SkipWithError("the race did not start");
        return;
    }
    {
        render::GlRenderer renderer;
        const auto target = std::make_shared<render::RenderTarget>(1280, 720, "bench");
        for (int frame = 0; frame < kDrawnWarmUpFrames; ++frame) DrawFrame(*race, renderer, target);
        for (auto _ : state) DrawFrame(*race, renderer, target);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    race.reset();
    platform::engine::World::Reset();
}
BENCHMARK(BM_RaceFrameOffscreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The same whole frame at 1280x720 with the track's full-screen effects off (argument 0),
// with every one of them on (1: occlusion, height fog, bloom and motion blur with its
// vectors), and with one alone (2 occlusion, 3 fog, 4 bloom, 5 motion blur).
void BM_RaceFrameEffectsOffscreen(benchmark::State& state) {
    std::string error;
    auto context = render::OffscreenContext::Create(error);
    if (!context) {
        state.SkipWithError(error.c_str());
        return;
    }
    const char* effects[] = {"none", "all", "occlusion", "fog", "bloom", "motionblur"};
    auto race = StartedRace({"--race", "versus", "--autopilot", "--effects", effects[state.range(0)]});
    if (!race) {
        state.SkipWithError("the race did not start");
        return;
    }
    {
        render::GlRenderer renderer;
        const auto target = std::make_shared<render::RenderTarget>(1280, 720, "bench");
        for (int frame = 0; frame < kDrawnWarmUpFrames; ++frame) DrawFrame(*race, renderer, target);
        for (auto _ : state) DrawFrame(*race, renderer, target);
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    race.reset();
    platform::engine::World::Reset();
}
BENCHMARK(BM_RaceFrameEffectsOffscreen)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

// The CPU cost of a frame outside any driver: the main loop (eight cars, the race, the
// cameras, the HUD's timers) and what the scene and the full HUD hand a renderer, counted by
// the null renderer (draws and triangles a frame: what llvmpipe's calling thread works
// through). Argument 1 as above.
void BM_RaceFrameCpu(benchmark::State& state) {
    auto race = StartedRace(Versus(state));
    if (!race) {
        state.SkipWithError("the race did not start");
        return;
    }
    render::NullRenderer renderer;
    for (auto _ : state) {
        MainLoop::RunFrame(kFrame);
        renderer.BeginFrame(1280, 720);
        race->Draw(renderer);
        renderer.EndFrame();
    }
    const auto perFrame = [&state](double count) { return count / static_cast<double>(std::max<std::int64_t>(state.iterations(), 1)); };
    state.counters["meshes"] = perFrame(renderer.counts().meshes);
    state.counters["instancedDraws"] = perFrame(renderer.counts().instancedDraws);
    state.counters["meshTriangles"] = perFrame(static_cast<double>(renderer.counts().meshTriangles));
    state.counters["hudTriangles"] = perFrame(static_cast<double>(renderer.counts().batchTriangles));
    race.reset();
    platform::engine::World::Reset();
}
BENCHMARK(BM_RaceFrameCpu)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Frames from a key press to the player's car turning, at 60 frames per second.
void BM_InputToCarLatency(benchmark::State& state) {
    auto race = StartedRace({"--race", "versus", "--controls", "Keyboard"});
    if (!race) {
        state.SkipWithError("the race did not start");
        return;
    }
    auto* circuit = dynamic_cast<ACircuitGameController*>(race->Match().GameController());
    ICar* car = circuit ? circuit->LocalPlayerCar() : nullptr;
    if (car == nullptr) {
        state.SkipWithError("no player's car");
        return;
    }
    double frames = 0.0;
    int presses = 0;
    for (auto _ : state) {
        render::InputEvent key;
        key.kind = render::InputEvent::Kind::KeyDown;
        key.key = presses % 2 == 0 ? "D" : "A";
        const float before = car->SteeringAngle();
        race->OnInput(key);
        int waited = 0;
        for (; waited < 30; ++waited) {
            MainLoop::RunFrame(kFrame);
            const float now = car->SteeringAngle();
            if (presses % 2 == 0 ? now > before : now < before) break;
        }
        frames += waited + 1;
        key.kind = render::InputEvent::Kind::KeyUp;
        race->OnInput(key);
        for (int i = 0; i < 30; ++i) MainLoop::RunFrame(kFrame);
        ++presses;
    }
    state.counters["frames"] = presses > 0 ? frames / presses : 0.0;
    race.reset();
    platform::engine::World::Reset();
}
BENCHMARK(BM_InputToCarLatency)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
