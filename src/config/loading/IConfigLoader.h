#pragma once

#include <string>

#include "foundation/core/TypeName.h"
#include "foundation/tasks/Task.h"

namespace torvane {

// The text of one configuration file and the hash text that identifies that content.
struct LoadedConfig {
    std::string content;
    std::string hash;
};

// Decides which text of a record type's configuration file is injected.
class IConfigLoader {
public:
    virtual ~IConfigLoader() = default;

    // By the record type's simple name ("CarConfig" for CarData::CarConfig).
    virtual Task<LoadedConfig> Load(const std::string& typeName) = 0;

    template <typename T>
    Task<LoadedConfig> Load() {
        return Load(SimpleTypeName<T>());
    }
};

}  // namespace torvane
