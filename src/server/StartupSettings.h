#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "foundation/core/OptionReader.h"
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

    // The command line's options, named in any letter case, their values stored in `settings`.
    static void AddOptions(OptionReader& reader, StartupSettings& settings);
    // The room-scheduler variables that are set; the error text for one that does not parse.
    static std::optional<std::string> ReadEnvironment(StartupSettings& settings, const EnvironmentReader& environment);
    // The command line (an unknown, doubled or unparsable option is an error), then the
    // environment.
    static std::variant<StartupSettings, std::string> Read(const std::vector<std::string>& arguments, const EnvironmentReader& environment);
};

}  // namespace torvane
