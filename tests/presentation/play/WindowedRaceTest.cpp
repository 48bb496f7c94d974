#include "presentation/play/WindowedRace.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <unistd.h>

#include "driving/input/ACarInputHandler.h"
#include "match/ClientLocalMatch.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/World.h"
#include "platform/engine/input/Input.h"
#include "platform/engine/math/Color.h"
#include "platform/render/Camera.h"
#include "platform/render/NullRenderer.h"
#include "presentation/scene/RaceScene.h"
#include "presentation/scene/TrackMeshes.h"
#include "race/ACircuitGameController.h"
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

// The frame of a versus race two seconds after the start, drawn offscreen at the HUD's own
// size, sampled where no HUD panel lies.
TEST_F(WindowedRaceTest, TheChaseCameraShowsThePlayersCarOnTheRoadUnderTheSky) {
    constexpr int Width = 1280;
    constexpr int Height = 720;
    auto offscreen = testing::Offscreen::Make(Width, Height);
    ASSERT_TRUE(offscreen);
    Start({"--race", "versus", "--autopilot"});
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

}  // namespace
}  // namespace torvane
