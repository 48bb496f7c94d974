/*
 * Forwards events to the current Android bridge, starting the monitoring library once for each
 * bridge it meets in turn.
 */
#include "platform/android/MonitoringAndroidBinding.h"

#include <memory>
#include <mutex>
#include <string>

#include "platform/android/AndroidBridge.h"
#include "platform/engine/services/PlatformInfo.h"

namespace torvane::platform::android {

void MonitoringAndroidBinding::LogEvent(std::string_view eventName, const HashMap& parameters) {
    if (engine::PlatformInfo::IsEditor()) return;
    static std::mutex mutex;
    // Being weak, this doesn't keep a replaced bridge alive; a new bridge compares unequal and
    // gets its own "Init".
    static std::weak_ptr<IAndroidBridge> startedOn;
    const auto bridge = AndroidBridge::Current();
    bool start = false;
    {
        std::lock_guard lock(mutex);
        // The library counts as started before "Init" runs, so a failing "Init" is not tried again.
        if (startedOn.lock() != bridge) {
            startedOn = bridge;
            start = true;
        }
    }
    // Both bridge calls run after the mutex is released, so a slow call doesn't hold up other
    // threads' check.
    if (start) bridge->CallStatic(AndroidClasses::Monitoring, "Init", {CurrentActivity{}});
    bridge->CallStatic(AndroidClasses::Monitoring, "send", {std::string(eventName), parameters});
}

}  // namespace torvane::platform::android
