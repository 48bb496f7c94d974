#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "support/BotRace.h"

namespace torvane {
namespace {

using testing::BotRace;

struct ShippedTrack {
    const char* id;
    const char* name;
};

constexpr ShippedTrack kShippedTracks[] = {
    {"9f071e31-799b-5336-aa79-b7cd55f01fba", "HarbourLoop"},  {"d62a1d56-d8b0-50fc-813a-f8c7d400478a", "CanyonRun"},
    {"761d150c-3590-51c8-a10e-f865891679eb", "NeonDocks"},    {"ec3465db-ff27-5efa-953b-bedb1b84eb5b", "SaltFlats"},
    {"884d2660-5c4d-4524-99e0-66cc30f4f0f1", "PracticeRing"}, {"fd6089ce-4d2d-2cb4-28f3-44821cba1ecb", "AcademyLoop"},
};

class BotRaceTest : public ::testing::TestWithParam<ShippedTrack> {
protected:
    UniqueId TrackId() const { return UniqueId::Parse(GetParam().id); }
};

// Line metres from one fraction of the line to a later one.
float MetresAlong(float fromFraction, float toFraction, float length) {
    float covered = toFraction - fromFraction;
    if (covered < 0.0f) covered += 1.0f;
    return covered * length;
}

TEST_P(BotRaceTest, EightBotsOfMixedDifficultyFinishOnTheRoadTheFasterFirstOnAverage) {
    BotRace race(TrackId());
    ASSERT_TRUE(race.Loaded()) << race.error;
    const float difficulties[] = {0.7f, 1.0f, 0.75f, 0.95f, 0.8f, 0.9f, 0.85f, 0.65f};
    for (float difficulty : difficulties) race.AddBot(difficulty);
    race.Start();
    // Three laps (or the sprint) at an average of 12 m/s at least.
    const float limit = race.Controller().TrackLength() * static_cast<float>(race.Laps()) / 12.0f;
    ASSERT_TRUE(race.RunToFinish(limit)) << "not every bot finished in " << limit << " s";

    std::vector<float> faster;
    std::vector<float> slower;
    for (const BotRace::Racer& racer : race.racers) {
        const std::string who = "bot of difficulty " + std::to_string(racer.difficulty);
        EXPECT_TRUE(racer.car->finiteInputs) << who;
        EXPECT_GT(racer.car->inputCount, 0) << who;
        // Walls keep them on; a car may touch a kerb or scrape a wall, never stay off the road.
        EXPECT_LT(racer.offRoadSteps, 50) << who;
        EXPECT_LT(racer.farthestOffLine, 12.0f) << who;
        (racer.difficulty >= 0.85f ? faster : slower).push_back(*racer.finishTime);
    }
    const auto mean = [](const std::vector<float>& times) {
        return std::accumulate(times.begin(), times.end(), 0.0f) / static_cast<float>(times.size());
    };
    EXPECT_LT(mean(faster), mean(slower));
    // The fastest bot beats the slowest outright.
    EXPECT_LT(*race.racers[1].finishTime, *race.racers[7].finishTime);
}

TEST_P(BotRaceTest, BotFacingAWallReversesOutAndDrivesOn) {
    BotRace race(TrackId());
    ASSERT_TRUE(race.Loaded()) << race.error;
    // A quarter of the way along, at the road's edge, nose in the wall at 45 degrees as after a crash.
    const auto& sections = race.Track().sections;
    const TrackSection& section = sections[sections.size() / 4];
    const Vector3 across = Vector3(section.lateral.x, 0.0f, section.lateral.z).Normalized();
    const Vector3 along = Vector3(section.forward.x, 0.0f, section.forward.z).Normalized();
    TrackPose pose{section.centre + section.lateral * (section.halfWidth - 1.5f), Quaternion::LookRotation(along + across)};
    BotRace::Racer& bot = race.AddBot(1.0f, pose);
    const float start = bot.car->CenterTrack().Percentage();
    race.Start();
    // Backing out swings the nose toward the road, never round past the angle it hit at.
    float worstAngle = 0.0f;
    for (int step = 0; step < static_cast<int>(12.0f / BotRace::DeltaTime); ++step) {
        race.Step();
        worstAngle = std::max(worstAngle, Vector3::Angle(bot.car->Transform().forward(), bot.car->CenterTrack().CurrentPoint().Direction));
    }
    EXPECT_LT(worstAngle, 55.0f);
    EXPECT_GT(bot.reverseSteps, 0);
    EXPECT_FALSE(bot.handler->CanReverse());
    EXPECT_GT(bot.car->Speed(), 10.0f);
    const float length = race.Controller().TrackLength();
    const float covered = MetresAlong(start, bot.car->CenterTrack().Percentage(), bot.car->CenterTrack().TrackLength());
    EXPECT_GT(covered, 60.0f);
    EXPECT_LT(covered, length / 2.0f) << "went the wrong way";
    EXPECT_GT(Vector3::Dot(bot.car->Transform().forward(), bot.car->CenterTrack().CurrentPoint().Direction), 0.8f);
}

TEST_P(BotRaceTest, FastBotPassesASlowOneAheadInItsLaneWithoutTouchingIt) {
    BotRace race(TrackId());
    ASSERT_TRUE(race.Loaded()) << race.error;
    // Slots 0 and 2 stand in the same lane, 8 m apart.
    BotRace::Racer& slow = race.AddBot(0.45f, race.SpawnSlot(0));
    BotRace::Racer& fast = race.AddBot(1.0f, race.SpawnSlot(2));
    race.Start();
    race.Step(static_cast<int>(40.0f / BotRace::DeltaTime));
    EXPECT_GT(fast.record->raceProgress, slow.record->raceProgress);
    EXPECT_EQ(fast.contacts, 0);
    EXPECT_EQ(slow.contacts, 0);
}

INSTANTIATE_TEST_SUITE_P(ShippedTracks, BotRaceTest, ::testing::ValuesIn(kShippedTracks),
                         [](const ::testing::TestParamInfo<ShippedTrack>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace torvane
