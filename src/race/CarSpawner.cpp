/*
 * Finds car templates and spawn slots and builds cars from them. A caller gets a template and a
 * slot, then hands both to Spawn, which creates the car through CarFactory and attaches the
 * adapter for its driver. Both template lookups keep static caches shared by all spawners in the
 * process. A CarCreationUndo made before a Spawn under the same root can remove what a failed
 * creation left.
 */
#include "race/CarSpawner.h"

#include <algorithm>
#include <filesystem>
#include <map>

#include "config/cars/CarData.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/ObjectTemplate.h"
#include "platform/engine/services/Resources.h"
#include "race/DrivenCarAdapter.h"
#include "simulation/car/CarFactory.h"
#include "simulation/car/ICar.h"
#include "simulation/physics/CarTemplate.h"
#include "simulation/track/TrackController.h"

namespace torvane {

namespace {

// Cars are dropped onto the track rather than placed into it.
const Vector3 kSpawnLift(0.0f, 0.5f, 0.0f);

// The fallback when the car is null, names no prefab, or names one without a file.
constexpr const char* kSharedCarTemplate = "CarTemplates/RaceCar.json";

// The name must resolve to a path and a file must exist there; the first test also guards the
// dereference.
bool HasResource(const std::string& name) {
    const auto path = platform::engine::Resources::Resolve(name);
    return path && std::filesystem::exists(*path);
}

}  // namespace

// The cache is keyed by file name, not by car, so all cars on the fallback share one template
// object.
std::shared_ptr<const CarTemplate> CarSpawner::TemplateFor(const CarData* car) {
    static std::map<std::string, std::shared_ptr<const CarTemplate>> cache;
    std::string name = kSharedCarTemplate;
    if (car != nullptr && !car->CarPrefabName().empty() && HasResource(car->CarPrefabName() + ".json")) {
        name = car->CarPrefabName() + ".json";
    }
    auto found = cache.find(name);
    if (found != cache.end()) return found->second;
    // Stays null when the read fails, and that null is cached too: a failed template is not tried
    // again, and callers must check for it.
    std::shared_ptr<const CarTemplate> loaded;
    if (auto read = CarTemplate::Load(name)) loaded = std::make_shared<const CarTemplate>(*read);
    cache.emplace(name, loaded);
    return loaded;
}

std::shared_ptr<const platform::engine::ObjectTemplate> CarSpawner::VisualTemplateFor(const CarData& car) {
    static std::map<std::string, std::shared_ptr<const platform::engine::ObjectTemplate>> cache;
    const std::string& name = car.CarRemoteVisualName();
    if (name.empty()) return nullptr;
    auto found = cache.find(name);
    if (found == cache.end()) found = cache.emplace(name, platform::engine::ObjectTemplate::Load(name)).first;
    return found->second;
}

CarSpawner::CarSpawner(const ILayerAssigner& layerAssigner, const TrackController* trackController,
                       const GameData::SlipStreamingConfig& slipStreamingConfig, platform::engine::PhysicsScene& scene)
    : _layerAssigner(layerAssigner), _trackController(trackController), _slipStreamingConfig(slipStreamingConfig), _scene(scene) {}

// With four slots, 3 gives the last one, while -1 and 4 give null.
const platform::engine::Transform* CarSpawner::SpawnSlot(int spawnSlot) const {
    if (_trackController == nullptr || spawnSlot < 0) return nullptr;
    const auto& slots = _trackController->SpawnSlots();
    if (static_cast<std::size_t>(spawnSlot) >= slots.size()) return nullptr;
    return slots[static_cast<std::size_t>(spawnSlot)].Get();
}

ICar* CarSpawner::Spawn(Tag tag, const CarTemplate& carTemplate, platform::engine::Transform* root, const platform::engine::Transform& slot,
                        const NetworkData& networkData, const PhysicsData& physicsData, const CarDeck& deck) {
    // The first car gets 1, the third 4 and the 33rd 1 again, so a bit is unique only within 32
    // consecutive spawns.
    const int bitId = 1 << (_sequentialCarsCount % 32);
    ++_sequentialCarsCount;
    CarFactory factory(_layerAssigner, _trackController, _slipStreamingConfig, _scene);
    // The lift follows the world's y axis whatever the slot's rotation: a slot at y = 2 puts the
    // car at y = 2.5.
    const Vector3 position = slot.position() + kSpawnLift;
    ICar* car = tag == Tag::Player
                    ? factory.CreateLocalICar(bitId, carTemplate, root, position, slot.rotation(), networkData, physicsData, deck)
                    : factory.CreateICar(bitId, carTemplate, root, position, slot.rotation(), networkData, physicsData, deck);
    // Needs the finished car, whose address it keeps, and has to be in place before a driver is
    // added to the same entity.
    car->entity()->AddComponent<DrivenCarAdapter>(*car, _scene);
    return car;
}

CarCreationUndo::CarCreationUndo(platform::engine::Transform* root) : _root(root) {
    if (_root == nullptr) return;
    for (int i = 0; i < _root->childCount(); ++i) _before.push_back(_root->GetChild(i));
}

// Compares direct children by address with the earlier list: with A and B before and A, B and C
// now, only C goes.
void CarCreationUndo::DestroyNewObjects() const {
    if (_root == nullptr) return;
    // Collected first, because destroying a child inside the loop could shift the indices it walks
    // by.
    std::vector<platform::engine::Entity*> left;
    for (int i = 0; i < _root->childCount(); ++i) {
        const platform::engine::Transform* child = _root->GetChild(i);
        if (std::find(_before.begin(), _before.end(), child) == _before.end()) left.push_back(child->entity());
    }
    for (platform::engine::Entity* object : left) {
        if (object != nullptr && object->IsAlive()) platform::engine::Object::DestroyImmediate(object);
    }
}

}  // namespace torvane
