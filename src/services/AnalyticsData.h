#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/singletons/ModuleData.h"

namespace Oxbel::Modules::AnalyticsModule {

// The analytics module's settings ("AnalyticsData.json" through ModuleData).
class AnalyticsData : public torvane::ModuleData {
public:
    static constexpr std::string_view FullTypeName = "Oxbel.Modules.AnalyticsModule.AnalyticsData";

    struct AnalyticsLogger {
        // The logger's type name.
        std::string Logger;
        bool Enable = false;
    };

    std::string AndroidKey;
    std::string iOSKey;
    std::vector<AnalyticsLogger> AvailableAnalyticsLoggers;
    int iOSLogLevel = 3;

    // Loaded on first use and kept; the defaults when there is no settings resource.
    static const AnalyticsData& Data();
    static const std::string& Key() { return Data().AndroidKey; }
};

void from_json(const nlohmann::json& json, AnalyticsData& data);

}  // namespace Oxbel::Modules::AnalyticsModule
