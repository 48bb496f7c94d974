#include "config/files/BuiltInOnlyConfigLoader.h"

#include "foundation/core/Exceptions.h"

namespace torvane {

Task<LoadedConfig> BuiltInOnlyConfigLoader::Load(const std::string& typeName) {
    const IConfigLoadInfo* entry = _metagameConfig->GetConfigLoadInfo(typeName);
    if (!entry) return Task<LoadedConfig>::FromException(std::make_exception_ptr(NullReferenceException()));
    auto file = entry->LocalConfigFile();
    if (!file.content) return Task<LoadedConfig>::FromException(std::make_exception_ptr(NullReferenceException()));
    return Task<LoadedConfig>::FromResult(LoadedConfig{std::move(*file.content), entry->ConfigHash()});
}

}  // namespace torvane
