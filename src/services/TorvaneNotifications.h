#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/time/DateTime.h"
#include "services/Notifications.h"

namespace torvane {

// A chest as the notification rules read it.
struct NotificationChest {
    std::string Title;
    bool IsUnlocking = false;
    bool CanOpen = false;
    std::optional<DateTime> LockedUntil;
};

// What the rules read of the player's profile at the moment the module asks.
class INotificationProfile {
public:
    virtual ~INotificationProfile() = default;
    virtual std::string Name() const = 0;
    // One entry per chest slot, in slot order; none for an empty slot.
    virtual std::vector<std::optional<NotificationChest>> ChestSlots() const = 0;
    virtual NotificationChest FreeChest() const = 0;
};

// The game's rules for local notifications: reminders about the chest slots and the free
// chest (planned when the game goes to the background), and the comeback messages used as
// retention messages. Times relative to now are taken from the trusted clock the module
// schedules by, so a device clock that is off does not shift or drop them. Main thread.
class TorvaneNotifications {
public:
    using GameNotification = Oxbel::Modules::GameNotification;

    explicit TorvaneNotifications(std::shared_ptr<const INotificationProfile> profile);

    // Registers both sources with the module, which then cancels and re-plans at once.
    void Initialize();
    void OnResync(std::shared_ptr<const INotificationProfile> profile);
    void AskForPermission() { Oxbel::Modules::Notifications::AskForPermission(); }

    std::vector<GameNotification> ChestReminders() const;
    std::vector<GameNotification> ComebackMessages() const;

private:
    GameNotification Build(std::string title, std::string message, std::string tag, DateTime fireUtcDate) const;
    void AddSlotReminder(std::vector<GameNotification>& list, DateTime now) const;
    void AddFreeChestReminder(std::vector<GameNotification>& list, DateTime now) const;

    std::shared_ptr<const INotificationProfile> _profile;
    std::shared_ptr<const Oxbel::Modules::Notifications::LocalSource> _chestSource;
};

}  // namespace torvane
