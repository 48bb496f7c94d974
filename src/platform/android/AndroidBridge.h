#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/android/AndroidUtils.h"

namespace torvane::platform::android {

// The engine's current Android activity as an argument; the desktop has none to pass.
struct CurrentActivity {
    bool operator==(const CurrentActivity&) const = default;
};

using StringArray = std::vector<std::string>;

// A value crossing into or out of an Android class: nothing, the activity, a bool, an int, a
// text, a "java.util.HashMap" of texts or an array of texts.
using AndroidValue = std::variant<std::monostate, CurrentActivity, bool, std::int32_t, std::string, HashMap, StringArray>;
using AndroidArguments = std::vector<AndroidValue>;

// The Android classes of the maker's libraries and of the two published SDKs the game calls.
namespace AndroidClasses {
inline constexpr std::string_view Analytics = "com.oxbel.libs.analytics.enginebridge.AnalyticsWrapper";
inline constexpr std::string_view AnalyticsInfoRetriever = "com.oxbel.libs.analytics.AnalyticsInfoRetriever";
inline constexpr std::string_view Monitoring = "com.oxbel.libs.monitoring.enginebridge.MonitoringWrapper";
inline constexpr std::string_view Notifications = "com.oxbel.libs.notifications.enginebridge.NotificationWrapper";
inline constexpr std::string_view Consent = "com.oxbel.libs.gdpr.enginebridge.GDPRHelperWrapper";
inline constexpr std::string_view CrashReports = "crashreports.CrashReportsSdk";
inline constexpr std::string_view Attribution = "attribution.AttributionSdk";
}  // namespace AndroidClasses

// One static call into an Android class: class, method and arguments in, the method's result
// out (nothing for a void method). A class or method the other side does not know answers
// nothing. Implementations may be called from any thread.
class IAndroidBridge {
public:
    virtual ~IAndroidBridge() = default;
    virtual AndroidValue CallStatic(std::string_view className, std::string_view method, const AndroidArguments& arguments) = 0;
};

class AndroidBridge {
public:
    // The installed bridge; by default a desktop bridge over the persistent folder, made on
    // first use.
    static std::shared_ptr<IAndroidBridge> Current();
    // Returns the bridge installed before; none returns to the default one.
    static std::shared_ptr<IAndroidBridge> Install(std::shared_ptr<IAndroidBridge> bridge);

    static AndroidValue Call(std::string_view className, std::string_view method, const AndroidArguments& arguments = {}) {
        return Current()->CallStatic(className, method, arguments);
    }

    // Results read as the type the caller relies on; any other value gives the default.
    static bool AsBool(const AndroidValue& value);
    static std::int32_t AsInt(const AndroidValue& value);
    static std::string AsString(const AndroidValue& value);
};

}  // namespace torvane::platform::android
