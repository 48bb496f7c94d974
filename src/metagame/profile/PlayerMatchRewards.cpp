#include "metagame/profile/PlayerMatchRewards.h"

#include "metagame/profile/PrivateProfile.h"

namespace torvane {

void PlayerMatchRewards::SetRewards(std::vector<std::shared_ptr<const ProfileChange>> changes, std::int32_t position) {
    _changes = std::move(changes);
    _lastPosition = position;
}

void PlayerMatchRewards::ConsumeRewards(PrivateProfile& profile) {
    if (!_changes || _changes->empty()) return;
    // Forgotten first: a change that throws is never applied twice.
    auto changes = std::move(*_changes);
    _changes.reset();
    profile.ApplyRewards(changes);
}

}  // namespace torvane
