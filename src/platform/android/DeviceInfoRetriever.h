#pragma once

#include <string>
#include <string_view>

namespace torvane::platform::android {

// A locale name such as "pt_BR.UTF-8" split into its language and region codes.
struct LocaleCodes {
    std::string language;  // lower case, "" for the C and POSIX locales
    std::string region;    // upper case, "" when the name has none
};

// Desktop form of the maker's device-info library: the facts come from the operating system.
class DeviceInfoRetriever {
public:
    // Kernel name and machine, e.g. "Linux x86_64".
    static std::string getDeviceModel();
    // Kernel release.
    static std::string getSystemVersion();
    // The Android API level this desktop poses as: $TORVANE_ANDROID_SDK_INT, else 0.
    static int getSystemSdkInt();

    // From the first of $LC_ALL, $LC_MESSAGES and $LANG that is set.
    static std::string getRegionCode();
    static std::string getLanguageCode();
    // $TZ, else the zone that /etc/localtime links to, else /etc/timezone, else "UTC".
    static std::string getRegionTimezone();

    static LocaleCodes ParseLocale(std::string_view name);
};

}  // namespace torvane::platform::android
