#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/core/Time.h"
#include "race/IGameCameraController.h"
#include "race/IRaceScreens.h"

namespace torvane::testing {

// What a race asked of its screens or its camera, and the engine time it asked at.
struct RecordedCall {
    std::string what;
    float at = 0.0f;
};

// A race camera that writes down each sequence it is asked to play: "preview", the number of
// key frames, "looping" for a loop, and the last key frame's field of view.
class RecordingCamera final : public IGameCameraController {
public:
    void StartPreviewSequence(std::vector<CameraKeyFrame> keyframes, float, bool loop) override {
        std::string what = "preview " + std::to_string(keyframes.size());
        if (loop) what += " looping";
        if (!keyframes.empty()) what += " fov " + std::to_string(static_cast<int>(keyframes.back().FieldOfView));
        Note(what);
    }
    void StopPreviewSequence() override { Note("stop"); }
    void TrackSceneLoaded() override { Note("scene"); }
    void SetRaceOver() override { Note("race over"); }
    void StartRaceEndLookAt(ICar&) override { Note("look at"); }

    std::vector<RecordedCall> calls;

private:
    void Note(std::string what) { calls.push_back({std::move(what), platform::engine::Time::time()}); }
};

// Screens that hand the race a recording camera and write down the final positions shown.
class RecordingRaceScreens final : public IRaceScreens {
public:
    std::shared_ptr<IGameCameraController> CameraController() override { return camera; }
    void ShowFinalPosition(int position) override {
        finalPositions.push_back({"position " + std::to_string(position), platform::engine::Time::time()});
    }

    std::shared_ptr<RecordingCamera> camera = std::make_shared<RecordingCamera>();
    std::vector<RecordedCall> finalPositions;
};

}  // namespace torvane::testing
