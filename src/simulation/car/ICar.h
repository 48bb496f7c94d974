#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "config/game/GameData.h"
#include "config/game/PhysicsStatsFactor.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "simulation/EngineTypes.h"
#include "simulation/ILayerAssigner.h"
#include "simulation/UserInput.h"
#include "simulation/car/CarDeck.h"
#include "simulation/car/CarRecords.h"
#include "simulation/car/CarState.h"
#include "simulation/physics/CollisionResolution.h"
#include "simulation/physics/ICollisionEntity.h"

namespace torvane {

class CarInfo;
class CarLogicCache;
class ICarPhysicalBody;
class RaceLineTracker;
class RigidBody;
class SlipStreaming;
class TrackController;

// A race car as drivers, race controllers, cameras and the server see it: its motion and
// parameters, the driver's input, the per-step drive, the netcode state the race controllers
// pass in and out, race-line trackers, follower and slipstream. PlayerCarController is the one
// implementation; what only the car itself, its factory and its follower reach (set-up, the
// step pipeline, the follower's smoothing) is on it alone.
class ICar : public platform::engine::ScriptBehaviour, public ICollisionEntity {
public:
    // Scales the car's physics step (the tutorial's slow motion).
    float DeltaTimeMultiplier() const { return _deltaTimeMultiplier; }
    void SetDeltaTimeMultiplier(float value) { _deltaTimeMultiplier = value; }
    // Set when a step of the car's own hit a wall; the race controller copies and clears it.
    bool CollisionFlagCache() const { return _collisionFlagCache; }
    void SetCollisionFlagCache(bool value) { _collisionFlagCache = value; }

    virtual CarLogicCache& LogicCache() const = 0;
    virtual float Speed() const = 0;  // m/s, signed, along the body's forward
    virtual Vector3 Velocity() const = 0;
    // Respawn: the pose given, motion and input cleared, netcode state kept.
    virtual void Reset(Vector3 position, Quaternion rotation) = 0;
    // None before a track was set up.
    virtual RaceLineTracker* CenterTrack() const = 0;
    virtual RaceLineTracker* IdealTrack() const = 0;
    virtual torvane::CarInfo& CurrentCarInfo() const = 0;
    virtual torvane::CarInfo& BaseCarInfo() const = 0;
    virtual float SteeringAngle() const = 0;  // degrees
    virtual bool IsGrounded() const = 0;
    virtual bool IsDrifting() const = 0;
    virtual bool IsOnTarmac() const = 0;
    virtual float LateralSpeed() const = 0;  // m/s
    // The driver holds the brake.
    virtual bool IsBreaking() const = 0;
    // The smoothed twin that shows a remote car.
    virtual bool IsFollower() const = 0;
    // A follower rides as a ghost for a while after a teleport or warp; since this network time.
    virtual bool GhostMode() const = 0;
    virtual float LastGhostTime() const = 0;
    // 0 outside every other car's trail.
    virtual float SlipStreamingFactor() const = 0;
    // The poses before and after the latest step.
    virtual const TransformData& StateA() const = 0;
    virtual const TransformData& StateB() const = 0;
    // The surface under the rear wheels; negative off every surface.
    virtual int CurrentSurfaceId() const = 0;

    // The driver's input; the car adds its outside factors.
    virtual void SetInput(float thrust, float steeringAngle, float breakIntensity) = 0;
    virtual void SetExternalVarsFromState(const CarState& state) = 0;
    // The per-step drive; true when the car stepped.
    virtual bool UpdatePhysicsClient() = 0;
    // Asks for the state the next UpdatePhysicsClient reads, so that several cars' misses
    // overlap before they step; only a hint.
    virtual void PrefetchStepState() const {}
    virtual void ClientReceiveState(const CarState& state) = 0;
    // The server applies one client input; the input may be rewritten (bounds, server factors).
    virtual void ServerReceiveInput(UserInput& input) = 0;
    // What the server's own solver finds the car's contacts with other cars do to it now; the
    // collision response the client claims in its inputs is held against it.
    virtual void ServerSawContact(const CollisionResolution& response) = 0;
    virtual float ComputeLatency(float latency) = 0;
    // The server's own measure of the client's latency (its clock sync), seconds.
    virtual void SetClockSyncLatency(float latency) = 0;
    // The snapshot after the latest step; the race record may hold the same object.
    virtual const std::shared_ptr<CarState>& CurrentState() const = 0;
    // Inputs waiting to be sent; the sender reads and clears the list.
    virtual std::vector<UserInput>& InputBuffer() = 0;
    virtual platform::engine::Ref<ICar> Follower() const = 0;
    // A follower is set and still alive.
    virtual bool HasFollower() const = 0;
    virtual bool IgnoreCarToCarCollision() const = 0;
    virtual RigidBody& Rb() const = 0;
    virtual ICarPhysicalBody& Body() const = 0;
    virtual int BitId() const = 0;
    // m to slow from the current speed to desiredSpeed under full braking.
    virtual float MinDistToDesiredSpeedBraking(float desiredSpeed) const = 0;
    // m/s through a curve of the radius.
    virtual float IdealSpeed(float radius) const = 0;
    // This car's factor in another car's trail.
    virtual float CalculateSlipStreamingFactor(const torvane::SlipStreaming& slipStreaming) const = 0;
    virtual void SetSlipStreamingFactor(float factor) = 0;
    // None before Init.
    virtual torvane::SlipStreaming* SlipStreaming() const = 0;

protected:
    ICar() = default;

private:
    float _deltaTimeMultiplier = 1.0f;
    bool _collisionFlagCache = false;
};

}  // namespace torvane
