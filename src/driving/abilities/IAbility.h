#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "config/driving/AbilityData.h"
#include "driving/abilities/ACarVisual.h"
#include "driving/abilities/AbilityAffectingInfo.h"
#include "driving/abilities/AffectCarFor.h"
#include "platform/engine/core/Ref.h"
#include "simulation/EngineTypes.h"

namespace torvane::platform::engine {
class PhysicsScene;
}

namespace torvane {

class AAbilityKind;
class IAbilitiesStateController;
class ILayerAssigner;
class RaceCarStateView;

// Everything a live ability is set up with. The pointers stay valid for the behaviour's life:
// the ability system owns every behaviour and releases them before it goes.
struct AbilitySetup {
    std::int16_t NetId = 0;
    // The synchronised clock at the use, and now.
    float NetTime = 0.0f;
    float NetTimeNow = 0.0f;
    std::int16_t OwnerId = 0;
    // The used slot's ability; a behaviour copies what it keeps, the slot may go first.
    const AbilityData::Item* Item = nullptr;
    Vector3 Position;
    platform::engine::Ref<ACarVisual> OwnerVisual;
    const RaceCarStateView* RaceCarStates = nullptr;
    IAbilitiesStateController* StateController = nullptr;
    bool Server = false;
    bool Online = false;
    const ILayerAssigner* LayerAssigner = nullptr;
    std::vector<AffectCarFor>* Effects = nullptr;
    // The scene-query world for ground rays; none: positions stay as given.
    platform::engine::PhysicsScene* Scene = nullptr;
    // The kind that made the behaviour, for its effect objects.
    const AAbilityKind* Kind = nullptr;
};

// One use of an ability, alive until it reports Finished (authoritative side) or until the
// server's destroy message arrives (online client).
class IAbility {
public:
    virtual ~IAbility() = default;
    virtual const AbilityData::Item& AbilityItem() const = 0;
    virtual void Setup(const AbilitySetup& setup) = 0;
    virtual void Update(float deltaTime, const AbilityAffectingInfos& infos) = 0;
    virtual void Release() = 0;
    virtual bool Finished() const = 0;
};

}  // namespace torvane
