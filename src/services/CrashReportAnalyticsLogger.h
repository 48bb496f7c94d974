#pragma once

#include <string_view>

#include "services/IAnalyticsLogger.h"

namespace torvane {

// Copies every analytics event into the crash-report log as a breadcrumb.
class CrashReportAnalyticsLogger final : public Oxbel::Modules::AnalyticsModule::IAnalyticsLogger {
public:
    static constexpr std::string_view FullTypeName = "CrashReportAnalyticsLogger";

    // "Event: <id> - Timed: <True|False>\nParams:\n" and one "key: value" line per parameter.
    static std::string Breadcrumb(const std::string& eventId, const Oxbel::Modules::AnalyticsModule::StringMap& parameters, bool timed);

    void LogEvent(const std::string& eventId, const Oxbel::Modules::AnalyticsModule::StringMap& parameters, bool timed) override;
};

}  // namespace torvane
