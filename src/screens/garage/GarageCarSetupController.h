#pragma once

#include <cstddef>
#include <memory>

#include "foundation/core/UniqueId.h"
#include "platform/engine/core/Behaviour.h"
#include "platform/engine/core/Ref.h"
#include "platform/engine/math/Vector3.h"

namespace torvane {
class CarData;
}
namespace torvane::platform::engine {
class Transform;
}
namespace torvane::platform::render {
class Camera;
}

namespace torvane::screens {

// The garage camera's authored pose.
struct GarageCameraConfig {
    platform::engine::Vector3 Position;
    // Degrees.
    platform::engine::Vector3 EulerAngles;
    // Vertical, degrees.
    float Fov = 40.0f;
};

// On the garage scene's "GarageSpawn": the pivot the shown car stands on, and the camera's
// pose, which Setup puts the garage camera into.
class GarageCarSetupController final : public platform::engine::Behaviour {
public:
    static constexpr const char* kSpawnTag = "GarageSpawn";

    void Setup();
    platform::engine::Transform* GetCarPivot() const { return _carPivot.Get(); }
    // Puts the car's showroom model on the pivot in place of the one there; none clears it.
    // paintIndex: the car's place among the configured cars, which its picture's paint follows.
    void ShowCar(const std::shared_ptr<const CarData>& car, std::size_t paintIndex);
    // The stage on a new "GarageSpawn" object: a floor, the pivot turned by dragging, and the
    // camera of the garage scene, which it aims at the pivot.
    static GarageCarSetupController& Build(platform::render::Camera& camera);
    // The stage of the garage scene now; null outside it.
    static GarageCarSetupController* Find();

    platform::engine::Ref<platform::render::Camera> _camera;
    GarageCameraConfig _landscapeConfig;
    platform::engine::Ref<platform::engine::Transform> _carPivot;

private:
    std::size_t _paintIndex = 0;
    UniqueId _shownCar;
};

}  // namespace torvane::screens
