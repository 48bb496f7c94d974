#include "presentation/play/WindowedRace.h"

#include <charconv>
#include <chrono>
#include <exception>
#include <filesystem>
#include <functional>

#include "cli/CommandLine.h"
#include "cli/HeadlessControls.h"
#include "cli/HeadlessHudTutorialController.h"
#include "cli/HeadlessProfile.h"
#include "cli/HeadlessRace.h"
#include "cli/HeadlessRaceSettings.h"
#include "config/database/ConfigDatabase.h"
#include "config/json/EnumText.h"
#include "foundation/tasks/MainThreadDispatcher.h"
#include "foundation/text/LocalizationManager.h"
#include "match/ClientLocalMatch.h"
#include "match/MatchAnalytics.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/World.h"
#include "platform/engine/services/Random.h"
#include "platform/engine/services/Resources.h"
#include "platform/render/Camera.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/OffscreenContext.h"
#include "platform/render/PngWriter.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Window.h"
#include "platform/ui/Canvas.h"
#include "presentation/cameras/GameCameraController.h"
#include "presentation/controls/AccelerometerBreakTouchInput.h"
#include "presentation/controls/HudInputController.h"
#include "presentation/controls/HudInputView.h"
#include "presentation/controls/IControlsContext.h"
#include "presentation/controls/LeftRightBreakTouchInputController.h"
#include "presentation/hud/RaceHudView.h"
#include "presentation/scene/RaceScene.h"
#include "presentation/scene/WindowInput.h"
#include "race/ACircuitGameController.h"
#include "race/IRaceScreens.h"
#include "race/tutorial/TutorialComponents.h"
#include "services/ProfileAnalytics.h"
#include "simulation/car/ICar.h"
#include "simulation/track/TrackComponents.h"
#include "simulation/track/TrackController.h"

namespace torvane {

namespace render = platform::render;
using platform::engine::Entity;
using platform::engine::MainLoop;

namespace {

constexpr double kFrameStep = 1.0 / 60.0;
// Frames run after the race's end before a window closes by itself.
constexpr int kFramesAfterEnd = 180;

bool ParseInt(const std::string& text, long long low, long long high, long long& value) {
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && ptr == end && value >= low && value <= high;
}

bool ParseSeconds(const std::string& text, double& value) {
    const char* end = text.data() + text.size();
    auto [ptr, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && ptr == end && value >= 0.0 && value <= 3600.0;
}

// The player's side of the controls: the scheme asked for on the command line, the profile's
// progress, no head bob and no time away.
class WindowControlsContext final : public IControlsContext {
public:
    WindowControlsContext(ControlType scheme, std::shared_ptr<const IRaceProfile> profile)
        : _scheme(scheme), _profile(std::move(profile)) {}

    ControlType SelectedControl() const override { return _scheme; }
    int RaceCount() const override { return _profile->RaceCount(); }
    bool IsTutorialStepFinished(TutorialStep step) const override { return _profile->IsTutorialStepFinished(step); }
    bool HeadBob() const override { return false; }
    double DaysSinceLastSession() const override { return 0.0; }
    platform::engine::Event<GameplayCameraType>& CameraTypeChanged() override { return _cameraTypeChanged; }
    platform::engine::Event<bool>& HeadBobChanged() override { return _headBobChanged; }

private:
    ControlType _scheme;
    std::shared_ptr<const IRaceProfile> _profile;
    platform::engine::Event<GameplayCameraType> _cameraTypeChanged;
    platform::engine::Event<bool> _headBobChanged;
};

// The tutorial as the windowed race plays it: the flow that needs nobody at the screen decides,
// and the HUD shows the tips it is asked for. The pop-up, the coach's ready button and the
// welcome's wait stay with the flow, so a race with no one at the screen never stalls.
class ShownTutorialTips final : public IHudTutorialController {
public:
    ShownTutorialTips(std::shared_ptr<IHudTutorialController> flow, std::shared_ptr<HudTutorialController> shown)
        : _flow(std::move(flow)), _shown(std::move(shown)) {}

    platform::engine::Event<float>& EventSetGameSpeed() override { return _flow->EventSetGameSpeed(); }
    bool ControlSelected() const override { return _flow->ControlSelected(); }
    void SetControlSelected(bool selected) override { _flow->SetControlSelected(selected); }
    bool WelcomeTipEnded() const override { return _flow->WelcomeTipEnded(); }

    void ShowWelcomeMessage() override { Both(&IHudTutorialController::ShowWelcomeMessage); }
    void ShowSpeedTip() override { Both(&IHudTutorialController::ShowSpeedTip); }
    void ShowCurveTip(int curveCount) override { Both(&IHudTutorialController::ShowCurveTip, curveCount); }
    void ShowBrakeTip(int curveCount) override { Both(&IHudTutorialController::ShowBrakeTip, curveCount); }
    void ShowBrakeGameplayTip() override { Both(&IHudTutorialController::ShowBrakeGameplayTip); }
    void ShowMiniGameTip() override { Both(&IHudTutorialController::ShowMiniGameTip); }
    void ShowRaceCoach() override { _flow->ShowRaceCoach(); }
    void ShowRaceCoachAfterName() override { Both(&IHudTutorialController::ShowRaceCoachAfterName); }
    void ShowNitroTip() override { Both(&IHudTutorialController::ShowNitroTip); }
    void ShowControllerPopUp(ControlChosen onChosen) override { _flow->ShowControllerPopUp(std::move(onChosen)); }

private:
    template <class... Args>
    void Both(void (IHudTutorialController::*show)(Args...), Args... args) {
        (_flow.get()->*show)(args...);
        (_shown.get()->*show)(args...);
    }

    std::shared_ptr<IHudTutorialController> _flow;
    std::shared_ptr<HudTutorialController> _shown;
};

// The application around a windowed race: the controls, the race cameras and the HUD, which
// it makes on the race's first ask (by then the track is in) over a canvas of its own; the rest
// of the screens are not there.
class WindowedRaceScreens final : public IRaceScreens {
public:
    WindowedRaceScreens(std::shared_ptr<IHudInputController> input, std::shared_ptr<IHudTutorialController> tutorial,
                        GameCameraController* cameras, platform::ui::Canvas* canvas, std::function<const ACircuitGameController*()> race,
                        std::shared_ptr<const AssistConfig> assistConfig, std::shared_ptr<const IAssistPreferences> preferences,
                        RaceHudView::RacerTag racerTag, ControlType scheme)
        : _input(std::move(input)),
          _tutorial(std::move(tutorial)),
          _cameras(cameras),
          _canvas(canvas),
          _race(std::move(race)),
          _assistConfig(std::move(assistConfig)),
          _preferences(std::move(preferences)),
          _racerTag(racerTag),
          _scheme(scheme) {}

    HudControllers GetHud(GameState) override {
        const ACircuitGameController* race = _race ? _race() : nullptr;
        if (_hud == nullptr && race != nullptr && _canvas != nullptr) {
            RaceHudView::Dependencies dependencies;
            dependencies.common.assistConfig = _assistConfig;
            dependencies.common.preferences = _preferences;
            dependencies.input = _input;
            dependencies.cameraController = _cameras.Get();
            dependencies.racerTag = _racerTag;
            dependencies.tutorial.selectedControl = [scheme = _scheme] { return scheme; };
            _hud = RaceHudView::Create(*_canvas, *race, std::move(dependencies));
            if (_tutorial) _shownTips = std::make_shared<ShownTutorialTips>(_tutorial, _hud->Tutorial());
        }
        RaceHudView* hud = _hud.Get();
        if (hud == nullptr) return {nullptr, nullptr, _input, _tutorial};
        HudControllers controllers = hud->Controllers();
        controllers.Input = _input;
        controllers.Tutorial = _shownTips ? _shownTips : _tutorial;
        return controllers;
    }
    // The HUD listens to the race's cars and abilities: it goes first.
    void DestroyHud() {
        if (RaceHudView* hud = _hud.Get()) platform::engine::Object::DestroyImmediate(hud->entity());
    }
    std::shared_ptr<IGameCameraController> CameraController() override {
        // The rig belongs to the world; the race only borrows it.
        return {std::shared_ptr<IGameCameraController>{}, _cameras.Get()};
    }

private:
    std::shared_ptr<IHudInputController> _input;
    std::shared_ptr<IHudTutorialController> _tutorial;
    platform::engine::Ref<GameCameraController> _cameras;
    platform::ui::Canvas* _canvas;
    std::function<const ACircuitGameController*()> _race;
    std::shared_ptr<const AssistConfig> _assistConfig;
    std::shared_ptr<const IAssistPreferences> _preferences;
    RaceHudView::RacerTag _racerTag;
    ControlType _scheme;
    platform::engine::Ref<RaceHudView> _hud;
    std::shared_ptr<IHudTutorialController> _shownTips;
};

// The HUD's canvas drawn over the scene at the frame's size.
class CanvasHudLayer final : public IRaceHudLayer {
public:
    explicit CanvasHudLayer(platform::ui::Canvas* canvas) : _canvas(canvas) {}
    void Draw(render::Renderer& renderer) override {
        platform::ui::Canvas* canvas = _canvas.Get();
        if (canvas == nullptr) return;
        RaceHudView::FitScreen(*canvas, renderer.frameWidth(), renderer.frameHeight());
        canvas->Render(renderer);
    }

private:
    platform::engine::Ref<platform::ui::Canvas> _canvas;
};

}  // namespace

struct WindowedRace::Parts {
    WindowedRaceOptions options;
    // The HUD's texts in English, unless the application around has its own.
    std::unique_ptr<Oxbel::Modules::LocalizationManager> strings;
    std::shared_ptr<ConfigDatabase> config;
    std::shared_ptr<IRaceProfile> profile;
    std::unique_ptr<ClientLocalMatch> match;
    WindowInput input;
    platform::engine::Ref<GameCameraController> cameras;
    platform::engine::Ref<HudInputView> controlsView;
    std::shared_ptr<HudInputController> controls;
    platform::engine::Ref<render::Camera> camera;
    std::unique_ptr<RaceScene> scene;
    std::unique_ptr<IRaceHudLayer> hud;
    std::shared_ptr<WindowedRaceScreens> screens;
    std::vector<ICar*> cars;
    bool raceCoachEnded = false;
    int controlsWidth = 0;
    int controlsHeight = 0;
};

const char* WindowedRaceOptions::Usage() {
    return "       torvane --race versus|timetrial|tutorial1|tutorial2|tutorial3 [--track ID|NAME] [--laps N] [--seed S]\n"
           "               [--controls Keyboard|LeftRightOpposingSide|LeftRightSameSide|LeftRightOpposingSideLessArea|\n"
           "                           LeftRightOpposingSideBothToBrake|Accelerometer] [--autopilot] [--world-tags]\n"
           "               [--screenshot FILE.png [--at SECONDS] [--size WxH]]\n";
}

std::optional<WindowedRaceOptions> WindowedRaceOptions::Parse(const std::vector<std::string>& arguments, std::string& error) {
    WindowedRaceOptions options;
    bool atGiven = false;
    auto value = [&](std::size_t& i, const std::string& flag) { return OptionValue(arguments, i, flag, error); };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        long long number = 0;
        if (argument == "--autopilot") {
            options.autopilot = true;
            continue;
        }
        if (argument == "--world-tags") {
            options.worldTags = true;
            continue;
        }
        const bool takesValue = argument == "--race" || argument == "--track" || argument == "--laps" || argument == "--seed" ||
                                argument == "--controls" || argument == "--screenshot" || argument == "--at" || argument == "--size";
        if (!takesValue) {
            error = "unknown argument \"" + argument + "\"";
            return std::nullopt;
        }
        const auto text = value(i, argument);
        if (!text) return std::nullopt;
        if (argument == "--race") {
            static const char* kRaces[] = {"versus", "timetrial", "tutorial1", "tutorial2", "tutorial3"};
            if (std::find(std::begin(kRaces), std::end(kRaces), *text) == std::end(kRaces)) {
                error = "unknown race \"" + *text + "\" (versus, timetrial, tutorial1, tutorial2 or tutorial3)";
                return std::nullopt;
            }
            options.race = *text;
        } else if (argument == "--track") {
            if (text->empty()) {
                error = "--track needs a track's id or name";
                return std::nullopt;
            }
            options.track = *text;
        } else if (argument == "--laps") {
            if (!ParseInt(*text, 1, 50, number)) {
                error = "--laps needs a whole number from 1 to 50, not \"" + *text + "\"";
                return std::nullopt;
            }
            options.laps = static_cast<int>(number);
        } else if (argument == "--seed") {
            if (!ParseInt(*text, 0, 4294967295LL, number)) {
                error = "--seed needs a whole number from 0 to 4294967295, not \"" + *text + "\"";
                return std::nullopt;
            }
            options.seed = static_cast<std::uint32_t>(number);
        } else if (argument == "--controls") {
            const auto scheme = TryParseEnum<ControlType>(*text, true);
            if (!scheme || *scheme == ControlType::None) {
                error = "unknown control scheme \"" + *text + "\"";
                return std::nullopt;
            }
            options.controls = *scheme;
        } else if (argument == "--screenshot") {
            if (text->empty()) {
                error = "--screenshot needs a file name";
                return std::nullopt;
            }
            options.screenshot = *text;
        } else if (argument == "--at") {
            if (!ParseSeconds(*text, options.at)) {
                error = "--at needs seconds from 0 to 3600, not \"" + *text + "\"";
                return std::nullopt;
            }
            atGiven = true;
        } else {
            const auto cross = text->find('x');
            long long width = 0;
            long long height = 0;
            if (cross == std::string::npos || !ParseInt(text->substr(0, cross), 16, 8192, width) ||
                !ParseInt(text->substr(cross + 1), 16, 8192, height)) {
                error = "--size takes WIDTHxHEIGHT in pixels (16 to 8192 each), not \"" + *text + "\"";
                return std::nullopt;
            }
            options.width = static_cast<int>(width);
            options.height = static_cast<int>(height);
        }
    }
    if (options.race.empty()) {
        error = "--race needs a race";
        return std::nullopt;
    }
    if (atGiven && !options.screenshot) {
        error = "--at belongs to --screenshot";
        return std::nullopt;
    }
    // Nobody holds the keys of an offscreen race.
    if (options.screenshot) options.autopilot = true;
    return options;
}

WindowedRace::WindowedRace(std::unique_ptr<Parts> parts) : _parts(std::move(parts)) {}

WindowedRace::~WindowedRace() {
    if (_parts->screens) _parts->screens->DestroyHud();
    if (_parts->match) _parts->match->StopGame();
    _parts->scene.reset();
}

std::unique_ptr<WindowedRace> WindowedRace::Start(const WindowedRaceOptions& options, std::ostream& err) {
    return Start(options, WindowedRacePlayer{}, err);
}

std::unique_ptr<WindowedRace> WindowedRace::Start(const WindowedRaceOptions& options, WindowedRacePlayer player, std::ostream& err) {
    std::error_code folderError;
    if (const auto folder = platform::engine::Resources::DataFolder(); !std::filesystem::is_directory(folder, folderError)) {
        err << "torvane: no game data at " << folder.string() << " (TORVANE_DATA names the data folder)\n";
        return nullptr;
    }
    MainThreadDispatcher::Attach();
    TrackComponents::Register();
    TutorialComponents::Register();
    platform::engine::Random::InitState(options.seed);
    auto parts = std::make_unique<Parts>();
    parts->options = options;
    if (Oxbel::Modules::LocalizationManager::Instance() == nullptr) {
        parts->strings = std::make_unique<Oxbel::Modules::LocalizationManager>();
        parts->strings->Initialize(Oxbel::Modules::LocalizationManager::EnglishLangId);
        parts->strings->LoadLanguageStrings();
    }
    // The client's configuration is loaded already, with its server's files.
    parts->config = player.config ? player.config : ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    const auto& config = parts->config;
    if (!config || (!player.config && !config->LoadLocal().IsCompletedSuccessfully()) || !config->GetGameData()->Config() ||
        config->Cars().Count() == 0) {
        err << "torvane: the built-in configuration could not be loaded\n";
        return nullptr;
    }
    std::shared_ptr<const TrackData> track;
    if (options.track) {
        track = FindHeadlessTrack(*config, *options.track);
        if (!track) {
            err << "torvane: no track \"" << *options.track << "\"; `torvane --headless --race versus --track x` lists them\n";
            return nullptr;
        }
    }
    std::string error;
    const auto settings = HeadlessRaceSettings::For(options.race, *config, track, options.laps, options.seed, error);
    if (!settings) {
        err << "torvane: " << error << "\n";
        return nullptr;
    }

    const auto analytics = MatchAnalytics::Start();
    parts->profile = player.profile ? std::move(player.profile)
                                    : std::make_shared<HeadlessProfile>(config, settings->tutorialRacesDone, settings->introDone,
                                                                        std::make_shared<ProfileAnalytics>(analytics->Vocabulary()));
    const MatchConfig matchConfig(settings->mode, settings->laps, settings->abilities, settings->matchId, settings->tourId);
    parts->match = std::make_unique<ClientLocalMatch>(settings->track, matchConfig, settings->bots, settings->playerSlot);

    GameCameraController* cameras = GameCameraController::CreateRig();
    parts->cameras = cameras;
    // The controls pick the player's camera; without them the chase camera stays.
    if (options.autopilot) cameras->SetActiveCamera(GameplayCameraType::BehindLow);
    auto* camera = Entity::Create("RaceView")->AddComponent<render::Camera>();
    camera->clearFlags = render::Camera::ClearFlags::Color;
    camera->backgroundColor = RaceScene::Sky;
    parts->camera = camera;

    const auto defaultLevels = std::make_shared<DefaultAssistLevels>();
    std::shared_ptr<IHudInputController> input;
    if (options.autopilot) {
        input = std::make_shared<HeadlessHudInputController>();
    } else {
        HudInputView* view = HudInputView::Create();
        parts->controlsView = view;
        HudInputController::Dependencies dependencies{std::make_shared<WindowControlsContext>(options.controls, parts->profile),
                                                      config->GetInputConfig(), config->GetAssistConfig(), defaultLevels};
        parts->controls = std::make_shared<HudInputController>(*view, std::move(dependencies));
        parts->controls->Setup(cameras, InputCalibrationData());
        parts->controls->Present(false);
        input = parts->controls;
    }

    std::shared_ptr<HeadlessHudTutorialController> tutorial;
    if (settings->mode == GameMode::Tutorial) {
        const auto& inputConfig = config->GetInputConfig();
        tutorial =
            std::make_shared<HeadlessHudTutorialController>(inputConfig ? inputConfig->DefaultControl() : ControlType::None,
                                                            inputConfig ? inputConfig->AlternativeTutorialControl() : ControlType::None);
    }

    MatchContext context;
    context.Config = config;
    context.Profile = parts->profile;
    platform::ui::Canvas* canvas = platform::ui::Canvas::Create(options.width, options.height);
    parts->hud = std::make_unique<CanvasHudLayer>(canvas);
    ClientLocalMatch* match = parts->match.get();
    const auto currentRace = [match]() { return dynamic_cast<const ACircuitGameController*>(match->GameController()); };
    parts->screens = std::make_shared<WindowedRaceScreens>(
        input, tutorial, cameras, canvas, currentRace, config->GetAssistConfig(), defaultLevels,
        options.worldTags ? RaceHudView::RacerTag::World : RaceHudView::RacerTag::Canvas, options.controls);
    context.Screens = parts->screens;
    context.AssistPreferences = defaultLevels;
    context.Analytics = analytics;
    std::unique_ptr<WindowedRace> race(new WindowedRace(std::move(parts)));
    if (tutorial) {
        WindowedRace* self = race.get();
        tutorial->OnRaceCoachEnded = [self] { self->_parts->raceCoachEnded = true; };
    }
    race->_parts->match->StartGame(context);
    return race;
}

void WindowedRace::OnInput(const render::InputEvent& event) { _parts->input.Push(event); }

bool WindowedRace::Ended() const { return _parts->match->Ended() || _parts->raceCoachEnded; }

ClientLocalMatch& WindowedRace::Match() const { return *_parts->match; }

const RaceScene* WindowedRace::Scene() const { return _parts->scene.get(); }

const render::Camera* WindowedRace::ViewCamera() const { return _parts->camera.Get(); }

float WindowedRace::RaceTime() const {
    const AGameController* controller = _parts->match->GameController();
    return controller ? controller->CurrentState()->RaceTime : 0.0f;
}

bool WindowedRace::Racing() const {
    const AGameController* controller = _parts->match->GameController();
    return controller && controller->CurrentState()->CurrentState() == RaceState::State::Racing;
}

void WindowedRace::CreateSceneOnceLoaded() {
    if (_parts->scene) return;
    const auto* circuit = dynamic_cast<const ACircuitGameController*>(_parts->match->GameController());
    const TrackController* track = circuit ? circuit->GetTrackController() : nullptr;
    if (track == nullptr || !track->Built()) return;
    _parts->scene = std::make_unique<RaceScene>(track->Built(), track->transform());
}

void WindowedRace::FitControlAreas(int width, int height) {
    HudInputView* view = _parts->controlsView.Get();
    if (view == nullptr || (width == _parts->controlsWidth && height == _parts->controlsHeight)) return;
    _parts->controlsWidth = width;
    _parts->controlsHeight = height;
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const auto area = [h](float from, float to) { return ScreenRect{Vector2(from, 0.0f), Vector2(to, h)}; };
    // The layouts a phone's HUD would have: halves of the screen, both on the right, and
    // narrower edges; the tilt scheme brakes on the left third.
    const HudInputView::Panels& panels = view->GetPanels();
    panels.leftRightOpposingSide->leftArea = area(0.0f, 0.5f * w);
    panels.leftRightOpposingSide->rightArea = area(0.5f * w, w);
    panels.leftRightOpposingSideBothToBreak->leftArea = area(0.0f, 0.5f * w);
    panels.leftRightOpposingSideBothToBreak->rightArea = area(0.5f * w, w);
    panels.leftRightSameSide->leftArea = area(0.5f * w, 0.75f * w);
    panels.leftRightSameSide->rightArea = area(0.75f * w, w);
    panels.leftRightOpposingSideLessArea->leftArea = area(0.0f, 0.3f * w);
    panels.leftRightOpposingSideLessArea->rightArea = area(0.7f * w, w);
    panels.accelerometer->brakeArea = area(0.0f, w / 3.0f);
}

void WindowedRace::Draw(render::Renderer& renderer) {
    FitControlAreas(renderer.frameWidth(), renderer.frameHeight());
    CreateSceneOnceLoaded();
    render::Camera* camera = _parts->camera.Get();
    if (!_parts->scene || camera == nullptr) {
        renderer.Clear(RaceScene::Sky, true);
        return;
    }
    if (const GameCameraController* cameras = _parts->cameras.Get()) FollowGameCamera(*cameras, *camera);
    _parts->cars.clear();
    const AGameController* controller = _parts->match->GameController();
    const ICar* player = nullptr;
    if (controller && controller->AllCars()) {
        for (const auto& [id, car] : *controller->AllCars()) _parts->cars.push_back(car);
        if (const auto* circuit = dynamic_cast<const ACircuitGameController*>(controller)) player = circuit->LocalPlayerCar();
    }
    _parts->scene->Draw(renderer, *camera, _parts->cars, player);
    _playerScreenPoint.reset();
    if (player != nullptr) {
        const auto point = camera->WorldToScreenPoint(player->transform()->position(), renderer.frameWidth(), renderer.frameHeight());
        if (point.z > 0.0f) _playerScreenPoint = point;
    }
    if (_parts->hud) _parts->hud->Draw(renderer);
}

namespace {

int RunOffscreen(WindowedRace& race, const WindowedRaceOptions& options, std::ostream& err) {
    std::string error;
    auto context = render::OffscreenContext::Create(error);
    if (!context) {
        err << "torvane: " << error << "\n";
        return 1;
    }
    int result = 0;
    {
        render::GlRenderer renderer;
        const auto target = std::make_shared<render::RenderTarget>(options.width, options.height, "screenshot");
        const double limit = HeadlessRace::RaceTimeLimit(options.laps.value_or(3)) / kFrameStep;
        for (long frame = 0;; ++frame) {
            MainLoop::RunFrame(kFrameStep);
            const bool reached = (race.Racing() && race.RaceTime() >= options.at) || race.Ended() || frame > limit;
            renderer.BeginFrame(options.width, options.height, target);
            race.Draw(renderer);
            if (!reached) {
                renderer.EndFrame();
                continue;
            }
            const render::PixelImage image = renderer.ReadPixels();
            renderer.EndFrame();
            if (!render::WritePng(*options.screenshot, image, error)) {
                err << "torvane: " << error << "\n";
                result = 1;
            }
            break;
        }
    }
    return result;
}

int RunInWindow(WindowedRace& race, const WindowedRaceOptions& options, std::ostream& err) {
    std::string error;
    auto window = render::Window::Open("Torvane", options.width, options.height, error);
    if (!window) {
        err << "torvane: " << error << " (--screenshot FILE.png draws the race without a display)\n";
        return 1;
    }
    int result = 0;
    {
        render::GlRenderer renderer;
        std::vector<render::InputEvent> events;
        auto last = std::chrono::steady_clock::now();
        int framesAfterEnd = 0;
        while (platform::engine::Application::isPlaying() && framesAfterEnd < kFramesAfterEnd) {
            events.clear();
            window->PollEvents(events);
            bool quit = false;
            for (const render::InputEvent& event : events) {
                quit = quit || event.kind == render::InputEvent::Kind::Quit ||
                       (event.kind == render::InputEvent::Kind::KeyDown && event.key == "Escape");
                race.OnInput(event);
            }
            if (quit) break;
            const auto now = std::chrono::steady_clock::now();
            MainLoop::RunFrame(std::chrono::duration<double>(now - last).count());
            last = now;
            if (race.Ended()) ++framesAfterEnd;
            renderer.BeginFrame(window->width(), window->height());
            race.Draw(renderer);
            renderer.EndFrame();
            window->SwapBuffers();
        }
    }
    return result;
}

}  // namespace

int RunWindowedRace(std::vector<std::string> arguments, std::ostream& out, std::ostream& err) {
    std::string error;
    const auto options = WindowedRaceOptions::Parse(arguments, error);
    if (!options) {
        err << "torvane: " << error << "\n" << HeadlessRace::Usage() << WindowedRaceOptions::Usage();
        return 2;
    }
    const ProblemsToStream problems(err);
    int result = 1;
    platform::engine::World::Reset();
    try {
        if (auto race = WindowedRace::Start(*options, err)) {
            result = options->screenshot ? RunOffscreen(*race, *options, err) : RunInWindow(*race, *options, err);
            if (result == 0 && options->screenshot) out << "torvane: wrote " << options->screenshot->string() << "\n";
        }
    } catch (const std::exception& failure) {
        // Content that fails to load says which file, record and field; the race cannot run.
        err << "torvane: " << failure.what() << "\n";
        result = 2;
    }
    MatchAnalytics::Flush();
    platform::engine::World::Reset();
    return result;
}

}  // namespace torvane
