#pragma once

#include <cstdint>

#include "simulation/ILayerAssigner.h"
#include "simulation/physics/CollisionResolution.h"
#include "simulation/physics/ToppleClampAssist.h"

namespace torvane {

class CarDynamics;
class CarInfo;
class CarLogicCache;
class ICarPhysicalBody;
class RigidBody;
class StaticCollisionSolver;
struct UserInput;

// One car's physics step and its collision entry points. Nothing non-finite gets into the
// rigid body through here: a step whose length is not a positive finite number does nothing,
// and a step or a collision result that would make the body non-finite is dropped and logged.
class CarLogic {
public:
    CarLogic(const CarInfo& baseInfo, CarDynamics& dynamics, ICarPhysicalBody& body, const ILayerAssigner& layerAssigner, RigidBody& rb,
             StaticCollisionSolver& staticSolver);

    // One step, the body synced to the rigid body at its end.
    void Step(float deltaTime, const UserInput& userInput);
    // The step without that sync, for a caller that moves the rigid body again before it syncs
    // the body (SyncToRigidBodyAgain); false when the step was dropped and nothing moved.
    bool Advance(float deltaTime, const UserInput& userInput);
    CollisionResolution AggregateStaticCollision(CarLogicCache& logicCache);
    void ApplyCollision(const CollisionResolution& resolution);

private:
    std::uint32_t _groundLayerMask;
    ICarPhysicalBody& _body;
    StaticCollisionSolver& _staticSolver;
    CarDynamics& _dynamics;
    RigidBody& _rb;
    const CarInfo& _baseInfo;
    ToppleClampAssist _toppleClampAssist{45.0f};
    bool _reportedNonFinite = false;
};

}  // namespace torvane
