#include <gtest/gtest.h>

#include "driving/bots/BotBehaviourConfig.h"
#include "platform/engine/core/Entity.h"
#include "race/LapRule.h"
#include "race/VersusGameController.h"
#include "race/layers/ClientLayerAssigner.h"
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
