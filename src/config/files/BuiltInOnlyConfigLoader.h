#pragma once

#include <memory>

#include "config/files/MetagameConfig.h"
#include "config/loading/IConfigLoader.h"

namespace torvane {

// Answers every record type with its built-in file at once; never asks the server, the
// preference store or the cache.
class BuiltInOnlyConfigLoader final : public IConfigLoader {
public:
    explicit BuiltInOnlyConfigLoader(std::shared_ptr<const IMetagameConfig> metagameConfig) : _metagameConfig(std::move(metagameConfig)) {}

    using IConfigLoader::Load;
    Task<LoadedConfig> Load(const std::string& typeName) override;

private:
    std::shared_ptr<const IMetagameConfig> _metagameConfig;
};

}  // namespace torvane
