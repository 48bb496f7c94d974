#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/singletons/AutoCreateManager.h"
#include "foundation/time/DateTime.h"
#include "services/AnalyticsInternal.h"

namespace Oxbel::Modules {

// The analytics module through which every analytics event leaves the device: it fans events
// out to its loggers, keeps the player id as the SDK header "OxbelPlayerId", sends "AppUpdate"
// when the build changed since the last run, remembers when the application was last paused,
// and answers the SDK's install and session facts. Calls made before Initialize are dropped.
// While the player refuses consent nothing is sent. Main thread.
class Analytics : public torvane::AutoCreateManager<Analytics> {
public:
    static constexpr std::string_view FullTypeName = "Oxbel.Modules.Analytics";
    static constexpr std::string_view keyLastSessionTime = "analytics-lastsessiontime";
    static constexpr std::string_view keyInstallVersion = "AnalyticsInstallVersion";
    static constexpr std::string_view playerIdAnalyticsKey = "OxbelPlayerId";

    // Once: the consent module, the module's object, its loggers from the settings and the SDK.
    // skerrin replaces the native-SDK logger (tests).
    static void Initialize(std::shared_ptr<AnalyticsModule::ISkerrin> skerrin = nullptr);
    static bool Initialized();

    static void SendEvent(const std::string& eventId, const NullableStringMap* parameters, bool oneTime = false);
    static void SendEvent(const std::string& eventId, const NullableStringMap& parameters, bool oneTime = false) {
        SendEvent(eventId, &parameters, oneTime);
    }
    static void SendEvent(const google::protobuf::Message* message, bool oneTime = false);
    static void SetHeaderModifier(const std::string& key, const std::string& value);
    static void AddLogger(std::shared_ptr<AnalyticsModule::IAnalyticsLogger> logger);
    static void RemoveLogger(const std::shared_ptr<AnalyticsModule::IAnalyticsLogger>& logger);
    static void UpdatePlayerId();
    static bool IsEnabled() { return true; }

    static std::string AdId();
    static std::string ActivationDate();
    static std::string FirstInstallId();
    static std::string FirstInstallAppVersion();
    static bool IsFirstSession();
    static bool IsReinstall();
    static int SessionCount();

    // Kept as invariant ISO 8601 UTC text to the second, so that a change of the device's
    // language cannot make it unreadable; text of the older general form is still read. The
    // trusted clock's now when nothing readable is stored.
    static torvane::DateTime LastSession();
    static void SetLastSession(torvane::DateTime time);

    AnalyticsInternal* Internal() { return _internal ? &*_internal : nullptr; }

protected:
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    static AnalyticsInternal* Ready();

    std::optional<AnalyticsInternal> _internal;
    std::optional<std::size_t> _playerIdSubscription;
};

}  // namespace Oxbel::Modules
