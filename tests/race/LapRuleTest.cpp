#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "driving/bots/BotBehaviourConfig.h"
#include "platform/engine/core/Entity.h"
#include "race/LapRule.h"
#include "race/VersusGameController.h"
#include "race/layers/ClientLayerAssigner.h"
#include "simulation/track/RaceLineTracker.h"
#include "support/RaceMatchRig.h"

namespace torvane {
namespace {

TEST(LapRuleTest, CountsLapsAndLeavesAFinishedCarAsItWas) {
    struct Case {
        const char* name;
        bool circuit;
        int lap;
        bool finished;
        bool counted;
        int lapAfter;
        bool finishedAfter;
        float lastLapTimeAfter;
    };
    // Three laps; every crossing comes with 40 s on the lap clock; the last lap took 35 s.
    const Case cases[] = {
        {"start crossing of a circuit", true, -1, false, false, 0, false, 35.0f},
        {"first lap", true, 0, false, true, 1, false, 40.0f},
        {"last lap", true, 2, false, true, 3, true, 40.0f},
        {"finished circuit car crossing again", true, 3, true, false, 3, true, 35.0f},
        {"point-to-point finish", false, -1, false, true, 1, true, 40.0f},
        {"point-to-point line reported again", false, 1, true, false, 1, true, 35.0f},
    };
    LapRule rule;
    rule.Start(3);
    for (const Case& c : cases) {
        RaceCarState record;
        record.lap = c.lap;
        record.finished = c.finished;
        record.lapTime = 40.0f;
        record.lastLapTime = 35.0f;
        EXPECT_EQ(rule.CountLap(record, c.circuit), c.counted) << c.name;
        EXPECT_EQ(record.lap, c.lapAfter) << c.name;
        EXPECT_EQ(record.finished, c.finishedAfter) << c.name;
        EXPECT_FLOAT_EQ(record.lastLapTime, c.lastLapTimeAfter) << c.name;
        EXPECT_FLOAT_EQ(record.lapTime, c.counted ? 0.0f : 40.0f) << c.name;
    }
}

TEST(LapRuleTest, BestLapBelowOneSecondCountsAsNone) {
    LapRule rule;
    rule.Start(3);
    rule.SetBestLapTime(0.5f);
    EXPECT_TRUE(rule.UpdateBestLap(42.0f));
    EXPECT_FALSE(rule.UpdateBestLap(43.0f));
    EXPECT_TRUE(rule.UpdateBestLap(41.0f));
    EXPECT_FLOAT_EQ(rule.BestLapTime(), 41.0f);
    EXPECT_EQ(LapRule::BestLapKey("Track_HarbourLoop"), "bestLapTimeTrack_HarbourLoop");
}

// A hairpin of two 200 m straights 20 m apart, 440 m round, driven from the origin along x
// and back along z = 20; the line is at the origin.
class HairpinLap {
public:
    static constexpr float Length = 440.0f;

    explicit HairpinLap(float gridAlong) : _along(gridAlong), _tracker(Line(), PointAt(gridAlong), true) { _rule.Start(3); }

    // Along the line in 1 m steps, forward or backward, one Compute and lap check per step.
    void DriveTo(float along) {
        const float step = along >= _along ? 1.0f : -1.0f;
        while ((along - _along) * step > 0.0f) {
            _along = (along - _along) * step >= 1.0f ? _along + step : along;
            Check(PointAt(_along));
        }
    }
    // One step to a far place on the road.
    void JumpTo(float along) {
        _along = along;
        Check(PointAt(along));
    }
    // Put back on the line at along, as the health check does.
    void RespawnAt(float along) {
        _along = along;
        _tracker.Reset(PointAt(along));
        Check(PointAt(along));
    }
    int Lap() const { return _record.lap; }

private:
    static std::shared_ptr<const RaceLineTracker::Points> Line() {
        auto points = std::make_shared<RaceLineTracker::Points>();
        for (Vector3 p : {Vector3(0, 0, 0), Vector3(200, 0, 0), Vector3(200, 0, 20), Vector3(0, 0, 20)}) {
            TrackPoint point;
            point.Point = p;
            points->push_back(point);
        }
        return points;
    }
    static Vector3 PointAt(float along) {
        float d = std::fmod(along, Length);
        if (d < 0.0f) d += Length;
        if (d < 200.0f) return {d, 0, 0};
        if (d < 220.0f) return {200, 0, d - 200.0f};
        if (d < 420.0f) return {420.0f - d, 0, 20};
        return {0, 0, 440.0f - d};
    }
    void Check(Vector3 position) {
        _tracker.Compute(position);
        if (_tracker.CheckLapped()) _rule.CountLap(_record, true);
    }

    float _along;
    RaceLineTracker _tracker;
    LapRule _rule;
    RaceCarState _record;
};

TEST(LapRuleTest, ALapCountsOnlyWhenTheCarHasDrivenIt) {
    struct Step {
        enum Kind { Drive, Jump, Respawn } kind;
        float along;  // m from the line, counted on from the grid
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int lap;
    };
    // The grid is 10 m before the line; crossing it starts lap 0. The quarters end at 110, 220
    // and 330 m.
    const Case cases[] = {
        {"start crossing", {{Step::Drive, 445}}, 0},
        {"forward lap", {{Step::Drive, 445 + 440}}, 1},
        {"two laps", {{Step::Drive, 445 + 880}}, 2},
        {"backward then forward over the line, three times",
         {{Step::Drive, 460},
          {Step::Drive, 420},
          {Step::Drive, 460},
          {Step::Drive, 420},
          {Step::Drive, 460},
          {Step::Drive, 420},
          {Step::Drive, 460}},
         0},
        {"backward over the line, respawned there, forward again",
         {{Step::Drive, 460}, {Step::Drive, 430}, {Step::Respawn, 430}, {Step::Drive, 460}},
         0},
        {"respawned where the car was, in the first quarter", {{Step::Drive, 460}, {Step::Respawn, 460}, {Step::Drive, 480}}, 0},
        {"respawned where the car was, the lap then driven", {{Step::Drive, 600}, {Step::Respawn, 600}, {Step::Drive, 445 + 440}}, 1},
        {"respawned far ahead, driven to the line", {{Step::Drive, 460}, {Step::Respawn, 440 + 400}, {Step::Drive, 445 + 440}}, 0},
        // From x = 115 on the way out to x = 115 on the way back, 190 m of road left out: the
        // tracker keeps the car on the road it left.
        {"jump across the track, driven to the line", {{Step::Drive, 555}, {Step::Jump, 745}, {Step::Drive, 445 + 440}}, 0},
        {"teleported 80 m down the road, driven to the line", {{Step::Drive, 460}, {Step::Jump, 540}, {Step::Drive, 445 + 440}}, 0},
        {"teleported 80 m down the road, the skipped road driven after",
         {{Step::Drive, 460}, {Step::Jump, 540}, {Step::Drive, 445 + 440 + 80}},
         1},
        {"skipped sector: the second quarter jumped over", {{Step::Drive, 545}, {Step::Jump, 665}, {Step::Drive, 445 + 440}}, 0},
    };
    for (const Case& c : cases) {
        HairpinLap lap(430.0f);
        for (const Step& step : c.steps) {
            switch (step.kind) {
                case Step::Drive: lap.DriveTo(step.along); break;
                case Step::Jump: lap.JumpTo(step.along); break;
                case Step::Respawn: lap.RespawnAt(step.along); break;
            }
        }
        EXPECT_EQ(lap.Lap(), c.lap) << c.name;
    }
}

// A server versus race whose line crossings the test reports itself.
class CrossingProbe final : public VersusGameController {
public:
    void Cross(std::int16_t id) { Lapped(id); }
};

using testing::RaceMatchTest;

TEST_F(RaceMatchTest, FinishedCarKeepsItsRecordWhenItCrossesTheLineAgain) {
    auto* probe = platform::engine::Entity::Create("Probe")->AddComponent<CrossingProbe>();
    const MatchConfig matchConfig(GameMode::Versus, 1, nullptr, UniqueId(), UniqueId());
    probe->Setup(Track(HarbourLoop), matchConfig, nullptr, true, true, std::make_shared<ClientLayerAssigner>(), {});
    const auto deck = PlayerDeck::FirstParts(*config, config->Cars().begin()->second);
    probe->AddBotCar(12, UniqueId(), "Bot", UniqueId(), UniqueId(), deck, BotBehaviourConfig::Default(), 0);
    ASSERT_NE(probe->AllCars()->Find(12), nullptr);
    RaceCarState& record = *probe->CurrentState()->carStates->At(12);

    probe->Cross(12);  // the start
    record.lapTime = 52.0f;
    probe->Cross(12);
    ASSERT_TRUE(record.finished);
    EXPECT_EQ(record.lap, 1);
    EXPECT_FLOAT_EQ(record.lastLapTime, 52.0f);

    // Still driving after the finish, the car comes round again 48 s later.
    record.lapTime = 48.0f;
    probe->Cross(12);
    EXPECT_EQ(record.lap, 1);
    EXPECT_FLOAT_EQ(record.lastLapTime, 52.0f);
    EXPECT_EQ(probe->CarLapTimes()->At(12), (std::vector<float>{52.0f}));
}

}  // namespace
}  // namespace torvane
