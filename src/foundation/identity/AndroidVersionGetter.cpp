/*
 * Forwards each call straight to the device-info library and caches nothing in between.
 */
#include "foundation/identity/AndroidVersionGetter.h"

#include "platform/android/DeviceInfoRetriever.h"

namespace torvane {

int AndroidVersionGetter::SdkVersion() { return platform::android::DeviceInfoRetriever::getSystemSdkInt(); }

}  // namespace torvane
