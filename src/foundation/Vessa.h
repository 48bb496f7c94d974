#pragma once

#include <functional>
#include <string>

namespace torvane {

// Settings of the player-id service module.
struct VessaData {
    int iOSLogLevel = 3;

    // The module's settings, made on first use and kept.
    static const VessaData& Data();
};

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
