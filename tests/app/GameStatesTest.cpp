/*
 * Drives the navigator through the client's game states and checks which controllers each state
 * makes, which camera shows and what happens to the menu audio. The fixture builds a small shell
 * by hand: canvas, view loader, navigator, factory and cameras, with the states registered under
 * their enum numbers. A test enters a state with Go and runs a frame where a scene has to load,
 * then reads the result through Of. Later tests put the race's screen adapter, the camera stack
 * manager and the view cacher on the same shell.
 */
#include "app/GameStates.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/CameraStackManager.h"
#include "app/GameContext.h"
#include "app/NavigatorRaceScreens.h"
#include "app/ScreenStandInController.h"
#include "app/ShellFixture.h"
#include "app/ViewCacher.h"
#include "app/ViewControllerFactory.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/core/SceneManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"
#include "screens/garage/ICarSelectionController.h"
#include "screens/home/BottomBarController.h"
#include "screens/home/HomeController.h"
#include "screens/home/TopBarViewController.h"
#include "screens/race/PodiumController.h"
#include "screens/race/RaceFinishedViewController.h"
#include "screens/tours/TourSelectionController.h"
#include "support/LogCapture.h"
#include "views/Navigator.h"
#include "views/NoTransition.h"
#include "views/PopUpManager.h"
#include "views/ResourcePoolViewLoader.h"
#include "views/UIContext.h"

namespace torvane::app {
namespace {

using platform::engine::Entity;
using platform::render::Camera;
using State = GameContext::State;

// The tag is how the camera stack manager is told which camera to use, so it doubles as the
// entity's name here. The caller gets a bare pointer and does not own the camera.
Camera* TaggedCamera(const std::string& tag, CameraStackData::RenderType type) {
    auto* object = Entity::Create(tag);
    object->SetTag(tag);
    auto* camera = object->AddComponent<Camera>();
    object->AddComponent<CameraStackData>()->renderType = type;
    return camera;
}

std::vector<std::string> Names(const std::vector<std::shared_ptr<views::IViewController>>& controllers) {
    std::vector<std::string> names;
    for (const auto& controller : controllers) names.push_back(AGameState::KindOf(*controller));
    return names;
}

// Finds the bar by type, because its index differs: first in Home, second in Tours, behind the
// background. Throwing turns a missing bar into a failed test instead of a null dereference.
const screens::TopBarView& TopBar(const AGameState& state) {
    for (const auto& controller : state.Controllers()) {
        if (const auto* bar = dynamic_cast<const screens::TopBarViewController*>(controller.get())) return *bar->view();
    }
    throw std::logic_error("no top bar");
}

// A wrong index throws from at() and a controller of another type throws from the reference cast,
// so neither can pass unnoticed.
const ScreenStandInController& StandIn(const AGameState& state, std::size_t index) {
    return dynamic_cast<const ScreenStandInController&>(*state.Controllers().at(index));
}

// The navigator with the thirteen states over stand-in screens, a default base camera and the
// UI camera, and a "Garage" scene with its own base camera.
class States : public testing::ShellWorld {
protected:
    void SetUp() override {
        ShellWorld::SetUp();
        canvas = platform::ui::Canvas::Create(640, 360);
        // Entering Home loads the Garage scene. Whatever the tests still use after that load is
        // marked to outlive it: the canvas, both cameras and the menu audio.
        platform::engine::Object::KeepAcrossSceneLoads(canvas->entity());
        loader = std::make_unique<views::ResourcePoolViewLoader>(&canvas->root());
        navigator = std::make_unique<views::Navigator>(transition);
        uiContext = std::make_unique<views::UIContext>(*loader, *navigator, popUps);
        // The context holds bare pointers to the navigator and the pop-ups; they are filled in
        // before the factory is built on the context.
        gameContext.Navigator = navigator.get();
        gameContext.PopUps = &popUps;
        factory = std::make_unique<ViewControllerFactory>(gameContext, *uiContext);
        baseCamera = TaggedCamera("Default", CameraStackData::RenderType::Base);
        uiCamera = TaggedCamera("UICamera", CameraStackData::RenderType::Overlay);
        platform::engine::Object::KeepAcrossSceneLoads(baseCamera->entity());
        platform::engine::Object::KeepAcrossSceneLoads(uiCamera->entity());
        cameras = std::make_unique<CameraStackManager>(*baseCamera);
        cameras->AddOverlay("UICamera");
        // The callback runs when the scene loads, so no garage camera exists until Home has been
        // entered and a frame has run.
        platform::engine::SceneManager::Register(
            "Garage", [](platform::engine::Scene) { TaggedCamera("GarageCamera", CameraStackData::RenderType::Base); });
        menuAudio = Entity::Create("MenuAudio");
        platform::engine::Object::KeepAcrossSceneLoads(menuAudio);
        // Home and Hud each get a switch for the same entity, which is how one state can silence
        // what the other turned on.
        const MenuAudioSwitch audio(menuAudio);
        Register<HomeState>(State::Home, audio);
        Register<ToursState>(State::Tours);
        Register<CarsState>(State::Cars);
        Register<HudState>(State::Hud, audio);
        Register<HudVersusState>(State::HudVersusState);
        Register<CardsState>(State::Cards);
    }
    template <class T, class... Extra>
    void Register(State id, Extra... extra) {
        // The navigator shares ownership of the state, while the map keeps a bare pointer of the
        // concrete state for the tests. That pointer is good only as long as the navigator holds
        // the state.
        auto state = std::make_shared<T>(*factory, *cameras, extra...);
        states[static_cast<int>(id)] = state.get();
        navigator->RegisterState(static_cast<int>(id), state);
    }
    // The navigator's result is dropped; tests judge the move by the state's Active and
    // Controllers instead.
    void Go(State id, views::GameStateParam param = nullptr) {
        static_cast<void>(navigator->GotoState(static_cast<int>(id), param, 0.0f, nullptr));
    }
    // The id must have been registered. For an unknown id the map would insert a null pointer,
    // which is then dereferenced, so RaceFinished and Podium must be registered by the test that
    // uses them.
    AGameState& Of(State id) { return *states[static_cast<int>(id)]; }
    static void Frame() { platform::engine::MainLoop::RunFrame(0.016); }

    // First, so that the screens on the stack and in the states (which hear its resync until they
    // go) go before it, as in the client.
    GameContext gameContext;
    platform::ui::Canvas* canvas = nullptr;
    views::NoTransition transition;
    views::PopUpManager popUps;
    std::unique_ptr<views::ResourcePoolViewLoader> loader;
    std::unique_ptr<views::Navigator> navigator;
    std::unique_ptr<views::UIContext> uiContext;
    // Members are destroyed in reverse order, so the factory goes before the UI context it refers
    // to, and that goes before the navigator and the loader.
    std::unique_ptr<ViewControllerFactory> factory;
    Camera* baseCamera = nullptr;
    Camera* uiCamera = nullptr;
    std::unique_ptr<CameraStackManager> cameras;
    Entity* menuAudio = nullptr;
    std::map<int, AGameState*> states;
};

TEST_F(States, HomeWaitsForTheGarageThenAMenuStateKeepsTheBarOnScreenAndHomeReturnsAtOnce) {
    Go(State::Home);
    EXPECT_FALSE(Of(State::Home).Active()) << "the garage loads at the end of the frame";
    EXPECT_TRUE(Of(State::Home).Controllers().empty());
    Frame();
    ASSERT_TRUE(Of(State::Home).Active());
    EXPECT_EQ(Names(Of(State::Home).Controllers()),
              (std::vector<std::string>{typeid(screens::TopBarViewController).name(), typeid(screens::BottomBarController).name(),
                                        typeid(screens::HomeController).name()}));
    auto* garage = cameras->CurrentBase();
    ASSERT_NE(garage, nullptr);
    EXPECT_EQ(garage->entity()->tag(), "GarageCamera");
    EXPECT_TRUE(garage->enabled());
    EXPECT_FALSE(baseCamera->enabled());
    // The stack lists the overlays only; the base camera is asked for separately through
    // CurrentBase. One entry therefore means the UI camera alone.
    ASSERT_EQ(cameras->CurrentStack().size(), 1u);
    EXPECT_EQ(cameras->CurrentStack()[0].Get(), uiCamera);
    EXPECT_TRUE(menuAudio->activeSelf());

    Go(State::Tours);
    ASSERT_TRUE(Of(State::Tours).Active()) << "a state without scenes presents within the call";
    EXPECT_EQ(Names(Of(State::Tours).Controllers()),
              (std::vector<std::string>{typeid(views::MenusBgController).name(), typeid(screens::TopBarViewController).name(),
                                        typeid(screens::TourSelectionController).name()}));
    // Index 2 is the tour screen, after the background and the top bar.
    EXPECT_FALSE(dynamic_cast<const screens::TourSelectionController&>(*Of(State::Tours).Controllers().at(2)).model().PlayAnimation)
        << "no parameter: no unlocked tour";
    EXPECT_TRUE(TopBar(Of(State::Tours)).LastWasOnScreen()) << "the top bar was on screen in Home";
    EXPECT_EQ(cameras->CurrentBase(), baseCamera) << "only the UI camera: the default base camera";
    EXPECT_FALSE(garage->enabled());
    EXPECT_TRUE(Of(State::Home).Controllers().empty()) << "a dismissed state forgets its controllers";

    // No frame is run after this call, unlike the first entry, so Home has to become active within
    // the call itself.
    Go(State::Home);
    ASSERT_TRUE(Of(State::Home).Active()) << "the garage is still loaded";
    EXPECT_TRUE(TopBar(Of(State::Home)).LastWasOnScreen());
    EXPECT_TRUE(dynamic_cast<const screens::HomeController&>(*Of(State::Home).Controllers().at(2)).view()->entity()->activeSelf());
}

TEST_F(States, AParameterOfTheWrongRecordLeavesOnlyWhatNeedsNone) {
    // Cars looks for a CardsStateParam. Given a tour record it makes two controllers; given the
    // right one it makes three, the car selection last. The second call enters Cars from Cars and
    // finds three, not five, so the list is made anew rather than added to.
    Go(State::Cars, std::make_shared<ToursState::TourStateParam>());
    EXPECT_EQ(Of(State::Cars).Controllers().size(), 2u) << "background and top bar";
    Go(State::Cars, std::make_shared<CardsState::CardsStateParam>(UniqueId::Empty, 2));
    ASSERT_EQ(Of(State::Cars).Controllers().size(), 3u);
    EXPECT_NE(std::dynamic_pointer_cast<screens::ICarSelectionController>(Of(State::Cars).Controllers()[2]), nullptr);
    Go(State::Cards, std::make_shared<DecksState::DecksStateParam>(1));
    EXPECT_EQ(Of(State::Cards).Controllers().size(), 2u);
}

TEST_F(States, TheHudMakesItsTutorialPartsOnlyInTutorialModeAndKeepsControllersMadeAhead) {
    struct Case {
        GameMode mode;
        std::vector<std::string> controllers;
    };
    // The flag after the mode stays false and the lap count stays 3 in the loop below, so the mode
    // alone decides between two and four controllers.
    const std::vector<Case> cases = {
        {GameMode::Versus, {"HudInputController", "HudCommonController"}},
        {GameMode::TimeTrial, {"HudInputController", "HudCommonController"}},
        {GameMode::Tutorial, {"HudInputController", "HudCommonController", "HudVersusController", "HudTutorialController"}},
    };
    for (const Case& c : cases) {
        Go(State::Hud, std::make_shared<HudState::HudStateParam>(nullptr, nullptr, c.mode, false, 3));
        EXPECT_EQ(Names(Of(State::Hud).Controllers()), c.controllers) << static_cast<int>(c.mode);
        EXPECT_FALSE(menuAudio->activeSelf()) << "the race silences the menu";
        // Leaving for Tours between the cases makes every Hud entry a fresh one, with no
        // controllers left from the mode before.
        Go(State::Tours);
    }

    // GetState with a parameter makes the controllers without entering the state, which is why it
    // is not active yet.
    auto& versus = navigator->GetState(static_cast<int>(State::HudVersusState),
                                       std::make_shared<HudVersusState::HudVersusStateParam>(nullptr, nullptr, GameMode::Versus, true, 2));
    const auto madeAhead = Of(State::HudVersusState).Controllers();
    ASSERT_EQ(madeAhead.size(), 4u);
    EXPECT_FALSE(versus.Active());
    Go(State::HudVersusState);
    // Comparing shared pointers compares identity, so four new controllers of the same kinds would
    // fail here.
    EXPECT_EQ(Of(State::HudVersusState).Controllers(), madeAhead) << "entered without a parameter, it keeps what was made";
    EXPECT_EQ(StandIn(Of(State::HudVersusState), 0).Presentations(), 1);

    navigator->GetState(static_cast<int>(State::Hud),
                        std::make_shared<HudState::HudStateParam>(nullptr, nullptr, GameMode::Versus, false, 1));
    // A copy of the list, so the controllers stay alive for the check after Dismiss has emptied
    // the state's own list.
    const auto never = Of(State::Hud).Controllers();
    ASSERT_EQ(never.size(), 2u);
    // Called on the state directly, because the navigator never entered it and so has nothing to
    // leave.
    Of(State::Hud).Dismiss();
    for (const auto& controller : never) {
        EXPECT_TRUE(dynamic_cast<const ScreenStandInController&>(*controller).Dismissed()) << "made but never presented, still dismissed";
    }
}

// A pop-up that only sits on the stack.
class Bystander final : public views::IViewController {
public:
    // Both calls are empty, so in the tests only the stack's own count and order can tell what
    // happened to it.
    void Present(bool) override {}
    void Dismiss() override {}
};

TEST_F(States, TheRaceEntersTheHudRaceFinishedAndPodiumStatesThroughTheNavigator) {
    Register<RaceFinishedState>(State::RaceFinished);
    Register<PodiumState>(State::Podium);
    // An empty scene is enough, since the checks below look at the podium's controller and not at
    // the scene's content.
    platform::engine::SceneManager::Register("Podium", [](platform::engine::Scene) {});
    NavigatorRaceScreens race(*navigator, popUps, *factory);

    race.GotoState(GameState::HudVersusState);
    EXPECT_TRUE(Of(State::HudVersusState).Controllers().empty()) << "no race given yet: nothing that needs one";
    // Giving the race does not by itself change the state on screen; the test enters the same
    // state again, and the list goes from no controllers to four.
    race.SetRace(HudFields(nullptr, nullptr, GameMode::Versus, true, 3));
    race.GotoState(GameState::HudVersusState);
    EXPECT_EQ(Names(Of(State::HudVersusState).Controllers()),
              (std::vector<std::string>{"HudInputController", "HudCommonController", "HudVersusController", "HudTutorialController"}));
    // Index 1 is the common HUD controller, which receives the 3 from the race's fields.
    EXPECT_EQ(StandIn(Of(State::HudVersusState), 1).Arguments(), "3 laps");
    EXPECT_EQ(race.CurrentState(), GameState::HudVersusState);

    race.GotoState(GameState::RaceFinished);
    ASSERT_EQ(Of(State::RaceFinished).Controllers().size(), 1u);
    const auto& finished = dynamic_cast<const screens::RaceFinishedViewController&>(*Of(State::RaceFinished).Controllers()[0]);
    race.ShowFinalPosition(2);
    // Only the first character is compared, so the test does not depend on whatever text follows
    // the place.
    EXPECT_EQ(finished.view()->PositionLabel().text().substr(0, 1), "2") << "the race's final place reaches the overlay";

    // Prize and Trophies take different values, 40 and 12, so that swapping them on the way to the
    // podium's model would show.
    PodiumStateParam podium;
    podium.Drivers.resize(3);
    podium.Trophies = 12;
    podium.Prize = 40;
    podium.NumberOfLaps = 3;
    bool beforeLoad = false;
    race.GotoPodium(podium, 0.0f, [&] { beforeLoad = true; });
    // The podium's scene load needs a frame, as the garage's does, before the state can be active.
    Frame();
    EXPECT_TRUE(beforeLoad);
    ASSERT_TRUE(Of(State::Podium).Active());
    const auto& shown = dynamic_cast<const screens::PodiumController&>(*Of(State::Podium).Controllers().at(0));
    EXPECT_EQ(shown.model().SoftReward, 40);
    EXPECT_EQ(shown.model().TrophiesReward, 12);
    EXPECT_EQ(shown.model().TourName, "Versus Race") << "no tour";
    EXPECT_EQ(race.CurrentState(), GameState::Podium);

    race.ShowSplash();
    ASSERT_EQ(popUps.Count(), 1u) << "the race's pop-ups go on the shell's stack";
    race.DismissAllPopUps();
    EXPECT_FALSE(popUps.IsShowing());

    // The race closes its own pop-ups, whatever else lies above or below them.
    const auto below = std::make_shared<Bystander>();
    const auto above = std::make_shared<Bystander>();
    // The stack is now built as below, splash, above. Closing the race's top pop-up takes out the
    // middle one and leaves two. Two more splashes make four, and dismissing all of the race's
    // brings it back to two. The last close finds none of its own and changes nothing.
    popUps.ShowPopUp(below);
    race.ShowSplash();
    popUps.ShowPopUp(above);
    race.CloseTopPopUp();
    EXPECT_EQ(popUps.Count(), 2u);
    EXPECT_EQ(popUps.Top(), above.get()) << "the splash closed, not what lay over it";
    race.ShowSplash();
    race.ShowSplash();
    race.DismissAllPopUps();
    EXPECT_EQ(popUps.Count(), 2u) << "only the race's pop-ups go";
    race.CloseTopPopUp();
    EXPECT_EQ(popUps.Count(), 2u) << "none of the race's is left to close";
}

TEST_F(States, TwoTaggedBaseCamerasAreReportedAndTheFirstOneStillShows) {
    TaggedCamera("MainCamera", CameraStackData::RenderType::Base);
    auto* second = TaggedCamera("MainCamera", CameraStackData::RenderType::Base);
    // The capture has to exist before the cameras are chosen, or the report would be logged before
    // anything listens.
    torvane::testing::LogCapture log;
    cameras->SetCamerasAuto({"MainCamera", "UICamera"});
    EXPECT_TRUE(log.Contains("more than one base camera detected"));
    ASSERT_NE(cameras->CurrentBase(), nullptr);
    EXPECT_TRUE(cameras->CurrentBase()->enabled()) << "never a screen without a base camera";
    EXPECT_FALSE(second->enabled());
    // The second base camera is switched off and does not slip in among the overlays; the one
    // entry is the UI camera.
    EXPECT_EQ(cameras->CurrentStack().size(), 1u);
}

TEST_F(States, EnteringTheMenuAgainReplacesTheFreeViewsAndKeepsTheOnesInUse) {
    ViewCacher cacher(*loader);
    cacher.CacheMenuViews();
    // The background, home with its two bars, the store, the garage's three and the tours' two.
    ASSERT_EQ(loader->pool().size(), 10u);
    // A copied handle that tests false once its view is destroyed. It must belong to a view that
    // Tours does not take, since a view in use would survive the second caching.
    const auto firstFree = loader->pool().back().View;
    Go(State::Tours);
    // Looks the view up again at each call, so the later check reads what the controller holds
    // then and not a pointer saved earlier.
    const auto tours = [&] { return dynamic_cast<const screens::TourSelectionController&>(*Of(State::Tours).Controllers().at(2)).view(); };
    ASSERT_NE(tours(), nullptr);
    cacher.CacheMenuViews();
    platform::engine::MainLoop::RunFrame(0.016);
    // Had the second call added to the free views of the first, the pool would hold more than ten.
    EXPECT_EQ(loader->pool().size(), 10u) << "one each again";
    EXPECT_FALSE(firstFree) << "the free views of the first entry are gone";
    EXPECT_NE(tours(), nullptr) << "a view on screen stays with its screen";
    // Caching for the HUD drops the menu's free views and leaves no others in the pool.
    cacher.CacheHudViews();
    EXPECT_TRUE(loader->pool().empty());
}

}  // namespace
}  // namespace torvane::app
