/*
 * Reads the analytics settings from JSON, where a missing key keeps the value the object already
 * has, and shares one loaded copy for the whole process.
 */
#include "services/AnalyticsData.h"

#include <memory>

namespace Oxbel::Modules::AnalyticsModule {

void from_json(const nlohmann::json& json, AnalyticsData& data) {
    data.AndroidKey = json.value("AndroidKey", data.AndroidKey);
    data.iOSKey = json.value("iOSKey", data.iOSKey);
    data.iOSLogLevel = json.value("iOSLogLevel", data.iOSLogLevel);
    // Entries are appended to the list; one without "Enable" stays off.
    if (const auto loggers = json.find("AvailableAnalyticsLoggers"); loggers != json.end() && loggers->is_array()) {
        for (const auto& entry : *loggers) {
            AnalyticsData::AnalyticsLogger logger;
            logger.Logger = entry.value("Logger", std::string());
            logger.Enable = entry.value("Enable", false);
            data.AvailableAnalyticsLoggers.push_back(std::move(logger));
        }
    }
}

const AnalyticsData& AnalyticsData::Data() {
    // The static initialiser runs once, and a null load is replaced by a default object, so the
    // dereference below always has a target.
    static const std::shared_ptr<const AnalyticsData> data = [] {
        std::shared_ptr<const AnalyticsData> loaded = torvane::ModuleData::Load<AnalyticsData>();
        return loaded ? loaded : std::make_shared<const AnalyticsData>();
    }();
    return *data;
}

}  // namespace Oxbel::Modules::AnalyticsModule
