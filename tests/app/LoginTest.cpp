#include "app/App.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "app/FirstTutorialRace.h"
#include "app/LoginFixture.h"
#include "app/TorvaneAppPreferences.h"
#include "config/database/ConfigDatabase.h"
#include "match/MatchServices.h"
#include "metagame/profile/AccessTokenKeychain.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/providers/MetagameRoutes.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/core/Object.h"
#include "platform/ui/CanvasGroup.h"
#include "presentation/play/WindowedRace.h"
#include "support/MetagameStandInRunner.h"
#include "views/CommonPopUps.h"
#include "views/popups/ConnectingController.h"
#include "views/popups/ForceUpdatePopUpController.h"

namespace torvane::app {
namespace {

using testing::Login;
using Progress = views::ConnectingModel::State;
using State = GameContext::State;

TEST_F(Login, ANewPlayerReachesHomeAndSignsInAsTheSamePlayerNextTime) {
    StartServer();
    StartApp(Options());
    ASSERT_TRUE(RunUntil([&] { return AtHome(); }));
    EXPECT_TRUE(NoPopUpButATutorial());
    EXPECT_EQ(app->LoginAttempts(), 1);
    EXPECT_TRUE(Saw(Progress::Done, 1.0f));
    const auto profile = app->gameContext().PrivateProfile;
    ASSERT_NE(profile, nullptr);
    ASSERT_NE(app->gameContext().Store, nullptr);
    const auto saved = AccessTokenKeychain().GetKeychain();
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(*saved, profile->AccessToken());
    const auto kept = server->StandIn().Player(profile->AccessToken().ToString());
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->publicId, profile->PublicId().ToString()) << "server and client agree on the player";
    EXPECT_EQ(kept->name, profile->Name());

    const auto publicId = profile->PublicId();
    // StartApp builds the new App before its assignment destroys the old one. Resetting first
    // means that two clients are not alive at once with the same saved token.
    app.reset();
    StartApp(Options());
    ASSERT_TRUE(RunUntil([&] { return AtHome(); }));
    EXPECT_EQ(app->gameContext().PrivateProfile->PublicId(), publicId) << "the saved token signs the same player in";
}

// What differs from the test above is the startTutorialRace hook: without it the same new player
// is taken home, with it start-up hands over to the race and leaves the navigator's state
// inactive.
TEST_F(Login, APlayerWhoseIntroIsNotDoneGoesStraightToTheFirstTutorialRace) {
    StartServer();
    AppOptions options = Options();
    int tutorialRaces = 0;
    options.startTutorialRace = [&] { ++tutorialRaces; };
    StartApp(options);
    ASSERT_TRUE(RunUntil([&] { return app->StartupFinished(); }));
    // A second call of the hook, or a home screen that opens late, would come after start-up is
    // reported finished, so some more frames run before the count is read.
    RunFor(std::chrono::milliseconds(100));
    EXPECT_EQ(tutorialRaces, 1);
    EXPECT_FALSE(app->navigator().State().Active()) << "the home screen is not shown first";
    EXPECT_NE(app->gameContext().ViewCacher, nullptr);
}

TEST_F(Login, ANewPlayerRacesTheFirstTutorialRaceThenReachesTheMenu) {
    StartServer();
    AppOptions options = Options();
    FirstTutorialRace tutorial({.width = 640, .height = 360, .autopilot = true});
    options.startTutorialRace = [&] { tutorial.Start(*app); };
    StartApp(options);
    ASSERT_TRUE(RunUntil([&] { return tutorial.Running(); }));
    EXPECT_FALSE(app->navigator().State().Active()) << "no menu under the race";
    ASSERT_NE(app->gameContext().ClientMatch, nullptr);
    const auto profile = app->gameContext().PrivateProfile;
    ASSERT_NE(profile, nullptr);
    EXPECT_FALSE(profile->IsTutorialStepFinished(PrivateProfile::TutorialStep::Intro));
    const auto userPreferences = home.Path() / "PlayerPrefs.json";

    // The autopilot drives until the coach's tip ends; race frames need no wait for the server.
    // Meanwhile the shell saves something, as a reconnection saves its token.
    bool wasRunning = false;
    // The cap is 20000 frames of 1/60 s, about 333 s of game time, so a race that does not end
    // fails the assertion after the loop instead of hanging the test.
    for (int frame = 0; frame < 20000 && tutorial.Running(); ++frame) {
        platform::engine::MainLoop::RunFrame(1.0 / 60.0);
        // Running is asked again because the engine frame may have ended the race, and ClientMatch
        // is null once the race is over.
        if (tutorial.Running()) wasRunning = wasRunning || app->gameContext().ClientMatch->IsRunning();
        if (frame == 60) {
            EXPECT_EQ(platform::engine::PreferenceStore::File(), userPreferences) << "the race leaves the store where it is";
            platform::engine::PreferenceStore::SetString("saved_during_the_race", "kept");
            platform::engine::PreferenceStore::Save();
        }
        tutorial.Update();
    }
    ASSERT_FALSE(tutorial.Running()) << "the first tutorial race ends";
    std::stringstream saved;
    // The file is read from disk, not through the store, which shows that the save made during the
    // race reached the player's own preferences and outlasted the end of the race.
    saved << std::ifstream(userPreferences).rdbuf();
    EXPECT_NE(saved.str().find("saved_during_the_race"), std::string::npos) << saved.str();
    EXPECT_TRUE(wasRunning) << "the race ran";
    EXPECT_EQ(app->gameContext().ClientMatch, nullptr) << "no match outlives its race";
    ASSERT_TRUE(RunUntil([&] { return AtHome(); }));
    EXPECT_TRUE(profile->IsTutorialStepFinished(PrivateProfile::TutorialStep::Intro));
    EXPECT_EQ(tutorial.Finished(), 1);
    EXPECT_TRUE(app->client()->IsConnected());

    app.reset();
    StartApp(options);
    ASSERT_TRUE(RunUntil([&] { return AtHome(); })) << "the next start goes to the menu";
    // Still 1 after the second start: the finished Intro step came back with the signed-in player,
    // so the same hook in the reused options was not called again.
    EXPECT_EQ(tutorial.Started(), 1);
}

TEST_F(Login, TheFirstTutorialRaceDrivesTheSchemeSavedOnTheDevice) {
    StartServer();
    // The scheme has to be saved before the client starts and the race begins. The autopilot is
    // off here, so that the race keeps the control scheme of a player.
    platform::engine::PreferenceStore::SetString(TorvaneAppPreferences::SelectedControlKey, "LeftRightSameSide");
    AppOptions options = Options();
    FirstTutorialRace tutorial({.width = 640, .height = 360, .autopilot = false});
    options.startTutorialRace = [&] { tutorial.Start(*app); };
    StartApp(options);
    ASSERT_TRUE(RunUntil([&] { return tutorial.Running(); }));
    EXPECT_EQ(tutorial.Race()->Controls(), ControlType::LeftRightSameSide) << "not the configuration's default";
}

TEST_F(Login, ReturningToTheMenuFadesOutThenFadesIntoHome) {
    StartServer();
    StartApp(Options());
    ASSERT_TRUE(RunUntil([&] { return AtHome(); }));
    // With the transition the screen fades out twice, over 0.5 s and 0.25 s, then in over 0.25 s,
    // which makes three recorded fades; without it there are two. Two fades out in a row count
    // separately because the drop from opaque back to clear starts a new entry.
    const struct {
        bool useTransition;
        std::vector<double> fadesOut;
    } cases[] = {{true, {0.5, 0.25}}, {false, {0.25}}};
    for (const auto& c : cases) {
        // One second of game time lets a fade left over from reaching home, or from the previous
        // case, run out, so that it is not counted among those of LoadMenu.
        RecordFades(100);
        static_cast<void>(app->LoadMenu(c.useTransition));
        const auto fades = RecordFades(200);
        ASSERT_EQ(fades.size(), c.fadesOut.size() + 1) << c.useTransition;
        for (std::size_t i = 0; i < c.fadesOut.size(); ++i) {
            EXPECT_TRUE(fades[i].out) << c.useTransition << " fade " << i;
            // Fades are measured in steps of 0.01 s, so the tolerance of 0.015 allows one step
            // more or less: 0.24 to 0.26 s passes for 0.25.
            EXPECT_NEAR(fades[i].seconds, c.fadesOut[i], 0.015) << c.useTransition << " fade " << i;
        }
        EXPECT_FALSE(fades.back().out) << "the last fade shows Home";
        EXPECT_NEAR(fades.back().seconds, 0.25, 0.015) << c.useTransition;
        EXPECT_TRUE(AtHome()) << c.useTransition;
    }
}

TEST_F(Login, StartUpRunsAtSixtyFramesEvenWithASavedLowQuality) {
    platform::engine::PreferenceStore::SetInt(TorvaneAppPreferences::QualityKey, static_cast<int>(TorvaneAppPreferences::Quality::Low));
    AppOptions options = Options();
    options.offline = true;
    StartApp(options);
    // No frame has run yet, so the rate is already set when Start returns. The saved low quality
    // is not applied by the start, but by the later SetQuality call.
    EXPECT_EQ(platform::engine::Application::targetFrameRate(), 60);
    app->preferences().SetQuality(TorvaneAppPreferences::Quality::Low);
    EXPECT_EQ(platform::engine::Application::targetFrameRate(), 30) << "it takes effect when set again";
}

TEST_F(Login, RefusedAnswersAreRetriedWithTheFailureShownWhereItHappened) {
    StartServer();
    struct Case {
        std::string_view route;
        float failedAt;
    };
    for (const Case& c : {Case{MetagameRoutes::Authenticate, 0.6f}, Case{MetagameRoutes::MetagameHashes, 0.6f}}) {
        // The recorded states pile up over the whole test. Without clearing them, a failure seen
        // in the first case would satisfy the check of the second.
        seen.clear();
        standin::RouteSwitch refuse;
        refuse.action = standin::RouteSwitch::Action::Fail;
        // Two refusals and then a normal answer make three login attempts in all, which is the
        // count checked below.
        refuse.times = 2;
        server->StandIn().SetRouteSwitch(std::string(c.route), refuse);
        StartApp(Options());
        ASSERT_TRUE(RunUntil([&] { return AtHome(); })) << c.route;
        EXPECT_EQ(app->LoginAttempts(), 3) << c.route;
        EXPECT_TRUE(Saw(Progress::Fail, c.failedAt)) << c.route;
        EXPECT_FALSE(Saw(Progress::Fail, 0.8f)) << c.route;
        EXPECT_TRUE(NoPopUpButATutorial());
        app.reset();
        server->StandIn().ClearSwitches();
    }
}

TEST_F(Login, NoAvailableServersEndsOnTheForcedUpdateAndTriesNoMore) {
    StartServer();
    standin::RouteSwitch full;
    full.action = standin::RouteSwitch::Action::Fail;
    full.code = "500";
    full.message = "No available servers";
    server->StandIn().SetRouteSwitch(std::string(MetagameRoutes::Authenticate), full);
    StartApp(Options());
    ASSERT_TRUE(RunUntil([&] { return app->StartupFinished(); }));
    auto* update = TopPopUp<views::ForceUpdatePopUpController>();
    ASSERT_NE(update, nullptr);
    const auto requests = server->StandIn().RequestCount();
    // With a retry delay of 0.05 s, 300 ms leaves room for about six more attempts, so unchanged
    // counts mean that the client has really given up.
    RunFor(std::chrono::milliseconds(300));
    EXPECT_EQ(app->LoginAttempts(), 1);
    EXPECT_EQ(server->StandIn().RequestCount(), requests);
    update->view()->UpdatePressed();
    update->view()->UpdatePressed();
    EXPECT_EQ(TopPopUp<views::ForceUpdatePopUpController>(), update) << "the pop-up never closes";
    EXPECT_NE(app->navigator().CurrentState(), -1);
    EXPECT_FALSE(app->navigator().State().Active()) << "no screen starts under it";
    // In the ordinary case a dropped connection starts a reconnection, as a later test shows. Here
    // the forced update must hold that back as well.
    server->StandIn().DropAll();
    RunFor(std::chrono::milliseconds(300));
    EXPECT_EQ(app->LoginAttempts(), 1) << "a lost connection starts no login under it";
}

TEST_F(Login, AServerThatIsNotThereYetIsRetriedUntilItAnswers) {
    StartServer();
    // The server runs just long enough to give a port, which is remembered and then closed. With
    // no server, Options falls back to closedPort, so the client keeps asking at an address where
    // a server can appear later.
    closedPort = server->Port();
    server.reset();
    StartApp(Options());
    ASSERT_TRUE(RunUntil([&] { return app->LoginAttempts() >= 3; }));
    EXPECT_TRUE(Saw(Progress::Fail, 0.2f)) << "a refused connection fails at 0.2";
    EXPECT_TRUE(Saw(Progress::Connecting, 0.1f));
    EXPECT_FALSE(app->popUpManager().IsShowing());
    StartServer(closedPort);
    ASSERT_TRUE(RunUntil([&] { return AtHome(); }));
}

TEST_F(Login, ALostConnectionStartsOneReconnectionThatResyncsANewProfile) {
    StartServer();
    StartApp(Options());
    ASSERT_TRUE(RunUntil([&] { return AtHome(); }));
    int resyncs = 0;
    app->gameContext().OnResync.Subscribe([&] { ++resyncs; });
    const auto before = app->gameContext().PrivateProfile;
    const auto storeBefore = app->gameContext().Store;

    server->StandIn().DropAll();
    ASSERT_TRUE(RunUntil([&] { return app->ReconnectionsStarted() > 0; }));
    // The same failure reported again, and an abort of the queue, while it runs.
    app->Reconnect();
    app->OnDisconnected("Disconnected", "again");
    ASSERT_TRUE(RunUntil([&] { return resyncs > 0 && !app->LoginRunning(); }));
    RunFor(std::chrono::milliseconds(200));
    EXPECT_EQ(app->ReconnectionsStarted(), 1);
    // Two logins are the one at start-up and the one of the reconnection. The extra Reconnect and
    // OnDisconnected calls arrived while that one was running and were absorbed by it.
    EXPECT_EQ(app->LoginsStarted(), 2);
    EXPECT_EQ(resyncs, 1);
    ASSERT_NE(app->gameContext().PrivateProfile, nullptr);
    EXPECT_NE(app->gameContext().PrivateProfile, before) << "a new profile";
    EXPECT_NE(app->gameContext().Store, storeBefore) << "and a new store";
    EXPECT_EQ(app->gameContext().PrivateProfile->PublicId(), before->PublicId());
    EXPECT_EQ(server->StandIn().SessionCount(), 1u);
}

TEST_F(Login, NoAvailableServersDuringAReconnectionShowsTheForcedUpdateWithoutAResync) {
    StartServer();
    StartApp(Options());
    ASSERT_TRUE(RunUntil([&] { return AtHome(); }));
    int resyncs = 0;
    app->gameContext().OnResync.Subscribe([&] { ++resyncs; });
    standin::RouteSwitch full;
    full.action = standin::RouteSwitch::Action::Fail;
    full.code = "500";
    full.message = "No available servers";
    // The switch is set after the client is home, so the first login succeeds and the refusal
    // meets the reconnection. That is why two attempts are expected below, one for each login.
    server->StandIn().SetRouteSwitch(std::string(MetagameRoutes::Authenticate), full);

    server->StandIn().DropAll();
    ASSERT_TRUE(RunUntil([&] { return TopPopUp<views::ForceUpdatePopUpController>() != nullptr; }));
    RunFor(std::chrono::milliseconds(300));
    EXPECT_EQ(resyncs, 0) << "no profile came, so nothing resyncs";
    EXPECT_EQ(app->ReconnectionsStarted(), 1);
    EXPECT_EQ(app->LoginAttempts(), 2) << "no retry after the answer";
    EXPECT_FALSE(app->LoginRunning());
    static_cast<void>(app->LoadMenu(false));
    RunFor(std::chrono::milliseconds(300));
    EXPECT_EQ(app->LoginAttempts(), 2) << "under the pop-up the menu starts no login";
}

TEST_F(Login, AKickedClientStaysOfflineUntilTheMenuIsLoadedAgain) {
    StartServer();
    StartApp(Options());
    ASSERT_TRUE(RunUntil([&] { return AtHome(); }));
    // Unlike DropAll, a kick tells the client why it is cut off, and the client does not reconnect
    // by itself. Loading the menu is what starts the single reconnection counted at the end.
    server->StandIn().KickAll("Kicked", "signed in elsewhere");
    ASSERT_TRUE(RunUntil([&] { return !app->client()->IsConnected(); }));
    RunFor(std::chrono::milliseconds(300));
    EXPECT_EQ(app->ReconnectionsStarted(), 0) << "another device has the player now";

    static_cast<void>(app->LoadMenu(false));
    ASSERT_TRUE(RunUntil([&] { return app->client()->IsConnected() && AtHome() && !app->LoginRunning(); }));
    EXPECT_EQ(app->ReconnectionsStarted(), 1);
}

TEST_F(Login, AnswersThatBuildNoProfileStopTheLoginWithAMessageAndATryAgain) {
    // The hashes come from the client's own configuration, so that step has a good answer and the
    // login can fail on the profile alone: once because it is null, once because PublicId is a
    // number.
    const std::string hashes = R"({"Code":"200","Hashes":)" + ConfigDatabase::ConfigHashesJson() + "}";
    for (const std::string& answer :
         {std::string(R"({"Code":"200","Msg":"","Profile":null})"), std::string(R"({"Code":"200","Msg":"","Profile":{"PublicId":5}})")}) {
        AppOptions options = Options();
        options.offline = true;
        options.offlineRoutes = {{std::string(MetagameRoutes::Authenticate), answer},
                                 {std::string(MetagameRoutes::MetagameHashes), hashes}};
        StartApp(options);
        ASSERT_TRUE(RunUntil([&] { return TopPopUp<views::ErrorPopUpController>() != nullptr; })) << answer;
        RunFor(std::chrono::milliseconds(300));
        EXPECT_EQ(app->LoginAttempts(), 3) << answer;
        EXPECT_FALSE(app->LoginRunning());
        auto* message = TopPopUp<views::ErrorPopUpController>();
        ASSERT_NE(message, nullptr);
        message->view()->Confirm();
        // Confirming the message starts a fresh round of three attempts, so the total goes from 3
        // to 6. The pop-up is awaited too, because the old one closes before the new one is shown.
        ASSERT_TRUE(RunUntil([&] { return app->LoginAttempts() == 6 && TopPopUp<views::ErrorPopUpController>() != nullptr; })) << answer;
        EXPECT_EQ(app->popUpManager().Count(), 1u);
        app.reset();
    }
}

}  // namespace
}  // namespace torvane::app
