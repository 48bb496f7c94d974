#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "services/TorvaneNotifications.h"

namespace torvane {
class PrivateProfile;
}

namespace torvane::app {

// The logged-in player's profile as the notification rules read it: every call reads the
// chests as they are at that moment.
class NotificationProfile final : public INotificationProfile {
public:
    explicit NotificationProfile(std::shared_ptr<PrivateProfile> profile);

    std::string Name() const override;
    std::vector<std::optional<NotificationChest>> ChestSlots() const override;
    NotificationChest FreeChest() const override;

private:
    std::shared_ptr<PrivateProfile> _profile;
};

}  // namespace torvane::app
