#pragma once

#include <string_view>

#include "platform/engine/core/Event.h"
#include "services/IAnalyticsLogger.h"

namespace Oxbel::Modules::AnalyticsModule {

// A binding that talks to no SDK: it raises what it is handed as events, for runs and tests
// without the Android library. Its first-install id is kept in the preference store.
class SkerrinConsoleLogger final : public ISkerrinBinding {
public:
    static constexpr std::string_view debugFiuKey = "Oxbel.Analytics.DebugFIU";

    static torvane::platform::engine::Event<>& InitializedEvent();
    static torvane::platform::engine::Event<const std::string&, const StringMap&, bool>& ReceivedEvent();
    static torvane::platform::engine::Event<const std::string&, const std::string&>& HeaderModifiedEvent();
    static void CleanupEvents();
    static void ClearFiu();

    void Initialize(const std::string& apiKey, bool isDebugBuild) override;
    void LogEvent(const std::string& eventId, const StringMap& parameters, bool oneTime) override;
    void SetHeaderModifier(const std::string& key, const std::string& value) override;
    std::string AdId() override { return {}; }
    bool IsFirstSession() override { return false; }
    std::string ActivationDate() override { return {}; }
    bool IsReinstall() override { return false; }
    std::int32_t SessionCount() override { return 0; }
    std::string FirstInstallId() override;
    std::string FirstInstallAppVersion() override { return {}; }
};

}  // namespace Oxbel::Modules::AnalyticsModule
