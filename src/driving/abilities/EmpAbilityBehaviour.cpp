/*
 * Runs one EMP pulse from warning to end. Setup copies the item, builds the shared factor and,
 * except on the server, spawns the effect; Update then counts down the warning and, on the server
 * or offline, the pulse itself. During the pulse each step measures the other cars against the
 * owner's current position, so the zone moves with the owner. A hit goes out through the borrowed
 * effect list and the slot controller.
 */
#include "driving/abilities/EmpAbilityBehaviour.h"

#include <algorithm>

#include "driving/abilities/AAbilityKind.h"
#include "driving/abilities/EmpAbility.h"
#include "driving/abilities/IAbilitiesStateController.h"
#include "driving/abilities/RaceCarStateView.h"
#include "driving/abilities/TrackGround.h"
#include "foundation/core/Logger.h"
#include "simulation/car/RaceCarState.h"

namespace torvane {

EmpAbilityBehaviour::EmpAbilityBehaviour(const EmpAbility& kind)
    : _radius(kind.Radius), _affectDuration(kind.DisableAbilitiesDuration), _alertTimer(kind.AlertTime), _alertTime(kind.AlertTime) {
    _hitCars.reserve(8);
}

void EmpAbilityBehaviour::Setup(const AbilitySetup& setup) {
    _server = setup.Server;
    _online = setup.Online;
    _serverOrOffline = setup.Server || !setup.Online;
    _item = *setup.Item;
    _timer = _item->DurationSeconds();
    _raceCarStates = setup.RaceCarStates;
    _ownerId = setup.OwnerId;
    _effects = setup.Effects;
    _stateController = setup.StateController;

    _statsFactor = std::make_shared<PhysicsStatsFactor>(PhysicsStatsFactor::Empty());
    _statsFactor->Mul(_item->GetPhysicsStatsFactor());
    // A client that learns of the use late shortens the warning by the delay.
    _alertTimer = _alertTime - (setup.NetTimeNow - setup.NetTime);

    if (_server) return;
    ACarVisual* visual = setup.OwnerVisual.Get();
    if (visual == nullptr || setup.Kind == nullptr) return;
    Vector3 position = setup.Position;
    if (const auto ground = TrackGround::Below(setup.Scene, setup.LayerAssigner, visual->transform()->position())) position = ground->point;
    _effect = setup.Kind->Spawn(*visual, position, Quaternion::Identity());
    if (_effect) {
        _vfx = _effect->GetComponent<EmpVFXController>();
        if (_vfx && _vfx->AlertTrigger) _vfx->AlertTrigger->Play();
    }
}

void EmpAbilityBehaviour::Update(float deltaTime, const AbilityAffectingInfos&) {
    if (_alertTimer > 0.0f) {
        _alertTimer -= deltaTime;
        if (_alertTimer <= 0.0f && _effect && _vfx) _vfx->PlayEffect(_radius);
    }
    // The pulse time starts to fall only after the warning, so the behaviour lives for both
    // together. An online client stops here: its pulse timer stays put and Release ends it.
    if (!_serverOrOffline || _alertTimer > 0.0f) return;

    _timer -= deltaTime;
    const RaceCarState* owner = _raceCarStates->Find(_ownerId);
    if (owner == nullptr) {
        // The user's car left the race: the pulse has no centre any more.
        if (!_ownerLost) Logger::LogWarning("[Abilities] EMP of car {0} ends early: the car is no longer registered", _ownerId);
        _ownerLost = true;
        // A zero timer makes Finished true, so the owner can remove the behaviour.
        _timer = 0.0f;
        return;
    }
    const Vector3 centre = owner->state->Position;
    for (int i = 0; i < _raceCarStates->Count(); ++i) {
        const std::int16_t clientId = _raceCarStates->ClientIdAt(i);
        // Update runs on every step, so without the hit list a car inside the radius would collect
        // a new effect each time.
        if (clientId == _ownerId || std::find(_hitCars.begin(), _hitCars.end(), clientId) != _hitCars.end()) continue;
        // A car exactly at the radius is hit; one farther out can still be caught on a later step.
        if (Vector3::Distance(_raceCarStates->At(i).state->Position, centre) > _radius) continue;
        _effects->push_back({clientId, _statsFactor, _item->GetUniqueId(), _affectDuration});
        _stateController->DisableAllFor(clientId, _affectDuration);
        _hitCars.push_back(clientId);
    }
}

void EmpAbilityBehaviour::Release() {
    _timer = 0.0f;
    if (_effect) platform::engine::Object::Destroy(_effect.Get());
    _effect.Reset();
}

}  // namespace torvane
