#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "app/AppRunner.h"
#include "app/IConfiguredMenuAudioPlayer.h"
#include "app/IMusicController.h"
#include "app/LoginFixture.h"
#include "debug/DebugPanelOptions.h"
#include "metagame/profile/PrivateProfile.h"
#include "metagame/providers/ChestProvider.h"
#include "platform/android/AndroidBridge.h"
#include "platform/android/DesktopAndroidBridge.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/Object.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "services/TorvaneAnalytics.h"

namespace torvane::app {
namespace {

using testing::Login;
using State = GameContext::State;
using Log = std::shared_ptr<std::vector<std::string>>;

// Writes each state as "music" and its number into a log it shares with the other recorders.
class RecordingMusic final : public IMusicController {
public:
    explicit RecordingMusic(Log log) : _log(std::move(log)) {}
    void OnStateChanged(int state) override { _log->push_back("music " + std::to_string(state)); }

private:
    Log _log;
};

// Overrides the state change alone; the null base takes the other calls.
class RecordingAnalytics final : public NullTorvaneAnalytics {
public:
    explicit RecordingAnalytics(Log log) : _log(std::move(log)) {}
    void StateChanged(NavigatorState state) override { _log->push_back("analytics " + std::to_string(static_cast<int>(state))); }

private:
    Log _log;
};

// Its copies record under their own name.
class RecordingMenuAudio final : public views::IMenuAudioPlayer, public IConfiguredMenuAudioPlayer {
public:
    RecordingMenuAudio(Log log, std::string name) : _log(std::move(log)), _name(std::move(name)) {}
    void ButtonClick() override {}
    void ButtonBack() override {}
    void OnStateChanged(int state) override { _log->push_back(_name + " " + std::to_string(state)); }
    // The copy shares the log, so a state change sent to it would show up as a "copy" entry.
    std::unique_ptr<views::IMenuAudioPlayer> CreateCopy() const override { return std::make_unique<RecordingMenuAudio>(_log, "copy"); }

private:
    Log _log;
    std::string _name;
};

// Two state changes, the arrival at home and a move to the cars, must each give three entries in a
// fixed order.
TEST_F(Login, AStateChangeReachesMusicThenAnalyticsThenTheConfiguredMenuAudioOnly) {
    StartServer();
    const auto log = std::make_shared<std::vector<std::string>>();
    AppOptions options = Options();
    // The recorders go into the options before StartApp, so that the very first state change is
    // logged too.
    options.musicController = std::make_shared<RecordingMusic>(log);
    options.analytics = std::make_shared<RecordingAnalytics>(log);
    const auto menuAudio = std::make_shared<RecordingMenuAudio>(log, "menu");
    options.menuAudioPlayer = menuAudio;
    StartApp(options);
    ASSERT_TRUE(RunUntil([&] { return AtHome(); }));
    static_cast<void>(app->navigator().GotoState(static_cast<int>(State::Cars), nullptr, 0.0f, nullptr));
    // Waits for the state to be active as well as current, so the log is compared after the change
    // is through.
    ASSERT_TRUE(
        RunUntil([&] { return app->navigator().CurrentState() == static_cast<int>(State::Cars) && app->navigator().State().Active(); }));
    // The whole log is compared, so a repeated call, a swapped pair or an entry from the copy
    // fails the test.
    EXPECT_EQ(*log, (std::vector<std::string>{"music 0", "analytics 0", "menu 0", "music 2", "analytics 2", "menu 2"}));
    ASSERT_NE(app->gameContext().MenuAudioPlayer, nullptr);
    // The recorder has two bases; the cast picks the one the context's pointer has, so that like
    // addresses are compared.
    EXPECT_NE(app->gameContext().MenuAudioPlayer, static_cast<views::IMenuAudioPlayer*>(menuAudio.get())) << "the screens play a copy";
}

// Starts no server: what is checked here has to exist before any login.
TEST_F(Login, TheTutorialHandAndBlockerAreMadeAtStartUpOffThePopUpStack) {
    StartApp(Options());
    const GameContext& context = app->gameContext();
    // An assertion rather than an expectation, because the comparison below is about this very
    // object.
    ASSERT_NE(context.TutorialHand, nullptr);
    EXPECT_NE(context.TutorialBlocker, nullptr);
    EXPECT_EQ(context.tutorialHand(), context.TutorialHand.get()) << "the screens reach the hand through their context";
    EXPECT_EQ(&context.popUps(), &app->popUpManager());
    EXPECT_EQ(&context.navigator(), &app->navigator());
    EXPECT_FALSE(app->popUpManager().IsShowing());
}

TEST_F(Login, TheDebugOptionsHoldTheServicesOfTheLoggedInClientOnlyWhileItRuns) {
    StartServer();
    StartApp(Options());
    auto& debug = DebugPanelOptions::Current();
    // Stops while the login is still under way, the moment at which the options must hold no game
    // context yet.
    ASSERT_TRUE(RunUntil([&] { return app->LoginRunning(); }));
    EXPECT_EQ(debug.gameContext(), nullptr) << "not before the first login";
    ASSERT_TRUE(RunUntil([&] { return AtHome(); }));
    EXPECT_EQ(debug.gameContext(), &app->gameContext());
    EXPECT_EQ(debug.uiContext(), &app->uiContext());
    ASSERT_NE(app->gameContext().Notifications, nullptr);
    EXPECT_EQ(debug.notifications(), app->gameContext().Notifications.get());
    EXPECT_NE(debug.inputData(), nullptr);
    EXPECT_EQ(debug.metagameClient(), app->client());
    // Destroys the app in the middle of the test; the options are a separate object that outlives
    // it and must have let go of its pointers.
    app.reset();
    EXPECT_EQ(debug.gameContext(), nullptr);
    EXPECT_EQ(debug.uiContext(), nullptr);
    EXPECT_EQ(debug.notifications(), nullptr);
}

// The desktop notification backend, writing under the test's user folder.
class LoginWithNotifications : public Login {
protected:
    void SetUp() override {
        Login::SetUp();
        // The bridge is in place before a test body starts the app, and the one it replaces is
        // kept for TearDown.
        _bridge = std::make_shared<platform::android::DesktopAndroidBridge>(home.Path());
        _previous = platform::android::AndroidBridge::Install(_bridge);
    }
    void TearDown() override {
        // The fixture is torn down first, while the desktop bridge is still installed; only then
        // does the earlier bridge come back for other tests.
        Login::TearDown();
        platform::android::AndroidBridge::Install(_previous);
    }
    // The tags of the notifications planned now; with inBackground, those the module plans
    // when the game goes to the background.
    std::multiset<std::string> Planned(bool inBackground) {
        // Pausing makes the module plan its background messages, and Flush comes after it so that
        // the file holds them when it is read.
        if (inBackground) platform::engine::Application::SetPaused(true);
        _bridge->Flush();
        std::ifstream file(home.Path() / "Notifications" / "notifications.json");
        // With exceptions turned off, a missing or broken file gives a discarded value, which is
        // no object, and so an empty set.
        const auto json = nlohmann::json::parse(file, nullptr, false);
        // A multiset keeps repeats, so a count of 1 also proves that a message was not planned
        // twice.
        std::multiset<std::string> tags;
        if (json.is_object()) {
            // An object without "scheduled" yields null here, and the loop then runs zero times.
            // An entry without a tag counts as an empty string.
            for (const auto& notification : json["scheduled"]) tags.insert(notification.value("tag", std::string()));
        }
        // Resumed only after the file has been read, so that the tags are those of the background.
        if (inBackground) platform::engine::Application::SetPaused(false);
        return tags;
    }

private:
    std::shared_ptr<platform::android::DesktopAndroidBridge> _bridge;
    std::shared_ptr<platform::android::IAndroidBridge> _previous;
};

// Shows that a reconnection renews what the rules read: the free chest goes from open to locked,
// and the planned message must change with it.
TEST_F(LoginWithNotifications, TheRulesReadTheProfileOfTheLoginAndThenOfEachReconnection) {
    StartServer();
    StartApp(Options());
    ASSERT_TRUE(RunUntil([&] { return AtHome(); }));
    EXPECT_EQ(Planned(false).count("retention1"), 1u) << "the comeback messages are planned at once";
    auto planned = Planned(true);
    EXPECT_EQ(planned.count("chest_free_to_open"), 1u) << "a new player's free chest is ready";
    EXPECT_EQ(planned.count("chest_free_ready"), 0u);

    // The server opens the free chest behind the client's back: only a rebuilt profile knows.
    auto opened = app->gameContext().ChestProvider->OpenFreeChest();
    ASSERT_TRUE(RunUntil([&] { return opened.IsCompleted(); }));
    // Completion alone would also cover a failed call, so success is checked apart from it.
    ASSERT_TRUE(opened.IsCompletedSuccessfully());
    ASSERT_EQ(opened.Result().first, nullptr);
    int resyncs = 0;
    // Subscribed before the connections are dropped, so that the resync cannot slip by uncounted.
    app->gameContext().OnResync.Subscribe([&] { ++resyncs; });
    server->StandIn().DropAll();
    // Waits for the login to end as well, so the plans are read after the reconnection is done.
    ASSERT_TRUE(RunUntil([&] { return resyncs > 0 && !app->LoginRunning(); }));
    planned = Planned(true);
    EXPECT_EQ(planned.count("chest_free_ready"), 1u) << "the free chest is locked again";
    EXPECT_EQ(planned.count("chest_free_to_open"), 0u);
}

// Follows one reload through: the old app stays until the runner's next update, then a new one
// starts from nothing and logs the same player in.
TEST_F(Login, AReloadedGameStartsAfreshAndLogsInAgain) {
    StartServer();
    AppRunner runner(Options(), {.width = 640, .height = 360, .autopilot = true});
    runner.Start();
    // Its own loop, because the runner has to be updated after every frame: that call is what
    // carries out a reload. After 15 seconds it gives up and returns false.
    const auto runUntil = [&](const std::function<bool()>& condition) {
        const auto deadline = testing::Clock::now() + std::chrono::seconds(15);
        while (!condition()) {
            if (testing::Clock::now() > deadline) return false;
            platform::engine::MainLoop::RunFrame(0.016);
            runner.Update();
            // Each turn advances the game by 16 ms but real time by little; the pause leaves other
            // threads room to run.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    };
    const auto atHome = [&] {
        // The app is fetched from the runner on each call, since a reference kept from before the
        // reload would point to the destroyed one.
        auto& navigator = runner.app().navigator();
        return navigator.CurrentState() == static_cast<int>(State::Home) && navigator.State().Active();
    };
    ASSERT_TRUE(runUntil(atHome));
    const App* first = &runner.app();
    // Taken now, as the profile it comes from goes with the old app.
    const auto publicId = runner.app().gameContext().PrivateProfile->PublicId();

    runner.app().ReloadGame();
    EXPECT_EQ(App::Instance(), first) << "it goes once its frame is over";
    runner.Update();
    EXPECT_EQ(runner.Reloads(), 1);
    // Checked against null and the runner's app, not against the first address, which a new App
    // may well be given again.
    EXPECT_NE(App::Instance(), nullptr);
    EXPECT_EQ(App::Instance(), &runner.app());
    // No frame has run since the reload, so a finished start-up could only be left over from the
    // old app.
    EXPECT_FALSE(runner.app().StartupFinished());
    // The notification module outlives the application objects; it asks no rules of the old one.
    platform::engine::Application::SetPaused(true);
    platform::engine::Application::SetPaused(false);
    ASSERT_TRUE(runUntil(atHome));
    // The new app counts from zero: 1 is its own login, and 2 would mean a carried-over count or a
    // second attempt.
    EXPECT_EQ(runner.app().LoginsStarted(), 1);
    EXPECT_EQ(runner.app().gameContext().PrivateProfile->PublicId(), publicId);
    EXPECT_EQ(platform::engine::Object::FindAllOfType<platform::ui::Canvas>(true).size(), 1u) << "the old scene is gone";
    // Cameras are counted by name, so others may exist; a second "BaseCamera" would be one left
    // from the old scene.
    int baseCameras = 0;
    for (const auto* camera : platform::engine::Object::FindAllOfType<platform::render::Camera>(true)) {
        if (camera->entity()->name() == "BaseCamera") ++baseCameras;
    }
    EXPECT_EQ(baseCameras, 1);
    // Polled rather than read once, since the server may notice the disconnection only some frames
    // later.
    EXPECT_TRUE(runUntil([&] { return server->StandIn().SessionCount() == 1u; })) << "the old client is disconnected";
}

}  // namespace
}  // namespace torvane::app
