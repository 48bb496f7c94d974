/*
 * Drives the tour selection screen, its cards, the finding-match pop-up and the deck figures
 * without a real server: requests collect in one list and a test answers or fails them by hand.
 * The fixture builds a player from an edited login answer, hands it out through the screen
 * context, and opens controllers on a shared pop-up stack. The tests then read results from the
 * views, the stack or the list of raised error codes. A login has to come before a screen is
 * opened, because it replaces the profile object the context returns.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/database/ConfigDatabase.h"
#include "metagame/chests/SettableClock.h"
#include "metagame/profile/ChestInventory.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/providers/MatchProvider.h"
#include "metagame/providers/ProfileProvider.h"
#include "metagame/support/LoginAnswer.h"
#include "metagame/support/PreferenceFile.h"
#include "metagame/support/RecordingAnalytics.h"
#include "metagame/support/SentRequests.h"
#include "metagame/support/ShippedConfig.h"
#include "platform/engine/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "screens/ScreenContextStub.h"
#include "screens/rankings/RankingsFixture.h"
#include "screens/tours/FindingMatchPopUpController.h"
#include "screens/tours/MatchDeckFigures.h"
#include "screens/tours/TourSelectionController.h"
#include "views/IMenuAudioPlayer.h"
#include "views/Navigator.h"
#include "views/NoTransition.h"
#include "views/PopUpManager.h"
#include "views/ResourcePoolViewLoader.h"
#include "views/UIContext.h"

namespace torvane::screens {
namespace {

// Overrides the three getters these screens need; the remaining context behaviour comes from the
// stub. The fields are public so that a test can swap the player or inspect the server directly.
class TourContext final : public testing::ScreenContextStub {
public:
    std::shared_ptr<PrivateProfile> profile() const override { return player; }
    std::shared_ptr<MatchProvider> matchProvider() const override { return match; }
    std::shared_ptr<ProfileProvider> profileProvider() const override { return profiles; }

    std::shared_ptr<PrivateProfile> player;
    // Both providers below are built on this one object, so their requests share one numbering. It
    // has to be declared before them, since members are initialised in declaration order.
    std::shared_ptr<torvane::testing::SentRequests> server = std::make_shared<torvane::testing::SentRequests>();
    std::shared_ptr<MatchProvider> match = std::make_shared<MatchProvider>(server);
    std::shared_ptr<ProfileProvider> profiles = std::make_shared<ProfileProvider>(server);
};

// A pop-up that only sits on the stack.
class Bystander final : public views::IViewController {
public:
    void Present(bool) override {}
    void Dismiss() override {}
};

// Adds a logged-in player, a view loader and a pop-up stack to the rankings world. The factories
// handed to the screens capture the fixture, so controllers must not call them after a test has
// ended.
class TourScreensTest : public testing::RankingsWorld {
protected:
    // The base runs first because the loader needs the canvas root. The UI context in turn refers
    // to the loader and to the stack inside the context, so it is built after the loader.
    void SetUp() override {
        RankingsWorld::SetUp();
        loader = std::make_unique<views::ResourcePoolViewLoader>(&canvas->root());
        ui = std::make_unique<views::UIContext>(*loader, context.nav, context.stack);
        Login(500, 0);
    }
    // Empties the stack before the base tears its world down, so that pop-ups left open by a test
    // are closed while the canvas, loader and UI context still exist.
    void TearDown() override {
        while (context.stack.IsShowing()) context.stack.Back();
        RankingsWorld::TearDown();
    }
    // Takes the standard login answer, overwrites only the coins and the trophy maximum, and
    // parses it as a normal login. Each call puts a new profile into the context, and a controller
    // set up earlier is not told about it.
    void Login(int soft, int maxTrophies) {
        auto answer = torvane::testing::LoginAnswerJson();
        answer["Profile"]["SoftCurrency"] = soft;
        answer["Profile"]["MaxTrophies"] = maxTrophies;
        context.player = std::make_shared<PrivateProfile>(torvane::testing::ReadLoginAnswer(answer), analytics,
                                                          torvane::testing::ShippedConfig(), clock);
        context.player->SetTutorialStepTo(PrivateProfile::TutorialStep::SecondRace, 1);
    }
    // Opens the screen with both pop-up factories supplied by the fixture. The finding-match
    // pop-up is a real one, while the error pop-up is a stand-alone dummy whose code is noted. The
    // controller is returned already presented, and the caller dismisses it when the test depends
    // on that.
    std::shared_ptr<TourSelectionController> OpenTours() {
        TourSelectionShell shell;
        shell.CreateFindingMatchPopUp = [this] {
            auto popUp = std::make_shared<FindingMatchPopUpController>(*ui);
            popUp->Setup(context);
            return popUp;
        };
        // Only the second string is kept, which lets a test compare the codes without depending on
        // the wording shown to the player.
        shell.CreateErrorPopUp = [this](std::string, std::string code, std::string) -> std::shared_ptr<views::IViewController> {
            errors.push_back(code);
            return std::make_shared<Bystander>();
        };
        auto tours = std::make_shared<TourSelectionController>(*ui, std::move(shell));
        tours->Setup(context, -1);
        tours->Present(false);
        return tours;
    }
    // Shows the pop-up without the selection screen, so no search request is involved and the test
    // feeds it opponents itself.
    std::shared_ptr<FindingMatchPopUpController> OpenFindingMatch() {
        auto popUp = std::make_shared<FindingMatchPopUpController>(*ui);
        popUp->Setup(context);
        context.stack.ShowPopUp(popUp);
        return popUp;
    }
    // The selected deck is not checked against the number of decks, which lets tests build
    // profiles that point outside their own list, such as deck 5 of 1.
    static MatchProfile Racer(const std::string& name, UniqueId id, int deck = 0, int decks = 1) {
        MatchProfile racer;
        racer.PlayerName = name;
        racer.PublicId = id;
        racer.SelectedDeck = deck;
        racer.Decks.resize(static_cast<std::size_t>(decks));
        return racer;
    }

    torvane::testing::PreferenceFile prefs;
    torvane::testing::SettableClock clock;
    std::shared_ptr<torvane::testing::RecordingAnalytics> analytics = std::make_shared<torvane::testing::RecordingAnalytics>();
    TourContext context;
    std::unique_ptr<views::ResourcePoolViewLoader> loader;
    std::unique_ptr<views::UIContext> ui;
    std::vector<std::string> errors;
};

// Shipped tours: 0 (fee 0, unlock 0), 1 (fee 50, unlock 400), 2 (fee 150, unlock 1000), 3 (fee
// 400, ...): the last tour that both the trophies open and the coins pay is centred.
TEST_F(TourScreensTest, CentresTheLastTourThePlayerHasOpenedAndCanPay) {
    // Each row lets a different limit decide. With 500 coins and no trophies only tour 0 is open.
    // With 1200 trophies, 100 coins pay the fee of 50 but not 150, giving tour 1; 200 coins also
    // pay 150, giving tour 2; 40 coins pay only the free tour 0.
    struct Case {
        int soft;
        int maxTrophies;
        int centred;
    } cases[] = {{500, 0, 0}, {100, 1200, 1}, {200, 1200, 2}, {40, 1200, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("soft " + std::to_string(c.soft) + ", trophies " + std::to_string(c.maxTrophies));
        // The login precedes opening, since the centred tour is worked out from the profile the
        // context holds at that time.
        Login(c.soft, c.maxTrophies);
        auto tours = OpenTours();
        EXPECT_EQ(tours->CurrentTour(), c.centred);
        EXPECT_EQ(tours->view()->SelectedElement(), c.centred + 1) << "element 0 is the training card";
        tours->Dismiss();
    }
}

// Tour 0: win 30, lose 15, total 600, fee 0; tour 1: fee 50, unlock 400.
TEST_F(TourScreensTest, CardShowsWhatAPlaceIsWorthWithinTheTourTotalAndWhetherPlayIsPaid) {
    // A win is cut to what the tour total leaves and a loss to what is held: at 590 of 600 a win
    // of 30 shows +10, and at 10 trophies the loss shows -10. Play follows the coins alone and the
    // lock follows the trophies alone, so 60 coins with 399 trophies gives a card that is both
    // playable and locked.
    struct Case {
        int tour;
        int trophies;
        int soft;
        int maxTrophies;
        const char* win;
        const char* lose;
        const char* held;
        bool play;
        bool locked;
    } cases[] = {
        {0, 590, 10, 0, "+10", "-15", "590/600", true, false}, {0, 0, 10, 0, "+30", "0", "0/600", true, false},
        {0, 600, 10, 0, "+0", "-15", "600/600", true, false},  {1, 10, 40, 500, "+32", "-10", "10/1300", false, false},
        {1, 0, 60, 399, "+32", "0", "0/1300", true, true},
    };
    const auto config = context.config();
    // Copied into a vector so that a case can pick a tour by position; this relies on the
    // configuration iterating its tours in the order the cases number them.
    std::vector<std::shared_ptr<const TourData>> tours;
    for (const auto& [id, tour] : config->Tours()) tours.push_back(tour);
    std::vector<std::shared_ptr<TrackData>> tracks;
    for (const auto& [id, track] : config->Tracks()) tracks.push_back(track);
    for (const Case& c : cases) {
        SCOPED_TRACE("tour " + std::to_string(c.tour) + " at " + std::to_string(c.trophies));
        TourCard& card = TourCard::On(platform::ui::UiTemplate::LoadOrThrow(TourCard::kTemplateName)->Instantiate(&canvas->root()));
        card.Setup(tours[static_cast<std::size_t>(c.tour)], tracks, {}, {}, {c.trophies, c.soft, c.maxTrophies, 8, 1, 5, false});
        EXPECT_EQ(card.WinText().text(), c.win);
        EXPECT_EQ(card.LoseText().text(), c.lose);
        EXPECT_EQ(card.TrophiesText().text(), c.held);
        EXPECT_EQ(card.PlayEnabled(), c.play);
        EXPECT_EQ(card.Locked(), c.locked);
        EXPECT_FALSE(card.FreeCoinsShown()) << "the first tour's fee is 0 and no other shows free coins";
    }
}

TEST_F(TourScreensTest, RewardsOverlayListsEveryPlaceOnceHoweverOftenTheCardIsSetUp) {
    auto tours = OpenTours();
    TourCard& card = *tours->view()->TourCards().front();
    // Repeats the setup on the same view to expose anything that piles up, such as a second click
    // handler, extra cards or duplicate rows.
    for (int i = 0; i < 3; ++i) tours->view()->Setup(tours->model());
    auto& show = card.transform()->Find("Unlocked/ShowRewards")->entity()->GetComponent<platform::ui::Button>()->onClick;
    show.Invoke();
    show.Invoke();
    // Stops the test on a wrong count, because the lines below index rows 0 and 7.
    ASSERT_EQ(card.OverlayRows().size(), 8u) << "eight seats, one row each, made once";
    EXPECT_EQ(card.OverlayRows()[0]->RankLabel().text().front(), '1');
    EXPECT_EQ(card.OverlayRows()[7]->RankLabel().text().front(), '8');
    EXPECT_EQ(tours->view()->TourCards().size(), context.config()->Tours().Count()) << "a second Setup makes no more cards";
}

// Reel i stands for place i + 2, as the player takes no reel. Of the nine rivals in the found list
// only Rival0 to Rival6 fit on the seven reels, and the last two have nowhere to go.
TEST_F(TourScreensTest, FoundOpponentsLandOnTheirReelsAndServerDataBeyondThemIsDropped) {
    auto popUp = OpenFindingMatch();
    const FindingMatchPopUpView& view = *popUp->view();
    ASSERT_EQ(view.Rollers().size(), 7u) << "eight seats: seven reels";
    EXPECT_EQ(view.Rollers()[0]->Place().text(), "2");
    EXPECT_EQ(view.Rollers()[6]->Place().text(), "8");

    popUp->SetMatchFound({});
    EXPECT_FALSE(view.MatchFound()) << "an empty list changes nothing";
    EXPECT_TRUE(view.BackShown());

    // The player among nine others, one of them naming a deck it does not have.
    std::vector<MatchProfile> racers{Racer("Me", context.player->PublicId())};
    for (int i = 0; i < 9; ++i) racers.push_back(Racer("Rival" + std::to_string(i), UniqueId::Generate(), i == 0 ? 5 : 0));
    popUp->SetMatchFound(racers);
    EXPECT_TRUE(view.MatchFound());
    EXPECT_FALSE(view.BackShown());
    EXPECT_EQ(view.Rollers()[0]->Name().text(), "Rival0");
    EXPECT_EQ(view.Rollers()[6]->Name().text(), "Rival6");
    for (const auto* roller : view.Rollers()) EXPECT_FALSE(roller->Rolling());
}

TEST_F(TourScreensTest, DeckFiguresOfAMatchProfileKeepToItsDecks) {
    // The selected index has to lie from 0 up to one below the number of decks. Deck 1 is
    // therefore valid with two decks and invalid with one, and -1 is never valid.
    struct Case {
        int selected;
        int decks;
        bool shown;
    } cases[] = {{0, 1, true}, {1, 1, false}, {-1, 2, false}, {1, 2, true}};
    const auto config = context.config();
    for (const Case& c : cases) {
        MatchProfile racer = Racer("Rival", UniqueId::Generate(), c.selected, c.decks);
        // Every deck gets a known car and level 3 on each part, so a valid selection averages
        // exactly 3. An average of 0 can then only mean that the selection was rejected, not that
        // the deck was empty.
        for (auto& deck : racer.Decks) {
            deck.Car.Id = config->Cars().begin()->first;
            for (auto* part : deck.Parts()) part->Metadata.PartLevels = {{CarPartIdentifier::master, 3}};
        }
        const MatchDeckFigures figures = MatchDeckFigures::Of(racer, *config);
        EXPECT_EQ(figures.AverageLevel, c.shown ? 3.0f : 0.0f) << "deck " << c.selected << " of " << c.decks;
    }
}

// Puts an unrelated pop-up above the search before ending it, so that simply closing the top of
// the stack would remove the wrong one. The search is ended once by a refusal and once by
// dismissing the screen.
TEST_F(TourScreensTest, SearchClosesOnlyItsOwnPopUpAndReportsTheServersRefusals) {
    auto tours = OpenTours();
    const UniqueId tour = tours->view()->TourCards().front()->TourId();
    tours->OnFindMatch(tour);
    // Asserted before the route is read, because request 0 must exist to be inspected and failed
    // later.
    ASSERT_EQ(context.server->Count(), 1u);
    EXPECT_EQ(context.server->Route(0), "metagame.matchmakingHandler.findMatch");
    ASSERT_TRUE(tours->Searching());
    auto bystander = std::make_shared<Bystander>();
    context.stack.ShowPopUp(bystander);

    context.server->Fail(0, "403", "Not enough currency");
    EXPECT_FALSE(tours->Searching());
    ASSERT_EQ(errors, std::vector<std::string>{"402"});
    ASSERT_EQ(context.stack.Count(), 2u) << "the bystander and the error; the finding-match pop-up closed";

    tours->OnFindMatch(tour);
    // Index 1 is the second request, as the refused one keeps its place in the list. Answering it
    // does not finish the search here; leaving the screen does.
    context.server->Answer(1);
    tours->Dismiss();
    EXPECT_FALSE(tours->Searching());
    EXPECT_EQ(context.stack.Count(), 2u) << "leaving the screen closes its own search only";
}

}  // namespace
}  // namespace torvane::screens
