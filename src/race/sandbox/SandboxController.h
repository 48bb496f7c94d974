#pragma once

#include <memory>
#include <string>
#include <vector>

#include "config/cars/CarData.h"
#include "config/cars/CarParts.h"
#include "config/game/GameData.h"
#include "config/tours/TrackData.h"
#include "foundation/containers/ClientIdMap.h"
#include "foundation/containers/FiniteArray.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/physics/PhysicsScene.h"
#include "race/CarSpawner.h"
#include "race/RaceTrack.h"
#include "simulation/physics/DynamicCollisionSolver.h"

namespace torvane {

class BotBehaviourConfig;
class CarLogicCache;
class ConfigDatabase;
class ICar;
class ICarVisual;
class IGameCameraController;
class TrackController;
struct PlayerDeck;

// A test scene driver: bots on a track with none of the race rules. It loads the track,
// spawns every configured car as an arcade bot on the spawn slots in order, and steps the
// cars and their car-to-car collisions itself each physics step.
class SandboxController : public platform::engine::ScriptBehaviour {
public:
    static constexpr int MaxCars = 8;

    struct SandboxCar {
        std::shared_ptr<const CarData> carData;
        std::shared_ptr<const CarEngineData> carEngineData;
        std::shared_ptr<const CarGearboxData> carGearboxData;
        std::shared_ptr<const CarIntakeData> carIntakeData;
        std::shared_ptr<const CarSuspensionData> carSuspensionData;
        std::shared_ptr<const CarBrakingSystemData> carBrakingSystemData;
    };

    // The scene's settings, before the object's first frame; the configuration must be loaded.
    // More than MaxCars cars are refused whole, with the reason in `error`: the collision set
    // holds MaxCars entries and the collision bit ids would repeat past 32.
    bool Configure(std::shared_ptr<const ConfigDatabase> config, std::shared_ptr<const TrackData> trackData, std::vector<SandboxCar> cars,
                   std::string& error);
    // The camera rig the cars' visuals report to; none leaves them without one.
    void SetCameraController(IGameCameraController* cameraController) { _cameraController = cameraController; }

    bool Ready() const { return _ready; }
    const ClientIdMap<ICar*>& AllCars() const { return _allCars; }
    const TrackController* GetTrackController() const { return _trackController; }
    const RaceTrack* Track() const { return _track ? &*_track : nullptr; }
    // The visual of a car, when the program shows cars (it registered the car visual).
    ICarVisual* Visual(std::int16_t id) const;
    int SequentialCarsCount() const { return _spawner ? _spawner->SequentialCarsCount() : 0; }

protected:
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    platform::engine::Routine StartUp();
    // The track's first MaxCars cars, each with the configuration's first three abilities and
    // first steering system.
    void SpawnConfiguredCars();
    void AddBotCar(std::shared_ptr<const PlayerDeck> deck, const BotBehaviourConfig& config, int spawnSlot, bool cameraFocus,
                   std::int16_t id);
    void SpawnAndConfigureCarVisual(ICar& car, const CarData* carData, bool localPlayer, std::int16_t id);

    std::shared_ptr<const ConfigDatabase> _config;
    std::shared_ptr<const TrackData> _trackData;
    std::vector<SandboxCar> _cars;
    std::shared_ptr<const ILayerAssigner> _layerAssigner;
    GameData::SlipStreamingConfig _slipStreaming;
    std::shared_ptr<platform::engine::PhysicsScene> _scene;
    std::unique_ptr<DynamicCollisionSolver> _dynamicCollisionSolver;
    ClientIdMap<ICar*> _allCars;
    ClientIdMap<platform::engine::Ref<ICarVisual>> _visuals;
    IGameCameraController* _cameraController = nullptr;
    FiniteArray<CarLogicCache*> _collidableCars{MaxCars};
    std::optional<RaceTrack> _track;
    // Made once the track is in; it counts the cars created.
    std::optional<CarSpawner> _spawner;
    const TrackController* _trackController = nullptr;
    std::vector<std::shared_ptr<const PlayerDeck>> _decks;
    bool _scenesLoaded = false;
    bool _ready = false;
};

}  // namespace torvane
