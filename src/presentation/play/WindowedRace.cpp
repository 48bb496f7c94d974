/*
 * Runs one race with its HUD, cameras, controls and sound, either in a window or offscreen for a
 * screenshot. RunWindowedRace makes the GL context and calls WindowedRace::Start, which fills one
 * Parts object and starts the match; after that a frame is MainLoop::RunFrame followed, when it is
 * shown, by Draw. The HUD and the 3D scene are made on demand: GetHud makes the first when the
 * race asks for it, Draw the second once the track is built. Taking down keeps an order: pop-ups
 * and HUD before the match, the world before the GL context.
 */
#include "presentation/play/WindowedRace.h"

#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "cli/CommandLine.h"
#include "cli/HeadlessControls.h"
#include "cli/HeadlessHudTutorialController.h"
#include "cli/HeadlessProfile.h"
#include "cli/HeadlessRace.h"
#include "cli/HeadlessRaceSettings.h"
#include "config/database/ConfigDatabase.h"
#include "foundation/tasks/MainThreadDispatcher.h"
#include "foundation/text/LocalizationManager.h"
#include "match/ClientLocalMatch.h"
#include "match/ClientOnlineMatch.h"
#include "match/MatchAnalytics.h"
#include "platform/audio/AudioListener.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/ScriptBehaviour.h"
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
#include "platform/ui/EventSystem.h"
#include "presentation/audio/AudioObject.h"
#include "presentation/audio/CarAudioPlayer.h"
#include "presentation/audio/CarVisualSound.h"
#include "presentation/audio/GameAudio.h"
#include "presentation/audio/VolumeSettings.h"
#include "presentation/cameras/GameCameraController.h"
#include "presentation/cameras/ICamera.h"
#include "presentation/car/CarVisual.h"
#include "presentation/controls/AccelerometerBreakTouchInput.h"
#include "presentation/controls/HudInputController.h"
#include "presentation/controls/HudInputView.h"
#include "presentation/controls/HudInputWidgets.h"
#include "presentation/controls/LeftRightBreakTouchInputController.h"
#include "presentation/controls/TouchDrag.h"
#include "presentation/hud/RaceHudView.h"
#include "presentation/play/FixedSchemeControlsContext.h"
#include "presentation/play/ShownTutorialTips.h"
#include "presentation/scene/RaceScene.h"
#include "presentation/scene/ScenePostStack.h"
#include "presentation/scene/WindowInput.h"
#include "race/ACircuitGameController.h"
#include "race/IRaceScreens.h"
#include "race/tutorial/TutorialComponents.h"
#include "services/ProfileAnalytics.h"
#include "simulation/car/ICar.h"
#include "simulation/track/TrackComponents.h"
#include "simulation/track/TrackController.h"
#include "views/CommonPopUps.h"
#include "views/Navigator.h"
#include "views/NoTransition.h"
#include "views/PopUpManager.h"
#include "views/ResourcePoolViewLoader.h"
#include "views/UIContext.h"

namespace torvane {

namespace render = platform::render;
using platform::engine::Entity;
using platform::engine::MainLoop;

namespace {

constexpr double kFrameStep = 1.0 / 60.0;
// Frames run after the race's end before a window closes by itself.
constexpr int kFramesAfterEnd = 180;

// The application around a windowed race: the controls, the race cameras and the HUD, which
// it makes on the race's first ask (by then the track is in) over a canvas of its own; the rest
// of the screens are not there.
class WindowedRaceScreens final : public IRaceScreens {
public:
    // What the HUD lends from the race around it.
    struct Lent {
        std::shared_ptr<const AssistConfig> assistConfig;
        std::shared_ptr<const IAssistPreferences> preferences;
        // Null under autopilot; the HUD then gets no camera event and no scheme callbacks.
        std::shared_ptr<FixedSchemeControlsContext> controls;
        RaceHudView::RacerTag racerTag = RaceHudView::RacerTag::Canvas;
        // The tutorial's second scheme to offer, and where a picked scheme is saved.
        ControlType alternativeTutorialControl = ControlType::None;
        std::function<void(ControlType)> saveControl;
        // Someone is at the screen to answer the tutorial's pop-up.
        bool popUpOnScreen = false;
        std::function<void(HudCommonController::Confirmation)> showConfirmation;
        std::function<void(int lastPlace)> giveUp;
        int versusMaxPlayers = 0;
    };

    // The race comes as a function rather than a pointer because the screens are made before
    // StartGame, when there may be no controller to point at yet.
    WindowedRaceScreens(std::shared_ptr<IHudInputController> input, std::shared_ptr<IHudTutorialController> tutorial,
                        GameCameraController* cameras, platform::ui::Canvas* canvas, std::function<const ACircuitGameController*()> race,
                        Lent lent)
        : _input(std::move(input)),
          _tutorial(std::move(tutorial)),
          _cameras(cameras),
          _canvas(canvas),
          _race(std::move(race)),
          _lent(std::move(lent)) {}

    // Makes the HUD at the first call that finds a circuit race and a canvas; later calls hand out
    // the same HUD while it lives. As long as there is none, the caller gets the input and the
    // tutorial flow, with the other two controllers null. The input given to these screens
    // replaces whatever the HUD reports, so the race is steered by one source.
    HudControllers GetHud(GameState) override {
        const ACircuitGameController* race = _race ? _race() : nullptr;
        if (_hud == nullptr && race != nullptr && _canvas != nullptr) {
            RaceHudView::Dependencies dependencies;
            dependencies.common.assistConfig = _lent.assistConfig;
            dependencies.common.preferences = _lent.preferences;
            dependencies.common.showConfirmation = _lent.showConfirmation;
            dependencies.common.giveUp = _lent.giveUp;
            dependencies.common.versusMaxPlayers = _lent.versusMaxPlayers;
            dependencies.input = _input;
            dependencies.cameraController = _cameras.Get();
            dependencies.racerTag = _lent.racerTag;
            if (const auto& controls = _lent.controls) {
                dependencies.versus.cameraTypeChanged = &controls->CameraTypeChanged();
                dependencies.tutorial.selectedControl = [controls] { return controls->SelectedControl(); };
                // The picked scheme goes into the context first, which makes it the current one
                // for this race, and then to the saver if there is one. Both callbacks hold the
                // context by shared_ptr.
                dependencies.tutorial.cacheSelectedControl = [controls, save = _lent.saveControl](ControlType scheme) {
                    controls->SetSelectedControl(scheme);
                    if (save) save(scheme);
                };
            }
            dependencies.tutorial.alternativeTutorialControl = _lent.alternativeTutorialControl;
            _hud = RaceHudView::Create(*_canvas, *race, std::move(dependencies));
            // Built once with the HUD and kept, so that repeated calls return the same tips
            // controller. Without a tutorial flow it stays null, and the race gets a null Tutorial
            // even though the HUD has a tutorial controller of its own.
            if (_tutorial) _shownTips = std::make_shared<ShownTutorialTips>(_tutorial, _hud->Tutorial(), _lent.popUpOnScreen);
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
        // A destroyed HUD reads as null through the Ref, so a second call, from the destructor
        // after the podium has come, does nothing.
        if (RaceHudView* hud = _hud.Get()) platform::engine::Object::DestroyImmediate(hud->entity());
    }
    // As the podium replaces the HUD in the game, the HUD goes before the race releases its cars.
    void GotoPodium(const PodiumStateParam& podium, float transition, const std::function<void()>& beforeLoadNewState) override {
        DestroyHud();
        IRaceScreens::GotoPodium(podium, transition, beforeLoadNewState);
    }
    // Built from an empty shared_ptr, the result points at the rig but counts no owner: letting it
    // go deletes nothing, and holding it does not keep the rig alive. It is null once the rig is
    // gone.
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
    Lent _lent;
    platform::engine::Ref<RaceHudView> _hud;
    std::shared_ptr<IHudTutorialController> _shownTips;
};

// The race's work of every frame that is not drawing, so that it runs on frames an offscreen
// run does not draw.
class RaceFrameWork final : public platform::engine::ScriptBehaviour {
public:
    std::function<void()> work;

protected:
    void Update() override {
        if (work) work();
    }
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

// The race's state, filled by the steps of Start and used by the running race. Objects of the
// world are held by Ref, as they may go first. Members are destroyed in reverse order, so the
// pop-up context goes before the loader, navigator and pop-up manager it was built from, and the
// navigator before its transition. Callbacks hold this object's address, so it must stay where it
// was allocated.
struct WindowedRace::Parts {
    WindowedRaceOptions options;
    // The HUD's texts in English, unless the application around has its own.
    std::unique_ptr<Oxbel::Modules::LocalizationManager> strings;
    std::shared_ptr<ConfigDatabase> config;
    std::shared_ptr<IRaceProfile> profile;
    // The race's match: its own offline one, or the online one the host joined.
    std::unique_ptr<ClientLocalMatch> match;
    std::shared_ptr<ClientOnlineMatch> online;
    std::function<std::shared_ptr<IRaceScreens>(std::shared_ptr<IRaceScreens>)> hostScreens;
    WindowInput input;
    ControlType scheme = ControlType::Keyboard;
    std::function<void(ControlType)> saveControl;
    platform::engine::Ref<GameCameraController> cameras;
    platform::engine::Ref<HudInputView> controlsView;
    std::shared_ptr<FixedSchemeControlsContext> controlsContext;
    std::shared_ptr<HudInputController> controls;
    platform::engine::Ref<render::Camera> camera;
    std::unique_ptr<RaceScene> scene;
    // The track scene's folder under data/, whose volumes give the race its look.
    std::string trackScene;
    std::unique_ptr<ScenePostStack> look;
    std::unique_ptr<IRaceHudLayer> hud;
    platform::engine::Ref<platform::ui::Canvas> hudCanvas;
    std::unique_ptr<platform::ui::EventSystem> hudEvents;
    // The HUD's pop-ups (the give-up question), on the HUD's canvas.
    std::unique_ptr<views::ResourcePoolViewLoader> popUpLoader;
    views::NoTransition popUpTransition;
    std::unique_ptr<views::Navigator> popUpNavigator;
    views::PopUpManager popUps;
    std::unique_ptr<views::UIContext> popUpContext;
    std::shared_ptr<WindowedRaceScreens> screens;
    std::vector<ICar*> cars;
    // Each car's sound object, made the first frame the car is seen; it goes with its car.
    std::map<const ICar*, platform::engine::Ref<Entity>> carSounds;
    platform::engine::Ref<AudioObjectListener> ear;
    platform::engine::Ref<Entity> frameWork;
    bool raceCoachEnded = false;
    bool gaveUp = false;
    // The frame size the touch areas were last fitted to; 0 makes the first draw fit them.
    int controlsWidth = 0;
    int controlsHeight = 0;

    // Can be null, which is why callers test it. After Start exactly one of match and online is
    // set: the offline match, or the one the host joined.
    AGameController* Controller() const {
        if (match) return match->GameController();
        return online ? online->GameController() : nullptr;
    }
    bool MatchEnded() const { return match ? match->Ended() : online && online->Ended(); }
    IMatchClient& Running() const { return match ? static_cast<IMatchClient&>(*match) : *online; }
};

WindowedRace::WindowedRace(std::unique_ptr<Parts> parts) : _parts(std::move(parts)) {}

// The frame work goes first because its callback holds this object's address and reads the cars.
// The HUD listens to those cars, so it must be gone before StopGame ends the match. The scene goes
// after the match, still inside the GL context that RunWindowedRace keeps open.
WindowedRace::~WindowedRace() {
    if (Entity* frameWork = _parts->frameWork.Get()) platform::engine::Object::DestroyImmediate(frameWork);
    // A pop-up's view lives on the HUD's canvas.
    while (_parts->popUps.IsShowing()) _parts->popUps.Back();
    if (_parts->screens) _parts->screens->DestroyHud();
    if (_parts->match || _parts->online) _parts->Running().StopGame();
    _parts->scene.reset();
}

std::unique_ptr<WindowedRace> WindowedRace::Start(const WindowedRaceOptions& options, std::ostream& err) {
    return Start(options, WindowedRacePlayer{}, err);
}

std::unique_ptr<WindowedRace> WindowedRace::Start(const WindowedRaceOptions& options, WindowedRacePlayer player, std::ostream& err) {
    return Start(options, std::move(player), WindowedRaceHost{}, err);
}

// Builds the parts in order of dependence and starts the match as the last step. A null result
// means that the reason has been written to err; content that fails to load throws instead. A host
// with an online match skips the race settings made from the options, but must bring a profile,
// since none is made up for it.
std::unique_ptr<WindowedRace> WindowedRace::Start(const WindowedRaceOptions& options, WindowedRacePlayer player, WindowedRaceHost host,
                                                  std::ostream& err) {
    if (!PrepareWorld(options, err)) return nullptr;
    auto parts = std::make_unique<Parts>();
    parts->options = options;
    LoadStrings(*parts);
    if (!LoadConfiguration(*parts, player.config, err)) return nullptr;
    // Stays empty for an online race, and so serves below as the mark of an offline one: it
    // decides the match, the tutorial and the analytics.
    std::optional<HeadlessRaceSettings> settings;
    if (!host.online) {
        settings = SettingsFor(options, *parts->config, err);
        if (!settings) return nullptr;
    } else if (!player.profile) {
        err << "torvane: an online race needs the logged-in player\n";
        return nullptr;
    }
    // Read before the race's own player may take the preference store.
    parts->scheme = ChooseControls(options, player, *parts->config);
    parts->saveControl = std::move(player.saveControl);
    parts->hostScreens = std::move(host.screens);
    const auto analytics = MatchAnalytics::Start();
    if (settings) {
        CreateMatch(*parts, std::move(player.profile), *settings, *analytics);
    } else {
        JoinMatch(*parts, std::move(player.profile), host);
    }
    GameCameraController* cameras = CreateCameras(*parts);
    // One instance for the controls, the HUD and the match, so that the three read the same assist
    // levels.
    const auto defaultLevels = std::make_shared<DefaultAssistLevels>();
    const auto input = CreateControls(*parts, cameras, defaultLevels);
    const auto tutorial = settings ? CreateTutorial(*settings, *parts->config) : nullptr;
    MatchContext context = CreateScreens(*parts, cameras, input, tutorial, defaultLevels);
    // The online match reports through the game's analytics, which its host set.
    if (settings) context.Analytics = analytics;
    // Moving the unique_ptr leaves the Parts object at its address, so the references to it that
    // CreateScreens put into its callbacks stay valid. The local parts is null from here on, hence
    // self->_parts below.
    std::unique_ptr<WindowedRace> race(new WindowedRace(std::move(parts)));
    WindowedRace* self = race.get();
    if (tutorial) tutorial->OnRaceCoachEnded = [self] { self->_parts->raceCoachEnded = true; };
    // Autopilot has no controls view and gets no widgets. The function hands them the player's
    // place on the screen as the last Draw left it.
    if (HudInputView* view = self->_parts->controlsView.Get(); view && self->_parts->hudCanvas) {
        HudInputWidgets::Create(*self->_parts->hudCanvas.Get(), *view, [self] { return self->_playerScreenPoint; });
    }
    auto* frameWork = Entity::Create("RaceFrameWork");
    frameWork->AddComponent<RaceFrameWork>()->work = [self] { self->UpdateCarSounds(); };
    self->_parts->frameWork = frameWork;
    // Comes last because the match may ask for its screens, controls and tutorial from here on,
    // and these must be in place. If it throws, the destructor of race takes down what was
    // started.
    race->_parts->Running().StartGame(context);
    return race;
}

// Refuses to go on without a data folder, then registers the component types and seeds the random
// generator. It runs before the match is made, so that tracks and cars find their types registered
// and the race's draws begin from options.seed.
bool WindowedRace::PrepareWorld(const WindowedRaceOptions& options, std::ostream& err) {
    std::error_code folderError;
    if (const auto folder = platform::engine::Resources::DataFolder(); !std::filesystem::is_directory(folder, folderError)) {
        err << "torvane: no game data at " << folder.string() << " (TORVANE_DATA names the data folder)\n";
        return false;
    }
    MainThreadDispatcher::Attach();
    TrackComponents::Register();
    TutorialComponents::Register();
    CarVisual::Register();
    platform::engine::Random::InitState(options.seed);
    return true;
}

void WindowedRace::LoadStrings(Parts& parts) {
    // The HUD's texts in English, unless the application around has its own.
    if (Oxbel::Modules::LocalizationManager::Instance() != nullptr) return;
    parts.strings = std::make_unique<Oxbel::Modules::LocalizationManager>();
    parts.strings->Initialize(Oxbel::Modules::LocalizationManager::EnglishLangId);
    parts.strings->LoadLanguageStrings();
}

// A configuration handed in is used as it is; otherwise the built-in one is loaded, with its
// message in error. Either is then checked for a game and cars, because CreateScreens reads
// GetGameData()->Config() without a test of its own.
bool WindowedRace::LoadConfiguration(Parts& parts, std::shared_ptr<ConfigDatabase> loaded, std::ostream& err) {
    // The client's configuration is loaded already, with its server's files.
    std::string error;
    parts.config = loaded ? loaded : ConfigDatabase::LoadBuiltIn(error);
    const auto& config = parts.config;
    if (config && (!config->GetGameData()->Config() || config->Cars().Count() == 0))
        error = "ConfigDatabase.json: lists no game or no cars";
    if (!error.empty() || !config) {
        err << "torvane: the built-in configuration could not be loaded: " << error << "\n";
        return false;
    }
    return true;
}

std::optional<HeadlessRaceSettings> WindowedRace::SettingsFor(const WindowedRaceOptions& options, const ConfigDatabase& config,
                                                              std::ostream& err) {
    std::shared_ptr<const TrackData> track;
    if (options.track) {
        track = FindHeadlessTrack(config, *options.track);
        if (!track) {
            err << "torvane: no track \"" << *options.track << "\"; `torvane --headless --race versus --track x` lists them\n";
            return std::nullopt;
        }
    }
    std::string error;
    auto settings = HeadlessRaceSettings::For(options.race, config, track, options.laps, options.seed, error);
    if (!settings) err << "torvane: " << error << "\n";
    return settings;
}

// Takes the player's profile or, without one, makes a HeadlessProfile in which the tutorial races
// and the introduction count as done as far as the settings say.
void WindowedRace::CreateMatch(Parts& parts, std::shared_ptr<IRaceProfile> profile, const HeadlessRaceSettings& settings,
                               const MatchAnalytics& analytics) {
    parts.profile = profile ? std::move(profile)
                            : std::make_shared<HeadlessProfile>(parts.config, settings.tutorialRacesDone, settings.introDone,
                                                                std::make_shared<ProfileAnalytics>(analytics.Vocabulary()));
    const MatchConfig matchConfig(settings.mode, settings.laps, settings.abilities, settings.matchId, settings.tourId);
    parts.match = std::make_unique<ClientLocalMatch>(settings.track, matchConfig, settings.bots, settings.playerSlot);
    // The scene folder is the directory part of the controller's name: "a/b/c" gives "a/b". It
    // stays empty when the settings carry no track.
    if (settings.track) parts.trackScene = std::filesystem::path(settings.track->TrackControllerName()).parent_path().generic_string();
}

void WindowedRace::JoinMatch(Parts& parts, std::shared_ptr<IRaceProfile> profile, WindowedRaceHost& host) {
    parts.profile = std::move(profile);
    parts.online = std::move(host.online);
    if (host.track) parts.trackScene = std::filesystem::path(host.track->TrackControllerName()).parent_path().generic_string();
}

// The scheme in the options wins, then the saved one, then the configuration's default, then the
// keyboard. In the saved scheme and the configuration's default, None counts as no choice: with
// None in both, the answer is Keyboard. The lookup of the saved scheme is handed the default as
// well.
ControlType WindowedRace::ChooseControls(const WindowedRaceOptions& options, const WindowedRacePlayer& player,
                                         const ConfigDatabase& config) {
    if (options.controls) return *options.controls;
    const auto& inputConfig = config.GetInputConfig();
    const ControlType defaultControl =
        inputConfig && inputConfig->DefaultControl() != ControlType::None ? inputConfig->DefaultControl() : ControlType::Keyboard;
    const ControlType saved = player.savedControl ? player.savedControl(defaultControl) : defaultControl;
    return saved == ControlType::None ? defaultControl : saved;
}

// Two things are called camera here: the rig chooses and moves the game's view, and the
// render::Camera on RaceView is what the renderer looks through. Draw makes the second follow the
// first.
GameCameraController* WindowedRace::CreateCameras(Parts& parts) {
    GameCameraController* cameras = GameCameraController::CreateRig();
    parts.cameras = cameras;
    // The controls pick the player's camera; without them the chase camera stays.
    if (parts.options.autopilot) cameras->SetActiveCamera(GameplayCameraType::BehindLow);
    auto* view = Entity::Create("RaceView");
    // The race's own ear: the HUD's countdown is heard whatever the menus did to theirs.
    view->AddComponent<platform::audio::AudioListener>();
    auto* camera = view->AddComponent<render::Camera>();
    camera->clearFlags = render::Camera::ClearFlags::Color;
    camera->backgroundColor = RaceScene::Sky;
    parts.camera = camera;
    return cameras;
}

// Under autopilot controlsView, controlsContext and controls stay empty, and the code that uses
// them tests for that. Otherwise the view must exist before the controller, which is built on it,
// and CreateMatch or JoinMatch must already have set the profile that the context reads.
std::shared_ptr<IHudInputController> WindowedRace::CreateControls(Parts& parts, GameCameraController* cameras,
                                                                  const std::shared_ptr<DefaultAssistLevels>& defaultLevels) {
    if (parts.options.autopilot) return std::make_shared<HeadlessHudInputController>();
    HudInputView* view = HudInputView::Create();
    parts.controlsView = view;
    parts.controlsContext = std::make_shared<FixedSchemeControlsContext>(parts.scheme, parts.profile);
    HudInputController::Dependencies dependencies{parts.controlsContext, parts.config->GetInputConfig(), parts.config->GetAssistConfig(),
                                                  defaultLevels};
    parts.controls = std::make_shared<HudInputController>(*view, std::move(dependencies));
    parts.controls->Setup(cameras, InputCalibrationData());
    parts.controls->Present(false);
    return parts.controls;
}

std::shared_ptr<HeadlessHudTutorialController> WindowedRace::CreateTutorial(const HeadlessRaceSettings& settings,
                                                                            const ConfigDatabase& config) {
    if (settings.mode != GameMode::Tutorial) return nullptr;
    const auto& inputConfig = config.GetInputConfig();
    return std::make_shared<HeadlessHudTutorialController>(inputConfig ? inputConfig->DefaultControl() : ControlType::None,
                                                           inputConfig ? inputConfig->AlternativeTutorialControl() : ControlType::None);
}

// Makes the canvas and what hangs on it, then lends the race's parts to the screens and fills the
// match's context. The callbacks made here hold parts by reference, so they may run only while the
// race lives. Analytics is left for Start to add.
MatchContext WindowedRace::CreateScreens(Parts& parts, GameCameraController* cameras, std::shared_ptr<IHudInputController> input,
                                         std::shared_ptr<HeadlessHudTutorialController> tutorial,
                                         const std::shared_ptr<DefaultAssistLevels>& defaultLevels) {
    const WindowedRaceOptions& options = parts.options;
    platform::ui::Canvas* canvas = platform::ui::Canvas::Create(options.width, options.height);
    parts.hud = std::make_unique<CanvasHudLayer>(canvas);
    parts.hudCanvas = canvas;
    parts.hudEvents = std::make_unique<platform::ui::EventSystem>(*canvas);
    // A finger that starts on a widget of the HUD is the widget's, never a steering one.
    if (HudInputView* view = parts.controlsView.Get(); view && view->FingerTracker()) {
        // Holds the canvas by Ref because the tracker may ask after the canvas is gone; the finger
        // then counts as not over a widget.
        view->FingerTracker()->isOverUi = [alive = platform::engine::Ref<platform::ui::Canvas>(canvas)](Vector2 point) {
            const platform::ui::Canvas* hudCanvas = alive.Get();
            return hudCanvas != nullptr && !hudCanvas->RaycastAll(point).empty();
        };
    }
    parts.popUpLoader = std::make_unique<views::ResourcePoolViewLoader>(&canvas->root());
    parts.popUpNavigator = std::make_unique<views::Navigator>(parts.popUpTransition);
    parts.popUpContext = std::make_unique<views::UIContext>(*parts.popUpLoader, *parts.popUpNavigator, parts.popUps);

    // Looks the race up afresh at each call. The cast gives null both when there is no controller
    // and when it is not a circuit race, and GetHud then makes no HUD.
    const auto currentRace = [&parts]() { return dynamic_cast<const ACircuitGameController*>(parts.Controller()); };
    WindowedRaceScreens::Lent lent;
    lent.assistConfig = parts.config->GetAssistConfig();
    lent.preferences = defaultLevels;
    lent.controls = parts.controlsContext;
    lent.racerTag = options.worldTags ? RaceHudView::RacerTag::World : RaceHudView::RacerTag::Canvas;
    if (const auto& inputConfig = parts.config->GetInputConfig())
        lent.alternativeTutorialControl = inputConfig->AlternativeTutorialControl();
    lent.saveControl = parts.saveControl;
    lent.popUpOnScreen = !options.autopilot;
    lent.showConfirmation = [&parts](HudCommonController::Confirmation question) {
        auto popUp = std::make_shared<views::ConfirmationPopUpController>(*parts.popUpContext);
        popUp->Setup(nullptr, std::move(question.title), std::move(question.message), std::move(question.yes), std::move(question.no),
                     std::move(question.result));
        parts.popUps.ShowPopUp(std::move(popUp));
    };
    lent.giveUp = [&parts](int lastPlace) {
        // Giving up records an empty reward with the last place and raises the flag that makes
        // Ended true. The match is not stopped here: a window runs on for its closing frames, and
        // the destructor stops it.
        parts.profile->MatchRewards().SetRewards({}, lastPlace);
        parts.gaveUp = true;
    };
    const auto& modes = parts.config->GetGameData()->Config()->Modes();
    if (const auto* versus = modes.Find(GameMode::Versus)) lent.versusMaxPlayers = versus->MaxPlayers();
    parts.screens =
        std::make_shared<WindowedRaceScreens>(std::move(input), std::move(tutorial), cameras, canvas, currentRace, std::move(lent));
    MatchContext context;
    context.Config = parts.config;
    context.Profile = parts.profile;
    // The host may wrap the screens or replace them; Parts keeps the unwrapped ones, through which
    // the destructor reaches the HUD.
    context.Screens = parts.hostScreens ? parts.hostScreens(parts.screens) : parts.screens;
    context.AssistPreferences = defaultLevels;
    return context;
}

// Pointer and wheel events go to the HUD's widgets and then, like the other events, to the race's
// input. A touch on a widget is not held back here; the isOverUi test set in CreateScreens is what
// tells it from a steering one.
void WindowedRace::OnInput(const render::InputEvent& event) {
    using Kind = render::InputEvent::Kind;
    if (event.kind == Kind::KeyDown && event.key == "C") SwitchCamera();
    const bool pointer = event.kind == Kind::PointerDown || event.kind == Kind::PointerUp || event.kind == Kind::PointerMove;
    if (_parts->hudEvents && (pointer || event.kind == Kind::Wheel)) _parts->hudEvents->Handle(event);
    _parts->input.Push(event);
}

// Three presses come back to the start. SetCameraType both stores the choice and announces it to
// its listeners. Autopilot has no context, so the key does nothing there.
void WindowedRace::SwitchCamera() {
    FixedSchemeControlsContext* controls = _parts->controlsContext.get();
    if (controls == nullptr) return;
    // Low behind the car, high behind it, then from the top.
    switch (controls->CameraType()) {
        case GameplayCameraType::BehindLow: controls->SetCameraType(GameplayCameraType::BehindHigh); break;
        case GameplayCameraType::BehindHigh: controls->SetCameraType(GameplayCameraType::Fixed); break;
        case GameplayCameraType::Fixed: controls->SetCameraType(GameplayCameraType::BehindLow); break;
    }
}

// An aborted race is not counted here; both run loops test Abandoned first and stop with 2. The
// race coach's end and giving up count even when the match itself has not ended.
bool WindowedRace::Ended() const { return _parts->MatchEnded() || _parts->raceCoachEnded || _parts->gaveUp; }

bool WindowedRace::GaveUp() const { return _parts->gaveUp; }

// The tutorial's pop-up may change the scheme during the race, so the context is asked first;
// without one the scheme chosen in Start stands.
ControlType WindowedRace::Controls() const { return _parts->controlsContext ? _parts->controlsContext->SelectedControl() : _parts->scheme; }

platform::ui::Canvas* WindowedRace::HudCanvas() const { return _parts->hudCanvas.Get(); }

bool WindowedRace::Abandoned() const {
    const AGameController* controller = _parts->Controller();
    return controller && controller->CurrentState()->CurrentState() == RaceState::State::Aborted;
}

// For offline races: an online one has no local match to refer to, so the caller must know which
// it started.
ClientLocalMatch& WindowedRace::Match() const { return *_parts->match; }

AGameController* WindowedRace::GameController() const { return _parts->Controller(); }

std::optional<LocalMatchResult> WindowedRace::Result() const {
    if (_parts->match) return _parts->match->Result();
    return _parts->online ? _parts->online->Result() : std::nullopt;
}

IRaceProfile& WindowedRace::Profile() const { return *_parts->profile; }

const RaceScene* WindowedRace::Scene() const { return _parts->scene.get(); }

const render::Camera* WindowedRace::ViewCamera() const { return _parts->camera.Get(); }

const ScenePostStack* WindowedRace::Look() const { return _parts->look.get(); }

float WindowedRace::RaceTime() const {
    const AGameController* controller = _parts->Controller();
    return controller ? controller->CurrentState()->RaceTime : 0.0f;
}

bool WindowedRace::Racing() const {
    const AGameController* controller = _parts->Controller();
    return controller && controller->CurrentState()->CurrentState() == RaceState::State::Racing;
}

// The race end outranks the preview, and a missing rig counts as race. RunOffscreen compares these
// words with the wanted phase and the look receives them too, so a change here must be made there
// as well.
const char* WindowedRace::CameraRole() const {
    const GameCameraController* cameras = _parts->cameras.Get();
    return cameras && cameras->RaceEndRunning() ? "raceEnd" : cameras && cameras->PreviewRunning() ? "preview" : "race";
}

// Tried at each draw until the track reports itself built, then done once. Since it runs from
// Draw, an offscreen run makes the scene on a drawn frame, not while it skips ahead.
void WindowedRace::CreateSceneOnceLoaded() {
    if (_parts->scene) return;
    const auto* circuit = dynamic_cast<const ACircuitGameController*>(_parts->Controller());
    const TrackController* track = circuit ? circuit->GetTrackController() : nullptr;
    if (track == nullptr || !track->Built()) return;
    _parts->scene = std::make_unique<RaceScene>(track->Built(), track->transform());
    _parts->look =
        ScenePostStack::Load(_parts->trackScene, {_parts->options.quality, _parts->options.effects, _parts->options.renderLog.has_value()});
    _parts->scene->LoadSurfaces(_parts->trackScene);
}

// Gives a sound object to each car that has none yet. It runs every frame, drawn or not, as cars
// and the listener may appear after the race has begun.
void WindowedRace::UpdateCarSounds() {
    // Entries of dead objects go first: contains below would otherwise find a stale one and leave
    // a later car at the same address silent.
    std::erase_if(_parts->carSounds, [](const auto& entry) { return entry.second.Get() == nullptr; });
    const AGameController* controller = _parts->Controller();
    if (controller == nullptr || !controller->AllCars()) return;
    // The cameras carry the race's listener object along; the sounds are panned from it.
    if (_parts->ear.Get() == nullptr) {
        if (platform::engine::Transform* listener = controller->transform()->Find("AudioListener"))
            _parts->ear = listener->entity()->AddComponent<AudioObjectListener>();
    }
    const platform::engine::Ref<GameCameraController> cameras = _parts->cameras;
    for (const auto& [id, car] : *controller->AllCars()) {
        if (car == nullptr || _parts->carSounds.contains(car)) continue;
        auto* object = Entity::Create("CarSound");
        // Switched off while it is put together, so that the object is not active with a player
        // that lacks its collection.
        object->SetActive(false);
        auto* player = object->AddComponent<CarAudioPlayer>();
        player->audioCollection = AudioCollection::LoadAsset<CarAudioCollection>("CarAudioCollection");
        auto* sound = object->AddComponent<CarVisualSound>();
        object->SetActive(true);
        // The ear is where the race camera is, drawn or not.
        sound->Bind(*car, *player, [cameras]() -> std::optional<Vector3> {
            // The function keeps a Ref to the rig and nothing of this race, so it may outlast
            // both; without a rig or an active camera it answers with no position.
            const GameCameraController* rig = cameras.Get();
            const ICamera* active = rig ? rig->GetActiveCamera() : nullptr;
            return active ? std::optional<Vector3>(active->transform()->position()) : std::nullopt;
        });
        _parts->carSounds[car] = object;
    }
}

// Areas are in pixels and full height, so they are worked out again when the frame's size changes
// and left alone otherwise. Autopilot has no view to fit.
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
    // At 1280 pixels the edges are 0 to 384 and 896 to 1280, with the 512 between them in neither
    // area.
    panels.leftRightOpposingSideLessArea->leftArea = area(0.0f, 0.3f * w);
    panels.leftRightOpposingSideLessArea->rightArea = area(0.7f * w, w);
    panels.accelerometer->brakeArea = area(0.0f, w / 3.0f);
}

// Makes one picture: touch areas, the scene if it is time, camera, cars, the 3D view, then the HUD
// over it. It belongs after MainLoop::RunFrame, whose results it shows, and between BeginFrame and
// EndFrame. Until the track is in, the frame is plain sky without the HUD.
void WindowedRace::Draw(render::Renderer& renderer) {
    FitControlAreas(renderer.frameWidth(), renderer.frameHeight());
    CreateSceneOnceLoaded();
    render::Camera* camera = _parts->camera.Get();
    if (!_parts->scene || camera == nullptr) {
        renderer.Clear(RaceScene::Sky, true);
        return;
    }
    if (const GameCameraController* following = _parts->cameras.Get()) FollowGameCamera(*following, *camera);
    _parts->cars.clear();
    const AGameController* controller = _parts->Controller();
    const ICar* player = nullptr;
    if (controller && controller->AllCars()) {
        for (const auto& [id, car] : *controller->AllCars()) _parts->cars.push_back(car);
        if (const auto* circuit = dynamic_cast<const ACircuitGameController*>(controller)) player = circuit->LocalPlayerCar();
    }
    const char* role = CameraRole();
    RaceScene& scene = *_parts->scene;
    // Poses are taken once per drawn frame, before the look is given the two callbacks below: one
    // draws the scene, the other the cars' motion between the previous view and this one.
    scene.CapturePoses(_parts->cars);
    _parts->look->Render(
        renderer, *camera, role,
        [&](render::Renderer& to, const render::Camera& view, const platform::engine::Matrix4x4&) {
            scene.Draw(to, view, _parts->cars, player);
        },
        [&](render::Renderer& to, const platform::engine::Matrix4x4& viewProjection, const platform::engine::Matrix4x4& previous) {
            scene.DrawMotionVectors(to, _parts->cars, viewProjection, previous);
        });
    // Cleared first so that a player who is gone, or behind the camera (z not above 0), leaves no
    // old point for the control widgets.
    _playerScreenPoint.reset();
    if (player != nullptr) {
        const auto point = camera->WorldToScreenPoint(player->transform()->position(), renderer.frameWidth(), renderer.frameHeight());
        if (point.z > 0.0f) _playerScreenPoint = point;
    }
    if (_parts->hud) _parts->hud->Draw(renderer);
}

namespace {

// Runs the race in fixed steps until the wanted moment and writes that frame. Returns 0 when the
// files are written, 1 when the phase ended too early or a file failed, 2 when the race was
// aborted. options.screenshot must be set.
int RunOffscreen(WindowedRace& race, const WindowedRaceOptions& options, GameAudio& audio, std::ostream& err) {
    std::string error;
    int result = 0;
    {
        render::GlRenderer renderer;
        const auto target = std::make_shared<render::RenderTarget>(options.width, options.height, "screenshot");
        // A bound in frames for a race that does not finish: a limit of 600 s at 1/60 s is 36000
        // frames. Three laps are assumed when none are given.
        const double limit = HeadlessRace::RaceTimeLimit(options.laps.value_or(3)) / kFrameStep;
        const std::string role = options.phase == "end" ? "raceEnd" : options.phase;
        double phaseTime = -1.0;
        for (long frame = 0;; ++frame) {
            MainLoop::RunFrame(kFrameStep);
            audio.Advance(kFrameStep);
            if (race.Abandoned()) {
                result = 2;
                break;
            }
            // The race's phase runs on race time; the preview and the race end on frames from
            // their first one.
            const bool inPhase = options.phase == "race" ? race.Racing() : role == race.CameraRole();
            // The camera has been in the phase and left it, so the wanted moment can no longer
            // come. The race phase is exempt because its end is caught by Ended below.
            if (!inPhase && phaseTime >= 0.0 && options.phase != "race") {
                err << "torvane: the " << options.phase << " camera ran " << phaseTime << " s, before --at " << options.at << " s\n";
                result = 1;
                break;
            }
            // The preview and the race end count from 0 on their first frame: 0, 0.017, 0.033,
            // 0.05. With --at 0.04 the fourth frame is kept, and drawing starts from 0.04 - 0.033
            // = 0.007, that is with the second.
            if (inPhase) phaseTime = options.phase == "race" ? race.RaceTime() : (phaseTime < 0.0 ? 0.0 : phaseTime + kFrameStep);
            // The race's end or the frame bound also settles for the frame at hand, even when the
            // phase has not reached --at, so the run still leaves a picture.
            const bool reached = (inPhase && phaseTime >= options.at) || race.Ended() || frame > limit;
            // Only the kept frame and the two before it are drawn (motion blur needs the camera's
            // last view): the software renderer's frames are what a run costs.
            const bool leadingUp = inPhase && phaseTime >= options.at - 2.0 * kFrameStep;
            if (!reached && !leadingUp) continue;
            renderer.BeginFrame(options.width, options.height, target);
            race.Draw(renderer);
            if (!reached) {
                renderer.EndFrame();
                continue;
            }
            const render::PixelImage image = renderer.ReadPixels();
            renderer.EndFrame();
            if (options.renderLog && race.Look()) {
                std::ofstream log(*options.renderLog);
                log << race.Look()->recording().Log();
                // Tested after writing, which also catches a file that did not open. The picture
                // is still written, but the result stays 1.
                if (!log) {
                    err << "torvane: cannot write " << options.renderLog->string() << "\n";
                    result = 1;
                }
            }
            if (!render::WritePng(*options.screenshot, image, error)) {
                err << "torvane: " << error << "\n";
                result = 1;
            }
            break;
        }
    }
    return result;
}

// Runs the race in real time until the player quits, the application stops or the closing frames
// are over; those give 0, an aborted race 2.
int RunInWindow(WindowedRace& race, render::Window& window) {
    int result = 0;
    {
        render::GlRenderer renderer;
        std::vector<render::InputEvent> events;
        auto last = std::chrono::steady_clock::now();
        int framesAfterEnd = 0;
        while (platform::engine::Application::isPlaying() && framesAfterEnd < kFramesAfterEnd) {
            events.clear();
            window.PollEvents(events);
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
            if (race.Abandoned()) return 2;
            // The world goes on after the end: 180 frames are three seconds at 60 frames a second.
            if (race.Ended()) ++framesAfterEnd;
            renderer.BeginFrame(window.width(), window.height());
            race.Draw(renderer);
            renderer.EndFrame();
            window.SwapBuffers();
        }
    }
    return result;
}

}  // namespace

int RunWindowedRace(const WindowedRaceOptions& options, std::ostream& out, std::ostream& err) {
    return RunWindowedRace(options, WindowedRacePlayer{}, out, err);
}

// Owns the run from context to clean-up. The result is 0 for a completed run, 1 when the context,
// the start or a screenshot file failed, 2 for content that threw or an aborted race.
int RunWindowedRace(const WindowedRaceOptions& options, WindowedRacePlayer player, std::ostream& out, std::ostream& err) {
    const ProblemsToStream problems(err);
    int result = 1;
    platform::engine::World::Reset();
    // The GL context comes first and goes last: the race's meshes, textures and world release
    // their GPU objects into it.
    std::string error;
    std::unique_ptr<render::OffscreenContext> offscreen;
    std::unique_ptr<render::Window> window;
    if (options.screenshot) {
        offscreen = render::OffscreenContext::Create(error);
    } else {
        window = render::Window::Open("Torvane", options.width, options.height, error);
        if (!window) error += " (--screenshot FILE.png draws the race without a display)";
    }
    if (!offscreen && !window) {
        err << "torvane: " << error << "\n";
        return 1;
    }
    GameAudio audio({.offscreen = options.screenshot.has_value()});
    // Read here because player is moved into Start below.
    VolumeSettings::Apply(player.musicVolume, player.sfxVolume);
    try {
        // The race lives inside this if, so its destructor has run, on a throw as well, before the
        // flush and the reset below. A null race leaves the result at 1, with the reason already
        // in err.
        if (auto race = WindowedRace::Start(options, std::move(player), err)) {
            result = options.screenshot ? RunOffscreen(*race, options, audio, err) : RunInWindow(*race, *window);
            if (result == 0 && options.screenshot) out << "torvane: wrote " << options.screenshot->string() << "\n";
        }
    } catch (const std::exception& failure) {
        // Content that fails to load says which file, record and field; the race cannot run.
        err << "torvane: " << failure.what() << "\n";
        result = 2;
    }
    // Comes after the race has gone, so that what its ending reports can be flushed too.
    MatchAnalytics::Flush();
    platform::engine::World::Reset();
    return result;
}

}  // namespace torvane
