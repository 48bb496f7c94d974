/*
 * Support for ability tests: builds ability records and a quiet mode configuration, and wraps an
 * AbilitySystem whose cars are placed by hand. A test adds cars, changes their position or energy,
 * uses abilities and then advances the system in fixed steps. The car records are held by both the
 * rig and the system, so what one side writes the other sees. Cars have to be added before the
 * helpers that take a client id are used on them.
 */
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/driving/AbilityData.h"
#include "config/driving/AbilityDataJson.h"
#include "config/json/JsonMapping.h"
#include "driving/abilities/AbilitySystem.h"
#include "simulation/ILayerAssigner.h"
#include "simulation/car/RaceCarState.h"

namespace torvane::testing {

// An ability record of the given kind with its config injected.
inline std::shared_ptr<AbilityData> MakeAbility(const std::string& kind, std::uint8_t idByte, int energyCost, float durationSeconds,
                                                float cooldown, PhysicsStatsFactor factor = {}) {
    auto ability = std::make_shared<AbilityData>();
    // The byte goes into the first and the last part of the id, so different bytes give different
    // abilities and the same byte gives the same id again.
    const UniqueId id(0xab000000u + idByte, std::uint16_t{1}, std::uint16_t{2}, 3, 4, 5, 6, 7, 8, 9, idByte);
    ReadJsonText(R"({"kind": ")" + kind + R"(", "id": ")" + id.ToString() + R"("})", *ability);
    auto config = std::make_shared<AbilityData::AbilityConfig>();
    config->EnergyCost = energyCost;
    config->DurationSeconds = durationSeconds;
    config->Cooldown = cooldown;
    config->PhysicsStatsFactor = factor;
    // The config arrives separately from the JSON, which sets just the kind and the id.
    ability->ReceiveData(config);
    return ability;
}

// A mode with abilities on and every charge 0, so energy moves only where a test moves it.
inline std::shared_ptr<GameData::AbilityConfig> QuietAbilityConfig(bool enabled = true) {
    auto config = std::make_shared<GameData::AbilityConfig>();
    config->_enabled = enabled;
    // Both tables get eight zeros, so neither time nor overtaking adds energy.
    config->_chargePerSecondPerPosition = std::vector<float>(8, 0.0f);
    config->_chargePerOvertake = std::vector<float>(8, 0.0f);
    return config;
}

// Fixed layer numbers; they differ so that track and car colliders can be told apart.
class RigLayers : public ILayerAssigner {
public:
    int GetTrackLayer() const override { return 12; }
    int GetCarColliderLayer() const override { return 13; }
};

// An ability system with cars placed by hand; the records play the race controller's part.
class AbilityRig {
public:
    // Seconds per update. Run divides by it and rounds, so Run(1.0f) makes 50 updates.
    static constexpr float Step = 0.02f;

    // Without a clock of the test's own, uses are learnt at network time 0.
    static AbilityEnvironment StillClock(AbilityEnvironment environment) {
        // A clock supplied by the test is kept; this one just fills the gap.
        if (!environment.NetTime) environment.NetTime = [] { return 0.0f; };
        return environment;
    }

    explicit AbilityRig(bool server = true, bool online = true, std::shared_ptr<GameData::AbilityConfig> config = QuietAbilityConfig(),
                        AbilityEnvironment environment = {})
        : system(std::move(config), server, online, StillClock(std::move(environment))) {}

    std::shared_ptr<RaceCarState> Add(std::int16_t clientId, Vector3 position, std::vector<AbilityData::Item> abilities,
                                      int maxEnergyUnits = 12, platform::engine::Ref<ACarVisual> visual = nullptr) {
        auto record = std::make_shared<RaceCarState>();
        record->clientId = clientId;
        // Cars added here all get rank 1; a test that depends on places has to set them on the
        // returned record.
        record->rank = 1;
        record->state->Position = position;
        cars[clientId] = record;
        // The system gets the same record the map holds, which is why Move and Factor work without
        // telling it anything.
        system.RegisterPlayer(clientId, record, visual, abilities, maxEnergyUnits);
        return record;
    }

    void SetEnergy(std::int16_t clientId, float energy) { system.GetPlayerAbilities(clientId)->SetEnergy(energy); }
    // Uses at(), so an unknown client throws instead of creating an empty entry.
    void Move(std::int16_t clientId, Vector3 position) { cars.at(clientId)->state->Position = position; }
    const PhysicsStatsFactor& Factor(std::int16_t clientId) { return *cars.at(clientId)->state->StatsFactor; }

    bool Use(int slot, std::int16_t ownerId, std::int16_t netId, float netTime = 0.0f) {
        // An owner without a car is allowed and acts from a default position. The count check
        // comes first because cars[ownerId] would insert a null record and then dereference it.
        return system.UseAbility(slot, ownerId, netId, netTime, cars.count(ownerId) ? cars[ownerId]->state->Position : Vector3(), layers);
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) system.Update(Step);
    }
    // Steps until the seconds have passed (rounded to whole steps).
    void Run(float seconds) { Steps(static_cast<int>(seconds / Step + 0.5f)); }

    RigLayers layers;
    AbilitySystem system;
    std::map<std::int16_t, std::shared_ptr<RaceCarState>> cars;
};

}  // namespace torvane::testing
