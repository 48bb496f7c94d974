/*
 * Fills the settings in layers: the defaults of the struct, then the command line, then the
 * environment. The first error ends the reading and is returned as text in place of the settings,
 * so a caller gets no half-filled result.
 */
#include "server/StartupSettings.h"

#include <limits>

namespace torvane {

void StartupSettings::AddOptions(OptionReader& reader, StartupSettings& settings) {
    reader.IgnoreCase()
        .Whole("-port", "P", "listen port of the gameplay server (7777); also part of the server id", 1, 65535, settings.port)
        .Text("-track", "ID", "default track id", settings.trackId)
        .Whole("-players", "N", "default number of players (2)", 1, std::numeric_limits<std::int32_t>::max(), settings.players);
}

std::optional<std::string> StartupSettings::ReadEnvironment(StartupSettings& settings, const EnvironmentReader& environment) {
    if (const auto url = environment("DORVIK_URL"); url && !url->empty()) settings.dorvikUrl = *url;
    if (const auto region = environment("TORVANE_SERVER_REGION"); region && !region->empty()) settings.region = *region;
    // Pairs each variable with the member it sets, so both share one parse and one error text.
    // "15" stores 15, "15s" is an error, and an unset or empty variable leaves the default.
    for (const auto& [name, field] : {std::pair{"DORVIK_UPDATE_INTERVAL", &StartupSettings::dorvikUpdateInterval},
                                      std::pair{"NUMBER_OF_MATCHES", &StartupSettings::maxNumberOfMatches}}) {
        const auto text = environment(name);
        if (!text || text->empty()) continue;
        const auto value = ParseInt32(*text);
        if (!value)
            return "the environment variable " + std::string(name) + " has the value \"" + *text + "\", which is not a whole number";
        settings.*field = *value;
    }
    return std::nullopt;
}

std::variant<StartupSettings, std::string> StartupSettings::Read(const std::vector<std::string>& arguments,
                                                                 const EnvironmentReader& environment) {
    StartupSettings settings;
    OptionReader reader("torvane-server", "");
    AddOptions(reader, settings);
    std::string error;
    // The command line is judged first, so its error hides one in the environment.
    if (reader.Read(arguments, error) == OptionReader::Outcome::Error) return error;
    if (auto failure = ReadEnvironment(settings, environment)) return *failure;
    return settings;
}

}  // namespace torvane
