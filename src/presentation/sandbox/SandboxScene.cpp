/*
 * Opens a window or offscreen context and runs bots round one named track until the host's loop
 * ends. RunSandboxScene takes its own flags first, leaves the rest to OpenHost, then calls
 * Prepare, FindTrack and Cars in that order, since the later two read the configuration Prepare
 * returns. The track becomes ready while frames are already running, so the frame callback polls
 * for it and calls Build once; until then Draw only clears to the sky colour. After that each
 * frame refills the car list, places the render camera and draws the scene.
 */
#include "presentation/sandbox/SandboxScene.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "cli/HeadlessRaceSettings.h"
#include "config/database/ConfigDatabase.h"
#include "foundation/tasks/MainThreadDispatcher.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Time.h"
#include "platform/engine/core/World.h"
#include "platform/engine/services/Random.h"
#include "platform/engine/services/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameHost.h"
#include "presentation/audience/AudienceAnimationType.h"
#include "presentation/audience/AudienceManager.h"
#include "presentation/cameras/CameraConfig.h"
#include "presentation/cameras/GameCameraController.h"
#include "presentation/car/CarVisual.h"
#include "presentation/flypath/FlyPath.h"
#include "presentation/flypath/FlyPathAsset.h"
#include "presentation/scene/RaceScene.h"
#include "race/RaceTrack.h"
#include "simulation/car/ICar.h"
#include "simulation/track/TrackComponents.h"
#include "simulation/track/TrackController.h"

namespace torvane {

using platform::engine::Entity;
namespace render = platform::render;

// Whatever TakeOptions leaves over is refused, so a caller must take its own flags out of the
// arguments first. A bad command line gives exit code 2 and a context that does not open gives 1;
// on success the code stays as the caller set it.
std::unique_ptr<render::FrameHost> SandboxStage::OpenHost(std::vector<std::string>& arguments, render::FrameHost::Options& options,
                                                          std::ostream& err, int& code) {
    std::string error;
    if (!render::FrameHost::TakeOptions(arguments, options, error)) {
        err << "torvane: " << error << "\n" << render::FrameHost::Usage();
        code = 2;
        return nullptr;
    }
    if (!arguments.empty()) {
        err << "torvane: unexpected argument " << arguments.front() << "\n";
        code = 2;
        return nullptr;
    }
    auto host = render::FrameHost::Open(options, error);
    if (!host) {
        err << "torvane: " << error << "\n";
        code = 1;
    }
    return host;
}

std::shared_ptr<ConfigDatabase> SandboxStage::Prepare(std::ostream& err) {
    std::error_code folderError;
    // The error_code overload makes a folder that cannot be examined count as missing instead of
    // throwing. The test comes before the world is reset, so a failure here leaves the world as it
    // was.
    if (const auto folder = platform::engine::Resources::DataFolder(); !std::filesystem::is_directory(folder, folderError)) {
        err << "torvane: no game data at " << folder.string() << " (TORVANE_DATA names the data folder)\n";
        return nullptr;
    }
    platform::engine::World::Reset();
    MainThreadDispatcher::Attach();
    TrackComponents::Register();
    CarVisual::Register();
    // A fixed seed, so each run starts from the same random sequence.
    platform::engine::Random::InitState(1);
    std::string error;
    auto config = ConfigDatabase::LoadBuiltIn(error);
    // Cars() reads the first engine record without looking whether there is one, so an empty
    // engine table has to be turned away here.
    if (!config || config->Cars().Count() == 0 || config->CarEngines().Count() == 0) {
        err << "torvane: the built-in configuration could not be loaded: " << (error.empty() ? "it lists no cars" : error) << "\n";
        return nullptr;
    }
    CameraConfig::Setup();
    return config;
}

std::shared_ptr<const TrackData> SandboxStage::FindTrack(const ConfigDatabase& config, const std::string& idOrName, std::ostream& err) {
    if (auto track = FindHeadlessTrack(config, idOrName)) return track;
    err << "torvane: no track \"" << idOrName << "\"; the shipped tracks are:\n";
    for (const auto& shipped : HeadlessTracks(config)) err << "  " << shipped->TrackTitle() << "  " << shipped->Id().ToString() << "\n";
    return nullptr;
}

// Wraps round a short list: with 3 configured cars and a count of 5 the indices are 0, 1, 2, 0, 1.
// An empty list stops the loop before its first pass, which also keeps the modulo from dividing by
// zero.
std::vector<SandboxController::SandboxCar> SandboxStage::Cars(const ConfigDatabase& config, int count) {
    std::vector<SandboxController::SandboxCar> cars;
    const auto carList = config.Cars().Values();
    for (int i = 0; i < count && !carList.empty(); ++i) {
        cars.push_back({carList[static_cast<std::size_t>(i) % carList.size()], config.CarEngines().begin()->second,
                        config.CarGearboxes().begin()->second, config.CarIntakes().begin()->second, config.CarSuspensions().begin()->second,
                        config.CarBrakingSystems().begin()->second});
    }
    return cars;
}

// Defined here because the header only forward-declares RaceScene, and the unique_ptr needs the
// complete type to destroy it.
SandboxStage::SandboxStage() = default;
SandboxStage::~SandboxStage() = default;

// Call it once: a second call would add another SandboxView entity. The frame callback tests
// built() for this.
void SandboxStage::Build(const platform::engine::Transform* trackRoot, std::shared_ptr<const BuiltTrack> built) {
    _scene = std::make_unique<RaceScene>(built, trackRoot);
    auto* view = Entity::Create("SandboxView");
    _camera = view->AddComponent<render::Camera>();
    _camera->clearFlags = render::Camera::ClearFlags::Color;
    _camera->backgroundColor = RaceScene::Sky;
}

void SandboxStage::Draw(render::Renderer& renderer, const GameCameraController* cameras, std::span<ICar* const> cars, const ICar* player) {
    if (!_scene || _camera == nullptr) {
        renderer.Clear(RaceScene::Sky, true);
        return;
    }
    // A viewpoint wins over the game cameras. It is a bare transform without a lens, so the field
    // of view is set here as well; otherwise the last game camera's would remain. With neither,
    // the camera stays where it was.
    if (_viewpoint != nullptr) {
        _camera->transform()->SetPosition(_viewpoint->position());
        _camera->transform()->SetRotation(_viewpoint->rotation());
        _camera->fieldOfView = 60.0f;
    } else if (cameras != nullptr) {
        FollowGameCamera(*cameras, *_camera);
    }
    if (player != nullptr) CheerAt(*player);
    _scene->CapturePoses(cars);
    _scene->Draw(renderer, *_camera, cars, player);
}

// Two distances keep a crowd from cheering over and over while the car hovers near one limit. A
// car at 24 sets the cheer off, at 30 nothing happens, at 46 the crowd is armed again, and the
// next approach below 25 cheers anew.
void SandboxStage::CheerAt(const ICar& car) {
    static constexpr float kCheerDistance = 25.0f;
    static constexpr float kRearmDistance = 45.0f;
    static constexpr std::int32_t kCheers[] = {static_cast<std::int32_t>(AudienceAnimationType::ClappingStand),
                                               static_cast<std::int32_t>(AudienceAnimationType::ClappingSit)};
    const auto& crowds = _scene->Crowds();
    // One flag per crowd, by index. Resizing keeps the flags already set and starts added ones as
    // not yet cheered.
    _cheered.resize(crowds.size(), false);
    for (std::size_t i = 0; i < crowds.size(); ++i) {
        const float distance = platform::engine::Vector3::Distance(crowds[i]->transform()->position(), car.transform()->position());
        if (!_cheered[i] && distance < kCheerDistance) {
            crowds[i]->TriggerAnimation(kCheers, 0.7f, false, true);
            _cheered[i] = true;
        } else if (_cheered[i] && distance > kRearmDistance) {
            _cheered[i] = false;
        }
    }
}

namespace {

// Takes "--flag VALUE" out of the arguments; false when the flag is there without a value.
bool TakeValue(std::vector<std::string>& arguments, std::string_view flag, std::optional<std::string>& value) {
    // An absent flag also returns true and leaves the value empty, so a caller must check a
    // required one itself. Only the first occurrence is taken; a repeated flag stays in the
    // arguments.
    const auto found = std::find(arguments.begin(), arguments.end(), flag);
    if (found == arguments.end()) return true;
    if (std::next(found) == arguments.end()) return false;
    // Copied before the erase, which invalidates the iterator.
    value = *std::next(found);
    arguments.erase(found, std::next(found, 2));
    return true;
}

}  // namespace

// Returns 2 for bad arguments, an unknown track or a refused sandbox set-up, 1 when the data, the
// context or the track cannot be had, and otherwise what the host's loop returns.
int RunSandboxScene(std::vector<std::string> arguments, std::ostream& out, std::ostream& err) {
    std::optional<std::string> trackName;
    std::optional<std::string> carsText;
    std::optional<std::string> flyPath;
    if (!TakeValue(arguments, "--sandbox-scene", trackName) || !TakeValue(arguments, "--cars", carsText) ||
        !TakeValue(arguments, "--fly-path", flyPath) || !trackName) {
        err << "torvane: --sandbox-scene needs a track's id or title (and --cars a number)\n";
        return 2;
    }
    int carCount = 4;
    if (carsText) {
        try {
            std::size_t used = 0;
            carCount = std::stoi(*carsText, &used);
            // stoi stops at the first character that does not fit: "4x" gives 4 with one character
            // used out of two, and is refused here. The throw joins stoi's own exceptions for text
            // without a number and for overflow.
            if (used != carsText->size() || carCount < 1) throw std::invalid_argument("cars");
        } catch (const std::exception&) {
            err << "torvane: --cars takes a whole number of cars from 1\n";
            return 2;
        }
    }
    render::FrameHost::Options options;
    // Set before OpenHost, so that the command line can still override it.
    options.frames = SandboxStage::kScreenshotFrames;
    options.title = "Torvane sandbox: " + *trackName;
    int code = 0;
    // The GL context first and last: the scene's meshes release their GPU objects into it.
    auto host = SandboxStage::OpenHost(arguments, options, err, code);
    if (!host) return code;
    std::string error;
    int result = 1;
    {
        const auto config = SandboxStage::Prepare(err);
        if (!config) return 1;
        const auto track = SandboxStage::FindTrack(*config, *trackName, err);
        if (!track) return 2;
        auto* sandbox = Entity::Create("Sandbox")->AddComponent<SandboxController>();
        if (!sandbox->Configure(config, track, SandboxStage::Cars(*config, carCount), error)) {
            err << "torvane: " << error << "\n";
            return 2;
        }
        GameCameraController* cameras = GameCameraController::CreateRig();
        cameras->SetActiveCamera(GameplayCameraType::BehindLow);
        sandbox->SetCameraController(cameras);
        SandboxStage stage;
        std::vector<ICar*> cars;
        bool following = false;
        result = host->Run([](const render::InputEvent&) {},
                           [&](render::Renderer& renderer) {
                               // Runs in one frame only, as built() is true afterwards. The fly
                               // path waits until now because it is placed in the track's
                               // transform; a path that fails to load is reported but does not end
                               // the run.
                               if (sandbox->Ready() && !stage.built() && sandbox->GetTrackController() != nullptr) {
                                   stage.Build(sandbox->GetTrackController()->transform(), sandbox->GetTrackController()->Built());
                                   if (flyPath) {
                                       std::string pathError;
                                       const FlyPath* path =
                                           FlyPathAsset::Load(*flyPath, sandbox->GetTrackController()->transform(), pathError);
                                       if (path == nullptr) err << "torvane: " << pathError << "; the chase camera films\n";
                                       stage.FilmFrom(path != nullptr ? path->transform() : nullptr);
                                   }
                               }
                               cars.clear();
                               for (const auto& [id, car] : sandbox->AllCars()) cars.push_back(car);
                               // Once, when the first car exists; without the flag every frame
                               // would add another listener.
                               if (!following && !cars.empty()) {
                                   following = true;
                                   ICarVisual* visual = sandbox->Visual(0);
                                   auto* listener = Entity::Create("AudioListener");
                                   cameras->Setup(*cars.front(), visual ? visual->transform() : nullptr, listener->transform());
                               }
                               // The first car passes as the player: it wears the player's colour
                               // and sets off the crowds.
                               stage.Draw(renderer, cameras, cars, cars.empty() ? nullptr : cars.front());
                           });
        // Also reached when the loop ends before loading has finished. Must precede the reset
        // below, since the sandbox is a component in that world.
        if (!sandbox->Ready()) {
            err << "torvane: the sandbox could not load its track\n";
            result = 1;
        }
        platform::engine::World::Reset();
    }
    if (result == 0 && options.screenshot) out << "torvane: wrote " << options.screenshot->string() << "\n";
    return result;
}

}  // namespace torvane
