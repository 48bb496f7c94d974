/*
 * Supplies the parts of settings loading that do not depend on the settings type: the platform's
 * name suffix, the JSON lookup and the error log.
 */
#include "foundation/singletons/ModuleData.h"

#include <nlohmann/json.hpp>

#include "foundation/core/Logger.h"
#include "platform/engine/services/Resources.h"

namespace torvane {

const char* ModuleData::PlatformSuffix(platform::engine::RuntimePlatform platform) {
    switch (platform) {
        case platform::engine::RuntimePlatform::Android: return "_Android";
        case platform::engine::RuntimePlatform::IPhone: return "_iOS";
        // Null makes Load skip the variant lookup and go straight to the plain name.
        default: return nullptr;
    }
}

std::optional<nlohmann::json> ModuleData::Read(const std::string& name) { return platform::engine::Resources::LoadJson(name + ".json"); }

void ModuleData::ReportNotOfType(const std::string& name, std::string_view why) {
    Logger::LogError("Module data \"{0}\" could not be read: {1}", name, why);
}

}  // namespace torvane
