/*
 * The first getter call runs the initializer of a function-local static, which fills all three
 * facts together. Later calls read that same object, so the returned references stay valid for the
 * rest of the run and a later change on the device is not picked up.
 */
#include "foundation/identity/DeviceInfo.h"

#include "platform/android/DeviceInfoRetriever.h"
#include "platform/engine/services/PlatformInfo.h"

namespace Oxbel {

namespace {

struct Facts {
    std::string model;
    std::string systemVersion;
    int systemSdkInt = 0;
};

const Facts& Read() {
    static const Facts facts = [] {
        Facts read;
        if (torvane::platform::engine::PlatformInfo::IsEditor()) return read;
        using torvane::platform::android::DeviceInfoRetriever;
        read.model = DeviceInfoRetriever::getDeviceModel();
        read.systemVersion = DeviceInfoRetriever::getSystemVersion();
        read.systemSdkInt = DeviceInfoRetriever::getSystemSdkInt();
        return read;
    }();
    return facts;
}

}  // namespace

const std::string& DeviceInfo::Model() { return Read().model; }
const std::string& DeviceInfo::SystemVersion() { return Read().systemVersion; }
int DeviceInfo::SystemSdkInt() { return Read().systemSdkInt; }

}  // namespace Oxbel
