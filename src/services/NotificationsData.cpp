/*
 * Supplies the notification settings and chooses between the local and the remote switches. Data
 * loads the settings once and keeps them for the life of the process, with built-in defaults when
 * loading fails. CurrentConfig asks remote configuration on each call and falls back to those
 * settings, so callers see remote changes without a restart. The JsonMap specialisations pair JSON
 * keys with struct fields for the mapping code.
 */
#include "services/NotificationsData.h"

#include <cstdlib>
#include <memory>

#include "config/json/JsonMapping.h"
#include "config/remote/RemoteConfig.h"
#include "foundation/core/Logger.h"

namespace torvane {

// A new field of GameNotification needs an entry here to be mapped. The specialisation must stand
// before the first code that uses it, here from_json.
template <>
struct JsonMap<Oxbel::Modules::GameNotification> {
    using T = Oxbel::Modules::GameNotification;
    static constexpr auto Fields() {
        return std::tuple{Field("Message", &T::Message),
                          Field("Title", &T::Title),
                          Field("AnalyticsId", &T::AnalyticsId),
                          Field("PictureTitle", &T::PictureTitle),
                          Field("PictureText", &T::PictureText),
                          Field("PictureUrl", &T::PictureUrl),
                          Field("PictureName", &T::PictureName),
                          Field("PictureExtension", &T::PictureExtension),
                          Field("BackgroundImage", &T::BackgroundImage),
                          Field("BackgroundIcon", &T::BackgroundIcon),
                          Field("NotificationIcon", &T::NotificationIcon),
                          Field("TitleColor", &T::TitleColor),
                          Field("DescriptionColor", &T::DescriptionColor),
                          Field("FireUtcDate", &T::FireUtcDate)};
    }
};

template <>
struct JsonMap<Oxbel::Modules::NotificationsData::NotificationsConfig> {
    using T = Oxbel::Modules::NotificationsData::NotificationsConfig;
    static constexpr auto Fields() {
        return std::tuple{Field("Enable", &T::Enable),
                          Field("PushEnable", &T::PushEnable),
                          Field("LocalEnable", &T::LocalEnable),
                          Field("RetentionEnable", &T::RetentionEnable),
                          Field("RetentionNotifications", &T::RetentionNotifications),
                          Field("RetentionDays", &T::RetentionDays),
                          Field("MinSdkVersion", &T::MinSdkVersion)};
    }
};

}  // namespace torvane

namespace Oxbel::Modules {

// Found by the JSON library through the argument's namespace. Keys that are absent leave the
// values data already has.
void from_json(const nlohmann::json& json, NotificationsData& data) {
    if (const auto config = json.find("Config"); config != json.end()) {
        // The value passes through text to become a torvane::Json, which the mapping reads.
        torvane::ReadJsonValue(torvane::Json::parse(config->dump()), data.Config);
    }
    data.disableAutomaticStartup = json.value("disableAutomaticStartup", data.disableAutomaticStartup);
}

// The static is initialised once, even with concurrent first calls. Both an exception and a null
// result end in a default object, so the reference returned is valid for every caller.
const NotificationsData& NotificationsData::Data() {
    static const std::shared_ptr<const NotificationsData> data = [] {
        std::shared_ptr<const NotificationsData> loaded;
        try {
            loaded = torvane::ModuleData::Load<NotificationsData>();
        } catch (const std::exception& error) {
            torvane::Logger::LogError("[Notifications] The settings are unreadable: {0}", error.what());
        }
        return loaded ? loaded : std::make_shared<const NotificationsData>();
    }();
    return *data;
}

// The remote record is used whole in place of the settings' own, not merged with it here. The
// result is a copy, so callers may keep it while the remote values change. An unreadable record is
// logged and the settings are returned.
NotificationsData::NotificationsConfig NotificationsData::CurrentConfig() {
    const NotificationsConfig& fallback = Data().Config;
    if (!torvane::RemoteConfig::Initialized()) return fallback;
    try {
        const auto remote = torvane::RemoteConfig::Get<NotificationsConfig>("OxbelNotifications");
        return remote ? *remote : fallback;
    } catch (const std::exception& error) {
        torvane::Logger::LogWarning("[Notifications] The remote switches are unreadable ({0}); the settings hold", error.what());
        return fallback;
    }
}

NotificationsData::PushCredentials NotificationsData::Credentials() {
    const auto read = [](const char* name) {
        // getenv gives null for an unset variable, and a std::string must not be built from null.
        // Unset and empty thus look the same, and Complete() is false for either.
        const char* value = std::getenv(name);
        return value ? std::string(value) : std::string();
    };
    return {read("TORVANE_PUSH_PROJECT_ID"), read("TORVANE_PUSH_APP_ID")};
}

}  // namespace Oxbel::Modules
