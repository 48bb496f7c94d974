#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace torvane {

// Deployment settings of the configuration module (content-store cache pass phrase,
// remote-configuration address and credentials). Each is read from its environment variable
// first, then from the settings file: $TORVANE_SETTINGS_FILE when set, else
// "torvane-settings.json" in the persistent folder, a JSON object of text values by key.
// Secrets are never built into the code.
class ConfigSettings {
public:
    static std::optional<std::string> Read(std::string_view environmentVariable, std::string_view fileKey);

    static std::filesystem::path SettingsFile();
};

}  // namespace torvane
