#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/containers/CircularList.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "platform/engine/physics/RaycastHit.h"
#include "simulation/car/ICar.h"
#include "simulation/car/ReconciliationBuffer.h"
#include "simulation/car/ServerInputGuard.h"
#include "simulation/car/SurfaceModifiers.h"
#include "simulation/physics/CarPhysics.h"
#include "simulation/physics/SlipStreaming.h"
#include "simulation/track/RaceLineTracker.h"

namespace torvane {

// The race car object: every car of a race, on client and server, is one. It holds the car's
// driver input, its netcode state, its race-line trackers and slipstream trail, owns its
// physics objects, and advances them one input at a time.
//
// Per step a client car predicts (the local car, bots, offline cars), extrapolates from the
// server's state (a remote car, moving its follower), or does nothing (a follower; a player's
// car on the server, which steps when its client's inputs arrive). Nothing in a step allocates.
class PlayerCarController final : public ICar {
public:
    // The period of input and game-state sends.
    static constexpr float SendRate = 0.1f;
    // Vectors of a saved state within this of the server's count as the same state.
    static constexpr float ReconciliationTolerance = 0.1f;
    // An extrapolation runs a state forward by its age, or by this when the age is out of range.
    static constexpr float MaxExtrapolationAge = 0.8f;
    // A fresh state's follower further than this from its remote car is put onto it.
    static constexpr float TeleportDistance = 30.0f;
    static constexpr int MaxErrorCount = 15;
    static constexpr float GhostDuration = 2.0f;
    // States at least this old neither pull nor teleport the follower.
    static constexpr float StaleStateAge = 1.0f;

    // Follower tuning, authored with the car.
    float InterpolationFactorDefault = 2.0f;       // 1/s
    float InterpolationFactorCollided = 0.5f;      // 1/s
    float InterpolationErrorDistDefault = 4.0f;    // m
    float InterpolationErrorDistCollided = 16.0f;  // m
    float InterpolationErrorTime = 1.0f;           // s

    PlayerCarController() = default;
    PlayerCarController(const PlayerCarController&) = delete;

    // Hands the car its physics objects and the scene they live in, before Init.
    void AttachPhysics(std::unique_ptr<CarPhysics> physics, platform::engine::PhysicsScene& scene);
    void SetupTrack(const TrackController& track);
    void ComputeDeltaTime();
    void CacheCurrentState(std::uint32_t tick, float timeStamp);
    // The step with an explicit length (the partial last step of an extrapolation).
    void ApplyInput(UserInput& input, float deltaTime);
    // The length of the car's last full step.
    float PhysicsDeltaTime() const { return _physicsDeltaTime; }
    // The state from which the car last extrapolated; none yet when Tick is 0.
    const CarState& LastServerStateBeforeExtrapolation() const { return _lastServerStateBeforeExtrapolation; }
    int ErrorCount() const { return _errorCount; }
    float CurrentLatencyMean() const { return _currentLatencyMean; }
    const ReconciliationBuffer& InputStates() const { return _inputStates; }
    const UserInput& CurrentInput() const { return _currentInput; }
    const std::vector<AbilityData::Item>& Abilities() const { return _abilities; }

    // ICar
    CarLogicCache& LogicCache() const override { return _physics->Cache(); }
    float Speed() const override;
    float LateralSpeed() const override;
    Vector3 Velocity() const override;
    void Reset(Vector3 position, Quaternion rotation) override;
    RaceLineTracker* CenterTrack() const override { return _centerTrack.get(); }
    RaceLineTracker* IdealTrack() const override { return _idealTrack.get(); }
    torvane::CarInfo& CurrentCarInfo() const override { return _physics->CurrentInfo(); }
    torvane::CarInfo& BaseCarInfo() const override { return _physics->BaseInfo(); }
    float SteeringAngle() const override { return _currentInput.SteeringAngle; }
    bool IsBreaking() const override { return _currentInput.BrakeIntensity > 0.1f; }
    bool IsGrounded() const override;
    bool IsDrifting() const override;
    bool IsOnTarmac() const override { return CurrentSurfaceId() == 0; }
    int CurrentSurfaceId() const override;
    const TransformData& StateA() const override { return _stateA; }
    const TransformData& StateB() const override { return _stateB; }
    void SetInputSnapshot(float thrust, float steeringAngle, float breakIntensity, float rubberBandFactor,
                          std::shared_ptr<PhysicsStatsFactor> statsFactor, float slipStreamingFactor) override;
    void SetInput(float thrust, float steeringAngle, float breakIntensity) override;
    void SetExternalVarsFromState(const CarState& state) override;
    void ApplyInput(UserInput& input) override;
    bool UpdatePhysicsClient() override;
    void Init(const NetworkData& networkData, const PhysicsData& physicsData, const CarDeck& deck, const TrackController* track,
              const ILayerAssigner& layerAssigner, const GameData::SlipStreamingConfig& slipStreamingConfig) override;
    void ClientReceiveState(const CarState& state) override;
    void ServerReceiveInput(UserInput& input) override;
    float ComputeLatency(float latency) override;
    void SetClockSyncLatency(float latency) override { _serverGuard.SetMeasuredLatency(latency); }
    const std::shared_ptr<CarState>& CurrentState() const override { return _currentState; }
    std::vector<UserInput>& InputBuffer() override { return _inputBuffer; }
    platform::engine::Ref<ICar> Follower() const override { return _followerCar; }
    void SetFollower(ICar* follower) override { _followerCar = follower; }
    bool IsFollower() const override { return _isFollower; }
    void SetIsFollower(bool value) override { _isFollower = value; }
    bool IgnoreCarToCarCollision() const override { return _ignoreCarToCarCollision; }
    bool HasFollower() const override { return static_cast<bool>(_followerCar); }
    bool GhostMode() const override;
    float LastGhostTime() const override;
    void TurnOnCarToCarCollision() override { _ignoreCarToCarCollision = false; }
    void TurnOffCarToCarCollision() override { _ignoreCarToCarCollision = true; }
    RigidBody& Rb() const override { return _physics->Rb(); }
    ICarPhysicalBody& Body() const override { return _physics->Body(); }
    torvane::InterpolationErrorInfo& InterpolationErrorInfo() override { return _errorInfo; }
    int BitId() const override;
    void AggregateCollisionResponse(const CollisionResolution& resolution) override;
    CollisionResolution GetCollisionResolution() const override;
    void ResetCollisionResolution() override;
    float MinDistToDesiredSpeedBraking(float desiredSpeed) const override;
    float IdealSpeed(float radius) const override;
    float CalculateSlipStreamingFactor(const torvane::SlipStreaming& slipStreaming) const override;
    void SetSlipStreamingFactor(float factor) override;
    torvane::SlipStreaming* SlipStreaming() const override { return _slipStreaming.get(); }
    float SlipStreamingFactor() const override { return _slipStreamingFactor; }

protected:
    void OnDestroy() override;

private:
    // Prediction, reconciliation and the server's input path.
    void UpdatePredicted();
    void CarryCollisionResponse(UserInput& input, const CollisionResolution& resolution) const;
    void Reconciliate();
    void AddInputBuffer(const UserInput& input);
    void ProcessServerAuthority(const CarState& state);
    void CacheCollisionFlag();
    void LogDroppedInput(const char* reason);
    // The server's bound on a client's collision offsets: each within its per-tick bound, all
    // dropped unless the server sees another car near this one, and never faster than the car
    // could drive.
    void BoundCollisionOffsets(UserInput& input);
    bool SeesAnotherCarNear();
    // The car's own top speed with the largest slipstream bonus.
    float MaxOffsetSpeed() const;

    // Remote cars and their followers.
    void UpdateRemote();
    bool ValidCarStateToExtrapolateFrom(const CarState& state) const;
    void Extrapolate(const CarState& state);
    void RunApplyInputFor(float dt);
    void ForceState(const CarState& state);
    void InitialSyncFollowerRb(const CarState& state);
    void SyncFollowerRb();
    void UpdateFollower(float lastServerTimestamp);
    float ApplyTrackAssist(float steeringDirection, float factor, ICar& car) const;
    void LerpFollowerRb(float factor);
    void UpdateInterpolationErrorFactor(torvane::InterpolationErrorInfo& info) const;
    void SetInterpolationToCollided();
    float GetGhostLerpFactor() const;
    TransformData PoseOf(const ICar& car) const;

    // The step pipeline.
    void ClampInputValues(UserInput& input) const;
    void ApplyInputOffsets(const UserInput& input);
    void ComputeModifiers(const UserInput& input);
    void ApplyContinuousCollision(Vector3 initialPosition);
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
    std::array<platform::engine::Collider*, 8> _nearColliders{};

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
    int _droppedInputs = 0;

    float _rubberBandFactor = 1.0f;
    float _slipStreamingFactor = 0.0f;
    float _lastNonZeroStreamingFactorTime = 0.0f;
    float _slipStreamingBonus = 0.0f;
    float _slipStreamingMinBonus = 0.0f;

    int _errorCount = 0;
    CarState _lastServerStateBeforeExtrapolation;
    bool _hasExtrapolated = false;
    torvane::InterpolationErrorInfo _errorInfo;
    platform::engine::Ref<ICar> _followerCar;
    // Before any teleport or warp: long enough ago that the car is not a ghost.
    float _lastTeleportTime = -1000.0f;
    float _lastWarpingTime = -1000.0f;

    TransformData _stateA;
    TransformData _stateB;
    std::unique_ptr<CircularList<float>> _latencyHistory;
    float _currentLatencyMean = 0.0f;

    std::unique_ptr<RaceLineTracker> _centerTrack;
    std::unique_ptr<RaceLineTracker> _idealTrack;
    std::unique_ptr<torvane::SlipStreaming> _slipStreaming;
    std::vector<AbilityData::Item> _abilities;
    int _dynamicCollisionToken = 0;
};

}  // namespace torvane
