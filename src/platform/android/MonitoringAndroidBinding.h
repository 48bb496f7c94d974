#pragma once

#include <string_view>

#include "platform/android/AndroidUtils.h"

namespace torvane::platform::android {

// Hands complete monitoring events to the maker's monitoring library: the first event sent to
// a library starts it ("Init" with the activity), every event is one "send" of its name and
// texts.
class MonitoringAndroidBinding {
public:
    static void LogEvent(std::string_view eventName, const HashMap& parameters);
};

}  // namespace torvane::platform::android
