#pragma once

#include "race/IGameCameraController.h"

namespace torvane {

// The race camera where there is none (the server, a headless race): every call does nothing.
class NullGameCameraController final : public IGameCameraController {
public:
    void StartPreviewSequence(std::vector<CameraKeyFrame>, float, bool) override {}
    void StopPreviewSequence() override {}
    void TrackSceneLoaded() override {}
    void SetRaceOver() override {}
    void StartRaceEndLookAt(ICar&) override {}
};

}  // namespace torvane
