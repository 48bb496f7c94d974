#pragma once

#include <memory>
#include <optional>

#include "driving/abilities/IAbility.h"

namespace torvane {

// One nitro: on the server or offline, the owner's combined factor takes the nitro factor on
// every step the behaviour lives.
class NitroAbilityBehaviour : public IAbility {
public:
    const AbilityData::Item& AbilityItem() const override { return *_item; }
    void Setup(const AbilitySetup& setup) override;
    void Update(float deltaTime, const AbilityAffectingInfos& infos) override;
    void Release() override { _timer = 0.0f; }
    bool Finished() const override { return _timer <= 0.0f; }

private:
    float _timer = 0.0f;
    bool _server = false;
    std::shared_ptr<PhysicsStatsFactor> _statsFactor;
    std::int16_t _ownerId = 0;
    std::int16_t _netId = 0;
    bool _serverOrOffline = false;
    std::optional<AbilityData::Item> _item;
};

}  // namespace torvane
