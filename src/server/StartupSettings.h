#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "server/ServerDefines.h"

namespace torvane {

// The start-up's own settings: the command line's "-port", "-track" and "-players", then the
// room-scheduler variables of the environment.
struct StartupSettings {
    static constexpr const char* DefaultTrackId = "f8157087-824d-d462-f902-03a89433d2fd";

    std::int32_t port = 7777;
    std::string trackId = DefaultTrackId;
    std::int32_t players = 2;
    std::string dorvikUrl = "http://dorvik-api:8080";
    std::string region = "us";
    std::int32_t maxNumberOfMatches = 1;
    std::int32_t percentageUsage = 70;
    std::int32_t dorvikUpdateInterval = 10;

    // An option's value is the argument after the first one equal to its name in any letter
    // case; absent, or last, keeps the default. A value that does not parse as a number gives
    // the error text.
    static std::variant<StartupSettings, std::string> Read(const std::vector<std::string>& arguments, const EnvironmentReader& environment);
};

}  // namespace torvane
