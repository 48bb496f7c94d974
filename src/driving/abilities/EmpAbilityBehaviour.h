/*
 * Declares the state of one EMP pulse: its own timers, copied item, effect object and list of cars
 * already hit, beside pointers borrowed from the setup. Setup has to come before Update, which
 * follows those pointers without checking them.
 */
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "driving/abilities/EmpVFXController.h"
#include "driving/abilities/IAbility.h"

namespace torvane {

class EmpAbility;

// One EMP pulse. The warning runs on every side; hits are decided on the server or offline.
class EmpAbilityBehaviour : public IAbility {
public:
    explicit EmpAbilityBehaviour(const EmpAbility& kind);

    // Valid only after Setup, since the optional is empty until then.
    const AbilityData::Item& AbilityItem() const override { return *_item; }
    void Setup(const AbilitySetup& setup) override;
    void Update(float deltaTime, const AbilityAffectingInfos& infos) override;
    void Release() override;
    // Also true before Setup, because the timer starts at zero.
    bool Finished() const override { return _timer <= 0.0f; }

    float AlertTimer() const { return _alertTimer; }
    const std::vector<std::int16_t>& HitCars() const { return _hitCars; }
    const platform::engine::Ref<platform::engine::Entity>& EffectObject() const { return _effect; }

private:
    float _timer = 0.0f;
    bool _server = false;
    bool _online = false;
    bool _serverOrOffline = false;
    std::int16_t _ownerId = 0;
    const RaceCarStateView* _raceCarStates = nullptr;
    float _radius;
    platform::engine::Ref<platform::engine::Entity> _effect;
    platform::engine::Ref<EmpVFXController> _vfx;
    float _affectDuration;
    std::vector<std::int16_t> _hitCars;
    // Borrowed: hits are appended here, and the entries outlive this behaviour.
    std::vector<AffectCarFor>* _effects = nullptr;
    IAbilitiesStateController* _stateController = nullptr;
    float _alertTimer;
    // Shared with each effect entry, so changing it after a hit would change cars already
    // affected.
    std::shared_ptr<PhysicsStatsFactor> _statsFactor;
    std::optional<AbilityData::Item> _item;
    float _alertTime;
    bool _ownerLost = false;
};

}  // namespace torvane
