#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/core/Behaviour.h"
#include "platform/engine/math/Color.h"

namespace torvane {
class PlayerPodiumTag;
}

namespace torvane::platform::engine {
class Entity;
class Transform;
}  // namespace torvane::platform::engine

namespace torvane::screens {

// The podium scene's places: the pose the podium camera starts from, one anchor per place
// (element k holds the car of place k + 1) and one name tag per place in the same order.
class Podium final : public platform::engine::Behaviour {
public:
    static constexpr std::string_view SpawnTag = "PodiumSpawn";
    static constexpr std::string_view CameraTag = "PodiumCamera";
    static constexpr int kPlaces = 8;

    // Builds the places, their steps and tags under a new object tagged PodiumSpawn, and puts the
    // camera at the start pose.
    static Podium& Build(platform::engine::Transform& camera);

    platform::engine::Transform* Camera() const { return _camera; }
    const std::vector<platform::engine::Transform*>& CarsOrderedPosition() const { return _carsOrderedPosition; }
    const std::vector<PlayerPodiumTag*>& CarsOrderedTags() const { return _carsOrderedTags; }

    // A car body of boxes, as the race's collider gives its shape, in that paint under `parent`.
    static platform::engine::Entity* CreateCarVisual(platform::engine::Transform& parent, platform::engine::Color paint);

private:
    platform::engine::Transform* _camera = nullptr;
    std::vector<platform::engine::Transform*> _carsOrderedPosition;
    std::vector<PlayerPodiumTag*> _carsOrderedTags;
};

}  // namespace torvane::screens
