/*
 * Holds the state of one trap between Setup, the updates and Release. The timer alone decides
 * Finished, whether it ran out, a car was hit or the trap was released.
 */
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "driving/abilities/IAbility.h"

namespace torvane {

class SpikeAbility;

// One spike trap. Hits are decided on the server or offline; clients only show the trap.
class SpikeAbilityBehaviour : public IAbility {
public:
    explicit SpikeAbilityBehaviour(const SpikeAbility& kind);

    // Valid only after Setup, because the item is empty until then.
    const AbilityData::Item& AbilityItem() const override { return *_item; }
    void Setup(const AbilitySetup& setup) override;
    void Update(float deltaTime, const AbilityAffectingInfos& infos) override;
    void Release() override;
    // Also true before Setup, as the timer starts at 0.
    bool Finished() const override { return _timer <= 0.0f; }

    Vector3 GroundPosition() const { return _groundPosition; }
    const platform::engine::Ref<platform::engine::Entity>& TrapObject() const { return _trap; }

private:
    float _timer = 0.0f;
    bool _server = false;
    bool _online = false;
    bool _serverOrOffline = false;
    Vector3 _groundPosition;
    Vector3 _groundUp = Vector3::Up();
    platform::engine::Ref<platform::engine::Entity> _trap;
    std::int16_t _ownerId = 0;
    // Borrowed from the setup, like the effect list below; both must outlive the updates of this
    // trap.
    const RaceCarStateView* _raceCarStates = nullptr;
    // Already includes the extra metre over the kind's radius, so Update compares distances with
    // it directly.
    float _radius;
    std::shared_ptr<PhysicsStatsFactor> _statsFactor;
    std::vector<AffectCarFor>* _effects = nullptr;
    float _affectDuration;
    std::optional<AbilityData::Item> _item;
};

}  // namespace torvane
