#include "services/CrashReportWrapper.h"

#include "services/DeviceCrashReportWrapper.h"

namespace torvane {

ICrashReportWrapper& CrashReportWrapper::Implementation() {
    static DeviceCrashReportWrapper wrapper;
    return wrapper;
}

void CrashReportWrapper::InitializeCrashReports() { Implementation().InitializeCrashReports(); }
void CrashReportWrapper::SetPlayerId(std::string_view publicId) { Implementation().SetPlayerId(publicId); }
void CrashReportWrapper::SetCrashReportKeyValue(std::string_view key, std::string_view value) {
    Implementation().SetCrashReportKeyValue(key, value);
}
void CrashReportWrapper::Log(std::string_view message) { Implementation().Log(message); }

}  // namespace torvane
