/*
 * Times one 0.02 s update of the ability system for a race of eight cars, first with no ability
 * fired and then with all of them in effect. Race builds the ability data, the system and one
 * state record per car; the records are shared with the system and aren't moved by any physics, so
 * every update sees the same positions and speeds. The second benchmark calls FireEverything and
 * lets the effects settle before its timed loop.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "config/driving/AbilityDataJson.h"
#include "config/game/GameDataJson.h"
#include "config/game/PhysicsStatsFactorJson.h"
#include "config/json/JsonMapping.h"
#include "driving/abilities/AbilitySystem.h"
#include "driving/abilities/EmpAbility.h"
#include "platform/engine/Debug.h"
#include "simulation/ILayerAssigner.h"
#include "simulation/car/RaceCarState.h"

namespace {

using namespace torvane;

// Fixed layer numbers in place of an engine project's settings; abilities receive this object when
// they are used.
struct Layers : ILayerAssigner {
    int GetTrackLayer() const override { return 12; }
    int GetCarColliderLayer() const override { return 13; }
};

// Builds an ability in two parts: kind and id are read from JSON text, as for stored data, and the
// tunable values arrive through ReceiveData. idByte goes into the first and last fields of the id,
// so abilities stay distinct as long as their bytes differ.
std::shared_ptr<AbilityData> Ability(const char* kind, std::uint8_t idByte, float durationSeconds, PhysicsStatsFactor factor) {
    auto ability = std::make_shared<AbilityData>();
    const UniqueId id(0xbe000000u + idByte, std::uint16_t{1}, std::uint16_t{2}, 3, 4, 5, 6, 7, 8, 9, idByte);
    ReadJsonText(std::string(R"({"kind": ")") + kind + R"(", "id": ")" + id.ToString() + R"("})", *ability);
    auto config = std::make_shared<AbilityData::AbilityConfig>();
    config->EnergyCost = 1;
    config->DurationSeconds = durationSeconds;
    config->PhysicsStatsFactor = factor;
    ability->ReceiveData(config);
    return ability;
}

// Eight cars on a 10 m grid, each with EMP, spikes and nitro, energy charging from every rule.
struct Race {
    explicit Race(float abilitySeconds) {
        auto config = std::make_shared<GameData::AbilityConfig>();
        config->_enabled = true;
        // Eight entries, one for each of the ranks 1 to 8 given out below.
        config->_chargePerSecondPerPosition = std::vector<float>(8, 0.01f);
        config->_chargePerSecondOfDrift = 0.05f;
        config->_chargePerSecondOfBrake = 0.05f;
        config->_chargePerSecondOfSlipstreaming = 0.05f;
        config->_chargePerOvertake = std::vector<float>(8, 0.1f);
        auto emp = std::make_shared<EmpAbility>();
        // Uses the same duration as the abilities themselves, so the disabling effect lasts as
        // long as the rest of the run's abilities.
        emp->DisableAbilitiesDuration = abilitySeconds;
        kinds.Add(emp);
        AbilityEnvironment environment;
        // The system's environment points at this object's own member, so a Race must stay where
        // it was built. kinds is declared before system and therefore outlives it.
        environment.Kinds = &kinds;
        system = std::make_unique<AbilitySystem>(config, true, true, environment);
        const std::vector<AbilityData::Item> deck = {{Ability("EmpAbility", 1, abilitySeconds, {0.85f, 0.85f, 1, 1, 1}), 1},
                                                     {Ability("SpikeAbility", 2, abilitySeconds, {0.6f, 0.8f, 1, 0.8f, 0.7f}), 1},
                                                     {Ability("NitroAbility", 3, abilitySeconds, {1.3f, 1.3f, 1, 1, 1}), 1}};
        for (std::int16_t id = 11; id < 19; ++id) {
            auto record = std::make_shared<RaceCarState>();
            record->clientId = id;
            record->rank = id - 10;
            // Ids 11 to 18 fall on distinct cells: 11 is at (30, 0, 20), 12 at (0, 0, 30) and 18
            // at (20, 0, 40).
            record->state->Position = {static_cast<float>((id % 4) * 10), 0.0f, static_cast<float>((id / 4) * 10)};
            // Mixed states exercise different charging rules: odd ids slide sideways at 6, and ids
            // not divisible by 3 have a slipstream factor. Car 11 has both, car 12 neither.
            record->state->LateralSpeed = (id % 2) ? 6.0f : 0.0f;
            record->state->SlipStreamingFactor = (id % 3) ? 0.5f : 0.0f;
            records.push_back(record);
            system->RegisterPlayer(id, record, nullptr, deck, 12);
        }
    }

    // Uses all three slots of all eight cars, 24 uses with net ids 100 to 123.
    void FireEverything() {
        std::int16_t netId = 100;
        for (std::int16_t id = 11; id < 19; ++id) {
            for (int slot = 0; slot < 3; ++slot) {
                // Energy is refilled before each use, because every ability has a cost and the
                // previous slot may have spent what was there.
                system->GetPlayerAbilities(id)->SetEnergy(1.0f);
                system->UseAbility(slot, id, netId++, 0.0f, records[static_cast<std::size_t>(id - 11)]->state->Position, layers);
            }
        }
    }

    Layers layers;
    AbilityKinds kinds = AbilityKinds::Standard();
    std::unique_ptr<AbilitySystem> system;
    std::vector<std::shared_ptr<RaceCarState>> records;
};

void BM_AbilityStepEightCarsCharging(benchmark::State& state) {
    // Zero durations don't matter here, as nothing is fired; the loop measures charging and the
    // system's fixed cost per step.
    Race race(0.0f);
    for (auto _ : state) race.system->Update(0.02f);
}
BENCHMARK(BM_AbilityStepEightCarsCharging);

// Every car has a live EMP, spike trap and nitro that outlast the run, and the EMPs' timed
// effects act on every car.
void BM_AbilityStepEightCarsWithLiveAbilities(benchmark::State& state) {
    // Silences the log so that messages from firing and updating don't enter the timings. The
    // former sink is put back at the end for the benchmarks that follow.
    const auto previousSink = platform::engine::Debug::SetSink([](platform::engine::LogType, std::string_view) {});
    // At 0.02 s a step, 1e9 seconds are 5e10 steps, far more than a run makes, so the load doesn't
    // fade while it is timed.
    Race race(1.0e9f);
    race.FireEverything();
    // Three simulated seconds pass untimed, so the loop starts after the abilities' first steps.
    for (int i = 0; i < 150; ++i) race.system->Update(0.02f);
    for (auto _ : state) race.system->Update(0.02f);
    // Read after the loop, these counters show how much was still live at the end of the run.
    state.counters["behaviours"] = race.system->BehaviourCount();
    state.counters["timedEffects"] = static_cast<double>(race.system->TimedEffects().size());
    platform::engine::Debug::SetSink(previousSink);
}
BENCHMARK(BM_AbilityStepEightCarsWithLiveAbilities);

}  // namespace
