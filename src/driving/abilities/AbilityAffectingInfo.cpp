/*
 * Gathers the abilities acting on a car during a step and turns changes in the replicated ids into
 * events. The authoritative side calls Reset, then Affect for each effect.
 */
#include "driving/abilities/AbilityAffectingInfo.h"

#include <algorithm>

namespace torvane {

namespace {

bool Holds(const std::vector<UniqueId>& ids, const UniqueId& id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

AbilityAffectingInfo::AbilityAffectingInfo(std::int16_t clientId)
    : _clientId(clientId), _statsFactor(std::make_shared<PhysicsStatsFactor>()) {
    _affectingIds.reserve(IdCapacity);
    _clientAffectingIds.reserve(IdCapacity);
}

AbilityAffectingInfo* FindAffectingInfo(const AbilityAffectingInfos& infos, std::int16_t clientId) {
    for (const auto& info : infos) {
        if (info->ClientId() == clientId) return info.get();
    }
    return nullptr;
}

void AbilityAffectingInfo::Reset() {
    _affectingIds.clear();
    _statsFactor->Clear();
}

// A repeated ability multiplies the factor again, but its id is listed once.
void AbilityAffectingInfo::Affect(const PhysicsStatsFactor& factor, const UniqueId& abilityId) {
    _statsFactor->Mul(factor);
    if (!Holds(_affectingIds, abilityId)) _affectingIds.push_back(abilityId);
}

// With a client list {A, B} and a replicated list {B, C}, C starts, A stops and the list becomes
// {B, C}. A new id is added before its event, so a duplicate raises no second start.
void AbilityAffectingInfo::FollowReplicated(const std::vector<UniqueId>& replicated) {
    for (const auto& id : replicated) {
        if (!Holds(_clientAffectingIds, id)) {
            _clientAffectingIds.push_back(id);
            EventAbilityStartAffecting.Invoke(_clientId, id);
        }
    }
    for (const auto& id : _clientAffectingIds) {
        if (!Holds(replicated, id)) EventAbilityStopAffecting.Invoke(_clientId, id);
    }
    _clientAffectingIds.assign(replicated.begin(), replicated.end());
}

}  // namespace torvane
