/*
 * Tests the notification module and the game's own reminder rules on top of it. Sources registered
 * with the module return notifications, and the module turns these into scheduling calls on the
 * bridge, either at once or when the application is paused. Module state, the application's pause
 * flag, remote config and the localisation data folder are shared, so tests put back what they
 * change. Most tests run one frame first, so that the module has started before they look at its
 * calls. The last test uses the same bridge for the quality timers, which send analytics events
 * instead.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "config/remote/RemoteConfig.h"
#include "foundation/identity/PlayerProfile.h"
#include "foundation/text/LocalizationManager.h"
#include "foundation/time/AppDateTime.h"
#include "platform/android/AndroidBridge.h"
#include "platform/engine/core/Application.h"
#include "platform/engine/core/MainLoop.h"
#include "platform/engine/services/Resources.h"
#include "services/GameQualityAnalytics.h"
#include "services/Notifications.h"
#include "services/ServicesFixture.h"
#include "services/TorvaneNotifications.h"
#include "support/LogCapture.h"

namespace torvane {
namespace {

using Oxbel::Modules::GameNotification;
using Oxbel::Modules::Notifications;
using platform::android::AndroidArguments;
using platform::android::AndroidBridge;
namespace Classes = platform::android::AndroidClasses;

// A plain notification: with no picture, colour, id or time set, it takes the simple DisplayLater
// call unless a test adds more.
GameNotification Message(const std::string& title) {
    GameNotification notification;
    notification.Title = title;
    notification.Message = "Play now";
    return notification;
}

// The plain DisplayLater call has the tag first and the delay in seconds fourth. The styled call
// carries a single JSON text instead, so these two helpers do not suit it.
std::string Tag(const testing::RecordingAndroidBridge::Call& call) { return AndroidBridge::AsString(call.arguments.at(0)); }
std::int32_t Delay(const testing::RecordingAndroidBridge::Call& call) { return AndroidBridge::AsInt(call.arguments.at(3)); }

class NotificationsTest : public testing::ServicesFixture {
protected:
    // Matches on the start of the name, so the picture and custom variants of DisplayLater are
    // included, while Init, Clear and EnablePush are left out.
    std::vector<testing::RecordingAndroidBridge::Call> Scheduled() {
        std::vector<testing::RecordingAndroidBridge::Call> calls;
        for (const auto& call : Bridge().CallsTo(Classes::Notifications)) {
            if (call.method.rfind("DisplayLater", 0) == 0) calls.push_back(call);
        }
        return calls;
    }
};

TEST_F(NotificationsTest, PlansOneRetentionMessagePerDayAfterClearingEverything) {
    Notifications::RegisterCustomRetentationMessages([] {
        return std::vector<GameNotification>{Message("a"), Message("b"), Message("c"), Message("d")};
    });
    platform::engine::MainLoop::RunFrame(0.02);

    const auto methods = Bridge().Methods(Classes::Notifications);
    ASSERT_GE(methods.size(), 2u);
    EXPECT_EQ(methods[0], "Init");
    // Clear comes before any scheduling, so messages planned by an earlier run do not remain
    // beside the new ones.
    EXPECT_EQ(methods[1], "Clear");
    const auto scheduled = Scheduled();
    // Four messages fill eight days, so the number planned does not depend on how many the source
    // returns.
    ASSERT_EQ(scheduled.size(), 8u);
    for (int day = 1; day <= 8; ++day) {
        const auto& call = scheduled[static_cast<std::size_t>(day - 1)];
        EXPECT_EQ(call.method, "DisplayLater");
        EXPECT_EQ(Tag(call), "retention" + std::to_string(day));
        // Day 1 is 86400 seconds ahead and day 8 is 691200. The second of tolerance covers the
        // time that passes between planning and rounding to whole seconds.
        EXPECT_NEAR(Delay(call), day * 86400, 1);
    }
}

TEST_F(NotificationsTest, PlansLocalRemindersOnlyWhileInTheBackground) {
    // The source is held by a shared pointer, which gives it an identity: registering the same
    // pointer twice below leaves one scheduler. It is asked again at each pause, so its times are
    // always relative to that moment.
    auto source = std::make_shared<const Notifications::LocalSource>([] {
        GameNotification past = Message("past");
        past.AnalyticsId = "past";
        // Five seconds in the past, so it must be left out of the plan.
        past.FireUtcDate = Oxbel::AppDateTime::UtcNow() - TimeSpan::FromSeconds(5);
        GameNotification soon = Message("soon");
        soon.AnalyticsId = "soon";
        // Less than a second ahead still counts as future, and the delay is cut to whole seconds:
        // 900 milliseconds become 0.
        soon.FireUtcDate = Oxbel::AppDateTime::UtcNow() + TimeSpan::FromMilliseconds(900);
        return std::vector<GameNotification>{past, soon};
    });
    Notifications::RegisterLocalScheduler(source);
    Notifications::RegisterLocalScheduler(source);
    EXPECT_EQ(Notifications::Schedulers().size(), 1u);
    platform::engine::MainLoop::RunFrame(0.02);

    // Two rounds show that returning to the foreground does not use up the source; the second
    // pause plans the same reminder again.
    for (int round = 0; round < 2; ++round) {
        Bridge().Clear();
        platform::engine::Application::SetPaused(true);
        const auto scheduled = Scheduled();
        ASSERT_EQ(Bridge().Methods(Classes::Notifications).at(0), "Clear");
        ASSERT_EQ(scheduled.size(), 1u);
        EXPECT_EQ(Tag(scheduled[0]), "soon");
        EXPECT_EQ(Delay(scheduled[0]), 0);
        Bridge().Clear();
        platform::engine::Application::SetPaused(false);
        // On return the planned reminders are cleared and nothing new is scheduled.
        EXPECT_EQ(Bridge().Methods(Classes::Notifications), std::vector<std::string>{"Clear"});
    }
}

TEST_F(NotificationsTest, PicksTheCallByThePictureAndStyleAndBuildsTheStyledRecordAsJson) {
    const auto at = Oxbel::AppDateTime::UtcNow() + TimeSpan::FromSeconds(600);
    GameNotification both = Message("Pictures");
    both.PictureUrl = "https://example.invalid/p.png";
    both.PictureName = "chest";
    GameNotification local = Message("Local");
    local.PictureName = "chest";
    GameNotification styled = Message("Say \"hi\"");
    styled.AnalyticsId = "chest_ready";
    styled.TitleColor = "#FF0000";
    // The lambda copies the three notifications and the time, so it does not depend on the locals
    // of this test while it stays registered.
    Notifications::RegisterLocalScheduler(std::make_shared<const Notifications::LocalSource>([=] {
        std::vector<GameNotification> list{both, local, styled};
        for (auto& n : list) n.FireUtcDate = at;
        return list;
    }));
    platform::engine::MainLoop::RunFrame(0.02);
    // Drops the calls of the start, so the three planned by the pause can be checked by position.
    Bridge().Clear();
    platform::engine::Application::SetPaused(true);
    platform::engine::Application::SetPaused(false);

    const auto scheduled = Scheduled();
    ASSERT_EQ(scheduled.size(), 3u);
    // The order follows the source. A picture address wins over a local picture name when both are
    // given, a name alone takes the local call, and a title colour leads to the custom call.
    EXPECT_EQ(scheduled[0].method, "DisplayLaterWithUrlPicture");
    EXPECT_EQ(scheduled[1].method, "DisplayLaterWithLocalPicture");
    EXPECT_EQ(AndroidBridge::AsString(scheduled[1].arguments.at(4)), "notification_chest");
    ASSERT_EQ(scheduled[2].method, "DisplayLaterWithCustomNotification");
    const std::string json = AndroidBridge::AsString(scheduled[2].arguments.at(0));
    // An ordered parse keeps the keys as they were written; the default JSON type would sort them
    // and hide a change of order.
    const auto record = nlohmann::ordered_json::parse(json);
    std::vector<std::string> keys;
    for (const auto& item : record.items()) keys.push_back(item.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"backgroundImage", "backgroundIcon", "notificationIcon", "title", "titleColor", "description",
                                              "descriptionColor", "tag", "delayInSeconds"}));
    EXPECT_EQ(record["title"], "Say \"hi\"");
    // No background image was set, yet the field is written with the bare prefix, the same prefix
    // that turned "chest" into "notification_chest" above.
    EXPECT_EQ(record["backgroundImage"], "notification_");
    EXPECT_NEAR(record["delayInSeconds"].get<int>(), 600, 1);
    // The first space in the whole text is the one after "Say", three characters into the title.
    // The record is therefore written without spaces between its keys and values, and the quotes
    // in the title are escaped.
    EXPECT_EQ(json.find(' '), json.find("Say \\\"hi\\\"") + 3);
}

TEST_F(NotificationsTest, KeepsPushOffWithoutCredentialsAndNeverLogsThem) {
    testing::LogCapture log;
    Oxbel::PlayerProfile::SetPlayerId("player-1");
    platform::engine::MainLoop::RunFrame(0.02);
    Notifications::SendRemoteNotificationToUser("other", "me", "hi", {});
    EXPECT_EQ(Bridge().Methods(Classes::Notifications).at(0), "Init");
    // Without the environment variables, both credentials are passed as empty text and the last
    // flag is false.
    EXPECT_EQ(Bridge().CallsTo(Classes::Notifications).at(0).arguments,
              (AndroidArguments{platform::android::CurrentActivity{}, std::string(), std::string(), false}));
    for (const auto& method : Bridge().Methods(Classes::Notifications)) EXPECT_NE(method, "EnablePush");

    // The module has already started without credentials, so it is reset before a second start can
    // read them.
    platform::engine::World::Reset();
    Bridge().Clear();
    // The variables are set just around the start and removed straight after, so that later tests
    // in this process do not see them.
    setenv("TORVANE_PUSH_PROJECT_ID", "project-secret", 1);
    setenv("TORVANE_PUSH_APP_ID", "app-secret", 1);
    Notifications::StartManually();
    unsetenv("TORVANE_PUSH_PROJECT_ID");
    unsetenv("TORVANE_PUSH_APP_ID");
    const auto calls = Bridge().CallsTo(Classes::Notifications);
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[1].method, "EnablePush");
    // The player id was set before the reset and is still the one push is enabled with.
    EXPECT_EQ(calls[1].arguments, AndroidArguments{std::string("player-1")});
    // Both values contain this word, so a single search covers the two. The capture has been
    // running since the start of the test.
    EXPECT_FALSE(log.Contains("secret"));
}

TEST_F(NotificationsTest, ADisabledModuleStaysGoneAndCallsNothing) {
    // The config has to be in place before the module is first touched, since the test expects it
    // never to get as far as Init.
    RemoteConfig::SetInitialized(true);
    RemoteConfig::UpdateLocalConfig(R"({"OxbelNotifications": {"Enable": false}})");
    Notifications::RegisterCustomRetentationMessages([] { return std::vector<GameNotification>{Message("a")}; });
    Notifications::StartManually();
    Oxbel::PlayerProfile::SetPlayerId("player-2");
    platform::engine::MainLoop::RunFrame(0.02);
    platform::engine::Application::SetPaused(true);
    platform::engine::Application::SetPaused(false);
    // Read while the disabling config still applies; the next two lines restore the shared config
    // before any expectation can fail.
    const bool enabled = Notifications::Enabled();
    RemoteConfig::UpdateLocalConfig("");
    RemoteConfig::SetInitialized(false);

    EXPECT_FALSE(enabled);
    EXPECT_FALSE(Notifications::IsValid());
    // Registering, a manual start, a new player id, a frame and a pause each had a chance to call
    // the library, and none did.
    EXPECT_TRUE(Bridge().CallsTo(Classes::Notifications).empty());
}

// A profile with set answers. The chests are public fields, so a test fills them in before handing
// the profile to the rules.
class FixedProfile : public INotificationProfile {
public:
    std::string Name() const override { return "Ada"; }
    std::vector<std::optional<NotificationChest>> ChestSlots() const override { return slots; }
    NotificationChest FreeChest() const override { return free; }

    std::vector<std::optional<NotificationChest>> slots;
    NotificationChest free;
};

TEST_F(NotificationsTest, ChestRulesRemindOfTheRightChest) {
    const DateTime now = Oxbel::AppDateTime::UtcNow();
    const DateTime later = now + TimeSpan::FromHours(2);
    // The two flags are, in order, whether the chest is being unlocked and whether it can be
    // opened. A chest with neither is locked, and a chest on its way also has the time at which it
    // is done.
    const NotificationChest locked{"Silver", false, false, std::nullopt};
    const NotificationChest ready{"Gold", false, true, std::nullopt};
    const NotificationChest unlocking{"Rare", true, false, later};
    const NotificationChest unlockingToo{"Epic", true, false, later + TimeSpan::FromHours(1)};
    const NotificationChest freeReady{"Free", false, true, std::nullopt};
    const NotificationChest freeLater{"Free", false, false, later};
    struct Case {
        std::vector<std::optional<NotificationChest>> slots;
        NotificationChest free;
        std::vector<std::string> tags;
        std::vector<TimeSpan> ahead;
    };
    // A ready chest asks to be opened even next to locked ones. With three locked chests the
    // player is asked to start one. With two being unlocked, the reminder is due at two hours, the
    // earlier of the two, not at three. In the last case one slot is empty and nothing is
    // unlocking or ready, so just the free chest is mentioned.
    const Case cases[] = {
        {{ready, locked, locked},
         freeReady,
         {"chest_slot_to_open", "chest_free_to_open"},
         {TimeSpan::FromMinutes(3), TimeSpan::FromSeconds(10)}},
        {{locked, locked, locked},
         freeLater,
         {"chest_slot_to_unlock", "chest_free_ready"},
         {TimeSpan::FromMinutes(3), TimeSpan::FromHours(2)}},
        {{unlocking, std::nullopt, unlockingToo},
         freeLater,
         {"chest_ready", "chest_free_ready"},
         {TimeSpan::FromHours(2), TimeSpan::FromHours(2)}},
        {{locked, std::nullopt, locked}, freeLater, {"chest_free_ready"}, {TimeSpan::FromHours(2)}},
    };
    for (const auto& c : cases) {
        auto profile = std::make_shared<FixedProfile>();
        profile->slots = c.slots;
        profile->free = c.free;
        const TorvaneNotifications rules(profile);
        const auto reminders = rules.ChestReminders();
        ASSERT_EQ(reminders.size(), c.tags.size());
        for (std::size_t i = 0; i < reminders.size(); ++i) {
            EXPECT_EQ(reminders[i].AnalyticsId, c.tags[i]);
            // The rules read the clock a little after the test did, so their times may lie
            // slightly past the expected ones.
            EXPECT_LT(reminders[i].FireUtcDate - (now + c.ahead[i]), TimeSpan::FromSeconds(2)) << c.tags[i];
        }
    }
}

TEST_F(NotificationsTest, ComebackMessagesUseEachTitleOnce) {
    auto profile = std::make_shared<FixedProfile>();
    const auto messages = TorvaneNotifications(profile).ComebackMessages();
    ASSERT_EQ(messages.size(), 4u);
    std::vector<std::string> titles;
    for (const auto& message : messages) titles.push_back(message.Title);
    // Sorted, because the order in which the titles are dealt out is not part of what is checked;
    // a title used twice would still push another one out of the list.
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"notification.comeback_1", "notification.comeback_2", "notification.comeback_3",
                                                "notification.comeback_4"}));
    // No language is loaded here, so the texts are the keys themselves.
    EXPECT_EQ(messages[0].Message, "notification.play_now");
}

// With the shipped English strings every planned text reads as English, the name filled in.
TEST_F(NotificationsTest, EveryPlannedNotificationReadsAsEnglish) {
    platform::engine::Resources::SetDataFolder(TORVANE_SOURCE_DIR "/data");
    Oxbel::Modules::LocalizationManager localization;
    localization.Initialize(Oxbel::Modules::LocalizationManager::EnglishLangId);
    localization.LoadLanguageStrings();
    // Ahead of the current time, so the unlocking chest below is still on its way when the rules
    // look at it.
    const DateTime later = Oxbel::AppDateTime::UtcNow() + TimeSpan::FromHours(2);
    std::vector<TorvaneNotifications::GameNotification> planned;
    // One profile for each state of a slot chest, ready, locked and unlocking, so the texts of the
    // three different slot reminders are all looked at.
    for (const auto& slots :
         std::vector<std::vector<std::optional<NotificationChest>>>{{NotificationChest{"Gold", false, true, std::nullopt}},
                                                                    {NotificationChest{"Silver", false, false, std::nullopt}},
                                                                    {NotificationChest{"Rare", true, false, later}}}) {
        auto profile = std::make_shared<FixedProfile>();
        profile->slots = slots;
        profile->free = NotificationChest{"Free", false, true, std::nullopt};
        const TorvaneNotifications rules(profile);
        for (auto& notification : rules.ChestReminders()) planned.push_back(std::move(notification));
        for (auto& notification : rules.ComebackMessages()) planned.push_back(std::move(notification));
    }
    // The folder is global and is reset before the first expectation, which may end the test
    // early.
    platform::engine::Resources::SetDataFolder({});
    // Each of the three profiles gives two chest reminders and four comeback messages, so 6 + 12 =
    // 18.
    ASSERT_EQ(planned.size(), 3u * 2u + 3u * 4u);
    for (const auto& notification : planned) {
        for (const std::string& text : {notification.Title, notification.Message}) {
            // A key with no translation would come back as itself and still begin with this
            // prefix; a brace would mean a placeholder that was not filled in.
            EXPECT_EQ(text.find("notification."), std::string::npos) << text;
            EXPECT_EQ(text.find('{'), std::string::npos) << text;
        }
        // Comeback messages carry no analytics id, which tells them from the chest reminders here.
        // Their text must contain the name from the profile.
        if (notification.AnalyticsId.empty()) {
            EXPECT_NE(notification.Message.find("Ada"), std::string::npos) << notification.Message;
        }
    }
}

TEST_F(NotificationsTest, RulesHandTheirSourcesToTheModuleWhichPlansAtOnce) {
    auto profile = std::make_shared<FixedProfile>();
    // A single empty slot gives no slot reminder, so the free chest is the one chest reminder to
    // expect.
    profile->slots = {std::nullopt};
    profile->free = {"Free", false, true, std::nullopt};
    TorvaneNotifications rules(profile);
    rules.Initialize();
    EXPECT_EQ(Notifications::Schedulers().size(), 1u);
    auto scheduled = Scheduled();
    // Initialize plans the eight retention messages without a frame having run. The chest reminder
    // is not among them, because the application is still in the foreground.
    ASSERT_EQ(scheduled.size(), 8u);
    EXPECT_EQ(Tag(scheduled[0]), "retention1");

    // A resync hands over the profile again but must not register a second scheduler, or the
    // reminder would be planned twice at the next pause.
    rules.OnResync(profile);
    EXPECT_EQ(Notifications::Schedulers().size(), 1u);
    Bridge().Clear();
    platform::engine::Application::SetPaused(true);
    scheduled = Scheduled();
    // One chest reminder and the eight retention messages, with the chest first.
    ASSERT_EQ(scheduled.size(), 9u);
    EXPECT_EQ(Tag(scheduled[0]), "chest_free_to_open");
    // The free chest is due ten seconds ahead; cutting to whole seconds can leave 9.
    EXPECT_GE(Delay(scheduled[0]), 9);
    EXPECT_EQ(Tag(scheduled[1]), "retention1");
    // The pause flag is global, so the application is brought back to the foreground before the
    // test ends.
    platform::engine::Application::SetPaused(false);
}

TEST_F(NotificationsTest, QualityTimersSendOnlyTheTimersThatEnd) {
    Oxbel::Modules::GameQualityAnalytics::Initialize();
    auto* timers = Oxbel::Modules::GameQualityAnalytics::getInstance();
    timers->StartMatchmaking();
    timers->EndMatchmaking();
    // No matchmaking timer is running any more, so this second end sends nothing. The cancelled
    // one below does send an event, under its own name.
    timers->EndMatchmaking();
    timers->StartMatchmaking();
    timers->CancelMatchmaking();
    timers->StartCustomMetric("load");
    timers->EndCustomMetric("load");
    // The test starts no timer for this one after Initialize, and the event is still sent.
    timers->EndStartupLoading();
    std::vector<std::string> events;
    for (const auto& call : Bridge().CallsTo(Classes::Analytics)) {
        if (call.method == "LogEvent") events.push_back(AndroidBridge::AsString(call.arguments[0]));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"OxbelMonitor_MatchmakeSuccess", "OxbelMonitor_MatchmakeCancel", "OxbelMonitor_load",
                                                "OxbelMonitor_Startup"}));
}

}  // namespace
}  // namespace torvane
