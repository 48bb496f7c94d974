#pragma once

#include <string_view>

namespace torvane {

// What the game reports to the crash-reporting service.
class ICrashReportWrapper {
public:
    virtual ~ICrashReportWrapper() = default;
    virtual void InitializeCrashReports() = 0;
    virtual void SetPlayerId(std::string_view publicId) = 0;
    virtual void SetCrashReportKeyValue(std::string_view key, std::string_view value) = 0;
    // A breadcrumb line.
    virtual void Log(std::string_view message) = 0;
};

class NullCrashReportWrapper final : public ICrashReportWrapper {
public:
    void InitializeCrashReports() override {}
    void SetPlayerId(std::string_view) override {}
    void SetCrashReportKeyValue(std::string_view, std::string_view) override {}
    void Log(std::string_view) override {}
};

// The facade's remote switches, the root "CrashReportWrapper" of remote configuration.
struct CrashReportWrapperConfig {
    bool EnableLogs = true;
    bool EnableQuitOnNonFatal = true;

    // The remote value when remote configuration is up and holds the root, else the defaults.
    static CrashReportWrapperConfig Current();
};

}  // namespace torvane
