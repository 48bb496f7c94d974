#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "simulation/car/CarFactory.h"
#include "simulation/car/NetworkClock.h"
#include "simulation/car/PlayerCarController.h"
#include "simulation/track/TrackBuilder.h"
#include "simulation/track/TrackController.h"
#include "support/CarRig.h"
#include "support/PhysicsTestScene.h"

namespace torvane::testing {

// The kinds of car a race controller creates, with the flags it passes.
enum class CarKind { LocalOnline, LocalOffline, Remote, Follower, Bot, ServerPlayer, ServerBot };

inline NetworkData NetworkFlags(CarKind kind) {
    switch (kind) {
        case CarKind::LocalOnline: return {false, true, true};
        case CarKind::LocalOffline: return {false, true, false};
        case CarKind::Remote: return {false, false, false};
        case CarKind::Follower: return {false, false, false};
        case CarKind::Bot: return {false, true, false};
        case CarKind::ServerPlayer: return {true, false, false};
        case CarKind::ServerBot: return {true, true, false};
    }
    return {};
}

// One end of a match: a physics scene with its ground (a flat plane or a shipped track), a car
// factory and the cars it made, numbered with collision bits in creation order.
class RaceCarEnd {
public:
    explicit RaceCarEnd(const char* trackId = nullptr) {
        if (trackId) {
            built = TrackBuilder::Load(UniqueId::Parse(trackId)).track;
            track = platform::engine::Entity::Create("Track")->AddComponent<TrackController>();
            track->Setup(built);
            for (const TrackColliderData& data : built->colliders) {
                platform::engine::Collider* collider = scene.CreateMesh(data.mesh);
                collider->SetTag(data.tag);
                collider->SetLayer(layers.GetTrackLayer());
            }
        } else {
            PhysicsTestScene::AddBox(scene, {0.0f, -0.5f, 0.0f}, Vector3::Zero(), {20000.0f, 1.0f, 20000.0f}, "Road",
                                     layers.GetTrackLayer());
        }
        factory = std::make_unique<CarFactory>(layers, track.Get(), TestSlipStreaming(), scene);
    }

    PlayerCarController& AddCar(CarKind kind, Vector3 groundPosition = Vector3::Zero(), Quaternion rotation = Quaternion::Identity(),
                                const CarDeck& deck = TestDeck()) {
        const int bitId = 1 << (created++ % 32);
        const bool ignoresCars = kind == CarKind::Remote || kind == CarKind::ServerPlayer;
        const PhysicsData physics{ignoresCars};
        ICar* car = nullptr;
        if (kind == CarKind::LocalOnline || kind == CarKind::LocalOffline) {
            car = factory->CreateLocalICar(bitId, carTemplate, nullptr, groundPosition, rotation, NetworkFlags(kind), physics, deck);
        } else if (kind == CarKind::Follower) {
            car = factory->CreateCarFollower(bitId, carTemplate, nullptr, groundPosition, rotation, NetworkFlags(kind), physics, deck);
        } else {
            car = factory->CreateICar(bitId, carTemplate, nullptr, groundPosition, rotation, NetworkFlags(kind), physics, deck);
        }
        return static_cast<PlayerCarController&>(*car);
    }

    // A spawn slot of the track, on the ground.
    platform::engine::Quaternion SlotRotation(int slot) const { return track->SpawnSlots()[static_cast<std::size_t>(slot)]->rotation(); }
    Vector3 SlotPosition(int slot) const { return track->SpawnSlots()[static_cast<std::size_t>(slot)]->position(); }

    platform::engine::PhysicsScene scene;
    FixedLayers layers;
    CarTemplate carTemplate = TestCarTemplate();
    std::shared_ptr<const BuiltTrack> built;
    platform::engine::Ref<TrackController> track;
    std::unique_ptr<CarFactory> factory;
    int created = 0;
};

// A test on a fresh engine world whose network clock is the engine's fixed-step clock plus an
// offset the test may move.
class RaceCarTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::engine::World::Reset();
        NetworkClock::Install([this] { return platform::engine::Time::fixedTime() + networkClockOffset; });
    }
    void TearDown() override {
        platform::engine::World::Reset();
        NetworkClock::Install({});
    }

    // One frame with one fixed step of 0.02 s; the step's work runs inside it.
    static void Step(const std::function<void()>& work = {}) {
        platform::engine::Event<>::Subscription subscription = 0;
        if (work) subscription = platform::engine::MainLoop::physicsStep().Subscribe(work);
        platform::engine::MainLoop::RunFrame(0.02);
        if (work) platform::engine::MainLoop::physicsStep().Unsubscribe(subscription);
    }

    // Lets a car settle on its springs.
    static void Settle(ICar& car, int steps = 50) {
        for (int i = 0; i < steps; ++i) Step([&] { car.UpdatePhysicsClient(); });
    }

    float networkClockOffset = 0.0f;
};

}  // namespace torvane::testing
