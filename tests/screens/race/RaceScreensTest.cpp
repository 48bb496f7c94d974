/*
 * Exercises the screens that end a race: podium, finish place, time-trial and versus pop-ups,
 * their panels and the reward animation. Helpers build drivers or a race state by hand, a
 * controller or panel is set up with them, and the tests read labels, colours and visibility back
 * from the view. Fades and delays advance only when a test runs frames of the main loop, so timing
 * is exact and needs no waiting. Lambdas passed as callbacks count how often a screen hands
 * control back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/database/ConfigDatabase.h"
#include "metagame/support/ShippedConfig.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "race/DriverInfo.h"
#include "race/RaceState.h"
#include "screens/ScreenContextStub.h"
#include "screens/race/MatchRewardAnimation.h"
#include "screens/race/PodiumController.h"
#include "screens/race/RaceFinishedViewController.h"
#include "screens/race/RaceOverPanels.h"
#include "screens/race/RaceOverPopUp.h"
#include "screens/race/RaceOverRows.h"
#include "screens/race/RaceOverTimeTrialPopUp.h"
#include "screens/rankings/RankingsFixture.h"
#include "simulation/car/RaceCarState.h"
#include "views/IMenuAudioPlayer.h"
#include "views/Navigator.h"
#include "views/NoTransition.h"
#include "views/PopUpManager.h"
#include "views/ResourcePoolViewLoader.h"
#include "views/UIContext.h"

namespace torvane::screens {
namespace {

class RaceContext final : public testing::ScreenContextStub {
public:
    // Counts forward clicks only; a back click leaves the count alone.
    struct Clicks final : views::IMenuAudioPlayer {
        void ButtonClick() override { ++clicks; }
        void ButtonBack() override {}
        int clicks = 0;
    };
    views::IMenuAudioPlayer* menuAudio() const override { return &audio; }

    // Mutable because menuAudio is const but hands out a pointer through which the count changes.
    mutable Clicks audio;
};

class RaceScreensTest : public testing::RankingsWorld {
protected:
    void SetUp() override {
        RankingsWorld::SetUp();
        loader = std::make_unique<views::ResourcePoolViewLoader>(&canvas->root());
        ui = std::make_unique<views::UIContext>(*loader, context.nav, context.stack);
    }
    // Pop-ups are closed while the loader, the UI context and the canvas still exist; the world
    // goes down afterwards.
    void TearDown() override {
        while (context.stack.IsShowing()) context.stack.Back();
        RankingsWorld::TearDown();
    }
    // Passing nullopt leaves the lap times unset, which is not the same as passing an empty list.
    // The id is new on each call, so two drivers of the same name stay distinct.
    static std::shared_ptr<DriverInfo> Driver(const std::string& name, int place, std::optional<std::vector<float>> laps) {
        auto driver = std::make_shared<DriverInfo>(UniqueId::Generate(), name, UniqueId::Empty, UniqueId::Empty, nullptr);
        driver->SetFinalPosition(place);
        if (laps) driver->SetLapTimes(*laps);
        return driver;
    }
    // Cars by client id, each with its rank.
    static RaceState Ranked(std::initializer_list<std::pair<std::int16_t, int>> cars) {
        RaceState state;
        state.carStates = std::make_shared<RaceState::CarStates>();
        for (const auto& [id, rank] : cars) {
            auto car = std::make_shared<RaceCarState>();
            car->rank = rank;
            // The name carries the client id, so a test can tell from a row's text which car it
            // shows.
            car->name = "car " + std::to_string(id);
            state.carStates->Add(id, car);
        }
        return state;
    }
    // Advances the main loop by count times step seconds; Frames(29) is 2.9 s of game time.
    static void Frames(int count, float step = 0.1f) {
        for (int i = 0; i < count; ++i) platform::engine::MainLoop::RunFrame(step);
    }

    RaceContext context;
    std::unique_ptr<views::ResourcePoolViewLoader> loader;
    std::unique_ptr<views::UIContext> ui;
};

// Places from the race fill the rows by place; one outside the rows is left out.
TEST_F(RaceScreensTest, PodiumRowsFollowThePlacesAndTimesOfUnfinishedRacersReadEmpty) {
    const UniqueId track = context.config()->Tracks().begin()->first;
    int backToMenu = 0;
    auto podium = std::make_shared<PodiumController>(*ui);
    // Five drivers, of whom only places 1 to 3 can fill rows: place 0 and place 12 have none, so
    // the fourth row stays hidden. The drivers are listed out of order to show that the place
    // decides the row.
    podium->Setup(context,
                  {Driver("Ada", 2, std::vector<float>{30.5f, 31.25f}), Driver("Bo", 1, std::nullopt),
                   Driver("Cy", 3, std::vector<float>{40.0f, 0.0f}), Driver("Lost", 0, std::nullopt), Driver("Far", 12, std::nullopt)},
                  2, 0, -4, "", track, UniqueId::Empty, [&] { ++backToMenu; });
    podium->Present(false);
    const PodiumView& view = *podium->view();
    EXPECT_EQ(view.Row(0).racerName->text(), "Bo");
    EXPECT_EQ(view.Row(0).totalTime->text(), "--:--:--") << "no lap times: finished, but no total";
    // 30.5 + 31.25 = 61.75 s, shown as minutes, seconds and thousandths.
    EXPECT_EQ(view.Row(1).totalTime->text(), "01:01.750");
    // One zero lap makes the whole total read as missing; the 40 s of the other lap are not shown
    // alone.
    EXPECT_EQ(view.Row(2).totalTime->text(), "--:--:--") << "a lap of zero";
    EXPECT_FALSE(view.Row(3).root->activeSelf());
    EXPECT_EQ(view.SoftLabel().text(), "0");
    EXPECT_EQ(view.TrophyLabel().text(), "-4");
    EXPECT_FALSE(view.ChestShown());
    EXPECT_EQ(view.TourLabel().text(), "Versus Race");

    EXPECT_FALSE(view.ContinueShown());
    // 2.9 s, then 3.1 s after two more frames. Both checks keep clear of exactly 3.0 s, where the
    // rounding of summed float steps could tip the result.
    Frames(29);
    EXPECT_FALSE(view.ContinueShown()) << "Continue waits 3 s";
    Frames(2);
    EXPECT_TRUE(view.ContinueShown());
    // No frame runs between the presses, so the second one has to count although the details have
    // had no time to fade in.
    for (int press = 0; press < 3; ++press) podium->OnContinuePressed();
    Frames(6);
    EXPECT_GE(view.DetailsAlpha(), 1.0f) << "the first press reveals the details";
    EXPECT_EQ(backToMenu, 1) << "the second press goes back to the menu, a third does nothing";
}

TEST_F(RaceScreensTest, RaceFinishedShowsThePlaceWithItsUpperCaseSuffixFadingIn) {
    auto finished = std::make_shared<RaceFinishedViewController>(*ui);
    finished->Setup(context);
    finished->Present(false);
    EXPECT_EQ(finished->view()->PositionAlpha(), 0.0f);
    finished->ShowFinalPosition(12);
    EXPECT_EQ(finished->view()->PositionLabel().text(), "12GENERAL.OTHER_PLACE_SUFFIX") << "11 to 13 take the other suffix";
    // 0.6 s of frames has to be enough for the label to reach full opacity from zero.
    Frames(6);
    EXPECT_EQ(finished->view()->PositionAlpha(), 1.0f);
}

TEST_F(RaceScreensTest, TimeTrialListsEveryLapAndContinueClosesItselfOnlyThenGoesToTheMenu) {
    RaceState state;
    state.raceEndLapTimes = std::make_shared<RaceState::LapTimes>();
    // The laps are stored under key 1. They are deliberately not in order of time, so the rows
    // must follow the order driven and not the fastest lap.
    state.raceEndLapTimes->Add(1, {61.5f, 59.25f, 60.0f});
    int backToMenu = 0;
    auto popUp = std::make_shared<RaceOverTimeTrialPopUpController>(*ui);
    popUp->Setup(context, state, MatchConfig(), [&] { ++backToMenu; });
    context.stack.ShowPopUp(popUp);
    const auto rows = popUp->view()->Rows();
    // An ASSERT, since rows[2] is read below. Lap numbers start at 1, and 61.5 s reads as
    // 01:01.500.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::pair<std::string, std::string>{"1", "01:01.500"}));
    EXPECT_EQ(rows[2], (std::pair<std::string, std::string>{"3", "01:00.000"}));
    popUp->OnContinue();
    EXPECT_FALSE(context.stack.IsShowing());
    EXPECT_EQ(backToMenu, 1);
    EXPECT_EQ(context.audio.clicks, 0) << "the time trial's Continue makes no click";
}

// The ranking by rank, the player's place and, online, the result's colours and rewards.
TEST_F(RaceScreensTest, VersusRaceOverRanksEveryCarAndShowsTheOnlineResult) {
    // The expected suffix is the text key itself, so each place reads as its number followed by
    // this key.
    const auto suffix = std::string("race_over.position_suffix");
    // One row of input and expected result. Trophies above zero get a plus sign and the win
    // colour; 0 and -7 get the lose colour. A prize of -3 is shown as "0", never as a negative
    // amount. With noEmpty set, a win shows the marker for full slots in place of the chest.
    struct Case {
        bool online;
        int trophies;
        int prize;
        bool noEmpty;
        const char* trophiesText;
        const char* prizeText;
        bool win;
        bool chestShown;
        bool markerShown;
    } cases[] = {
        {false, 25, 40, false, "", "", false, false, false},    {true, 0, -3, false, "0", "0", false, false, false},
        {true, -7, 0, true, "-7", "0", false, false, false},    {true, 25, 40, true, "+25", "+40", true, false, true},
        {true, 25, 40, false, "+25", "+40", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.online ? "online " : "offline ") + std::to_string(c.trophies) + (c.noEmpty ? " no empty slot" : ""));
        int backToMenu = 0;
        auto popUp = std::make_shared<RaceOverPopUpController>(*ui);
        // The player is client 2, who shares rank 2 with car 9. That proves the own row is found
        // by client id: row 1 must take the player's colour and row 2 an opponent's, although
        // their ranks are equal.
        popUp->Setup(context, Ranked({{4, 3}, {7, 1}, {2, 2}, {9, 2}}), 2, MatchConfig(), c.online, c.trophies, c.prize, nullptr, c.noEmpty,
                     [&] { ++backToMenu; });
        context.stack.ShowPopUp(popUp);
        const RaceOverPopUpView& view = *popUp->view();
        const auto& made = view.instance();
        std::vector<std::string> places;
        for (const auto& row : view.Rows())
            places.push_back(row.Get<platform::ui::Text>("_position").text() + " " + row.Get<platform::ui::Text>("_name").text());
        EXPECT_EQ(places, (std::vector<std::string>{"1" + suffix + " car 7", "2" + suffix + " car 2", "2" + suffix + " car 9",
                                                    "3" + suffix + " car 4"}))
            << "by rank; equal ranks keep the race's order";
        // The expected colours come from the row's own element, so a change of the template's
        // palette does not break the test.
        const auto& element = *view.Rows()[1].root()->GetComponent<RankingElement>();
        EXPECT_EQ(view.Rows()[1].Get<platform::ui::Image>("_bg").color(), element.localPlayerColor) << "the player's own row";
        EXPECT_EQ(view.Rows()[2].Get<platform::ui::Image>("_positionBg").color(), element.enemyColorPlayerColor);
        EXPECT_EQ(made.Get<platform::ui::Text>("_finishedPlace").text(), "2" + suffix);
        EXPECT_EQ(made.Object("_onlineGroup").activeSelf(), c.online);
        // The offline case has no results to compare; its empty texts in the table are never read.
        if (c.online) {
            EXPECT_EQ(made.Get<platform::ui::Text>("_trophies").text(), c.trophiesText);
            EXPECT_EQ(made.Get<platform::ui::Text>("_prizeMoney").text(), c.prizeText);
            EXPECT_EQ(made.Get<platform::ui::Image>("_onlineGroup").color(), c.win ? view._winColor : view._loseColor);
            // Chest and marker are compared for wins only, so the table's false values for lost
            // races are not checked.
            if (c.win) {
                EXPECT_EQ(made.Object("_chestThumb").activeSelf(), c.chestShown);
                EXPECT_EQ(made.Object("_noEmptySlots").activeSelf(), c.markerShown);
            }
        }
        // The context is shared by all the cases and its count keeps growing, so the click is
        // measured against the value just before.
        const int clicks = context.audio.clicks;
        popUp->OnContinue();
        EXPECT_EQ(context.audio.clicks, clicks + 1) << "Continue clicks";
        EXPECT_FALSE(context.stack.IsShowing());
        EXPECT_EQ(backToMenu, 1);
    }
}

TEST_F(RaceScreensTest, RaceOverPanelsLayOutEveryCarOrLapInTheirContainer) {
    // A lap element serves merely as an object to carry the panels. Its own transform doubles as
    // their container, so the rows are laid out directly under it.
    auto* host = platform::ui::UiTemplate::LoadOrThrow("LapElement")->Instantiate(&canvas->root()).root();
    auto& content = platform::ui::RectTransform::Of(*host);
    auto* ranking = host->AddComponent<RaceOverPanel>();
    ranking->_content = &content;
    ranking->_rowTemplate = platform::ui::UiTemplate::LoadOrThrow("RankingElement");
    // Any text will do for the place label, so the time label of another lap element is borrowed.
    ranking->_finishedPlace = &platform::ui::UiTemplate::LoadOrThrow("LapElement")->Instantiate(&content).Get<platform::ui::Text>("_time");
    struct Case {
        int rank;
        const char* place;
    } cases[] = {{1, "1st"}, {2, "2nd"}, {3, "3rd"}, {11, "11th"}, {12, "12th"}, {21, "21th"}};
    for (const Case& c : cases) {
        // The same panel is set up again for each case, and the count must stay at 3: a new set-up
        // replaces the earlier rows instead of adding to them. The player is client 5, whose rank
        // is the one that varies.
        ranking->Setup(Ranked({{1, 1}, {5, c.rank}, {3, 2}}), 5);
        EXPECT_EQ(ranking->Rows().size(), 3u);
        EXPECT_EQ(ranking->_finishedPlace->text(), c.place);
    }
    auto* laps = host->AddComponent<RaceOverTimeTrialPanel>();
    laps->_content = &content;
    laps->_rowTemplate = platform::ui::UiTemplate::LoadOrThrow("LapElement");
    RaceState state;
    // This state has no lap-time table at all, and the panel must accept that. The same panel then
    // gets three laps and has to fill up.
    laps->Setup(state);
    EXPECT_TRUE(laps->Rows().empty()) << "no lap times, no rows";
    state.raceEndLapTimes = std::make_shared<RaceState::LapTimes>();
    state.raceEndLapTimes->Add(1, {61.5f, 59.25f, 60.0f});
    laps->Setup(state);
    ASSERT_EQ(laps->Rows().size(), 3u);
    EXPECT_EQ(laps->Rows()[2].Get<platform::ui::Text>("_lap").text(), "3");
    EXPECT_EQ(laps->Rows()[2].Get<platform::ui::Text>("_time").text(), "01:00.000");
}

// The pool caps the tokens in flight at 10, so 40 still flies 10. With an amount of 0 nothing
// flies, yet the callback must come once, or whoever waits for the animation would never go on.
TEST_F(RaceScreensTest, RewardTokensFlyToTheCounterAndCallBackOnceBoundedByThePool) {
    struct Case {
        int amount;
        int flown;
    } cases[] = {{3, 3}, {40, 10}, {0, 0}};
    for (const Case& c : cases) {
        auto& target =
            platform::ui::RectTransform::Of(*platform::ui::UiTemplate::LoadOrThrow("LapElement")->Instantiate(&canvas->root()).root());
        // Declared outside the block below because the callback writes to it while the frames run,
        // after the block has ended.
        int finished = 0;
        // Watches the controller without owning it. When the block ends the test gives up its
        // pointer, so the animation has to stay alive by other means until it is done and then be
        // released.
        std::weak_ptr<MatchRewardAnimationViewController> alive;
        {
            auto animation = std::make_shared<MatchRewardAnimationViewController>(*ui);
            animation->Setup(context, &target, c.amount, nullptr, [&] { ++finished; });
            animation->Present(false);
            EXPECT_EQ(animation->view()->TokensUsed(), c.flown) << c.amount;
            alive = animation;
        }
        // 40 frames of 0.05 s give the flight 2 s to finish.
        Frames(40, 0.05f);
        EXPECT_EQ(finished, 1) << c.amount;
        EXPECT_TRUE(alive.expired()) << "a finished animation keeps nothing";
    }
}

}  // namespace
}  // namespace torvane::screens
