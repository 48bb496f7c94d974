#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "foundation/containers/FiniteArray.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "simulation/ILayerAssigner.h"
#include "simulation/physics/CollisionInfo.h"
#include "simulation/physics/CollisionResolution.h"

namespace torvane {

class CarLogicCache;

// Resolves the contacts between cars once per physics step, after every car has taken its
// own step: each overlapping pair once, with a two-body impulse of restitution 0.4 and half the
// horizontal penetration for each car, added into the cars' caches. It changes no rigid body;
// the race car takes the result into its next input.
class DynamicCollisionSolver {
public:
    static constexpr int MaxCars = 8;
    static constexpr int MaxCollisionSetSize = 28;  // the pairs of 8 cars

    DynamicCollisionSolver(platform::engine::PhysicsScene& scene, const ILayerAssigner& layerAssigner);
    DynamicCollisionSolver(const DynamicCollisionSolver&) = delete;
    DynamicCollisionSolver& operator=(const DynamicCollisionSolver&) = delete;

    void AggregateCollisionsResolution(const FiniteArray<CarLogicCache*>& allCars);
    // What the contacts the car has now with the other cars would do to it, summed as the step
    // would sum them; nothing is added to any cache and no contact is raised. The server holds
    // a player's claimed collision response against it.
    CollisionResolution ContactResponse(CarLogicCache& carCache, const FiniteArray<CarLogicCache*>& allCars);

private:
    int GetCollisionInfo(CarLogicCache& carCache, const FiniteArray<CarLogicCache*>& allCars, std::span<CollisionInfo> results,
                         std::uint32_t collisionMask, bool raiseContacts);
    void AggregateCollisionResponse(const CollisionInfo& info);
    // (A's resolution, B's resolution).
    std::array<CollisionResolution, 2> PairResolution(const CollisionInfo& info) const;
    // (A's linear change, A's angular change, B's linear change, B's angular change).
    static std::array<Vector3, 4> GetCollisionResponse(float e, const CollisionObject& aObj, const CollisionObject& bObj, Vector3 normal);
    // Shortens the car's accumulated correction so that it does not carry the car through the track.
    void ContinuousCollision(CarLogicCache& logicCache);
    // Shortens the correction from the position to end 0.25 m short of the track it would
    // cross; false, and the correction as it was, when it crosses none.
    bool ClampToTrack(Vector3 from, Vector3& correction);

    bool HasPair(int key) const;
    void StorePair(const CollisionInfo& info);

    platform::engine::PhysicsScene& _scene;
    std::array<platform::engine::Collider*, 32> _collidersBuffer{};
    std::array<platform::engine::RaycastHit, 8> _collisionHits{};
    std::array<CollisionInfo, 8> _collisionResult{};
    // The pair table, in the order its keys were first stored; empty between solves.
    std::array<CollisionInfo, MaxCollisionSetSize> _uniqueCollisionInfos{};
    int _uniqueCount = 0;
    std::uint32_t _carMask;
    std::uint32_t _groundMask;
    float _e = 0.4f;
    float _castDistance = 5.0f;
};

}  // namespace torvane
