#pragma once

#include <memory>
#include <string>

#include "foundation/core/TypeName.h"

namespace torvane {

// A single data asset loaded lazily from the built-in resources: the resource is named after
// T's simple type name ("ConfigDatabase" reads "ConfigDatabase.json"). After reading it the
// asset's Loaded hook runs. LoadFromResources is defined in ResourceLoadableJson.h, which
// the asset's own source includes and instantiates the template with.
template <typename T>
class ResourceLoadable {
public:
    class ILoadObserver {
    public:
        virtual ~ILoadObserver() = default;
        virtual void Loaded() = 0;
    };

    virtual ~ResourceLoadable() = default;
    virtual void Loaded() = 0;

    // Loads the asset on first use; a missing or malformed asset is a ConfigLoadError raised
    // to this first user, and the next call tries again.
    static const std::shared_ptr<T>& Instance() {
        if (!_data) {
            auto data = LoadFromResources(SimpleTypeName<T>() + ".json");
            _data = std::move(data);
        }
        return _data;
    }

    // Reads the asset at that resource path and runs its Loaded hook. Every failure is a
    // ConfigLoadError naming the file and, where one is at fault, the record and the field; a
    // record is named by its list and position ("cars[2]").
    static std::shared_ptr<T> LoadFromResources(const std::string& path);

    // Drops the loaded instance (tests).
    static void ResetInstance() { _data.reset(); }

private:
    static inline std::shared_ptr<T> _data;
};

}  // namespace torvane
