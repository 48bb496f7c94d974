/*
 * Builds the physics objects of one car and connects them by reference. The collider is created in
 * the scene first, the body and rigid body follow, then the force model, the static solver and the
 * logic that drives them. The constructor's body places the car and fills the cache, which the
 * collider names as its owner. Since the parts refer to each other's addresses, the object has to
 * stay where it was built.
 */
#include "simulation/physics/CarPhysics.h"

#include <memory>

#include "platform/engine/core/Prefetch.h"

namespace torvane {

namespace {

std::unique_ptr<Suspension> MakeSuspension(platform::engine::PhysicsScene& scene, const CarTemplate::Wheel& wheel,
                                           const ILayerAssigner& layerAssigner) {
    auto suspension = std::make_unique<Suspension>(scene, wheel.position);
    suspension->springMaxLength = wheel.springMaxLength;
    suspension->springStrengh = wheel.springStrengh;
    suspension->damperStrengh = wheel.damperStrengh;
    suspension->Setup(layerAssigner);
    return suspension;
}

platform::engine::BoxCollider& MakeCollider(platform::engine::PhysicsScene& scene, const CarTemplate& carTemplate,
                                            const ILayerAssigner& layerAssigner) {
    auto& collider = scene.CreateBox(carTemplate.colliderCenter, carTemplate.colliderSize);
    collider.SetTag("Car");
    // The mask keeps the layer within 0 to 31; 33 would become 1.
    collider.SetLayer(static_cast<int>(static_cast<unsigned>(layerAssigner.GetCarColliderLayer()) & 31u));
    collider.SetDynamic(true);
    return collider;
}

}  // namespace

// Members are initialised in the order of their declaration in the class, not of this list. That
// order matters: the rigid body reads the mass from _baseInfo, and the dynamics fetch the
// suspensions from a finished _body.
CarPhysics::CarPhysics(platform::engine::PhysicsScene& scene, const CarTemplate& carTemplate, const CarInfo& parameters,
                       const ILayerAssigner& layerAssigner, const IPhysicsClock& clock, Vector3 centerOfMass, Quaternion rotation,
                       int bitId)
    : _scene(scene),
      _sceneLifeline(scene.Lifeline()),
      _collider(MakeCollider(scene, carTemplate, layerAssigner)),
      _baseInfo(parameters),
      _currentInfo(parameters),
      _body(_collider, MakeSuspension(scene, carTemplate.rearRight, layerAssigner),
            MakeSuspension(scene, carTemplate.rearLeft, layerAssigner), MakeSuspension(scene, carTemplate.frontRight, layerAssigner),
            MakeSuspension(scene, carTemplate.frontLeft, layerAssigner)),
      _rb(centerOfMass, rotation, _baseInfo.Mass(), carTemplate.colliderSize),
      _reverse(scene, _collider, _body, layerAssigner, _rb),
      _engine(_currentInfo, _baseInfo, _body, _rb),
      _dynamics(_currentInfo, _baseInfo, _rb, _reverse, _body.RearRightSuspension(), _body.RearLeftSuspension(),
                _body.FrontRightSuspension(), _body.FrontLeftSuspension(), _engine, _body, clock),
      _staticSolver(scene),
      _logic(_baseInfo, _dynamics, _body, layerAssigner, _rb, _staticSolver) {
    _staticSolver.ShareGround(_body.Ground());
    // Rotation first: SetCenterOfMass works out the origin from the current rotation, so turning
    // the car afterwards would swing the box centre away from centerOfMass whenever the box is off
    // the origin.
    _body.SetRotation(rotation);
    _body.SetCenterOfMass(centerOfMass);
    _collider.SetOwner(&_cache);
    _cache.Setup(_baseInfo, _currentInfo, _logic, _body, bitId, _rb);
}

CarPhysics::~CarPhysics() {
    // The scene may be gone before the car, and _scene would then dangle; the expired lifeline
    // tells so.
    if (!_sceneLifeline.expired()) _scene.Destroy(_collider);
}

void CarPhysics::PrefetchStepState() const {
    using platform::engine::Prefetch;
    Prefetch(_baseInfo);
    Prefetch(_currentInfo);
    _body.PrefetchStepState();
    Prefetch(_rb);
    Prefetch(_reverse);
    Prefetch(_engine);
    Prefetch(_dynamics);
    Prefetch(_staticSolver);
    Prefetch(_logic);
    Prefetch(_cache);
}

CarInfo CarPhysics::GetMockCarInfo() {
    // Full brake of 8000 N on 1000 kg slows these cars by 8 m/s² on its own. The two values before
    // the last, for nitro, have no effect.
    return CarInfo(38.0f, 130.0f, 15.0f, 0.7f, 8000.0f, 25.0f, 0.0f, 1000.0f, 2.2f, 1.0f, 1.0f, 1.0f, 5);
}

}  // namespace torvane
