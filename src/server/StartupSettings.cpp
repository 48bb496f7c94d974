#include "server/StartupSettings.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace torvane {

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

std::optional<std::string> OptionValue(const std::vector<std::string>& arguments, const std::string& name) {
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (SameIgnoringCase(arguments[i], name)) {
            if (i + 1 < arguments.size()) return arguments[i + 1];
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

std::variant<StartupSettings, std::string> StartupSettings::Read(const std::vector<std::string>& arguments,
                                                                 const EnvironmentReader& environment) {
    StartupSettings settings;
    if (const auto track = OptionValue(arguments, "-track")) settings.trackId = *track;
    for (const auto& [name, field] : {std::pair{"-players", &StartupSettings::players}, std::pair{"-port", &StartupSettings::port}}) {
        const auto text = OptionValue(arguments, name);
        if (!text) continue;
        const auto value = ParseInt32(*text);
        if (!value) return "the option " + std::string(name) + " has the value \"" + *text + "\", which is not a whole number";
        settings.*field = *value;
    }
    if (settings.port < 1 || settings.port > 65535)
        return "the option -port has the value " + std::to_string(settings.port) + ", not a port";

    if (const auto url = environment("DORVIK_URL"); url && !url->empty()) settings.dorvikUrl = *url;
    if (const auto region = environment("TORVANE_SERVER_REGION"); region && !region->empty()) settings.region = *region;
    for (const auto& [name, field] : {std::pair{"DORVIK_UPDATE_INTERVAL", &StartupSettings::dorvikUpdateInterval},
                                      std::pair{"NUMBER_OF_MATCHES", &StartupSettings::maxNumberOfMatches}}) {
        const auto text = environment(name);
        if (!text || text->empty()) continue;
        const auto value = ParseInt32(*text);
        if (!value)
            return "the environment variable " + std::string(name) + " has the value \"" + *text + "\", which is not a whole number";
        settings.*field = *value;
    }
    return settings;
}

}  // namespace torvane
