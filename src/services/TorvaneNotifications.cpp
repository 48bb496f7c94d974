/*
 * Produces the texts, tags and UTC fire times of the player's local notifications from a read-only
 * profile. Initialize hands the notification module two callbacks, one for chest reminders and one
 * for comeback titles; whenever one runs, it reads the current _profile, so no chest state is
 * captured at registration. Both lists pass each entry through Build, the one place where emoji
 * are stripped. The callbacks hold a plain this pointer, so the object has to outlive its
 * registration.
 */
#include "services/TorvaneNotifications.h"

#include <algorithm>
#include <array>
#include <random>
#include <utility>

#include "foundation/identity/AndroidVersionGetter.h"
#include "foundation/text/LocalizationManager.h"
#include "foundation/text/StringFormatter.h"
#include "foundation/time/AppDateTime.h"

namespace torvane {

namespace {

// Without a LocalizationManager instance the key itself is returned and args are dropped, so
// callers need no null check of their own.
template <typename... Args>
std::string Localized(std::string_view key, const Args&... args) {
    using Oxbel::Modules::LocalizationManager;
    if (LocalizationManager* manager = LocalizationManager::Instance()) return manager->GetLocalizedString(key, args...);
    return std::string(key);
}

}  // namespace

TorvaneNotifications::TorvaneNotifications(std::shared_ptr<const INotificationProfile> profile) : _profile(std::move(profile)) {}

void TorvaneNotifications::Initialize() {
    using Oxbel::Modules::Notifications;
    // Initialize runs again on every resync, so earlier local schedulers are cleared before the
    // new source goes in.
    Notifications::ClearRegisterLocalSchedulers();
    // The member shares ownership of the source until the next Initialize replaces it.
    _chestSource = std::make_shared<const Notifications::LocalSource>([this] { return ChestReminders(); });
    Notifications::RegisterLocalScheduler(_chestSource);
    Notifications::RegisterCustomRetentationMessages([this] { return ComebackMessages(); });
    // Starting comes last so that both sources are already registered.
    Notifications::StartManually();
}

void TorvaneNotifications::OnResync(std::shared_ptr<const INotificationProfile> profile) {
    // The profile has to be swapped before Initialize, since the re-planning begun there calls
    // back into code that reads it.
    _profile = std::move(profile);
    Initialize();
}

TorvaneNotifications::GameNotification TorvaneNotifications::Build(std::string title, std::string message, std::string tag,
                                                                   DateTime fireUtcDate) const {
    GameNotification notification;
    notification.Title = std::move(title);
    notification.Message = std::move(message);
    notification.AnalyticsId = std::move(tag);
    notification.FireUtcDate = fireUtcDate;
    // Android 5.1 and older cannot show emoji; a desktop (level 0) can.
    const int sdk = AndroidVersionGetter::SdkVersion();
    // Level 22 is stripped and 23 is not; the test for above 0 keeps the desktop out. Stripping
    // the finished text also catches emoji that came in with the player's name.
    if (sdk > 0 && sdk <= 22) {
        notification.Title = StringFormatter::WithoutEmojis(notification.Title);
        notification.Message = StringFormatter::WithoutEmojis(notification.Message);
    }
    return notification;
}

std::vector<TorvaneNotifications::GameNotification> TorvaneNotifications::ChestReminders() const {
    std::vector<GameNotification> list;
    // This check is what lets the two Add helpers use _profile without testing it.
    if (!_profile) return list;
    const DateTime now = Oxbel::AppDateTime::UtcNow();
    AddSlotReminder(list, now);
    AddFreeChestReminder(list, now);
    return list;
}

// Adds one reminder at most. A chest being unlocked comes first, then an empty slot means silence,
// then an openable chest, then one still to be unlocked. Slots holding an openable chest, an
// unlocking one and a gap therefore yield only "chest_ready".
void TorvaneNotifications::AddSlotReminder(std::vector<GameNotification>& list, DateTime now) const {
    const auto slots = _profile->ChestSlots();
    const bool empty = std::any_of(slots.begin(), slots.end(), [](const auto& slot) { return !slot.has_value(); });
    const auto unlocking = std::find_if(slots.begin(), slots.end(), [](const auto& slot) { return slot && slot->IsUnlocking; });
    const bool ready = std::any_of(slots.begin(), slots.end(), [](const auto& slot) { return slot && slot->CanOpen; });
    const std::string name = _profile->Name();
    if (unlocking != slots.end()) {
        // The first star follows the iterator, the second the optional, which the search above has
        // proved filled.
        const NotificationChest& chest = **unlocking;
        list.push_back(Build(Localized("notification.box_ready_title", name, chest.Title), Localized("notification.box_ready_msg", name),
                             "chest_ready", chest.LockedUntil.value_or(now)));
        return;
    }
    // One empty slot is enough to suppress the reminder, even when another slot holds a chest that
    // can be opened.
    if (empty) return;
    const DateTime soon = now + TimeSpan::FromMinutes(3);
    if (ready) {
        list.push_back(Build(Localized("notification.forgot_to_open_chest_slot_title"),
                             Localized("notification.forgot_to_open_chest_slot_msg", name), "chest_slot_to_open", soon));
    } else {
        list.push_back(Build(Localized("notification.forgot_to_unlock_chest_slot_title"),
                             Localized("notification.forgot_to_unlock_chest_slot_msg", name), "chest_slot_to_unlock", soon));
    }
}

void TorvaneNotifications::AddFreeChestReminder(std::vector<GameNotification>& list, DateTime now) const {
    const NotificationChest free = _profile->FreeChest();
    const std::string name = _profile->Name();
    const std::string title = Localized("notification.box_ready_title", name, free.Title);
    const std::string message = Localized("notification.box_ready_msg", name);
    // Both branches share title and message; tag and time differ. At 12:00:00 an openable chest is
    // announced for 12:00:10, a locked one for its LockedUntil, or for now if it has none.
    if (free.CanOpen) {
        list.push_back(Build(title, message, "chest_free_to_open", now + TimeSpan::FromSeconds(10)));
    } else {
        list.push_back(Build(title, message, "chest_free_ready", free.LockedUntil.value_or(now)));
    }
}

// Unlike ChestReminders this works without a profile, using an empty name. The entries carry an
// empty tag and a default DateTime, so no fire time is chosen here.
std::vector<TorvaneNotifications::GameNotification> TorvaneNotifications::ComebackMessages() const {
    struct Comeback {
        const char* key;
        const char* emoji;
    };
    static constexpr std::array<Comeback, 4> comebacks = {{{"notification.comeback_1", "\U0001F44A"},
                                                           {"notification.comeback_2", "\U0001F3C6"},
                                                           {"notification.comeback_3", "\U0001F3C6"},
                                                           {"notification.comeback_4", "\U0001F4AA"}}};
    std::vector<std::string> titles;
    for (const auto& comeback : comebacks) titles.push_back(Localized(comeback.key, std::string(comeback.emoji)));
    // Each title once, in a fresh random order.
    std::mt19937 generator(std::random_device{}());
    std::shuffle(titles.begin(), titles.end(), generator);
    const std::string message = Localized("notification.play_now", _profile ? _profile->Name() : std::string());
    std::vector<GameNotification> list;
    // Each title is moved because it is used once; the message is copied because all four entries
    // need it.
    for (auto& title : titles) list.push_back(Build(std::move(title), message, {}, DateTime()));
    return list;
}

}  // namespace torvane
