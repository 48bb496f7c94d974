/*
 * Plays one timed move between two key frames. StartPreview stores the frames and resets the
 * progress; Step then advances the factor by frame time, writes the blended pose to the transform
 * and lens, and runs the completion action once on arrival.
 */
#include "presentation/cameras/PreviewCamera.h"

#include <cmath>

#include "platform/engine/core/Time.h"
#include "presentation/cameras/ICameraLens.h"

namespace torvane {

PreviewCamera::PreviewCamera(platform::engine::Transform& camera, ICameraLens* lens) : _targetTransform(&camera), _camera(lens) {}

void PreviewCamera::StartPreview(const KeyFrame& a, const KeyFrame& b, float duration, std::function<void()> onFinish) {
    _initial = a;
    _final = b;
    _duration = duration;
    _onFinish = std::move(onFinish);
    _current = a;
    _finished = false;
    _factor = 0.0f;
}

void PreviewCamera::Step() {
    if (_finished) return;
    const float deltaTime = platform::engine::Time::deltaTime();
    // Without a positive, finite duration the move has nowhere to go but its end.
    _factor = _duration > 0.0f && std::isfinite(_duration) ? _factor + deltaTime / _duration : 1.0f;
    // The factor may overshoot: a 2 s move at 0.9 with a 0.3 s frame reaches 1.05, which the blend
    // clamps so the camera ends exactly on the last key frame.
    Lerp(_initial, _final, _current, _factor);
    if (_camera) _camera->SetFieldOfView(_current.FieldOfView);
    _targetTransform->SetPosition(_current.Position);
    _targetTransform->SetRotation(_current.Rotation);
    if (_factor >= 1.0f) {
        // Set before the action runs, because a StartPreview inside it clears the flag for the
        // next move.
        _finished = true;
        // The action may start the next move, which replaces _onFinish: run a copy.
        if (_onFinish) {
            const std::function<void()> onFinish = _onFinish;
            onFinish();
        }
    }
}

void PreviewCamera::Lerp(const KeyFrame& a, const KeyFrame& b, KeyFrame& output, float factor) {
    output.FieldOfView = MathHelpers::Lerp(a.FieldOfView, b.FieldOfView, factor);
    output.Position = Vector3::Lerp(a.Position, b.Position, factor);
    output.Rotation = Quaternion::Lerp(a.Rotation, b.Rotation, factor);
}

}  // namespace torvane
