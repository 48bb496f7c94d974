/*
 * Lets a state machine bot drive a race car through DrivenCarAdapter for 500 steps and checks that
 * it covers ground at speed.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "driving/bots/StateMachineBotHandler.h"
#include "race/DrivenCarAdapter.h"
#include "simulation/physics/ICarPhysicalBody.h"
#include "simulation/track/RaceLineTracker.h"
#include "support/RaceCarRig.h"

namespace torvane {
namespace {

using testing::CarKind;
using testing::RaceCarEnd;

class DrivenCarAdapterTest : public testing::RaceCarTest {};

TEST_F(DrivenCarAdapterTest, BotDrivesTheRaceCarAlongTheTrack) {
    RaceCarEnd end("9f071e31-799b-5336-aa79-b7cd55f01fba");
    PlayerCarController& car = end.AddCar(CarKind::Bot, end.SlotPosition(0), end.SlotRotation(0));
    // The adapter goes on first and the handler is set up before it is enabled, so the bot has a
    // car and a configuration when it starts to drive.
    car.entity()->AddComponent<DrivenCarAdapter>(car, car.Body().Collider().Scene());
    auto* handler = car.entity()->AddComponent<StateMachineBotHandler>();
    handler->Setup(BotBehaviourConfig::Default());
    handler->Enabled = true;
    const float start = car.CenterTrack()->Percentage();
    const auto step = [&] {
        car.UpdatePhysicsClient();
        const Vector3 ground = car.Body().GroundPosition();
        // Both trackers are computed again from the position after the physics step; otherwise the
        // covered distance would stay at zero.
        car.CenterTrack()->Compute(ground);
        car.IdealTrack()->Compute(ground);
    };
    for (int i = 0; i < 500; ++i) Step(step);
    float fraction = car.CenterTrack()->Percentage() - start;
    // The percentage wraps at the lap line: from 0.98 to 0.05 is -0.93, which becomes 0.07 of a
    // lap.
    if (fraction < 0.0f) fraction += 1.0f;
    const float covered = fraction * car.CenterTrack()->TrackLength();
    EXPECT_GT(covered, 100.0f);
    EXPECT_GT(car.Speed(), 15.0f);
    EXPECT_TRUE(std::isfinite(car.SteeringAngle()));
}

}  // namespace
}  // namespace torvane
