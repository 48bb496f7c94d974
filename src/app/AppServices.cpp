/*
 * Builds the services the App works with and wires them together: first the kept scene objects,
 * the camera stack and the canvas, then the navigation on top of them. BuildScene has to run
 * before BuildNavigation, which dereferences the fade, the view loader and the camera stack it
 * makes. The game context receives plain pointers to objects owned here, such as the preferences
 * and the navigator, so they hold only as long as this object does. Scenes are registered as
 * builder functions, navigator states as ready objects that share one factory.
 */
#include "app/AppServices.h"

#include <functional>
#include <string>

#include "app/CameraStackData.h"
#include "app/GameStates.h"
#include "app/SilentMenuAudioPlayer.h"
#include "app/TorvaneAppPreferences.h"
#include "app/ViewControllerFactory.h"
#include "driving/input/InputCalibrationData.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTemplate.h"
#include "presentation/audio/PodiumAudioPlayer.h"
#include "screens/garage/GarageCarSetupController.h"
#include "screens/race/Podium.h"
#include "services/ProfileAnalytics.h"
#include "services/TorvaneAnalytics.h"
#include "views/FadeTransition.h"
#include "views/ViewComponents.h"

namespace torvane::app {

namespace {

using platform::engine::Entity;
using platform::engine::Object;
using platform::engine::SceneManager;
using State = GameContext::State;

constexpr float kMenuReferenceWidth = 1280.0f;
constexpr float kMenuReferenceHeight = 720.0f;
// Halfway between width and height, so that a portrait screen still shows the whole layout.
constexpr float kMenuMatchWidthOrHeight = 0.5f;

// Scene loads no longer remove such an object, so the reference added to the list is what lets
// KeptObjects destroy it in the end.
Entity* KeptObject(std::vector<platform::engine::Ref<Entity>>& kept, const std::string& name) {
    auto* object = Entity::Create(name);
    Object::KeepAcrossSceneLoads(object);
    kept.emplace_back(object);
    return object;
}

platform::render::Camera* AddCamera(Entity& object, CameraStackData::RenderType type, platform::engine::Color background) {
    auto* camera = object.AddComponent<platform::render::Camera>();
    camera->backgroundColor = background;
    object.AddComponent<CameraStackData>()->renderType = type;
    return camera;
}

// A scene with one base camera under that tag, and what else the scene holds on it.
void RegisterCameraScene(const std::string& scene, const std::string& cameraTag, platform::engine::Color background,
                         std::function<void(Entity&)> more = {}) {
    // The builder runs when the scene is loaded, after this function has returned, so it captures
    // copies and not references to the parameters.
    SceneManager::Register(scene, [cameraTag, background, more](platform::engine::Scene) {
        auto* object = Entity::Create(cameraTag);
        object->SetTag(cameraTag);
        AddCamera(*object, CameraStackData::RenderType::Base, background);
        // Comes after AddCamera, because the garage's addition fetches the Camera component from
        // this object.
        if (more) more(*object);
    });
}

void RegisterScenes() {
    // Builds nothing: App::LoadMenu loads it in Single mode to be rid of the scene before it.
    SceneManager::Register("Empty", [](platform::engine::Scene) {});
    RegisterCameraScene("Garage", "GarageCamera", {0.16f, 0.2f, 0.27f, 1.0f},
                        [](Entity& camera) { screens::GarageCarSetupController::Build(*camera.GetComponent<platform::render::Camera>()); });
    RegisterCameraScene("Podium", std::string(screens::Podium::CameraTag), {0.22f, 0.18f, 0.1f, 1.0f}, [](Entity& camera) {
        screens::Podium::Build(*camera.transform());
        // The podium's music plays while the scene is in.
        camera.SetActive(false);
        auto* music = camera.AddComponent<PodiumAudioPlayer>();
        music->audioCollection = AudioCollection::LoadAsset<PodiumAudioCollection>("PodiumAudioCollection");
        music->playOnStart = true;
        camera.SetActive(true);
    });
}

}  // namespace

AppServices::KeptObjects::~KeptObjects() {
    for (auto& object : objects) {
        // An object may already have been destroyed elsewhere; its reference then gives null and
        // is passed over.
        if (auto* entity = object.Get()) Object::DestroyImmediate(entity);
    }
}

AppServices::AppServices(const AppOptions& options, Entity& root)
    : preferences(std::make_unique<TorvaneAppPreferences>()), inputCalibration(std::make_shared<InputCalibrationData>()) {
    BuildScene(options, root);
    BuildNavigation(options);
}

// Defaulted here, where the includes make the types behind the owning pointers complete.
AppServices::~AppServices() = default;

void AppServices::BuildScene(const AppOptions& options, Entity& root) {
    // Sits on the App's own entity, which App::Start keeps across scene loads, so the fade
    // survives the scene change in LoadMenu.
    fadeTransition = root.AddComponent<views::FadeTransition>();

    auto& objects = kept.objects;
    auto* baseCamera = AddCamera(*KeptObject(objects, "BaseCamera"), CameraStackData::RenderType::Base, {0.05f, 0.06f, 0.09f, 1.0f});
    auto* uiCamera = KeptObject(objects, "UICamera");
    // BuildNavigation passes the same string to AddOverlay; change the two together.
    uiCamera->SetTag("UICamera");
    // The UI is drawn by the canvas; the camera only marks the overlay in the stack.
    AddCamera(*uiCamera, CameraStackData::RenderType::Overlay, {0, 0, 0, 0})->SetEnabled(false);
    cameraStack = std::make_unique<CameraStackManager>(*baseCamera);

    menuAudioPlayer = KeptObject(objects, "MenuAudioPlayer");

    auto* shellCanvas = platform::ui::Canvas::Create(options.screenWidth, options.screenHeight);
    // The menus are laid out for 1280 x 720 and scale with the screen; the views keep clear of
    // the notch and the system bars, the fade covers everything.
    auto* scaler = shellCanvas->entity()->AddComponent<platform::ui::CanvasScaler>();
    // On a 1280 x 720 screen both ratios are 1 and the match value makes no difference. At 2560 x
    // 720 the width asks for 2 and the height for 1, and the match value settles between them.
    scaler->referenceResolution = {kMenuReferenceWidth, kMenuReferenceHeight};
    scaler->matchWidthOrHeight = kMenuMatchWidthOrHeight;
    scaler->Apply();
    views::RegisterViewComponents();
    // Canvas::Create makes this entity itself, so the two steps of KeptObject, keeping it and
    // listing it, are done by hand.
    Object::KeepAcrossSceneLoads(shellCanvas->entity());
    objects.emplace_back(shellCanvas->entity());
    canvas = shellCanvas;
    // A failure here throws out of the constructor. The members built so far are then destroyed,
    // and kept takes its listed objects with it.
    const auto shell = platform::ui::UiTemplate::LoadOrThrow("ShellCanvas")->Instantiate(&shellCanvas->root());
    fadeTransition->SetOverlay(shell.Get<platform::ui::CanvasGroup>("_fade"));
    viewLoader = std::make_unique<views::ResourcePoolViewLoader>(&shell.Get<platform::ui::RectTransform>("_views"));
    RegisterScenes();
}

void AppServices::BuildNavigation(const AppOptions& options) {
    analytics = options.analytics ? options.analytics : std::make_shared<TorvaneAnalytics>();
    // Given the same analytics object as the rest of the client, so profile events and state
    // changes end up in one place.
    profileAnalytics = std::make_shared<ProfileAnalytics>(analytics);
    navigator = std::make_unique<views::Navigator>(*fadeTransition);
    uiContext = std::make_unique<views::UIContext>(*viewLoader, *navigator, popUpManager);
    // Made while most fields of the context are still unset. They are filled in below, ahead of
    // CreateTutorialHand, the first call on the factory.
    factory = std::make_unique<ViewControllerFactory>(gameContext, *uiContext);
    gameContext.Analytics = analytics;
    gameContext.Preferences = preferences.get();
    musicController = options.musicController ? options.musicController : std::make_shared<SilentMusicController>();
    configuredMenuAudioPlayer = options.menuAudioPlayer ? options.menuAudioPlayer : std::make_shared<SilentMenuAudioPlayer>();
    // The context gets a copy because App::OnStateChanged drives the configured player itself with
    // each state change. menuAudioCopy owns the copy; the context only points at it.
    menuAudioCopy = configuredMenuAudioPlayer->CreateCopy();
    gameContext.MenuAudioPlayer = menuAudioCopy.get();
    gameContext.Navigator = navigator.get();
    gameContext.PopUps = &popUpManager;
    // One hand for the whole run, and a blocker ready for the first tutorial that asks; neither
    // is on the pop-up stack.
    gameContext.TutorialHand = factory->CreateTutorialHand();
    gameContext.TutorialBlocker = factory->CreateTutorialBlocker(nullptr, nullptr, nullptr, {});
    cameraStack->AddOverlay("UICamera");
    RegisterStates();
}

// Runs last in BuildNavigation, since the states are handed the factory and the camera stack. A
// state in the enum that is not added here has no object for the navigator to enter.
void AppServices::RegisterStates() {
    auto& cameras = *cameraStack;
    // Wraps the kept object made in BuildScene. Home, Hud and TrackPreview are the states here
    // that receive it.
    const MenuAudioSwitch menuAudio(menuAudioPlayer.Get());
    const auto add = [this](State state, std::shared_ptr<views::IGameState> navigatorState) {
        // The navigator knows states by number. App::LoadMenu reaches Home with the same cast, so
        // both sides must go on using the enum.
        navigator->RegisterState(static_cast<int>(state), std::move(navigatorState));
    };
    auto& f = *factory;
    add(State::Home, std::make_shared<HomeState>(f, cameras, menuAudio));
    add(State::Tours, std::make_shared<ToursState>(f, cameras));
    add(State::Cars, std::make_shared<CarsState>(f, cameras));
    add(State::Store, std::make_shared<StoreState>(f, cameras));
    add(State::Hud, std::make_shared<HudState>(f, cameras, menuAudio));
    add(State::FindingMatch, std::make_shared<FindingMatchState>(f, cameras));
    add(State::Training, std::make_shared<TrainingState>(f, cameras));
    // Registered as Workshop although the class is DecksState; a search for this state needs both
    // names.
    add(State::Workshop, std::make_shared<DecksState>(f, cameras));
    add(State::Cards, std::make_shared<CardsState>(f, cameras));
    add(State::TrackPreview, std::make_shared<TrackPreviewState>(f, cameras, menuAudio));
    add(State::HudVersusState, std::make_shared<HudVersusState>(f, cameras));
    add(State::Podium, std::make_shared<PodiumState>(f, cameras));
    add(State::RaceFinished, std::make_shared<RaceFinishedState>(f, cameras));
}

}  // namespace torvane::app
