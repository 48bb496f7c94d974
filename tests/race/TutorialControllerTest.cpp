/*
 * Runs tutorial matches without a display and checks what their controller adds to a race: ability
 * slots, scripts, locked controls, a countdown held by the welcome tip, game speed changes and the
 * way the race ends. The fixture starts a local match between the player, car 11, and one bot, car
 * 12, on screens whose HUDs record what they are told. Tests then advance time and read the
 * controller, the HUDs or the calls counted by the providers. The match id, not the track, selects
 * the script. Tests that loop over cases call Restart before each one, so that nothing carries
 * over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "cli/HeadlessScreens.h"
#include "driving/input/ArcadeCarInputHandler.h"
#include "race/TutorialConstants.h"
#include "race/TutorialGameController.h"
#include "race/hud/NullHudVersusController.h"
#include "race/tutorial/SecondRaceTutorial.h"
#include "race/tutorial/Tutorial.h"
#include "simulation/car/ICar.h"
#include "simulation/physics/CarLogicCache.h"
#include "support/RaceMatchRig.h"
#include "support/RecordingTutorialHud.h"

namespace torvane {
namespace {

using testing::RaceMatchTest;
using testing::RecordingTutorialHud;

constexpr const char* PracticeRing = "884d2660-5c4d-4524-99e0-66cc30f4f0f1";
constexpr const char* AcademyLoop = "fd6089ce-4d2d-2cb4-28f3-44821cba1ecb";
// Equal to none of the three ids in TutorialConstants, so a match under it runs as a tutorial
// without a script.
const UniqueId PracticeMatch = UniqueId::Parse("0b9d1c5e-7a41-4c3e-9f0a-5d2f4e6a8b1c");

// The autopilot on the player's controls, a recording tutorial HUD and a versus HUD that
// counts the first-finisher notices.
struct TutorialScreens final : HeadlessScreens {
    struct Versus final : NullHudVersusController {
        int firstFinisherNotices = 0;
        void ShowFirstPlayerFinished() override { ++firstFinisherNotices; }
    };
    explicit TutorialScreens(std::shared_ptr<RecordingTutorialHud> tutorial) : HeadlessScreens(std::move(tutorial)) {}
    HudControllers GetHud(GameState state) override {
        HudControllers hud = HeadlessScreens::GetHud(state);
        // Only the versus HUD is swapped, in whatever state is asked for; the others stay those of
        // HeadlessScreens. The same object is handed out each time, so its count covers the whole
        // match.
        hud.Versus = versus;
        return hud;
    }
    std::shared_ptr<Versus> versus = std::make_shared<Versus>();
};

class TutorialControllerTest : public RaceMatchTest {
protected:
    std::shared_ptr<const TrackData> TrackById(const char* id) const {
        const UniqueId trackId = UniqueId::Parse(id);
        // The tutorial track is held apart from the track table, so its id is compared before the
        // table is searched.
        return trackId == config->TutorialTrack()->Id() ? config->TutorialTrack() : config->Tracks().At(trackId);
    }
    // The mode is Tutorial, but the abilities are those configured for Versus. The returned
    // controller belongs to the match started here, so each case must fetch its own after Restart.
    TutorialGameController& StartTutorial(const UniqueId& matchId, std::shared_ptr<const TrackData> track, int laps = 1) {
        const auto abilities = config->GetGameData()->Config()->Modes().At(GameMode::Versus).GetAbilityConfig();
        const MatchConfig matchConfig(GameMode::Tutorial, laps, abilities, matchId, config->Tours().begin()->first);
        ClientLocalMatch& race = Start(std::move(track), matchConfig, Bots({0}), 1, screens);
        return *dynamic_cast<TutorialGameController*>(race.GameController());
    }
    std::shared_ptr<const TrackData> TrainingGround() const { return config->TutorialTrack(); }
    // A fresh world, profile, HUD and screens for the next case of a table.
    void Restart() {
        TearDown();
        SetUp();
        // The base class knows nothing of these two members, and their initialisers run only once
        // per test, so they are replaced by hand. The HUD comes first because the screens are
        // built around it.
        hud = std::make_shared<RecordingTutorialHud>();
        screens = std::make_shared<TutorialScreens>(hud);
    }

    // Must stay declared above the screens: members are initialised in declaration order, and the
    // screens take this pointer.
    std::shared_ptr<RecordingTutorialHud> hud = std::make_shared<RecordingTutorialHud>();
    std::shared_ptr<TutorialScreens> screens = std::make_shared<TutorialScreens>(hud);
};

TEST_F(TutorialControllerTest, MatchesTeachTheFirstAbilityAndFindTheirScripts) {
    struct Case {
        const char* name;
        UniqueId matchId;
        const char* trackId;
        int slots;
        bool firstRaceScript;
        bool thirdRaceScript;
    };
    const Case cases[] = {
        {"first", TutorialConstants::FirstRaceTutorialMatchId(), "be40e325-7549-52dd-b6fb-c6ac5831507d", 1, true, false},
        {"second", TutorialConstants::SecondRaceTutorialMatchId(), PracticeRing, 1, false, false},
        {"third", TutorialConstants::ThirdRaceTutorialMatchId(), AcademyLoop, 1, false, true},
        // The training's practice on the first race's track: every ability, no script.
        {"practice", PracticeMatch, "be40e325-7549-52dd-b6fb-c6ac5831507d", 3, false, false},
    };
    for (const Case& c : cases) {
        Restart();
        TutorialGameController& controller = StartTutorial(c.matchId, TrackById(c.trackId));
        // Just past the 3 s track preview; the checks below need the cars and their abilities to
        // be in place.
        RunFor(3.1);
        ASSERT_NE(controller.Abilities()->GetPlayerAbilities(11), nullptr) << c.name;
        EXPECT_EQ(controller.Abilities()->GetPlayerAbilities(11)->SlotCount(), c.slots) << c.name;
        EXPECT_EQ(controller.Abilities()->GetPlayerAbilities(12)->SlotCount(), c.slots) << c.name;
        EXPECT_EQ(controller.FirstRaceScript() != nullptr, c.firstRaceScript) << c.name;
        EXPECT_EQ(controller.ThirdRaceScript() != nullptr, c.thirdRaceScript) << c.name;
    }
}

TEST_F(TutorialControllerTest, FirstMatchLocksTheControlsOnlyForAPlayerWhoNeverFinishedIt) {
    for (const bool introDone : {false, true}) {
        Restart();
        profile->introDone = introDone;
        // The race count is zero in both passes, so the intro flag alone makes the difference.
        profile->raceCount = 0;
        TutorialGameController& controller = StartTutorial(TutorialConstants::FirstRaceTutorialMatchId(), TrainingGround());
        RunFor(3.1);
        const auto* handler = dynamic_cast<ArcadeCarInputHandler*>(controller.InputHandlers().At(11).Get());
        ASSERT_NE(handler, nullptr);
        // The flag doubles as the expected value: a player who has done the intro can steer and
        // brake at once, while a new one starts locked, has the tutorial start reported once and
        // has no control selected yet.
        EXPECT_EQ(handler->CanSteer, introDone) << introDone;
        EXPECT_EQ(handler->CanBreak, introDone) << introDone;
        EXPECT_EQ(providers->tutorialStarts, introDone ? 0 : 1) << introDone;
        EXPECT_EQ(hud->ControlSelected(), introDone) << introDone;
    }
}

TEST_F(TutorialControllerTest, CountdownWaitsForTheWelcomeTip) {
    hud->welcomeTipEnded = false;
    TutorialGameController& controller = StartTutorial(TutorialConstants::FirstRaceTutorialMatchId(), TrainingGround());
    // 3 s of track preview, 2 s more before the welcome.
    RunFor(5.2);
    EXPECT_EQ(hud->calls, std::vector<std::string>{"welcome"});
    // Once the tip has ended, the race starts about 4 s later: still counting down at 3.9 s,
    // racing at 4.1 s. Ten seconds here would be more than enough for that, so the state shows
    // that the tip is holding the countdown.
    RunFor(10.0);
    EXPECT_EQ(controller.CurrentState()->CurrentState(), RaceState::State::Countdown);
    hud->welcomeTipEnded = true;
    RunFor(3.9);
    EXPECT_EQ(controller.CurrentState()->CurrentState(), RaceState::State::Countdown);
    RunFor(0.2);
    EXPECT_EQ(controller.CurrentState()->CurrentState(), RaceState::State::Racing);
}

TEST_F(TutorialControllerTest, GameSpeedTransitionsEndExactlyOnTheirTarget) {
    // A request is sent once that many frames have run; 0 means before the first one.
    struct Request {
        int afterFrame;
        float target;
    };
    struct Case {
        const char* name;
        std::vector<Request> requests;
        std::vector<double> frames;
        float expected;
    };
    const Case cases[] = {
        // Both transitions run side by side; the later one ends last.
        {"0.25, then 1 after 0.2 s", {{0, 0.25f}, {10, 1.0f}}, std::vector<double>(40, 0.02), 1.0f},
        // 0.48 s in, one 0.3 s frame: the target, not a value past it.
        {"slow frame near the end",
         {{0, 0.25f}},
         [] {
             std::vector<double> frames(24, 0.02);
             frames.push_back(0.3);
             return frames;
         }(),
         0.25f},
        // 0.49 s in, less than a 60 Hz frame is left: the target on that frame.
        {"less than a frame left", {{0, 0.1f}}, std::vector<double>(20, 0.0245), 0.1f},
    };
    for (const Case& c : cases) {
        Restart();
        TutorialGameController& controller = StartTutorial(PracticeMatch, Track(HarbourLoop));
        RunFor(3.1);
        ASSERT_EQ(controller.AllCars()->Count(), 2u);
        // Runs one past the last frame so that a request due after it would still be sent, hence
        // the bounds check before RunFrame. Frames are run directly because their exact lengths
        // are what is tested.
        for (std::size_t frame = 0; frame <= c.frames.size(); ++frame) {
            for (const Request& request : c.requests) {
                // In the first case the second request goes out after ten 0.02 s frames, at 0.2 s,
                // and the remaining thirty frames give it 0.6 s to complete.
                if (request.afterFrame == static_cast<int>(frame)) controller.SetGameSpeed(request.target);
            }
            if (frame < c.frames.size()) platform::engine::MainLoop::RunFrame(c.frames[frame]);
        }
        // Compared as equal floats, not within a tolerance, because a transition has to land on
        // its target. The bot's car must follow as well as the player's.
        for (const auto& [id, car] : *controller.AllCars()) EXPECT_FLOAT_EQ(car->DeltaTimeMultiplier(), c.expected) << c.name;
    }
}

TEST_F(TutorialControllerTest, WallHitsCountOnceASecondUntilTheThirdCurveTip) {
    profile->introDone = false;
    profile->raceCount = 0;
    TutorialGameController& controller = StartTutorial(TutorialConstants::FirstRaceTutorialMatchId(), TrainingGround());
    RunFor(3.1);
    ASSERT_NE(controller.FirstRaceScript(), nullptr);
    // The collision event is raised by hand on the player's car, so the hits come at exact times
    // without driving into a wall.
    CarLogicCache& car = controller.LocalPlayerCar()->LogicCache();
    // (seconds since the previous hit, curve tips shown before it)
    const std::pair<double, int> hits[] = {{0.0, 0}, {0.5, 0}, {0.6, 0}, {1.1, 2}, {1.1, 3}};
    for (const auto& [wait, curveTips] : hits) {
        // Time passes first, then tips are shown until the count is reached. The count only goes
        // up here, so the tip numbers in the table must not fall from one row to the next.
        RunFor(wait);
        while (controller.FirstRaceScript()->CurveCount() < curveTips) controller.FirstRaceScript()->ShowCurveTip();
        car.OnStaticCollisionEnter.Invoke(CollisionInfo{});
    }
    // Each counted hit reports the number of curve tips shown so far. The hit at 0.5 s is ignored;
    // the one at 1.1 s counts, so an ignored hit does not restart the second. The fourth reports
    // 2, and the fifth comes after the third tip and reports nothing.
    EXPECT_EQ(providers->crashes, (std::vector<int>{0, 0, 2}));
}

TEST_F(TutorialControllerTest, OnlyTheSecondAndThirdMatchesFinishWithTheirLastCar) {
    for (const UniqueId& matchId : {TutorialConstants::SecondRaceTutorialMatchId(), PracticeMatch}) {
        Restart();
        const bool byLaps = matchId != PracticeMatch;
        TutorialGameController& controller = StartTutorial(matchId, TrackById(PracticeRing));
        // The 300 s are only a ceiling; the assertion below tells a finished race from one that
        // ran out of time.
        RunUntil([&] { return controller.CurrentState()->CurrentState() == RaceState::State::Finished; }, 300.0);
        ASSERT_EQ(controller.CurrentState()->CurrentState(), RaceState::State::Finished);
        EXPECT_EQ(controller.HasMatchFinish(), byLaps);
        std::vector<std::pair<float, std::int16_t>> finishes;
        // A car's lap times add up to its finishing time, as the first lap runs from the start.
        // With the time first in the pair, sorting gives the finishing order.
        for (const auto& [id, laps] : *controller.CarLapTimes()) finishes.emplace_back(std::accumulate(laps.begin(), laps.end(), 0.0f), id);
        ASSERT_FALSE(finishes.empty());
        std::sort(finishes.begin(), finishes.end());
        const float raceTime = controller.CurrentState()->RaceTime;
        if (byLaps) {
            // Both cars must have finished, and the race clock stops with the later one.
            ASSERT_EQ(finishes.size(), 2u);
            EXPECT_NEAR(raceTime, finishes.back().first, 0.03f);
        } else {
            // The practice match waits out the full time after its first finisher, even if the
            // other car is already in. That car may also be missing from the list, so only the
            // first entry is used.
            EXPECT_NEAR(raceTime, finishes.front().first + ACircuitGameController::TimeToFinishRaceAfterFirst, 0.03f);
        }
        // A bot that finishes first is announced; the player finishing first is not.
        EXPECT_EQ(screens->versus->firstFinisherNotices, finishes.front().second == 11 ? 0 : 1);
    }
}

}  // namespace
}  // namespace torvane
