/*
 * Drives the rankings pop-up through its controller, with a server whose answers the tests give by
 * hand. Open() sets a controller up with the context and puts it on the pop-up stack, which leaves
 * one request waiting. A test then answers or fails the recorded requests by index, counted in the
 * order they were sent, and looks at the view, the stack, the log or the number of requests. The
 * laps are index 0, and the trophies are asked for only once the laps have arrived.
 */
#include "screens/ScreenContextStub.h"
#include "screens/rankings/TimeRankingController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "config/database/ConfigDatabase.h"
#include "metagame/providers/RankingProvider.h"
#include "metagame/support/SentRequests.h"
#include "metagame/support/ShippedConfig.h"
#include "screens/rankings/RankingsFixture.h"
#include "support/LogCapture.h"
#include "views/IMenuAudioPlayer.h"
#include "views/Navigator.h"
#include "views/NoTransition.h"
#include "views/PopUpManager.h"
#include "views/ResourcePoolViewLoader.h"
#include "views/UIContext.h"

namespace torvane::screens {
namespace {

// A track nobody configured.
const UniqueId kNowhere = UniqueId::Parse("11111111-2222-3333-4444-555555555555");

class CountingAudio final : public views::IMenuAudioPlayer {
public:
    void ButtonClick() override { ++clicks; }
    void ButtonBack() override { ++backs; }
    int clicks = 0;
    int backs = 0;
};

// What a screen is given, with the rankings' server scripted by the test.
class ScriptedScreenContext final : public testing::ScreenContextStub {
public:
    std::shared_ptr<RankingProvider> rankingProvider() const override { return ranking; }
    views::IMenuAudioPlayer* menuAudio() const override { return &audio; }

    std::shared_ptr<torvane::testing::SentRequests> server = std::make_shared<torvane::testing::SentRequests>();
    // Initialised from server, so it has to stay declared below it. A test that swaps the server
    // builds a new provider on it as well.
    std::shared_ptr<RankingProvider> ranking = std::make_shared<RankingProvider>(server);
    // Mutable because menuAudio() is const and still hands out a pointer through which the clicks
    // are counted.
    mutable CountingAudio audio;
};

// A pop-up that only sits on the stack.
class Bystander final : public views::IViewController {
public:
    void Present(bool) override {}
    void Dismiss() override {}
};

class TimeRankingControllerTest : public testing::RankingsWorld {
protected:
    void SetUp() override {
        RankingsWorld::SetUp();
        loader = std::make_unique<views::ResourcePoolViewLoader>(&canvas->root());
        ui = std::make_unique<views::UIContext>(*loader, context.nav, context.stack);
        // Any configured track will do, but the shipped configuration must hold at least one,
        // since begin() is dereferenced.
        track = context.config()->Tracks().begin()->first;
    }
    // Pop-ups are closed while the canvas and the context still exist, so this comes before the
    // base fixture's own tear-down.
    void TearDown() override {
        while (context.stack.IsShowing()) context.stack.Back();
        RankingsWorld::TearDown();
    }
    std::shared_ptr<TimeRankingController> Open() {
        auto controller = std::make_shared<TimeRankingController>(*ui);
        controller->Setup(context);
        context.stack.ShowPopUp(controller);
        return controller;
    }
    // A best lap on a configured track and one on a track nobody configured.
    std::string Times() const {
        return R"({"Code": "200", "Msg": "", "Rankings": {")" + track.ToString() + R"(": {"Members": [{"Name": "Marta", "Car": ")" +
               UniqueId::Empty.ToString() + R"(", "CarLevel": 3, "Time": 81.5, "IsRequestor": false, "Position": 1, "Flag": ")" +
               UniqueId::Empty.ToString() + R"("}]}, ")" + kNowhere.ToString() + R"(": {"Members": []}}})";
    }
    // The trophies come as a single "Ranking", unlike the laps, whose "Rankings" are keyed by
    // track id.
    static std::string Trophies() {
        return R"({"Code": "200", "Msg": "", "Ranking": {"Members": [{"Name": "Ines", "IsRequestor": false, "Position": 1, "Trophies": 2210, "Flag": ")" +
               UniqueId::Empty.ToString() + R"("}]}})";
    }

    ScriptedScreenContext context;
    std::unique_ptr<views::ResourcePoolViewLoader> loader;
    std::unique_ptr<views::UIContext> ui;
    UniqueId track;
};

TEST_F(TimeRankingControllerTest, AsksForTheLapsThenTheTrophiesAndShowsTheConfiguredTracksOnly) {
    auto rankings = Open();
    ASSERT_EQ(context.server->Count(), 1u) << "one request at a time";
    EXPECT_EQ(context.server->Route(0), "metagame.rankingHandler.getTop20Leaders");
    // This answer is what sends the second request: the count goes from 1 to 2.
    context.server->Answer(0, Times());
    ASSERT_EQ(context.server->Count(), 2u);
    EXPECT_EQ(context.server->Route(1), "metagame.rankingHandler.getTopTrophy20Leaders");
    context.server->Answer(1, Trophies());

    const TimeRankingView& view = *rankings->view();
    ASSERT_EQ(view.Tabs().size(), 2u) << "the trophy tab and the one configured track";
    EXPECT_EQ(view.Tabs()[1]->TrackId(), track);
    ASSERT_EQ(view.Rows(track).size(), 1u);
    EXPECT_EQ(view.Rows(track)[0]->MemberInfo().SelectedCarLevel, "Lv. 3");
    EXPECT_FALSE(view.instance().Object("_loadingPanel").activeSelf());
}

TEST_F(TimeRankingControllerTest, AFailedRequestIsLoggedAndClosesThisPopUpNotTheOneOverIt) {
    // failing is the index of the request that fails, requests the total sent by the end. When the
    // laps fail at index 0 the trophies are never asked for, so the total stays 1.
    struct Case {
        const char* what;
        std::size_t failing;
        std::size_t requests;
    };
    for (const Case& c : {Case{"the laps", 0, 1}, Case{"the trophies", 1, 2}}) {
        SCOPED_TRACE(c.what);
        // A fresh server for each round, so that the indexes start at 0 again.
        context.server = std::make_shared<torvane::testing::SentRequests>();
        context.ranking = std::make_shared<RankingProvider>(context.server);
        auto rankings = Open();
        // With another pop-up on top, a controller that closed whatever is topmost instead of
        // itself would be caught.
        auto over = std::make_shared<Bystander>();
        context.stack.ShowPopUp(over);
        if (c.failing == 1) context.server->Answer(0, Times());
        torvane::testing::LogCapture log;
        context.server->Fail(c.failing, "500", "down");
        EXPECT_EQ(context.server->Count(), c.requests) << "nothing is asked after a failure";
        EXPECT_TRUE(log.Contains("Rankings: 500 down")) << log.Everything();
        ASSERT_EQ(context.stack.Count(), 1u);
        EXPECT_EQ(context.stack.Top(), over.get()) << "the pop-up over the rankings stays";
        // Takes the bystander away too, so the next round starts on an empty stack.
        context.stack.Back();
    }
}

TEST_F(TimeRankingControllerTest, AnAnswerAfterThePopUpClosedIsDropped) {
    // Weak, so that the test itself does not keep the controller alive past the inner block.
    std::weak_ptr<TimeRankingController> closed;
    {
        auto rankings = Open();
        closed = rankings;
        rankings->OnClosed();
    }
    // The laps are still unanswered here, so this also shows that the waiting request does not own
    // the controller.
    EXPECT_TRUE(closed.expired()) << "the stack let go of it";
    EXPECT_EQ(context.audio.backs, 1);
    context.server->Answer(0, Times());
    EXPECT_EQ(context.server->Count(), 1u) << "a closed pop-up asks for nothing more";
}

TEST_F(TimeRankingControllerTest, EveryResyncAsksAnewWithOneHandlerAndTheStaleAnswersAreDropped) {
    auto rankings = Open();
    context.resync.Invoke();
    context.resync.Invoke();
    EXPECT_EQ(context.resync.Count(), 1u) << "one resync handler however often it ran";
    EXPECT_EQ(rankings->Requests(), 3);
    ASSERT_EQ(context.server->Count(), 3u);
    // Requests 0 to 2 are the laps asked for by opening and by the two resyncs. Only the answer to
    // the newest, index 2, may lead on to the trophies, which then become index 3.
    context.server->Answer(0, Times());
    context.server->Answer(1, Times());
    EXPECT_EQ(context.server->Count(), 3u) << "the answers to the old asks go nowhere";
    context.server->Answer(2, Times());
    ASSERT_EQ(context.server->Count(), 4u);
    context.server->Answer(3, Trophies());
    EXPECT_EQ(rankings->view()->Tabs().size(), 2u);

    context.stack.Back();
    // The test still holds the controller, so the handler is removed by the dismissal and not by
    // the destructor.
    EXPECT_EQ(context.resync.Count(), 0u) << "a dismissed screen hears no resync";
}

}  // namespace
}  // namespace torvane::screens
