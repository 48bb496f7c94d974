#pragma once

#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/core/Transform.h"
#include "platform/render/FrameHost.h"
#include "platform/render/Renderer.h"
#include "race/sandbox/SandboxController.h"

namespace torvane {

class GameCameraController;
class RaceScene;
struct BuiltTrack;

namespace platform::render {
class Camera;
}

// What the sandbox scene and the visual-effect scenes share: the program's set-up, the
// configured cars, and the track drawn as the races draw it, with the stands beside the road
// and a render camera that follows the gameplay camera rig.
class SandboxStage {
public:
    // False with the reason on `err` when the data or the configuration cannot be had.
    static std::shared_ptr<ConfigDatabase> Prepare(std::ostream& err);
    // The shipped track by id or title, else none with the list written to `err`.
    static std::shared_ptr<const TrackData> FindTrack(const ConfigDatabase& config, const std::string& idOrName, std::ostream& err);
    // The configuration's cars in turn, each with the first record of every part table.
    static std::vector<SandboxController::SandboxCar> Cars(const ConfigDatabase& config, int count);
    // The track loads over the first frames: a screenshot is taken a second in, unless
    // --frames says otherwise.
    static constexpr int kScreenshotFrames = 60;
    // Takes the frame options left in `arguments` into `options` and opens the window or the
    // offscreen context; none, with the reason on `err` and the exit code in `code`, when an
    // option is bad or no context opens.
    static std::unique_ptr<platform::render::FrameHost> OpenHost(std::vector<std::string>& arguments,
                                                                 platform::render::FrameHost::Options& options, std::ostream& err,
                                                                 int& code);

    SandboxStage();
    ~SandboxStage();

    // Once the track is in: the scene to draw and the stands beside the road.
    void Build(const platform::engine::Transform* trackRoot, std::shared_ptr<const BuiltTrack> built);
    bool built() const { return _scene != nullptr; }
    void Draw(platform::render::Renderer& renderer, const GameCameraController* cameras, std::span<ICar* const> cars, const ICar* player);
    // Films from this object's pose (a fly path's) instead of the gameplay camera; none goes back.
    void FilmFrom(const platform::engine::Transform* viewpoint) { _viewpoint = viewpoint; }

private:
    // A stand's crowd cheers as the first car comes by, once per pass.
    void CheerAt(const ICar& car);

    std::unique_ptr<RaceScene> _scene;
    std::vector<bool> _cheered;
    platform::render::Camera* _camera = nullptr;
    const platform::engine::Transform* _viewpoint = nullptr;
};

// `torvane --sandbox-scene TRACK [--cars N] [--fly-path NAME] [--screenshot FILE.png [--frames N]
// [--size WxH]]`: bots on a track with their visuals, the camera behind the first, or flying
// along a path of data/FlyPaths placed in the track's frame; the exit code.
int RunSandboxScene(std::vector<std::string> arguments, std::ostream& out, std::ostream& err);

}  // namespace torvane
