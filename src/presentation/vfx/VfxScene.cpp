/*
 * Runs the effect scene from its command line to its exit code. It takes its own flags out of the
 * arguments, leaves the rest to the sandbox host, builds the controller, the camera rig and the
 * stage, and then lets the host call back for each frame. The track and the cars come ready at
 * their own time, so the callback tests for each before using it.
 */
#include "presentation/vfx/VfxScene.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "platform/engine/core/Entity.h"
#include "platform/engine/core/World.h"
#include "platform/render/FrameHost.h"
#include "presentation/cameras/GameCameraController.h"
#include "presentation/sandbox/SandboxScene.h"
#include "presentation/scene/WindowInput.h"
#include "presentation/vfx/VFXSandboxController.h"
#include "presentation/vfx/VFXTestController.h"
#include "race/ICarVisual.h"
#include "simulation/car/ICar.h"
#include "simulation/track/TrackController.h"

namespace torvane {

using platform::engine::Entity;
namespace render = platform::render;

namespace {

// Removes the flag and its value, so that the host gets only what is left. False means the flag
// stood last with no value after it; an absent flag returns true and leaves value untouched.
bool TakeValue(std::vector<std::string>& arguments, std::string_view flag, std::optional<std::string>& value) {
    const auto found = std::find(arguments.begin(), arguments.end(), flag);
    if (found == arguments.end()) return true;
    if (std::next(found) == arguments.end()) return false;
    value = *std::next(found);
    arguments.erase(found, std::next(found, 2));
    return true;
}

// Missing text gives the fallback. Other text must be a number from end to end and within the
// range: for 1 to 1000, "12" gives 12, while "12x" (2 of 3 characters used), "0" and "abc" (stoi
// throws) give nullopt.
std::optional<int> Whole(const std::optional<std::string>& text, int fallback, int low, int high) {
    if (!text) return fallback;
    try {
        std::size_t used = 0;
        const int value = std::stoi(*text, &used);
        if (used == text->size() && value >= low && value <= high) return value;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

}  // namespace

int RunVfxScene(std::vector<std::string> arguments, std::ostream& out, std::ostream& err) {
    std::optional<std::string> trackName;
    std::optional<std::string> carsText;
    std::optional<std::string> effect;
    std::optional<std::string> frameText;
    if (!TakeValue(arguments, "--vfx-scene", trackName) || !TakeValue(arguments, "--cars", carsText) ||
        !TakeValue(arguments, "--effect", effect) || !TakeValue(arguments, "--effect-frame", frameText) || !trackName) {
        err << "torvane: --vfx-scene needs a track's id or title\n";
        return 2;
    }
    const auto carCount = Whole(carsText, 4, 1, 1000);
    const auto effectFrame = Whole(frameText, 60, 0, 100000);
    // "prepare1" .. "spawn3": the kind of effect and the ability slot.
    const std::string chosen = effect.value_or("none");
    const bool prepare = chosen.starts_with("prepare");
    const bool affect = chosen.starts_with("affect");
    const bool spawn = chosen.starts_with("spawn");
    // The digits '1' to '3' become 0 to 2. A kind without its digit ends in a letter and falls
    // outside that range: "affect" gives 't' - '1', which is 67, and is refused below.
    const int slot = (prepare || affect || spawn) ? chosen.back() - '1' : -1;
    if (!carCount || !effectFrame || (chosen != "none" && (slot < 0 || slot > 2))) {
        err << "torvane: --cars, --effect or --effect-frame has a bad value\n";
        return 2;
    }
    render::FrameHost::Options options;
    // Half a second into the asked effect, else as the sandbox.
    options.frames = chosen != "none" ? *effectFrame + SandboxStage::kScreenshotFrames / 2 : SandboxStage::kScreenshotFrames;
    options.title = "Torvane effects: " + *trackName;
    int code = 0;
    auto host = SandboxStage::OpenHost(arguments, options, err, code);
    if (!host) return code;
    std::string error;
    int result = 1;
    {
        const auto config = SandboxStage::Prepare(err);
        if (!config) return 1;
        const auto track = SandboxStage::FindTrack(*config, *trackName, err);
        if (!track) return 2;
        Entity* root = Entity::Create("VFXSandbox");
        root->SetActive(false);
        auto* controller = root->AddComponent<VFXSandboxController>();
        // Configure uses the sandbox that the controller's Awake finds or adds, so the object is
        // active again before that call.
        root->SetActive(true);
        if (!controller->Configure(config, track, SandboxStage::Cars(*config, *carCount), error)) {
            err << "torvane: " << error << "\n";
            return 2;
        }
        GameCameraController* cameras = GameCameraController::CreateRig();
        cameras->SetActiveCamera(GameplayCameraType::BehindLow);
        controller->Sandbox().SetCameraController(cameras);
        // The controller's Awake put this component on the same object.
        auto* test = root->GetComponent<VFXTestController>();
        test->Setup(cameras, controller);
        WindowInput input;
        SandboxStage stage;
        std::vector<ICar*> cars;
        bool following = false;
        int frame = 0;
        result = host->Run([&input](const render::InputEvent& event) { input.Push(event); },
                           [&](render::Renderer& renderer) {
                               SandboxController& sandbox = controller->Sandbox();
                               // Built once, on the first frame with both a ready sandbox and a
                               // track controller. Earlier frames are still drawn.
                               if (sandbox.Ready() && !stage.built() && sandbox.GetTrackController() != nullptr) {
                                   stage.Build(sandbox.GetTrackController()->transform(), sandbox.GetTrackController()->Built());
                               }
                               cars.clear();
                               for (const auto& [id, car] : sandbox.AllCars()) cars.push_back(car);
                               // The camera needs a car to follow, so it is set up once, on the
                               // first frame that has one.
                               if (!following && !cars.empty()) {
                                   following = true;
                                   ICarVisual* visual = sandbox.Visual(0);
                                   auto* listener = Entity::Create("AudioListener");
                                   cameras->Setup(*cars.front(), visual ? visual->transform() : nullptr, listener->transform());
                               }
                               // Counts drawn frames from 0, including those before the cars
                               // exist. With the default 60, the effect starts on the 61st frame;
                               // Prepare and Affect do nothing if the target car is not there by
                               // then.
                               if (frame++ == *effectFrame) {
                                   if (prepare) test->Prepare(slot);
                                   if (affect) test->Affect(slot);
                                   if (spawn) test->Spawn(slot);
                               }
                               stage.Draw(renderer, cameras, cars, cars.empty() ? nullptr : cars.front());
                           });
        // A run in which the track never became ready counts as failed, whatever the host
        // returned.
        if (!controller->Sandbox().Ready()) {
            err << "torvane: the effect scene could not load its track\n";
            result = 1;
        }
        // The world is cleared while the configuration, the track data and the stage are still in
        // scope. The readiness test above comes first, since it needs the controller.
        platform::engine::World::Reset();
    }
    if (result == 0 && options.screenshot) out << "torvane: wrote " << options.screenshot->string() << "\n";
    return result;
}

}  // namespace torvane
