/*
 * Looks up one text setting per call and keeps nothing between calls, so an edit to the file shows
 * at the next read. Absent, empty and non-text values all come back as no value.
 */
#include "config/ConfigSettings.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "foundation/core/Logger.h"
#include "platform/engine/services/ApplicationPaths.h"

namespace torvane {

std::filesystem::path ConfigSettings::SettingsFile() {
    if (const char* file = std::getenv("TORVANE_SETTINGS_FILE"); file && *file) return file;
    return platform::engine::ApplicationPaths::PersistentDataPath() / "torvane-settings.json";
}

std::optional<std::string> ConfigSettings::Read(std::string_view environmentVariable, std::string_view fileKey) {
    if (const char* value = std::getenv(std::string(environmentVariable).c_str()); value && *value) return std::string(value);

    const auto file = SettingsFile();
    // With an error code passed in, a path that cannot be queried counts as no file instead of
    // throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    std::ifstream stream(file, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    // Exceptions are turned off, so malformed text parses to a discarded value. That is not an
    // object either, so broken JSON and a root such as [1] take the same warning path.
    const auto settings = nlohmann::json::parse(text.str(), nullptr, false);
    if (!settings.is_object()) {
        Logger::LogWarning("Settings file {0} is not a JSON object; its settings are ignored", file.string());
        return std::nullopt;
    }
    const auto found = settings.find(std::string(fileKey));
    if (found == settings.end() || !found->is_string() || found->get_ref<const std::string&>().empty()) return std::nullopt;
    return found->get<std::string>();
}

}  // namespace torvane
