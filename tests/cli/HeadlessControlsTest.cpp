#include <gtest/gtest.h>

#include "cli/HeadlessControls.h"
#include "driving/input/ArcadeCarInputHandler.h"
#include "platform/engine/core/MainLoop.h"
#include "support/BotRig.h"

namespace torvane {
namespace {

using platform::engine::MainLoop;

TEST(ControlsAutopilot, BacksOutOfAWallByHoldingTheBrakeAndPushesForwardWhenThatDoesNotReverse) {
    testing::BotRig rig;
    rig.AddWall({0.0f, 1.0f, 106.0f});
    testing::FakeDrivenCar& car = rig.AddCar({0.0f, 0.0f, 100.0f});
    auto* hands = car.entity()->AddComponent<ArcadeCarInputHandler>();
    auto* autopilot = car.entity()->AddComponent<ControlsAutopilot>();
    autopilot->Setup(BotBehaviourConfig::Default());
    autopilot->Hold(*hands);
    hands->Enabled = true;

    // Standing 6 m from the wall: the brake is held, then a push, then the brake again; once
    // the car rolls backwards the brake stays held.
    struct Phase {
        float seconds;
        float carSpeed;
        float vertical;
    };
    const float hold = ControlsAutopilot::BrakeHoldSeconds;
    const float push = ControlsAutopilot::PushSeconds;
    const Phase phases[] = {{hold, 0.0f, -1.0f}, {push, 0.0f, 1.0f}, {hold, 0.0f, -1.0f}, {push, -0.5f, -1.0f}};
    float elapsed = 0.0f;
    for (const Phase& phase : phases) {
        car.SetSpeed(phase.carSpeed);
        const int steps = static_cast<int>(phase.seconds / 0.02f + 0.5f);
        for (int i = 0; i < steps; ++i) {
            MainLoop::RunFrame(0.02);
            ASSERT_TRUE(autopilot->CanReverse()) << elapsed;
            // The step at either end of a phase may fall on either side of it.
            if (i > 0 && i < steps - 1) {
                ASSERT_EQ(hands->CurrentInput().y, phase.vertical) << "at " << elapsed << " s";
            }
            elapsed += 0.02f;
        }
    }
}

}  // namespace
}  // namespace torvane
