/*
 * Supplies one shared settings object and asks the profile for the player id on each call.
 */
#include "foundation/Vessa.h"

#include "foundation/PlayerProfile.h"

namespace torvane {

const VessaData& VessaData::Data() {
    static const VessaData data;
    return data;
}

std::string Vessa::GetPlayerId() { return Oxbel::PlayerProfile::PlayerId(); }

}  // namespace torvane
