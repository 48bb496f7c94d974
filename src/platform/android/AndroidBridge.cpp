/*
 * Keeps the process-wide bridge behind one mutex and unpacks the variants its calls return.
 * Current and Install hand out shared pointers, so a caller in the middle of a call keeps its
 * bridge alive when another is installed.
 */
#include "platform/android/AndroidBridge.h"

#include <mutex>
#include <utility>

#include "platform/android/DesktopAndroidBridge.h"
#include "platform/engine/services/ApplicationPaths.h"

namespace torvane::platform::android {

namespace {

std::mutex& BridgeMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<IAndroidBridge>& InstalledBridge() {
    static std::shared_ptr<IAndroidBridge> bridge;
    return bridge;
}

}  // namespace

std::shared_ptr<IAndroidBridge> AndroidBridge::Current() {
    std::lock_guard lock(BridgeMutex());
    auto& bridge = InstalledBridge();
    // Made under the lock, so two first callers get the same bridge.
    if (!bridge) bridge = std::make_shared<DesktopAndroidBridge>(engine::ApplicationPaths::PersistentDataPath());
    return bridge;
}

std::shared_ptr<IAndroidBridge> AndroidBridge::Install(std::shared_ptr<IAndroidBridge> bridge) {
    std::lock_guard lock(BridgeMutex());
    // The old bridge goes back to the caller, so it is not destroyed while the mutex is held.
    return std::exchange(InstalledBridge(), std::move(bridge));
}

// No conversion takes place: an int 1 reads as false.
bool AndroidBridge::AsBool(const AndroidValue& value) {
    const bool* result = std::get_if<bool>(&value);
    return result && *result;
}

std::int32_t AndroidBridge::AsInt(const AndroidValue& value) {
    const std::int32_t* result = std::get_if<std::int32_t>(&value);
    return result ? *result : 0;
}

std::string AndroidBridge::AsString(const AndroidValue& value) {
    const std::string* result = std::get_if<std::string>(&value);
    return result ? *result : std::string();
}

}  // namespace torvane::platform::android
