/*
 * Plans local notifications and registers the device for push by calling the notification library
 * over the Android bridge. Each plan first clears what is scheduled and then builds it again, with
 * the registered sources asked only when the application pauses or quits, and the retention
 * messages added in both directions. Awake has to come first: it starts the library and records
 * whether push credentials exist, and the later bridge calls check those flags. Pause and quit
 * plan nothing until Start or StartManually has marked the start-up as done.
 */
#include "services/Notifications.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "foundation/identity/DeviceInfo.h"
#include "foundation/identity/PlayerProfile.h"
#include "foundation/time/AppDateTime.h"
#include "platform/android/AndroidBridge.h"
#include "platform/engine/core/Object.h"
#include "platform/engine/services/PlatformInfo.h"
#include "platform/engine/services/Random.h"
#include "services/Analytics.h"

namespace Oxbel::Modules {

using torvane::platform::android::AndroidBridge;
using torvane::platform::android::CurrentActivity;
using torvane::platform::engine::PlatformInfo;
namespace Classes = torvane::platform::android::AndroidClasses;

namespace {

bool IsAndroid() { return PlatformInfo::Platform() == torvane::platform::engine::RuntimePlatform::Android; }

}  // namespace

// The switches are read again on each call, so a remote change counts from the next call on. The
// SDK level is compared on Android alone: with MinSdkVersion 26, a device at 25 is off and one at
// 26 is on, while other platforms pass.
bool Notifications::Enabled() {
    const auto config = NotificationsData::CurrentConfig();
    if (!config.Enable) return false;
    return !IsAndroid() || Oxbel::DeviceInfo::SystemSdkInt() >= config.MinSdkVersion;
}

// Enabled is asked before Instance, so a disabled module never reaches the accessor that could
// create the object again.
Notifications* Notifications::EnabledInstance() { return Enabled() ? Instance() : nullptr; }

void Notifications::RegisterLocalScheduler(std::shared_ptr<const LocalSource> source) {
    Notifications* self = EnabledInstance();
    if (self == nullptr || !source) return;
    // Sources are compared by pointer, since std::function has no equality between two functions.
    // The same function wrapped in two shared pointers is therefore listed, and asked, twice.
    if (std::find(self->_localSources.begin(), self->_localSources.end(), source) == self->_localSources.end()) {
        self->_localSources.push_back(std::move(source));
    }
}

void Notifications::ClearRegisterLocalSchedulers() {
    if (Notifications* self = EnabledInstance()) self->_localSources.clear();
}

// Replaces any earlier source and takes effect at the next plan. An empty function brings the
// configured messages back.
void Notifications::RegisterCustomRetentationMessages(RetentionSource source) {
    if (Notifications* self = EnabledInstance()) self->_retentionSource = std::move(source);
}

// Does what Start does, whatever disableAutomaticStartup says. The local sources are not asked
// here; they wait for the next pause or quit.
void Notifications::StartManually() {
    Notifications* self = EnabledInstance();
    if (self == nullptr) return;
    self->_didStartup = true;
    self->CancelAll();
    self->RetentionPass();
}

// Does not ask Enabled, and gives an empty list when there is no object. The list is a copy that
// shares the sources, so later registrations do not change it.
std::vector<std::shared_ptr<const Notifications::LocalSource>> Notifications::Schedulers() {
    Notifications* self = Singleton<Notifications>::Instance();
    return self ? self->_localSources : std::vector<std::shared_ptr<const LocalSource>>{};
}

void Notifications::SetUserPushData(const UserData& data) {
    Notifications* self = EnabledInstance();
    if (self == nullptr || PlatformInfo::IsEditor() || !self->_libraryStarted || !self->_pushCredentials) return;
    if (!NotificationsData::CurrentConfig().PushEnable || data.userId.empty()) return;
    AndroidBridge::Call(Classes::Notifications, "EnablePush", {data.userId, data.optOuts});
}

// Sends the opt-outs together with the current player id. An empty list or an unknown player sends
// nothing.
void Notifications::SetPushOptOuts(const std::vector<std::string>& optOuts) {
    Notifications* self = EnabledInstance();
    if (self == nullptr || PlatformInfo::IsEditor() || !self->_libraryStarted || !self->_pushCredentials || optOuts.empty()) return;
    const std::string& playerId = Oxbel::PlayerProfile::PlayerId();
    if (!NotificationsData::CurrentConfig().PushEnable || playerId.empty()) return;
    AndroidBridge::Call(Classes::Notifications, "EnablePush", {playerId, optOuts});
}

void Notifications::SendRemoteNotificationToUser(const std::string& receiverId, const std::string&, const std::string& message,
                                                 const std::map<std::string, std::string>& parameters) {
    Notifications* self = EnabledInstance();
    // No editor check is needed here: Awake leaves _libraryStarted false in the editor.
    if (self == nullptr || !self->_libraryStarted || !self->_pushCredentials) return;
    AndroidBridge::Call(Classes::Notifications, "SendPush",
                        {receiverId, message, torvane::platform::android::AndroidUtils::HashMapFromDictionary(&parameters)});
}

// A time 1.9 seconds ahead gives 1, and one 1.9 seconds ago gives -1. The 32-bit result can hold
// about 68 years.
std::int32_t Notifications::DelaySeconds(torvane::DateTime fireUtcDate) {
    const auto ticks = (fireUtcDate - AppDateTime::UtcNow()).Ticks();
    return static_cast<std::int32_t>(ticks / torvane::TimeSpan::TicksPerSecond);
}

std::string Notifications::AndroidCustomNotification(const GameNotification& notification, std::int32_t delayInSeconds) {
    // The ordered type keeps the keys as inserted, so the order of these assignments is the order
    // in the text. The prefix is added to empty picture names too.
    nlohmann::ordered_json json;
    json["backgroundImage"] = std::string(PicturePrefix) + notification.BackgroundImage;
    json["backgroundIcon"] = std::string(PicturePrefix) + notification.BackgroundIcon;
    json["notificationIcon"] = std::string(PicturePrefix) + notification.NotificationIcon;
    json["title"] = notification.Title;
    json["titleColor"] = notification.TitleColor;
    json["description"] = notification.Message;
    json["descriptionColor"] = notification.DescriptionColor;
    json["tag"] = notification.AnalyticsId;
    json["delayInSeconds"] = delayInSeconds;
    // An indent of -1 keeps the text on one line. Invalid UTF-8 in a title or message is replaced,
    // where the default handler would throw.
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void Notifications::Awake() {
    AutoCreateManager::Awake();
    // A disabled module leaves at once and listens to nothing.
    if (!Enabled()) {
        torvane::platform::engine::Object::Destroy(entity());
        return;
    }
    Analytics::Initialize();
    if (!PlatformInfo::IsEditor()) {
        // Init is called even with incomplete credentials, because local notifications need the
        // library as well. Only the push calls look at _pushCredentials.
        const auto credentials = NotificationsData::Credentials();
        _pushCredentials = credentials.Complete();
        _libraryStarted = true;
        AndroidBridge::Call(Classes::Notifications, "Init",
                            {CurrentActivity{}, credentials.ProjectId, credentials.GoogleCloudManagerAppId, false});
    }
    // The id may be known before this subscription exists, so the hook is also run once by hand.
    _playerIdSubscription = Oxbel::PlayerProfile::SubscribePlayerIdChanged([this] { PlayerIdHook(); });
    PlayerIdHook();
}

void Notifications::PlayerIdHook() {
    if (PlatformInfo::IsEditor() || !_libraryStarted || !_pushCredentials || !NotificationsData::CurrentConfig().PushEnable) return;
    const std::string& playerId = Oxbel::PlayerProfile::PlayerId();
    if (!playerId.empty()) AndroidBridge::Call(Classes::Notifications, "EnablePush", {playerId});
}

void Notifications::Start() {
    // Leaving here keeps _didStartup false, which holds back pause and quit planning until
    // StartManually.
    if (NotificationsData::Data().disableAutomaticStartup) return;
    _didStartup = true;
    CancelAll();
    RetentionPass();
}

// Clearing first prevents duplicates from the previous plan. Back in the foreground only the
// retention messages are scheduled, counted from the present moment, so each return moves them
// further ahead.
void Notifications::Plan(bool paused) {
    if (!_didStartup) return;
    CancelAll();
    if (paused) LocalPass();
    RetentionPass();
}

void Notifications::OnApplicationPause(bool paused) { Plan(paused); }

void Notifications::OnApplicationQuit() {
    Plan(true);
    AutoCreateManager::OnApplicationQuit();
}

void Notifications::OnDestroy() {
    // The callback holds this object's address, so it must be removed before the object goes. The
    // optional is empty when Awake left early.
    if (_playerIdSubscription) Oxbel::PlayerProfile::UnsubscribePlayerIdChanged(*_playerIdSubscription);
    _playerIdSubscription.reset();
    AutoCreateManager::OnDestroy();
}

void Notifications::CancelAll() {
    if (PlatformInfo::IsEditor() || !_libraryStarted) return;
    AndroidBridge::Call(Classes::Notifications, "Clear");
}

// The first matching form wins: picture by URL, then local picture, then plain, then styled. A
// notification with both PictureUrl and TitleColor goes out as a URL picture without its colour.
void Notifications::Schedule(const GameNotification& notification) {
    if (!NotificationsData::CurrentConfig().LocalEnable || PlatformInfo::IsEditor()) return;
    const std::int32_t delay = DelaySeconds(notification.FireUtcDate);
    if (!_libraryStarted) return;
    const auto& n = notification;
    if (!n.PictureUrl.empty()) {
        AndroidBridge::Call(Classes::Notifications, "DisplayLaterWithUrlPicture",
                            {n.AnalyticsId, n.Title, n.Message, delay, n.PictureUrl, n.PictureTitle, n.PictureText});
    } else if (!n.PictureName.empty()) {
        AndroidBridge::Call(
            Classes::Notifications, "DisplayLaterWithLocalPicture",
            {n.AnalyticsId, n.Title, n.Message, delay, std::string(PicturePrefix) + n.PictureName, n.PictureTitle, n.PictureText});
    } else if (n.BackgroundImage.empty() && n.TitleColor.empty() && n.DescriptionColor.empty()) {
        AndroidBridge::Call(Classes::Notifications, "DisplayLater", {n.AnalyticsId, n.Title, n.Message, delay});
    } else {
        AndroidBridge::Call(Classes::Notifications, "DisplayLaterWithCustomNotification", {AndroidCustomNotification(n, delay)});
    }
}

void Notifications::LocalPass() {
    const auto now = AppDateTime::UtcNow();
    // Iterating over a copy lets a source register or clear sources while it runs, without
    // invalidating this loop.
    const auto sources = _localSources;
    for (const auto& source : sources) {
        // Calling an empty std::function would throw.
        if (!source || !*source) continue;
        for (const auto& notification : (*source)()) {
            // Notifications due now or earlier are dropped. All are compared with the one time
            // taken above.
            if (notification.FireUtcDate > now) Schedule(notification);
        }
    }
}

void Notifications::RetentionPass() {
    const auto config = NotificationsData::CurrentConfig();
    if (!config.RetentionEnable) return;
    // Copies: the remote configuration's own records stay as they are.
    const std::vector<GameNotification> messages = _retentionSource ? _retentionSource() : config.RetentionNotifications;
    if (messages.empty()) return;
    const auto now = AppDateTime::UtcNow();
    // Each day draws its own message, so one text can appear on several days. Day 3 gets the id
    // "retention3" and fires 72 hours from now, replacing whatever id and date the message
    // carried.
    for (const std::int32_t days : config.RetentionDays) {
        GameNotification message =
            messages[static_cast<std::size_t>(torvane::platform::engine::Random::Range(0, static_cast<int>(messages.size())))];
        message.AnalyticsId = "retention" + std::to_string(days);
        message.FireUtcDate = now + torvane::TimeSpan::FromHours(24LL * days);
        Schedule(message);
    }
}

}  // namespace Oxbel::Modules
