#pragma once

#include <vector>

#include "platform/engine/core/Ref.h"
#include "platform/engine/core/Transform.h"
#include "race/IGameCameraController.h"

namespace torvane {

// The camera poses of the preview sequences before a race, worked out from the track's own
// transforms: the fly-over along the preview path, the look at the grid while the cars wait,
// and the two shots around the local car in the last seconds of the countdown.
struct PreviewCameraTables {
    // s per pair of fly-over poses.
    static constexpr float TrackPreviewPairTime = 20.0f;
    // s per countdown shot.
    static constexpr float CountdownShotTime = 1.1f;

    // One pose per live point of the preview path, at a wide field of view.
    static std::vector<CameraKeyFrame> TrackPreview(const std::vector<platform::engine::Ref<platform::engine::Transform>>& previewPath);
    // Count 3 looks back at the car from in front, count 2 from its side; other counts have no shot.
    static std::vector<CameraKeyFrame> CountdownShot(int count, const platform::engine::Transform& slot);
    // In front of the first slot, facing the grid.
    static std::vector<CameraKeyFrame> GridFront(const platform::engine::Transform& first);
    // The grid front, then behind the last used slot looking forward.
    static std::vector<CameraKeyFrame> GridFrontAndBack(const platform::engine::Transform& first, const platform::engine::Transform& back);
};

}  // namespace torvane
