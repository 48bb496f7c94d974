/*
 * Turns an analytics event into readable text and hands it, with a prefix, to the module's log.
 */
#include "services/ConsoleAnalyticsLogger.h"

#include "services/AnalyticsHelper.h"

namespace Oxbel::Modules::AnalyticsModule {

std::string ConsoleAnalyticsLogger::Line(const std::string& eventId, const StringMap& parameters, bool timed) {
    std::string line = "LogEvent eventId:" + eventId + " oneTime:" + (timed ? "True" : "False") + "\nparameters: ";
    bool first = true;
    for (const auto& [key, value] : parameters) {
        // The break goes before each entry but the first, so x=1 and y=2 end as "parameters: x:
        // 1\ny: 2" without a trailing line feed.
        if (!first) line += '\n';
        first = false;
        line += key + ": " + value;
    }
    return line;
}

void ConsoleAnalyticsLogger::LogEvent(const std::string& eventId, const StringMap& parameters, bool timed) {
    AnalyticsHelper::Log("[ConsoleAnalyticsLogger] " + Line(eventId, parameters, timed));
}

}  // namespace Oxbel::Modules::AnalyticsModule
