/*
 * Checks the steps a bot's decision is built from, one action at a time and through whole frames
 * of the state machine. Coherence pulls toward the centre line ahead, the wall and collision
 * actions give pushes away from obstacles, and the steering action turns the resulting heading
 * into a wheel angle. The actions share their results through the handler, which holds the target
 * direction, steering angle, thrust and brake, so a test often sets one of these first to see
 * whether an action overwrites it. Headings are x to the right and y forward, and the bots mostly
 * stand at yaw 0 on a straight, where these match world x and z.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "driving/bots/CalculateCoherenceDirAction.h"
#include "driving/bots/CalculateCollisionAvoidDirAction.h"
#include "driving/bots/CalculateSteeringAngle.h"
#include "driving/bots/CalculateWallsAvoidDirAction.h"
#include "driving/bots/IdealSpeedAction.h"
#include "platform/engine/core/MainLoop.h"
#include "support/BotRig.h"

namespace torvane {
namespace {

using platform::engine::MainLoop;

// Enables the bot and runs its entry step and one driving step.
void Drive(StateMachineBotHandler& handler) {
    // Enabling comes first because the first frame is spent on entering the state and sends no
    // input. This is why callers find exactly one input after two frames.
    handler.Enabled = true;
    MainLoop::RunFrame(0.02);
    MainLoop::RunFrame(0.02);
}

// The arguments of atan2 are swapped on purpose: 0 is then straight ahead and positive is to the
// right. For (3, 10) this gives 16.7 degrees.
float DegreesRightOf(float x, float z) { return std::atan2(x, z) * MathHelpers::Rad2Deg; }

TEST(BotActions, BotAloneOnTheTrackHeadsForTheCentreLineAhead) {
    testing::BotRig rig;
    auto bot = rig.AddBot({-3.0f, 0.0f, 100.0f});
    Drive(bot.handler);
    ASSERT_EQ(bot.car.inputs.size(), 1u);
    EXPECT_NEAR(bot.car.LastInput().steeringAngle, DegreesRightOf(3.0f, 10.0f), 1e-3f);
    EXPECT_FLOAT_EQ(bot.car.LastInput().thrust, 1.0f);
    EXPECT_FLOAT_EQ(bot.car.LastInput().breakIntensity, 0.0f);
    // The steering was not zero, yet the stored heading is after the step, so the next step does
    // not build on an old one.
    EXPECT_EQ(bot.handler.TargetDirection(), Vector2::Zero());
}

TEST(BotActions, CoherenceLooksFartherAheadTheFasterTheCar) {
    testing::BotRig rig;
    auto bot = rig.AddBot({-3.0f, 0.0f, 100.0f});
    CalculateCoherenceDirAction coherence(bot.handler);
    const float top = bot.car.CurrentCarInfo().TopSpeed();
    struct Case {
        float speed;
        bool drifting;
        float lookAhead;
    };
    // The first three distances fit 10 + 30 x (speed / top speed)^2: half the top speed gives 10 +
    // 7.5 = 17.5. Drifting adds 20 to the standing distance. The direction is the plain offset to
    // the point and is not normalised, so x stays at the car's 3 m from the line.
    for (const Case& c : {Case{0.0f, false, 10.0f}, Case{top * 0.5f, false, 17.5f}, Case{top, false, 40.0f}, Case{0.0f, true, 30.0f}}) {
        bot.car.SetSpeed(c.speed);
        bot.car.drifting = c.drifting;
        const WeightedDirection pull = coherence.GetCoherenceDir();
        EXPECT_NEAR(pull.direction.x, 3.0f, 1e-3f) << c.speed;
        EXPECT_NEAR(pull.direction.y, c.lookAhead, 1e-3f) << c.speed;
        EXPECT_FLOAT_EQ(pull.weight, 1.0f);
    }
}

TEST(BotActions, WallsPullStartsSixMetresOffTheLineAndIsCapped) {
    testing::BotRig rig;
    auto bot = rig.AddBot({0.0f, 0.0f, 100.0f});
    CalculateWallsAvoidDirAction walls(bot.handler);
    // The weight follows (offset - 6) / 2 up to a cap of 0.7: 7 m gives 0.5, 7.4 m just reaches
    // the cap, and 12 m would be 3 without it. The direction is checked only where the weight lets
    // it count.
    for (const auto& [offset, weight] :
         {std::pair{3.0f, 0.0f}, std::pair{6.0f, 0.0f}, std::pair{7.0f, 0.5f}, std::pair{7.4f, 0.7f}, std::pair{12.0f, 0.7f}}) {
        bot.car.Place({-offset, 0.0f, 100.0f}, 0.0f);
        const WeightedDirection pull = walls.GetAvoidWallsDir();
        EXPECT_NEAR(pull.weight, weight, 1e-5f) << offset;
        if (weight > 0.0f) {
            EXPECT_NEAR(pull.direction.x, offset, 1e-3f);
            EXPECT_NEAR(pull.direction.y, 10.0f, 1e-3f);
        }
    }
}

TEST(BotActions, AnActionBetweenStepsReadsTheCarWhereItIsNow) {
    testing::BotRig rig;
    auto bot = rig.AddBot({0.0f, 0.0f, 100.0f});
    Drive(bot.handler);
    // Moved without running a frame, so a pose remembered from the last step would still be on the
    // line and give a weight of 0.
    bot.car.Place({-7.4f, 0.0f, 100.0f}, 0.0f);
    CalculateWallsAvoidDirAction walls(bot.handler);
    EXPECT_NEAR(walls.GetAvoidWallsDir().weight, 0.7f, 1e-5f) << "not the pose of the last step, on the line";
}

TEST(BotActions, SteeringAngleIsPositiveTowardAHeadingOnTheRight) {
    testing::BotRig rig;
    auto bot = rig.AddBot({0.0f, 0.0f, 100.0f});
    CalculateSteeringAngle steering(bot.handler);
    // The heading need not have unit length, as (0, 3) shows, and a zero heading means straight
    // ahead.
    for (const auto& [heading, angle] : {std::pair{Vector2(1.0f, 0.0f), 90.0f}, std::pair{Vector2(-1.0f, 1.0f), -45.0f},
                                         std::pair{Vector2(0.0f, 3.0f), 0.0f}, std::pair{Vector2::Zero(), 0.0f}}) {
        bot.handler.SetTargetDirection(heading);
        steering.Run();
        EXPECT_NEAR(bot.handler.SteeringAngle(), angle, 1e-3f) << heading.ToString();
    }
}

TEST(BotActions, AHeadingBehindTheCarKeepsTheSideItTurnsTo) {
    testing::BotRig rig;
    auto bot = rig.AddBot({0.0f, 0.0f, 100.0f});
    CalculateSteeringAngle steering(bot.handler);
    // This is 177.1 degrees. By its plain angle a heading wobbling across the car's back would
    // jump between +177.1 and -177.1, throwing the wheels from one lock to the other. While the
    // heading is behind, the size follows it but the sign is kept, so (-1, -1) reads +135 instead
    // of -135. At (-1, 0) it is no longer behind, and the new side is taken.
    const float justBehind = 180.0f - std::atan(0.05f) * MathHelpers::Rad2Deg;
    // Run in order: the heading wobbles across the car's back, then comes round to its left.
    for (const auto& [heading, angle] : {std::pair{Vector2(0.05f, -1.0f), justBehind}, std::pair{Vector2(-0.05f, -1.0f), justBehind},
                                         std::pair{Vector2(-1.0f, -1.0f), 135.0f}, std::pair{Vector2(-1.0f, 0.0f), -90.0f},
                                         std::pair{Vector2(-0.05f, -1.0f), -justBehind}, std::pair{Vector2(0.05f, -1.0f), -justBehind}}) {
        // The same steering object has to serve the whole sequence, since the expected side
        // depends on the headings before it.
        bot.handler.SetTargetDirection(heading);
        steering.Run();
        EXPECT_NEAR(bot.handler.SteeringAngle(), angle, 1e-3f) << heading.ToString();
    }
}

TEST(BotActions, CarsInTheBoxAheadAreFriendsAndNoOthers) {
    testing::BotRig rig;
    auto bot = rig.AddBot({0.0f, 0.0f, 100.0f});
    const struct {
        Vector3 offset;
        bool friendly;
    } others[] = {
        {{0.0f, 0.0f, -6.0f}, false},  // behind
        {{12.0f, 0.0f, 5.0f}, false},  // beyond the side
        {{0.0f, 0.0f, 20.0f}, false},  // beyond the front
        {{8.0f, 0.0f, 5.0f}, true},   {{0.0f, 0.0f, 14.0f}, true}, {{-3.0f, 0.0f, 2.0f}, true},
    };
    for (const auto& other : others) rig.AddCar(Vector3(0.0f, 0.0f, 100.0f) + other.offset);
    CalculateCollisionAvoidDirAction avoid(bot.handler, 4.0f);
    avoid.UpdateFriends();
    // The bot's own car is not counted. The friends come back in the order the cars were added,
    // which the index checks below rely on.
    ASSERT_EQ(avoid.Friends().size(), 3u);
    EXPECT_NEAR(avoid.Friends()[0]->Position().x, 8.0f, 1e-4f);
    EXPECT_NEAR(avoid.Friends()[1]->Position().z, 114.0f, 1e-4f);
    EXPECT_NEAR(avoid.Friends()[2]->Position().x, -3.0f, 1e-4f);
}

TEST(BotActions, OnlyTheFirstThreeFriendsPush) {
    testing::BotRig rig;
    auto bot = rig.AddBot({0.0f, 0.0f, 100.0f});
    // Three cars far ahead on the right, then one close on the left that comes fourth.
    rig.AddCar({3.0f, 0.0f, 112.0f});
    rig.AddCar({4.0f, 0.0f, 113.0f});
    rig.AddCar({5.0f, 0.0f, 112.5f});
    // By 4 / d^2 this car would push with 4 / 11.25 = 0.36 against about 0.02 from each of the
    // others, so counting it would turn the sum to the right and set the brake.
    rig.AddCar({-1.5f, 0.0f, 103.0f});
    CalculateCollisionAvoidDirAction avoid(bot.handler, 4.0f);
    avoid.UpdateFriends();
    ASSERT_EQ(avoid.Friends().size(), 4u);
    // Starts from 0 so that a brake set by the fourth car would be seen.
    bot.handler.SetBrakeIntensity(0.0f);
    const WeightedDirection pull = avoid.GetAvoidCollisionDir();
    EXPECT_LT(pull.direction.x, 0.0f) << "pushed away from the three on the right";
    EXPECT_GT(pull.weight, 0.0f);
    EXPECT_FLOAT_EQ(bot.handler.BrakeIntensity(), 0.0f) << "the close fourth car is not the nearest";
}

TEST(BotActions, ACarCloseAheadSetsTheBrakeFromTheForwardPush) {
    // Straight ahead at d the push is 4 / d^2 backward: the brake runs from 0.2 to 0.27.
    struct Case {
        float distance;
        float brake;
    };
    // The brake is (push - 0.2) / 0.07, held to 1 at most. At 3 m the push is 0.44 and the brake
    // is full; at 4.4 m it is 0.207, which gives 0.09. At 5 m the push of 0.16 is under the start
    // of the range, and the earlier 0.8 is left as it was.
    for (const Case& c :
         {Case{3.0f, 1.0f}, Case{std::sqrt(4.0f / 0.235f), 0.5f}, Case{4.4f, (4.0f / (4.4f * 4.4f) - 0.2f) / 0.07f}, Case{5.0f, 0.8f}}) {
        testing::BotRig rig;
        auto bot = rig.AddBot({0.0f, 0.0f, 100.0f});
        rig.AddCar({0.0f, 0.0f, 100.0f + c.distance});
        CalculateCollisionAvoidDirAction avoid(bot.handler, 4.0f);
        // A value no push here produces, so an untouched brake can be told from a written one. The
        // 4.4 m case also shows that a weaker brake replaces a stronger one.
        bot.handler.SetBrakeIntensity(0.8f);
        avoid.Run();
        EXPECT_NEAR(bot.handler.BrakeIntensity(), c.brake, 1e-3f) << c.distance;
        // Straight ahead pushes nowhere sideways.
        EXPECT_EQ(bot.handler.TargetDirection(), Vector2::Zero()) << c.distance;
    }
}

TEST(BotActions, BlockedBotReversesUntilTheWayIsClearOrItRolls) {
    testing::BotRig rig;
    auto bot = rig.AddBot({0.0f, 0.0f, 100.0f}, 0.0f, 0.0f, BotBehaviourConfig::Lerp(0.8f));
    auto& wall = rig.AddWall({0.0f, 1.0f, 103.0f});
    Drive(bot.handler);
    EXPECT_TRUE(bot.handler.CanReverse());
    EXPECT_FLOAT_EQ(bot.car.LastInput().thrust, -0.8f);
    EXPECT_FLOAT_EQ(bot.car.LastInput().breakIntensity, 0.0f);
    bot.car.SetSpeed(-2.0f);
    MainLoop::RunFrame(0.02);
    EXPECT_FLOAT_EQ(bot.car.LastInput().thrust, -0.8f) << "still reversing";
    // The wall is still 3 m ahead, so it is the forward roll alone that ends the reversing.
    bot.car.SetSpeed(1.0f);
    MainLoop::RunFrame(0.02);
    EXPECT_FALSE(bot.handler.CanReverse());
    EXPECT_GT(bot.car.LastInput().thrust, 0.0f);
    bot.car.SetSpeed(0.0f);
    // The car stands still again, which with the wall near would start another reverse. Moving the
    // wall to 50 m ahead shows that the distance decides.
    wall.SetPose({0.0f, 1.0f, 150.0f}, Quaternion::Identity());
    MainLoop::RunFrame(0.02);
    EXPECT_FALSE(bot.handler.CanReverse());
    EXPECT_GT(bot.car.LastInput().thrust, 0.0f);
}

TEST(BotActions, InputIsAlwaysANumber) {
    struct Case {
        const char* name;
        bool friendOnTop;
        bool noTopSpeed;
        float speed;
    };
    // These are the divisions by zero: 4 / d^2 at distance 0, and speed over top speed, which is 0
    // / 0 when standing and infinite when rolling.
    const Case cases[] = {
        {"a friend at distance 0", true, false, 10.0f},
        {"top speed multiplied by 0, standing", false, true, 0.0f},
        {"top speed multiplied by 0, rolling", false, true, 5.0f},
        {"both, reversing", true, true, -3.0f},
    };
    for (const Case& c : cases) {
        testing::BotRig rig;
        auto bot = rig.AddBot({-2.0f, 0.0f, 100.0f}, 5.0f, c.speed);
        if (c.friendOnTop) rig.AddCar({-2.0f, 0.0f, 100.0f}, 5.0f, c.speed);
        if (c.noTopSpeed) bot.car.currentInfo.PhysicsStats().SetTopSpeed(0.0f);
        Drive(bot.handler);
        ASSERT_EQ(bot.car.inputs.size(), 1u) << c.name;
        const auto& input = bot.car.LastInput();
        EXPECT_TRUE(std::isfinite(input.thrust) && std::isfinite(input.steeringAngle) && std::isfinite(input.breakIntensity))
            << c.name << ": " << input.thrust << ", " << input.steeringAngle << ", " << input.breakIntensity;
    }
}

TEST(BotActions, IdealSpeedActionBrakesFullyAboveTheCurveSpeed) {
    testing::BotRig rig;
    auto bot = rig.AddBot({0.0f, 0.0f, 195.0f}, 0.0f, 30.0f);
    // friction 15, radius ~40, threshold 0.7, drift control 1: sqrt(15 r) x 1.7.
    const float radius = RaceLineTracker::GetCurveRadius(bot.car.CenterTrack().GetCurveAhead());
    // For a radius of 40 this is sqrt(600) x 1.7 = 41.6 m/s, which puts the 60 and 10 m/s used
    // below on either side of it.
    EXPECT_NEAR(IdealSpeedAction::DesiredSpeed(bot.car, radius), std::sqrt(15.0f * radius) * 1.7f, 1e-3f);
    EXPECT_FLOAT_EQ(IdealSpeedAction::DesiredSpeed(bot.car, MathHelpers::Infinity), bot.car.CurrentCarInfo().TopSpeed());
    IdealSpeedAction action(bot.handler);
    // The curve starts 5 m ahead, at z = 200, so a fixed 100 m keeps the car within braking
    // distance at both speeds. The release at 10 m/s therefore comes from the speed and not from
    // the distance.
    bot.car.brakingDistance = [](float) { return 100.0f; };
    bot.car.SetSpeed(60.0f);
    action.Run();
    EXPECT_TRUE(bot.handler.InBrakeTrigger());
    EXPECT_FLOAT_EQ(bot.handler.Thrust(), 0.0f);
    EXPECT_FLOAT_EQ(bot.handler.BrakeIntensity(), 1.0f);
    bot.car.SetSpeed(10.0f);
    action.Run();
    EXPECT_FALSE(bot.handler.InBrakeTrigger());
    EXPECT_FLOAT_EQ(bot.handler.Thrust(), 1.0f);
}

}  // namespace
}  // namespace torvane
