/*
 * Holds one process-wide snapshot of the region settings, filled on construction and refreshed on
 * request.
 */
#include "foundation/identity/Region.h"

#include "platform/android/DeviceInfoRetriever.h"

namespace Oxbel {

using torvane::platform::android::DeviceInfoRetriever;

Region::Region() {
    _id = DeviceInfoRetriever::getRegionCode();
    _locale = DeviceInfoRetriever::getLanguageCode();
    _timeZone = DeviceInfoRetriever::getRegionTimezone();
}

Region& Region::Instance() {
    static Region instance;
    return instance;
}

void Region::UpdateInfo() {
    auto& instance = Instance();
    // The strings are overwritten in place, so a reference obtained earlier from Id() or Locale()
    // shows the new value.
    instance._id = DeviceInfoRetriever::getRegionCode();
    instance._locale = DeviceInfoRetriever::getLanguageCode();
    instance._timeZone = DeviceInfoRetriever::getRegionTimezone();
}

void Region::OnApplicationPause(bool) { UpdateInfo(); }

}  // namespace Oxbel
