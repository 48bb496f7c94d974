#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/game/RubberBand.h"
#include "driving/bots/BotBehaviourConfig.h"
#include "race/GameControllerFactory.h"
#include "race/VersusGameController.h"
#include "race/layers/ClientLayerAssigner.h"
#include "race/layers/ServerLayerAssigner.h"
#include "simulation/car/ICar.h"
#include "simulation/car/NetworkClock.h"
#include "simulation/physics/ICarPhysicalBody.h"
#include "simulation/physics/RigidBody.h"
#include "simulation/track/TrackController.h"
#include "support/RaceMatchRig.h"

namespace torvane::testing {

// A versus race controller on a shipped track, driven through its public operations: by
// default as the dedicated server drives it (players join with AddCar, bots with AddBotCar, the
// countdown is the server's, and a player's inputs arrive in batches through
// ServerReceiveInputs, stamped on the network clock), or as an offline client with its screens.
class RaceControllerTest : public RaceMatchTest {
protected:
    static constexpr int ServerTrackLayer = 8;

    VersusGameController& CreateRace(int laps, const char* trackId = HarbourLoop) { return Create(laps, trackId, true, nullptr); }
    // An offline client's race; its track comes in on the next frame.
    VersusGameController& CreateClientRace(int laps, std::shared_ptr<IRaceScreens> screens, const char* trackId = HarbourLoop) {
        Create(laps, trackId, false, std::move(screens));
        RunFor(0.04);
        return *race;
    }

    VersusGameController& Create(int laps, const char* trackId, bool isServer, std::shared_ptr<IRaceScreens> screens) {
        const auto& modes = config->GetGameData()->Config()->Modes();
        const GameData::GameModeInfo& versus = modes.At(GameMode::Versus);
        slipStreaming = versus.GetSlipStreamingConfig() ? *versus.GetSlipStreamingConfig() : GameData::SlipStreamingConfig();
        const MatchConfig matchConfig(GameMode::Versus, laps, versus.GetAbilityConfig(),
                                      UniqueId::Parse("22222222-0000-4000-8000-000000000002"), UniqueId());
        race = dynamic_cast<VersusGameController*>(GameControllerFactory::Create(GameMode::Versus, matchConfig.MatchId, isServer));
        std::shared_ptr<const ILayerAssigner> layers;
        if (isServer) {
            layers = std::make_shared<ServerLayerAssigner>(ServerTrackLayer);
        } else {
            race->SetClientOnlyDependencies(std::move(screens), nullptr, nullptr);
            layers = std::make_shared<ClientLayerAssigner>();
        }
        // The server's race is online, the client's offline.
        race->Setup(Track(trackId), matchConfig, std::make_shared<RubberBand>(), isServer, isServer, layers, slipStreaming);
        return *race;
    }

    void AddLocalPlayer(std::int16_t id, int slot) {
        race->AddLocalPlayerCar(id, UniqueId(), "Player " + std::to_string(id), UniqueId(), UniqueId(), profile->deck, slot);
    }
    void AddPlayer(std::int16_t id, int slot) {
        race->AddCar(id, UniqueId(), "Player " + std::to_string(id), UniqueId(), UniqueId(), profile->deck, slot);
    }
    void AddBot(std::int16_t id, int slot) {
        race->AddBotCar(id, UniqueId(), "Bot " + std::to_string(id), UniqueId(), UniqueId(), profile->deck,
                        DynamicBotBehaviourConfig(5.0f, 15.0f, 1.0f, 0.1f, 1.0f, 0.0f, 0.3f), slot);
    }

    ICar& Car(std::int16_t id) const { return *race->AllCars()->At(id); }
    RaceCarState& Record(std::int16_t id) const { return *race->CurrentState()->carStates->At(id); }
    RaceState::State State() const { return race->CurrentState()->CurrentState(); }

    // The server's seven-second countdown, then the start, as the per-match server runs them.
    void CountDownAndStart() {
        race->StartCountDownServer([this] { race->StartRace(); }, MatchConfig::TotalCountdownTime);
        RunUntil([this] { return State() == RaceState::State::Racing; }, MatchConfig::TotalCountdownTime + 1.0);
        ASSERT_EQ(State(), RaceState::State::Racing);
    }

    // The next count inputs of a player, following on the ticks sent before, stamped as a
    // client latency seconds away stamps the steps it predicted one after the other.
    std::vector<UserInput> Batch(std::int16_t id, int count, float thrust = 1.0f, float latency = 0.0f, float stepAge = 0.02f) {
        std::vector<UserInput> batch(static_cast<std::size_t>(count));
        const float now = NetworkClock::Time();
        for (int k = 0; k < count; ++k) {
            UserInput& input = batch[static_cast<std::size_t>(k)];
            input.Tick = ++ticks[id];
            input.Thrust = thrust;
            input.TimeStamp = now - latency - stepAge * static_cast<float>(count - 1 - k);
        }
        return batch;
    }
    void Send(std::int16_t id, std::vector<UserInput>& batch) {
        race->ServerReceiveInputs(id, batch.data(), static_cast<int>(batch.size()));
    }

    // One input per fixed step from a client 50 ms away, sent in batches of five every 0.1 s;
    // shape makes each input what the test needs.
    template <typename Shape>
    void Drive(std::int16_t id, int steps, Shape shape) {
        for (int sent = 0; sent < steps; sent += 5) {
            RunFor(0.1);
            std::vector<UserInput> batch = Batch(id, 5, 1.0f, 0.05f);
            for (UserInput& input : batch) shape(input);
            Send(id, batch);
        }
    }

    // Puts a car at rest on the ground at a position, facing along forward, as a respawn does,
    // so that its trackers take the place as driven to. A player's car on the server moves only
    // with its inputs, so it stays there until moved again.
    void PlaceAt(std::int16_t id, Vector3 groundPosition, Vector3 forward) const {
        Car(id).Reset(groundPosition, Quaternion::LookRotation(forward, Vector3::Up()));
    }
    // On the centre line at a fraction of the lap, facing along the line.
    void Place(std::int16_t id, float fraction) const {
        const auto& points = *race->GetTrackController()->CenterPathTrackPoints();
        const TrackPoint& point = points[static_cast<std::size_t>(fraction * static_cast<float>(points.size() - 1))];
        PlaceAt(id, point.Point, point.Direction);
    }

    // Two steps at a place.
    void Hold(std::int16_t id, float fraction) {
        Place(id, fraction);
        RunFor(0.04);
    }
    // The car crosses the line: just past it.
    void Cross(std::int16_t id) { Hold(id, 0.05f); }
    // Once round from just past the line, through each quarter of the lap (the lap counts only
    // so), parked for the given seconds half-way, then across the line: 0.2 s and the parking.
    void DriveLap(std::int16_t id, double parkedSeconds = 0.0) {
        for (float fraction : {0.1f, 0.3f, 0.6f}) Hold(id, fraction);
        RunFor(parkedSeconds);
        Hold(id, 0.85f);
        Cross(id);
    }

    GameData::SlipStreamingConfig slipStreaming;
    VersusGameController* race = nullptr;
    std::map<std::int16_t, std::uint32_t> ticks;
};

}  // namespace torvane::testing
