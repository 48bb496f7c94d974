#pragma once

#include <string>

namespace Oxbel {

// The device's model and system version, asked once from the device-info library. In the
// editor the library is not asked and the facts stay empty.
class DeviceInfo {
public:
    static const std::string& Model();
    static const std::string& SystemVersion();
    static int SystemSdkInt();
};

}  // namespace Oxbel
