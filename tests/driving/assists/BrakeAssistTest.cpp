/*
 * Checks the braking aids on a synthetic stadium track: one changes the throttle, one warns the
 * player and one colours a guide line. A fake car supplies curve speed and braking distance
 * through replaceable functions, so a test can decide whether the next curve is near enough to
 * matter. Place sets position, heading in degrees and speed before an assist is applied. The
 * warning also depends on time, so its tests run frames, and recording fakes keep what the assists
 * send out.
 */
#include "driving/assists/BrakeAssist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "driving/assists/BrakeArrowsAssist.h"
#include "driving/assists/HUDBrakeAssist.h"
#include "driving/assists/IBrakeAttention.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Time.h"
#include "support/FakeDrivenCar.h"
#include "support/SyntheticLines.h"

namespace torvane {
namespace {

using platform::engine::MainLoop;
using platform::engine::Time;
using testing::FakeDrivenCar;
using testing::SyntheticLines;

// A car on the stadium with top speed 40 m/s whose every curve allows 20 m/s.
class BrakeAssistTest : public ::testing::Test {
protected:
    // Declared first, so it exists before a car is created and is torn down after the other
    // members.
    testing::FreshWorldScope world;
    std::shared_ptr<platform::engine::PhysicsScene> scene = std::make_shared<platform::engine::PhysicsScene>();

    FakeDrivenCar& MakeCar(std::shared_ptr<const SyntheticLines::Points> line = SyntheticLines::Stadium()) {
        FakeDrivenCar& car = FakeDrivenCar::Create(scene, std::move(line));
        car.currentInfo.PhysicsStats().SetTopSpeed(40.0f);
        car.idealSpeed = [](float) { return 20.0f; };
        return car;
    }
    static void WithinBrakingDistance(FakeDrivenCar& car, bool within) {
        // Two extremes: 1000 m reaches past the curve ahead from wherever the tests place the car,
        // and 0 m reaches no curve ahead.
        car.brakingDistance = [within](float) { return within ? 1000.0f : 0.0f; };
    }
    BrakeAssist& AssistOn(FakeDrivenCar& car, BrakeAssistCalibration calibration = {}) {
        BrakeAssist* assist = car.entity()->AddComponent<BrakeAssist>();
        assist->UpdateConfig(calibration);
        return *assist;
    }
};

TEST_F(BrakeAssistTest, CapsTheSpeedBeforeACurve) {
    struct Case {
        const char* name;
        bool withinBrakingDistance;
        float speed;
        float input;
        float autoBrakeIntensity;
        float expected;
    };
    // Without a cap the result is 1 even when coasting. Under the cap it is 20 / 40 = 0.5, but a
    // braking player keeps their own input. Over the cap the lower of the input and the negative
    // intensity wins: with 0.5, an input of -0.2 gives -0.5 and -0.8 stays -0.8.
    const Case cases[] = {
        {"below every cap, full throttle", false, 18.0f, 1.0f, 1.0f, 1.0f},
        {"below every cap, coasting", false, 18.0f, 0.0f, 1.0f, 1.0f},
        {"braking distance reached, under the curve speed", true, 18.0f, 0.0f, 1.0f, 0.5f},
        {"braking distance reached, full throttle", true, 18.0f, 1.0f, 1.0f, 0.5f},
        {"player brakes under the cap", true, 18.0f, -0.3f, 1.0f, -0.3f},
        {"over the cap", true, 25.0f, 0.0f, 1.0f, -1.0f},
        {"over the cap, player brakes", true, 25.0f, -1.0f, 1.0f, -1.0f},
        {"over the cap, weaker auto brake", true, 25.0f, -0.2f, 0.5f, -0.5f},
        {"over the cap, player brakes harder", true, 25.0f, -0.8f, 0.5f, -0.8f},
    };
    for (const Case& c : cases) {
        FakeDrivenCar& car = MakeCar();
        WithinBrakingDistance(car, c.withinBrakingDistance);
        BrakeAssistCalibration calibration;
        calibration._autoBrakeIntensity = c.autoBrakeIntensity;
        BrakeAssist& assist = AssistOn(car, calibration);
        // The first curve begins at z = 200, so the car is 50 m before it.
        car.Place({0.0f, 0.0f, 150.0f}, 0.0f, c.speed);
        EXPECT_FLOAT_EQ(assist.Apply(c.input, false), c.expected) << c.name;
    }
}

TEST_F(BrakeAssistTest, InsideACurveCapsOnlyWithinItsInfluenceZone) {
    FakeDrivenCar& car = MakeCar();
    BrakeAssist& assist = AssistOn(car);
    // 8 m into the first curve, then 40 m (a third of it) in.
    for (const auto& [delta, expected] : {std::pair{0.2f, -1.0f}, std::pair{1.0f, 1.0f}}) {
        // The curve is an arc of radius 40 m around (40, 0, 200), so delta radians are 40 * delta
        // metres of road: 0.2 gives 8 m and 1.0 gives 40 m. The heading turns by the same angle.
        // At 25 m/s the car is over the curve speed in both cases, so only the place decides.
        car.Place({40.0f - 40.0f * std::cos(delta), 0.0f, 200.0f + 40.0f * std::sin(delta)}, delta * MathHelpers::Rad2Deg, 25.0f);
        EXPECT_FLOAT_EQ(assist.Apply(0.0f, false), expected) << delta;
    }
}

TEST_F(BrakeAssistTest, OnTheLastLapTheCurveBeyondTheFinishNeverCaps) {
    // The loop starts halfway along the first straight, so its first curve lies beyond the wrap
    // of the line for a car on the last stretch before the finish.
    const auto line = SyntheticLines::Rotated(*SyntheticLines::Stadium(), 100);
    FakeDrivenCar& car = MakeCar(line);
    WithinBrakingDistance(car, true);
    BrakeAssist& assist = AssistOn(car);
    // The finish is 50 m ahead at z = 100, and the curve another 100 m beyond it. The two calls
    // differ only in the last-lap flag.
    car.Place({0.0f, 0.0f, 50.0f}, 0.0f, 25.0f);
    EXPECT_FLOAT_EQ(assist.Apply(0.0f, true), 1.0f);
    EXPECT_FLOAT_EQ(assist.Apply(0.0f, false), -1.0f);
    // Before the second curve, on the same last lap, the cap holds.
    car.Place({80.0f, 0.0f, 100.0f}, 180.0f, 25.0f);
    EXPECT_FLOAT_EQ(assist.Apply(0.0f, true), -1.0f);
}

TEST_F(BrakeAssistTest, ACarWithoutTopSpeedGetsNoThrottleAndNeverANumberThatIsNot) {
    FakeDrivenCar& car = MakeCar();
    // A cap cannot be taken as a share of a top speed of zero. A result that is not a number would
    // fail the checks below, since it equals nothing.
    car.currentInfo.PhysicsStats().SetTopSpeed(0.0f);
    car.idealSpeed = nullptr;
    BrakeAssist& assist = AssistOn(car);
    car.Place({0.0f, 0.0f, 150.0f}, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(assist.Apply(1.0f, false), 0.0f);
    // Now the car is moving, which is already over a cap of zero, so full throttle turns into full
    // braking.
    car.SetSpeed(5.0f);
    EXPECT_FLOAT_EQ(assist.Apply(1.0f, false), -1.0f);
}

// Keeps the intensities in call order. In these tests a value of 0 or more is a warning and -1
// clears it.
class RecordingBrakeAttention : public IBrakeAttention {
public:
    void CallBrakeAttention(float intensity) override { calls.push_back(intensity); }
    std::vector<float> calls;
};

class HUDBrakeAssistTest : public BrakeAssistTest {
protected:
    void SetUp() override {
        hud = car.entity()->AddComponent<HUDBrakeAssist>();
        hud->SetIHudInputController(attentionHandle);
        hud->UpdateConfig(BrakeAssistCalibration{});
        car.Place({0.0f, 0.0f, 150.0f}, 0.0f, 24.0f);
    }
    // Frames of 0.1 s up to the given frame time, the warning applied in each from `from` on.
    void RunUntil(float frameTime, float from = MathHelpers::Infinity) {
        // The frame time is a point on the clock and not a duration, so a later call goes on where
        // the last one stopped. The margin of half a frame keeps rounding in the summed time from
        // adding or dropping a frame. With the default of infinity the warning is not applied at
        // all.
        while (Time::time() < frameTime - 0.05f) {
            MainLoop::RunFrame(0.1);
            if (Time::time() >= from - 0.05f) hud->Apply(false);
        }
    }

    FakeDrivenCar& car = MakeCar();
    std::shared_ptr<RecordingBrakeAttention> attentionHandle = std::make_shared<RecordingBrakeAttention>();
    // Refers to the object held by attentionHandle, so the handle must be declared before it.
    RecordingBrakeAttention& attention = *attentionHandle;
    HUDBrakeAssist* hud = nullptr;
};

TEST_F(HUDBrakeAssistTest, RaisesOneWarningAtTheStartOfAStretchOfNeededBraking) {
    WithinBrakingDistance(car, true);
    // The warning is applied on six frames, from 10.0 to 10.5 s, yet only the first of them may
    // reach the recorder.
    RunUntil(10.5f, 10.0f);
    ASSERT_EQ(attention.calls.size(), 1u);
    // 24 m/s against 20: 1.2 times the curve speed.
    EXPECT_NEAR(attention.calls.front(), 0.5f, 1e-4f);
    const std::size_t warnings = attention.calls.size();
    // 0.7 s without need, then need again: too soon for a new warning, and the old one is cleared.
    WithinBrakingDistance(car, false);
    RunUntil(11.2f, 10.5f);
    WithinBrakingDistance(car, true);
    // This ends 1.5 s after the first warning. Calls made since the need stopped may only clear,
    // and at least one has to.
    RunUntil(11.5f, 11.2f);
    std::vector<float> after(attention.calls.begin() + static_cast<std::ptrdiff_t>(warnings), attention.calls.end());
    for (float call : after) EXPECT_FLOAT_EQ(call, -1.0f);
    EXPECT_FALSE(after.empty());
}

TEST_F(HUDBrakeAssistTest, WarnsWithinTheLookAheadBeforeTheBrakingPoint) {
    // 50 m from the curve with a braking distance of 46 m: only the 5 m look-ahead reaches it.
    car.brakingDistance = [](float) { return 46.0f; };
    RunUntil(2.0f, 2.0f);
    ASSERT_FALSE(attention.calls.empty());
    EXPECT_GE(attention.calls.back(), 0.0f);
    // Now 44 + 5 = 49 m falls 1 m short of the curve, so the last call has to clear the warning.
    car.brakingDistance = [](float) { return 44.0f; };
    RunUntil(4.0f, 4.0f);
    EXPECT_FLOAT_EQ(attention.calls.back(), -1.0f);
}

TEST_F(HUDBrakeAssistTest, ResetClearsTheWarning) {
    hud->Reset();
    ASSERT_EQ(attention.calls.size(), 1u);
    EXPECT_FLOAT_EQ(attention.calls.front(), -1.0f);
}

// The results fit (speed / curve speed - 1) / 0.4, held between 0 and 1: 24 / 20 = 1.2 gives 0.5,
// while 30 / 20 = 1.5 would give 1.25 and is cut to 1. A curve speed of zero cannot be divided by
// and needs its own rule: 1 for a moving car, 0 for a standing one.
TEST(HUDBrakeAssist, IntensityRisesFromTheCurveSpeedToFortyPercentOver) {
    EXPECT_FLOAT_EQ(HUDBrakeAssist::Intensity(20.0f, 20.0f), 0.0f);
    EXPECT_FLOAT_EQ(HUDBrakeAssist::Intensity(24.0f, 20.0f), 0.5f);
    EXPECT_FLOAT_EQ(HUDBrakeAssist::Intensity(30.0f, 20.0f), 1.0f);
    EXPECT_FLOAT_EQ(HUDBrakeAssist::Intensity(10.0f, 20.0f), 0.0f);
    EXPECT_FLOAT_EQ(HUDBrakeAssist::Intensity(5.0f, 0.0f), 1.0f);
    EXPECT_FLOAT_EQ(HUDBrakeAssist::Intensity(0.0f, 0.0f), 0.0f);
}

class RecordingLineDrawer : public IBrakeLineDrawer {
public:
    void Create(float width, Quaternion) override { created = width; }
    // A span does not own its data, so both lists are copied to be read after the call. The
    // parameters hide the members of the same name, hence this->.
    void SetLine(std::span<const Vector3> points, std::span<const platform::engine::Color> colors) override {
        this->points.assign(points.begin(), points.end());
        this->colors.assign(colors.begin(), colors.end());
    }
    void Destroy() override { destroyed = true; }

    float created = 0.0f;
    bool destroyed = false;
    std::vector<Vector3> points;
    std::vector<platform::engine::Color> colors;
};

TEST_F(BrakeAssistTest, GuideArrowsTurnFromGreenToTheWarningAtTheBrakingPoint) {
    FakeDrivenCar& car = MakeCar();
    // 50 m before the curve, braking 30 m before it: the braking point lies 20 m ahead.
    car.brakingDistance = [](float) { return 30.0f; };
    RecordingLineDrawer drawer;
    auto* arrows = car.entity()->AddComponent<BrakeArrowsAssist>();
    arrows->Setup(car, drawer);
    EXPECT_FLOAT_EQ(drawer.created, 1.0f);
    car.Place({0.0f, 0.0f, 150.0f}, 0.0f, 24.0f);
    arrows->Apply();
    ASSERT_EQ(drawer.points.size(), static_cast<std::size_t>(BrakeArrowsAssist::PointBudget));
    ASSERT_EQ(drawer.colors.size(), drawer.points.size());
    const platform::engine::Color green(0.0f, 1.0f, 0.0f, 1.0f);
    for (std::size_t i = 0; i < drawer.points.size(); ++i) {
        // Braking starts at z = 200 - 30 = 170. The 0.1 m margin keeps rounding from counting a
        // point at 170 as one before it.
        const bool beforeBraking = drawer.points[i].z < 169.9f;
        EXPECT_EQ(drawer.colors[i] == green, beforeBraking) << drawer.points[i].z;
        EXPECT_NEAR(drawer.points[i].y, 0.01f, 1e-6f);
    }
    // The line covers 50 m, from 10 m behind the car to 40 m ahead of it.
    EXPECT_NEAR(drawer.points.front().z, 140.0f, 1e-3f);
    EXPECT_NEAR(drawer.points.back().z, 190.0f, 1e-3f);
    // Inside a curve the whole line warns.
    car.Place({40.0f - 40.0f * std::cos(0.2f), 0.0f, 200.0f + 40.0f * std::sin(0.2f)}, 0.2f * MathHelpers::Rad2Deg, 24.0f);
    arrows->Apply();
    for (const auto& color : drawer.colors) EXPECT_FALSE(color == green);
    // Destroys the component at once, so no frame has to run before the drawer is checked.
    platform::engine::Object::DestroyImmediate(arrows);
    EXPECT_TRUE(drawer.destroyed);
}

TEST(BrakeAssisArrow, HidesWhileNearlyTransparent) {
    class Recorder : public IBrakeArrowRenderer {
    public:
        void SetVisible(bool v) override { visible = v; }
        void SetColor(std::string_view property, platform::engine::Color color) override {
            name = property;
            shown = color;
        }
        // Starts as true, so finding it false below proves that SetVisible was called.
        bool visible = true;
        std::string name;
        platform::engine::Color shown;
    } recorder;
    // Declared after recorder, so the world is torn down first and the arrow's plain pointer to
    // recorder stays valid until then.
    testing::FreshWorldScope world;
    auto* arrow = platform::engine::Entity::Create("Arrow")->AddComponent<BrakeAssisArrow>();
    arrow->SetRenderer(&recorder);
    EXPECT_FLOAT_EQ(arrow->CurrentColor.a, 0.0f);
    arrow->SetArrowColor({1.0f, 0.0f, 0.0f, 0.04f});
    EXPECT_FALSE(recorder.visible);
    arrow->SetArrowColor({1.0f, 0.0f, 0.0f, 0.5f});
    EXPECT_TRUE(recorder.visible);
    EXPECT_EQ(recorder.name, "_Color");
    EXPECT_FLOAT_EQ(recorder.shown.a, 0.5f);
}

}  // namespace
}  // namespace torvane
