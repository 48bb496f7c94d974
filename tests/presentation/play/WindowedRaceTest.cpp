#include "presentation/play/WindowedRace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

#include "cli/HeadlessProfile.h"
#include "config/database/ConfigDatabase.h"
#include "driving/abilities/AbilitySystem.h"
#include "driving/abilities/PlayerAbilities.h"
#include "driving/input/ACarInputHandler.h"
#include "match/ClientLocalMatch.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/math/Color.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "presentation/scene/RaceScene.h"
#include "presentation/scene/TrackMeshes.h"
#include "race/ACircuitGameController.h"
#include "race/VersusGameController.h"
#include "simulation/car/ICar.h"
#include "support/Offscreen.h"

namespace torvane {
namespace {

namespace render = platform::render;
using platform::engine::Color32;
using platform::engine::MainLoop;
using platform::render::InputEvent;

// A windowed race driven frame by frame as a window's owner would, with frames of one physics
// step each so that every frame steps the cars once.
class WindowedRaceTest : public ::testing::Test {
protected:
    static constexpr double Step = 0.02;

    void SetUp() override {
        platform::engine::World::Reset();
        platform::engine::Input::Reset();
    }
    void TearDown() override {
        race.reset();
        platform::engine::Input::Reset();
        platform::engine::World::Reset();
    }

    void Start(std::vector<std::string> arguments) {
        std::string error;
        const auto options = WindowedRaceOptions::Parse(arguments, error);
        ASSERT_TRUE(options) << error;
        std::ostringstream err;
        race = WindowedRace::Start(*options, err);
        ASSERT_TRUE(race) << err.str();
    }

    // Frames until the start lights go out and then the given race time has passed.
    void RunUntilRacing(float raceTime, render::Renderer& renderer) {
        for (int frame = 0; frame < 20000 && !(race->Racing() && race->RaceTime() >= raceTime); ++frame) {
            MainLoop::RunFrame(Step);
            renderer.BeginFrame(1280, 720);
            race->Draw(renderer);
            renderer.EndFrame();
        }
        ASSERT_TRUE(race->Racing());
    }

    ICar& PlayerCar() const {
        auto* circuit = dynamic_cast<ACircuitGameController*>(race->Match().GameController());
        EXPECT_NE(circuit, nullptr);
        return *circuit->LocalPlayerCar();
    }

    // The HUD widget at that path ("Buttons/Back") under any object, active on screen; none
    // when there is no such widget.
    platform::engine::Entity* Widget(std::string_view path) const {
        platform::ui::Canvas* canvas = race->HudCanvas();
        if (canvas == nullptr) return nullptr;
        std::vector<platform::engine::Transform*> open{canvas->root().transform()};
        while (!open.empty()) {
            platform::engine::Transform* node = open.back();
            open.pop_back();
            if (node->entity()->name() == path && node->entity()->activeInHierarchy()) return node->entity();
            if (platform::engine::Transform* found = node->Find(path); found && found->entity()->activeInHierarchy())
                return found->entity();
            for (int i = 0; i < node->childCount(); ++i) open.push_back(node->GetChild(i));
        }
        return nullptr;
    }
    // The middle of a widget in screen pixels, where a finger presses it.
    platform::engine::Vector2 Place(std::string_view name) const {
        platform::engine::Entity* widget = Widget(name);
        EXPECT_NE(widget, nullptr) << name << " is on screen";
        return widget ? platform::ui::RectTransform::Of(*widget).WorldRect().center() : platform::engine::Vector2{};
    }
    static InputEvent Pointer(InputEvent::Kind kind, platform::engine::Vector2 where) {
        InputEvent event;
        event.kind = kind;
        event.position = where;
        return event;
    }
    // One frame: the engine's, then the frame drawn (which lays the HUD out).
    void Frame(render::Renderer& renderer, int width = 1280, int height = 720) {
        MainLoop::RunFrame(Step);
        renderer.BeginFrame(width, height);
        race->Draw(renderer);
        renderer.EndFrame();
    }

    static InputEvent Key(const char* name, bool down) {
        InputEvent event;
        event.kind = down ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
        event.key = name;
        return event;
    }

    std::unique_ptr<WindowedRace> race;
};

// A time trial's player has done the tutorial races, so the brake is unlocked.
TEST_F(WindowedRaceTest, AKeyPressReachesThePlayersCarInTheNextPhysicsStep) {
    Start({"--race", "timetrial", "--controls", "Keyboard"});
    render::NullRenderer renderer;
    RunUntilRacing(1.0f, renderer);
    ICar& car = PlayerCar();
    const float before = car.SteeringAngle();
    race->OnInput(Key("D", true));
    MainLoop::RunFrame(Step);
    EXPECT_GT(car.SteeringAngle(), before) << "D steers right in the same frame's step";
    race->OnInput(Key("D", false));
    race->OnInput(Key("S", true));
    for (int i = 0; i < 5; ++i) MainLoop::RunFrame(Step);
    const auto* handler = car.entity()->GetComponent<ACarInputHandler>();
    ASSERT_NE(handler, nullptr);
    EXPECT_FLOAT_EQ(handler->CurrentInput().y, -1.0f) << "S brakes";
}

// On a 1280-pixel-wide frame: the touch schemes take the mouse as their one finger on their
// areas, and the tilt scheme leans with the arrow keys.
TEST_F(WindowedRaceTest, EverySchemeSteersFromTheWindowsInput) {
    const struct {
        const char* scheme;
        float fingerX;  // below 0: no finger, the key instead
        const char* key;
        float side;
    } cases[] = {
        {"LeftRightOpposingSide", 100.0f, nullptr, -1.0f}, {"LeftRightOpposingSideBothToBrake", 1200.0f, nullptr, 1.0f},
        {"LeftRightSameSide", 1200.0f, nullptr, 1.0f},     {"LeftRightOpposingSideLessArea", 100.0f, nullptr, -1.0f},
        {"Accelerometer", -1.0f, "Right", 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scheme);
        race.reset();
        platform::engine::World::Reset();
        platform::engine::Input::Reset();
        Start({"--race", "versus", "--controls", c.scheme});
        render::NullRenderer renderer;
        RunUntilRacing(1.0f, renderer);
        ICar& car = PlayerCar();
        InputEvent press;
        if (c.fingerX >= 0.0f) {
            press.kind = InputEvent::Kind::PointerDown;
            press.position = {c.fingerX, 300.0f};
        } else {
            press = Key(c.key, true);
        }
        race->OnInput(press);
        for (int i = 0; i < 15; ++i) MainLoop::RunFrame(Step);
        EXPECT_GT(car.SteeringAngle() * c.side, 0.5f);
        press.kind = c.fingerX >= 0.0f ? InputEvent::Kind::PointerUp : InputEvent::Kind::KeyUp;
        race->OnInput(press);
        for (int i = 0; i < 60; ++i) MainLoop::RunFrame(Step);
        EXPECT_NEAR(car.SteeringAngle(), 0.0f, 1.0f) << "released, the steering returns (the assists may hold a little)";
    }
}

// The nitro button sits inside the right steering area of the opposing-side scheme: a press on
// it fires the nitro and never counts as a steering finger.
TEST_F(WindowedRaceTest, APressOnAnAbilityButtonFiresItAndNeverSteers) {
    Start({"--race", "versus", "--controls", "LeftRightOpposingSide"});
    render::NullRenderer renderer;
    RunUntilRacing(1.0f, renderer);
    auto* versus = dynamic_cast<VersusGameController*>(race->Match().GameController());
    ASSERT_NE(versus, nullptr);
    PlayerAbilities* abilities = versus->Abilities()->GetPlayerAbilities(versus->LocalPlayerClientId());
    ASSERT_NE(abilities, nullptr);
    abilities->SetEnergy(1.0f);
    Frame(renderer);
    const float fullUnits = static_cast<float>(abilities->EnergyUnits());
    ICar& car = PlayerCar();
    const float before = car.SteeringAngle();

    const platform::engine::Vector2 nitro = Place("Ability0");
    ASSERT_GT(nitro.x, 640.0f) << "in the right steering area";
    race->OnInput(Pointer(InputEvent::Kind::PointerDown, nitro));
    for (int i = 0; i < 15; ++i) Frame(renderer);
    EXPECT_NEAR(car.SteeringAngle(), before, 0.5f) << "holding the button steers nothing";
    race->OnInput(Pointer(InputEvent::Kind::PointerUp, nitro));
    Frame(renderer);
    EXPECT_LT(static_cast<float>(abilities->EnergyUnits()), fullUnits) << "the nitro's energy is spent";
    EXPECT_EQ(versus->Abilities()->BehaviourCount(), 1) << "the nitro runs in the race";
    EXPECT_GT(abilities->State().AbilitiesCooldown.at(0), 0.0f);
    EXPECT_NEAR(car.SteeringAngle(), before, 0.5f);

    // A press off the widgets still steers.
    race->OnInput(Pointer(InputEvent::Kind::PointerDown, {1000.0f, 300.0f}));
    for (int i = 0; i < 15; ++i) Frame(renderer);
    EXPECT_GT(car.SteeringAngle(), before + 0.5f);
}

// The back button of an offline race asks first; a yes gives the race up at the last place of
// a full versus race in the game data, a no leaves it running.
TEST_F(WindowedRaceTest, TheBackButtonGivesTheRaceUpAtTheGameDatasLastPlace) {
    Start({"--race", "versus", "--controls", "Keyboard"});
    render::NullRenderer renderer;
    RunUntilRacing(1.0f, renderer);
    const auto press = [&](std::string_view name) {
        const platform::engine::Vector2 where = Place(name);
        race->OnInput(Pointer(InputEvent::Kind::PointerDown, where));
        race->OnInput(Pointer(InputEvent::Kind::PointerUp, where));
        Frame(renderer);
    };
    EXPECT_EQ(Widget("Panel/Yes"), nullptr);
    press("Buttons/Back");
    ASSERT_NE(Widget("Panel/Yes"), nullptr) << "the question is on screen";
    press("Panel/No");
    EXPECT_EQ(Widget("Panel/Yes"), nullptr);
    EXPECT_FALSE(race->Ended());

    press("Buttons/Back");
    press("Panel/Yes");
    EXPECT_TRUE(race->GaveUp());
    EXPECT_TRUE(race->Ended());
    auto& profile = dynamic_cast<HeadlessProfile&>(race->Profile()).Profile();
    auto config = ConfigDatabase::LoadFromResources("ConfigDatabase.json");
    ASSERT_TRUE(config->LoadLocal().IsCompletedSuccessfully());
    const auto* versusMode = config->GetGameData()->Config()->Modes().Find(GameMode::Versus);
    ASSERT_NE(versusMode, nullptr);
    EXPECT_EQ(profile.MatchRewards().LastPosition(), versusMode->MaxPlayers());
}

// The touch schemes' controls on an offscreen frame, where a player sees them: the brake
// button brakes while held (and shows it pressed, and the braking indicator comes up), the
// rear-view button sits behind the low chase camera, and from the top the arrow under the car
// shows where it steers.
TEST_F(WindowedRaceTest, TheControlsAroundThePanelsAreDrawnAndTheBrakeButtonBrakes) {
    const struct {
        int width;
        int height;
    } sizes[] = {{1280, 720}, {400, 800}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        race.reset();
        platform::engine::World::Reset();
        platform::engine::Input::Reset();
        auto offscreen = testing::Offscreen::Make(size.width, size.height);
        ASSERT_TRUE(offscreen);
        // A time trial's player has done the tutorial races, so the brake is unlocked.
        Start({"--race", "timetrial", "--controls", "LeftRightOpposingSide", "--size",
               std::to_string(size.width) + "x" + std::to_string(size.height)});
        render::NullRenderer renderer;
        for (int frame = 0; frame < 20000 && !(race->Racing() && race->RaceTime() >= 1.0f); ++frame)
            Frame(renderer, size.width, size.height);
        ASSERT_TRUE(race->Racing());
        const auto shot = [&] {
            offscreen->BeginFrame();
            race->Draw(offscreen->renderer());
            return offscreen->EndFrame();
        };
        const auto at = [](const render::PixelImage& image, platform::engine::Vector2 where) {
            return testing::ScreenPixel(image, static_cast<int>(where.x), static_cast<int>(where.y));
        };
        // Near a corner of a widget, clear of its label.
        const auto edge = [&](std::string_view name) {
            const auto rect = platform::ui::RectTransform::Of(*Widget(name)).WorldRect();
            return platform::engine::Vector2{rect.x + 3.0f, rect.y + 3.0f};
        };

        ASSERT_NE(Widget("BrakeButton"), nullptr) << "the left/right schemes brake with a button";
        const platform::engine::Vector2 brake = Place("BrakeButton");
        const platform::engine::Vector2 brakeEdge = edge("BrakeButton");
        ASSERT_NE(Widget("RearView"), nullptr);
        const platform::engine::Vector2 rearView = edge("RearView");
        render::PixelImage image = shot();
        const Color32 relaxed = at(image, brakeEdge);
        EXPECT_GT(relaxed.r, relaxed.g + 40) << "a red button: " << testing::Describe(relaxed);
        const Color32 rearViewLook = at(image, rearView);
        EXPECT_TRUE(testing::Near(rearViewLook, Color32(0x25, 0x35, 0x49, 0xFF), 24)) << testing::Describe(rearViewLook);

        ICar& car = PlayerCar();
        const auto* handler = car.entity()->GetComponent<ACarInputHandler>();
        ASSERT_NE(handler, nullptr);
        const float steering = car.SteeringAngle();
        race->OnInput(Pointer(InputEvent::Kind::PointerDown, brake));
        for (int i = 0; i < 10; ++i) Frame(renderer, size.width, size.height);
        EXPECT_FLOAT_EQ(handler->CurrentInput().y, -1.0f) << "the button brakes";
        EXPECT_NEAR(car.SteeringAngle(), steering, 0.5f) << "and steers nothing, though it lies in the left area";
        image = shot();
        // Beside the button's label, which covers its middle.
        const Color32 pressed = at(image, edge("BrakeButton/Pressed"));
        EXPECT_TRUE(testing::Near(pressed, Color32(0xFF, 0x5A, 0x4A, 0xFF), 12)) << testing::Describe(pressed);
        ASSERT_NE(Widget("Braking"), nullptr) << "the braking indicator";
        const Color32 braking = at(image, edge("Braking"));
        EXPECT_GT(braking.r, braking.g + 60) << testing::Describe(braking);
        race->OnInput(Pointer(InputEvent::Kind::PointerUp, brake));
        for (int i = 0; i < 3; ++i) Frame(renderer, size.width, size.height);
        EXPECT_FLOAT_EQ(handler->CurrentInput().y, 1.0f) << "released, the car drives on";
        EXPECT_EQ(Widget("Braking"), nullptr);

        race->OnInput(Key("C", true));
        race->OnInput(Key("C", true));
        for (int i = 0; i < 60; ++i) Frame(renderer, size.width, size.height);
        EXPECT_EQ(Widget("RearView"), nullptr) << "no rear view from the top";
        ASSERT_NE(Widget("DirectionArrow"), nullptr) << "the top-down camera shows the arrow";
        image = shot();
        const auto where = race->PlayerScreenPoint();
        ASSERT_TRUE(where);
        const Color32 arrow = testing::ScreenPixel(image, static_cast<int>(where->x), static_cast<int>(where->y));
        EXPECT_GT(arrow.b, arrow.r + 60) << "the arrow over the car: " << testing::Describe(arrow);
    }
}

// Every one-finger touch scheme brakes once the brake is unlocked: the left/right ones with the
// HUD's brake button, the tilt scheme with a finger in its brake area (the left third).
TEST_F(WindowedRaceTest, EveryOneFingerTouchSchemeBrakes) {
    const struct {
        const char* scheme;
        bool button;
    } cases[] = {
        {"LeftRightOpposingSide", true},
        {"LeftRightSameSide", true},
        {"LeftRightOpposingSideLessArea", true},
        {"Accelerometer", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scheme);
        race.reset();
        platform::engine::World::Reset();
        platform::engine::Input::Reset();
        Start({"--race", "timetrial", "--controls", c.scheme});
        render::NullRenderer renderer;
        RunUntilRacing(1.0f, renderer);
        EXPECT_EQ(Widget("BrakeButton") != nullptr, c.button);
        const platform::engine::Vector2 where = c.button ? Place("BrakeButton") : platform::engine::Vector2{100.0f, 400.0f};
        race->OnInput(Pointer(InputEvent::Kind::PointerDown, where));
        for (int i = 0; i < 5; ++i) Frame(renderer);
        const auto* handler = PlayerCar().entity()->GetComponent<ACarInputHandler>();
        ASSERT_NE(handler, nullptr);
        EXPECT_FLOAT_EQ(handler->CurrentInput().y, -1.0f);
        race->OnInput(Pointer(InputEvent::Kind::PointerUp, where));
        for (int i = 0; i < 3; ++i) Frame(renderer);
        EXPECT_FLOAT_EQ(handler->CurrentInput().y, 1.0f);
    }
}

// The frame of a versus race two seconds after the start, drawn offscreen at the HUD's own
// size, sampled where no HUD panel lies.
TEST_F(WindowedRaceTest, TheChaseCameraShowsThePlayersCarOnTheRoadUnderTheSky) {
    constexpr int Width = 1280;
    constexpr int Height = 720;
    auto offscreen = testing::Offscreen::Make(Width, Height);
    ASSERT_TRUE(offscreen);
    // The scene's own shading, without the full-screen effects over it.
    Start({"--race", "versus", "--autopilot", "--effects", "none"});
    for (int frame = 0; frame < 20000 && !(race->Racing() && race->RaceTime() >= 2.0f); ++frame) MainLoop::RunFrame(Step);
    ASSERT_TRUE(race->Racing());
    offscreen->BeginFrame();
    race->Draw(offscreen->renderer());
    const render::PixelImage image = offscreen->EndFrame();
    const render::Camera* camera = race->ViewCamera();
    ASSERT_NE(camera, nullptr);
    const ICar& car = PlayerCar();
    const auto project = [&](platform::engine::Vector3 world) { return camera->WorldToScreenPoint(world, Width, Height); };
    const auto pixel = [&](platform::engine::Vector3 screen) {
        return testing::ScreenPixel(image, static_cast<int>(screen.x), static_cast<int>(screen.y));
    };

    const auto where = race->PlayerScreenPoint();
    ASSERT_TRUE(where) << "the player's car is in front of the camera";
    EXPECT_GT(where->x, 0.3f * Width);
    EXPECT_LT(where->x, 0.7f * Width);
    EXPECT_LT(where->y, 0.5f * Height) << "the chase camera looks over the car from above";

    const auto* transform = car.transform();
    // Ahead and toward the centre line, clear of the car itself.
    const auto ahead = project(transform->position() + transform->forward() * 4.0f + transform->right() * 4.0f);
    const Color32 road = pixel(ahead);
    const Color32 expected(RaceScene::Shade(platform::engine::Color(TrackMeshes::Tarmac), transform->up(), ahead.z));
    EXPECT_TRUE(testing::Near(road, expected, 6)) << testing::Describe(road) << " against " << testing::Describe(expected);
    const Color32 body = pixel(project(transform->position() + transform->up() * 0.5f));
    const Color32 paint(RaceScene::PlayerColour);
    EXPECT_GT(body.r, body.g) << testing::Describe(body);
    EXPECT_GT(body.g, body.b) << testing::Describe(body) << " against the paint " << testing::Describe(paint);
    const Color32 sky = testing::ScreenPixel(image, Width * 2 / 3, Height - 2);
    EXPECT_TRUE(testing::Near(sky, Color32(RaceScene::Sky))) << testing::Describe(sky);
}

// The player starts on a slot beside the centre line that the chase camera aims ahead along;
// the camera still stays behind the car rather than swinging round it.
TEST_F(WindowedRaceTest, TheChaseCameraStaysBehindACarDrivingBesideTheCentreLine) {
    Start({"--race", "versus", "--autopilot"});
    render::NullRenderer renderer;
    RunUntilRacing(6.0f, renderer);
    const ICar& car = PlayerCar();
    const auto* camera = race->ViewCamera();
    ASSERT_NE(camera, nullptr);
    platform::engine::Vector3 back = camera->transform()->position() - car.transform()->position();
    back.y = 0.0f;
    platform::engine::Vector3 heading = car.transform()->forward();
    heading.y = 0.0f;
    EXPECT_LT(platform::engine::Vector3::Angle(back, -heading), 15.0f);
}

// The first tutorial race's tips come up on its HUD, in the panel over the middle of the sky,
// while the flow that needs nobody at the screen runs the race on.
TEST_F(WindowedRaceTest, TheTutorialShowsItsTipsOnTheHud) {
    auto offscreen = testing::Offscreen::Make(1280, 720);
    ASSERT_TRUE(offscreen);
    Start({"--race", "tutorial1", "--autopilot"});
    const auto panelShown = [&] {
        offscreen->BeginFrame();
        race->Draw(offscreen->renderer());
        const render::PixelImage image = offscreen->EndFrame();
        // Near the tip panel's left edge, clear of its text.
        return !testing::Near(testing::ScreenPixel(image, 340, 600), Color32(RaceScene::Sky), 6);
    };
    EXPECT_FALSE(panelShown()) << "no tip before the race";
    int shown = 0;
    for (int frame = 0; frame < 20000 && !(race->Racing() && race->RaceTime() >= 12.0f); ++frame) {
        MainLoop::RunFrame(Step);
        if (race->Racing() && frame % 25 == 0 && panelShown()) ++shown;
    }
    EXPECT_GT(shown, 0) << "the speed tip comes up in the race's first seconds";
}

// With someone at the screen the tutorial's control choice is the HUD's pop-up: the race
// waits on it, and the scheme picked there drives from then on and is saved.
TEST_F(WindowedRaceTest, TheTutorialsControlChoiceIsAPopUpOnTheHud) {
    std::string error;
    auto options = WindowedRaceOptions::Parse({"--race", "tutorial1"}, error);
    ASSERT_TRUE(options) << error;
    std::vector<ControlType> saved;
    WindowedRacePlayer player;
    player.savedControl = [](ControlType) { return ControlType::LeftRightSameSide; };
    player.saveControl = [&saved](ControlType scheme) { saved.push_back(scheme); };
    std::ostringstream err;
    race = WindowedRace::Start(*options, std::move(player), err);
    ASSERT_TRUE(race) << err.str();
    EXPECT_EQ(race->Controls(), ControlType::LeftRightSameSide) << "the device's scheme";
    render::NullRenderer renderer;
    int frame = 0;
    for (; frame < 30000 && Widget("ControlPopUp/Confirm") == nullptr; ++frame) Frame(renderer);
    ASSERT_NE(Widget("ControlPopUp/Confirm"), nullptr) << "the pop-up comes up after " << frame << " frames";
    const auto click = [&](std::string_view name) {
        const platform::engine::Vector2 where = Place(name);
        race->OnInput(Pointer(InputEvent::Kind::PointerDown, where));
        race->OnInput(Pointer(InputEvent::Kind::PointerUp, where));
        Frame(renderer);
    };
    click("ControlPopUp/Right");
    click("ControlPopUp/Confirm");
    for (int i = 0; i < 5; ++i) Frame(renderer);
    EXPECT_EQ(Widget("ControlPopUp/Confirm"), nullptr) << "answered, the pop-up goes";
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_NE(saved[0], ControlType::LeftRightSameSide) << "the other scheme was picked";
    EXPECT_EQ(race->Controls(), saved[0]) << "and drives";
}

// A versus race ends on the podium, which releases the cars the HUD listened to.
TEST_F(WindowedRaceTest, AnOffscreenRaceRunsToTheEndAndWritesItsLastFrame) {
    for (const char* mode : {"timetrial", "versus"}) {
        SCOPED_TRACE(mode);
        const auto file = std::filesystem::temp_directory_path() / ("torvane-windowed-" + std::to_string(::getpid()) + ".png");
        std::ostringstream out;
        std::ostringstream err;
        std::string error;
        const auto options = WindowedRaceOptions::Parse(
            {"--race", mode, "--laps", "1", "--screenshot", file.string(), "--at", "3600", "--size", "64x36"}, error);
        ASSERT_TRUE(options) << error;
        const int code = RunWindowedRace(*options, out, err);
        EXPECT_EQ(code, 0) << err.str();
        EXPECT_TRUE(std::filesystem::is_regular_file(file));
        EXPECT_NE(out.str().find("wrote"), std::string::npos);
        std::filesystem::remove(file);
    }
}

// The preview and race-end cameras show depth of field, which the race camera does not.
TEST_F(WindowedRaceTest, TheScreenshotReachesEachPhaseOfTheRaceWithItsCamerasEffects) {
    struct Case {
        const char* phase;
        const char* at;
        int code;
        bool depthOfField;
    } cases[] = {
        {"preview", "1", 0, true},
        {"race", "2", 0, false},
        {"end", "1", 0, true},
        {"preview", "600", 1, false},
    };
    const auto stem = std::filesystem::temp_directory_path() / ("torvane-phase-" + std::to_string(::getpid()));
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.phase) + " at " + c.at);
        const auto file = stem.string() + ".png";
        const auto log = stem.string() + ".txt";
        std::ostringstream out;
        std::ostringstream err;
        std::string error;
        const auto options = WindowedRaceOptions::Parse({"--race", "versus", "--laps", "1", "--screenshot", file, "--render-log", log,
                                                         "--phase", c.phase, "--at", c.at, "--size", "64x36"},
                                                        error);
        ASSERT_TRUE(options) << error;
        EXPECT_EQ(RunWindowedRace(*options, out, err), c.code) << err.str();
        if (c.code != 0) {
            EXPECT_NE(err.str().find("the preview camera ran"), std::string::npos) << err.str();
            continue;
        }
        std::ifstream passes(log);
        const std::string frame((std::istreambuf_iterator<char>(passes)), std::istreambuf_iterator<char>());
        EXPECT_EQ(frame.find("[DepthOfField]") != std::string::npos, c.depthOfField) << frame;
        std::filesystem::remove(file);
        std::filesystem::remove(log);
    }
}

}  // namespace
}  // namespace torvane
