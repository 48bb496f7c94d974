#include "config/remote/RemoteConfigData.h"

#include "config/ConfigSettings.h"

namespace torvane {

void from_json(const nlohmann::json& json, RemoteConfigData& data) {
    if (!json.is_object()) return;
    if (const auto access = json.find("Access"); access != json.end() && access->is_object()) {
        data.access.productionUrl = access->value("productionUrl", data.access.productionUrl);
        data.access.stagingUrl = access->value("stagingUrl", data.access.stagingUrl);
    }
}

RemoteConfigData::ConfigAccess RemoteConfigData::Access() {
    ConfigAccess access;
    if (const auto asset = ModuleData::Load<RemoteConfigData>()) access = asset->access;
    auto overlay = [](std::string& field, const char* variable, const char* key) {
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
