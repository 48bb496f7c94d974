#pragma once

#include <memory>

#include "config/game/GameData.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "simulation/ILayerAssigner.h"
#include "simulation/car/CarDeck.h"
#include "simulation/car/CarRecords.h"
#include "simulation/car/ICar.h"
#include "simulation/physics/CarPhysics.h"
#include "simulation/physics/CarTemplate.h"

namespace torvane {

class PlayerCarController;
class TrackController;

// Turns a car template and a deck into a race car: a car object under the given root with its
// physics objects wired together (in the match's physics scene) and its race car object set
// up. A race controller makes one factory per car it adds.
class CarFactory {
public:
    // track may be null (a car that nothing tracks on the race lines).
    CarFactory(const ILayerAssigner& layerAssigner, const TrackController* trackController,
               GameData::SlipStreamingConfig slipStreamingConfig, platform::engine::PhysicsScene& scene);
    // The physics test path: CreateMockCarLogic only.
    explicit CarFactory(platform::engine::PhysicsScene& scene);

    // bitId: 1 shifted left by the number of cars the race controller created before.
    ICar* CreateICar(int bitId, const CarTemplate& carTemplate, platform::engine::Transform* root, Vector3 initialGroundPosition,
                     Quaternion initialRotation, const NetworkData& networkData, const PhysicsData& physicsData, const CarDeck& deck);
    // The car and its collider tagged "Player".
    ICar* CreateLocalICar(int bitId, const CarTemplate& carTemplate, platform::engine::Transform* root, Vector3 initialGroundPosition,
                          Quaternion initialRotation, const NetworkData& networkData, const PhysicsData& physicsData, const CarDeck& deck);
    // Tagged "Car" and marked as a follower; the caller hands it to its remote car.
    ICar* CreateCarFollower(int bitId, const CarTemplate& carTemplate, platform::engine::Transform* root, Vector3 initialGroundPosition,
                            Quaternion initialRotation, const NetworkData& networkData, const PhysicsData& physicsData,
                            const CarDeck& deck);

    // The physics objects of a test car with the fixed test parameters and no race car object.
    // Successive test cars get the bit ids 1, 2, 3 and so on.
    std::unique_ptr<CarPhysics> CreateMockCarLogic(const CarTemplate& carTemplate, Vector3 initialCmPosition, Quaternion initialRotation);
    static CarInfo GetMockCarInfo() { return CarPhysics::GetMockCarInfo(); }

private:
    PlayerCarController* CreateCar(int bitId, const CarTemplate& carTemplate, platform::engine::Transform* root,
                                   Vector3 initialGroundPosition, Quaternion initialRotation, const NetworkData& networkData,
                                   const PhysicsData& physicsData, const CarDeck& deck);

    const ILayerAssigner* _layerAssigner = nullptr;
    const TrackController* _trackController = nullptr;
    GameData::SlipStreamingConfig _slipStreamingConfig;
    platform::engine::PhysicsScene& _scene;
    int _mockBitId = 0;
};

}  // namespace torvane
