/*
 * Passes attribution calls to the SDK through the Android bridge. Start brings up analytics first
 * and then takes the first-install id from it. Each of the three calls asks the consent facade for
 * itself, so a refusal reported during the run stops the next event.
 */
#include "services/Attribution.h"

#include <memory>

#include "platform/android/AndroidBridge.h"
#include "services/Analytics.h"
#include "services/GDPRHelper.h"

namespace torvane {

using platform::android::AndroidBridge;

void from_json(const nlohmann::json& json, AttributionData& data) {
    // The current member is the default, so a key missing from the JSON leaves that token as it
    // was.
    data.iOSToken = json.value("iOSToken", data.iOSToken);
    data.AndroidToken = json.value("AndroidToken", data.AndroidToken);
}

const AttributionData& AttributionData::Data() {
    // Runs once: when the load gives null, the fallback with empty tokens is kept for the rest of
    // the run.
    static const std::shared_ptr<const AttributionData> data = [] {
        std::shared_ptr<const AttributionData> loaded = ModuleData::Load<AttributionData>();
        return loaded ? loaded : std::make_shared<const AttributionData>();
    }();
    return *data;
}

namespace AttributionModule {

void Attribution::Start() {
    Oxbel::Modules::Analytics::Initialize();
    if (Oxbel::Modules::GDPRHelper::ConsentRefused()) return;
    const platform::android::HashMap callbackParameters{{std::string(FiuKey), Oxbel::Modules::Analytics::FirstInstallId()}};
    // The SDK's own logging is suppressed; events go to the production environment.
    AndroidBridge::Call(platform::android::AndroidClasses::Attribution, "Start",
                        {AttributionData::Token(), std::string("production"), std::string("suppress"), callbackParameters});
}

void Attribution::LogEvent(const std::string& eventToken) {
    if (Oxbel::Modules::GDPRHelper::ConsentRefused()) return;
    AndroidBridge::Call(platform::android::AndroidClasses::Attribution, "TrackEvent", {eventToken});
}

void Attribution::AppWillOpen(const std::string& url) {
    if (Oxbel::Modules::GDPRHelper::ConsentRefused()) return;
    AndroidBridge::Call(platform::android::AndroidClasses::Attribution, "AppWillOpen", {url});
}

}  // namespace AttributionModule

}  // namespace torvane
