/*
 * Runs one trap from placement to removal. Setup finds the ground point, spawns the visible entity
 * away from the server and stores what Update needs, so it must come first. Update then counts
 * down and appends an effect for each car in range, and Release ends the timer and destroys the
 * entity.
 */
#include "driving/abilities/SpikeAbilityBehaviour.h"

#include "driving/abilities/AAbilityKind.h"
#include "driving/abilities/RaceCarStateView.h"
#include "driving/abilities/SpikeAbility.h"
#include "driving/abilities/TrackGround.h"
#include "simulation/car/RaceCarState.h"

namespace torvane {

SpikeAbilityBehaviour::SpikeAbilityBehaviour(const SpikeAbility& kind)
    : _radius(kind.Radius + 1.0f), _affectDuration(kind.AffectDuration) {}

void SpikeAbilityBehaviour::Setup(const AbilitySetup& setup) {
    _server = setup.Server;
    _online = setup.Online;
    _serverOrOffline = setup.Server || !setup.Online;
    _item = *setup.Item;
    _timer = _item->DurationSeconds();

    _groundPosition = setup.Position;
    _groundUp = Vector3::Up();
    // Without a track hit the trap stays at the given position with a straight up vector.
    if (const auto ground = TrackGround::Below(setup.Scene, setup.LayerAssigner, setup.Position)) {
        _groundPosition = ground->point;
        _groundUp = ground->normal;
    }

    if (!_server && setup.Kind != nullptr) {
        // The owner's visual may be absent; then no entity is shown, but the timer and hits still
        // work.
        if (ACarVisual* visual = setup.OwnerVisual.Get()) {
            _trap = setup.Kind->Spawn(*visual, _groundPosition, Quaternion::LookRotation(visual->transform()->forward()));
        }
    }

    _ownerId = setup.OwnerId;
    _raceCarStates = setup.RaceCarStates;
    _statsFactor = std::make_shared<PhysicsStatsFactor>(PhysicsStatsFactor::Empty());
    // One factor object is built here and shared by the effect entries of all cars this trap hits.
    _statsFactor->Mul(_item->GetPhysicsStatsFactor());
    _effects = setup.Effects;
}

void SpikeAbilityBehaviour::Update(float deltaTime, const AbilityAffectingInfos&) {
    if (!_serverOrOffline) return;
    _timer -= deltaTime;
    // Range is still tested on the step that runs the timer out: 0.01 s left and a 0.02 s step
    // gives -0.01, yet a car in range is hit.
    for (int i = 0; i < _raceCarStates->Count(); ++i) {
        const std::int16_t clientId = _raceCarStates->ClientIdAt(i);
        if (clientId == _ownerId) continue;
        if (Vector3::Distance(_raceCarStates->At(i).state->Position, _groundPosition) > _radius) continue;
        // Every car within range on this step is hit; the trap is then used up.
        _timer = 0.0f;
        _effects->push_back({clientId, _statsFactor, _item->GetUniqueId(), _affectDuration});
    }
}

void SpikeAbilityBehaviour::Release() {
    _timer = 0.0f;
    if (_trap) platform::engine::Object::Destroy(_trap.Get());
    _trap.Reset();
}

}  // namespace torvane
