#pragma once

#include <string>

namespace Oxbel {

// The device's region, language and time zone, asked again at every pause and resume so that
// they follow changes of the device settings.
class Region {
public:
    static Region& Instance();

    // Region code such as "BR".
    static const std::string& Id() { return Instance()._id; }
    // Language code such as "pt".
    static const std::string& Locale() { return Instance()._locale; }
    static const std::string& TimeZone() { return Instance()._timeZone; }

    static void UpdateInfo();
    // The application lifecycle calls this on pause (true) and resume (false).
    void OnApplicationPause(bool paused);

private:
    Region();

    std::string _id;
    std::string _locale;
    std::string _timeZone;
};

}  // namespace Oxbel
