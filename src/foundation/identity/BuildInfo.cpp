/*
 * Loads the built-in build description once and keeps track of which build ran last. The
 * constructor parses, logs and then updates the preference store; a missing or malformed resource
 * returns early and leaves the store untouched.
 */
#include "foundation/identity/BuildInfo.h"

#include <exception>

#include "BuildInfoResource.h"
#include "foundation/core/Logger.h"
#include "platform/engine/services/PreferenceStore.h"

namespace Oxbel {

using torvane::Logger;
using torvane::platform::engine::PreferenceStore;

BuildInfo& BuildInfo::Instance() {
    static BuildInfo instance(LoadResource());
    return instance;
}

std::optional<std::string_view> BuildInfo::LoadResource() {
    if (torvane::build::BuildInfoResource.empty()) return std::nullopt;
    return torvane::build::BuildInfoResource;
}

BuildInfo::BuildInfo(std::optional<std::string_view> resourceText) {
    if (!resourceText) return;
    try {
        _data.emplace(*resourceText);
    } catch (const std::exception& error) {
        Logger::LogError("BuildInfo could not be read: {0}", error.what());
        return;
    }
    Logger::LogInfo("{0}", _data->ToString());
    // This must come before SetString below overwrites the key; otherwise HasBuildNumberChanged
    // would compare the build with itself.
    _lastRunBuildNumber = PreferenceStore::GetString(LastRunBuildNumberKey, "");
    Logger::LogInfo("Last run build number: {0}", _lastRunBuildNumber);
    PreferenceStore::SetString(LastRunBuildNumberKey, _data->BuildNumber);
    PreferenceStore::Save();
}

}  // namespace Oxbel
