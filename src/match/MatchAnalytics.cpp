#include "match/MatchAnalytics.h"

#include "platform/android/AndroidBridge.h"
#include "platform/android/DesktopAndroidBridge.h"
#include "services/Analytics.h"

namespace torvane {

std::shared_ptr<MatchAnalytics> MatchAnalytics::Start() {
    Oxbel::Modules::Analytics::Initialize();
    return std::make_shared<MatchAnalytics>(std::make_shared<TorvaneAnalytics>());
}

void MatchAnalytics::Flush() {
    if (auto desktop = std::dynamic_pointer_cast<platform::android::DesktopAndroidBridge>(platform::android::AndroidBridge::Current())) {
        desktop->Flush();
    }
}

}  // namespace torvane
