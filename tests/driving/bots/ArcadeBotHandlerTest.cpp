#include "driving/bots/ArcadeBotHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "driving/assists/BrakeAssist.h"
#include "platform/engine/core/MainLoop.h"
#include "support/BotRace.h"
#include "support/BotRig.h"

namespace torvane {
namespace {

using platform::engine::MainLoop;
using testing::FakeDrivenCar;

struct ArcadeBot {
    FakeDrivenCar& car;
    ArcadeBotHandler& handler;
};

ArcadeBot AddArcadeBot(testing::BotRig& rig, Vector3 position, float yaw, float speed) {
    FakeDrivenCar& car = rig.AddCar(position, yaw, speed);
    auto* handler = car.entity()->AddComponent<ArcadeBotHandler>();
    handler->Setup(BotBehaviourConfig(0.5f, 1.0f, 1.0f));
    handler->Enabled = true;
    return {car, *handler};
}

TEST(ArcadeBotHandler, DrivesAtHalfThrustAndBrakesFully) {
    testing::BotRig rig;
    auto bot = AddArcadeBot(rig, {0.0f, 0.0f, 100.0f}, 0.0f, 20.0f);
    EXPECT_NE(bot.car.GetComponent<BrakeAssist>(), nullptr);
    MainLoop::RunFrame(0.02);
    ASSERT_EQ(bot.car.inputs.size(), 1u) << "acts from its first step";
    EXPECT_FLOAT_EQ(bot.car.LastInput().thrust, 0.5f);
    EXPECT_FLOAT_EQ(bot.car.LastInput().breakIntensity, 0.0f);
    // Within braking distance of the curve and faster than it allows (sqrt(5 x 40) x 1.7 = 24 m/s).
    bot.car.currentInfo.PhysicsStats().SetDynamicFriction(5.0f);
    bot.car.Place({0.0f, 0.0f, 190.0f}, 0.0f, 37.0f);
    bot.car.brakingDistance = [](float) { return 50.0f; };
    MainLoop::RunFrame(0.02);
    EXPECT_TRUE(bot.handler.InBrakeTrigger());
    EXPECT_FLOAT_EQ(bot.car.LastInput().thrust, 0.0f);
    EXPECT_FLOAT_EQ(bot.car.LastInput().breakIntensity, 1.0f);
}

TEST(ArcadeBotHandler, CarFinishingEarlyInACurveIsCappedAtItsTopSpeed) {
    testing::BotRig rig;
    auto bot =
        AddArcadeBot(rig, {40.0f - 40.0f * std::cos(0.2f), 0.0f, 200.0f + 40.0f * std::sin(0.2f)}, 0.2f * MathHelpers::Rad2Deg, 30.0f);
    MainLoop::RunFrame(0.02);
    EXPECT_FALSE(bot.handler.InBrakeTrigger());
    EXPECT_FLOAT_EQ(bot.car.LastInput().thrust, 0.5f);
}

TEST(ArcadeBotHandler, ReversesFromAWallAheadAtItsThrustScale) {
    testing::BotRig rig;
    rig.AddWall({0.0f, 1.0f, 103.0f});
    auto bot = AddArcadeBot(rig, {0.0f, 0.0f, 100.0f}, 0.0f, 0.0f);
    MainLoop::RunFrame(0.02);
    EXPECT_TRUE(bot.handler.CanReverse());
    EXPECT_FLOAT_EQ(bot.car.LastInput().thrust, -0.5f);
    EXPECT_FLOAT_EQ(bot.car.LastInput().breakIntensity, 0.0f);
}

TEST(ArcadeBotHandler, WhenReversingLooksForCarsBehindAndStaysANumber) {
    testing::BotRig rig;
    rig.AddCar({0.5f, 0.0f, 97.0f});
    auto bot = AddArcadeBot(rig, {0.0f, 0.0f, 100.0f}, 0.0f, -6.0f);
    BotBehaviour behaviour(bot.car, bot.car.Transform(), *bot.car.entity());
    const Vector2 heading = behaviour.GetTargetDirection();
    ASSERT_EQ(behaviour.Friends().size(), 1u);
    EXPECT_TRUE(std::isfinite(heading.x) && std::isfinite(heading.y));
    EXPECT_NEAR(heading.Magnitude(), 1.0f, 1e-4f);
    // Standing still the box has no length and finds nobody.
    bot.car.SetSpeed(0.0f);
    behaviour.GetTargetDirection();
    EXPECT_TRUE(behaviour.Friends().empty());
    MainLoop::RunFrame(0.02);
    EXPECT_TRUE(std::isfinite(bot.car.LastInput().steeringAngle));
}

// Rolling backwards, a wheel angle turns the car the other way: a bot that kept its forward
// steering while backing out of a wall swung its nose round until it faced back down the road,
// and on a narrow road rocked between the walls.
TEST(ArcadeBotHandler, BacksOutOfAWallTurningItsNoseTowardTheRoad) {
    struct Case {
        const char* what;
        float offCentre;  // metres from the line, toward the wall a positive yaw faces
        float yaw;        // degrees from the road's direction about world up
    };
    const Case cases[] = {
        {"35 degrees into one wall", 6.5f, 35.0f}, {"35 degrees into the other wall", -7.5f, -35.0f},
        {"60 degrees into one wall", 6.0f, 60.0f}, {"60 degrees into the other wall", -6.0f, -60.0f},
        {"across the road", 0.0f, 90.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::BotRace race(UniqueId::Parse("fd6089ce-4d2d-2cb4-28f3-44821cba1ecb"));
        ASSERT_TRUE(race.Loaded()) << race.error;
        // Academy Loop's back straight: 14 m of tarmac, walls 9.5 m either side of the line.
        const auto& sections = race.Track().sections;
        const TrackSection& section = sections[sections.size() * 79 / 100];
        const Vector3 along = Vector3(section.forward.x, 0.0f, section.forward.z).Normalized();
        const Vector3 heading = Quaternion::AngleAxis(c.yaw, Vector3::Up()) * along;
        testing::BotRace::Racer& racer =
            race.AddBot(1.0f, TrackPose{section.centre - section.lateral * c.offCentre, Quaternion::LookRotation(heading)});
        auto* bot = racer.car->entity()->AddComponent<ArcadeBotHandler>();
        bot->Setup(BotBehaviourConfig::Default());
        bot->Enabled = true;
        RaceLineTracker& line = racer.car->CenterTrack();
        race.Step();
        const float start = line.Percentage();
        bool reversed = false;
        float worstAngle = 0.0f;
        for (int step = 0; step < static_cast<int>(15.0f / testing::BotRace::DeltaTime); ++step) {
            race.Step();
            reversed = reversed || bot->CanReverse();
            worstAngle = std::max(worstAngle, Vector3::Angle(racer.car->Transform().forward(), line.CurrentPoint().Direction));
        }
        EXPECT_TRUE(reversed);
        EXPECT_LT(worstAngle, std::abs(c.yaw) + 10.0f) << "turned away from the road while backing out";
        float covered = line.Percentage() - start;
        if (covered < 0.0f) covered += 1.0f;
        EXPECT_GT(covered * line.TrackLength(), 100.0f);
        EXPECT_LT(covered, 0.5f) << "went the wrong way";
    }
}

}  // namespace
}  // namespace torvane
