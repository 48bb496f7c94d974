#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "config/rewards/ProfileChange.h"

namespace torvane {

class PrivateProfile;

// The changes of the last finished race, kept until the home screen applies them.
class PlayerMatchRewards final {
public:
    // Keeps a copy and the place; earlier kept changes are dropped unapplied.
    void SetRewards(std::vector<std::shared_ptr<const ProfileChange>> changes, std::int32_t position);
    // Applies the kept changes once, when there is at least one.
    void ConsumeRewards(PrivateProfile& profile);

    std::int32_t LastPosition() const { return _lastPosition; }
    const std::optional<std::vector<std::shared_ptr<const ProfileChange>>>& Kept() const { return _changes; }

private:
    std::int32_t _lastPosition = 0;
    std::optional<std::vector<std::shared_ptr<const ProfileChange>>> _changes;
};

}  // namespace torvane
