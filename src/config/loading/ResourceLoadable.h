#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "config/json/JsonMapping.h"
#include "config/loading/ConfigLoadError.h"
#include "foundation/core/TypeName.h"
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
    static std::shared_ptr<T> LoadFromResources(const std::string& path) {
        const std::filesystem::path folder = platform::engine::Resources::DataFolder();
        std::error_code error;
        if (!std::filesystem::is_directory(folder, error)) {
            throw ConfigLoadError(path, {}, {},
                                  "the data folder " + folder.string() + " is missing (set TORVANE_DATA to the game's data folder)");
        }
        const auto text = platform::engine::Resources::LoadText(path);
        if (!text) throw ConfigLoadError(path, {}, {}, "the file is missing from the data folder " + folder.string());
        auto data = std::make_shared<T>();
        try {
            ReadJsonTextWithPath(*text, *data);
            data->Loaded();
        } catch (...) {
            ConfigLoadError::Rethrow(std::current_exception(), path, 2);
        }
        return data;
    }

    // Drops the loaded instance (tests).
    static void ResetInstance() { _data.reset(); }

private:
    static inline std::shared_ptr<T> _data;
};

}  // namespace torvane
