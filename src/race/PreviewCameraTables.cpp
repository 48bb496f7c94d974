/*
 * Computes camera poses from track transforms and keeps no state. Sideways and lengthwise offsets
 * follow the slot's own axes, while height is added along the world's up axis. GridFrontAndBack
 * extends the result of GridFront, so a change to the front shot alters both sequences.
 */
#include "race/PreviewCameraTables.h"

namespace torvane {

using platform::engine::Transform;

std::vector<CameraKeyFrame> PreviewCameraTables::TrackPreview(const std::vector<platform::engine::Ref<Transform>>& previewPath) {
    std::vector<CameraKeyFrame> keyframes;
    for (const auto& point : previewPath) {
        // Empty points are skipped, so the result may be shorter than the path, or empty.
        if (point) keyframes.push_back({point->position(), point->rotation(), 70.0f});
    }
    return keyframes;
}

std::vector<CameraKeyFrame> PreviewCameraTables::CountdownShot(int count, const Transform& slot) {
    const Vector3 up = Vector3::Up();
    const Vector3 right = slot.right();
    const Vector3 forward = slot.forward();
    const Vector3 base = slot.position() + up;
    if (count == 3) {
        // The half turn makes a camera placed ahead of the car look back at it.
        const Quaternion facing = slot.rotation() * Quaternion::AngleAxis(180.0f, up);
        return {{base - right + forward * 2.0f, facing, 60.0f}, {base - right + forward * 4.0f, facing, 60.0f}};
    }
    if (count == 2) {
        const Quaternion side = slot.rotation() * Quaternion::AngleAxis(90.0f, up);
        // The camera stays 3 units to the side while sliding from 0.8 ahead to 0.8 behind, and the
        // field of view widens from 60 to 80.
        return {{base + forward * 0.8f - right * 3.0f, side * Quaternion::AngleAxis(-2.0f, Vector3::Forward()), 60.0f},
                {base - forward * 0.8f - right * 3.0f, side * Quaternion::AngleAxis(-10.0f, up), 80.0f}};
    }
    return {};
}

std::vector<CameraKeyFrame> PreviewCameraTables::GridFront(const Transform& first) {
    const Vector3 up = Vector3::Up();
    const Quaternion facing = first.rotation() * Quaternion::AngleAxis(180.0f, up);
    return {{first.position() + up - first.right() * 0.5f + first.forward() * 4.0f, facing, 60.0f},
            {first.position() + up * 1.2f + first.right() * 0.5f + first.forward() * 3.5f, facing, 60.0f}};
}

std::vector<CameraKeyFrame> PreviewCameraTables::GridFrontAndBack(const Transform& first, const Transform& back) {
    const Vector3 up = Vector3::Up();
    std::vector<CameraKeyFrame> keyframes = GridFront(first);
    // Behind the slot the forward offset is subtracted and the rotation needs no half turn.
    keyframes.push_back({back.position() + up - back.right() * 0.5f - back.forward() * 4.0f, back.rotation(), 60.0f});
    keyframes.push_back({back.position() + up * 1.2f + back.right() * 0.5f - back.forward() * 3.5f, back.rotation(), 60.0f});
    return keyframes;
}

}  // namespace torvane
