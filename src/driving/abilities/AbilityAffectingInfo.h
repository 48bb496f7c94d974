#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "config/game/PhysicsStatsFactor.h"
#include "foundation/core/UniqueId.h"
#include "platform/engine/core/Event.h"

namespace torvane {

// The abilities acting on one car: on the authoritative side the step's combined factor and
// the ids behind it; on a client the ids last seen in the replicated record, which turn into
// start and stop events for the car's visual.
class AbilityAffectingInfo {
public:
    static constexpr std::size_t IdCapacity = 24;

    explicit AbilityAffectingInfo(std::int16_t clientId);

    std::int16_t ClientId() const { return _clientId; }
    // The car state refers to this object, so it is refilled in place, never replaced.
    const std::shared_ptr<PhysicsStatsFactor>& StatsFactor() const { return _statsFactor; }
    const std::vector<UniqueId>& AffectingIds() const { return _affectingIds; }
    const std::vector<UniqueId>& ClientAffectingIds() const { return _clientAffectingIds; }

    platform::engine::Event<std::int16_t, UniqueId> EventAbilityStartAffecting;
    platform::engine::Event<std::int16_t, UniqueId> EventAbilityStopAffecting;

    // Ids cleared, factor all 1.
    void Reset();
    // Multiplies the factor in and adds the id if absent.
    void Affect(const PhysicsStatsFactor& factor, const UniqueId& abilityId);
    // Start events for ids new in the replicated list, stop events for ids gone from it; then
    // the client list becomes a copy of it.
    void FollowReplicated(const std::vector<UniqueId>& replicated);

private:
    std::int16_t _clientId;
    std::shared_ptr<PhysicsStatsFactor> _statsFactor;
    std::vector<UniqueId> _affectingIds;
    std::vector<UniqueId> _clientAffectingIds;
};

using AbilityAffectingInfos = std::vector<std::unique_ptr<AbilityAffectingInfo>>;

// The info of a car, or none when the car is not registered.
AbilityAffectingInfo* FindAffectingInfo(const AbilityAffectingInfos& infos, std::int16_t clientId);

}  // namespace torvane
