/*
 * Supplies the module's settings and forwards the player id from PlayerProfile.
 */
#include "foundation/identity/Vessa.h"

#include <memory>

#include "foundation/identity/PlayerProfile.h"

namespace torvane {

// A missing key keeps the value already in data, so the default of 3 survives a settings file
// without it.
void from_json(const nlohmann::json& json, VessaData& data) { data.iOSLogLevel = json.value("iOSLogLevel", data.iOSLogLevel); }

const VessaData& VessaData::Data() {
    static const std::shared_ptr<const VessaData> data = [] {
        std::shared_ptr<const VessaData> loaded = ModuleData::Load<VessaData>();
        return loaded ? loaded : std::make_shared<const VessaData>();
    }();
    return *data;
}

std::string Vessa::GetPlayerId() { return Oxbel::PlayerProfile::PlayerId(); }

}  // namespace torvane
