/*
 * Serves a record type from its built-in file and reports failure through the returned task, not
 * by a throw of its own.
 */
#include "config/files/BuiltInOnlyConfigLoader.h"

#include "config/loading/ConfigLoadError.h"
#include "platform/engine/services/Resources.h"

namespace torvane {

Task<LoadedConfig> BuiltInOnlyConfigLoader::Load(const std::string& typeName) {
    const IConfigLoadInfo* entry = _metagameConfig->GetConfigLoadInfo(typeName);
    if (!entry) {
        return Task<LoadedConfig>::FromException(
            std::make_exception_ptr(ConfigLoadError("MetagameConfig.json", {}, {}, "names no built-in file for the type " + typeName)));
    }
    auto file = entry->LocalConfigFile();
    // An empty file still has content and is served; only a file whose text could not be loaded
    // ends here.
    if (!file.content) {
        const std::string& path = entry->LocalConfigFilePath();
        const std::string problem = platform::engine::Resources::Resolve(path)
                                        ? "the built-in file for the type " + typeName + " is missing or cannot be read"
                                        : "the built-in file for the type " + typeName + " lies outside the data folder";
        return Task<LoadedConfig>::FromException(std::make_exception_ptr(ConfigLoadError(path, {}, {}, problem)));
    }
    // The TextFile is this call's own copy, so moving its text out leaves the text kept in the
    // entry intact.
    return Task<LoadedConfig>::FromResult(LoadedConfig{std::move(*file.content), entry->ConfigHash()});
}

}  // namespace torvane
