#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "config/json/JsonMapping.h"
#include "foundation/TypeName.h"
#include "platform/engine/services/Resources.h"

namespace torvane {

// A single data asset loaded lazily from the built-in resources: the resource is named after
// T's simple type name ("ConfigDatabase" reads "ConfigDatabase.json"). After reading it the
// asset's Loaded hook runs.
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

    // Loads the asset on first use; a missing or malformed asset is an authoring error raised
    // to this first user, and the next call tries again.
    static const std::shared_ptr<T>& Instance() {
        if (!_data) {
            auto data = LoadFromResources(SimpleTypeName<T>() + ".json");
            _data = std::move(data);
        }
        return _data;
    }

    // Reads the asset at that resource path and runs its Loaded hook.
    static std::shared_ptr<T> LoadFromResources(const std::string& path) {
        const auto text = platform::engine::Resources::LoadText(path);
        if (!text) throw std::runtime_error("The built-in resource \"" + path + "\" is missing.");
        auto data = std::make_shared<T>();
        ReadJsonText(*text, *data);
        data->Loaded();
        return data;
    }

    // Drops the loaded instance (tests).
    static void ResetInstance() { _data.reset(); }

private:
    static inline std::shared_ptr<T> _data;
};

}  // namespace torvane
