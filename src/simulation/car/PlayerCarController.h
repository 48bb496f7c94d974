#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/physics/PhysicsScene.h"
#include "platform/engine/physics/RaycastHit.h"
#include "simulation/car/FollowerSmoothing.h"
#include "simulation/car/ICar.h"
#include "simulation/car/ReconciliationBuffer.h"
#include "simulation/car/RemoteCarMotion.h"
#include "simulation/car/ServerInputGuard.h"
#include "simulation/car/SurfaceModifiers.h"
#include "simulation/physics/CarPhysics.h"
#include "simulation/physics/SlipStreaming.h"
#include "simulation/track/RaceLineTracker.h"

namespace torvane {

class TrackController;

// The race car object: every car of a race, on client and server, is one. It holds the car's
// driver input, its netcode state, its race-line trackers and slipstream trail, owns its
// physics objects, and advances them one input at a time.
//
// Per step a client car predicts (the local car, bots, offline cars), extrapolates from the
// server's state (a remote car, moving its follower), or does nothing (a follower; a player's
// car on the server, which steps when its client's inputs arrive). The roles other than
// prediction keep their rules and data in parts of their own: `RemoteCarMotion` (a remote car),
// `FollowerSmoothing` (a remote car's follower) and `ServerInputGuard` (a player's car on the
// server). Nothing in a step allocates.
class PlayerCarController final : public ICar {
public:
    // Vectors of a saved state within this of the server's count as the same state.
    static constexpr float ReconciliationTolerance = 0.1f;

    PlayerCarController() = default;
    PlayerCarController(const PlayerCarController&) = delete;

    // Set-up, in the factory's order: physics objects and their scene, then Init. track may be
    // null: the trackers and surfaces then stay unset.
    void AttachPhysics(std::unique_ptr<CarPhysics> physics, platform::engine::PhysicsScene& scene);
    void Init(const NetworkData& networkData, const PhysicsData& physicsData, const CarDeck& deck, const TrackController* track,
              const ILayerAssigner& layerAssigner, const GameData::SlipStreamingConfig& slipStreamingConfig);
    void SetupTrack(const TrackController& track);

    // The step pipeline: one step of the input, whose values are clamped in place.
    void ApplyInput(UserInput& input);
    // The step with an explicit length (the partial last step of an extrapolation).
    void ApplyInput(UserInput& input, float deltaTime);
    void ComputeDeltaTime();
    // The length of the car's last full step.
    float PhysicsDeltaTime() const { return _physicsDeltaTime; }
    void CacheCurrentState(std::uint32_t tick, float timeStamp);
    void SetInputSnapshot(float thrust, float steeringAngle, float breakIntensity, float rubberBandFactor,
                          std::shared_ptr<PhysicsStatsFactor> statsFactor, float slipStreamingFactor);
    const UserInput& CurrentInput() const { return _currentInput; }
    // The poses before and after the latest step.
    const TransformData& StateA() const override { return _stateA; }
    const TransformData& StateB() const override { return _stateB; }

    // Queries of the car itself.
    float LateralSpeed() const override;  // m/s
    bool IsBreaking() const override { return _currentInput.BrakeIntensity > 0.1f; }
    int CurrentSurfaceId() const override;
    float SlipStreamingFactor() const override { return _slipStreamingFactor; }
    const std::vector<AbilityData::Item>& Abilities() const { return _abilities; }

    // Prediction.
    const ReconciliationBuffer& InputStates() const { return _inputStates; }

    // A remote car and its follower.
    const RemoteCarMotion& RemoteMotion() const { return _remoteMotion; }
    FollowerSmoothing& Smoothing() { return _smoothing; }
    const FollowerSmoothing& Smoothing() const { return _smoothing; }
    void SetFollower(PlayerCarController* follower) { _followerCar = follower; }
    bool IsFollower() const override { return _isFollower; }
    void SetIsFollower(bool value) { _isFollower = value; }
    // This car's pull toward its remote car while it is a follower.
    torvane::InterpolationErrorInfo& InterpolationErrorInfo() { return _errorInfo; }
    // The follower rides as a ghost after a teleport or warp.
    bool GhostMode() const override;
    float LastGhostTime() const override { return _smoothing.LastGhostTime(); }
    void TurnOnCarToCarCollision() { _ignoreCarToCarCollision = false; }
    void TurnOffCarToCarCollision() { _ignoreCarToCarCollision = true; }

    // A player's car on the server.
    float CurrentLatencyMean() const { return _serverGuard.LatencyMean(); }

    // ICar
    CarLogicCache& LogicCache() const override { return _physics->Cache(); }
    float Speed() const override;
    Vector3 Velocity() const override;
    void Reset(Vector3 position, Quaternion rotation) override;
    RaceLineTracker* CenterTrack() const override { return _centerTrack.get(); }
    RaceLineTracker* IdealTrack() const override { return _idealTrack.get(); }
    torvane::CarInfo& CurrentCarInfo() const override { return _physics->CurrentInfo(); }
    torvane::CarInfo& BaseCarInfo() const override { return _physics->BaseInfo(); }
    float SteeringAngle() const override { return _currentInput.SteeringAngle; }
    bool IsGrounded() const override;
    bool IsDrifting() const override;
    bool IsOnTarmac() const override { return CurrentSurfaceId() == 0; }
    void SetInput(float thrust, float steeringAngle, float breakIntensity) override;
    void SetExternalVarsFromState(const CarState& state) override;
    bool UpdatePhysicsClient() override;
    void PrefetchStepState() const override;
    void ClientReceiveState(const CarState& state) override;
    void ServerReceiveInput(UserInput& input) override;
    void ServerSawContact(const CollisionResolution& response) override;
    float ComputeLatency(float latency) override;
    void SetClockSyncLatency(float latency) override { _serverGuard.SetMeasuredLatency(latency); }
    const std::shared_ptr<CarState>& CurrentState() const override { return _currentState; }
    std::vector<UserInput>& InputBuffer() override { return _inputBuffer; }
    platform::engine::Ref<ICar> Follower() const override { return _followerCar; }
    bool HasFollower() const override { return static_cast<bool>(_followerCar); }
    bool IgnoreCarToCarCollision() const override { return _ignoreCarToCarCollision; }
    RigidBody& Rb() const override { return _physics->Rb(); }
    ICarPhysicalBody& Body() const override { return _physics->Body(); }
    int BitId() const override;
    void AggregateCollisionResponse(const CollisionResolution& resolution) override;
    CollisionResolution GetCollisionResolution() const override;
    void ResetCollisionResolution() override;
    float MinDistToDesiredSpeedBraking(float desiredSpeed) const override;
    float IdealSpeed(float radius) const override;
    float CalculateSlipStreamingFactor(const torvane::SlipStreaming& slipStreaming) const override;
    void SetSlipStreamingFactor(float factor) override;
    torvane::SlipStreaming* SlipStreaming() const override { return _slipStreaming.get(); }

protected:
    void OnDestroy() override;

private:
    // Prediction and reconciliation.
    void UpdatePredicted();
    void CarryCollisionResponse(UserInput& input, const CollisionResolution& resolution) const;
    void Reconciliate();
    void AddInputBuffer(const UserInput& input);
    void ProcessServerAuthority(const CarState& state);
    void CacheCollisionFlag();

    // The server's input path.
    void LogDroppedInput(const char* reason);
    // The car's own top speed with the largest slipstream bonus.
    float MaxOffsetSpeed() const;

    // Remote cars and their followers.
    void UpdateRemote();
    void Extrapolate(const CarState& state);
    void RunApplyInputFor(float duration);
    void ForceState(const CarState& state);
    void InitialSyncFollowerRb(const CarState& state);
    void SyncFollowerRb();
    void UpdateFollower(float lastServerTimestamp);
    float ApplyTrackAssist(float steeringAngle, float stateAge, const PlayerCarController& follower) const;
    void LerpFollowerRb(float factor);
    TransformData PoseOf(const PlayerCarController& car) const;

    // The step pipeline.
    void ClampInputValues(UserInput& input) const;
    void ApplyInputOffsets(const UserInput& input);
    void ComputeModifiers(const UserInput& input);
    // stepped: the car logic advanced without syncing the body.
    void ApplyContinuousCollision(Vector3 initialPosition, bool stepped);
    Vector3 GetContinuousCollisionOffset(Vector3 p0, Vector3 pf);
    void ApplyStaticCollision();
    void ApplyStaticCollisionAssist();
    void SyncTransformToBody();

    std::unique_ptr<CarPhysics> _physics;
    platform::engine::PhysicsScene* _scene = nullptr;
    const ILayerAssigner* _layerAssigner = nullptr;
    float _physicsDeltaTime = 0.02f;

    SurfaceModifiers _surfaces;
    PhysicsStatsFactor _slipStreamingPhysicsStatsFactor;
    PhysicsStatsFactor _rubberBandStatsFactor;
    std::shared_ptr<PhysicsStatsFactor> _externalStatsFactor = std::make_shared<PhysicsStatsFactor>();
    std::array<platform::engine::RaycastHit, 4> _continousCollisionHits{};

    bool _isServer = false;
    bool _inputPrediction = false;
    bool _enableInputBuffer = false;
    bool _ignoreCarToCarCollision = false;
    bool _isFollower = false;

    UserInput _currentInput;
    std::shared_ptr<CarState> _currentState = std::make_shared<CarState>();
    CarState _currentServerState;
    bool _hasServerState = false;
    ReconciliationBuffer _inputStates;
    std::vector<UserInput> _inputBuffer;
    ServerInputGuard _serverGuard;

    float _rubberBandFactor = 1.0f;
    float _slipStreamingFactor = 0.0f;
    float _slipStreamingBonus = 0.0f;
    float _slipStreamingMinBonus = 0.0f;

    RemoteCarMotion _remoteMotion;
    FollowerSmoothing _smoothing;
    torvane::InterpolationErrorInfo _errorInfo;
    platform::engine::Ref<PlayerCarController> _followerCar;

    TransformData _stateA;
    TransformData _stateB;

    std::unique_ptr<RaceLineTracker> _centerTrack;
    std::unique_ptr<RaceLineTracker> _idealTrack;
    std::unique_ptr<torvane::SlipStreaming> _slipStreaming;
    std::vector<AbilityData::Item> _abilities;
    int _dynamicCollisionToken = 0;
};

}  // namespace torvane
