#include <benchmark/benchmark.h>

#include <memory>

#include "config/driving/InputConfig.h"
#include "config/driving/InputConfigJson.h"
#include "config/json/JsonMapping.h"
#include "driving/input/ArcadeCarInputHandler.h"
#include "driving/input/InputCalibrationDataJson.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/Input.h"
#include "platform/render/particles/ParticleView.h"
#include "presentation/cameras/GameCameraController.h"
#include "presentation/car/CarVisual.h"
#include "presentation/controls/HudInputController.h"
#include "presentation/controls/HudInputView.h"
#include "presentation/controls/IControlsContext.h"
#include "simulation/car/NetworkClock.h"
#include "support/FoundationSandbox.h"
#include "support/RaceCarRig.h"

namespace {

using namespace torvane;
using platform::engine::Input;
using platform::engine::InputRecord;
using platform::engine::MainLoop;

struct Context : IControlsContext {
    ControlType SelectedControl() const override { return ControlType::Keyboard; }
    int RaceCount() const override { return 1; }
    bool IsTutorialStepFinished(TutorialStep) const override { return true; }
    bool HeadBob() const override { return true; }
    double DaysSinceLastSession() const override { return 0.0; }
    platform::engine::Event<GameplayCameraType>& CameraTypeChanged() override { return cameraType; }
    platform::engine::Event<bool>& HeadBobChanged() override { return headBob; }
    platform::engine::Event<GameplayCameraType> cameraType;
    platform::engine::Event<bool> headBob;
};

// The client's frame with the keyboard scheme and the low chase camera on the player's car:
// the window's records become the frame's input, the physics steps drive the car from the
// handler, the controls write the handler, the camera follows.
struct ClientFrame {
    ClientFrame() {
        platform::engine::World::Reset();
        Input::Reset();
        NetworkClock::Install([] { return platform::engine::Time::fixedTime(); });
        inputHook = MainLoop::earlyUpdate().Subscribe([] { Input::BeginFrame(platform::engine::Time::deltaTime()); });
        end = std::make_unique<torvane::testing::RaceCarEnd>();
        car = &end->AddCar(torvane::testing::CarKind::LocalOffline);
        handler = car->entity()->AddComponent<ArcadeCarInputHandler>();
        handler->Enabled = true;
        CameraConfig::Setup();
        auto* cameras = GameCameraController::CreateRig();
        cameras->Setup(*car, car->transform(), nullptr);
        auto* view = HudInputView::Create();
        auto config = std::make_shared<InputConfig>();
        config->ReceiveData(ReadJsonText<InputConfig>(
            R"({"leftRight": {"name": "leftRight", "sensitivity": {"min": 0.5, "default": 1, "max": 2}},
                "accelerometer": {"name": "accelerometer", "sensitivity": {"min": 0.5, "default": 1, "max": 2}},
                "activeControls": ["Keyboard"], "defaultControl": "Keyboard", "alternativeTutorialControl": "Keyboard"})"));
        controller = std::make_unique<HudInputController>(
            *view, HudInputController::Dependencies{std::make_shared<Context>(), config, nullptr, nullptr});
        controller->Setup(cameras, InputCalibrationData());
        controller->Present(false);
        controller->SetCarFields(*car, *handler, car->transform());
        stepHook = MainLoop::physicsStep().Subscribe([this] {
            ++physicsSteps;
            if (firstSteeredStep == 0 && handler->SteeringAngle() != 0.0f) firstSteeredStep = physicsSteps;
        });
    }
    ~ClientFrame() {
        MainLoop::physicsStep().Unsubscribe(stepHook);
        MainLoop::earlyUpdate().Unsubscribe(inputHook);
        controller.reset();
        end.reset();
        NetworkClock::Install({});
        Input::Reset();
        platform::engine::World::Reset();
    }

    static void Key(const char* name, bool down) {
        Input::Push({down ? InputRecord::Kind::KeyDown : InputRecord::Kind::KeyUp, name, 0, {}, 0.0f});
    }

    torvane::testing::FoundationSandbox sandbox;
    std::unique_ptr<torvane::testing::RaceCarEnd> end;
    PlayerCarController* car = nullptr;
    ArcadeCarInputHandler* handler = nullptr;
    std::unique_ptr<HudInputController> controller;
    platform::engine::Event<>::Subscription inputHook = 0;
    platform::engine::Event<>::Subscription stepHook = 0;
    int physicsSteps = 0;
    // The step whose car input first carried steering.
    int firstSteeredStep = 0;
};

// Frames from the one whose records hold a key press to the one whose physics hands the car the
// steering it asks for, and which physics step after the press that is (1: the very next one),
// at a render rate of state.range(0) frames per second.
void BM_KeyPressToCarInput(benchmark::State& state) {
    const double frameSeconds = 1.0 / static_cast<double>(state.range(0));
    double frames = 0.0;
    double steps = 0.0;
    double pressFrames = 0.0;
    for (auto _ : state) {
        ClientFrame client;
        // Settle phases so the press lands at a different point of the 50 Hz step each time.
        const int warmUp = 3 + static_cast<int>(pressFrames) % 7;
        for (int i = 0; i < warmUp; ++i) MainLoop::RunFrame(frameSeconds);
        client.Key("d", true);
        const int stepsBefore = client.physicsSteps;
        int frame = 0;
        while (client.handler->SteeringAngle() == 0.0f && frame < 100) {
            MainLoop::RunFrame(frameSeconds);
            ++frame;
        }
        frames += frame;
        steps += client.firstSteeredStep - stepsBefore;
        ++pressFrames;
        benchmark::DoNotOptimize(client.handler->SteeringAngle());
    }
    state.counters["frames"] = frames / pressFrames;
    state.counters["physics_steps"] = steps / pressFrames;
}
BENCHMARK(BM_KeyPressToCarInput)->Arg(30)->Arg(50)->Arg(60)->Arg(120)->Unit(benchmark::kMillisecond);

// The CPU cost of one client frame of the controls and the chase camera while steering.
void BM_ControlsFrame(benchmark::State& state) {
    ClientFrame client;
    int frame = 0;
    for (auto _ : state) {
        if (frame % 30 == 0) client.Key("d", (frame / 30) % 2 == 0);
        MainLoop::RunFrame(1.0 / 60.0);
        ++frame;
    }
    benchmark::DoNotOptimize(client.handler->SteeringAngle());
}
BENCHMARK(BM_ControlsFrame)->Unit(benchmark::kMicrosecond);

// One frame of eight standing cars, shown by their visuals when the argument is 1 (their
// wheels, particles and sound; nitro on every other car so that flames burn), or by nothing:
// the difference is the visuals' cost per frame.
void BM_CarVisualFrame(benchmark::State& state) {
    platform::engine::World::Reset();
    {
        torvane::testing::RaceCarEnd end;
        std::vector<PlayerCarController*> cars;
        for (int i = 0; i < 8; ++i)
            cars.push_back(&end.AddCar(torvane::testing::CarKind::LocalOffline, {4.0f * static_cast<float>(i), 0.0f, 0.0f}));
        for (int step = 0; step < 50; ++step) {
            MainLoop::RunFrame(0.02);
            for (PlayerCarController* car : cars) car->UpdatePhysicsClient();
        }
        if (state.range(0) == 1) {
            for (std::size_t i = 0; i < cars.size(); ++i) {
                auto* visual = platform::engine::Entity::Create("Visual")->AddComponent<CarVisual>();
                visual->Init(*cars[i], {}, i == 0, nullptr);
                if (i % 2 == 1) visual->AffectedByNitro(true);
            }
        }
        // As the race scene does: the quads turn to the view it drew from.
        platform::render::ParticleView::Override({{0.0f, 3.0f, -8.0f}, platform::engine::Vector3::Up()});
        for (int frame = 0; frame < 60; ++frame) MainLoop::RunFrame(1.0 / 60.0);
        for (auto _ : state) MainLoop::RunFrame(1.0 / 60.0);
        platform::render::ParticleView::Release();
    }
    platform::engine::World::Reset();
}
BENCHMARK(BM_CarVisualFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
