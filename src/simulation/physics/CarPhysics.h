#pragma once

#include <memory>

#include "platform/engine/physics/PhysicsScene.h"
#include "simulation/ILayerAssigner.h"
#include "simulation/physics/CarDynamics.h"
#include "simulation/physics/CarEngineDynamics.h"
#include "simulation/physics/CarInfo.h"
#include "simulation/physics/CarLogic.h"
#include "simulation/physics/CarLogicCache.h"
#include "simulation/physics/CarPhysicalBody.h"
#include "simulation/physics/CarReverseTracker.h"
#include "simulation/physics/CarTemplate.h"
#include "simulation/physics/RigidBody.h"
#include "simulation/physics/StaticCollisionSolver.h"

namespace torvane {

class IPhysicsClock;

// The physics objects of one car, built from a template and wired together, owned together:
// its box collider in the scene (on the car-collider layer, tagged "Car", owned by the logic
// cache), the body with its four suspensions, the two parameter sets, the rigid body, the
// force model, the static solver, the logic and the cache.
class CarPhysics {
public:
    CarPhysics(platform::engine::PhysicsScene& scene, const CarTemplate& carTemplate, const CarInfo& parameters,
               const ILayerAssigner& layerAssigner, const IPhysicsClock& clock, Vector3 centerOfMass, Quaternion rotation, int bitId);
    ~CarPhysics();
    CarPhysics(const CarPhysics&) = delete;
    CarPhysics& operator=(const CarPhysics&) = delete;

    CarLogicCache& Cache() { return _cache; }
    CarLogic& Logic() { return _logic; }
    RigidBody& Rb() { return _rb; }
    CarPhysicalBody& Body() { return _body; }
    CarInfo& BaseInfo() { return _baseInfo; }
    CarInfo& CurrentInfo() { return _currentInfo; }
    CarReverseTracker& Reverse() { return _reverse; }
    CarEngineDynamics& Engine() { return _engine; }

    // Asks for the parts of the car that its next step reads.
    void PrefetchStepState() const;

    // The fixed parameters of the physics test cars.
    static CarInfo GetMockCarInfo();

private:
    platform::engine::PhysicsScene& _scene;
    std::weak_ptr<const void> _sceneLifeline;
    platform::engine::BoxCollider& _collider;
    CarInfo _baseInfo;
    CarInfo _currentInfo;
    CarPhysicalBody _body;
    RigidBody _rb;
    CarReverseTracker _reverse;
    CarEngineDynamics _engine;
    CarDynamics _dynamics;
    StaticCollisionSolver _staticSolver;
    CarLogic _logic;
    CarLogicCache _cache;
};

}  // namespace torvane
