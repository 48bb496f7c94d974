#pragma once

#include "platform/engine/core/ScriptBehaviour.h"
#include "platform/engine/input/Input.h"
#include "presentation/cameras/CameraConfig.h"

namespace torvane {

class ICar;
class ICameraLens;

// A gameplay camera: a component on a camera object that films the local car and moves the
// race's audio listener with it. The switcher enables the active one.
class ICamera : public platform::engine::ScriptBehaviour {
public:
    using Transform = platform::engine::Transform;

    // Binds the camera to the car, the transform it films (the car's visual) and the listener.
    virtual void Setup(ICar& /*car*/, Transform* /*target*/, Transform* /*audioListener*/, const CameraConfig::Config& /*config*/) {}
    virtual void ConfigUpdated(const CameraConfig::Config& config) = 0;
    virtual void UpdateOrientation(platform::engine::DeviceOrientation orientation) = 0;
    virtual void SetRaceOver() {}
    virtual void SetBobEnable(bool /*enable*/) {}
    virtual void LookBack(bool /*enable*/) {}
    virtual bool IsLookingBack() const { return false; }
    virtual void SetUsingNitro(bool /*usingNitro*/) {}
    // Depth of the target in the camera's frame, refreshed after every follow update.
    virtual float CarCameraDistance() const = 0;
    // The lens on the camera's own object; none when the object has none.
    virtual ICameraLens* Camera() const = 0;

protected:
    ICamera() = default;
    virtual void SetCarCameraDistance(float distance) = 0;
};

}  // namespace torvane
