/*
 * Checks how held keys become analogue steering and throttle. HandleSteering moves a position
 * between -1 and 1 by the time passed, at a speed that depends on which sides are held, and
 * Direction gives the resulting values. The last test runs the same ramp through a mock controller
 * that feeds a car's input handler from key events.
 */
#include "presentation/testing/DigitalInputController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "driving/input/ArcadeCarInputHandler.h"
#include "presentation/controls/InputFrames.h"
#include "presentation/testing/MockInputController.h"
#include "simulation/car/NetworkClock.h"
#include "support/RaceCarRig.h"

namespace torvane {
namespace {

using platform::engine::AnimationCurve;

// The mock's tuning: a linear curve, 1 s to full lock, 1.2 s back with both sides, 0.6 s with none.
DigitalInputController MockTuning() { return DigitalInputController(AnimationCurve::Linear(-1.0f, -1.0f, 1.0f, 1.0f), 1.0f, 1.2f, 0.6f); }

// Feeds the hold in frames of 0.02 s. Rounding matters: 0.28 / 0.02 may come out just under 14 in
// floating point, and cutting it off would lose a frame.
void Hold(DigitalInputController& input, bool left, bool right, float seconds, float sensitivity = 1.0f) {
    for (int frame = 0; frame < static_cast<int>(std::lround(seconds / 0.02f)); ++frame)
        input.HandleSteering(left, right, sensitivity, 0.02f);
}

TEST(DigitalInputControllerTest, SteeringRampsOutAndBackWithoutOvershooting) {
    DigitalInputController input = MockTuning();
    Hold(input, false, true, 0.5f);
    EXPECT_NEAR(input.InputTime(), 0.5f, 1e-4f);
    EXPECT_NEAR(input.Direction().x, 0.5f, 1e-4f);
    // At 0.6 s for the full way, 0.28 s takes off about 0.467 and leaves 0.033. The next two
    // frames could take off 0.067, so the ramp has to stop at 0.
    Hold(input, false, false, 0.28f);
    EXPECT_NEAR(input.InputTime(), 0.5f - 0.28f / 0.6f, 1e-4f);
    Hold(input, false, false, 0.04f);
    EXPECT_FLOAT_EQ(input.InputTime(), 0.0f) << "back at the centre after 0.3 s, not beyond";
    Hold(input, true, false, 2.0f);
    EXPECT_FLOAT_EQ(input.InputTime(), -1.0f);
    // With both sides held the way back takes 1.2 s: one second covers 5/6 of it and leaves -1/6.
    Hold(input, true, true, 1.0f);
    EXPECT_NEAR(input.InputTime(), -1.0f / 6.0f, 1e-4f);
    Hold(input, true, true, 0.22f);
    EXPECT_FLOAT_EQ(input.InputTime(), 0.0f) << "both sides from full lock: the centre by 1.2 s and no further";
}

TEST(DigitalInputControllerTest, ThrottleIsWrittenOnlyWhileAKeyIsHeldAndOnceOnRelease) {
    struct Case {
        bool down, up;
        float y;
    };
    DigitalInputController input = MockTuning();
    const Case cases[] = {{false, false, 0.0f}, {true, true, 1.0f}, {true, false, -1.0f}, {false, false, 0.0f}};
    // The cases share one controller and their order counts: the last one is the release after a
    // held key and must bring the throttle back to 0.
    for (const Case& c : cases) {
        input.HandleThrottle(c.down, c.up);
        EXPECT_FLOAT_EQ(input.Direction().y, c.y);
    }
}

TEST(DigitalInputControllerTest, AZeroOrBrokenSensitivitySwingsAtOnceInsteadOfBreakingTheRamp) {
    for (float sensitivity : {0.0f, -1.0f, std::nanf("")}) {
        SCOPED_TRACE(sensitivity);
        DigitalInputController input = MockTuning();
        // A single frame reaches full lock here, where a sensitivity of 1 would have moved the
        // position by only 0.02.
        input.HandleSteering(false, true, sensitivity, 0.02f);
        EXPECT_FLOAT_EQ(input.InputTime(), 1.0f);
        input.HandleSteering(false, false, sensitivity, 0.0f);
        EXPECT_FLOAT_EQ(input.InputTime(), 1.0f) << "no time, no move";
        input.HandleSteering(false, false, sensitivity, 0.02f);
        EXPECT_FLOAT_EQ(input.InputTime(), 0.0f);
    }
}

class MockInputControllerTest : public testing::InputFramesTest {};

TEST_F(MockInputControllerTest, DrivesItsHandlerFromTheKeys) {
    // The clock is installed before the car is made and taken away after the inner scope has
    // destroyed the rig, so the car has it for its whole life.
    NetworkClock::Install([] { return platform::engine::Time::fixedTime(); });
    {
        testing::RaceCarEnd end;
        auto& car = end.AddCar(testing::CarKind::LocalOffline);
        auto* handler = car.entity()->AddComponent<ArcadeCarInputHandler>();
        auto* mock = platform::engine::Entity::Create("Mock")->AddComponent<MockInputController>();
        mock->SetInputHandler(handler);
        Key("w", true);
        Key("a", true);
        Frames(10);
        EXPECT_FLOAT_EQ(handler->CurrentInput().y, 1.0f);
        // Ten frames of 0.02 s at 1 s to full lock give 0.2, negative because the left key is
        // held.
        EXPECT_NEAR(handler->CurrentInput().x, -0.2f, 1e-4f);
    }
    NetworkClock::Install({});
}

}  // namespace
}  // namespace torvane
