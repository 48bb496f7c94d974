#pragma once

#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "foundation/singletons/ModuleData.h"

namespace torvane {

// Settings of the player-id service module ("VessaData.json" through ModuleData).
class VessaData : public ModuleData {
public:
    static constexpr std::string_view FullTypeName = "Oxbel.Modules.VessaData";

    int iOSLogLevel = 3;

    // Loaded on first use and kept; the defaults when there is no settings resource.
    static const VessaData& Data();
};

void from_json(const nlohmann::json& json, VessaData& data);

// The player-id service module. It is inert on Android: loading and initialising do nothing,
// and the player id it reports is the one kept by Oxbel::PlayerProfile.
class Vessa {
public:
    using GetPlayerIdCallback = std::function<std::string()>;

    static void OnLoad() {}
    static void Initialize() {}
    static std::string GetPlayerId();
};

}  // namespace torvane
