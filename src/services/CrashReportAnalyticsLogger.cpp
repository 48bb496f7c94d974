/*
 * Turns an analytics event into text for the crash-report facade, whose Log may hold it until the
 * SDK is ready or drop it.
 */
#include "services/CrashReportAnalyticsLogger.h"

#include "services/CrashReportWrapper.h"

namespace torvane {

std::string CrashReportAnalyticsLogger::Breadcrumb(const std::string& eventId, const Oxbel::Modules::AnalyticsModule::StringMap& parameters,
                                                   bool timed) {
    std::string text = "Event: " + eventId + " - Timed: " + (timed ? "True" : "False") + "\nParams:\n";
    // Each entry ends with a line feed, so x=1 gives "Params:\nx: 1\n" and an empty map ends right
    // after "Params:\n".
    for (const auto& [key, value] : parameters) text += key + ": " + value + "\n";
    return text;
}

void CrashReportAnalyticsLogger::LogEvent(const std::string& eventId, const Oxbel::Modules::AnalyticsModule::StringMap& parameters,
                                          bool timed) {
    CrashReportWrapper::Log(Breadcrumb(eventId, parameters, timed));
}

}  // namespace torvane
