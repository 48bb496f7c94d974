#pragma once

#include <vector>

#include "simulation/EngineTypes.h"

namespace torvane {

class ICar;

namespace platform::engine {
class Transform;
}

// One pose of a camera sequence.
struct CameraKeyFrame {
    Vector3 Position;
    Quaternion Rotation;
    float FieldOfView = 60.0f;
};

// The race scene's camera as the race controllers drive it: the preview sequences before the
// start, the race camera's own objects, and the looks once the local car is done.
class IGameCameraController {
public:
    virtual ~IGameCameraController() = default;

    // Binds the race cameras to the local car once it is spawned: the transform they film (its
    // visual) and the race's audio listener, which they carry along.
    virtual void Setup(ICar& /*car*/, platform::engine::Transform* /*target*/, platform::engine::Transform* /*audioListener*/) {}

    // Plays the key frames in pairs, each pair over duration seconds.
    virtual void StartPreviewSequence(std::vector<CameraKeyFrame> keyframes, float duration, bool loop) = 0;
    // The race camera comes back.
    virtual void StopPreviewSequence() = 0;
    // The race scene's camera extras come on.
    virtual void TrackSceneLoaded() = 0;
    // The active race camera's behaviour once the local car has finished.
    virtual void SetRaceOver() = 0;
    // The camera that looks at the local car at the race end.
    virtual void StartRaceEndLookAt(ICar& car) = 0;
};

}  // namespace torvane
