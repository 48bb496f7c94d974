/*
 * Builds the service access settings in layers: built-in values, then the settings asset read by
 * from_json, then the deployment settings laid over them in Access.
 */
#include "config/remote/RemoteConfigData.h"

#include "config/ConfigSettings.h"

namespace torvane {

// Fills in just what the JSON holds; a missing section or key leaves the field at its current
// value.
void from_json(const nlohmann::json& json, RemoteConfigData& data) {
    if (!json.is_object()) return;
    if (const auto access = json.find("Access"); access != json.end() && access->is_object()) {
        // value() falls back on a missing key but throws when the key holds something other than a
        // string, unlike the Mocker fields below, which skip a wrong type.
        data.access.productionUrl = access->value("productionUrl", data.access.productionUrl);
        data.access.stagingUrl = access->value("stagingUrl", data.access.stagingUrl);
    }
    if (const auto mocker = json.find("Mocker"); mocker != json.end() && mocker->is_object()) {
        auto& mock = data.Mocker;
        const auto text = [&](const char* key, std::string& field) {
            if (const auto value = mocker->find(key); value != mocker->end() && value->is_string()) field = value->get<std::string>();
        };
        text("OSVersion", mock.OSVersion);
        text("Region", mock.Region);
        text("Language", mock.Language);
        text("DeviceType", mock.DeviceType);
        text("Adid", mock.Adid);
        text("ActivationDate", mock.ActivationDate);
        text("FIU", mock.FIU);
        // Takes a JSON boolean alone; the string "true" leaves the flag as it was.
        if (const auto fresh = mocker->find("FreshInstall"); fresh != mocker->end() && fresh->is_boolean())
            mock.FreshInstall = fresh->get<bool>();
    }
}

RemoteConfigData::ConfigAccess RemoteConfigData::Access() {
    ConfigAccess access;
    if (const auto asset = ModuleData::Load<RemoteConfigData>()) access = asset->access;
    auto overlay = [](std::string& field, const char* variable, const char* key) {
        // A value found here wins even if empty. With address A in the asset and B in the
        // deployment settings the result is B; an empty B would make HasProductionAccess false.
        if (auto value = ConfigSettings::Read(variable, key)) field = *value;
    };
    overlay(access.productionUrl, "TORVANE_REMOTE_CONFIG_URL", "RemoteConfig.ProductionUrl");
    overlay(access.productionUserName, "TORVANE_REMOTE_CONFIG_USER", "RemoteConfig.ProductionUserName");
    overlay(access.productionPassword, "TORVANE_REMOTE_CONFIG_PASSWORD", "RemoteConfig.ProductionPassword");
    overlay(access.stagingUrl, "TORVANE_REMOTE_CONFIG_STAGING_URL", "RemoteConfig.StagingUrl");
    overlay(access.stagingUserName, "TORVANE_REMOTE_CONFIG_STAGING_USER", "RemoteConfig.StagingUserName");
    overlay(access.stagingPassword, "TORVANE_REMOTE_CONFIG_STAGING_PASSWORD", "RemoteConfig.StagingPassword");
    return access;
}

}  // namespace torvane
