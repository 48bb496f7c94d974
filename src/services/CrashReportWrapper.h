#pragma once

#include <memory>
#include <string_view>

#include "services/ICrashReportWrapper.h"

namespace torvane {

// The static crash-report facade the game calls; each operation forwards to one
// DeviceCrashReportWrapper made on first use.
class CrashReportWrapper {
public:
    static void InitializeCrashReports();
    static void SetPlayerId(std::string_view publicId);
    static void SetCrashReportKeyValue(std::string_view key, std::string_view value);
    static void Log(std::string_view message);
    // An exception that ended the program's work: recorded once the crash reports are ready.
    static void HandleUnhandledException(std::string_view message);

    static ICrashReportWrapper& Implementation();
};

}  // namespace torvane
