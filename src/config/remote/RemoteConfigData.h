#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/singletons/ModuleData.h"

namespace torvane {

// The remote-configuration module's settings. The service addresses come from the module's
// settings asset ("RemoteConfigData.json"); the user names and passwords only from the
// deployment's settings (environment or settings file), never from code or built-in data.
class RemoteConfigData : public ModuleData {
public:
    static constexpr std::string_view FullTypeName = "Oxbel.RemoteConfigData";

    struct ConfigAccess {
        std::string productionUrl = "https://remote-config.torvane.example/api";
        std::string productionUserName;
        std::string productionPassword;
        std::string stagingUrl = "https://remote-config-staging.torvane.example/api";
        std::string stagingUserName;
        std::string stagingPassword;

        bool HasProductionAccess() const { return !productionUrl.empty() && !productionUserName.empty() && !productionPassword.empty(); }
    };

    // The settings asset overlaid with the deployment settings: $TORVANE_REMOTE_CONFIG_URL,
    // $TORVANE_REMOTE_CONFIG_USER, $TORVANE_REMOTE_CONFIG_PASSWORD (and the _STAGING_ forms),
    // or the settings file's "RemoteConfig.ProductionUrl", "RemoteConfig.ProductionUserName",
    // "RemoteConfig.ProductionPassword" and the Staging ones.
    static ConfigAccess Access();

    // Device facts for trying remote-configuration requests by hand; the client's own request
    // takes its facts from the device and never reads these.
    struct RemoteConfigGetMocker {
        std::string OSVersion = "9.2";
        std::string Region = "BR";
        std::string Language = "pt";
        std::string DeviceType = "Iphone 6,2";
        std::string Adid = "709BCA4E-EE91-4E16-98C1-F996A350A9A2";
        std::string ActivationDate = "2016-04-02";
        std::string FIU = "123e4567-e89b-12d3-a456-426655440001";
        bool FreshInstall = false;
    };

    ConfigAccess access;
    RemoteConfigGetMocker Mocker;
};

void from_json(const nlohmann::json& json, RemoteConfigData& data);

}  // namespace torvane
