#pragma once

#include <string_view>

namespace Oxbel::Modules {

// The analytics module's diagnostic log; the module has no diagnostic output, so it writes
// nothing.
class AnalyticsHelper {
public:
    static void Log(std::string_view) {}
    static void LogWarning(std::string_view) {}
    static void LogError(std::string_view) {}
};

}  // namespace Oxbel::Modules
