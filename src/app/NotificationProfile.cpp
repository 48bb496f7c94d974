#include "app/NotificationProfile.h"

#include "metagame/profile/ChestInventory.h"
#include "metagame/profile/PrivateProfile.h"

namespace torvane::app {

namespace {

NotificationChest Read(const ChestData::Item& chest) { return {chest.Title(), chest.IsUnlocking(), chest.CanOpen(), chest.LockedUntil}; }

}  // namespace

NotificationProfile::NotificationProfile(std::shared_ptr<PrivateProfile> profile) : _profile(std::move(profile)) {}

std::string NotificationProfile::Name() const { return _profile->Name(); }

std::vector<std::optional<NotificationChest>> NotificationProfile::ChestSlots() const {
    std::vector<std::optional<NotificationChest>> slots;
    for (const auto& chest : _profile->ChestInventory().ChestSlots()) {
        slots.push_back(chest ? std::optional<NotificationChest>(Read(*chest)) : std::nullopt);
    }
    return slots;
}

NotificationChest NotificationProfile::FreeChest() const {
    const auto& chest = _profile->ChestInventory().GetFreeChest();
    // Without a free chest there is nothing to remind of: a chest that cannot open and whose time is now.
    return chest ? Read(*chest) : NotificationChest{};
}

}  // namespace torvane::app
