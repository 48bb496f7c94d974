#pragma once

#include <memory>

#include "services/IAnalyticsLogger.h"

namespace Oxbel::Modules::AnalyticsModule {

// The native-SDK logger: guards its platform binding until it is initialised (events and
// headers are skipped and the install facts answer their defaults before then).
class SkerrinAnalyticsLogger final : public ISkerrin {
public:
    static constexpr std::string_view FullTypeName = "Oxbel.Modules.AnalyticsModule.SkerrinAnalyticsLogger";

    // The platform binding: the Android library's, over the bridge.
    static std::unique_ptr<ISkerrinBinding> GetNativeLogger();

    explicit SkerrinAnalyticsLogger(std::unique_ptr<ISkerrinBinding> binding = GetNativeLogger());

    bool Initialized() const override { return _initialized; }
    void SetInitialized(bool initialized) override { _initialized = initialized; }
    // A failing binding leaves it uninitialised.
    void Initialize(const std::string& apiKey, bool isDebugBuild) override;
    void LogEvent(const std::string& eventId, const StringMap& parameters, bool timed) override;
    void SetHeaderModifier(const std::string& key, const std::string& value) override;
    std::string AdId() override;
    bool IsFirstSession() override;
    std::string ActivationDate() override;
    bool IsReinstall() override;
    std::int32_t NumSessions() override;
    std::string FirstInstallId() override;
    std::string FirstInstallAppVersion() override;

private:
    std::unique_ptr<ISkerrinBinding> _binding;
    bool _initialized = false;
};

}  // namespace Oxbel::Modules::AnalyticsModule
