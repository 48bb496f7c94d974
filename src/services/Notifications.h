#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/singletons/AutoCreateManager.h"
#include "services/GameNotification.h"
#include "services/NotificationsData.h"

namespace Oxbel::Modules {

// Schedules local notifications through the maker's Android notification library: plans them
// again each time the application goes to the background, comes back or quits, schedules the
// retention messages days ahead and registers the device for push under the player id. The
// game hands it its sources. A disabled module removes its object at creation, and the static
// operations then do nothing (they do not bring it back). Main thread.
class Notifications : public torvane::AutoCreateManager<Notifications> {
public:
    static constexpr std::string_view FullTypeName = "Oxbel.Modules.Notifications";
    static constexpr std::string_view PicturePrefix = "notification_";

    using GameNotification = Modules::GameNotification;
    using LocalSource = std::function<std::vector<GameNotification>()>;
    using RetentionSource = std::function<std::vector<GameNotification>()>;

    struct UserData {
        std::string userId;
        std::vector<std::string> optOuts;
    };

    // Enable on, and the device's SDK level at least MinSdkVersion.
    static bool Enabled();

    // A source already listed is not listed again.
    static void RegisterLocalScheduler(std::shared_ptr<const LocalSource> source);
    static void ClearRegisterLocalSchedulers();
    static void RegisterCustomRetentationMessages(RetentionSource source);
    static void StartManually();
    static void AskForPermission() {}
    static void SetUserPushData(const UserData& data);
    static void SetPushOptOuts(const std::vector<std::string>& optOuts);
    static void SendRemoteNotificationToUser(const std::string& receiverId, const std::string& senderName, const std::string& message,
                                             const std::map<std::string, std::string>& parameters);
    static std::vector<std::shared_ptr<const LocalSource>> Schedulers();

    // The styled notification's JSON record: flat, compact, keys in the library's order.
    static std::string AndroidCustomNotification(const GameNotification& notification, std::int32_t delayInSeconds);
    // Whole seconds, truncated toward zero, from the trusted now to the fire time.
    static std::int32_t DelaySeconds(torvane::DateTime fireUtcDate);

protected:
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    static Notifications* EnabledInstance();
    void CancelAll();
    void Schedule(const GameNotification& notification);
    void LocalPass();
    void RetentionPass();
    void PlayerIdHook();
    void Plan(bool paused);

    std::vector<std::shared_ptr<const LocalSource>> _localSources;
    RetentionSource _retentionSource;
    bool _didStartup = false;
    bool _libraryStarted = false;
    bool _pushCredentials = false;
    std::optional<std::size_t> _playerIdSubscription;
};

}  // namespace Oxbel::Modules
