#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/CameraStackData.h"
#include "platform/engine/core/Ref.h"
#include "platform/render/Camera.h"

namespace torvane::app {

// Keeps exactly one base camera enabled and stacks the overlay cameras of the current state on
// it. The overlay list it fills is the base camera's own (its CameraStackData), not a copy.
class CameraStackManager {
public:
    using CameraRef = platform::engine::Ref<platform::render::Camera>;

    struct CameraCache {
        CameraRef Camera;
        platform::engine::Ref<CameraStackData> Data;
    };

    // Records the camera as the default and last enabled base camera, and disables it.
    explicit CameraStackManager(platform::render::Camera& baseCamera);

    // Enables the one base camera among the tagged ones (the default one when none is tagged)
    // and stacks the tagged overlays on it in the order found. With more than one tagged base
    // camera the error is logged and the first one found is used, so the screen never goes black.
    void SetCamerasAuto(const std::vector<std::string>& cameraTags);
    // Appends the cameras of that tag to the current stack (the default camera's when there is
    // none yet); false when no object carries the tag.
    bool AddOverlay(const std::string& cameraTag);
    // The tagged cameras on active objects, split into base and overlay cameras.
    std::pair<std::vector<CameraRef>, std::vector<CameraRef>> GetCameras(const std::vector<std::string>& cameraTags) const;
    void Clear();
    void Remove(const std::string& cameraTag);

    // The base camera last enabled, null when it is gone.
    platform::render::Camera* CurrentBase() const { return _prevCameraBase.Camera.Get(); }
    // The current overlay list, empty when there is none.
    std::vector<CameraRef> CurrentStack() const;

private:
    static CameraCache CacheOf(platform::render::Camera& camera);
    std::vector<CameraRef>* Stack() const;

    CameraCache _defaultCameraBase;
    CameraCache _prevCameraBase;
    bool _hasStack = false;
};

}  // namespace torvane::app
