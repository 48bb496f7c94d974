#pragma once

namespace torvane {

class AndroidVersionGetter {
public:
    // The Android API level ("SDK_INT") the device reports; the desktop poses as the level set
    // in $TORVANE_ANDROID_SDK_INT, else 0.
    static int SdkVersion();
};

}  // namespace torvane
