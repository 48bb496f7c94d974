#pragma once

#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/core/Transform.h"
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

    SandboxStage();
    ~SandboxStage();

    // Once the track is in: the scene to draw and the stands beside the road.
    void Build(const TrackData& track, const platform::engine::Transform* trackRoot, std::shared_ptr<const BuiltTrack> built);
    bool built() const { return _scene != nullptr; }
    void Draw(platform::render::Renderer& renderer, const GameCameraController* cameras, std::span<ICar* const> cars, const ICar* player);

private:
    std::unique_ptr<RaceScene> _scene;
    platform::render::Camera* _camera = nullptr;
};

// `torvane --sandbox-scene TRACK [--cars N] [--screenshot FILE.png [--frames N] [--size WxH]]`:
// bots on a track with their visuals, the camera behind the first; the exit code.
int RunSandboxScene(std::vector<std::string> arguments, std::ostream& out, std::ostream& err);

}  // namespace torvane
