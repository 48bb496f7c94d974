/*
 * Plays whole races in the local match and checks what they leave behind. Each test builds a match
 * configuration, starts a track with bots in chosen grid slots and steps simulated time with
 * RunFor or RunUntil. It then reads the controller's race state while driving, and the result,
 * profile and provider records after the end. Timed checks sit just before and just after a phase
 * change, so a changed preview or countdown length shows up here.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "config/rewards/ProfileRewards.h"
#include "driving/bots/BotBehaviourConfig.h"
#include "driving/input/ArcadeCarInputHandler.h"
#include "race/ACircuitGameController.h"
#include "race/TutorialConstants.h"
#include "race/VersusGameController.h"
#include "race/hud/NullHudInputController.h"
#include "simulation/car/ICar.h"
#include "simulation/physics/ICarPhysicalBody.h"
#include "support/RaceMatchRig.h"

namespace torvane {
namespace {

using testing::RaceMatchTest;

// Looks up the abilities of the versus mode; the second tutorial race borrows them too.
std::shared_ptr<const GameData::AbilityConfig> Abilities(const ConfigDatabase& config) {
    return config.GetGameData()->Config()->Modes().At(GameMode::Versus).GetAbilityConfig();
}

// The cast result is dereferenced unchecked, so this works only for a match whose controller
// derives from ACircuitGameController, and the reference is good only as long as that match keeps
// it.
ACircuitGameController& Controller(ClientLocalMatch& match) { return *dynamic_cast<ACircuitGameController*>(match.GameController()); }

TEST_F(RaceMatchTest, VersusRaceRunsFromCountdownToPodium) {
    const MatchConfig matchConfig(GameMode::Versus, 1, Abilities(*config), UniqueId::Parse("11111111-0000-4000-8000-000000000001"),
                                  UniqueId());
    ClientLocalMatch& race = Start(Track(HarbourLoop), matchConfig, Bots({1, 2, 3}));
    ACircuitGameController& controller = Controller(race);

    // 3 s of track preview, then the cars: the player takes 11, the bots 12 to 14 in slot order.
    RunFor(3.1);
    std::vector<std::int16_t> ids;
    for (const auto& [id, record] : *controller.CurrentState()->carStates) ids.push_back(id);
    EXPECT_EQ(ids, (std::vector<std::int16_t>{11, 12, 13, 14}));
    EXPECT_EQ(controller.CurrentState()->CurrentState(), RaceState::State::Countdown);
    // A versus countdown lasts 7 s.
    RunFor(6.8);
    EXPECT_EQ(controller.CurrentState()->CurrentState(), RaceState::State::Countdown);
    RunFor(0.4);
    EXPECT_EQ(controller.CurrentState()->CurrentState(), RaceState::State::Racing);

    // 300 s is a ceiling in simulated time. RunUntil's outcome is not used, so the assertion after
    // it tells an ended race from one that ran out of time.
    RunUntil([&] { return race.Ended(); }, 300.0);
    ASSERT_TRUE(race.Ended());
    const LocalMatchResult& result = *race.Result();
    EXPECT_TRUE(result.Finished);
    ASSERT_EQ(result.Standings.size(), 4u);
    std::vector<int> ranks;
    for (const LocalMatchStanding& standing : result.Standings) {
        ranks.push_back(standing.Rank);
        // Cars that did not finish still hold a rank, but only finishers are sure to have a lap
        // time to check.
        if (standing.Finished) {
            ASSERT_EQ(standing.LapTimes.size(), 1u);
            EXPECT_GT(standing.LapTimes[0], 20.0f);
        }
    }
    // Sorted because only the set of ranks matters: each of 1 to 4 exactly once, whatever order
    // the standings come in.
    std::sort(ranks.begin(), ranks.end());
    EXPECT_EQ(ranks, (std::vector<int>{1, 2, 3, 4}));
    for (const auto& driver : result.Drivers) EXPECT_GE(driver->FinalPosition(), 1);
    // Past the tutorial: no rewards, the race counted and reported.
    EXPECT_FALSE(result.Rewarded);
    EXPECT_EQ(profile->raceCount, 4);
    EXPECT_EQ(providers->matchStarts, 1);
    EXPECT_EQ(providers->matchFinishes, 1);

    // The best lap written by the lap rule reached the preference file when the race finished.
    std::ifstream file(prefsFile);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("bestLapTimeTrack_HarbourLoop"), std::string::npos);
}

TEST_F(RaceMatchTest, PointToPointFinishIsTakenOnceAndItsTimeKept) {
    const MatchConfig matchConfig(GameMode::TimeTrial, 3, nullptr, UniqueId(), UniqueId());
    ClientLocalMatch& race = Start(Track(SaltFlats), matchConfig, Bots({1}));
    ACircuitGameController& controller = Controller(race);
    // No preview in a time trial, a 4 s countdown, and never a bot.
    RunFor(3.9);
    EXPECT_EQ(controller.CurrentState()->CurrentState(), RaceState::State::Countdown);
    RunFor(0.3);
    EXPECT_EQ(controller.CurrentState()->CurrentState(), RaceState::State::Racing);
    EXPECT_EQ(controller.AllCars()->Count(), 1u);

    // A plain pointer into the controller's state, so it is valid only while the match keeps this
    // record. It is last used before the run to the end of the race.
    const RaceCarState* record = controller.CurrentState()->carStates->At(race.LocalPlayerClientId()).get();
    RunUntil([&] { return record->finished; }, 300.0);
    ASSERT_TRUE(record->finished);
    EXPECT_EQ(record->lap, 1);
    const float lapTime = record->lastLapTime;
    // The line reports the lap on every step of the last segment; the finish stays as it was.
    RunFor(0.1);
    EXPECT_EQ(record->lap, 1);
    // The exact float comparison is deliberate: the kept time must not be written again, even with
    // a nearly equal value.
    EXPECT_EQ(record->lastLapTime, lapTime);
    RunUntil([&] { return race.Ended(); }, 5.0);
    ASSERT_TRUE(race.Ended());
    ASSERT_EQ(race.Result()->Standings.size(), 1u);
    // One measured time has to pass unchanged into the standings, the posted times and the
    // profile, so all three are compared exactly.
    EXPECT_EQ(race.Result()->Standings[0].LapTimes, std::vector<float>{lapTime});
    EXPECT_EQ(providers->postedTimes, std::vector<float>{lapTime});
    EXPECT_EQ(profile->storedBestTimes, std::vector<float>{lapTime});
}

TEST_F(RaceMatchTest, SecondTutorialRacePaysTheTourAndFinishesByLaps) {
    // Starting from zero makes the count of 1 at the end the work of this race alone.
    profile->raceCount = 0;
    // Takes whichever tour comes first; the configuration must hold at least one.
    const UniqueId tour = config->Tours().begin()->first;
    const MatchConfig matchConfig(GameMode::Tutorial, 1, Abilities(*config), TutorialConstants::SecondRaceTutorialMatchId(), tour);
    ClientLocalMatch& race = Start(Track(HarbourLoop), matchConfig, Bots({1, 2}));
    RunUntil([&] { return race.Ended(); }, 300.0);
    ASSERT_TRUE(race.Ended());
    const LocalMatchResult& result = *race.Result();
    EXPECT_TRUE(result.Finished);
    ASSERT_TRUE(result.Rewarded);
    ASSERT_EQ(providers->tutorialFinishes.size(), 1u);
    // The position the rewards were computed for must be the one reported as the tutorial finish.
    EXPECT_EQ(profile->rewardPosition, providers->tutorialFinishes[0]);
    ASSERT_EQ(profile->rewards.size(), 3u);
    // The order is fixed: currency, trophies, then chest points. Casting to a reference throws
    // std::bad_cast on another type, so a changed order fails the test instead of reading a wrong
    // amount.
    EXPECT_EQ(dynamic_cast<const CurrencyReward&>(*profile->rewards[0]).Soft(), result.Prize);
    EXPECT_EQ(dynamic_cast<const EloReward&>(*profile->rewards[1]).Amount(), result.Trophies);
    EXPECT_EQ(dynamic_cast<const DailyChestUnlockPointsReward&>(*profile->rewards[2]).Amount(), result.DailyChestPoints);
    EXPECT_EQ(profile->raceCount, 1);
}

TEST_F(RaceMatchTest, FirstTutorialRaceNeitherReportsNorCounts) {
    profile->introDone = false;
    profile->raceCount = 0;
    const MatchConfig matchConfig(GameMode::Tutorial, 1, nullptr, TutorialConstants::FirstRaceTutorialMatchId(), UniqueId());
    // The bot has slot 0 and the player slot 1, so the player starts behind it.
    ClientLocalMatch& race = Start(Track(HarbourLoop), matchConfig, Bots({0}), 1);
    RunUntil([&] { return race.Ended(); }, 300.0);
    ASSERT_TRUE(race.Ended());
    EXPECT_FALSE(race.Result()->Rewarded);
    // The start is still reported; only the finish, the reward and the race count are left out.
    EXPECT_EQ(providers->matchStarts, 1);
    EXPECT_EQ(providers->matchFinishes, 0);
    EXPECT_EQ(profile->raceCount, 0);
}

TEST_F(RaceMatchTest, CarRemovedBeforeItsCreationNeverJoins) {
    const MatchConfig matchConfig(GameMode::Versus, 1, Abilities(*config), UniqueId(), UniqueId());
    ClientLocalMatch& race = Start(Track(HarbourLoop), matchConfig, {});
    ACircuitGameController& controller = Controller(race);
    RunFor(3.02);  // the ready step has added the player's car; the track is loaded
    // Id 40 is clear of the ids from 11 up that the match hands out. The last argument is the
    // spawn slot. No step runs between adding and removing, so the car is taken back while its
    // creation is still pending.
    controller.AddBotCar(40, UniqueId(), "Late", UniqueId(), UniqueId(), profile->deck, BotBehaviourConfig::Default(), 5);
    controller.RemoveCar(40);
    RunFor(0.1);
    EXPECT_FALSE(controller.AllCars()->Contains(40));
    EXPECT_FALSE(controller.CurrentState()->carStates->Contains(40));
    EXPECT_EQ(controller.AllCars()->Count(), 1u);
    // The slot must be free again (-1), or a car that never appeared would keep its place on the
    // grid.
    EXPECT_EQ(controller.Spawns()[5], -1);
}

// Controls that no one holds: they only note the car they were given.
struct UnheldControls final : NullHudInputController {
    // Not owned: the handler belongs to the match, so this pointer must not be used after the
    // match is gone.
    ACarInputHandler* handler = nullptr;
    void SetCarFields(ICar&, ACarInputHandler& given, platform::engine::Transform*) override { handler = &given; }
};

struct ControlsScreens final : IRaceScreens {
    std::shared_ptr<UnheldControls> controls = std::make_shared<UnheldControls>();
    // The same controls are returned for any game state, so the test can find the handler in them
    // later.
    HudControllers GetHud(GameState) override { return {nullptr, nullptr, controls, nullptr}; }
};

TEST_F(RaceMatchTest, PlayersCarGoesOnlyWhereItsControlsSteer) {
    // The brake assist would give throttle of its own.
    platform::engine::PreferenceStore::SetInt("assist_brake", 0);
    auto screens = std::make_shared<ControlsScreens>();
    const MatchConfig matchConfig(GameMode::Versus, 1, Abilities(*config), UniqueId(), UniqueId());
    // The player starts behind the bots, so that none of them pushes its car.
    ClientLocalMatch& race = Start(Track(HarbourLoop), matchConfig, Bots({0, 1}), 2, screens);
    ACircuitGameController& controller = Controller(race);
    RunFor(3.1);
    // The cast gives null both when no handler was passed on and when it has another type; the
    // assertion below covers both.
    auto* handler = dynamic_cast<ArcadeCarInputHandler*>(screens->controls->handler);
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(controller.InputHandlers().At(11).Get(), handler);
    EXPECT_FALSE(handler->Enabled);

    // The start hands every driver its place in the table as its delay.
    RunFor(7.2);
    ASSERT_EQ(controller.CurrentState()->CurrentState(), RaceState::State::Racing);
    std::vector<std::pair<bool, int>> drivers;
    // Pairs are taken in table order, so the delays 0, 1 and 2 must follow the ids: the player's
    // 11 first, then the bots.
    for (const auto& [id, driver] : controller.InputHandlers()) drivers.emplace_back(driver->Enabled, driver->Delay);
    EXPECT_EQ(drivers, (std::vector<std::pair<bool, int>>{{true, 0}, {true, 1}, {true, 2}}));

    RunFor(3.0);
    ICar& player = *controller.AllCars()->At(11);
    EXPECT_LT(std::abs(player.Speed()), 0.5f);
    // The moving bot shows that the race is running, so the player's car stands still for want of
    // input and not because cars are held.
    EXPECT_GT(controller.AllCars()->At(12)->Speed(), 5.0f);
    // Full forward on the second axis; the same car that stood still must now pass 5 within 2 s.
    handler->SetInputDirection(Vector2(0.0f, 1.0f));
    RunFor(2.0);
    EXPECT_GT(player.Speed(), 5.0f);
}

TEST_F(RaceMatchTest, CarBelowTheWorldFloorIsPutBackOnTheCentreLine) {
    const MatchConfig matchConfig(GameMode::Versus, 1, Abilities(*config), UniqueId(), UniqueId());
    ClientLocalMatch& race = Start(Track(HarbourLoop), matchConfig, Bots({1}));
    ACircuitGameController& controller = Controller(race);
    RunFor(3.1);
    ICar* bot = controller.AllCars()->At(12);
    bot->Reset(Vector3(0.0f, -15.0f, 0.0f), Quaternion::Identity());
    // The run is very short, and a car left to fall would only get lower. A height above -15
    // therefore means that it was put back.
    RunFor(0.02);
    EXPECT_GT(bot->Body().GroundPosition().y, -15.0f);
}

TEST_F(RaceMatchTest, SinglePlayerTrackTakesNoBots) {
    const MatchConfig matchConfig(GameMode::Versus, 1, Abilities(*config), UniqueId(), UniqueId());
    // Versus mode takes bots on the other track, so here it is the track that turns both away and
    // leaves only the player's car.
    ClientLocalMatch& race = Start(Track(SaltFlats), matchConfig, Bots({1, 2}));
    RunFor(3.1);
    EXPECT_EQ(Controller(race).AllCars()->Count(), 1u);
}

}  // namespace
}  // namespace torvane
