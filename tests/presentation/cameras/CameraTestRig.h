#pragma once

#include "platform/engine/core/Entity.h"
#include "platform/engine/input/Input.h"
#include "presentation/cameras/CameraConfig.h"
#include "presentation/cameras/GameCameraController.h"
#include "presentation/cameras/ICamera.h"
#include "presentation/cameras/ICameraLens.h"
#include "simulation/physics/CarInfo.h"
#include "simulation/physics/RigidBody.h"
#include "support/FoundationSandbox.h"
#include "support/RaceCarRig.h"

namespace torvane::testing {

// A car on flat ground that the test moves by hand (nothing steps its physics), the transform
// the cameras film, and the switcher with its three cameras.
class CameraTest : public RaceCarTest {
protected:
    void SetUp() override {
        RaceCarTest::SetUp();
        platform::engine::Input::Reset();
        CameraConfig::Setup();
        car = &end.AddCar(CarKind::LocalOffline);
        visual = platform::engine::Entity::Create("CarVisual")->transform();
        listener = platform::engine::Entity::Create("Listener")->transform();
    }
    void TearDown() override {
        platform::engine::Input::Reset();
        RaceCarTest::TearDown();
    }

    GameCameraController& Rig() {
        if (switcher == nullptr) {
            switcher = GameCameraController::CreateRig();
            switcher->Setup(*car, visual, listener);
        }
        return *switcher;
    }

    // The car moving at this speed along its heading (+Z), without stepping its physics.
    void Drive(float forwardSpeed, Vector3 velocity) {
        car->Rb().forwardSpeed = forwardSpeed;
        car->Rb().velocity = velocity;
    }

    float TopSpeed() const { return car->BaseCarInfo().TopSpeed(); }

    static void Frames(int count, double deltaTime = 0.02) {
        for (int i = 0; i < count; ++i) platform::engine::MainLoop::RunFrame(deltaTime);
    }

    platform::engine::Transform& CameraOf(GameplayCameraType type) { return *Rig().GetCamera(type)->transform(); }
    float FieldOfView(GameplayCameraType type) { return Rig().GetCamera(type)->Camera()->fieldOfView(); }

    FoundationSandbox sandbox;
    RaceCarEnd end;
    PlayerCarController* car = nullptr;
    platform::engine::Transform* visual = nullptr;
    platform::engine::Transform* listener = nullptr;
    GameCameraController* switcher = nullptr;
};

}  // namespace torvane::testing
