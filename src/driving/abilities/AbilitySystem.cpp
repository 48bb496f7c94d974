/*
 * Runs a match's abilities: UseAbility checks a request, charges it and adds a live behaviour
 * under its net id, and Update lets behaviours and timed effects act on the cars. A server or
 * offline game owns the results and writes them into the race records. A side that is not the
 * server turns the ids in those records into start and stop events. Players, affecting infos and
 * request budgets are separate lists matched by client id, so they must be filled and erased
 * together.
 */
#include "driving/abilities/AbilitySystem.h"

#include <algorithm>
#include <cmath>

#include "foundation/core/Logger.h"
#include "platform/engine/core/MainLoop.h"
#include "simulation/car/NetworkClock.h"
#include "simulation/car/RaceCarState.h"

namespace torvane {

namespace {

// Rejects NaN as well as both infinities in any component.
bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

// An online client (server false, online true) is the one case where _serverOrOffline is false. A
// null config is replaced by a default-constructed one, so later code reads _config without a null
// test.
AbilitySystem::AbilitySystem(std::shared_ptr<const GameData::AbilityConfig> config, bool server, bool online,
                             AbilityEnvironment environment)
    : _config(config ? std::move(config) : std::make_shared<GameData::AbilityConfig>()),
      _serverOrOffline(server || !online),
      _server(server),
      _online(online),
      _environment(std::move(environment)),
      _raceCarStates(_players) {
    // The fallback is a static object, so the raw pointer stays valid for the system's life.
    if (_environment.Kinds == nullptr) _environment.Kinds = &AbilityKinds::Default();
    _behaviours.reserve(16);
    _affectCarFor.reserve(64);
    _finishedNetIds.reserve(16);
}

AbilitySystem::~AbilitySystem() { Release(); }

// Makes all its checks before changing a member, so a refused car leaves nothing behind. An empty
// ability list is accepted and gives a car without slots.
bool AbilitySystem::RegisterPlayer(std::int16_t clientId, std::shared_ptr<RaceCarState> raceCarState,
                                   platform::engine::Ref<ACarVisual> visual, std::span<const AbilityData::Item> abilities,
                                   int maxEnergyUnits) {
    if (GetPlayerAbilities(clientId) != nullptr) {
        Logger::LogError("[Abilities] Car {0} is already registered", clientId);
        return false;
    }
    if (!raceCarState) {
        Logger::LogError("[Abilities] Car {0} has no race record", clientId);
        return false;
    }
    if (maxEnergyUnits <= 0) {
        Logger::LogError("[Abilities] Car {0} has an energy capacity of {1} units; it needs at least 1", clientId, maxEnergyUnits);
        return false;
    }
    if (abilities.size() > static_cast<std::size_t>(MaxAbilitySlots)) {
        Logger::LogError("[Abilities] Car {0} brings {1} abilities; a deck holds {2}", clientId, abilities.size(), MaxAbilitySlots);
        return false;
    }
    std::vector<AbilityState> slots;
    slots.reserve(abilities.size());
    for (const auto& item : abilities) {
        // UseAbility follows Data() without testing it, so an item that lacks it must not get into
        // a slot.
        if (!item.Data() || !item.Data()->Config()) {
            Logger::LogError("[Abilities] Car {0} brings an ability without its configuration", clientId);
            return false;
        }
        slots.emplace_back(item);
    }

    _players.push_back(
        std::make_unique<PlayerAbilities>(clientId, std::move(raceCarState), std::move(visual), _config, std::move(slots), maxEnergyUnits));
    // The reference is to the object behind the unique_ptr, so it stays valid when the vector
    // grows.
    auto& info = *_affectingInfos.emplace_back(std::make_unique<AbilityAffectingInfo>(clientId));
    // Lets an id from a race record be resolved to its ability; decks that share an ability share
    // one entry.
    for (const auto& item : abilities) _matchAbilities[item.GetUniqueId()] = item.Data();
    // The handlers capture this, which holds because the info that stores them belongs to this
    // system.
    info.EventAbilityStartAffecting.Subscribe([this](std::int16_t id, UniqueId abilityId) { ClientStartAffecting(id, abilityId); });
    info.EventAbilityStopAffecting.Subscribe([this](std::int16_t id, UniqueId abilityId) { ClientStopAffecting(id, abilityId); });
    // The budget starts full, so a car can send a burst of requests at once.
    _requestBudgets.push_back({clientId, UseRequestBurst, false});
    return true;
}

// The ability map keeps its entries, since another car may hold the same ability. A timed effect
// left for this car runs out without acting, because no info is found for it.
void AbilitySystem::UnregisterPlayer(std::int16_t clientId) {
    std::erase_if(_players, [&](const auto& player) { return player->ClientId() == clientId; });
    std::erase_if(_affectingInfos, [&](const auto& info) { return info->ClientId() == clientId; });
    std::erase_if(_requestBudgets, [&](const auto& budget) { return budget.clientId == clientId; });
}

// Null for a car that is not registered; callers rely on this to ignore unknown ids.
PlayerAbilities* AbilitySystem::GetPlayerAbilities(std::int16_t clientId) const {
    for (const auto& player : _players) {
        if (player->ClientId() == clientId) return player.get();
    }
    return nullptr;
}

AbilityAffectingInfo* AbilitySystem::GetAffectingInfo(std::int16_t clientId) const { return FindAffectingInfo(_affectingInfos, clientId); }

IAbility* AbilitySystem::Behaviour(std::int16_t netId) const {
    for (const auto& [id, behaviour] : _behaviours) {
        if (id == netId) return behaviour.get();
    }
    return nullptr;
}

const AbilityData* AbilitySystem::MatchAbility(const UniqueId& id) const {
    const auto found = _matchAbilities.find(id);
    return found == _matchAbilities.end() ? nullptr : found->second.get();
}

// The order matters: factors are reset, behaviours and timed effects multiply into them, and then
// the records are written. With abilities disabled nothing advances, including cooldowns and
// request budgets.
void AbilitySystem::Update(float deltaTime) {
    if (!_config->Enabled()) return;

    // Half a second adds half of UseRequestsPerSecond, and the cap keeps an idle car from saving
    // up more than one burst.
    for (auto& budget : _requestBudgets) budget.tokens = std::min(UseRequestBurst, budget.tokens + deltaTime * UseRequestsPerSecond);

    // Every player's state asked for at once, so that the misses of a server's cold step overlap.
    if (platform::engine::MainLoop::StepPrefetch()) {
        for (const auto& player : _players) player->PrefetchStepState();
    }
    // Energy and timers; the authoritative side starts each car's combined factor afresh.
    for (const auto& player : _players) {
        player->Update(deltaTime, _serverOrOffline);
        if (_serverOrOffline) {
            // Affect multiplies into the factor, so without this reset the effects of earlier
            // steps would pile up.
            if (auto* info = GetAffectingInfo(player->ClientId())) info->Reset();
        }
    }

    // Live behaviours; those that are done are destroyed below, after the timed effects.
    _finishedNetIds.clear();
    for (const auto& [netId, behaviour] : _behaviours) {
        behaviour->Update(deltaTime, _affectingInfos);
        // Ids are collected first because erasing from _behaviours inside this loop would
        // invalidate its iterators. An online client does not end behaviours here.
        if (_serverOrOffline && behaviour->Finished()) _finishedNetIds.push_back(netId);
    }

    // The authoritative results go into the race records.
    if (_serverOrOffline) {
        ApplyTimedEffects(deltaTime);
        for (const std::int16_t netId : _finishedNetIds) DestroyBehaviour(netId);
        PublishToRaceRecords();
    }

    // Visual start and stop events from the records, replicated or written just above.
    if (!_server) FollowReplicatedRecords();
}

void AbilitySystem::ApplyTimedEffects(float deltaTime) {
    // An effect still applies on the step its time runs out.
    for (auto& effect : _affectCarFor) {
        effect.RemainingSeconds -= deltaTime;
        // Effects on one car combine by multiplication, so factors of 0.5 and 0.8 on the same
        // value give 0.4.
        if (auto* info = GetAffectingInfo(effect.ClientId)) info->Affect(*effect.Factor, effect.AbilityId);
    }
    std::erase_if(_affectCarFor, [](const AffectCarFor& effect) { return effect.IsFinished(); });
}

// Runs after the last Affect of the step, so the published ids are complete.
void AbilitySystem::PublishToRaceRecords() {
    for (const auto& player : _players) {
        auto& record = player->State();
        record.Energy = player->Energy();
        if (const auto* info = GetAffectingInfo(player->ClientId())) {
            // The car takes this factor object up as its external factor at its next step.
            record.state->StatsFactor = info->StatsFactor();
            record.AffectingIds = info->AffectingIds();
        }
    }
}

void AbilitySystem::FollowReplicatedRecords() {
    for (const auto& player : _players) {
        if (auto* info = GetAffectingInfo(player->ClientId())) info->FollowReplicated(player->State().AffectingIds);
    }
}

// Ids are resolved against the decks registered so far; an unknown id gives a warning and no
// event.
void AbilitySystem::ClientStartAffecting(std::int16_t clientId, const UniqueId& abilityId) {
    if (const auto* ability = MatchAbility(abilityId)) {
        OnClientStartAffecting.Invoke(clientId, *ability);
    } else {
        Logger::LogWarning("[Abilities] Car {0} is affected by ability {1}, which no deck of the match holds", clientId, abilityId);
    }
}

// Silent for an unknown id, as the start has already been reported.
void AbilitySystem::ClientStopAffecting(std::int16_t clientId, const UniqueId& abilityId) {
    if (const auto* ability = MatchAbility(abilityId)) OnClientStopAffecting.Invoke(clientId, *ability);
}

// With 1.5 tokens the first request passes and leaves 0.5; the next is refused and logged. Further
// refusals stay silent until a granted request clears the flag, which keeps a flood of requests
// from flooding the log.
bool AbilitySystem::TakeRequestToken(std::int16_t clientId) {
    for (auto& budget : _requestBudgets) {
        if (budget.clientId != clientId) continue;
        if (budget.tokens >= 1.0f) {
            budget.tokens -= 1.0f;
            budget.dropLogged = false;
            return true;
        }
        if (!budget.dropLogged) Logger::LogWarning("[Abilities] Car {0} sends ability requests too fast; dropping them", clientId);
        budget.dropLogged = true;
        return false;
    }
    return false;
}

// Returns true once the behaviour is live. The checks come before any energy is spent, so a
// refused request costs at most a request token.
bool AbilitySystem::UseAbility(int slot, std::int16_t ownerId, std::int16_t netId, float netTime, Vector3 position,
                               const ILayerAssigner& layerAssigner) {
    if (!_config->Enabled()) return false;
    PlayerAbilities* player = GetPlayerAbilities(ownerId);
    if (player == nullptr) {
        Logger::LogWarning("[Abilities] Ability request of car {0} dropped: the car is not registered", ownerId);
        return false;
    }
    // Taken before the remaining checks, so requests that fail them count against the limit too.
    // Only the server limits requests.
    if (_server && !TakeRequestToken(ownerId)) return false;
    AbilityState* ability = player->Slot(slot);
    if (ability == nullptr) {
        Logger::LogWarning("[Abilities] Ability request of car {0} dropped: slot {1} is not one of its {2} slots", ownerId, slot,
                           player->SlotCount());
        return false;
    }
    // The net id is the key for lookup and destruction, so two live behaviours must not share one.
    if (Behaviour(netId) != nullptr) {
        Logger::LogWarning("[Abilities] Ability request of car {0} dropped: net id {1} is already in use", ownerId, netId);
        return false;
    }
    if (!std::isfinite(netTime) || !IsFinite(position)) {
        Logger::LogWarning("[Abilities] Ability request of car {0} dropped: its time or position is not finite", ownerId);
        return false;
    }
    const auto& item = ability->Item();
    const AAbilityKind* kind = _environment.Kinds->Of(*item.Data());
    if (kind == nullptr || !item.Data()->Config()) {
        Logger::LogWarning("[Abilities] Ability request of car {0} dropped: ability {1} has no behaviour of kind '{2}'", ownerId,
                           item.GetUniqueId(), item.Data()->Kind());
        return false;
    }

    // Too little energy, a running cooldown or a disable is a normal refusal and is not logged.
    if (!ability->CanUse(player->EnergyUnits())) return false;

    player->ConsumeEnergy(item.EnergyCost());
    ability->StartCooldown();
    auto behaviour = kind->Create();
    AbilitySetup setup;
    setup.NetId = netId;
    setup.NetTime = netTime;
    // The environment may supply its own clock; without one the network clock is used.
    setup.NetTimeNow = _environment.NetTime ? _environment.NetTime() : NetworkClock::Time();
    setup.OwnerId = ownerId;
    setup.Item = &item;
    setup.Position = position;
    setup.OwnerVisual = player->Visual();
    setup.RaceCarStates = &_raceCarStates;
    setup.StateController = this;
    setup.Server = _server;
    setup.Online = _online;
    setup.LayerAssigner = &layerAssigner;
    setup.Effects = &_affectCarFor;
    setup.Scene = _environment.Scene;
    setup.Kind = kind;
    // Setup runs before the behaviour joins the list, so Behaviour(netId) does not find it during
    // this call.
    behaviour->Setup(setup);
    _behaviours.emplace_back(netId, std::move(behaviour));
    return true;
}

// Safe to call with an id that has no behaviour: nothing is released, but OnFinishAbility is still
// raised.
void AbilitySystem::DestroyBehaviour(std::int16_t netId) {
    const auto found = std::find_if(_behaviours.begin(), _behaviours.end(), [&](const auto& entry) { return entry.first == netId; });
    if (found != _behaviours.end()) {
        // Taken out of the list before Release, so code that runs during the release no longer
        // finds it. It is destroyed at the end of this block, before the event.
        auto behaviour = std::move(found->second);
        _behaviours.erase(found);
        behaviour->Release();
    }
    OnFinishAbility.Invoke(netId);
}

void AbilitySystem::DisableAllFor(std::int16_t clientId, float seconds) {
    auto* player = GetPlayerAbilities(clientId);
    if (player == nullptr) return;
    // Sets the timer rather than adding to it: with 5 s left, a call with 2 leaves 2.
    for (int slot = 0; slot < player->SlotCount(); ++slot) player->Slot(slot)->DisableFor(seconds);
}

void AbilitySystem::DisableFor(std::int16_t clientId, int slot, float seconds) {
    auto* player = GetPlayerAbilities(clientId);
    if (player == nullptr) return;
    // Slot gives null for a number outside the deck, and the call then does nothing.
    if (auto* ability = player->Slot(slot)) ability->DisableFor(seconds);
}

void AbilitySystem::Release() {
    _players.clear();
    _affectingInfos.clear();
    _requestBudgets.clear();
    // Moved to a local first, so the member list is already empty while the behaviours release
    // themselves. OnFinishAbility is not raised on this path.
    auto behaviours = std::move(_behaviours);
    _behaviours.clear();
    for (auto& [netId, behaviour] : behaviours) behaviour->Release();
}

}  // namespace torvane
