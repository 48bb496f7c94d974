/*
 * Assembles cars in a fixed order: the object, its physics, then the controller that takes the
 * physics over. The race variants all go through CreateCar and differ only in tags and the
 * follower flag, returning a plain pointer to a component on the car's object. The mock path stops
 * at the physics, brings its own layers and gives the caller ownership.
 */
#include "simulation/car/CarFactory.h"

#include "platform/engine/core/Entity.h"
#include "simulation/car/PlayerCarController.h"
#include "simulation/physics/IPhysicsClock.h"

namespace torvane {

namespace {

// The client's layers, for a test car on its own: the track on 12, the cars on 13.
class SingleCarLayers final : public ILayerAssigner {
public:
    int GetTrackLayer() const override { return 12; }
    int GetCarColliderLayer() const override { return 13; }
};

// One clock, built on first use, serves the cars of every factory; being static, it stays valid
// after a factory is gone.
const IPhysicsClock& EngineClock() {
    static const EnginePhysicsClock clock;
    return clock;
}

}  // namespace

// Only the addresses of the layer assigner, track controller and scene are kept, so they have to
// outlive the factory.
CarFactory::CarFactory(const ILayerAssigner& layerAssigner, const TrackController* trackController,
                       GameData::SlipStreamingConfig slipStreamingConfig, platform::engine::PhysicsScene& scene)
    : _layerAssigner(&layerAssigner), _trackController(trackController), _slipStreamingConfig(slipStreamingConfig), _scene(scene) {}

// Leaves _layerAssigner null, which CreateCar takes as the sign of the test path.
CarFactory::CarFactory(platform::engine::PhysicsScene& scene) : _scene(scene) {}

ICar* CarFactory::CreateICar(int bitId, const CarTemplate& carTemplate, platform::engine::Transform* root, Vector3 initialGroundPosition,
                             Quaternion initialRotation, const NetworkData& networkData, const PhysicsData& physicsData,
                             const CarDeck& deck) {
    return CreateCar(bitId, carTemplate, root, initialGroundPosition, initialRotation, networkData, physicsData, deck);
}

PlayerCarController* CarFactory::CreateCar(int bitId, const CarTemplate& carTemplate, platform::engine::Transform* root,
                                           Vector3 initialGroundPosition, Quaternion initialRotation, const NetworkData& networkData,
                                           const PhysicsData& physicsData, const CarDeck& deck) {
    // Thrown before the object is created, so there is nothing to undo.
    if (!_layerAssigner) throw std::logic_error("This car factory serves the physics test path only.");
    // The car's object, under the root when one is given.
    platform::engine::Entity* carObject = platform::engine::Entity::Create("Car");
    if (root) carObject->transform()->SetParent(root, false);
    // The physics: the base and the current parameters from the deck, the body with its suspensions,
    // the rigid body, reverse tracker, engine, dynamics, static solver, logic and cache.
    const Vector3 centerOfMass = initialGroundPosition + initialRotation * carTemplate.colliderCenter;
    // The starting centre of mass is the ground position plus the rotated collider centre: ground
    // (10, 0, 5), no rotation and a collider centre of (0, 0.5, 0) give (10, 0.5, 5).
    auto physics = std::make_unique<CarPhysics>(_scene, carTemplate, CarInfo(deck.DeckParams), *_layerAssigner, EngineClock(), centerOfMass,
                                                initialRotation, bitId);
    physics->Body().SetRotation(initialRotation);
    physics->Body().SetGroundPosition(initialGroundPosition);
    // Has to follow the two body calls, because it copies the centre of mass that results from
    // them into the rigid body.
    physics->Rb().Reset(physics->Body().CenterOfMass(), initialRotation);
    // The controller on the object, given the physics and the race's services.
    auto* car = carObject->AddComponent<PlayerCarController>();
    // Ownership moves to the controller and the local pointer is empty afterwards, so later steps
    // must go through car. The physics is attached before Init runs.
    car->AttachPhysics(std::move(physics), _scene);
    carObject->SetTag("Car");
    car->Init(networkData, physicsData, deck, _trackController, *_layerAssigner, _slipStreamingConfig);
    return car;
}

ICar* CarFactory::CreateLocalICar(int bitId, const CarTemplate& carTemplate, platform::engine::Transform* root,
                                  Vector3 initialGroundPosition, Quaternion initialRotation, const NetworkData& networkData,
                                  const PhysicsData& physicsData, const CarDeck& deck) {
    ICar* car = CreateICar(bitId, carTemplate, root, initialGroundPosition, initialRotation, networkData, physicsData, deck);
    // Replaces the "Car" tag that CreateCar has just set.
    car->entity()->SetTag("Player");
    // Trigger volumes tell the cars apart by their collider's tag.
    car->Body().Collider().SetTag("Player");
    return car;
}

ICar* CarFactory::CreateCarFollower(int bitId, const CarTemplate& carTemplate, platform::engine::Transform* root,
                                    Vector3 initialGroundPosition, Quaternion initialRotation, const NetworkData& networkData,
                                    const PhysicsData& physicsData, const CarDeck& deck) {
    // Calls CreateCar directly to keep the concrete controller type for SetIsFollower.
    PlayerCarController* car = CreateCar(bitId, carTemplate, root, initialGroundPosition, initialRotation, networkData, physicsData, deck);
    car->entity()->SetTag("Car");
    car->SetIsFollower(true);
    return car;
}

// Takes a centre of mass, not a ground position, so no collider offset is added as in CreateCar.
std::unique_ptr<CarPhysics> CarFactory::CreateMockCarLogic(const CarTemplate& carTemplate, Vector3 initialCmPosition,
                                                           Quaternion initialRotation) {
    // Static, so the layers outlive this call along with the returned physics.
    static const SingleCarLayers layers;
    auto physics = std::make_unique<CarPhysics>(_scene, carTemplate, GetMockCarInfo(), layers, EngineClock(), initialCmPosition,
                                                initialRotation, _mockBitId + 1);
    // Counted only after construction succeeds: the first car gets 0 + 1 = 1, and a constructor
    // that throws uses up no id.
    ++_mockBitId;
    return physics;
}

}  // namespace torvane
