/*
 * Starts the analytics and attribution services behind the match's analytics and flushes the
 * desktop bridge on request.
 */
#include "match/MatchAnalytics.h"

#include "platform/android/AndroidBridge.h"
#include "platform/android/DesktopAndroidBridge.h"
#include "services/Analytics.h"
#include "services/Attribution.h"

namespace torvane {

std::shared_ptr<MatchAnalytics> MatchAnalytics::Start() {
    // One check covers both services: attribution starts only in the call that initializes
    // analytics.
    if (!Oxbel::Modules::Analytics::Initialized()) {
        Oxbel::Modules::Analytics::Initialize();
        AttributionModule::Attribution::Start();
    }
    return std::make_shared<MatchAnalytics>(std::make_shared<TorvaneAnalytics>());
}

void MatchAnalytics::Flush() {
    // With any other bridge the cast gives null and nothing happens.
    if (auto desktop = std::dynamic_pointer_cast<platform::android::DesktopAndroidBridge>(platform::android::AndroidBridge::Current())) {
        desktop->Flush();
    }
}

}  // namespace torvane
