/*
 * Builds a physics scene in which bot handlers drive fake cars among walls. Cars and walls share
 * the one scene, and the cars' trackers share one line. AddBot goes through AddCar first, so the
 * car already has its pose and speed when its handler is set up.
 */
#pragma once

#include <memory>

#include "driving/bots/StateMachineBotHandler.h"
#include "support/FakeDrivenCar.h"
#include "support/PhysicsTestScene.h"
#include "support/SyntheticLines.h"

namespace torvane::testing {

// Fake cars with state-machine bots on the stadium loop, in a scene of their own.
class BotRig {
public:
    struct Bot {
        FakeDrivenCar& car;
        StateMachineBotHandler& handler;
    };

    explicit BotRig(std::shared_ptr<const SyntheticLines::Points> line = SyntheticLines::Stadium()) : line(std::move(line)) {}

    FakeDrivenCar& AddCar(Vector3 position, float yaw = 0.0f, float speed = 0.0f) {
        // With no separate ideal line passed, the car's centre and ideal trackers both follow this
        // one.
        FakeDrivenCar& car = FakeDrivenCar::Create(scene, line);
        car.Place(position, yaw, speed);
        return car;
    }

    Bot AddBot(Vector3 position, float yaw = 0.0f, float speed = 0.0f, const BotBehaviourConfig& config = BotBehaviourConfig::Default()) {
        FakeDrivenCar& car = AddCar(position, yaw, speed);
        auto* handler = car.entity()->AddComponent<StateMachineBotHandler>();
        handler->Setup(config);
        return {car, *handler};
    }

    // A wall box on the track layer.
    platform::engine::BoxCollider& AddWall(Vector3 position, Vector3 size = {20.0f, 2.0f, 0.5f}) {
        return PhysicsTestScene::AddBox(*scene, position, Vector3::Zero(), size, "Wall", FakeDrivenCar::TrackLayer);
    }

    FreshWorldScope world;
    // Each car holds a share too, so its destructor can still remove its collider after this
    // member is released.
    std::shared_ptr<platform::engine::PhysicsScene> scene = std::make_shared<platform::engine::PhysicsScene>();
    std::shared_ptr<const SyntheticLines::Points> line;
};

}  // namespace torvane::testing
