/*
 * Forwards the game's static crash-report calls to one device wrapper, which lives from its first
 * use to the end of the process.
 */
#include "services/CrashReportWrapper.h"

#include "services/DeviceCrashReportWrapper.h"

namespace torvane {

namespace {

DeviceCrashReportWrapper& Device() {
    static DeviceCrashReportWrapper wrapper;
    return wrapper;
}

}  // namespace

ICrashReportWrapper& CrashReportWrapper::Implementation() { return Device(); }

void CrashReportWrapper::InitializeCrashReports() { Implementation().InitializeCrashReports(); }
void CrashReportWrapper::SetPlayerId(std::string_view publicId) { Implementation().SetPlayerId(publicId); }
void CrashReportWrapper::SetCrashReportKeyValue(std::string_view key, std::string_view value) {
    Implementation().SetCrashReportKeyValue(key, value);
}
void CrashReportWrapper::Log(std::string_view message) { Implementation().Log(message); }
void CrashReportWrapper::HandleUnhandledException(std::string_view message) {
    // Unlike the forwarded calls, an exception arriving before the SDK is ready is dropped, not
    // held. It goes to the concrete wrapper, where Ready is declared.
    if (Device().Ready()) Device().HandleUnhandledException(message, {});
}

}  // namespace torvane
