#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "foundation/core/TypeName.h"
#include "platform/engine/services/PlatformInfo.h"

namespace torvane {

// The settings asset of a service module. A module's settings type T derives from it,
// is default-constructible, and reads itself from JSON through nlohmann's from_json.
class ModuleData {
public:
    virtual ~ModuleData() = default;

    // What the module hands on as its configuration; none in the base.
    virtual const void* configObject() const { return nullptr; }

    // The settings named after T's simple type name: on Android the resource n +
    // "_Android" and on iPhone n + "_iOS" when it exists, else (and on every other
    // platform) n. A missing resource, or one that is not a T, gives null.
    template <typename T>
    static std::shared_ptr<T> Load() {
        const auto name = SimpleTypeName<T>();
        if (const char* suffix = PlatformSuffix(platform::engine::PlatformInfo::Platform())) {
            if (auto variant = LoadAs<T>(name + suffix)) return variant;
        }
        return LoadAs<T>(name);
    }

private:
    static const char* PlatformSuffix(platform::engine::RuntimePlatform platform);
    static std::optional<nlohmann::json> Read(const std::string& name);
    static void ReportNotOfType(const std::string& name, std::string_view why);

    template <typename T>
    static std::shared_ptr<T> LoadAs(const std::string& name) {
        auto json = Read(name);
        if (!json) return nullptr;
        auto data = std::make_shared<T>();
        try {
            from_json(*json, *data);
        } catch (const nlohmann::json::exception& e) {
            ReportNotOfType(name, e.what());
            return nullptr;
        }
        return data;
    }
};

}  // namespace torvane
