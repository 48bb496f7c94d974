#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/singletons/ModuleData.h"
#include "services/GameNotification.h"

namespace Oxbel::Modules {

// The notification module's settings ("NotificationsData.json" through ModuleData). The push
// credentials are not part of it: they are secrets, read at start from the environment
// ($TORVANE_PUSH_PROJECT_ID, $TORVANE_PUSH_APP_ID), never built in and never logged; without
// them push stays off and local notifications still work.
class NotificationsData : public torvane::ModuleData {
public:
    static constexpr std::string_view FullTypeName = "Oxbel.Modules.NotificationsData";

    // The switches, read on every use from remote configuration under "OxbelNotifications".
    struct NotificationsConfig {
        bool Enable = true;
        bool PushEnable = true;
        bool LocalEnable = true;
        bool RetentionEnable = true;
        std::vector<GameNotification> RetentionNotifications;
        std::vector<std::int32_t> RetentionDays = {1, 2, 3, 4, 5, 6, 7, 8};
        std::int32_t MinSdkVersion = 0;
    };

    NotificationsConfig Config;
    bool disableAutomaticStartup = false;

    static const NotificationsData& Data();
    // The remote switches, else the settings' own.
    static NotificationsConfig CurrentConfig();

    struct PushCredentials {
        std::string ProjectId;
        std::string GoogleCloudManagerAppId;
        bool Complete() const { return !ProjectId.empty() && !GoogleCloudManagerAppId.empty(); }
    };
    static PushCredentials Credentials();
};

void from_json(const nlohmann::json& json, NotificationsData& data);

}  // namespace Oxbel::Modules
