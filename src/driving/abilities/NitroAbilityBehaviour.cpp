/*
 * Multiplies the owner's combined factor by the item's while the timer runs. An online client
 * leaves Update at once, so its timer stays put until Release.
 */
#include "driving/abilities/NitroAbilityBehaviour.h"

namespace torvane {

void NitroAbilityBehaviour::Setup(const AbilitySetup& setup) {
    _item = *setup.Item;
    _timer = _item->DurationSeconds();
    _server = setup.Server;
    _serverOrOffline = setup.Server || !setup.Online;
    _statsFactor = std::make_shared<PhysicsStatsFactor>(PhysicsStatsFactor::Empty());
    _statsFactor->Mul(_item->GetPhysicsStatsFactor());
    _ownerId = setup.OwnerId;
    _netId = setup.NetId;
}

void NitroAbilityBehaviour::Update(float deltaTime, const AbilityAffectingInfos& infos) {
    if (!_serverOrOffline) return;
    _timer -= deltaTime;
    // An owner without an affecting entry is skipped, but its time still runs.
    if (auto* info = FindAffectingInfo(infos, _ownerId)) info->Affect(*_statsFactor, _item->GetUniqueId());
}

}  // namespace torvane
