#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/game/GameData.h"
#include "platform/engine/core/Transform.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "simulation/ILayerAssigner.h"
#include "simulation/car/CarDeck.h"
#include "simulation/car/CarRecords.h"

namespace torvane::platform::engine {
class ObjectTemplate;
}

namespace torvane {

class CarData;
struct CarTemplate;
class ICar;
class TrackController;

// Puts race cars on a track's spawn slots, for the race controllers and the sandbox alike. Each
// car gets the next collision bit (1 shifted by the cars created before, modulo 32), stands half
// a metre above its slot under the given root, and carries the adapter its driver steers
// through.
class CarSpawner {
public:
    // A local car and its collider are tagged "Player", which the trigger volumes look for.
    enum class Tag { Car, Player };

    // Everything referred to outlives the spawner; track may be null.
    CarSpawner(const ILayerAssigner& layerAssigner, const TrackController* trackController,
               const GameData::SlipStreamingConfig& slipStreamingConfig, platform::engine::PhysicsScene& scene);

    // Every car of this build stands on the one physics template; a car record whose own
    // template exists as a resource gets that one. Loaded once per process; none when the
    // template cannot be read.
    static std::shared_ptr<const CarTemplate> TemplateFor(const CarData* car);
    // The car's race visual template (its remote-visual name); null when it has none.
    static std::shared_ptr<const platform::engine::ObjectTemplate> VisualTemplateFor(const CarData& car);

    // The track's spawn slot, or null when it has none of that number.
    const platform::engine::Transform* SpawnSlot(int spawnSlot) const;
    // The car on the slot; the collision bit is used up even when the creation throws.
    ICar* Spawn(Tag tag, const CarTemplate& carTemplate, platform::engine::Transform* root, const platform::engine::Transform& slot,
                const NetworkData& networkData, const PhysicsData& physicsData, const CarDeck& deck);

    int SequentialCarsCount() const { return _sequentialCarsCount; }

private:
    const ILayerAssigner& _layerAssigner;
    const TrackController* _trackController;
    const GameData::SlipStreamingConfig& _slipStreamingConfig;
    platform::engine::PhysicsScene& _scene;
    int _sequentialCarsCount = 0;
};

// What stood under a root before a car's creation began, so that a creation that failed part
// of the way can take down every object it left there.
class CarCreationUndo {
public:
    explicit CarCreationUndo(platform::engine::Transform* root);
    void DestroyNewObjects() const;

private:
    platform::engine::Transform* _root;
    std::vector<const platform::engine::Transform*> _before;
};

}  // namespace torvane
