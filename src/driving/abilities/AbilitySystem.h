#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "config/driving/AbilityData.h"
#include "config/game/GameData.h"
#include "driving/abilities/ACarVisual.h"
#include "driving/abilities/AbilityAffectingInfo.h"
#include "driving/abilities/AbilityKinds.h"
#include "driving/abilities/AffectCarFor.h"
#include "driving/abilities/IAbilitiesStateController.h"
#include "driving/abilities/IAbility.h"
#include "driving/abilities/PlayerAbilities.h"
#include "driving/abilities/RaceCarStateView.h"
#include "platform/engine/core/Event.h"
#include "platform/engine/core/Ref.h"
#include "simulation/EngineTypes.h"

namespace torvane::platform::engine {
class PhysicsScene;
}

namespace torvane {

class ILayerAssigner;
struct RaceCarState;

// What a match's ability system works with besides its cars.
struct AbilityEnvironment {
    // The behaviours of the ability kinds; must outlive the system.
    const AbilityKinds* Kinds = &AbilityKinds::Default();
    // The match's scene-query world for ground rays; none: positions stay as given.
    platform::engine::PhysicsScene* Scene = nullptr;
    // The synchronised network clock; none: the cars' network clock.
    std::function<float()> NetTime;
};

// The abilities and energy of one race. On the server and offline it is authoritative: it
// charges energy, runs the behaviours, applies their timed effects to the cars and writes the
// results into each car's race record. On an online client it follows the server: it keeps
// its own energy and timers, creates the behaviours the server announces for their visuals,
// and turns the replicated lists of abilities affecting each car into start and stop events.
//
// Use requests reach it from clients through the server, so UseAbility checks everything it
// is given before it changes anything; a refused request is a logged drop.
class AbilitySystem : public IAbilitiesStateController {
public:
    static constexpr int MaxAbilitySlots = 3;
    // Per car on the server: a burst of this many requests, refilled at the rate below.
    static constexpr float UseRequestBurst = 3.0f;
    static constexpr float UseRequestsPerSecond = 4.0f;

    AbilitySystem(std::shared_ptr<const GameData::AbilityConfig> config, bool server, bool online, AbilityEnvironment environment = {});
    ~AbilitySystem() override;
    AbilitySystem(const AbilitySystem&) = delete;
    AbilitySystem& operator=(const AbilitySystem&) = delete;

    // (net id) an ability instance ended.
    platform::engine::Event<std::int16_t> OnFinishAbility;
    // (client id, ability) on every side but the server, for the car visuals.
    platform::engine::Event<std::int16_t, const AbilityData&> OnClientStartAffecting;
    platform::engine::Event<std::int16_t, const AbilityData&> OnClientStopAffecting;

    // False, logged, for a client id already registered, a car without energy capacity
    // (maxEnergyUnits <= 0), more than three abilities or an ability without its config.
    bool RegisterPlayer(std::int16_t clientId, std::shared_ptr<RaceCarState> raceCarState, platform::engine::Ref<ACarVisual> visual,
                        std::span<const AbilityData::Item> abilities, int maxEnergyUnits);
    // Live behaviours and timed effects stay.
    void UnregisterPlayer(std::int16_t clientId);
    PlayerAbilities* GetPlayerAbilities(std::int16_t clientId) const;
    AbilityAffectingInfo* GetAffectingInfo(std::int16_t clientId) const;

    // One physics step while racing; nothing at all when the mode's abilities are off.
    void Update(float deltaTime);

    // Fires the ability of the owner's slot when its energy, cooldown and disable allow.
    // False, and nothing changed, otherwise; also, logged, for an unknown owner, a slot
    // outside the owner's slots, a net id in use, non-finite values, an unknown kind and,
    // on the server, a car over its request rate.
    bool UseAbility(int slot, std::int16_t ownerId, std::int16_t netId, float netTime, Vector3 position,
                    const ILayerAssigner& layerAssigner);
    // Releases and removes the behaviour when there is one; OnFinishAbility is raised in any case.
    void DestroyBehaviour(std::int16_t netId);
    void Release();

    void DisableAllFor(std::int16_t clientId, float seconds) override;
    void DisableFor(std::int16_t clientId, int slot, float seconds) override;

    IAbility* Behaviour(std::int16_t netId) const;
    int BehaviourCount() const { return static_cast<int>(_behaviours.size()); }
    const std::vector<AffectCarFor>& TimedEffects() const { return _affectCarFor; }
    const AbilityData* MatchAbility(const UniqueId& id) const;

private:
    struct RequestBudget {
        std::int16_t clientId;
        float tokens;
        bool dropLogged;
    };

    void ClientStartAffecting(std::int16_t clientId, const UniqueId& abilityId);
    void ClientStopAffecting(std::int16_t clientId, const UniqueId& abilityId);
    bool TakeRequestToken(std::int16_t clientId);
    void ApplyTimedEffects(float deltaTime);
    void PublishToRaceRecords();
    void FollowReplicatedRecords();

    std::vector<std::unique_ptr<PlayerAbilities>> _players;
    std::vector<std::pair<std::int16_t, std::unique_ptr<IAbility>>> _behaviours;
    AbilityAffectingInfos _affectingInfos;
    std::map<UniqueId, std::shared_ptr<const AbilityData>> _matchAbilities;
    std::vector<AffectCarFor> _affectCarFor;
    std::vector<std::int16_t> _finishedNetIds;
    std::vector<RequestBudget> _requestBudgets;
    std::shared_ptr<const GameData::AbilityConfig> _config;
    bool _serverOrOffline;
    bool _server;
    bool _online;
    AbilityEnvironment _environment;
    RaceCarStateView _raceCarStates;
};

}  // namespace torvane
