#pragma once

#include <string_view>

#include "services/IAnalyticsLogger.h"

namespace Oxbel::Modules::AnalyticsModule {

// Forms a diagnostic line per event for the module's own log, which writes nothing.
class ConsoleAnalyticsLogger final : public IAnalyticsLogger {
public:
    static constexpr std::string_view FullTypeName = "Oxbel.Modules.AnalyticsModule.ConsoleAnalyticsLogger";

    // "LogEvent eventId:<id> oneTime:<True|False>\nparameters: " and a "key: value" line each.
    static std::string Line(const std::string& eventId, const StringMap& parameters, bool timed);

    void LogEvent(const std::string& eventId, const StringMap& parameters, bool timed) override;
};

}  // namespace Oxbel::Modules::AnalyticsModule
