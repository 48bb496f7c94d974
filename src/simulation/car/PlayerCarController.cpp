/*
 * Moves one car through a single step, ApplyInput, and decides which input that step gets and
 * when. With prediction, UpdatePhysicsClient steps the driver's input at once, and Reconciliate
 * checks earlier steps against server states. Without it, a remote car follows the received states
 * and also steps its follower, a second instance of this class. On the server, ServerReceiveInput
 * steps one client input at a time. These paths share _currentInput, _currentState and the rigid
 * body. AttachPhysics must come before Init, and Init before any step.
 */
#include "simulation/car/PlayerCarController.h"

#include <algorithm>
#include <cmath>

#include "foundation/core/Exceptions.h"
#include "foundation/core/Logger.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Prefetch.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/Transform.h"
#include "simulation/car/NetworkClock.h"
#include "simulation/physics/RaycastHits.h"
#include "simulation/track/TrackController.h"

namespace torvane {

using platform::engine::Time;

namespace {

// The angle in degrees that turns a onto b in the ground plane, (x, z) taken as a plane vector
// with x first: counter-clockwise positive, in [-180, 180].
float GroundSignedAngle(Vector3 a, Vector3 b) {
    const float cross = a.x * b.z - a.z * b.x;
    const float dot = a.x * b.x + a.z * b.z;
    // A zero vector has no direction, and atan2 may return 180 degrees for signed zeros, so this
    // case counts as no turn.
    if (cross == 0.0f && dot == 0.0f) return 0.0f;
    return std::atan2(cross, dot) * MathHelpers::Rad2Deg;
}

}  // namespace

// The car owns the physics objects but only points to the scene, which must outlive the car's
// sweeps.
void PlayerCarController::AttachPhysics(std::unique_ptr<CarPhysics> physics, platform::engine::PhysicsScene& scene) {
    _physics = std::move(physics);
    _scene = &scene;
}

// Can run again on the same car: it replaces the current state, empties the buffers and renews the
// collision subscription. The car must already stand at its start, because the trackers and the
// first snapshot read its pose. The new state object has to exist before CacheCurrentState writes
// into it near the end.
void PlayerCarController::Init(const NetworkData& networkData, const PhysicsData& physicsData, const CarDeck& deck,
                               const TrackController* track, const ILayerAssigner& layerAssigner,
                               const GameData::SlipStreamingConfig& slipStreamingConfig) {
    if (!_physics) throw InvalidOperationException("The car has no physics objects; the factory attaches them before Init.");
    ComputeDeltaTime();
    _isServer = networkData.IsServer;
    _inputPrediction = networkData.InputPrediction;
    _enableInputBuffer = networkData.EnableInputBuffer;
    _ignoreCarToCarCollision = physicsData.IgnoreCarToCarCollision;
    // Only the address is kept, and each sweep asks it for the track layer, so the assigner must
    // outlive the car's steps.
    _layerAssigner = &layerAssigner;
    // Outside factors start neutral.
    _slipStreamingPhysicsStatsFactor.Clear();
    _rubberBandStatsFactor.Clear();
    _externalStatsFactor = std::make_shared<PhysicsStatsFactor>();
    // What the deck brings: the car's grip on each surface and its abilities.
    _surfaces.SetCarMultipliers(deck.Car ? deck.Car->SurfaceMultipliers() : std::vector<CarData::SurfaceMultiplier>{});
    _abilities = deck.Abilities;
    // Prediction and reconciliation start empty.
    _inputStates.Clear();
    _inputBuffer.clear();
    _inputBuffer.reserve(ReconciliationBuffer::Capacity);
    _currentState = std::make_shared<CarState>();
    _currentInput = UserInput();
    _errorInfo = _smoothing.DefaultPull();
    // The car's slipstream trail, and the bonus another car's trail gives it.
    _slipStreaming = std::make_unique<torvane::SlipStreaming>(slipStreamingConfig.Enabled(), slipStreamingConfig.MinWidth(),
                                                              slipStreamingConfig.MaxWidth(), slipStreamingConfig.LifeTime(),
                                                              slipStreamingConfig.MinSpeed());
    _slipStreamingBonus = slipStreamingConfig.Bonus();
    _slipStreamingMinBonus = slipStreamingConfig.MinBonus();
    if (track) SetupTrack(*track);
    // A follower that touches another car is pulled toward its remote car more gently for a while.
    LogicCache().OnDynamicCollisionEnter.Unsubscribe(_dynamicCollisionToken);
    // The previous token was released just above, so a second Init does not leave two handlers.
    // The handler tests _isFollower when it runs, so the flag may also be set after Init.
    _dynamicCollisionToken = LogicCache().OnDynamicCollisionEnter.Subscribe([this](const CollisionInfo&) {
        if (_isFollower) _smoothing.SetCollided(_errorInfo);
    });
    // The mask keeps the layer within 0 to 31; 33, for example, would become 1.
    if (entity()) entity()->SetLayer(static_cast<int>(static_cast<unsigned>(layerAssigner.GetCarColliderLayer()) & 31u));
    CacheCurrentState(0, NetworkClock::Time());
    SyncTransformToBody();
}

// Both trackers start from the car's present ground position, so the car has to be placed first.
void PlayerCarController::SetupTrack(const TrackController& track) {
    _surfaces.SetSurfaces(track.GetSurfaceData());
    const Vector3 groundPosition = Body().GroundPosition();
    _centerTrack = std::make_unique<RaceLineTracker>(track.CenterPathTrackPoints(), groundPosition, track.IsCircuit());
    _idealTrack = std::make_unique<RaceLineTracker>(track.IdealPathTrackPoints(), groundPosition, track.IsCircuit());
}

// A fixed step of 0.02 s with a multiplier of 0.5 gives 0.01 s. It is worked out again before
// stepping, because the multiplier can change between steps.
void PlayerCarController::ComputeDeltaTime() { _physicsDeltaTime = Time::fixedDeltaTime() * DeltaTimeMultiplier(); }

// The body is placed first, because the rigid body is then reset to the centre of mass read from
// it. The transform follows last and takes its pose from the body.
void PlayerCarController::Reset(Vector3 position, Quaternion rotation) {
    Body().SetRotation(rotation);
    Body().SetGroundPosition(position);
    Rb().Reset(Body().CenterOfMass(), rotation);
    if (_centerTrack) _centerTrack->Reset(position);
    if (_idealTrack) _idealTrack->Reset(position);
    _currentInput.Reset();
    SyncTransformToBody();
}

// Overwrites the existing object, so whoever holds the shared pointer sees the new step. Driver
// values and outside factors come from _currentInput, the motion from the rigid body, and only the
// tick and time from the arguments.
void PlayerCarController::CacheCurrentState(std::uint32_t tick, float timeStamp) {
    CarState& state = *_currentState;
    const RigidBody& rb = Rb();
    state.Tick = tick;
    state.Position = rb.position;
    state.Velocity = rb.velocity;
    state.EulerAngles = rb.eulerAngles;
    state.AngularVelocity = rb.angularVelocity;
    state.LateralSpeed = rb.lateralSpeed;
    state.SteeringAngle = _currentInput.SteeringAngle;
    state.Thrust = _currentInput.Thrust;
    state.BreakIntensity = _currentInput.BrakeIntensity;
    state.RubberBandFactor = _currentInput.RubberBandFactor;
    state.SlipStreamingFactor = _currentInput.SlipStreamingFactor;
    state.StatsFactor = _currentInput.StatsFactor;
    state.Latency = _serverGuard.LatencyMean();
    state.Timestamp = timeStamp;
}

float PlayerCarController::Speed() const { return Rb().forwardSpeed; }

float PlayerCarController::LateralSpeed() const { return Rb().lateralSpeed; }

Vector3 PlayerCarController::Velocity() const { return Rb().velocity; }

bool PlayerCarController::IsGrounded() const { return Body().IsGrounded(); }

// Sideways speed counts in either direction. The threshold is the one the last ComputeModifiers
// left, with surface and multipliers included.
bool PlayerCarController::IsDrifting() const { return std::fabs(LateralSpeed()) > CurrentCarInfo().StaticFrictionThreshold(); }

int PlayerCarController::CurrentSurfaceId() const { return Body().GetSurfaceId(); }

int PlayerCarController::BitId() const { return LogicCache().BitId(); }

// The response gathers in the logic cache until UpdatePredicted or UpdateRemote carries it into an
// input and clears it.
void PlayerCarController::AggregateCollisionResponse(const CollisionResolution& resolution) {
    LogicCache().AggregateCollisionResponse(resolution);
}

CollisionResolution PlayerCarController::GetCollisionResolution() const { return LogicCache().GetCollisionResolution(); }

void PlayerCarController::ResetCollisionResolution() { LogicCache().ResetCollisionResolution(); }

// An infinite radius means a straight and has to be caught, since the root would be infinite too.
// With drift control 1, dynamic friction 4, static threshold 2 and a 20 m radius the result is 2 +
// sqrt(400), or 22 m/s. That value is not capped at the top speed.
float PlayerCarController::IdealSpeed(float radius) const {
    const CarInfo& info = CurrentCarInfo();
    if (radius == MathHelpers::Infinity) return info.TopSpeed();
    return info.DriftControl() * 0.5f * info.DynamicFriction() + std::sqrt(info.StaticFrictionThreshold() * radius * 10.0f);
}

// Uses v² = v0² + 2as with the drag of the current speed held constant. With a brake constant of
// 7000, drag 50, mass 1000 and 20 m/s the deceleration is -8, so slowing to 10 m/s takes (100 -
// 400) / -16, or 18.75 m. A desired speed above the current one gives a negative distance.
float PlayerCarController::MinDistToDesiredSpeedBraking(float desiredSpeed) const {
    const CarInfo& info = CurrentCarInfo();
    const float deceleration = (-info.BreakConstant() - info.AirDragCoeff() * Speed()) / info.Mass();
    return (desiredSpeed * desiredSpeed - Velocity().SqrMagnitude()) / (2.0f * deceleration);
}

// The other car's trail supplies the block closest to this car, and this car's own slipstream
// object rates it. Before Init there is none, and the factor is 0.
float PlayerCarController::CalculateSlipStreamingFactor(const torvane::SlipStreaming& slipStreaming) const {
    if (!_slipStreaming) return 0.0f;
    return _slipStreaming->GetFactor(slipStreaming.GetClosestBlock(Rb().position));
}

void PlayerCarController::PrefetchStepState() const {
    platform::engine::Prefetch(*this);
    platform::engine::Prefetch(*_currentState);
    if (const platform::engine::Transform* own = transform()) platform::engine::Prefetch(*own);
    if (_physics) _physics->PrefetchStepState();
    if (_centerTrack) _centerTrack->PrefetchStepState();
    if (_idealTrack) _idealTrack->PrefetchStepState();
    if (_slipStreaming) {
        const auto& blocks = _slipStreaming->SlipStreamingBlocks;
        platform::engine::PrefetchBytes(blocks.data(), blocks.size() * sizeof(SlipStreamingBlock));
    }
}

void PlayerCarController::OnDestroy() {
    // The follower is an entity of its own and would otherwise stay behind when its remote car
    // goes.
    if (PlayerCarController* follower = _followerCar.Get()) Object::Destroy(follower->entity());
}

void PlayerCarController::SyncTransformToBody() {
    if (platform::engine::Transform* own = transform()) {
        own->SetPosition(Body().GroundPosition());
        own->SetRotation(Body().Rotation());
    }
}

// Unlike SetInput, takes the outside factors from the caller, which has them from a received state
// or from an input the server has adjusted. Tick, time and collision offsets in _currentInput stay
// as they are.
void PlayerCarController::SetInputSnapshot(float thrust, float steeringAngle, float breakIntensity, float rubberBandFactor,
                                           std::shared_ptr<PhysicsStatsFactor> statsFactor, float slipStreamingFactor) {
    const float maxSteerAngle = CurrentCarInfo().MaxSteerAngle();
    _currentInput.Thrust = thrust;
    _currentInput.SteeringAngle = MathHelpers::Clamp(steeringAngle, -maxSteerAngle, maxSteerAngle);
    _currentInput.BrakeIntensity = breakIntensity;
    _currentInput.RubberBandFactor = rubberBandFactor;
    _currentInput.StatsFactor = std::move(statsFactor);
    _currentInput.SlipStreamingFactor = slipStreamingFactor;
}

// Stores the input for the next step without moving the car. The outside factors are picked up
// here, so factors from a newer server state enter the input with the next call.
void PlayerCarController::SetInput(float thrust, float steeringAngle, float breakIntensity) {
    const float maxSteerAngle = CurrentCarInfo().MaxSteerAngle();
    _currentInput.Thrust = thrust;
    _currentInput.SteeringAngle = MathHelpers::Clamp(steeringAngle, -maxSteerAngle, maxSteerAngle);
    _currentInput.BrakeIntensity = breakIntensity;
    _currentInput.RubberBandFactor = _rubberBandFactor;
    _currentInput.StatsFactor = _externalStatsFactor;
    _currentInput.SlipStreamingFactor = _slipStreamingFactor;
}

void PlayerCarController::SetExternalVarsFromState(const CarState& state) {
    _slipStreamingFactor = state.SlipStreamingFactor;
    _rubberBandFactor = state.RubberBandFactor;
    _externalStatsFactor = state.StatsFactor;
}

// Prediction is tested first, so it wins over the other roles. A server car without prediction
// moves in ServerReceiveInput, and a follower is stepped by its remote car, so both return false
// here.
bool PlayerCarController::UpdatePhysicsClient() {
    ComputeDeltaTime();
    if (_inputPrediction) {
        UpdatePredicted();
        return true;
    }
    if (_isServer || _isFollower) return false;
    UpdateRemote();
    return true;
}

void PlayerCarController::UpdatePredicted() {
    _stateA = PoseOf(*this);
    _currentInput.Tick += 1;
    _currentInput.TimeStamp = NetworkClock::Time();
    // What the car-to-car solver accumulated after the previous step reaches the motion now.
    CarryCollisionResponse(_currentInput, GetCollisionResolution());
    // Corrects the past before the new input is stepped, so that the new step builds on the
    // corrected motion.
    Reconciliate();
    ApplyInput(_currentInput);
    // Must follow ApplyInput, because the history pairs the input with the state it led to, and
    // because the input has been clamped by then.
    AddInputBuffer(_currentInput);
    CacheCollisionFlag();
    ResetCollisionResolution();
    _stateB = PoseOf(*this);
}

// The response travels inside the input, so replaying a buffered input repeats the push it had the
// first time.
void PlayerCarController::CarryCollisionResponse(UserInput& input, const CollisionResolution& resolution) const {
    input.PositionOffset = resolution.PositionCorrection;
    input.VelocityOffset = resolution.LinearVelocityChange;
    input.AngVelOffset = resolution.AngularVelocityChange;
}

void PlayerCarController::AddInputBuffer(const UserInput& input) {
    if (!_enableInputBuffer) return;
    _inputStates.Add(input, *_currentState);
    // Unsent inputs the server could no longer use give way as the buffer does.
    if (_inputBuffer.size() >= static_cast<std::size_t>(ReconciliationBuffer::Capacity)) _inputBuffer.erase(_inputBuffer.begin());
    _inputBuffer.push_back(input);
}

// States may arrive late or twice: with tick 40 held, 39 and 40 are ignored and 41 is taken. The
// flag lets the first state through whatever its tick. The motion is left alone until the next
// UpdatePhysicsClient.
void PlayerCarController::ClientReceiveState(const CarState& state) {
    if (_hasServerState && _currentServerState.Tick >= state.Tick) return;
    _currentServerState = state;
    _hasServerState = true;
    ProcessServerAuthority(state);
}

void PlayerCarController::ProcessServerAuthority(const CarState& state) { SetExternalVarsFromState(state); }

// Compares the newest server state with the state predicted for the same tick. Suppose the history
// holds ticks 98 to 105 and the server reports 100. If all four motion values agree within the
// tolerance, nothing moves; otherwise the car is set to the server's state and inputs 101 to 105
// are stepped again within this call.
void PlayerCarController::Reconciliate() {
    if (!_enableInputBuffer || !_hasServerState) return;
    const int i = _inputStates.FindInputIndex(_currentServerState.Tick);
    // The tick is not in the history, so there is no prediction to compare with.
    if (i < 0) return;
    const CarState& saved = _inputStates[i].State;
    const bool same = Vector3::Distance(saved.Position, _currentServerState.Position) <= ReconciliationTolerance &&
                      Vector3::Distance(saved.Velocity, _currentServerState.Velocity) <= ReconciliationTolerance &&
                      Vector3::Distance(saved.EulerAngles, _currentServerState.EulerAngles) <= ReconciliationTolerance &&
                      Vector3::Distance(saved.AngularVelocity, _currentServerState.AngularVelocity) <= ReconciliationTolerance;
    if (!same) {
        ForceState(_currentServerState);
        for (int k = 0; k < _inputStates.Count(); ++k) {
            UserInputState& pair = _inputStates[k];
            // The server's state already contains these inputs; stepping them again would count
            // them twice.
            if (pair.Input.Tick <= _currentServerState.Tick) continue;
            ApplyInput(pair.Input);
            // The corrected result replaces the old prediction, or the next server state would be
            // compared with motion that no longer holds.
            pair.State.Set(*_currentState);
        }
    }
    // Later server states have higher ticks, so the older history is not needed for another
    // comparison.
    _inputStates.RemoveUpTo(i);
}

void PlayerCarController::ServerReceiveInput(UserInput& input) {
    // An input at or below the last stepped tick is late or repeated, and stepping it would move
    // the car twice for one tick.
    if (_currentState->Tick >= input.Tick) return;
    if (const char* reason = _serverGuard.DropReason(input, NetworkClock::Time(), Time::fixedTime(), Time::fixedDeltaTime())) {
        LogDroppedInput(reason);
        return;
    }
    // Has to come before ApplyInput, which adds the offsets to the rigid body as they are.
    _serverGuard.BoundCollisionOffsets(input, Time::time(), Rb().velocity, Rb().angularVelocity, MaxOffsetSpeed());
    _serverGuard.DropStaleSlipstream(input, Time::time());
    // The rubber band and the abilities' multipliers are the server's own: its race controller
    // and ability system keep them in the car's state.
    input.RubberBandFactor = _currentState->RubberBandFactor;
    input.StatsFactor = _currentState->StatsFactor;
    // CacheCurrentState reads the driver values from _currentInput, so the snapshot must be in
    // place before the step for the state to describe this input.
    SetInputSnapshot(input.Thrust, input.SteeringAngle, input.BrakeIntensity, input.RubberBandFactor, input.StatsFactor,
                     input.SlipStreamingFactor);
    ApplyInput(input);
    const Vector3 groundPosition = Body().GroundPosition();
    if (_centerTrack) _centerTrack->Compute(groundPosition);
    if (_idealTrack) _idealTrack->Compute(groundPosition);
    CacheCollisionFlag();
}

void PlayerCarController::ServerSawContact(const CollisionResolution& response) {
    _serverGuard.AllowCollisionResponse(response, Time::time());
}

// The larger bonus sets the limit, and the 0 keeps negative bonuses from lowering it. A base top
// speed of 50 with bonuses 0.2 and 0.1 gives 60.
float PlayerCarController::MaxOffsetSpeed() const {
    return BaseCarInfo().TopSpeed() * (1.0f + std::max({_slipStreamingBonus, _slipStreamingMinBonus, 0.0f}));
}

void PlayerCarController::LogDroppedInput(const char* reason) {
    // CountDrop is called for each dropped input and decides whether this one is logged.
    if (_serverGuard.CountDrop()) {
        Logger::LogWarning("[PlayerCarController] An input of car {0} was dropped because {1} ({2} dropped so far).", BitId(), reason,
                           _serverGuard.DroppedInputs());
    }
}

void PlayerCarController::SetSlipStreamingFactor(float factor) {
    // Kept in the state too, where the next step (offline, bots) and the client (online) find it.
    _slipStreamingFactor = factor;
    _currentState->SlipStreamingFactor = factor;
    // Goes to the same guard that ServerReceiveInput asks to judge the slipstream factor in a
    // client's input.
    if (factor > 0.0f) _serverGuard.SawSlipstream(Time::time());
}

float PlayerCarController::ComputeLatency(float latency) {
    // The sample goes into the mean that CacheCurrentState reports, while the caller gets its own
    // value back unchanged.
    _serverGuard.AddLatencySample(latency);
    return latency;
}

void PlayerCarController::CacheCollisionFlag() {
    // A wall hit stays set over later steps without one, until the flag is cleared from outside.
    if (CollisionFlagCache()) return;
    const CollisionResolution& resolution = LogicCache().StaticCollisionResolution();
    SetCollisionFlagCache(!resolution.IsEmpty() && resolution.HitWall);
}

// The poses recorded are the follower's if there is one, since that is the car shown. The remote
// car moves first, then its follower is stepped and pulled toward the result.
void PlayerCarController::UpdateRemote() {
    PlayerCarController* follower = _followerCar.Get();
    _stateA = PoseOf(follower ? *follower : *this);
    // A remote car is left out of car-to-car collisions, so this is normally zero.
    CarryCollisionResponse(_currentInput, GetCollisionResolution());
    if (_hasServerState) {
        // Acts only while the remote motion has not started, so it has to run before Extrapolate
        // takes the state.
        InitialSyncFollowerRb(_currentServerState);
        Extrapolate(_currentServerState);
    }
    // Until a first state has been taken there is no motion to continue, and the car stays where
    // it is.
    if (_remoteMotion.Started()) {
        ApplyInput(_currentInput);
        UpdateFollower(_remoteMotion.LastState().Timestamp);
    }
    ResetCollisionResolution();
    follower = _followerCar.Get();
    _stateB = PoseOf(follower ? *follower : *this);
}

TransformData PlayerCarController::PoseOf(const PlayerCarController& car) const {
    return {Time::fixedTime(), car.Body().GroundPosition(), car.Body().Rotation()};
}

void PlayerCarController::InitialSyncFollowerRb(const CarState& state) {
    // Tick 0 is what Init writes into a fresh state, so such a state does not count as motion to
    // copy.
    if (HasFollower() && state.Tick != 0 && !_remoteMotion.Started()) SyncFollowerRb();
}

// The state describes a moment in the past. The car is set to it and then stepped with the state's
// own input for the state's age, which brings it to about the present. A state that StartFrom
// refuses leaves the motion untouched.
void PlayerCarController::Extrapolate(const CarState& state) {
    if (!_remoteMotion.StartFrom(state)) return;
    const float now = NetworkClock::Time();
    ForceState(state);
    SetInputSnapshot(state.Thrust, state.SteeringAngle, state.BreakIntensity, state.RubberBandFactor, state.StatsFactor,
                     state.SlipStreamingFactor);
    RunApplyInputFor(RemoteCarMotion::ExtrapolationAge(state.Timestamp, now));
}

// The rest keeps the total exact: a plan of 5 full steps of 0.02 s and a rest of 0.01 s advances
// the car by 0.11 s.
void PlayerCarController::RunApplyInputFor(float duration) {
    const RemoteCarMotion::StepPlan plan = RemoteCarMotion::PlanSteps(duration, _physicsDeltaTime);
    for (int i = 0; i < plan.fullSteps; ++i) ApplyInput(_currentInput);
    if (plan.restDeltaTime > 0.0f) ApplyInput(_currentInput, plan.restDeltaTime);
}

// The rigid body is written first, then the body is synced from it and the transform from the
// body. Another order would leave one of them on the old pose. The state's outside factors are
// taken over as well, for the next SetInput.
void PlayerCarController::ForceState(const CarState& state) {
    RigidBody& rb = Rb();
    rb.position = state.Position;
    rb.velocity = state.Velocity;
    rb.eulerAngles = state.EulerAngles;
    rb.angularVelocity = state.AngularVelocity;
    SetExternalVarsFromState(state);
    Body().SyncToRigidBody(rb);
    SyncTransformToBody();
}

void PlayerCarController::SyncFollowerRb() {
    PlayerCarController* follower = _followerCar.Get();
    if (!follower) return;
    follower->Rb().Set(Rb());
    // Writing the rigid body does not move the physical body, which therefore needs its own sync.
    follower->Body().SyncToRigidBody(follower->Rb());
}

void PlayerCarController::LerpFollowerRb(float factor) {
    PlayerCarController* follower = _followerCar.Get();
    if (!follower) return;
    follower->Rb().Lerp(Rb(), factor);
    follower->Body().SyncToRigidBody(follower->Rb());
}

// Steps the follower with the remote car's input, pulls it toward the remote car, then judges the
// gap that is left. The input is a copy, so the track assist and the follower's own collision
// response do not leak into the remote car's input.
void PlayerCarController::UpdateFollower(float lastServerTimestamp) {
    PlayerCarController* follower = _followerCar.Get();
    if (!follower) return;
    // A reference to the follower's own record, so the eased values are kept for its next step and
    // its collision handler writes to the same place.
    torvane::InterpolationErrorInfo& pull = follower->InterpolationErrorInfo();
    _smoothing.EasePull(pull, _physicsDeltaTime);
    // The follower drives with the remote car's input, steered back toward the line as the
    // state grows old.
    UserInput followerInput = _currentInput;
    // The tracker must know the follower's present position before ApplyTrackAssist asks it for
    // the point ahead.
    if (RaceLineTracker* track = follower->CenterTrack()) track->Compute(follower->Body().GroundPosition());
    const float stateAge = NetworkClock::Time() - lastServerTimestamp;
    followerInput.SteeringAngle = ApplyTrackAssist(followerInput.SteeringAngle, stateAge, *follower);
    // The follower collides; its response is applied in its own next step.
    CarryCollisionResponse(followerInput, follower->GetCollisionResolution());
    follower->ApplyInput(followerInput);
    follower->ResetCollisionResolution();

    const bool fresh = FollowerSmoothing::IsFresh(stateAge);
    // In a 0.02 s step the default factor of 2 closes 4 % of the gap, and the collided factor of
    // 0.5 closes 1 %.
    if (fresh) LerpFollowerRb(_physicsDeltaTime * pull.InterpolationFactor);
    // Measured after the pull, so only the distance the pull could not close counts as an error.
    const float gapDistance = Vector3::Distance(follower->Rb().position, Rb().position);
    if (_smoothing.Judge(gapDistance, pull.InterpolationErrorDist, fresh, NetworkClock::Time()) ==
        FollowerSmoothing::Correction::Teleport) {
        SyncFollowerRb();
        follower->ApplyInput(_currentInput);
    }
    // Asked after Judge, so a teleport or warp in this very step already makes the follower a
    // ghost. The ghost's pull comes on top of the normal one.
    if (GhostMode()) {
        LerpFollowerRb(FollowerSmoothing::GhostLerpFactor(_physicsDeltaTime));
        follower->TurnOffCarToCarCollision();
    } else {
        follower->TurnOnCarToCarCollision();
    }
}

// Blends the received steering toward the line. With a 0.02 s step the weight is at least 0.2;
// steering of 10 degrees, a line at 20 and a state 0.5 s old give 15. The result may exceed the
// steering limit, since ApplyInput clamps it afterwards. A follower without a track keeps the
// steering as received.
float PlayerCarController::ApplyTrackAssist(float steeringAngle, float stateAge, const PlayerCarController& follower) const {
    RaceLineTracker* track = follower.CenterTrack();
    if (!track) return steeringAngle;
    const TrackPoint& ahead = track->GetPointAhead(2.0f);
    const Vector3 forward = follower.Body().forward();
    const Vector3 groundPosition = follower.Body().GroundPosition();
    // With the forward vector second, positive means to the right, as in steering toward it: a
    // point along +x seen from a car facing +z gives atan2(1, 0), or 90 degrees.
    const float angleToPoint = GroundSignedAngle(ahead.Point - groundPosition, forward);
    const float angleLine = GroundSignedAngle(ahead.Direction, forward);
    // A state a second old says nothing of the steering any more: head for the line.
    if (stateAge >= 1.0f) return angleToPoint;
    // Far from the line its direction is no guide for the car, so the received steering stands.
    if (Vector3::Distance(groundPosition, track->CurrentPoint().Point) > 10.0f) return steeringAngle;
    if (angleLine - steeringAngle > 2.0f * CurrentCarInfo().MaxSteerAngle()) return steeringAngle;
    // The older the state, the more the line's direction counts (its age in s as the weight).
    return MathHelpers::Lerp(steeringAngle, angleLine, std::max(_physicsDeltaTime * 10.0f, stateAge));
}

bool PlayerCarController::GhostMode() const { return _smoothing.GhostMode(NetworkClock::Time()); }

void PlayerCarController::ApplyInput(UserInput& input) {
    ComputeDeltaTime();
    ApplyInput(input, _physicsDeltaTime);
}

// The one step that prediction, replay, extrapolation, follower and server share. Clamping,
// offsets and modifiers prepare the car before Advance; the collision passes correct what Advance
// did. The snapshot, trail and transform come last so that they show the corrected motion.
void PlayerCarController::ApplyInput(UserInput& input, float deltaTime) {
    // Taken before the offsets are added, so the sweep also covers a push from another car.
    const Vector3 initialPosition = Rb().position;
    ClampInputValues(input);
    ApplyInputOffsets(input);
    ComputeModifiers(input);
    const bool stepped = LogicCache().CarLogic().Advance(deltaTime, input);
    // Runs before the static pass, so that contacts are gathered where the car ends up, not beyond
    // a surface it passed through.
    ApplyContinuousCollision(initialPosition, stepped);
    ApplyStaticCollision();
    CacheCurrentState(input.Tick, input.TimeStamp);
    const RigidBody& rb = Rb();
    const Vector3 direction = rb.velocity.Normalized();
    // The velocity turned by +90 degrees about world up: the car's right when it drives forward.
    const Vector3 right(direction.z, direction.y, -direction.x);
    _slipStreaming->UpdateSlipstreaming(deltaTime, rb.position, right, rb.velocity.Magnitude());
    SyncTransformToBody();
}

// Changes the caller's input, so the history and the send buffer receive the clamped values. The
// base limit is used because the current parameters are rebuilt only afterwards.
void PlayerCarController::ClampInputValues(UserInput& input) const {
    const float maxSteerAngle = BaseCarInfo().MaxSteerAngle();
    input.Thrust = MathHelpers::Clamp(input.Thrust, -1.0f, 1.0f);
    input.SteeringAngle = MathHelpers::Clamp(input.SteeringAngle, -maxSteerAngle, maxSteerAngle);
    input.BrakeIntensity = MathHelpers::Clamp(input.BrakeIntensity, 0.0f, 1.0f);
}

void PlayerCarController::ApplyInputOffsets(const UserInput& input) {
    RigidBody& rb = Rb();
    rb.position += input.PositionOffset;
    rb.velocity += input.VelocityOffset;
    rb.angularVelocity += input.AngVelOffset;
}

// Starts from the base parameters each time, since applying factors to the last step's values
// would compound them.
void PlayerCarController::ComputeModifiers(const UserInput& input) {
    CarInfo& current = CurrentCarInfo();
    current.SetData(BaseCarInfo());
    // A factor of 0 gives no bonus at all, while the smallest positive one starts at the minimum.
    // With bonuses 0.1 and 0.3, a factor of 0.5 gives 0.2 and a multiplier of 1.2.
    const float slipStream =
        input.SlipStreamingFactor > 0.0f ? MathHelpers::Lerp(_slipStreamingMinBonus, _slipStreamingBonus, input.SlipStreamingFactor) : 0.0f;
    _slipStreamingPhysicsStatsFactor.Set(1.0f + slipStream);
    current.Apply(_slipStreamingPhysicsStatsFactor);
    if (input.StatsFactor) current.Apply(*input.StatsFactor);
    // Always the car's own current rubber band, also for a replayed or a follower's input.
    _rubberBandStatsFactor.Set(_currentInput.RubberBandFactor);
    current.Apply(_rubberBandStatsFactor);
    if (Body().IsGrounded()) {
        // Comes last because the surface lookup needs the top speed with the other factors already
        // in it. In the air there is no surface, and this part is left out.
        const auto [slowdown, grip] = _surfaces.Get(Body().GetSurfaceId(), Rb().forwardSpeed, current.TopSpeed());
        current.Apply(*slowdown);
        current.Apply(*grip);
    }
}

void PlayerCarController::ApplyContinuousCollision(Vector3 initialPosition, bool stepped) {
    RigidBody& rb = Rb();
    // The rigid body is corrected before the sync below, so the body goes straight to the
    // corrected place.
    rb.position += GetContinuousCollisionOffset(initialPosition, rb.position);
    // A step's own sync would have turned the body already; the sweep does not read the body.
    if (stepped) {
        Body().SyncToRigidBodyAgain(rb);
    } else {
        Body().SyncToRigidBody(rb);
    }
}

// Casts a ray along the step's travel and returns the shift that undoes a passage through the
// track. For a travel of 1 m and a hit at 0.6 m the shift is -(1 + 0.25 - 0.6), or -0.65, leaving
// the car at 0.35 m. A hit at 0.1 m puts it 0.15 m behind its start.
Vector3 PlayerCarController::GetContinuousCollisionOffset(Vector3 p0, Vector3 pf) {
    const Vector3 travel = pf - p0;
    const float length = travel.Magnitude();
    const Vector3 direction = travel.Normalized();
    const int hits = _scene->Raycast(p0, direction, _continousCollisionHits, length, LayerMask(_layerAssigner->GetTrackLayer()),
                                     platform::engine::QueryTriggerInteraction::Ignore, _physics->Body().Ground());
    if (hits == 0) return Vector3::Zero();
    // The hit array is reused between sweeps, so only its first hits entries belong to this ray.
    // The zero case has returned already, so there is at least one to choose from.
    const float hitDistance = _continousCollisionHits[static_cast<std::size_t>(ClosestHitIndex(_continousCollisionHits, hits))].distance;
    // The car ends 0.25 m short of the surface, on the side it came from.
    return direction * -(length + 0.25f - hitDistance);
}

// The result is stored even when empty, so CacheCollisionFlag does not see the wall hit of an
// earlier step. Later lines read it from the cache again, because the assist may replace it.
void PlayerCarController::ApplyStaticCollision() {
    CarLogicCache& cache = LogicCache();
    cache.SetStaticCollisionResolution(cache.CarLogic().AggregateStaticCollision(cache));
    if (cache.StaticCollisionResolution().IsEmpty()) return;
    if (cache.StaticCollisionResolution().HitWall) ApplyStaticCollisionAssist();
    cache.CarLogic().ApplyCollision(cache.StaticCollisionResolution());
}

// Works on the motion the car would have after the collision response, adjusts it, and stores the
// difference from the present motion as the new response. Without a centre track the response
// stays as the solver gave it.
void PlayerCarController::ApplyStaticCollisionAssist() {
    if (!_centerTrack) return;
    CarLogicCache& cache = LogicCache();
    CollisionResolution resolution = cache.StaticCollisionResolution();
    const RigidBody& rb = Rb();
    const Vector3 forward = Body().forward();
    Vector3 velocity = rb.velocity + resolution.LinearVelocityChange;
    float yawRate = rb.angularVelocity.y + resolution.AngularVelocityChange.y;
    const TrackPoint& ahead = _centerTrack->GetPointAhead(2.0f);
    const Vector3 toAhead = (ahead.Point - Body().GroundPosition()).Normalized();
    const float alongLine = Vector3::Dot(forward, ahead.Direction);
    const float towardPoint = Vector3::Dot(forward, toAhead);
    // Facing away from the track with the point ahead behind the car: push it back toward
    // the point and turn it along the line.
    if (alongLine < 0.8f && towardPoint < 0.0f) {
        const Vector3 normal(toAhead.x, 0.0f, toAhead.z);
        // Only the part of the velocity along the horizontal direction to the point is replaced;
        // the rest of the motion is kept.
        const Vector3 projected = Vector3::Project(velocity, normal);
        // The push grows the further the car is turned from the line: alongLine 0.7 gives 1, and
        // -1, facing straight back, gives 6.
        const float push = 1.0f + 5.0f * (1.0f - (alongLine + 1.0f) / 1.7f);
        if (projected.Magnitude() < push) velocity = velocity - projected + normal * push;
        // Replaces the yaw rate instead of adding to it, in proportion to the angle still to turn:
        // 90 degrees gives about 4.71.
        yawRate = Vector3::SignedAngle(forward, ahead.Direction, Vector3::Up()) * 0.05235988f;
    }
    // The response holds changes, not final values, so the present motion is taken off again.
    resolution.LinearVelocityChange = velocity - rb.velocity;
    resolution.AngularVelocityChange.y = yawRate - rb.angularVelocity.y;
    cache.SetStaticCollisionResolution(resolution);
}

}  // namespace torvane
