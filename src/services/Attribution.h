#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "foundation/singletons/ModuleData.h"

namespace torvane {

// The attribution module's settings ("AttributionData.json" through ModuleData): the
// application's tokens at the attribution service.
class AttributionData : public ModuleData {
public:
    static constexpr std::string_view FullTypeName = "AttributionModule.AttributionData";

    std::string iOSToken;
    std::string AndroidToken;

    // Loaded on first use and kept; empty tokens when there is no settings resource.
    static const AttributionData& Data();
    static const std::string& Token() { return Data().AndroidToken; }
};

void from_json(const nlohmann::json& json, AttributionData& data);

namespace AttributionModule {

// Starts the attribution SDK with the analytics module's first-install id as the callback
// parameter "fiu", and tracks attribution events by the tokens the service issued. Tokens are
// passed on unchecked. While the player refuses consent nothing reaches the SDK. Main thread.
class Attribution {
public:
    static constexpr std::string_view FiuKey = "fiu";

    // The load-time start: initialises the analytics module, then the SDK.
    static void Start();
    static void LogEvent(const std::string& eventToken);
    static void AppWillOpen(const std::string& url);
};

}  // namespace AttributionModule

}  // namespace torvane
