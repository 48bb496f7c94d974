#pragma once

#include "simulation/physics/CollisionInfo.h"
#include "simulation/physics/CollisionResolution.h"
#include "simulation/physics/ICollisionEntity.h"

namespace torvane {

class CarInfo;
class CarLogic;
class ICarPhysicalBody;
class RigidBody;

// The per-car hub the collision solvers work on: the car's parameters, body, rigid body,
// logic and collision bit, the car-to-car result accumulated in the current physics step,
// the static result of the step, and the collision events.
class CarLogicCache final : public ICollisionEntity {
public:
    CarLogicCache() = default;
    CarLogicCache(const CarLogicCache&) = delete;
    CarLogicCache& operator=(const CarLogicCache&) = delete;

    // Called once, before any solver or step touches the cache.
    void Setup(torvane::CarInfo& baseInfo, torvane::CarInfo& currentInfo, torvane::CarLogic& carLogic, ICarPhysicalBody& body, int bitId,
               RigidBody& rb);

    torvane::CarInfo& CurrentCarInfo() const { return *_currentCarInfo; }
    torvane::CarInfo& BaseCarInfo() const { return *_baseCarInfo; }
    ICarPhysicalBody& CarPhysicalBody() const { return *_carPhysicalBody; }
    // A single set bit: 1 shifted left by the car's creation number in the race (modulo 32).
    int BitId() const { return _bitId; }
    RigidBody& Rb() const { return *_rb; }
    torvane::CarLogic& CarLogic() const { return *_carLogic; }

    CollisionEvent OnDynamicCollisionEnter;
    CollisionEvent OnStaticCollisionEnter;

    // Adds the three vectors and ORs HitWall in.
    void AggregateCollisionResponse(const CollisionResolution& resolution) override;
    CollisionResolution GetCollisionResolution() const override { return _collisionResolution; }
    void SetCollisionResolution(const CollisionResolution& resolution) { _collisionResolution = resolution; }
    // Zeroes the three vectors; HitWall stays as it was.
    void ResetCollisionResolution() override;

    const CollisionResolution& StaticCollisionResolution() const { return _staticCollisionResolution; }
    void SetStaticCollisionResolution(const CollisionResolution& resolution) { _staticCollisionResolution = resolution; }

private:
    torvane::CarInfo* _currentCarInfo = nullptr;
    torvane::CarInfo* _baseCarInfo = nullptr;
    ICarPhysicalBody* _carPhysicalBody = nullptr;
    int _bitId = 0;
    RigidBody* _rb = nullptr;
    torvane::CarLogic* _carLogic = nullptr;
    CollisionResolution _collisionResolution;
    CollisionResolution _staticCollisionResolution;
};

}  // namespace torvane
