#pragma once

#include "services/IAnalyticsLogger.h"

namespace Oxbel::Modules::AnalyticsModule {

// The native SDK binding over the maker's Android analytics library: each operation is one
// static call on its wrapper class (the install facts on its retriever for the advertising id).
// Failures of the library are not caught here.
class SkerrinAndroidLogger final : public ISkerrinBinding {
public:
    void Initialize(const std::string& apiKey, bool isDebugBuild) override;
    void LogEvent(const std::string& eventId, const StringMap& parameters, bool oneTime) override;
    void SetHeaderModifier(const std::string& key, const std::string& value) override;
    std::string AdId() override;
    bool IsFirstSession() override;
    std::string ActivationDate() override;
    bool IsReinstall() override;
    std::int32_t SessionCount() override;
    std::string FirstInstallId() override;
    std::string FirstInstallAppVersion() override;
};

}  // namespace Oxbel::Modules::AnalyticsModule
