/*
 * Keeps the player id in a process-wide cache in front of the preference store and tells
 * subscribers when it changes.
 */
#include "foundation/identity/PlayerProfile.h"

#include <algorithm>
#include <utility>

#include "platform/engine/services/PreferenceStore.h"

namespace Oxbel {

using torvane::platform::engine::PreferenceStore;

std::string& PlayerProfile::CurrentInfo() {
    static std::string currentInfo;
    return currentInfo;
}

std::vector<PlayerProfile::Subscription>& PlayerProfile::Listeners() {
    static std::vector<Subscription> listeners;
    return listeners;
}

const std::string& PlayerProfile::PlayerId() {
    auto& current = CurrentInfo();
    // An empty cache means "not loaded", so while no id is stored each call asks the store again.
    if (current.empty()) current = PreferenceStore::GetString(PlayerIdKey, "");
    return current;
}

void PlayerProfile::SetPlayerId(std::string_view playerId) {
    auto& current = CurrentInfo();
    if (playerId.empty() || playerId == current) return;
    current = playerId;
    PreferenceStore::SetString(PlayerIdKey, playerId);
    PreferenceStore::Save();
    // Iterates over a copy, so a listener may subscribe or unsubscribe while it is being called;
    // such changes take effect from the next id change.
    const auto listeners = Listeners();
    for (const auto& subscription : listeners) subscription.listener();
}

std::size_t PlayerProfile::SubscribePlayerIdChanged(Listener listener) {
    // Handles count up from 1 and are not reused after unsubscribing.
    static std::size_t nextHandle = 1;
    Listeners().push_back({nextHandle, std::move(listener)});
    return nextHandle++;
}

void PlayerProfile::UnsubscribePlayerIdChanged(std::size_t handle) {
    auto& listeners = Listeners();
    std::erase_if(listeners, [handle](const Subscription& s) { return s.handle == handle; });
}

void PlayerProfile::ClearCache() { CurrentInfo().clear(); }

}  // namespace Oxbel
