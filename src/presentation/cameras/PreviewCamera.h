#pragma once

#include <functional>

#include "platform/engine/core/Transform.h"
#include "race/IGameCameraController.h"

namespace torvane {

class ICameraLens;

// Moves a camera from one key frame to another over a fixed time, blending position, rotation
// and field of view, and calls back when it arrives. Its owner steps it once per frame.
class PreviewCamera {
public:
    using KeyFrame = CameraKeyFrame;

    // The camera's transform and lens must outlive the preview camera; the lens may be none.
    PreviewCamera(platform::engine::Transform& camera, ICameraLens* lens);

    // The camera does not move until the next step. A move of no duration (or a non-finite
    // one) arrives on that step.
    void StartPreview(const KeyFrame& a, const KeyFrame& b, float duration, std::function<void()> onFinish);
    // Leaves the camera where it is; the completion action does not run.
    void StopPreview() { _finished = true; }
    // One frame of the move. The completion action may start the next move at once.
    void Step();

    bool Finished() const { return _finished; }
    float Factor() const { return _factor; }

    // The blend of a and b at factor (clamped to 0..1); the rotation is the normalised lerp.
    static void Lerp(const KeyFrame& a, const KeyFrame& b, KeyFrame& output, float factor);

private:
    platform::engine::Transform* _targetTransform;
    ICameraLens* _camera;
    KeyFrame _initial;
    KeyFrame _final;
    KeyFrame _current;
    float _factor = 0.0f;
    float _duration = 0.0f;
    bool _finished = true;
    std::function<void()> _onFinish;
};

}  // namespace torvane
